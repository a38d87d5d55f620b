// The working area of each editing mode: a tool row, the mode's play controller and its script
// page; keeps the active position between them and reports changes of the courseware.
#pragma once

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"

class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QTimer;
class QToolButton;

namespace NmPlayCwModi {
class IPlayCwModi;
namespace NmDilg {
class WPlayCwModiTrgtDilg;
class WPlayCwModiDilgPlain;
}  // namespace NmDilg
namespace NmTran {
class WPlayCwModiTran;
}
namespace NmChpt {
class WPlayCwModiPrgp;
}
}  // namespace NmPlayCwModi

namespace UiDrawCwModi {
class IDrawCwModiBase;
class WDrawCwModiTrgtDilg;
class WDrawCwModiTran;
class WDrawCwModiPrgp;
}  // namespace UiDrawCwModi

namespace NmModiFrame {

class IModiFrame : public QWidget {
  Q_OBJECT

 public:
  explicit IModiFrame(QWidget* parent = nullptr) : QWidget(parent) {}
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iSetTag(int tag) = 0;
  // The time to hand to the next mode.
  virtual int jGetActvPosMs() = 0;
  virtual int iActivate(int posMs) = 0;
  virtual int iDeActivate() = 0;
  // After undo, redo and reload; pMs may be null or point at -1.
  virtual int iUpdateActvPos(const int* pMs) = 0;
  virtual int iKeyPressEvent(QKeyEvent* event) = 0;

 signals:
  // true: an undoable edit; false: the information dialog changed the courseware.
  void sigCwChanged(bool a_bUndoable);
};

class WModiBase : public IModiFrame {
  Q_OBJECT

 public:
  explicit WModiBase(QWidget* parent);
  ~WModiBase() override;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iSetTag(int tag) override;
  int iActivate(int posMs) override;
  int iDeActivate() override;
  int iUpdateActvPos(const int* pMs) override;
  int iKeyPressEvent(QKeyEvent* event) override;

  int jMode() const { return m_nMode; }
  bool jOpened() const { return m_bOpened; }
  const NmGlblDef::SActvPos& jActvPos() const { return m_ActvPos; }
  QFrame* jToolFrame() const { return m_pToolFrame; }
  NmPlayCwModi::IPlayCwModi* jCtrl() const { return m_pPlayCw; }
  UiDrawCwModi::IDrawCwModiBase* jDraw() const { return m_pDrawCw; }

 public slots:
  void mPlayCw_sigCwChanged(NmGlblDef::SActvPos a_ActvPos);
  void mPlayCw_sigActvPosChanged(NmGlblDef::SActvPos a_ActvPos);
  void mDrawCw_sigDilgCountChanged(NmGlblDef::SDrawPos a_DrawPos);
  void mDrawCw_sigDilgContentChanged(int);
  void mDrawCw_sigDilgItemClicked(int a_MergDilgIdx, bool a_bForcePlay);

 protected:
  virtual int uUpdateDrawCw();
  virtual int uInitActvPos() { return 0; }
  // Maps a time to the mode's kind of active position.
  virtual void uMsToActvPos(int ms, NmGlblDef::SActvPos* out);
  virtual int uDefaultUpdateMs();
  virtual bool uCountChangeIgnored() const { return false; }

  int uOpenCw();
  int uCtrlStop();
  int uCloseCw();
  void uInitToolFrame();
  // The tool row above the controller and the script page, which takes no focus of its own.
  void uLayOutPage(QWidget* ctrl, int ctrlStretch, QWidget* script, int scriptStretch);
  void uConnectChildren();
  // Places a widget that another piece owns into the tool row; it goes back before the row dies.
  void uBorrowTool(QWidget* tool);
  // The controller's tools, the information button, the script page's tools and, at the far
  // end, the setting button.
  void uAddToolRow(QWidget* ctrlTools, QWidget* info, QWidget* scriptTools, QWidget* setting);
  bool uLoaded() const;
  QToolButton* uToolButton(const QString& text, const QString& tip, const char* icon);
  void uShowDrawPos();

  int m_nMode = 1;
  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoModi* m_pModi = nullptr;
  NiCwIfo::ICwIfoPriv* m_pPriv = nullptr;
  int m_nTag = 0;
  NmPlayCwModi::IPlayCwModi* m_pPlayCw = nullptr;
  UiDrawCwModi::IDrawCwModiBase* m_pDrawCw = nullptr;
  QFrame* m_pToolFrame = nullptr;
  QHBoxLayout* m_pToolLayout = nullptr;
  NmGlblDef::SActvPos m_ActvPos{0, -1, -1, -1};
  bool m_bOpened = false;
  int m_nPendingMs = -1;
  std::vector<std::pair<QWidget*, QWidget*>> m_Borrowed;
};

class WModiTrgtDilg : public WModiBase {
  Q_OBJECT

 public:
  explicit WModiTrgtDilg(QWidget* parent);
  int jGetActvPosMs() override;
  NmPlayCwModi::NmDilg::WPlayCwModiTrgtDilg* Ctrl() const { return m_pCtrl; }
  UiDrawCwModi::WDrawCwModiTrgtDilg* Draw() const { return m_pDraw; }
  QToolButton* InfoButton() const { return mBttnInfo; }
  QToolButton* SettingButton() const { return mBttnSetting; }

 public slots:
  void mPlayCw_sigTimeChanged(int, int);
  void mBttnInfo_clicked();
  void mBttnSetting_clicked();

 private:
  NmPlayCwModi::NmDilg::WPlayCwModiTrgtDilg* m_pCtrl;
  UiDrawCwModi::WDrawCwModiTrgtDilg* m_pDraw;
  QToolButton* mBttnInfo;
  QToolButton* mBttnSetting;
};

class WModiTran : public WModiBase {
  Q_OBJECT

 public:
  explicit WModiTran(QWidget* parent);
  int jGetActvPosMs() override;
  NmPlayCwModi::NmTran::WPlayCwModiTran* Ctrl() const { return m_pCtrl; }
  UiDrawCwModi::WDrawCwModiTran* Draw() const { return m_pDraw; }
  QToolButton* InfoButton() const { return mBttnInfo; }

 public slots:
  void mBttnInfo_clicked();

 private:
  NmPlayCwModi::NmTran::WPlayCwModiTran* m_pCtrl;
  UiDrawCwModi::WDrawCwModiTran* m_pDraw;
  QToolButton* mBttnInfo;
};

class WModiPrgp : public WModiBase {
  Q_OBJECT

 public:
  explicit WModiPrgp(QWidget* parent);
  int jGetActvPosMs() override;
  NmPlayCwModi::NmChpt::WPlayCwModiPrgp* Ctrl() const { return m_pCtrl; }
  UiDrawCwModi::WDrawCwModiPrgp* Draw() const { return m_pDraw; }

 public slots:
  void mPlayCw_sigDlmtTimeChanged(NmGlblDef::SActvPos a_ActvPos);
  void mDrawCw_sigActvPosClicked(NmGlblDef::SDrawPos a_DrawPos);

 protected:
  void uMsToActvPos(int ms, NmGlblDef::SActvPos* out) override;
  int uDefaultUpdateMs() override;
  bool uCountChangeIgnored() const override { return true; }

 private:
  NmPlayCwModi::NmChpt::WPlayCwModiPrgp* m_pCtrl;
  UiDrawCwModi::WDrawCwModiPrgp* m_pDraw;
};

class WModiDilgPlain : public WModiBase {
  Q_OBJECT

 public:
  explicit WModiDilgPlain(QWidget* parent);
  int jGetActvPosMs() override;
  NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain* Ctrl() const { return m_pCtrl; }
  UiDrawCwModi::WDrawCwModiTrgtDilg* Draw() const { return m_pDraw; }
  QToolButton* OpenButton() const { return mBttnOpen; }
  QToolButton* InfoButton() const { return mBttnInfo; }
  QToolButton* SettingButton() const { return mBttnSetting; }
  QTimer* OpenTimer() const { return m_pTimerOpen; }
  const QString& FilePath() const { return m_FilePath; }
  const QString& Charset() const { return m_Charset; }

 public slots:
  void mPlayCw_sigTimeChanged(int, int);
  void mBttnInfo_clicked();
  void mBttnSetting_clicked();
  void mBttnOpenPlainFile_clicked();
  void mTimerOpen_timeout();

 protected:
  int uInitActvPos() override;
  int uDefaultUpdateMs() override { return -1; }

 private:
  NmPlayCwModi::NmDilg::WPlayCwModiDilgPlain* m_pCtrl;
  UiDrawCwModi::WDrawCwModiTrgtDilg* m_pDraw;
  QToolButton* mBttnOpen;
  QToolButton* mBttnInfo;
  QToolButton* mBttnSetting;
  QTimer* m_pTimerOpen;
  QString m_FilePath;
  QString m_Charset;
};

// Mode 1 to 4 with the parent; null for other modes.
IModiFrame* CreateModiFrame(int mode, QWidget* parent);

}  // namespace NmModiFrame

// A study script view: one language of the rows the study text view asks for, over a scene of
// its own. The dialogue variant colours dialogues by level, the time variant highlights the
// played dialogue.
#pragma once

#include <QGraphicsView>

#include "base/GlblDef.h"

class QGraphicsScene;

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
class ICwIfoEvt;
}  // namespace NiCwIfo

namespace UiDrawCw {
namespace UiDrawScriptLrn {

class IDrawScriptLrnBase {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iSetLang(int lang) = 0;
  virtual int iClear() = 0;
  virtual int iCloseCw() = 0;
  virtual int iReload(int firstEvt) = 0;
  // 1 when the row reaches into the last 20 pixels, -1 for an unknown event, else 0.
  virtual int iAddEvtItem(int evt, int y, int* bottom) = 0;
  virtual int iRefreshCur() = 0;
  virtual int iSetPlayPos(const NmGlblDef::SDrawPos& pos) = 0;
  virtual ~IDrawScriptLrnBase() {}
};

class IDrawScriptLrnDilg : public IDrawScriptLrnBase {
 public:
  virtual int iSetShowMarks(bool showImpt, bool showDiff) = 0;
  virtual int iRefreshDilg(int dilgIndx) = 0;
};

class IDrawScriptLrnTime : public IDrawScriptLrnBase {};

class WDrawScriptLrnBase : public QGraphicsView {
  Q_OBJECT

 public:
  explicit WDrawScriptLrnBase(QWidget* parent);

  int jGetFirstDilg() const { return m_nFirstDilg; }
  int jGetNextDilg() const { return m_nNextDilg; }
  QGraphicsScene* jGetScene() const { return m_pScene; }

  // The shared part of the interface; the variants forward to it.
  int bSetCw(NiCwIfo::ICwIfo* cw);
  int bSetLang(int lang);
  int bClear();
  int bReload(int firstEvt);
  int bAddEvtItem(int evt, int y, int* bottom);

  virtual int vAddDilgItem(int dilgIndx, int y, int* bottom) = 0;

 signals:
  void sigDilgClicked(int a_DilgIdx);
  void sigMouseWheeled(int a_Steps);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // Steps 1 to 3 of a dialogue row: scene size, text, bitmap flag and bitmap place.
  struct SRowPlan {
    int w, h;
    QString text;
    bool bitmap;
    int bmpX, bmpW;
  };
  SRowPlan aPlanRow(int dilgIndx) const;
  int uAddPrgpItem(int prgpIndx, int y, int* bottom);

  int m_nLang = 0;
  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pDilg = nullptr;
  NiCwIfo::ICwIfoEvt* m_pEvt = nullptr;
  int m_nFirstDilg = 0;
  int m_nNextDilg = 0;
  int m_nPlayDilg = -1;
  int m_nWheelRemain = 0;
  QGraphicsScene* m_pScene;
};

class WDrawScriptLrnDilg : public WDrawScriptLrnBase, public IDrawScriptLrnDilg {
  Q_OBJECT

 public:
  WDrawScriptLrnDilg(int diffKind, QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw) override { return bSetCw(cw); }
  int iSetLang(int lang) override { return bSetLang(lang); }
  int iClear() override { return bClear(); }
  int iCloseCw() override { return bClear(); }
  int iReload(int firstEvt) override { return bReload(firstEvt); }
  int iAddEvtItem(int evt, int y, int* bottom) override { return bAddEvtItem(evt, y, bottom); }
  int iRefreshCur() override { return 0; }
  int iSetPlayPos(const NmGlblDef::SDrawPos&) override { return 0; }
  int iSetShowMarks(bool showImpt, bool showDiff) override;
  int iRefreshDilg(int dilgIndx) override;

  int vAddDilgItem(int dilgIndx, int y, int* bottom) override;

 private:
  int m_nDiffKind;
  bool m_bShowImpt = false;
  bool m_bShowDiff = false;
};

class WDrawScriptLrnTime : public WDrawScriptLrnBase, public IDrawScriptLrnTime {
  Q_OBJECT

 public:
  explicit WDrawScriptLrnTime(QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw) override { return bSetCw(cw); }
  int iSetLang(int lang) override { return bSetLang(lang); }
  int iClear() override { return bClear(); }
  int iCloseCw() override { return bClear(); }
  int iReload(int firstEvt) override { return bReload(firstEvt); }
  int iAddEvtItem(int evt, int y, int* bottom) override { return bAddEvtItem(evt, y, bottom); }
  int iRefreshCur() override;
  // 1 when the played dialogue is not in the window.
  int iSetPlayPos(const NmGlblDef::SDrawPos& pos) override;

  int vAddDilgItem(int dilgIndx, int y, int* bottom) override;
  int jGetPlayDilg() const { return m_nPlayDilg; }

 private:
  void uHighlight(int dilgIndx, bool on);
  bool uInWindow(int dilgIndx) const { return dilgIndx >= m_nFirstDilg && dilgIndx < m_nNextDilg; }
};

}  // namespace UiDrawScriptLrn
}  // namespace UiDrawCw

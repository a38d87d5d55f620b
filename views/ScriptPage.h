// The editor's script page: line numbers, a script view and a scroll bar; scrolls by whole
// lines, keeps the active line in view, and reports clicks, count and content changes.
#pragma once

#include <memory>

#include "playback/TScriptScrollOps.h"
#include "views/IDrawCwModiBase.h"
#include "views/ScriptLabel.h"
#include "views/ScriptView.h"

class QFrame;

namespace NmDbg {
class CPerfTimerWrapper;
}

namespace UIBase {
class TScrollBar;
}

namespace UiDrawCwModi {

class WDrawCwModiBase : public IDrawCwModiBase {
  Q_OBJECT

 public:
  explicit WDrawCwModiBase(QWidget* parent = nullptr);
  ~WDrawCwModiBase() override;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iUpdateDraw() override { return 0; }
  int iClearDraw() override { return 0; }
  int iOpenCw() override;
  int iCloseCw() override;
  int iSetDrawPos(const NmGlblDef::SDrawPos& pos) override;
  int iUpdateDilgCount() override;
  bool iKeyPressEvent(QKeyEvent* event) override;

  int jTopLine() const { return m_Scroll.State().top; }
  int jVisibleLines() const { return m_Scroll.State().shown; }
  int jLineCount() const { return m_Scroll.State().count; }
  int jPageEstimate() const { return m_Scroll.State().pageBack; }
  const NmGlblDef::SDrawPos& jActvPos() const { return m_ActvPos; }
  UIBase::TScrollBar* jScrollBar() const { return m_pScrollBar; }
  UiScriptModi::WDrawScriptModiBase* jView() const { return m_pViewWidget; }
  UiDrawLabel::WDrawLabelPosBase* jLabel() const { return m_pLabelWidget; }
  // Scroll to line t; -1 without lines, 0 otherwise.
  int ScrollTo(int t) { return m_Scroll.ScrollTo(t); }

 public slots:
  void mDrawScript_sigMouseWheeled(int a_Steps);
  void mDrawScriptModi_sigScrptDilgItemClicked(int a_DilgIdx);
  void mDrawLabelDilgIndx_sigLabelDilgClicked(int a_DilgIdx);
  void mScrollBarPos_actionTriggered(int action);
  // A drawn line changed its height while its text was edited: the lines below it move, lines
  // that no longer fit leave the page and lines that now fit are drawn; the scene stays.
  void mDrawScript_sigRowResized(int a_Line);

 protected:
  virtual int uAfterSetCw() { return 0; }
  virtual int uEnableTools() = 0;
  virtual int uDisableTools() = 0;
  virtual bool uKeyPressEvent(QKeyEvent*) { return false; }
  virtual int uScrollForward();
  virtual int uScrollBackward();
  // Microseconds on the key stopwatch.
  virtual double aKeyClockUs();

  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // Puts label, view and scroll bar into a row; the pages place the row.
  void aAdopt(UiDrawLabel::WDrawLabelPosBase* label, UiScriptModi::WDrawScriptModiBase* view);
  int aRelayout() { return m_Scroll.Redraw(m_ActvPos.EvtIndx); }

  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoEvt* m_pEvt = nullptr;
  UiDrawLabel::IDrawLabelModi* m_pLabel = nullptr;
  UiScriptModi::IDrawScriptModi* m_pView = nullptr;
  UiDrawLabel::WDrawLabelPosBase* m_pLabelWidget = nullptr;
  UiScriptModi::WDrawScriptModiBase* m_pViewWidget = nullptr;
  UIBase::TScrollBar* m_pScrollBar;
  std::unique_ptr<NmDbg::CPerfTimerWrapper> m_pKeyTimer;
  NmGlblDef::SDrawPos m_ActvPos;
  QLayout* m_pRow = nullptr;

 private:
  friend class NmPlayCw::NmScriptScroll::TScriptScroll<WDrawCwModiBase>;
  bool ScrollShown() const { return isVisible(); }
  int ScrollHeight() const { return height(); }
  void ScrollBegin(int top);
  bool ScrollRowViews(int line, int y, int* bottom);
  void ScrollRowLabels(int line, int y, int bottom);
  void ScrollEnd();
  void ScrollSetBar(int value);
  int ScrollPageForward() { return uScrollForward(); }
  int ScrollPageBack() { return uScrollBackward(); }
  double ScrollKeyClockUs() { return aKeyClockUs(); }

  NmPlayCw::NmScriptScroll::TScriptScroll<WDrawCwModiBase> m_Scroll;
};

// Dialogue and plain modes.
class WDrawCwModiTrgtDilg : public WDrawCwModiBase {
  Q_OBJECT

 public:
  explicit WDrawCwModiTrgtDilg(QWidget* parent = nullptr);
  QFrame* jToolFrame() const { return m_pTools; }

 protected:
  int uEnableTools() override;
  int uDisableTools() override;

  QFrame* m_pTools;
};

// Translation mode: as the dialogue page with the translation view.
class WDrawCwModiTran : public WDrawCwModiBase {
  Q_OBJECT

 public:
  explicit WDrawCwModiTran(QWidget* parent = nullptr);
  QFrame* jToolFrame() const { return m_pTools; }

 protected:
  int uEnableTools() override;
  int uDisableTools() override;

  QFrame* m_pTools;
};

// Paragraph mode.
class WDrawCwModiPrgp : public WDrawCwModiBase {
  Q_OBJECT

 public:
  explicit WDrawCwModiPrgp(QWidget* parent = nullptr);

 signals:
  void sigActvPosClicked(NmGlblDef::SDrawPos a_DrawPos);

 public slots:
  void mDrawScript_sigDilgItemClicked(int a_MergDilgIdx);

 protected:
  int uEnableTools() override { return 0; }
  int uDisableTools() override { return 0; }
};

}  // namespace UiDrawCwModi

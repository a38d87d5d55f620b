// The study text view: the courseware's timeline events as rows, the played row kept in view,
// scrolling by rows and pages, clicks turned into seek requests. The dialogue variant follows a
// played dialogue and shows level columns, the time variant follows a played position.
#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "base/GlblDef.h"
#include "playback/TScriptScrollOps.h"

class QKeyEvent;

namespace NiCwIfo {
class ICwIfo;
class ICwIfoEvt;
namespace NiCwSetting {
class ISettingDrawDilg;
}
}  // namespace NiCwIfo

namespace NmDbg {
class CPerfTimerWrapper;
}

namespace UIBase {
class TScrollBar;
}

namespace UiDrawCw {

namespace UiDrawLabel {
class WDrawLabelBase;
class WDrawLabelLrnPos;
class WDrawLabelDiff;
}  // namespace UiDrawLabel

namespace UiDrawScriptLrn {
class IDrawScriptLrnBase;
class IDrawScriptLrnDilg;
class WDrawScriptLrnBase;
}  // namespace UiDrawScriptLrn

// The learning frame also calls iOpenCw when it closes a courseware, when the player fails to open
// one and when it is activated with none set. An implementation must therefore cope with a null or
// unloaded courseware there, not just with a ready one.
class IDrawCwLrnBase {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iSetDrawSetting(NiCwIfo::NiCwSetting::ISettingDrawDilg* setting) = 0;
  virtual int iOpenCw() = 0;
  virtual int iRefreshSetting() = 0;
  virtual int iRefreshView() = 0;
  virtual bool iKeyPressEvent(QKeyEvent* event) = 0;
  virtual ~IDrawCwLrnBase() {}
};

class IDrawCwLrnDilg : public IDrawCwLrnBase {
 public:
  // Takes a dialogue index, while the scrolling methods of WDrawCwLrnBase count events. Paragraph
  // events lie between the dialogues, so the two numbers differ and must not be mixed.
  virtual int iSetPlayDilgIndx(int dilgIndx) = 0;
  virtual int iRefreshDilg(int dilgIndx) = 0;
};

class IDrawCwLrnTime : public IDrawCwLrnBase {
 public:
  virtual int iSetPlayPos(const NmGlblDef::SDrawPos& pos) = 0;
};

// This base does not derive from IDrawCwLrnBase. Each variant gets that interface through its own
// one and forwards the i methods to the b methods here. Deriving here as well would give a variant
// two copies of the interface and make its conversion to IDrawCwLrnBase ambiguous.
class WDrawCwLrnBase : public QWidget {
  Q_OBJECT

 public:
  explicit WDrawCwLrnBase(QWidget* parent);
  // Must be defined where CPerfTimerWrapper is a complete type, because m_pKeyTimer deletes one
  // and this header only declares the class. An inline default destructor would not compile here.
  ~WDrawCwLrnBase() override;

  // Scrolling; each clamps its target and rebuilds the window from it.
  int uScrollToEvt(int evt) { return m_Scroll.ScrollTo(evt); }
  int uLineDown() { return m_Scroll.LineDown(); }
  int uLineUp() { return m_Scroll.LineUp(); }
  int uPageDown() { return m_Scroll.PageForward(); }
  int uPageUp() { return m_Scroll.PageBack(); }
  int uRedrawCur() { return m_Scroll.Redraw(m_PlayPos.EvtIndx); }
  // Keeps event p in view; -1 without events or while hidden.
  int uShowEvt(int p) { return m_Scroll.MakeVisible(p); }

  // The window's state is held in m_Scroll alone. These getters read it there, so there is no
  // second copy to keep in step.
  int jGetFirstEvt() const { return m_Scroll.State().top; }
  int jGetShownCount() const { return m_Scroll.State().shown; }
  int jGetEvtCount() const { return m_Scroll.State().count; }
  int jGetPageUpStep() const { return m_Scroll.State().pageBack; }
  bool jGetLoaded() const { return m_bLoaded; }
  const NmGlblDef::SDrawPos& jGetPlayPos() const { return m_PlayPos; }
  UIBase::TScrollBar* jGetScrollBar() const { return m_pScrollBar; }
  UiDrawLabel::WDrawLabelLrnPos* jGetPosLabel() const { return m_pLabelPos; }
  UiDrawScriptLrn::WDrawScriptLrnBase* jGetTrgtView() const { return m_pTrgtWidget; }
  UiDrawScriptLrn::WDrawScriptLrnBase* jGetNatvView() const { return m_pNatvWidget; }
  // How many rebuilds of the window have run.
  int jGetRebuildCount() const { return m_nRebuilds; }

 signals:
  void sigSynchSeek(int aSeekSentIndx);

 public slots:
  // Has the signature of sigMouseWheeled in the script views, which sends whole wheel notches:
  // positive when the wheel turns away from the user, negative towards the user, never 0.
  void mDrawScript_sigMouseWheeled(int a_Steps);
  void mScrollBarPos_actionTriggered(int action);

 protected:
  // The shared part of the interface.
  int bSetCw(NiCwIfo::ICwIfo* cw);
  int bSetDrawSetting(NiCwIfo::NiCwSetting::ISettingDrawDilg* setting);
  int bOpenCw();
  int bRefreshSetting();
  int bRefreshView();
  bool bKeyPressEvent(QKeyEvent* event);
  // Steps 3 and 4 of showing a played row.
  int bShowPlayed(int p);

  // Puts the two views into the base after the variant built them.
  void aAdoptViews(UiDrawScriptLrn::WDrawScriptLrnBase* trgt, UiDrawScriptLrn::WDrawScriptLrnBase* natv,
                   UiDrawScriptLrn::IDrawScriptLrnBase* trgtIntf, UiDrawScriptLrn::IDrawScriptLrnBase* natvIntf);

  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  int uDrawFromEvt(int evt) { return m_Scroll.LayoutFrom(evt); }
  void uClearLabels();
  void uRebuildAfterSetting();
  bool uLabelShown(UiDrawLabel::WDrawLabelBase* label) const;

  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoEvt* m_pEvt = nullptr;
  NiCwIfo::NiCwSetting::ISettingDrawDilg* m_pDrawSetting = nullptr;
  bool m_bShowTrgt = true;
  bool m_bShowNatv = true;
  NmGlblDef::SDrawPos m_PlayPos;
  // Without an initialiser, as is m_pLabelPos, so the constructor has to set both before a getter
  // or a rebuild reads them.
  UIBase::TScrollBar* m_pScrollBar;
  QList<UiDrawLabel::WDrawLabelBase*> m_LevelLabels;
  UiDrawLabel::WDrawLabelLrnPos* m_pLabelPos;
  // Null until aAdoptViews runs, since this base is constructed before the variant can build its
  // views. Each view is held twice, here by its interface and below as a widget, because
  // WDrawScriptLrnBase does not derive from IDrawScriptLrnBase and neither pointer converts to the
  // other implicitly.
  UiDrawScriptLrn::IDrawScriptLrnBase* m_pTrgtView = nullptr;
  UiDrawScriptLrn::IDrawScriptLrnBase* m_pNatvView = nullptr;
  std::unique_ptr<NmDbg::CPerfTimerWrapper> m_pKeyTimer;
  bool m_bLoaded = false;

  UiDrawScriptLrn::WDrawScriptLrnBase* m_pTrgtWidget = nullptr;
  UiDrawScriptLrn::WDrawScriptLrnBase* m_pNatvWidget = nullptr;
  int m_nRebuilds = 0;

 private:
  // The scroll template takes this class as its parameter and reaches the private Scroll hooks as
  // a friend. The hooks are not virtual, so their names and signatures have to fit what the
  // template calls.
  friend class NmPlayCw::NmScriptScroll::TScriptScroll<WDrawCwLrnBase>;
  // Qt's isVisible is also false while a parent is hidden, so a view on a page that is not showing
  // counts as hidden too.
  bool ScrollShown() const { return isVisible(); }
  int ScrollHeight() const { return height(); }
  void ScrollBegin(int top);
  // The views are laid out first because they find out how tall the row is. They hand back its
  // lower edge in bottom, which ScrollRowLabels then takes as an input.
  bool ScrollRowViews(int evt, int y, int* bottom);
  void ScrollRowLabels(int evt, int y, int bottom);
  void ScrollEnd();
  void ScrollSetBar(int value);
  // Leads back into m_Scroll.PageForward through uPageDown, and ScrollPageBack does the same for
  // PageBack. Neither of those two may call its own hook, or the calls would never end.
  int ScrollPageForward() { return uPageDown(); }
  int ScrollPageBack() { return uPageUp(); }
  double ScrollKeyClockUs();

  // Declared last, so it is built after the members the hooks work on and destroyed before them.
  NmPlayCw::NmScriptScroll::TScriptScroll<WDrawCwLrnBase> m_Scroll;
};

// The widget base has to stay first in the list, because Qt's moc expects the QObject side there.
class WDrawCwLrnDilg : public WDrawCwLrnBase, public IDrawCwLrnDilg {
  Q_OBJECT

 public:
  WDrawCwLrnDilg(int diffKind, QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw) override { return bSetCw(cw); }
  int iSetDrawSetting(NiCwIfo::NiCwSetting::ISettingDrawDilg* setting) override { return bSetDrawSetting(setting); }
  int iOpenCw() override { return bOpenCw(); }
  int iRefreshSetting() override { return bRefreshSetting(); }
  int iRefreshView() override { return bRefreshView(); }
  bool iKeyPressEvent(QKeyEvent* event) override { return bKeyPressEvent(event); }
  int iSetPlayDilgIndx(int dilgIndx) override;
  int iRefreshDilg(int dilgIndx) override;

  // Shows or hides the importance and the difficulty column; redraws when drawn.
  int SetShowLevelMarks(bool showImpt, bool showDiff);

  UiDrawLabel::WDrawLabelDiff* jGetImptLabel() const { return m_pLabelImpt; }
  UiDrawLabel::WDrawLabelDiff* jGetDiffLabel() const { return m_pLabelDiff; }

 public slots:
  void mLabelImpt_sigSetDiff(int a_DilgIdx);
  void mLabelDiff_sigSetDiff(int a_DilgIdx);

 private:
  void uRefreshViewsDilg(int dilgIndx);

  int m_nDiffKind;
  UiDrawLabel::WDrawLabelDiff* m_pLabelImpt;
  UiDrawLabel::WDrawLabelDiff* m_pLabelDiff;
  // The same views once more by their dialogue interface, since iSetShowMarks and iRefreshDilg are
  // missing from the IDrawScriptLrnBase pointers in the base.
  UiDrawScriptLrn::IDrawScriptLrnDilg* m_pTrgtDilg;
  UiDrawScriptLrn::IDrawScriptLrnDilg* m_pNatvDilg;
};

class WDrawCwLrnTime : public WDrawCwLrnBase, public IDrawCwLrnTime {
  Q_OBJECT

 public:
  explicit WDrawCwLrnTime(QWidget* parent);

  int iSetCw(NiCwIfo::ICwIfo* cw) override { return bSetCw(cw); }
  int iSetDrawSetting(NiCwIfo::NiCwSetting::ISettingDrawDilg* setting) override { return bSetDrawSetting(setting); }
  int iOpenCw() override { return bOpenCw(); }
  int iRefreshSetting() override { return bRefreshSetting(); }
  int iRefreshView() override { return bRefreshView(); }
  bool iKeyPressEvent(QKeyEvent* event) override { return bKeyPressEvent(event); }
  int iSetPlayPos(const NmGlblDef::SDrawPos& pos) override;
};

}  // namespace UiDrawCw

/*
 * Builds the program's main window: a top bar of page buttons, a scrolled stack of pages and a
 * status bar. A page is known by its number, made by aMakePage at its first visit and then kept;
 * uSwitchPage does the switching and sets which bars and buttons show with it. The study page,
 * number 2, is made in the constructor, because the top bar takes in buttons that belong to it.
 * The start is queued by the constructor and runs from the event loop: it opens the learner's
 * courseware, and then the tips may come. Closing runs through closeEvent, which can be stopped by
 * a busy study page, the learner's answer, an open editor or a failed save.
 */
#include "app/WFormMain.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppCwIfo.h"
#include "DictWidgets.h"
#include "NetWidgets.h"
#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "base/TCommonWidgets.h"
#include "creation/IWCwCreate.h"
#include "export/ExptMp3.h"
#include "options/IOption.h"
#include "options/WConfigDialog.h"
#include "shell/CAsideStep.h"
#include "shell/CDictDllWrapper.h"
#include "shell/CNetworkDllWrapper.h"
#include "shell/FIntroTips.h"
#include "shell/LinkOpener.h"
#include "shell/TAbout.h"
#include "shell/TMessageBox.h"
#include "shell/VStatusBar.h"
#include "app/VStudyMain.h"
#include "app/WindowPlace.h"

namespace UIMain {

namespace {

const char* const kOptShowTips = "App/Show Tips When Start";
const char* const kOptAskExit = "App/Ask Before Exit";

QString Main(const char* text) { return QCoreApplication::translate("Main", text); }

// Without NoFocus a click on the bar would take the keyboard from the study page, which handles
// key presses itself.
void StyleBarButton(QToolButton* button) {
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QFont font = button->font();
  font.setPointSize(12);
  font.setWeight(QFont::Normal);
  button->setFont(font);
  button->setIconSize(QSize(36, 36));
}

// A button group of the top bar: at least its least size, and never less than its visible
// buttons need, so that every icon and label shows whole on every page.
class CBarGroup : public QWidget {
 public:
  // Both hints take the larger value of each dimension: with a least size of 180 x 40, buttons
  // that need 300 x 62 give 300 x 62, and a group whose buttons are all hidden still keeps 180 x
  // 40.
  CBarGroup(QWidget* parent, const QSize& least) : QWidget(parent), m_Least(least) {}
  QSize minimumSizeHint() const override { return QWidget::minimumSizeHint().expandedTo(m_Least); }
  QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(m_Least); }

 private:
  QSize m_Least;
};

// Returns the group and hands its layout back through the last argument; the layout belongs to the
// group, so the caller adds widgets to it and deletes neither.
QWidget* MakeGroup(QWidget* parent, int minWidth, QHBoxLayout** layout) {
  auto* group = new CBarGroup(parent, QSize(minWidth, 40));
  *layout = new QHBoxLayout(group);
  (*layout)->setSpacing(1);
  (*layout)->setContentsMargins(0, 0, 0, 0);
  return group;
}

// Writes the text of what an export threw to the log, or shows it when it is a text.
void ReportExportFailure(QWidget* parent, const QString& text) {
  NmPrompt::ShowBox(parent, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), text,
                    QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace

// The order of construction matters: the status bar comes before the study page, which is given
// its indicator, and the study page comes before the top bar, which lays out its buttons.
WFormMain::WFormMain(QWidget* parent) : QWidget(parent), m_pPages(new std::vector<SPageItem>()) {
  NiDll::NiDict::CDictDllWrapper::SetMainWnd(this);

  m_pStatusBar = new VStatusBar(this);
  m_pStatusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  g_pPauseProgress = new UiBase::TPauseProgress(this);
  g_pPauseProgress->setMinimumHeight(6);
  g_pPauseProgress->setMinimumWidth(120);
  m_pStatusBar->aAddWidget(g_pPauseProgress, false);
  if (QWidget* net = NiDll::NiNetwork::CNetworkDllWrapper::GetNetStatusBar()) m_pStatusBar->aAddWidget(net, false);
  if (QWidget* dict = NiDll::NiDict::CDictDllWrapper::GetDictStatusBar()) m_pStatusBar->addWidget(dict, 0);

  m_pTopBar = new QFrame(this);
  m_pTopBar->setFrameShape(QFrame::WinPanel);
  m_pTopBar->setFrameShadow(QFrame::Raised);
  m_pTopBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* barLayout = new QHBoxLayout(m_pTopBar);
  barLayout->setSpacing(1);
  barLayout->setContentsMargins(0, 0, 0, 0);

  m_pStack = new QStackedWidget(this);
  m_pStudyMain = new VStudyMain(m_pStatusBar->GetStatusIndicator(), this);

  QHBoxLayout* l1 = nullptr;
  QHBoxLayout* l2 = nullptr;
  QHBoxLayout* l3 = nullptr;
  QWidget* g1 = MakeGroup(m_pTopBar, 180, &l1);
  QWidget* g2 = MakeGroup(m_pTopBar, 180, &l2);
  QWidget* g3 = MakeGroup(m_pTopBar, 240, &l3);
  m_pBttnCourseware = new QToolButton(g1);
  m_pBttnStudy = new QToolButton(g1);
  m_pBttnNetwork = new QToolButton(g2);
  m_pBttnCreateCw = new QToolButton(g2);
  m_pBttnDict = new QToolButton(g2);
  m_pBttnOption = new QToolButton(g3);
  m_pBttnHelp = new QToolButton(g3);
  m_pBttnAbout = new QToolButton(g3);
  l1->addWidget(m_pBttnCourseware);
  l1->addWidget(m_pBttnStudy);
  // These three buttons are created by the study page; adding them to the layout makes them
  // children of this group, while the study page goes on using them through its own pointers.
  l1->addWidget(m_pStudyMain->ExtenButton());
  l1->addWidget(m_pStudyMain->ListenButton());
  l1->addWidget(m_pStudyMain->ModifyButton());
  auto* line = new QFrame(g2);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  l2->addWidget(line);
  l2->addSpacing(20);
  l2->addWidget(m_pBttnNetwork);
  l2->addWidget(m_pBttnCreateCw);
  l2->addWidget(m_pBttnDict);
  l3->addWidget(m_pBttnOption);
  l3->addWidget(m_pBttnHelp);
  l3->addWidget(m_pBttnAbout);
  barLayout->addWidget(g1);
  barLayout->addWidget(g2);
  // The expanding spacer takes the spare width, which keeps the option, help and about buttons at
  // the right edge.
  barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  barLayout->addWidget(g3);
  for (QToolButton* b : {m_pBttnCourseware, m_pBttnStudy, m_pStudyMain->ExtenButton(),
                         m_pStudyMain->ListenButton(), m_pStudyMain->ModifyButton(), m_pBttnNetwork,
                         m_pBttnCreateCw, m_pBttnDict, m_pBttnOption, m_pBttnHelp, m_pBttnAbout})
    StyleBarButton(b);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(m_pTopBar);
  // A page that needs more room than the window has scrolls inside it: no page makes the window
  // grow, so its size stays the one the learner gave it.
  m_pPageArea = new QScrollArea(this);
  m_pPageArea->setFrameShape(QFrame::NoFrame);
  m_pPageArea->setFocusPolicy(Qt::NoFocus);
  // The stack follows the size of the area while it fits, and scroll bars appear once its minimum
  // size is larger than the area.
  m_pPageArea->setWidgetResizable(true);
  m_pPageArea->setWidget(m_pStack);
  layout->addWidget(m_pPageArea);
  layout->addWidget(m_pStatusBar);

  m_pStack->addWidget(m_pStudyMain);
  m_pStudyMain->setFocus();
  // Page number 2 sits at stack position 0. It must stay the first entry of the list, since
  // uSwitchPage takes index 0 to mean the study page.
  m_pPages->push_back({2, 0});

  const QString images = GetImagesDir();
  struct SText {
    QToolButton* button;
    const char* text;
    const char* tip;
    const char* icon;
  };
  // Labels and tips here are looked up in the "Main" translation context. A null tip sets none, as
  // for the study button.
  const SText texts[] = {
      {m_pBttnCourseware, "Courseware", "Enter Courseware Page", "main_network.png"},
      {m_pBttnStudy, "Study", nullptr, "main_open.png"},
      {m_pBttnNetwork, "Web", "Enter Website Page", "main_network.png"},
      {m_pBttnCreateCw, "Create", "Create new courseware", "main_lib.png"},
      {m_pBttnDict, "Dict", "Open dictionary ", "main_dict.png"},
      {m_pBttnOption, "Option", "Change the preference", "main_option.png"},
      {m_pBttnHelp, "Help", "Help", "main_help.png"},
  };
  for (const SText& t : texts) {
    t.button->setText(Main(t.text));
    if (t.tip) t.button->setToolTip(Main(t.tip));
    t.button->setIcon(QIcon(images + t.icon));
  }
  // This label comes from the class's own translation context instead of "Main", so it cannot go
  // through the table above.
  m_pBttnAbout->setText(tr("About"));
  m_pBttnAbout->setToolTip(Main("About this software"));
  m_pBttnAbout->setIcon(QIcon(images + "main_about.png"));
  setWindowIcon(ProgramIcon());
  uRefreshTitle();

  m_pTimerShowIntro = new QTimer(this);
  m_pTimerShowIntro->setSingleShot(true);
  m_pTimerShowIntro->setInterval(10);

  connect(m_pTimerShowIntro, &QTimer::timeout, this, &WFormMain::mTimerShowIntro_timeout);
  connect(m_pBttnCourseware, &QToolButton::clicked, this, &WFormMain::mBttnCourseware_clicked);
  connect(m_pBttnStudy, &QToolButton::clicked, this, &WFormMain::mBttnStudy_clicked);
  connect(m_pBttnNetwork, &QToolButton::clicked, this, &WFormMain::mBttnNetwork_clicked);
  connect(m_pBttnCreateCw, &QToolButton::clicked, this, &WFormMain::mBttnCreateCw_clicked);
  connect(m_pStudyMain, &VStudyMain::sigCwOpened, this, &WFormMain::mStudyMain_sigCwOpened);
  connect(m_pStudyMain, &VStudyMain::sigEnterLeaveModification, this,
          &WFormMain::mStudyMain_sigEnterLeaveModification);
  connect(m_pStudyMain, &VStudyMain::sigCwClosed, this, &WFormMain::uRefreshTitle);
  connect(m_pBttnOption, &QToolButton::clicked, this, &WFormMain::mBttnOption_clicked);
  connect(m_pBttnHelp, &QToolButton::clicked, this, &WFormMain::mBttnHelp_Click);
  connect(m_pBttnAbout, &QToolButton::clicked, this, &WFormMain::mBttnAbout_Click);
  connect(m_pBttnDict, &QToolButton::clicked, this, &WFormMain::mBttnDict_clicked);

  // Page 2 is already in the list, so nothing is made here; the call sets the current page number
  // and the visibility of the bars and buttons.
  uSwitchPage(2);
  m_pBttnNetwork->hide();
  // The window shows before the library's first reading has ended; the open waits for it.
  QTimer::singleShot(0, this, &WFormMain::uStartUsr);
}

// The open may serve events while it loads, so the first showEvent can come before, during or
// after it. Whichever of the two ends last starts the tips: if the window is already shown, this
// does, otherwise showEvent does when it finds m_bStartEnded set. Setting the flag before testing
// m_bShownOnce keeps the tips from being lost or started twice.
void WFormMain::uStartUsr() {
  uOpenUsr();
  m_bStartEnded = true;
  if (m_bShownOnce) uStartTips();
  emit sigStartEnded();
}

// The tips are shown unless the option could be read and says no; without an option store, or
// after a failed read, they are shown. The timer lets the modal dialog run from the event loop and
// not inside showEvent.
void WFormMain::uStartTips() {
  bool show = true;
  if (!g_pOption || g_pOption->iGetBool(kOptShowTips, &show) != 0) show = true;
  if (show) m_pTimerShowIntro->start();
}

// Just the list of pages is freed here: the page widgets belong to the stack and go with the
// window's children. The progress widget is such a child too, so its global pointer is cleared
// before it dangles.
WFormMain::~WFormMain() {
  delete m_pPages;
  g_pPauseProgress = nullptr;
}

// The pages made so far, in the order of their first visit, beginning with 2.
std::vector<int> WFormMain::PageNumbers() const {
  std::vector<int> pages;
  for (const SPageItem& item : *m_pPages) pages.push_back(item.page);
  return pages;
}

// Makes a page without adding it to the stack, which uSwitchPage does. Null means the page cannot
// be had, and the caller then tells the learner. Pages 1 and 4 are also kept in members, because
// later steps call them.
QWidget* WFormMain::aMakePage(int page) {
  switch (page) {
    case 1: {
      NiDll::NiNetwork::IWNetCw* cw = NiDll::NiNetwork::CNetworkDllWrapper::NewWNetCw(this);
      if (!cw) return nullptr;
      m_pNetCw = cw;
      if (QObject* list = cw->iGetListAllLrn()) {
        // Connected by signature: the list's class lives in the courseware manager library.
        connect(list, SIGNAL(sigOpenNewCw(QString)), this, SLOT(mListCwAll_sigOpenNewCw(QString)));
        // Connections by signature are matched as text at run time, so the namespaces must be
        // spelled as in the declarations; a mismatch still compiles and merely logs a warning,
        // leaving the signal unconnected.
        connect(list, SIGNAL(sigExptCws(NiDll::NiStavik::ICwTreeItem*)), this,
                SLOT(mListCwLrn_sigExptCws(NiDll::NiStavik::ICwTreeItem*)));
      }
      return cw;
    }
    case 3: {
      QWidget* web = NiDll::NiNetwork::CNetworkDllWrapper::NewWNetMain(this);
      if (web) connect(web, SIGNAL(sigReturn()), this, SLOT(mNetwork_sigReturn()));
      return web;
    }
    case 4: {
      NmCwCreate::IWCwCreate* create = NmCwCreate::CreateMtrlCreateMain(this);
      if (!create) return nullptr;
      m_pCwCreate = create;
      connect(create, &NmCwCreate::IWCwCreate::sigReturn, this, &WFormMain::mCwCreate_sigReturn);
      return create;
    }
    case 5: {
      QWidget* dict = NiDll::NiDict::CDictDllWrapper::NewWDictMain(this);
      if (dict) connect(dict, SIGNAL(sigReturn()), this, SLOT(mDictUi_sigReturn()));
      return dict;
    }
    default:
      return nullptr;
  }
}

// Finds the page's entry or makes the page, brings it to the front, then sets the bars for it.
// When a page cannot be made, the message is shown and the current page and both page numbers stay
// as they were.
void WFormMain::uSwitchPage(int page) {
  int index = -1;
  for (size_t i = 0; i < m_pPages->size(); ++i)
    if ((*m_pPages)[i].page == page) {
      index = static_cast<int>(i);
      break;
    }
  if (index < 0) {
    QWidget* made = page == 2 ? nullptr : aMakePage(page);
    if (!made) {
      NmPrompt::ShowBox(this, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"),
                        QCoreApplication::translate("QtAppBase", "Cannot support this function!"),
                        QMessageBox::Ok, QMessageBox::Ok);
      return;
    }
    m_pStack->addWidget(made);
    // The position is taken after the widget is added: the first page made after the start finds a
    // count of 2 and gets position 1.
    m_pPages->push_back({page, m_pStack->count() - 1});
    index = static_cast<int>(m_pPages->size()) - 1;
  }
  QWidget* widget = m_pStack->widget((*m_pPages)[index].stackPos);
  widget->setFocus();
  m_pStack->setCurrentWidget(widget);
  // Index 0 is the study page, so a switch to another page makes it stop.
  if (index > 0) m_pStudyMain->aCtrlStop();
  switch (page) {
    case 1:
      m_pTopBar->show();
      m_pStatusBar->hide();
      m_pBttnStudy->show();
      m_pStudyMain->ExtenButton()->hide();
      m_pStudyMain->ListenButton()->hide();
      m_pStudyMain->ModifyButton()->hide();
      // The temporary string lives until the end of this statement, so the pointer is good for the
      // length of the call.
      if (m_pNetCw) m_pNetCw->iSetCurCw(m_pStudyMain->aGetCwToShow().c_str());
      break;
    case 2:
      m_pTopBar->show();
      m_pStatusBar->show();
      m_pBttnStudy->hide();
      m_pStudyMain->ExtenButton()->show();
      m_pStudyMain->ListenButton()->show();
      m_pStudyMain->ModifyButton()->show();
      m_pStudyMain->setFocus();
      break;
    // Pages 3, 4 and 5 fill the window without either bar, so the learner leaves them through
    // their own sigReturn.
    default:
      m_pTopBar->hide();
      m_pStatusBar->hide();
      break;
  }
  // Keeps the button drawn as pressed while its page is shown.
  m_pBttnCourseware->setDown(page == 1);
  // A history of one step, used by the return slots. Going from 2 to 5 leaves previous 2 and
  // current 5; the return switches to 2 and leaves previous 5 and current 2.
  m_iPrevPage = m_iCurPage;
  m_iCurPage = page;
}

QString WFormMain::WindowPlaceFile() { return GetUsrDir() + "MainWindow"; }

// A picture that cannot be loaded gives an empty icon. Scaling keeps the proportions, so a picture
// of 128 x 64 becomes 32 x 16 for the side 32.
QIcon WFormMain::ProgramIcon() {
  const QPixmap picture(GetImagesDir() + "platform.png");
  QIcon icon;
  if (picture.isNull()) return icon;
  // The drawn size and the smaller ones a title bar or task list shows.
  icon.addPixmap(picture);
  for (int side : {16, 24, 32, 48, 64})
    icon.addPixmap(picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return icon;
}

QString WFormMain::TitleFor(const QString& cwName) {
  // An en dash between the names.
  return cwName.isEmpty() ? QString("Tellimor") : cwName + " " + QChar(0x2013) + " Tellimor";
}

// Asks the courseware object itself, so the same call serves after an open, a close and an edit.
// Without a loaded courseware, or with one that has no name, the title is the program's name
// alone.
void WFormMain::uRefreshTitle() {
  QString name;
  if (NiCwIfo::ICwIfo* cw = m_pStudyMain->Courseware())
    if (cw->iGetIsLoaded() && cw->iGetBaseName()) name = QString::fromWCharArray(cw->iGetBaseName());
  setWindowTitle(TitleFor(name));
}

void WFormMain::uShowAtPlace() {
  SWindowPlace place;
  const bool remembered = ReadWindowPlace(WindowPlaceFile(), &place);
  // The screen is chosen by the centre of the remembered window. If that point lies on a monitor
  // that is no longer attached, screenAt gives null and the primary screen is used.
  QScreen* screen = remembered ? QGuiApplication::screenAt(place.geometry.center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  if (remembered) {
    setGeometry(KeepOnScreen(place.geometry, available, minimumSizeHint()));
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Mai, 1, "UIMain::WFormMain::uShowAtPlace", "Window place restored\n");
  } else {
    setGeometry(KeepOnScreen(FirstStartGeometry(available), available, minimumSizeHint()));
  }
  // The geometry is set before maximizing, so that leaving the maximized state has a normal size
  // to go back to.
  if (remembered && place.maximized)
    showMaximized();
  else
    show();
}

void WFormMain::uSavePlace() {
  SWindowPlace place;
  place.maximized = isMaximized();
  // While maximized, geometry() would give the full screen size; normalGeometry() keeps the size
  // the window returns to.
  place.geometry = place.maximized ? normalGeometry() : geometry();
  // Written on the worker: a slow disk does not hold the window.
  const QString file = WindowPlaceFile();
  // The lambda holds copies of the path and the place, so the worker does not touch the window.
  // Any result but 1 is logged, and the close goes on.
  if (NiCwIfo::CAsideStep::Run([file, place] { return WriteWindowPlace(file, place) ? 1 : 0; }, QString(), this) != 1)
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Mai, 1, "UIMain::WFormMain::uSavePlace",
           "Cannot write %s\n", WindowPlaceFile().toUtf8().constData());
}

// When the study page could not open a courseware, the learner lands on the courseware page to
// choose one.
int WFormMain::uOpenUsr() {
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Mai, 1, "UIMain::WFormMain::uOpenUsr", "Restore learning env!\n");
  const int result = m_pStudyMain->aOpenUI();
  if (result != 0) uSwitchPage(1);
  return result;
}

int WFormMain::uCloseUsr() {
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Mai, 2, "UIMain::WFormMain::uCloseUsr",
         "Exit, and save learning env!\n");
  return m_pStudyMain->aCloseUI();
}

void WFormMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_bShownOnce) {
    m_bShownOnce = true;
    // The tips come after the start's open.
    if (m_bStartEnded) uStartTips();
  }
  m_pStudyMain->setFocus();
}

void WFormMain::closeEvent(QCloseEvent* event) {
  if (m_pStudyMain->IsBusy()) {
    // The translator's or the load's loop is running: close once it has ended.
    event->ignore();
    m_pStudyMain->aAbortTranslation();
    // close() comes back into this handler once the page is idle, so the question and the saves
    // below happen on that second pass.
    m_pStudyMain->aRunWhenIdle([this] { close(); });
    return;
  }
  UIBase::TMessageBox box(this);
  int answer = 1;
  // A result of 1 skips the question and leaves the answer at 1, which means exit; 0 means stay.
  if (box.aSetOptionKey(kOptAskExit) != 1) {
    box.aSetText(QCoreApplication::translate("QtAppBase", "Do you really want to exit Tellimor?"));
    answer = NmPrompt::ExecDialog(&box);
  }
  // The editor is asked to close after the learner has agreed to exit, so an answer of 0 leaves it
  // untouched.
  if (answer == 0 || !m_pStudyMain->aCloseEditor()) {
    event->ignore();
    return;
  }
  // The place is written before the learning is saved, and so it is kept even if the learner then
  // stays.
  uSavePlace();
  // The learner stays after the learning's save failed.
  if (uCloseUsr() != 0) event->ignore();
}

// For a read-only courseware the notice takes the place of the name in the status bar; the name
// can still be read in the title.
void WFormMain::mStudyMain_sigCwOpened(QString, QString a_CwName) {
  if (IStatusIndicator* indicator = m_pStatusBar->GetStatusIndicator())
    indicator->SetText(m_pStudyMain->IsCwReadOnly()
                           ? QCoreApplication::translate(
                                 "WFormMain", "This courseware is read-only: your progress in it is not kept.")
                           : a_CwName);
  uRefreshTitle();
}

// With the top bar hidden, its page buttons are out of reach while the learner edits.
void WFormMain::mStudyMain_sigEnterLeaveModification(bool a_bEnter) {
  m_pTopBar->setVisible(!a_bEnter);
  uRefreshTitle();
}

void WFormMain::mBttnCourseware_clicked() {
  m_pStudyMain->aDeActivate();
  uSwitchPage(1);
}

void WFormMain::mBttnStudy_clicked() {
  m_pStudyMain->aActivate();
  uSwitchPage(2);
}

void WFormMain::mBttnNetwork_clicked() {
  m_pStudyMain->aDeActivate();
  uSwitchPage(3);
}

// The study page is not deactivated here, just stopped by uSwitchPage, so the return from this
// page has no aActivate to make up for; the dictionary page works the same way.
void WFormMain::mBttnCreateCw_clicked() { uSwitchPage(4); }

void WFormMain::mCwCreate_sigReturn() {
  // The list is refreshed before the switch, so that a return to page 1 marks the current
  // courseware in the new list.
  if (m_pCwCreate && m_pCwCreate->iIsMtrlLibChanged() && m_pNetCw) m_pNetCw->iRefresh();
  uSwitchPage(m_iPrevPage);
}

void WFormMain::mBttnDict_clicked() { uSwitchPage(5); }

void WFormMain::mDictUi_sigReturn() { uSwitchPage(m_iPrevPage); }

// Opening this page deactivated the study page, so a return to it must activate it again. The
// previous page is tested before uSwitchPage overwrites it.
void WFormMain::mNetwork_sigReturn() {
  if (m_iPrevPage == 2) m_pStudyMain->aActivate();
  uSwitchPage(m_iPrevPage);
}

void WFormMain::mBttnOption_clicked() {
  NmOption::WConfigDialog* dialog = NmOption::CreateConfigDialog(1, this);
  if (!dialog) return;
  NmPrompt::ExecDialog(dialog);
  delete dialog;
}

void WFormMain::mBttnHome_Click() { NmAppShell::OpenLink(NmAppShell::kMakerWebAddress); }

void WFormMain::mBttnHelp_Click() { NmAppShell::ShowHelpPage(this, NmAppShell::kHelpIndexPage); }

void WFormMain::mBttnAbout_Click() {
  TAbout about(this, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  NmPrompt::ExecDialog(&about);
}

void WFormMain::mTimerShowIntro_timeout() {
  auto* tips = new FIntroTips(this, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  NmPrompt::ExecDialog(tips);
  if (tips->IsNeverShowChecked() && g_pOption) {
    // Saved to disk at once, so the choice holds however this run ends.
    g_pOption->iSetBool(kOptShowTips, false);
    g_pOption->iSaveToDisk();
  }
  delete tips;
}

// The study page is shown whatever the open returns.
void WFormMain::mListCwAll_sigOpenNewCw(QString aCwDirBaseName) {
  m_pStudyMain->aOpenCw(aCwDirBaseName);
  uSwitchPage(2);
}

// Kind 0 is ignored, kind 3 opens the single export and every other kind the group export.
// Exceptions are caught here because Qt does not support them passing through its event loop;
// window is set as soon as a dialog exists, so each handler can delete it, and deleting null does
// nothing.
void WFormMain::mListCwLrn_sigExptCws(NiDll::NiStavik::ICwTreeItem* a_ExptItem) {
  if (!a_ExptItem) return;
  const int kind = a_ExptItem->iGetType();
  if (kind == 0) return;
  QDialog* window = nullptr;
  try {
    NiExptMp3::InitExptMp3();
    if (kind == 3) {
      NiExptMp3::IExptSingle* single = NiExptMp3::CreateExptSngl(this);
      if (!single) return;
      window = single;
      if (single->iOpenCw(a_ExptItem->iGetFullName()) != 0) {
        delete window;
        return;
      }
    } else {
      NiExptMp3::IExptGroup* group = NiExptMp3::CreateExptGroup(this);
      if (!group) return;
      // The group interface is not used as a dialog directly, so the cast finds its QDialog side;
      // if there is none, the object is freed through the interface.
      window = dynamic_cast<QDialog*>(group);
      if (!window) {
        delete group;
        return;
      }
      group->iSetCwTreeItem(a_ExptItem);
    }
    NmPrompt::ExecDialog(window);
    delete window;
  } catch (const QString& text) {
    delete window;
    ReportExportFailure(this, text);
  } catch (const char* text) {
    delete window;
    ReportExportFailure(this, QString::fromUtf8(text));
  } catch (...) {
    delete window;
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Mai, 1, "UIMain::WFormMain::mListCwLrn_sigExptCws",
           "Export ended by an unknown failure\n");
  }
}

}  // namespace UIMain

#include "export/ExptSngl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>

#include "AppCwIfo.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "base/PromptService.h"
#include "export/CwLoadAside.h"
#include "export/ExptEngine.h"
#include "export/ExptOutputDir.h"
#include "export/ExptRules.h"
#include "export/ExptTxtRuleEdit.h"
#include "export/RuleEditDilg.h"
#include "export/RuleEditTime.h"
#include "export/StudyModeBox.h"
#include "shell/CErrorProcessing.h"
#include "shell/CwIfoDlls.h"

namespace NmExptMp3 {
namespace NsExptSingle {

namespace {

QString Tr(const char* ctx, const char* text) { return QCoreApplication::translate(ctx, text); }

// Hints alone would make a parented dialog a child widget drawn inside its parent.
Qt::WindowFlags DialogFlags(Qt::WindowFlags flags) {
  return (flags & Qt::WindowType_Mask) ? flags : flags | Qt::Dialog;
}

QPushButton* NoFocusButton(const QString& text, QWidget* parent) {
  QPushButton* b = new QPushButton(text, parent);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Refuses to close while the page exports; true when the close may go on.
bool MayClose(QWidget* parent, IWExptSngl* page) {
  if (!page || !page->iIsExporting()) return true;
  NmPrompt::ShowBox(parent, QMessageBox::Information, Tr("QtAppBase", "Warning"),
                    Tr("UiExptMp3", "Stop converting first"), QMessageBox::Yes, QMessageBox::Yes);
  return false;
}

// "Export to MP3 – <courseware> – Tellimor"; the courseware part only when there is one.
QString ExportTitle(NiCwIfo::ICwIfo* cw) {
  const wchar_t* base = cw ? cw->iGetBaseName() : nullptr;
  const QString name = base ? QString::fromWCharArray(base) : QString();
  const QString what = name.isEmpty() ? Tr("ExptMp3", "Export to MP3") : Tr("ExptMp3", "Export to MP3 – %1").arg(name);
  return what + QStringLiteral(" – Tellimor");
}

// The page's rules, as tall as they are where the window fits its screen's available area, else
// cut to the room left there with a scroll bar beside them. The room is worked out again whenever
// the rules' size, the page shown or the window's frame changes, from the layouts brought up to
// date at that moment: the same result whichever layout pass happened to run first.
class CRuleScroll : public QScrollArea {
 public:
  explicit CRuleScroll(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    viewport()->setAutoFillBackground(false);
  }

  QSize sizeHint() const override { return aHint(false); }
  QSize minimumSizeHint() const override { return aHint(true); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The rules' own size changed (another kind shown); the window's layout asked again (another
    // part of the page changed); or the window got its frame.
    const QEvent::Type type = event->type();
    if ((watched == widget() && type == QEvent::LayoutRequest) ||
        (watched == window() && (type == QEvent::LayoutRequest || type == QEvent::Move)))
      aFit();
    return QScrollArea::eventFilter(watched, event);
  }
  void showEvent(QShowEvent* event) override {
    QScrollArea::showEvent(event);
    if (window() != this) window()->installEventFilter(this);
    aFit();
  }

 private:
  QSize aHint(bool least) const {
    QWidget* rules = widget();
    if (!rules) return QScrollArea::sizeHint();
    const QSize natural = rules->sizeHint().expandedTo(rules->minimumSizeHint());
    const int width = least ? rules->minimumSizeHint().width() : natural.width();
    if (natural.height() <= m_nMostHeight) return QSize(width, natural.height());
    return QSize(width + verticalScrollBar()->sizeHint().width(), m_nMostHeight);
  }

  // The window's height beside the rules. The page's layout is told of the rules' height where it
  // holds another, and each layout from here up to the window not laid since is laid now, inner
  // first, as their own passes would be: until then an outer one may still hold the rules'
  // earlier height. Nothing is asked again once all are up to date.
  int aRestHeight() {
    QLayout* page = parentWidget()->layout();
    QLayoutItem* item = page ? page->itemAt(page->indexOf(this)) : nullptr;
    if (!item || item->sizeHint() != sizeHint()) updateGeometry();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      if (QLayout* l = w->layout()) l->activate();
      if (w->isWindow()) break;
    }
    return window()->sizeHint().height() - sizeHint().height();
  }

  // The most height the rules may take: the screen's available height less the rest of the
  // window and its frame (the title bar's usual height until the window manager has framed it).
  void aFit() {
    QWidget* top = window();
    if (!isVisible() || top == this || m_bFitting) return;
    QScreen* screen = top->screen();
    if (!screen) return;
    m_bFitting = true;
    int frame = top->frameGeometry().height() - top->geometry().height();
    if (frame <= 0) frame = top->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, top) + 8;
    const int most = std::max(kLeastHeight, screen->availableGeometry().height() - frame - aRestHeight());
    m_bFitting = false;
    if (most == m_nMostHeight) return;
    m_nMostHeight = most;
    updateGeometry();
  }

  static constexpr int kLeastHeight = 120;
  int m_nMostHeight = 1 << 20;
  bool m_bFitting = false;
};

// The library window's pages, as large as the page shown (not as the largest of them), so that
// the window fits each page as it is.
class CPageStack : public QStackedWidget {
 public:
  explicit CPageStack(QWidget* parent) : QStackedWidget(parent) {
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
  }

  QSize sizeHint() const override { return aOfPage(currentWidget() ? currentWidget()->sizeHint() : QSize()); }
  QSize minimumSizeHint() const override {
    return aOfPage(currentWidget() ? currentWidget()->minimumSizeHint() : QSize());
  }
  bool hasHeightForWidth() const override { return currentWidget() && currentWidget()->hasHeightForWidth(); }
  int heightForWidth(int width) const override {
    if (!hasHeightForWidth()) return QStackedWidget::heightForWidth(width);
    const QMargins m = contentsMargins();
    return currentWidget()->heightForWidth(width - m.left() - m.right()) + m.top() + m.bottom();
  }

 private:
  QSize aOfPage(const QSize& page) const {
    const QMargins m = contentsMargins();
    return page.expandedTo(QSize(0, 0)) + QSize(m.left() + m.right(), m.top() + m.bottom());
  }
};

}  // namespace

// ---- the page ----

VSnglCwBase::VSnglCwBase(QWidget* parent, NsEngine::CEngineBase* engine, const STexts& texts)
    : IWExptSngl(parent), m_pEngine(engine), m_Texts(texts) {}

void VSnglCwBase::uBuild(QWidget* ruleEdit) {
  mRuleEdit = ruleEdit;
  mTxtRuleEdit = new NsExptTxt::VExptTxtRuleEdit(this);
  mOutput = new NmCommon::VOutputDirFile(this);
  mBttnStart = NoFocusButton(Tr(m_Texts.ctxStartStop, "Start"), this);
  mBttnStop = NoFocusButton(Tr(m_Texts.ctxStartStop, "Stop"), this);
  mBttnExit = NoFocusButton(Tr(m_Texts.ctxExit, "Exit"), this);
  mProgress = new QProgressBar(this);
  mProgress->setOrientation(Qt::Horizontal);
  mProgress->setValue(0);
  mProgress->setFocusPolicy(Qt::NoFocus);

  QVBoxLayout* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(15);
  CRuleScroll* scroll = new CRuleScroll(this);
  QWidget* inScroll = new QWidget(scroll);
  QVBoxLayout* rules = new QVBoxLayout(inScroll);
  rules->setContentsMargins(0, 0, 0, 0);
  rules->setSpacing(8);
  mRuleEdit->setParent(inScroll);
  mTxtRuleEdit->setParent(inScroll);
  rules->addWidget(mRuleEdit);
  rules->addWidget(mTxtRuleEdit);
  scroll->setWidget(inScroll);
  page->addWidget(scroll);
  page->addStretch(1);
  QVBoxLayout* out = new QVBoxLayout;
  out->setSpacing(5);
  out->addWidget(mOutput);
  page->addLayout(out);
  QVBoxLayout* prog = new QVBoxLayout;
  prog->addWidget(new QLabel(Tr(m_Texts.ctxProgress, "Progress"), this));
  QHBoxLayout* bar = new QHBoxLayout;
  bar->addSpacing(20);
  bar->addWidget(mProgress);
  prog->addLayout(bar);
  prog->addSpacing(10);
  QHBoxLayout* bttns = new QHBoxLayout;
  bttns->addSpacing(20);
  bttns->addWidget(mBttnStart);
  bttns->addSpacing(10);
  bttns->addStretch(1);
  bttns->addWidget(mBttnStop);
  bttns->addSpacing(10);
  bttns->addStretch(1);
  bttns->addWidget(mBttnExit);
  bttns->addSpacing(20);
  prog->addLayout(bttns);
  page->addLayout(prog);

  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  mBttnStop->setEnabled(false);
  connect(mBttnStart, &QPushButton::clicked, this, &VSnglCwBase::mBttnStart_clicked);
  connect(mBttnStop, &QPushButton::clicked, this, &VSnglCwBase::mBttnStop_clicked);
  connect(mBttnExit, &QPushButton::clicked, this, &IWExptSngl::sigExit);
  mTimerProgress = new QTimer(this);
  mTimerProgress->setInterval(50);
  connect(mTimerProgress, &QTimer::timeout, this, &VSnglCwBase::mTimerProgress_timeout);
}

VSnglCwBase::~VSnglCwBase() {
  // Stops an export that still runs and removes its unfinished files.
  if (m_pEngine) {
    m_pEngine->aUninitialize();
    delete m_pEngine;
  }
}

int VSnglCwBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pCw = cw;
  uRuleSetCw(cw);
  const wchar_t* base = cw ? cw->iGetBaseName() : nullptr;
  mOutput->aSetCwName(base ? QString::fromWCharArray(base) : QString());
  m_bHeld = true;
  return 0;
}

bool VSnglCwBase::iIsExporting() { return m_pEngine && m_pEngine->iIsExporting(); }

void VSnglCwBase::uSetEditing(bool enabled) {
  mRuleEdit->setEnabled(enabled);
  mTxtRuleEdit->setEnabled(enabled);
  mOutput->setEnabled(enabled);
}

void VSnglCwBase::mBttnStart_clicked() {
  m_pEngine->aInitialize();
  const int count = uEngineSetCw();
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Exp, 1, m_Texts.func, "count of Exporting operation is %d \n", count);
  if (count < 1) {
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Warning"), Tr(m_Texts.ctxNoDilg, "No dialogue"),
                      QMessageBox::Yes, QMessageBox::Yes);
    return;
  }
  // Empty when the learner declined to replace a file of the typed name.
  const QString path = mOutput->aGetOutputPath();
  if (path.isEmpty()) return;
  mProgress->setRange(0, 100);
  mProgress->setValue(0);
  if (m_pEngine->iStart(NmUtils::QStrToStdStr(path)) == -1) {
    const QString text = NmCommon::StartFailureText(path, QString::fromStdWString(m_pEngine->iGetErrText()));
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"), text, QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  mTimerProgress->start();
  mBttnStart->setEnabled(false);
  mBttnStop->setEnabled(true);
  mBttnExit->setEnabled(false);
  uSetEditing(false);
  emit sigExportingStatusChanged(true);
}

void VSnglCwBase::mTimerProgress_timeout() {
  if (m_pEngine->iIsExporting()) {
    const double v = std::trunc(m_pEngine->iGetProgress() * 100.0);
    mProgress->setValue(int(std::min(100.0, std::max(0.0, v))));
    return;
  }
  uFinished();
}

void VSnglCwBase::uFinished() {
  mTimerProgress->stop();
  mProgress->setValue(mProgress->maximum());
  mBttnStart->setEnabled(false);
  mBttnStop->setEnabled(false);
  mBttnExit->setEnabled(true);
  uSetEditing(true);
  // A worker that ended with an error (also one whose files could not be put in place) left no
  // file to offer.
  const QString err = QString::fromStdWString(m_pEngine->iGetErrText());
  if (!err.isEmpty()) {
    NmPrompt::ShowBox(this, QMessageBox::Warning, Tr("QtAppBase", "Error"), err, QMessageBox::Ok, QMessageBox::Ok);
    emit sigExportingStatusChanged(false);
    return;
  }
  const QMessageBox::StandardButton b =
      NmPrompt::ShowBox(this, QMessageBox::Information, Tr("ExptMp3", "Finished"),
                        Tr("ExptMp3", "Finished. Close this window?"), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::Yes);
  if (b == QMessageBox::Yes)
    emit sigExit();
  else
    emit sigExportingStatusChanged(false);
}

void VSnglCwBase::mBttnStop_clicked() {
  if (!m_pEngine) return;
  mTimerProgress->stop();
  mProgress->setValue(0);
  mBttnStart->setEnabled(true);
  mBttnStop->setEnabled(false);
  mBttnExit->setEnabled(true);
  uSetEditing(true);
  const QMessageBox::StandardButton b =
      NmPrompt::ShowBox(this, QMessageBox::Information, Tr("ExptMp3", "Stop Exporting"),
                        Tr("ExptMp3", "Stop Exporting. Delete unfinished mp3 file?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  m_pEngine->aStop(b == QMessageBox::Yes);
  emit sigExportingStatusChanged(false);
}

VSnglCwDilg::VSnglCwDilg(QWidget* parent)
    : VSnglCwBase(parent, new NsEngine::CEngineDilg,
                  {"NmExptMp3::NsExptSingle::VSnglCwDilg::mBttnStart_clicked", "QtAppBase", "QtAppBase",
                   "QtAppBase", "UiExptMp3"}) {
  mRuleEditDilg = new NsRuleEdit::WRuleEditDilg(this);
  uBuild(mRuleEditDilg);
}

VSnglCwDilg::~VSnglCwDilg() = default;

NsEngine::CEngineDilg* VSnglCwDilg::Engine() const { return static_cast<NsEngine::CEngineDilg*>(m_pEngine); }

void VSnglCwDilg::uRuleSetCw(NiCwIfo::ICwIfo* cw) { mRuleEditDilg->SetCw(cw); }

int VSnglCwDilg::uEngineSetCw() {
  NsEngine::CEngineDilg* e = Engine();
  e->aSetCw(m_pCw, mRuleEditDilg->GetRule(), mTxtRuleEdit->GetRule());
  return e->aGetOperCount();
}

VSnglCwTime::VSnglCwTime(QWidget* parent)
    : VSnglCwBase(parent, new NsEngine::CEngineTime,
                  {"NmExptMp3::NsExptSingle::VSnglCwTime::mBttnStart_clicked", "NmExptMp3::NsExptSingle::VSnglCwTime",
                   "UiExptMp3", "ExptMp3", "ExptMp3"}) {
  mRuleEditTime = new NsRuleEdit::WRuleEditTime(this);
  uBuild(mRuleEditTime);
}

VSnglCwTime::~VSnglCwTime() = default;

NsEngine::CEngineTime* VSnglCwTime::Engine() const { return static_cast<NsEngine::CEngineTime*>(m_pEngine); }

void VSnglCwTime::uRuleSetCw(NiCwIfo::ICwIfo* cw) { mRuleEditTime->SetCw(cw); }

int VSnglCwTime::uEngineSetCw() {
  NsEngine::CEngineTime* e = Engine();
  e->aSetCw(m_pCw, mRuleEditTime->GetRule(), mTxtRuleEdit->GetRule());
  return e->aGetOperCount();
}

// ---- the dialogs of a courseware open in a study mode ----

WExptSnglCwPanel::WExptSnglCwPanel(QWidget* parent, Qt::WindowFlags flags, VSnglCwBase* page)
    : NiExptMp3::IExptSingle(parent), mPage(page) {
  setWindowFlags(DialogFlags(flags));
  setWindowTitle(ExportTitle(nullptr));
  resize(300, 200);
  page->setParent(this);
  QVBoxLayout* v = new QVBoxLayout(this);
  v->setContentsMargins(18, 10, 18, 10);
  v->setSpacing(15);
  v->addWidget(page);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  connect(page, &IWExptSngl::sigExit, this, &QWidget::close);
}

int WExptSnglCwPanel::iSetCw(NiCwIfo::ICwIfo* cw) {
  setWindowTitle(ExportTitle(cw));
  return mPage->iSetCw(cw);
}

void WExptSnglCwPanel::closeEvent(QCloseEvent* event) {
  if (MayClose(this, mPage))
    event->accept();
  else
    event->ignore();
}

WExptSnglCwDilg::WExptSnglCwDilg(QWidget* parent, Qt::WindowFlags flags)
    : WExptSnglCwPanel(parent, flags, new VSnglCwDilg) {
  Page()->SetLogFunc("NmExptMp3::NsExptSingle::WExptSnglCwDilg::mBttnStart_clicked");
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

VSnglCwDilg* WExptSnglCwDilg::DilgPage() const { return static_cast<VSnglCwDilg*>(Page()); }

WExptSnglCwTime::WExptSnglCwTime(QWidget* parent, Qt::WindowFlags flags)
    : WExptSnglCwPanel(parent, flags, new VSnglCwTime) {
  Page()->SetLogFunc("NmExptMp3::NsExptSingle::WExptSnglCwTime::mBttnStart_clicked");
}

VSnglCwTime* WExptSnglCwTime::TimePage() const { return static_cast<VSnglCwTime*>(Page()); }

// ---- the library's window ----

WExptSnglCw::WExptSnglCw(QWidget* parent, Qt::WindowFlags flags) : NiExptMp3::IExptSingle(parent) {
  setWindowFlags(DialogFlags(flags));
  setWindowTitle(ExportTitle(nullptr));
  mGroupMode = NmCommon::NewStudyModeBox(this, &mRadioTime, &mRadioDilg);
  mGroupMode->setFocusPolicy(Qt::NoFocus);

  mStack = new CPageStack(this);
  mPageTime = new VSnglCwTime(this);
  mPageDilg = new VSnglCwDilg(this);
  mStack->addWidget(mPageTime);
  mStack->addWidget(mPageDilg);

  QVBoxLayout* v = new QVBoxLayout(this);
  v->addSpacing(5);
  v->addWidget(mGroupMode);
  v->addSpacing(15);
  v->addWidget(mStack);
  v->addSpacing(5);
  v->setSizeConstraint(QLayout::SetFixedSize);

  for (IWExptSngl* page : {static_cast<IWExptSngl*>(mPageTime), static_cast<IWExptSngl*>(mPageDilg)}) {
    connect(page, &IWExptSngl::sigExit, this, &QWidget::close);
    connect(page, &IWExptSngl::sigExportingStatusChanged, this, &WExptSnglCw::mExpt_sigExportingStatusChanged);
  }
  mRadioTime->setChecked(true);
  mStack->setCurrentIndex(0);
  connect(mRadioTime, &QRadioButton::clicked, this, &WExptSnglCw::mBttnChangeMode_clicked);
  connect(mRadioDilg, &QRadioButton::clicked, this, &WExptSnglCw::mBttnChangeMode_clicked);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
}

WExptSnglCw::~WExptSnglCw() {
  // The pages stop their engines before the courseware they read goes.
  delete mStack;
  mStack = nullptr;
  delete m_pCw;
}

int WExptSnglCw::iOpenCw(const wchar_t* dirBaseName) {
  delete m_pCw;
  m_pCw = NewCwIfo();
  if (!m_pCw) return -1;
  const QString name = QString::fromWCharArray(dirBaseName ? dirBaseName : L"");
  // Not shown yet: the busy box goes over the window that asked for the export.
  QWidget* over = isVisible() || !parentWidget() ? this : parentWidget();
  const int code = NmCommon::LoadCwAside(m_pCw, name, over);
  if (code != 0) {
    NiCwIfo::CErrorProcessing::ShowError(code, name, this);
    return -1;
  }
  static_cast<IWExptSngl*>(mStack->currentWidget())->iSetCw(m_pCw);
  setWindowTitle(ExportTitle(m_pCw));
  return 0;
}

void WExptSnglCw::mBttnChangeMode_clicked() {
  const int index = mRadioTime->isChecked() ? 0 : mRadioDilg->isChecked() ? 1 : 0;
  if (!mPageDilg->iHasCw()) mPageDilg->iSetCw(m_pCw);
  mStack->setCurrentIndex(index);
}

void WExptSnglCw::mExpt_sigExportingStatusChanged(bool exporting) { mGroupMode->setEnabled(!exporting); }

void WExptSnglCw::closeEvent(QCloseEvent* event) {
  if (MayClose(this, static_cast<IWExptSngl*>(mStack->currentWidget())))
    event->accept();
  else
    event->ignore();
}

}  // namespace NsExptSingle
}  // namespace NmExptMp3

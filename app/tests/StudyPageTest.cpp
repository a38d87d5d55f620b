// The main window and the study page in this process, over the real courseware data library and
// courseware manager, the network and dictionary stand-ins and the listen and extension frames on
// the audio library's silent output.
#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QRegExp>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "AppCwIfo.h"
#include "NetWidgets.h"
#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/AppDirs.h"
#include "base/CFilesAside.h"
#include "base/HotKeyTable.h"
#include "base/tests/ScriptedPrompt.h"
#include "base/tests/SmallDisk.h"
#include "base/tests/TimeLimit.h"
#include "options/IOption.h"
#include "shell/AppSetting.h"
#include "shell/CAsideStep.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/CwPlace.h"
#include "shell/TMessageBox.h"
#include "shell/VStatusBar.h"
#include "app/AppMain.h"
#include "app/VStudyMain.h"
#include "app/WFormMain.h"
#include "platform/tests/HeldCalls.h"
#include "platform/NameBounds.h"
#include "app/WindowPlace.h"
#include "base/tests/RecordingLog.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/Privileges.h"
#include "playback/EnPlayStts.h"
#include "study/EnPlayBttn.h"
#include "study/IPlayCwBaseV2.h"
#include "study/WDrawCwLrn.h"
#include "study/WLrnModeBaseV2.h"
#include "study/VPlayBttnBase.h"
#include "study/WPlayCwBase.h"
#include "translator/ICwTranslator.h"
#include "editor/WModiContainerV2.h"
#include "editor/WModiFrames.h"
#include "views/ScriptView.h"
#include "export/ExptOutputDir.h"
#include "export/ExptSngl.h"

using NmTest::CScriptedPrompt;

// The window system's queue, where real key presses and clicks wait for the event loop (an
// event loop told to exclude user input leaves them there).
class Q_GUI_EXPORT QWindowSystemInterface {
 public:
  struct AsynchronousDelivery {};
  template <typename Delivery>
  static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                             const QString& text = QString(), bool autorep = false, ushort count = 1);
};

namespace {

const char* const kCwHash = "0123456789ABCDEF0123456789ABCDEF";

// Writes base.mt1 and base.mn1 with two dialogues (or dilgs); unbound: the second has no times.
bool MakeCw(const QString& base, bool unbound = false, int dilgs = 2, const char* hash = kCwHash) {
  std::unique_ptr<NiCwIfo::ICwCreate> cr(NewCwCreate());
  const std::wstring b = base.toStdWString();
  NiCwIfo::ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  if (t->iCreateTrgtFile(b.c_str(), 1, dilgs, "ogg", 2000 * dilgs + 2000) != 0) return false;
  t->iSetHash(hash);
  t->iSetLang("en");
  for (int i = 0; i < dilgs; ++i) {
    const bool bound = !(unbound && i == 1);
    t->iSetDilgBeginMs(i, bound ? 1000 + 2000 * i : -1);
    t->iSetDilgEndMs(i, bound ? 2000 + 2000 * i : -1);
    t->iSetDilgOrigTxt(i, dilgs == 2 ? "line" : "a longer line of the target language, said once");
  }
  if (t->iUpdateTrgtFile() != 0) return false;
  NiCwIfo::ICwCreateNatv* n = cr->getIntfNatvCreate();
  if (n->iCreateNatvFile(b.c_str(), dilgs) != 0) return false;
  n->iSetHash(hash);
  n->iSetLang("de");
  for (int i = 0; i < dilgs; ++i) {
    n->iSetDilgName(i, t->iGetDilgName(i));
    n->iSetDilgTranTxt(i, "Zeile");
  }
  if (n->iUpdateNatvFile() != 0) return false;
  // A real recording, so that the frames' players open it.
  return QFile::copy(QString(TELLIMOR_BINARY_DIR) + "/demo/Welcome.ogg", base + ".ogg");
}

// A process that holds the lock of the courseware at base, as a second Tellimor stalled in its
// save does: it takes the lock and stops itself. Its pid, or -1.
pid_t HoldLockStopped(const QString& base) {
  const QByteArray lock = (base + ".mt1.lock").toLocal8Bit();
  std::string why;
  const pid_t pid = NmTestChild::ForkForSystemCalls(&why);
  if (pid < 0) qWarning("%s", why.c_str());
  if (pid == 0) {
    const int fd = ::open(lock.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
    ::raise(SIGSTOP);
    _exit(0);
  }
  if (pid < 0) return -1;
  if (!NmTestChild::WaitStopped(pid, 60, "the lock's holder", &why)) {
    qWarning("%s", why.c_str());
    return -1;
  }
  return pid;
}

void EndHolder(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  NmTestChild::WaitChild(pid, &status, 60, "the lock's holder, killed");
}

QString IndicatorText(UIMain::WFormMain* w) {
  auto* label = dynamic_cast<QLabel*>(w->StatusBar()->GetStatusIndicator());
  return label ? label->text() : QString("<no label>");
}

NmLrnMode::WLrnModeBaseV2* Frame(UIMain::WFormMain* w) {
  return qobject_cast<NmLrnMode::WLrnModeBaseV2*>(w->StudyPage()->CurrentFrame());
}

// A frame's courseware is open in it while its side panel is enabled.
bool IsOpen(NmLrnMode::WLrnModeBaseV2* f) { return f && f->jGetSidePanel()->isEnabled(); }

NmPlayCw::IPlayCwBaseV2* Player(NmLrnMode::WLrnModeBaseV2* f) {
  return dynamic_cast<NmPlayCw::IPlayCwBaseV2*>(f->findChild<NmPlayCw::WPlayCwBase*>());
}

bool Playing(NmLrnMode::WLrnModeBaseV2* f) { return Player(f)->jGetPlayStts() == kPlayStts_Playing; }

// Entry lines of one frame operation in the log.
int Entries(NmTest::CRecordingLog& log, const std::string& func) {
  int n = 0;
  for (const auto& l : log.Lines())
    if (l.func == func && l.text == "+++\n") ++n;
  return n;
}

// A translator whose run serves events for a while, as the real one does while its worker runs;
// the action runs inside the run.
class CTestTranslator : public NiMod::NiTranslator::ICwTranslator {
 public:
  using ICwTranslator::ICwTranslator;
  int iTranslateCw(NiCwIfo::ICwIfo* cw, const char* lang) override {
    ++runs;
    lastLang = lang;
    openDuringRun = QString::fromWCharArray(cw->iGetDirBaseName());
    aborted = false;
    endedByAbort = false;
    if (during) during();
    QEventLoop loop;
    // untilAborted: a run on a service that never answers, ended only by iAbort.
    QTimer::singleShot(untilAborted ? kNeverAnswersMs : 200, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!aborted) return;
      endedByAbort = true;
      loop.quit();
    });
    poll.start(20);
    loop.exec();
    if (!aborted) emit sigCwTranslated();
    return 0;
  }
  void iAbort() override { aborted = true; }
  // Runs for every courseware, as if each lacked its native texts.
  bool iHasTextToTranslate(NiCwIfo::ICwIfo*) override { return true; }
  // How long a run on a service that never answers lasts: a wait the program must cut short.
  static constexpr int kNeverAnswersMs = 30000;
  static CTestTranslator* last;
  static int runs;
  static bool untilAborted;
  static std::function<void()> during;
  bool aborted = false;
  // The run ended because it was aborted, not at its own end.
  bool endedByAbort = false;
  QString lastLang;
  QString openDuringRun;
};
CTestTranslator* CTestTranslator::last = nullptr;
int CTestTranslator::runs = 0;
bool CTestTranslator::untilAborted = false;
std::function<void()> CTestTranslator::during;

QString RectText(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The prompt service's real boxes while it lives (the service it replaced back after it, or at
// Back), each answered as the learner would, with keys or clicks: what each said, and whether each
// lay inside its screen's available area.
class CRealBoxes {
 public:
  CRealBoxes() : m_pBefore(NmPrompt::SetPromptService(NmPrompt::QtPromptService())) {}
  ~CRealBoxes() { Back(); }
  CRealBoxes(const CRealBoxes&) = delete;
  CRealBoxes& operator=(const CRealBoxes&) = delete;
  void Back() {
    if (m_pBefore) NmPrompt::SetPromptService(m_pBefore);
    m_pBefore = nullptr;
  }
  // The next box shown is answered with act once it is up (owner holds the watch).
  void AnswerNext(QWidget* owner, std::function<void(QMessageBox*)> act) {
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, owner, [this, timer, act] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      shown << box->text();
      QStringList texts;
      for (QAbstractButton* b : box->buttons()) texts << QString(b->text()).remove(QLatin1Char('&'));
      texts.sort();
      buttons << texts;
      const QRect area = box->screen() ? box->screen()->availableGeometry() : QRect();
      if (!area.contains(box->frameGeometry()))
        outside << QString("%1 outside %2").arg(RectText(box->frameGeometry()), RectText(area));
      act(box);
    });
    timer->start();
    m_Watches << timer;
  }
  // Stops every watch that met no box.
  void Disarm() {
    for (const QPointer<QTimer>& t : m_Watches)
      if (t) t->deleteLater();
    m_Watches.clear();
  }
  QStringList shown;
  // The texts of each box's buttons, sorted, without their mnemonics' marks.
  QList<QStringList> buttons;
  QStringList outside;

 private:
  NmPrompt::IPromptService* m_pBefore;
  QList<QPointer<QTimer>> m_Watches;
};

// Clicks the button of box that reads text (its mnemonic's mark aside); the box is left with Cancel when it has none.
void ClickButton(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons())
    if (QString(b->text()).remove(QLatin1Char('&')) == text) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  box->done(QMessageBox::Cancel);
}

// Moves every entry of the folder from into the folder to (made when missing).
bool MoveEntries(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  for (const QString& name : QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
    if (!QDir().rename(from + "/" + name, to + "/" + name)) return false;
  return true;
}

// A courseware left after its save failed on a full disk, its learning kept, and what may become
// of it before the quit: made anew (its files replaced by another courseware), put where it
// cannot be written, removed, or its disk still full. Or a fault of its history's file calls
// (rules), and a name too long, which stays.
class CLeftCourseware {
 public:
  QString change;
  QString rules;
  QString folder;
  QString base;
  QString aside;
  std::unique_ptr<NmTest::CSmallDisk> disk;
  // Makes the change; false when it cannot be made.
  bool Make() {
    if (change == "made anew")
      return MoveEntries(folder, aside) && MakeCw(base, false, 2, "FEDCBA9876543210FEDCBA9876543210");
    if (change == "read-only") return Writable(false);
    if (change == "missing") return QDir().rename(folder, aside);
    if (!rules.isEmpty()) setenv("TELLIMOR_FS_FAULT", (rules + ":" + base + ".mh1").toUtf8().constData(), 1);
    return true;
  }
  // Takes the change back: the courseware as it was, where it can be written.
  bool Undo() {
    if (change == "made anew") return QDir(folder).removeRecursively() && MoveEntries(aside, folder);
    if (change == "read-only") return Writable(true);
    if (change == "missing") return QDir().rename(aside, folder);
    unsetenv("TELLIMOR_FS_FAULT");
    return true;
  }
  // A read-only file system as root, else a folder of mode 0555.
  bool Writable(bool on) {
    const QByteArray path = folder.toLocal8Bit();
    if (disk) return ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | (on ? 0 : MS_RDONLY), nullptr) == 0;
    return ::chmod(path.constData(), on ? 0755 : 0555) == 0;
  }
  ~CLeftCourseware() {
    unsetenv("TELLIMOR_FS_FAULT");
    if (change == "read-only") Writable(true);
    disk.reset();
    QDir(folder).removeRecursively();
    QDir(aside).removeRecursively();
  }
};
// The courseware cwL in the folder name of its own under root, for change; null when the change
// cannot be made here (why tells).
std::unique_ptr<CLeftCourseware> LeftCw(const QString& root, const QString& change, const QString& name, QString* why) {
  std::unique_ptr<CLeftCourseware> left(new CLeftCourseware);
  left->change = change;
  left->folder = root + "/" + name;
  left->base = left->folder + "/cwL";
  left->aside = root + "/" + name + "-aside";
  if (!QDir().mkpath(left->folder)) return nullptr;
  if (change == "read-only") {
    left->disk.reset(new NmTest::CSmallDisk(8, left->folder.toStdString()));
    if (!left->disk->Ok()) left->disk.reset();
    if (!left->disk && !NmTestPriv::ModesBind()) {
      *why = "no tmpfs can be mounted here, and folder modes do not bind this user (root)";
      return nullptr;
    }
  }
  if (!MakeCw(left->base)) return nullptr;
  if (change == "name too long") {
    // Made under a name that fits, then named past the bound, as a copy from elsewhere may be: its
    // scripts fit a file name, its save's lock does not.
    // Words of two-byte letters, as a title in French may be, past the bound in fewer letters.
    QString name = QString::fromUtf8("\u00e9t\u00e9 ").repeated(41) + QString::fromUtf8("\u00e9t\u00e9");
    while (name.toUtf8().size() > int(NmPlatform::kMaxFileNameBytes) - 5) name.chop(1);
    const QString base = left->folder + "/" + name;
    for (const char* ext : {".mt1", ".mn1", ".ogg"})
      if (!QFile::rename(left->base + ext, base + ext)) return nullptr;
    left->base = base;
  }
  return left;
}
// The coursewares whose learning is kept.
QStringList Kept(NiCwIfo::ICwIfo* cw) {
  QStringList out;
  const wchar_t* kept = nullptr;
  for (int i = 0; cw->iGetKeptLearning(i, &kept) == 0; ++i) out << QString::fromWCharArray(kept);
  return out;
}
// The log's lines that tell the learning of base was dropped.
QStringList Dropped(NmTest::CRecordingLog& log, const QString& base) {
  QStringList out;
  const std::string what = "The learning of " + (base + ".mh1").toStdString() + " that no save wrote is dropped";
  for (const auto& l : log.Lines())
    if (l.text.find(what) != std::string::npos) out << QString::fromStdString(l.text);
  return out;
}

// Passes every prompt on to the service it replaced, running atBox before each box: what the
// learner does while a box is up.
class CBeforeBox : public NmPrompt::IPromptService {
 public:
  explicit CBeforeBox(std::function<void()> atBox)
      : m_AtBox(std::move(atBox)), m_pTo(NmPrompt::SetPromptService(this)) {}
  ~CBeforeBox() override { NmPrompt::SetPromptService(m_pTo); }
  QMessageBox::StandardButton Box(const NmPrompt::SBoxRequest& r) override {
    if (m_AtBox) m_AtBox();
    return m_pTo->Box(r);
  }
  QString OpenFile(const NmPrompt::SFileRequest& r) override { return m_pTo->OpenFile(r); }
  QStringList OpenFiles(const NmPrompt::SFileRequest& r) override { return m_pTo->OpenFiles(r); }
  QString SaveFile(const NmPrompt::SFileRequest& r) override { return m_pTo->SaveFile(r); }
  QString Folder(const NmPrompt::SFileRequest& r) override { return m_pTo->Folder(r); }
  int ExecDialog(QDialog* d) override { return m_pTo->ExecDialog(d); }

 private:
  std::function<void()> m_AtBox;
  NmPrompt::IPromptService* m_pTo;
};

// The held calls of a case: the seam holds each until the learner is told (the busy box shows),
// then lets them go and keeps what the box said. A held call of the GUI thread is let through at
// once and named by OnTheMainThread().
class CHeldTillTold : public QObject {
 public:
  // Let go after kLateMs at the latest: a case whose held step never tells fails, not hangs.
  static constexpr int kLateMs = 20000;
  explicit CHeldTillTold(const std::string& rules)
      : held(rules, kLateMs, NmTestVictims::kOffTheMainThread) {
    connect(&m_Watch, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QProgressDialog*>(NiCwIfo::CAsideStep::BusyBox());
      if (!box) return;
      if (told.isEmpty() || told.back() != box->labelText()) told << box->labelText();
      // Another step's box (a save before the held load, slow on a busy machine) lets nothing go.
      if (!waitFor.isEmpty() && !box->labelText().contains(waitFor)) return;
      if (atTold) {
        const std::function<void()> first = std::move(atTold);
        atTold = nullptr;
        first();
      }
      held.LetGo();
    });
    m_Watch.start(10);
  }
  // The held calls' lines that contain part.
  QStringList OffTheMainThread(const QString& part) const {
    QStringList out;
    for (const std::string& c : held.OffTheMainThread())
      if (QString::fromStdString(c).contains(part)) out << QString::fromStdString(c);
    return out;
  }
  NmTestVictims::CHeldCalls held;
  // The busy texts seen, in order; atTold runs when the box is first seen, the calls still held.
  QStringList told;
  std::function<void()> atTold;
  // When set, only a box whose text holds it is the held step's.
  QString waitFor;

 private:
  QTimer m_Watch;
};

// The worker's reads of a courseware's script held until one is seen held, so that a load of a
// small courseware cannot end before the GUI thread waits for it: the wait's loop then turns
// whatever the machine's speed. A read of the GUI thread is let through and named.
class CReadHeldTillSeen : public QObject {
 public:
  explicit CReadHeldTillSeen(const QString& script)
      : held("read:1+:hold:" + script.toStdString(), CHeldTillTold::kLateMs, NmTestVictims::kOffTheMainThread) {
    connect(&m_Watch, &QTimer::timeout, this, [this] {
      if (!held.OffTheMainThread().empty()) held.LetGo();
    });
    m_Watch.start(5);
  }
  NmTestVictims::CHeldCalls held;

 private:
  QTimer m_Watch;
};

// Records the links handed to the desktop in place of opening them.
class CUrlRecorder : public QObject {
  Q_OBJECT

 public:
  CUrlRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  ~CUrlRecorder() override { QDesktopServices::unsetUrlHandler("file"); }
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.append(url); }
};

// Counts the paint events of a widget and its children while the page loads a courseware.
class CPaintDuringLoad : public QObject {
 public:
  CPaintDuringLoad(QWidget* root, UIMain::VStudyMain* page) : m_pPage(page) {
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  int paints = 0;
  int resizesInLoad = 0;
  int resizesAfter = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_pPage->IsLoading()) ++paints;
    if (event->type() == QEvent::Resize) ++(m_pPage->IsLoading() ? resizesInLoad : resizesAfter);
    return false;
  }

 private:
  UIMain::VStudyMain* m_pPage;
};

// The names of the list's rows that show the open courseware's icons (the open book or library).
QStringList MarkedOpen(QTreeView* view) {
  const QImage book = QIcon(GetImagesDir() + "list_bookopen").pixmap(16, 16).toImage();
  const QImage lib = QIcon(GetImagesDir() + "list_libopen.png").pixmap(16, 16).toImage();
  QStringList names;
  QAbstractItemModel* m = view->model();
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < m->rowCount(parent); ++r) {
      const QModelIndex idx = m->index(r, 0, parent);
      const QImage shown = qvariant_cast<QIcon>(idx.data(Qt::DecorationRole)).pixmap(16, 16).toImage();
      if (!shown.isNull() && (shown == book || shown == lib)) names << idx.data().toString();
      walk(idx);
    }
  };
  walk(QModelIndex());
  return names;
}

QTreeView* ListView(UIMain::WFormMain* w) {
  auto* netCw = w->findChild<NiDll::NiNetwork::IWNetCw*>();
  QWidget* list = netCw ? netCw->iGetListAllLrn() : nullptr;
  return list ? list->findChild<QTreeView*>() : nullptr;
}

// The shown buttons of the current frame's play row, and how many of them are enabled.
QPair<int, int> PlayButtons(UIMain::WFormMain* w) {
  int enabled = 0, shown = 0;
  NmLrnMode::WLrnModeBaseV2* frame = Frame(w);
  auto* player = frame ? frame->findChild<NmPlayCw::WPlayCwBase*>() : nullptr;
  if (player)
    for (QToolButton* b : player->findChildren<QToolButton*>()) {
      if (!b->isVisibleTo(player)) continue;
      ++shown;
      if (b->isEnabled()) ++enabled;
    }
  return {enabled, shown};
}

NiMod::NiTranslator::ICwTranslator* MakeTestTranslator(QObject* parent) {
  CTestTranslator::last = new CTestTranslator(parent);
  return CTestTranslator::last;
}

// The part of r (in w's coordinates) that the window shows: r cut by w and every widget above it.
QRect ShownOfWidget(const QWidget* w, QRect r) {
  if (!w->isVisible()) return QRect();
  QPoint offset(0, 0);
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    r &= QRect(-offset, p->size());
    if (p->isWindow()) break;
    offset += p->pos();
  }
  return r;
}

QString RectOfWidget(const QWidget* w, const QRect& r) {
  const QPoint at = w->mapTo(w->window(), r.topLeft());
  return QString("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(r.width()).arg(r.height());
}

// The first dialogue row the script view drew, in its viewport's coordinates; empty without one.
QRect FirstScriptRow(UiDrawCwModi::UiScriptModi::WDrawScriptModiBase* view) {
  for (const auto& row : view->jRows()) {
    if (row.delimiter || row.bottom <= row.y) continue;
    QRectF scene;
    for (QGraphicsItem* item : row.items) scene |= item->sceneBoundingRect();
    for (const auto& side : row.sides)
      if (side.text) scene |= side.text->sceneBoundingRect();
    if (!scene.isEmpty()) return view->mapFromScene(scene).boundingRect();
  }
  return QRect();
}

}  // namespace

class StudyPageTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_Tmp;
  QString m_Root;
  std::unique_ptr<CScriptedPrompt> m_Prompt;

  std::unique_ptr<UIMain::WFormMain> Window(const char* remembered, int mode = 1) {
    g_pSettingGlbl->SetLrnMtrl(remembered);
    g_pSettingGlbl->SetLrnMode(mode);
    auto w = std::make_unique<UIMain::WFormMain>(nullptr);
    // The start's open runs at the loop's first pass.
    if (!w->StartEnded()) {
      QSignalSpy ended(w.get(), &UIMain::WFormMain::sigStartEnded);
      ended.wait(20000);
    }
    return w;
  }
  NiDll::NiStavik::IStavik* Mgr() { return NiDll::NiStavik::CStavikDllWrapper::GetStavik(); }
  // A courseware of 5,000 dialogues outside the libraries, written at the first call.
  QString Large() {
    const QString base = m_Tmp.path() + "/big/large";
    if (!QFile::exists(base + ".mt1") && (!QDir().mkpath(m_Tmp.path() + "/big") || !MakeCw(base, false, 5000)))
      return QString();
    return base;
  }
  // The window shown with the study page left for the list, as when the learner picks there:
  // the frame has closed its courseware and the study page is hidden.
  std::unique_ptr<UIMain::WFormMain> ShownForList(const char* remembered) {
    auto w = Window(remembered);
    w->show();
    w->mBttnCourseware_clicked();
    return w;
  }
  // The open courseware of an extension frame moved to a position it was not at; false when the
  // frame has none open or does not move.
  bool MoveElsewhere(NmLrnMode::WLrnModeBaseV2* frame, int* left) {
    auto* player = IsOpen(frame) ? dynamic_cast<NmPlayCw::IPlayCwBaseTimeV2*>(Player(frame)) : nullptr;
    if (!player) return false;
    *left = Player(frame)->jGetCurPos() == 3200 ? 1200 : 3200;
    return player->iSeekToMs(*left, false) == 0;
  }
  bool WaitKnown(const QString& rel) {
    const std::wstring r = rel.toStdWString();
    for (int i = 0; i < 400; ++i) {
      if (Mgr()->iGetItemByRelFullName(r.c_str())) return true;
      QTest::qWait(25);
    }
    return false;
  }

 private slots:
  void initTestCase() {
    NmTestChild::TakeFrameworkThreads();  // before any thread of the test
    setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
    QVERIFY(m_Tmp.isValid());
    const QString app = m_Tmp.path() + "/app/";
    QVERIFY(QDir().mkpath(app));
    const QDir built(TELLIMOR_APP_DIR);
    for (const QString& lib : built.entryList({"*.so"}, QDir::Files))
      QVERIFY(QFile::link(built.filePath(lib), app + lib));
    QFile::link(built.filePath("images"), app + "images");
    m_Prompt = std::make_unique<CScriptedPrompt>([](const std::string& m) { QFAIL(m.c_str()); });
    QCOMPARE(NmAppBase::SetAppDirs(app), 0);
    NmAppBase::InitGlobalHotKey();
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    g_pOption->iSetBool("Google/Auto Translate", false);
    // Nothing listens there: the tests' translators never send.
    g_pOption->iSetText("Translate/Service Url", "http://127.0.0.1:9");
    g_pOption->iSetBool("App/Show Tips When Start", false);
    InitAppSetting((GetUsrDir() + "appSetting").toStdWString().c_str());
    InitDlls();
    QVERIFY(Mgr());
    m_Root = GetCwRootDir();
    QVERIFY(QDir().mkpath(m_Root + "/Lib/Sub"));
    QVERIFY(QDir().mkpath(m_Root + "/Solo"));
    QVERIFY(QDir().mkpath(m_Root + "/Odd"));
    QVERIFY(MakeCw(m_Root + "/Lib/cwA"));
    QVERIFY(MakeCw(m_Root + "/Lib/cwB"));
    QVERIFY(MakeCw(m_Root + "/Lib/Sub/cwC"));
    QVERIFY(MakeCw(m_Root + "/Solo/only"));
    QVERIFY(MakeCw(m_Root + "/Odd/unbound", true));
    QVERIFY(QDir().mkpath(m_Root + "/Grow"));
    QVERIFY(MakeCw(m_Root + "/Grow/cwM"));
    QVERIFY(MakeCw(m_Root + "/Grow/cwP"));
    Mgr()->iRefreshAll();
    QVERIFY(WaitKnown("\\Lib\\cwB"));
    QVERIFY(WaitKnown("\\Solo\\only"));
  }

  void init() { m_Prompt->Clear(); }

  void cleanupTestCase() {
    FreeDlls();
    ReleaseAppSetting();
  }

  void rememberedCoursewareReopens() {
    auto w = Window("\\Lib\\cwA");
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), m_Root + "/Lib/cwA");
    QCOMPARE(IndicatorText(w.get()), QString("cwA"));
    QCOMPARE(w->CurrentPage(), 2);
    QVERIFY(IsOpen(Frame(w.get())));
    auto* view = Frame(w.get())->findChild<UiDrawCw::WDrawCwLrnBase*>();
    QVERIFY(view && view->jGetLoaded());
    // Two dialogues and the end of the one paragraph.
    QCOMPARE(view->jGetEvtCount(), w->StudyPage()->Courseware()->getIntfEvt()->iGetEvtCount());
    QVERIFY(view->jGetEvtCount() >= 2);
    QCOMPARE(Player(Frame(w.get()))->jGetPlayStts(), int(kPlayStts_Stopped));
    QCOMPARE(w->StudyPage()->CurrentMode(), 1);
    QVERIFY(w->StudyPage()->ExtenButton()->isEnabled());
  }

  void nothingRememberedShowsTheCoursewarePage() {
    auto w = Window("");
    QCOMPARE(w->CurrentPage(), 1);
    QVERIFY(!w->StudyPage()->ExtenButton()->isEnabled());
    QVERIFY(w->StudyPage()->aGetCwDirBaseName().empty());
  }

  // The scan ended in initTestCase: a list made now must still show the tree that is there.
  void coursewareListMadeAfterTheScanIsFilled() {
    auto w = Window("");
    QCOMPARE(w->CurrentPage(), 1);
    auto* netCw = w->findChild<NiDll::NiNetwork::IWNetCw*>();
    QVERIFY(netCw);
    QWidget* list = netCw->iGetListAllLrn();
    QVERIFY(list);
    auto* view = list->findChild<QTreeView*>();
    QVERIFY(view && view->model());
    QStringList names;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
      QAbstractItemModel* m = view->model();
      if (m->canFetchMore(parent)) m->fetchMore(parent);
      for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex idx = m->index(r, 0, parent);
        names << idx.data().toString();
        walk(idx);
      }
    };
    walk(QModelIndex());
    for (const char* name : {"Lib", "cwA", "cwB", "Sub", "cwC", "only"})
      QVERIFY2(names.contains(name), qPrintable(names.join(", ")));
  }

  void libraryEndGoesOnWithTheNextCourseware_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("next");
    // cwB is the last courseware of Lib: the next is its first, the sub-library is skipped.
    QTest::newRow("wraps past the sub-library") << "\\Lib\\cwB" << "/Lib/cwA";
    QTest::newRow("next in the library") << "\\Lib\\cwA" << "/Lib/cwB";
    QTest::newRow("only courseware") << "\\Solo\\only" << "/Solo/only";
  }
  void libraryEndGoesOnWithTheNextCourseware() {
    QFETCH(QString, open);
    QFETCH(QString, next);
    auto w = Window(open.toUtf8().constData());
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    QVERIFY(IsOpen(frame));
    NmTest::CScopedRecordingLog log;
    QSignalSpy opened(w->StudyPage(), &UIMain::VStudyMain::sigCwOpened);
    QVERIFY(QMetaObject::invokeMethod(frame->findChild<NmPlayCw::WPlayCwBase*>(), "sigCwEnded"));
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), m_Root + next);
    // Played from the first dialogue.
    QVERIFY(Playing(frame));
    QCOMPARE(Player(frame)->jGetCurPos(), 0);
    QCOMPARE(Entries(log.Get(), "NmLrnMode::WLrnModeDilgBaseV2::iCtrlPlay"), 1);
    const bool same = open.endsWith(next.mid(1).replace('/', '\\'));
    QCOMPARE(opened.count(), same ? 0 : 1);
    QCOMPARE(Entries(log.Get(), "NmLrnMode::WLrnModeDilgBaseV2::iOpenCw"), same ? 0 : 1);
    QVERIFY(IsOpen(frame));
    frame->iCtrlStop();
  }

  // A courseware added after the scan is appended and the library sorted again: the round goes
  // through the library in the order the list shows it, each courseware once.
  void repeatLibAfterAnAddVisitsEveryCoursewareOnce() {
    QVERIFY(WaitKnown("\\Grow\\cwP"));
    QVERIFY(MakeCw(m_Root + "/Grow/cwN"));
    QCOMPARE(Mgr()->iAddCwItem((m_Root + "/Grow/cwN").toStdWString().c_str()), 0);
    QVERIFY(WaitKnown("\\Grow\\cwN"));
    NiDll::NiStavik::ICwTreeItem* lib = Mgr()->iGetItemByRelFullName(L"\\Grow");
    QVERIFY(lib);
    QStringList shown;
    for (int i = 0; i < lib->iGetChildCount(); ++i) shown << QString::fromWCharArray(lib->iGetChild(i)->iGetFullName());
    QCOMPARE(shown, QStringList({m_Root + "/Grow/cwM", m_Root + "/Grow/cwN", m_Root + "/Grow/cwP"}));
    auto w = Window("\\Grow\\cwM");
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    QVERIFY(IsOpen(frame));
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
      QVERIFY(QMetaObject::invokeMethod(frame->findChild<NmPlayCw::WPlayCwBase*>(), "sigCwEnded"));
      visited << QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName());
    }
    QCOMPARE(visited, QStringList({shown[1], shown[2], shown[0], shown[1], shown[2], shown[0]}));
    frame->iCtrlStop();
  }

  // The title names the courseware that is open, and only while one is; the window has the
  // program's icon.
  void windowTitleNamesTheOpenCourseware() {
    const QString dash = QString(" ") + QChar(0x2013) + " ";
    auto w = Window("\\Lib\\cwA");
    QCOMPARE(w->windowTitle(), "cwA" + dash + "Tellimor");
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    QCOMPARE(w->windowTitle(), "cwB" + dash + "Tellimor");
    QVERIFY(QDir().mkpath(m_Root + "/Bad"));
    QFile bad(m_Root + "/Bad/torn.mt1");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\"?>\r\n<not a courseware");
    bad.close();
    m_Prompt->QueueButton(QMessageBox::Ok);
    w->mListCwAll_sigOpenNewCw(m_Root + "/Bad/torn");
    QCOMPARE(w->windowTitle(), QString("Tellimor"));
    w->mListCwAll_sigOpenNewCw(m_Root + "/Solo/only");
    QCOMPARE(w->windowTitle(), "only" + dash + "Tellimor");
    m_Prompt->Clear();

    auto none = Window("");
    QCOMPARE(none->windowTitle(), QString("Tellimor"));
    const QIcon icon = w->windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(128, 128)));
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
  }

  // Help without its page: a box that says so and names the full path looked at; nothing opened.
  void helpWithoutItsPageSaysWhereItLooked() {
    QVERIFY(!QFileInfo::exists(GetAppDir() + "help"));
    CUrlRecorder recorder;
    auto w = Window("\\Lib\\cwA");
    m_Prompt->Clear();
    w->mBttnHelp_Click();
    QVERIFY(recorder.urls.isEmpty());
    const auto boxes = m_Prompt->Boxes("Help");
    QCOMPARE(boxes.size(), size_t(1));
    QVERIFY2(boxes[0].text.startsWith("No help is installed."), qPrintable(boxes[0].text));
    const QString page = QFileInfo(GetAppDir() + "help/index.html").absoluteFilePath();
    QVERIFY(QDir::isAbsolutePath(page));
    QVERIFY2(boxes[0].text.contains(page), qPrintable(boxes[0].text));
    m_Prompt->Clear();
  }

  // The listen and extension modes' export button shows whole in the page at a low window and at
  // a large one.
  void exportButtonFitsTheWindow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::newRow("listen 900x500") << 1 << QSize(900, 500);
    QTest::newRow("extension 900x500") << 0 << QSize(900, 500);
    QTest::newRow("listen 1600x1000") << 1 << QSize(1600, 1000);
  }
  void exportButtonFitsTheWindow() {
    QFETCH(int, mode);
    QFETCH(QSize, size);
    auto w = Window("\\Lib\\cwA", mode);
    w->resize(size);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(w->size(), size);
    // The layouts asked for by the resize are carried out.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w->StudyPage()->CurrentMode(), mode);
    QPushButton* button = Frame(w.get())->jGetExportBttn();
    QVERIFY(button && button->isVisible() && button->isEnabled());
    QWidget* parent = button->parentWidget();
    QVERIFY2(parent->rect().contains(button->geometry()),
             qPrintable(QString("%1,%2 %3x%4 in %5x%6").arg(button->x()).arg(button->y()).arg(button->width())
                            .arg(button->height()).arg(parent->width()).arg(parent->height())));
    // Not cut by the page area that scrolls a page larger than the window.
    auto* area = w->findChild<QScrollArea*>();
    QVERIFY(area);
    const QRect shown(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
    QVERIFY2(area->viewport()->rect().contains(shown),
             qPrintable(QString("%1,%2 %3x%4 in %5x%6").arg(shown.x()).arg(shown.y()).arg(shown.width())
                            .arg(shown.height()).arg(area->viewport()->width()).arg(area->viewport()->height())));
  }

  void helpButtonOpensTheHelpIndex() {
    const QString dir = GetAppDir() + "help";
    QVERIFY(QDir().mkpath(dir));
    QFile page(dir + "/index.html");
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html></html>\n");
    page.close();
    CUrlRecorder recorder;
    auto w = Window("\\Lib\\cwA");
    w->mBttnHelp_Click();
    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls[0], QUrl::fromLocalFile(QFileInfo(dir + "/index.html").absoluteFilePath()));
    QVERIFY(QDir(dir).removeRecursively());
  }

  // Remembered and known, but it cannot be opened: the courseware page shows the way to it.
  void coursewarePageShowsTheRememberedCourseware() {
    QVERIFY(QDir().mkpath(m_Root + "/Torn"));
    QFile bad(m_Root + "/Torn/broken.mt1");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\"?>\r\n<not a courseware");
    bad.close();
    QCOMPARE(Mgr()->iAddCwItem((m_Root + "/Torn/broken").toStdWString().c_str()), 0);
    QVERIFY(WaitKnown("\\Torn\\broken"));
    m_Prompt->QueueButton(QMessageBox::Ok);
    auto w = Window("\\Torn\\broken");
    QCOMPARE(w->CurrentPage(), 1);
    auto* netCw = w->findChild<NiDll::NiNetwork::IWNetCw*>();
    QVERIFY(netCw && netCw->iGetListAllLrn());
    auto* view = netCw->iGetListAllLrn()->findChild<QTreeView*>();
    QVERIFY(view && view->selectionModel());
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].data().toString(), QString("broken"));
    for (QModelIndex up = selected[0].parent(); up.isValid(); up = up.parent()) QVERIFY(view->isExpanded(up));
    m_Prompt->Clear();
  }

  // Every button of the top bar gets the room its icon and label need, on both pages.
  void topBarButtonsShowWhole() {
    auto w = Window("\\Lib\\cwA");
    w->resize(600, 260);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    for (int page : {2, 1}) {
      w->uSwitchPage(page);
      QTest::qWait(20);
      for (QToolButton* b : w->TopBar()->findChildren<QToolButton*>()) {
        if (!b->isVisible()) continue;
        QVERIFY2(b->width() >= b->sizeHint().width() && b->height() >= b->sizeHint().height(),
                 qPrintable(QString("page %1, %2: %3x%4 for %5x%6").arg(page).arg(b->text()).arg(b->width())
                                .arg(b->height()).arg(b->sizeHint().width()).arg(b->sizeHint().height())));
      }
    }
  }

  // A file of the courseware that cannot be read, also when tried again: the box names the file
  // and the system's reason, and every file stays as it was.
  void unreadableFileFromTheList_data() {
    QTest::addColumn<QString>("ext");
    QTest::newRow("target script") << ".mt1";
    QTest::newRow("native script") << ".mn1";
    QTest::newRow("history") << ".mh1";
  }
  void unreadableFileFromTheList() {
    QFETCH(QString, ext);
    const QString folder = m_Tmp.path() + "/flaky-" + ext.mid(1);
    const QString base = folder + "/cw";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(MakeCw(base));
    {
      // A history of its own, with a learning position.
      std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
      QCOMPARE(cw->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Lrn), 0);
      cw->getIntfPriv()->iSetLrnPos(0, 1);
      QCOMPARE(cw->iUpdateToFiles(), 0);
    }
    QFile file(base + ext);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    auto w = Window("\\Lib\\cwA");
    m_Prompt->QueueButton(QMessageBox::Ok);
    const std::string rules = "read:1+:eio:" + ext.toStdString();
    setenv("TELLIMOR_FS_FAULT", rules.c_str(), 1);
    w->mListCwAll_sigOpenNewCw(base);
    unsetenv("TELLIMOR_FS_FAULT");
    const auto boxes = m_Prompt->Boxes("Error");
    QCOMPARE(boxes.size(), size_t(1));
    QVERIFY2(boxes[0].text.contains("\"" + base + ext + "\" could not be read: input/output error."),
             qPrintable(boxes[0].text));
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    QVERIFY(!QFile::exists(base + ext + ".bad"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    m_Prompt->Clear();
  }

  // A history that reads whole and does not parse is set aside: the opening says so once, names
  // the copy kept, and learning starts again; the same courseware picked again tells nothing more.
  void damagedHistoryIsToldOncePerOpening() {
    const QString folder = m_Tmp.path() + "/damaged";
    const QString base = folder + "/cw";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(MakeCw(base));
    {
      std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
      QCOMPARE(cw->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Lrn), 0);
      cw->getIntfPriv()->iSetLrnPos(0, 1);
      QCOMPARE(cw->iUpdateToFiles(), 0);
    }
    QFile file(base + ".mh1");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray damaged = file.readAll().left(static_cast<int>(file.size() / 2));
    file.close();
    QVERIFY(damaged.contains("\r\n"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    file.close();

    auto w = Window("\\Lib\\cwA");
    m_Prompt->Clear();
    m_Prompt->QueueButton(QMessageBox::Ok);
    w->mListCwAll_sigOpenNewCw(base);
    UIMain::VStudyMain* page = w->StudyPage();
    QVERIFY(page->Courseware()->iGetIsLoaded());
    const auto boxes = m_Prompt->Boxes("Warning");
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].text, QString("The learning history of the courseware \"cw\" was damaged. It was kept as "
                                     "\"cw.mh1.bad\", and learning starts again."));
    QFile bad(base + ".mh1.bad");
    QVERIFY(bad.open(QIODevice::ReadOnly));
    QCOMPARE(bad.readAll(), damaged);
    int pos = -1;
    QCOMPARE(page->Courseware()->getIntfPriv()->iGetLrnPos(0, &pos), 0);
    QCOMPARE(pos, 0);

    w->mListCwAll_sigOpenNewCw(base);
    QVERIFY(page->Courseware()->iGetIsLoaded());
    QCOMPARE(m_Prompt->Boxes("Warning").size(), size_t(1));
    m_Prompt->Clear();
  }

  void corruptCoursewareFromTheList() {
    QVERIFY(QDir().mkpath(m_Root + "/Bad"));
    QFile bad(m_Root + "/Bad/broken.mt1");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\"?>\r\n<not a courseware");
    bad.close();
    auto w = Window("\\Lib\\cwA");
    m_Prompt->QueueButton(QMessageBox::Ok);
    w->mListCwAll_sigOpenNewCw(m_Root + "/Bad/broken");
    QCOMPARE(m_Prompt->Boxes("Error").size(), size_t(1));
    QCOMPARE(IndicatorText(w.get()),
             QString("This courseware does not exist or is corrupt.\nPlease open another material!"));
    QVERIFY(!w->StudyPage()->ExtenButton()->isEnabled());
    QVERIFY(!w->StudyPage()->ModifyButton()->isEnabled());
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    QCOMPARE(w->CurrentPage(), 2);
    m_Prompt->Clear();
  }

  // Paused, the page costs the GUI thread no CPU: nothing draws or polls while nothing moves.
  void pausedPageUsesNoCpu() {
    auto w = Window("\\Lib\\cwA");
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    QVERIFY(IsOpen(frame));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(frame->iCtrlPlay(true), 0);
    QVERIFY(Playing(frame));
    QAbstractButton* pause = nullptr;
    for (QButtonGroup* g : frame->findChildren<QButtonGroup*>())
      if (!pause) pause = g->button(NmPlayCw::kPlayBttn_Pause);
    QVERIFY(pause);
    pause->click();
    QTRY_COMPARE(Player(frame)->jGetPlayStts(), int(kPlayStts_Paused));
    QTest::qWait(300);
    const auto cpuMs = [] {
      timespec ts{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
      return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    const double cpu0 = cpuMs();
    QTest::qWait(2000);
    const double used = cpuMs() - cpu0;
    // At rest this is about 0; a page that keeps drawing takes most of the 2 s.
    QVERIFY2(used < 100, qPrintable(QString("%1 ms of CPU in 2 s").arg(used)));
    QCOMPARE(Player(frame)->jGetPlayStts(), int(kPlayStts_Paused));
    frame->iCtrlStop();
  }

  // The load runs off the GUI thread: its reading of the script, held as a slow medium holds it,
  // is made by the worker while a timer started before the open fires and the busy box tells
  // what the open waits for. The frame paints nothing meanwhile.
  void openFromTheListKeepsTheLoopBeating() {
    const QString large = Large();
    QVERIFY(!large.isEmpty());
    auto w = ShownForList("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QWidget* frame = Frame(w.get());
    CPaintDuringLoad paints(frame, page);
    QSignalSpy opened(page, &UIMain::VStudyMain::sigCwOpened);
    bool fired = false;
    QTimer::singleShot(0, page, [&] {
      fired = true;
      frame->repaint();
      for (QWidget* child : frame->findChildren<QWidget*>()) child->update();
    });
    CHeldTillTold held("read:1+:hold:" + (large + ".mt1").toStdString());
    held.waitFor = "Opening \"" + large + "\"";
    QVERIFY(held.held.Ok());
    bool loadingWhenTold = false;
    held.atTold = [&] { loadingWhenTold = page->IsLoading(); };
    w->mListCwAll_sigOpenNewCw(large);
    held.held.LetGo();
    QVERIFY2(held.held.OnTheMainThread().empty(), held.held.MainThreadCalls().c_str());
    QVERIFY(!held.OffTheMainThread(" " + large + ".mt1").isEmpty());
    QVERIFY(fired);
    QVERIFY(loadingWhenTold);
    QVERIFY2(!held.told.filter("Opening \"" + large + "\"").isEmpty(), qPrintable(held.told.join(" | ")));
    QCOMPARE(paints.paints, 0);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), large);
    QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), large);
    QVERIFY(!page->IsLoading());
    QVERIFY(IsOpen(Frame(w.get())));
    QVERIFY(page->FrameStack()->updatesEnabled());
    QVERIFY(page->ExtenButton()->isEnabled());
    QCOMPARE(w->CurrentPage(), 2);
  }

  // A key press from the window system while the courseware loads waits for the open's end, also
  // when the load lasts until the busy box shows (its window is made while the key waits: the
  // load's reading is held until then).
  void keyDuringTheLoadWaitsForTheOpensEnd() {
    const QString large = Large();
    QVERIFY(!large.isEmpty());
    auto w = ShownForList("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QApplication::setActiveWindow(w.get());
    QCOMPARE(page->CurrentMode(), 1);
    bool keyInLoad = false;
    QTimer::singleShot(0, page, [&] {
      keyInLoad = page->IsLoading();
      QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
          w->windowHandle(), QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier);
      QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
          w->windowHandle(), QEvent::KeyRelease, Qt::Key_1, Qt::ControlModifier);
    });
    CHeldTillTold held("read:1+:hold:" + (large + ".mt1").toStdString());
    QVERIFY(held.held.Ok());
    int modeWhenTold = -1;
    held.atTold = [&] { modeWhenTold = page->CurrentMode(); };
    held.waitFor = "Opening \"" + large + "\"";
    // The page of the list is left as the program does it, after the open; the study page then
    // has the focus and takes the key.
    w->mListCwAll_sigOpenNewCw(large);
    held.held.LetGo();
    QVERIFY(keyInLoad);
    QVERIFY2(!held.told.filter("Opening \"" + large + "\"").isEmpty(), qPrintable(held.told.join(" | ")));
    QCOMPARE(modeWhenTold, 1);
    QCOMPARE(page->CurrentMode(), 1);
    QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), large);
    QCOMPARE(w->CurrentPage(), 2);
    // Handled afterwards: Ctrl+1 is the extension mode.
    QTRY_COMPARE_WITH_TIMEOUT(page->CurrentMode(), 0, int(NmTest::LimitMs(3000)));
    QVERIFY(IsOpen(Frame(w.get())));
  }

  // An open asked while another loads (a queued call) runs after it, and its courseware is the
  // one open at the end.
  void openAskedDuringTheLoadRunsAfterIt() {
    const QString large = Large();
    QVERIFY(!large.isEmpty());
    auto w = ShownForList("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    QSignalSpy opened(page, &UIMain::VStudyMain::sigCwOpened);
    bool ran = false;
    bool loading = false;
    QString openInCall = "<not run>";
    QMetaObject::invokeMethod(
        page,
        [&] {
          ran = true;
          loading = page->IsLoading();
          page->aOpenCw(m_Root + "/Lib/cwC-missing");
          page->aOpenCw(m_Root + "/Lib/cwB");
          openInCall = QString::fromStdWString(page->aGetCwDirBaseName());
        },
        Qt::QueuedConnection);
    w->mListCwAll_sigOpenNewCw(large);
    QVERIFY(ran);
    QVERIFY(loading);
    // Nothing was opened in the call (it came while the frame saved or the load ran); the last
    // open asked is the one carried out.
    QVERIFY2(openInCall != m_Root + "/Lib/cwB" && !openInCall.endsWith("missing"), qPrintable(openInCall));
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.at(0).at(0).toString(), large);
    QCOMPARE(opened.at(1).at(0).toString(), m_Root + "/Lib/cwB");
    QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
    QVERIFY(IsOpen(Frame(w.get())));
    QCOMPARE(m_Prompt->Boxes("Error").size(), size_t(0));
  }

  // The auto-translation timer due during the load waits for its end and then translates the
  // courseware just opened.
  void translationTimerWaitsForTheLoad() {
    const QString large = Large();
    QVERIFY(!large.isEmpty());
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    g_pOption->iSetText("Lang/Native Language", "de");
    CTestTranslator::runs = 0;
    auto w = ShownForList("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    w->mBttnCourseware_clicked();
    QTimer* timer = page->TranslationTimer();
    QVERIFY(timer && timer->isActive());
    timer->start(0);
    bool loopRan = false;
    QTimer::singleShot(0, page, [&] { loopRan = page->IsLoading(); });
    w->mListCwAll_sigOpenNewCw(large);
    QVERIFY(loopRan);
    QCOMPARE(CTestTranslator::runs, 0);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(CTestTranslator::runs, 1, 5000);
    QCOMPARE(CTestTranslator::last->openDuringRun, large);
    g_pOption->iSetBool("Google/Auto Translate", false);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
  }

  // The library loop's next courseware is translated as every open one is.
  void libraryLoopTranslatesTheNextCourseware() {
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    g_pOption->iSetText("Lang/Native Language", "de");
    CTestTranslator::runs = 0;
    auto w = Window("\\Lib\\cwA");
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    QVERIFY(IsOpen(frame));
    // the first open's run, to its end
    QTRY_COMPARE_WITH_TIMEOUT(CTestTranslator::runs, 1, 5000);
    QTest::qWait(400);
    CTestTranslator::runs = 0;
    QVERIFY(QMetaObject::invokeMethod(frame->findChild<NmPlayCw::WPlayCwBase*>(), "sigCwEnded"));
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
    QTRY_COMPARE_WITH_TIMEOUT(CTestTranslator::runs, 1, 5000);
    QCOMPARE(CTestTranslator::last->openDuringRun, m_Root + "/Lib/cwB");
    frame->iCtrlStop();
    g_pOption->iSetBool("Google/Auto Translate", false);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
  }

  // Another process holds the courseware's lock and does not let go: the start, the editor's
  // open and the quit (and its try again) each wait for it off the GUI thread, and the return to
  // study does not try it there either. The seam holds each phase's tries at the lock until a busy
  // box has told the learner what the step waits for, and names the thread of each; each failure
  // then says that another Tellimor is saving.
  void lockHeldByAnotherProcessKeepsTheLoopBeating() {
    const QString base = m_Root + "/Locked/cwL";
    QVERIFY(QDir().mkpath(m_Root + "/Locked"));
    QVERIFY(MakeCw(base));
    Mgr()->iRefreshAll();
    QVERIFY(WaitKnown("\\Locked\\cwL"));
    // Each wait for the lock, once let go, lasts 700 ms.
    qputenv("TELLIMOR_LOCK_WAIT_MS", "700");
    struct SUnset {
      ~SUnset() { qunsetenv("TELLIMOR_LOCK_WAIT_MS"); }
    } unset;
    const QString lock = base + ".mt1.lock";
    const std::string rules = "lock:1+:hold:" + lock.toStdString();
    const auto busyBoxes = [&] {
      int n = 0;
      for (const auto& box : m_Prompt->Boxes())
        if (box.text.contains("Another Tellimor is saving")) ++n;
      return n;
    };
    const auto otherBoxes = [&] {
      QStringList texts;
      for (const auto& box : m_Prompt->Boxes())
        if (!box.text.contains("Another Tellimor is saving")) texts << box.text;
      return texts.join(" | ");
    };
    // A phase's held tries: none of the GUI thread, some of another, and a busy box that names the
    // courseware and the other Tellimor. Empty when so, else what was wrong.
    // The return tries no lock of its own: only the GUI thread's tries count there.
    const auto wrong = [&](const QString& phase, const CHeldTillTold& held, bool tries = true) {
      if (!held.held.OnTheMainThread().empty())
        return phase + ": the GUI thread tried the lock: " + QString::fromStdString(held.held.MainThreadCalls());
      if (!tries) return QString();
      if (held.OffTheMainThread(" " + lock).isEmpty()) return phase + ": the lock was not tried";
      if (held.told.filter("cwL").filter("another Tellimor").isEmpty()) return phase + ": told " + held.told.join(" | ");
      return QString();
    };

    // The holder ends with the case, also one that fails.
    struct SHolder {
      pid_t pid = -1;
      ~SHolder() { EndHolder(pid); }
    } holder;

    // The start.
    holder.pid = HoldLockStopped(base);
    QVERIFY(holder.pid > 0);
    for (int i = 0; i < 4; ++i) m_Prompt->QueueButton(QMessageBox::Ok);
    std::unique_ptr<UIMain::WFormMain> w;
    {
      CHeldTillTold held(rules);
      QVERIFY(held.held.Ok());
      w = Window("\\Locked\\cwL");
      const QString failed = wrong("start", held);
      QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    EndHolder(holder.pid);
    holder.pid = -1;
    QVERIFY(w->StartEnded());
    QCOMPARE(busyBoxes(), 1);
    QVERIFY2(otherBoxes().isEmpty(), qPrintable(otherBoxes()));
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    w.reset();

    // The editor's open, the return and the quit.
    m_Prompt->Clear();
    w = Window("\\Locked\\cwL");
    UIMain::VStudyMain* page = w->StudyPage();
    QVERIFY(page->Courseware()->iGetIsLoaded());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    holder.pid = HoldLockStopped(base);
    QVERIFY(holder.pid > 0);
    for (int i = 0; i < 8; ++i) m_Prompt->QueueButton(QMessageBox::Ok);
    {
      CHeldTillTold held(rules);
      page->mBttnModify_triggered(page->ActionModiTrgt());
      const QString failed = wrong("editor", held);
      QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    QVERIFY(page->EditorPage());
    const int afterEditor = busyBoxes();
    {
      CHeldTillTold held(rules);
      page->aCloseEditor();
      QTRY_VERIFY(!page->EditorPage());
      const QString failed = wrong("return", held, false);
      QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    const int afterReturn = busyBoxes();
    QVERIFY2(otherBoxes().isEmpty(), qPrintable(otherBoxes()));
    // The exit question, then what the quit's save tells: the learner tries again, the lock still
    // held, and then quits without saving.
    m_Prompt->Clear();
    m_Prompt->QueueDialog(1);
    m_Prompt->QueueButton(QMessageBox::Retry);
    m_Prompt->QueueButton(QMessageBox::Discard);
    {
      CHeldTillTold held(rules);
      // The try again's tries are held anew from the first box on.
      std::unique_ptr<CHeldTillTold> again;
      {
        CBeforeBox atBox([&] {
          if (!again) again = std::make_unique<CHeldTillTold>(rules);
        });
        w->close();
      }
      const QString failed = wrong("quit", held);
      QVERIFY2(failed.isEmpty(), qPrintable(failed));
      QVERIFY(again);
      const QString failedAgain = wrong("try again", *again);
      again.reset();
      QVERIFY2(failedAgain.isEmpty(), qPrintable(failedAgain));
    }
    EndHolder(holder.pid);
    holder.pid = -1;
    QVERIFY2(afterEditor >= 1 && afterReturn >= afterEditor, qPrintable(QString::number(afterEditor)));
    QCOMPARE(busyBoxes(), 2);
    QCOMPARE(m_Prompt->Pending(), size_t(0));
    QVERIFY2(otherBoxes().isEmpty(), qPrintable(otherBoxes()));
  }

  // The library's first reading held at the listing of a library folder, as a slow medium holds
  // it: the window is made and shown while the reading's thread is held, the GUI thread lists
  // nothing itself, and the busy box says that the library is read; the remembered courseware
  // opens once the reading is let go.
  void startDoesNotWaitForTheLibrarysReading() {
    const QString lib = m_Root + "/Lib";
    CHeldTillTold held("list:1+:hold:" + lib.toStdString());
    QVERIFY(held.held.Ok());
    QCOMPARE(Mgr()->iSetRootDir(m_Root.toStdWString().c_str()), 0);
    g_pSettingGlbl->SetLrnMtrl("\\Lib\\cwB");
    g_pSettingGlbl->SetLrnMode(1);
    auto w = std::make_unique<UIMain::WFormMain>(nullptr);
    w->show();
    // What is seen while held is taken when the busy box first shows, from a timer of the loop
    // that the start's open turns inside its own wait.
    bool endedWhileHeld = true, openWhileHeld = true, shownWhileHeld = false;
    held.atTold = [&] {
      endedWhileHeld = w->StartEnded();
      openWhileHeld = w->StudyPage()->Courseware()->iGetIsLoaded();
      shownWhileHeld = w->isVisible();
    };
    QTRY_VERIFY_WITH_TIMEOUT(w->StartEnded(), CHeldTillTold::kLateMs + 10000);
    held.held.LetGo();
    QVERIFY2(held.held.OnTheMainThread().empty(), held.held.MainThreadCalls().c_str());
    QVERIFY(!held.OffTheMainThread(" " + lib).isEmpty());
    QVERIFY2(held.told.contains(QString("Reading the library of coursewares…")), qPrintable(held.told.join(" | ")));
    QVERIFY(!endedWhileHeld);
    QVERIFY(!openWhileHeld);
    QVERIFY(shownWhileHeld);
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
    QCOMPARE(w->CurrentPage(), 2);
  }

  // No courseware open (the remembered one is gone, the library holds several), the library read
  // again while the window is shown, its reading held at a library folder's listing as a slow
  // medium holds it: the page of the coursewares, which is told the courseware to show, opens
  // while the reading is held, and the GUI thread lists nothing itself.
  void courseListDoesNotWaitForTheLibrarysReading() {
    auto w = Window("\\Lib\\gone");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->CurrentPage(), 1);
    w->mBttnStudy_clicked();
    QCOMPARE(w->CurrentPage(), 2);
    QVERIFY(w->StudyPage()->aGetCwDirBaseName().empty());
    const QString lib = m_Root + "/Lib";
    NmTestVictims::CHeldCalls held("list:1+:hold:" + lib.toStdString(), CHeldTillTold::kLateMs,
                                   NmTestVictims::kOffTheMainThread);
    QVERIFY(held.Ok());
    QCOMPARE(Mgr()->iSetRootDir(m_Root.toStdWString().c_str()), 0);
    // The reading has reached the held listing before the click.
    QTRY_VERIFY_WITH_TIMEOUT(!held.OffTheMainThread().empty(), 10000);
    const size_t heldBefore = held.OffTheMainThread().size();
    bool clicked = false;
    QTimer::singleShot(0, w.get(), [&] {
      w->mBttnCourseware_clicked();
      clicked = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(clicked, 10000);
    const int shownWhileHeld = w->CurrentPage();
    // The reading was still held then: it had listed no folder further (a late letting go lets it
    // list the others, each held call logged).
    const size_t heldWhenShown = held.OffTheMainThread().size();
    const std::vector<std::string> main = held.OnTheMainThread();
    const std::string calls = held.MainThreadCalls();
    held.LetGo();
    QVERIFY2(main.empty(), calls.c_str());
    QCOMPARE(shownWhileHeld, 1);
    QCOMPARE(heldWhenShown, heldBefore);
    QVERIFY(WaitKnown("\\Lib\\cwB"));
    QCOMPARE(w->CurrentPage(), 1);
  }

  // The library read again, its index read held by the seam for the whole case as a slow medium
  // holds it: two coursewares opened from the list one after the other and the quit each return
  // while the reading is still held, the GUI thread making none of the held calls; what was
  // remembered stays meanwhile, and once the reading is let go the last courseware opened is
  // remembered and written.
  void openAndQuitDoNotWaitForTheLibrarysReading() {
    g_pOption->iSetBool("App/Ask Before Exit", false);
    struct SAskAgain {
      ~SAskAgain() { g_pOption->iSetBool("App/Ask Before Exit", true); }
    } askAgain;
    auto w = ShownForList("\\Lib\\cwA");
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QString index = m_Root + "/Stavik.dat";
    NmTestVictims::CHeldCalls held("open:1+:hold:" + index.toStdString(), CHeldTillTold::kLateMs,
                                   NmTestVictims::kOffTheMainThread);
    QVERIFY(held.Ok());
    QCOMPARE(Mgr()->iSetRootDir(m_Root.toStdWString().c_str()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!held.OffTheMainThread().empty(), 10000);
    // A call that waited for the reading would have returned only once it was let go.
    const auto unread = [&] { return !Mgr()->iWhenRead(nullptr, nullptr); };
    QStringList remembered;
    for (const char* cw : {"/Lib/cwB", "/Lib/Sub/cwC"}) {
      w->mListCwAll_sigOpenNewCw(m_Root + cw);
      QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), m_Root + cw);
      QVERIFY2(unread(), cw);
      remembered << g_pSettingGlbl->GetLrnMtrl();
    }
    QVERIFY(w->close());
    QVERIFY(unread());
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    const QString atQuit = g_pSettingGlbl->GetLrnMtrl();
    const std::string mainCalls = held.MainThreadCalls();
    held.LetGo();
    QVERIFY2(mainCalls.empty(), mainCalls.c_str());
    QCOMPARE(remembered, QStringList({"\\Lib\\cwA", "\\Lib\\cwA"}));
    QCOMPARE(atQuit, QString("\\Lib\\cwA"));
    QTRY_COMPARE_WITH_TIMEOUT(QString(g_pSettingGlbl->GetLrnMtrl()), QString("\\Lib\\Sub\\cwC"), 10000);
    QFile settings(GetUsrDir() + "appSetting");
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    QVERIFY2(written.contains("cwC") && !written.contains("cwA"), written.constData());
  }

  // A folder whose listing fails, so that what a run killed there left aside cannot be looked
  // at: the courseware is not read, the box names the folder and the system's reason, and every
  // file stays as it was.
  void unlistedFolderFromTheList() {
    const QString folder = m_Tmp.path() + "/unlisted";
    const QString base = folder + "/cw";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(MakeCw(base));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    auto w = Window("\\Lib\\cwA");
    m_Prompt->QueueButton(QMessageBox::Ok);
    struct SUnset {
      ~SUnset() { unsetenv("TELLIMOR_FS_FAULT"); }
    } unset;
    setenv("TELLIMOR_FS_FAULT", ("list:1+:eio:" + folder).toUtf8().constData(), 1);
    w->mListCwAll_sigOpenNewCw(base);
    unsetenv("TELLIMOR_FS_FAULT");
    const auto boxes = m_Prompt->Boxes("Error");
    QCOMPARE(boxes.size(), size_t(1));
    QVERIFY2(boxes[0].text.startsWith("The folder \"" + folder + "\" of the courseware could not be read: "
                                      "input/output error."),
             qPrintable(boxes[0].text));
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    m_Prompt->Clear();
    // Readable again: it opens.
    w->mListCwAll_sigOpenNewCw(base);
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), base);
    QVERIFY(w->StudyPage()->Courseware()->iGetIsLoaded());
  }

  // The settings file written when another courseware is opened, its opening held as a slow disk
  // holds it until the worker has made it: the GUI thread makes none of it, and the file names the
  // new courseware.
  void rememberedCoursewareIsWrittenOffTheGuiThread() {
    auto w = Window("\\Lib\\cwA");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    std::vector<std::string> main, other;
    std::string mainCalls;
    {
      NmTestVictims::CHeldCalls held("open:1+:hold:appSetting", CHeldTillTold::kLateMs,
                                     NmTestVictims::kOffTheMainThread);
      QVERIFY(held.Ok());
      // Let go once the worker is held there: the open waits for its write meanwhile.
      QTimer watch;
      connect(&watch, &QTimer::timeout, this, [&] {
        if (!held.OffTheMainThread().empty()) held.LetGo();
      });
      watch.start(10);
      w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
      main = held.OnTheMainThread();
      mainCalls = held.MainThreadCalls();
      other = held.OffTheMainThread();
    }
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
    QVERIFY2(main.empty(), mainCalls.c_str());
    QVERIFY(!other.empty());
    QVERIFY2(QString::fromStdString(other[0]).contains(GetUsrDir() + "appSetting"), other[0].c_str());
    QFile settings(GetUsrDir() + "appSetting");
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("cwB"));
  }

  // A slow medium at the quit: the save's tries at the courseware's lock are held on the worker
  // (as a disk that answers after seconds would hold them) until the busy box says that the
  // courseware is being saved; the GUI thread makes none of them, and the save then lands.
  void slowSaveAtTheQuitShowsThatItSaves() {
    g_pOption->iSetBool("App/Ask Before Exit", false);
    struct SAskAgain {
      ~SAskAgain() { g_pOption->iSetBool("App/Ask Before Exit", true); }
    } askAgain;
    auto w = Window("\\Lib\\cwA");
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(w->StudyPage()->Courseware()->iGetIsLoaded());
    const QString lock = m_Root + "/Lib/cwA.mt1.lock";
    // Only the courseware's save is held; the settings' writes go on.
    CHeldTillTold held("lock:1+:hold:" + lock.toStdString());
    QVERIFY(held.held.Ok());
    const bool closed = w->close();
    held.held.LetGo();
    QVERIFY(closed);
    QVERIFY2(held.held.OnTheMainThread().empty(), held.held.MainThreadCalls().c_str());
    QVERIFY(!held.OffTheMainThread(" " + lock).isEmpty());
    QVERIFY2(!held.told.isEmpty() && held.told[0].startsWith("Saving \"" + m_Root + "/Lib/cwA\""),
             qPrintable(held.told.join(" | ")));
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
  }

  // A load that fails on the worker (a large script cut short) still gives the error and the
  // page of a failed open.
  void failedLoadFromTheListOffTheGuiThread() {
    const QString large = Large();
    QVERIFY(!large.isEmpty());
    QFile whole(large + ".mt1");
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QVERIFY(QDir().mkpath(m_Tmp.path() + "/bad"));
    QFile bad(m_Tmp.path() + "/bad/cut.mt1");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(bytes.left(bytes.size() * 2 / 3));
    bad.close();
    auto w = ShownForList("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    bool loopRan = false;
    QTimer::singleShot(0, page, [&] { loopRan = page->IsLoading(); });
    m_Prompt->QueueButton(QMessageBox::Ok);
    CReadHeldTillSeen read(m_Tmp.path() + "/bad/cut.mt1");
    w->mListCwAll_sigOpenNewCw(m_Tmp.path() + "/bad/cut");
    QVERIFY(loopRan);
    QVERIFY2(read.held.OnTheMainThread().empty(), read.held.MainThreadCalls().c_str());
    QVERIFY(!read.held.OffTheMainThread().empty());
    QCOMPARE(m_Prompt->Boxes("Error").size(), size_t(1));
    QCOMPARE(IndicatorText(w.get()),
             QString("This courseware does not exist or is corrupt.\nPlease open another material!"));
    QVERIFY(!page->ExtenButton()->isEnabled());
    QVERIFY(!page->Courseware()->iGetIsLoaded());
    QVERIFY(!IsOpen(Frame(w.get())));
    QVERIFY(page->FrameStack()->updatesEnabled());
    QCOMPARE(w->CurrentPage(), 2);
    m_Prompt->Clear();
  }

  // The next courseware at a courseware's end loads with the loop running, the page hidden or
  // shown; a mode click that comes meanwhile runs after the switch. A shown page's views take no
  // resize event while the worker fills the courseware (some redraw from it there): a resize of
  // the window meanwhile reaches them after the load, at their new size.
  void nextCoursewareAtTheEndLoadsWithTheLoopRunning_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("hidden") << false;
    QTest::newRow("shown") << true;
  }
  void nextCoursewareAtTheEndLoadsWithTheLoopRunning() {
    QFETCH(bool, shown);
    auto w = Window("\\Lib\\cwA");
    if (shown) {
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    UIMain::VStudyMain* page = w->StudyPage();
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    QVERIFY(IsOpen(frame));
    QSignalSpy opened(page, &UIMain::VStudyMain::sigCwOpened);
    CPaintDuringLoad events(frame, page);
    const QSize before = page->FrameStack()->size();
    bool loading = false;
    int modeClicked = -1;
    QTimer::singleShot(0, page, [&] {
      loading = page->IsLoading();
      if (shown) {
        w->resize(w->width() - 120, w->height() - 80);
        QTest::qWait(20);
      }
      // A mode click that comes meanwhile runs after the switch.
      page->mBttnLrnMode_Click(0);
      modeClicked = page->CurrentMode();
    });
    CReadHeldTillSeen read(m_Root + "/Lib/cwB.mt1");
    QVERIFY(QMetaObject::invokeMethod(frame->findChild<NmPlayCw::WPlayCwBase*>(), "sigCwEnded"));
    QVERIFY(loading);
    QVERIFY2(read.held.OnTheMainThread().empty(), read.held.MainThreadCalls().c_str());
    QVERIFY(!read.held.OffTheMainThread().empty());
    QCOMPARE(modeClicked, 1);
    if (shown) {
      QCOMPARE(events.resizesInLoad, 0);
      QVERIFY(events.resizesAfter > 0);
      const QSize after = page->FrameStack()->size();
      QVERIFY2(after.width() < before.width(),
               qPrintable(QString("%1x%2 -> %3x%4").arg(before.width()).arg(before.height()).arg(after.width()).arg(after.height())));
      QCOMPARE(Frame(w.get())->size(), after);
    }
    QCOMPARE(opened.count(), 1);
    QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
    QCOMPARE(page->CurrentMode(), 0);
    QVERIFY(IsOpen(Frame(w.get())) && !IsOpen(frame));
    Frame(w.get())->iCtrlStop();
  }

  // Closing the window while a courseware loads waits for the open, then closes with it.
  void closeDuringTheLoadWaitsForTheOpen() {
    g_pOption->iSetBool("App/Ask Before Exit", false);
    auto w = ShownForList("\\Lib\\cwA");
    bool closedInLoad = true;
    bool loading = false;
    QTimer::singleShot(0, w.get(), [&] {
      loading = w->StudyPage()->IsLoading();
      closedInLoad = w->close();
    });
    CReadHeldTillSeen read(m_Root + "/Lib/cwB.mt1");
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    QVERIFY(loading);
    QVERIFY2(read.held.OnTheMainThread().empty(), read.held.MainThreadCalls().c_str());
    QVERIFY(!closedInLoad);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 5000);
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    QCOMPARE(QString(g_pSettingGlbl->GetLrnMtrl()), QString("\\Lib\\cwB"));
    g_pOption->iSetBool("App/Ask Before Exit", true);
  }

  // The open courseware picked again is saved, then reloaded on the worker as another one is
  // loaded (the loop runs meanwhile); the signal is not sent again.
  void sameCoursewareTwiceIsReloaded() {
    auto w = Window("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    QSignalSpy opened(page, &UIMain::VStudyMain::sigCwOpened);
    NiCwIfo::ICwIfoPriv* priv = page->Courseware()->getIntfPriv();
    QVERIFY(priv);
    int pos = -1;
    QCOMPARE(priv->iGetLrnPos(0, &pos), 0);
    const int moved = pos + 3;
    QCOMPARE(priv->iSetLrnPos(0, moved), 0);
    bool loopRan = false;
    QTimer::singleShot(0, page, [&] { loopRan = page->IsLoading(); });
    {
      CReadHeldTillSeen read(m_Root + "/Lib/cwA.mt1");
      w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwA");
      QVERIFY2(read.held.OnTheMainThread().empty(), read.held.MainThreadCalls().c_str());
      QVERIFY(!read.held.OffTheMainThread().empty());
    }
    QVERIFY(loopRan);
    QVERIFY(!page->IsLoading());
    QCOMPARE(opened.count(), 0);
    QVERIFY(page->Courseware()->iGetIsLoaded());
    QVERIFY(IsOpen(Frame(w.get())));
    priv = page->Courseware()->getIntfPriv();
    QVERIFY(priv);
    pos = -1;
    QCOMPARE(priv->iGetLrnPos(0, &pos), 0);
    QCOMPARE(pos, moved);
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(1).toString(), QString("cwB"));
  }

  // The Study button reloads the open courseware on the worker, as a pick in the list does (the
  // loop runs meanwhile); the frame opens it again where the learner left it, and plays only when
  // the option says so.
  void studyButtonReloadsOnTheWorker_data() {
    QTest::addColumn<bool>("autoPlay");
    QTest::newRow("stays stopped") << false;
    QTest::newRow("plays") << true;
  }
  void studyButtonReloadsOnTheWorker() {
    QFETCH(bool, autoPlay);
    auto w = Window("\\Lib\\cwA", 0);
    UIMain::VStudyMain* page = w->StudyPage();
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    int left = -1;
    QVERIFY(MoveElsewhere(frame, &left));
    g_pOption->iSetBool("Study/Auto Play When App Run", autoPlay);
    w->mBttnCourseware_clicked();
    QVERIFY(!IsOpen(frame));
    bool loopRan = false;
    QTimer::singleShot(0, page, [&] { loopRan = page->IsLoading(); });
    {
      CReadHeldTillSeen read(m_Root + "/Lib/cwA.mt1");
      w->mBttnStudy_clicked();
      QVERIFY2(read.held.OnTheMainThread().empty(), read.held.MainThreadCalls().c_str());
      QVERIFY(!read.held.OffTheMainThread().empty());
    }
    g_pOption->iSetBool("Study/Auto Play When App Run", false);
    QVERIFY(loopRan);
    QVERIFY(!page->IsLoading());
    QCOMPARE(w->CurrentPage(), 2);
    QVERIFY(page->Courseware()->iGetIsLoaded());
    QVERIFY(IsOpen(frame));
    QCOMPARE(Playing(frame), autoPlay);
    frame->iCtrlStop();
    QCOMPARE(Player(frame)->jGetCurPos(), left);
  }

  // A Study click during a translation run waits for its end; when the page was left again
  // meanwhile, nothing is opened on the other page.
  void studyButtonDuringARunWaitsForItsEnd() {
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    g_pOption->iSetText("Lang/Native Language", "de");
    CTestTranslator::runs = 0;
    CTestTranslator::untilAborted = true;
    auto w = Window("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    bool openInRun = true;
    bool openAfterLeaving = true;
    CTestTranslator::during = [&] {
      w->mBttnCourseware_clicked();
      w->mBttnStudy_clicked();
      openInRun = IsOpen(frame);
      w->mBttnCourseware_clicked();
    };
    QTRY_COMPARE_WITH_TIMEOUT(CTestTranslator::runs, 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!page->IsTranslating(), 3000);
    openAfterLeaving = IsOpen(frame);
    CTestTranslator::during = nullptr;
    CTestTranslator::untilAborted = false;
    g_pOption->iSetBool("Google/Auto Translate", false);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
    QVERIFY(!openInRun);
    QVERIFY(!openAfterLeaving);
    QCOMPARE(w->CurrentPage(), 1);
    QVERIFY(CTestTranslator::last->aborted);
    // Once the run is over, the button opens it.
    w->mBttnStudy_clicked();
    QVERIFY(IsOpen(frame));
  }

  // Another courseware opened straight over the one open in the frame (as a pick asked during a
  // run or a load is carried out after it): the frame closes the open one first, so the position
  // it was at is saved with it; reached from the list page it is saved as well.
  void openOverTheOpenOneSavesItsPosition_data() {
    QTest::addColumn<bool>("fromList");
    QTest::newRow("straight over it") << false;
    QTest::newRow("from the list") << true;
  }
  void openOverTheOpenOneSavesItsPosition() {
    QFETCH(bool, fromList);
    auto w = Window("\\Lib\\cwA", 0);
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    int left = -1;
    QVERIFY(MoveElsewhere(frame, &left));
    if (fromList) w->mBttnCourseware_clicked();
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
    // What cwA's files hold now.
    std::unique_ptr<NiCwIfo::ICwIfo> saved(NewCwIfo());
    QCOMPARE(saved->iLoadFromDirBaseName((m_Root + "/Lib/cwA").toStdWString().c_str(), kCwLoad_Lrn), 0);
    int pos = -1;
    QCOMPARE(saved->getIntfPriv()->iGetLrnPos(0, &pos), 0);
    QCOMPARE(pos, left);
    saved.reset();
    // And the frame opens it there again.
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwA");
    QVERIFY(IsOpen(frame));
    QCOMPARE(Player(frame)->jGetCurPos(), left);
    QCOMPARE(m_Prompt->Count(NmTest::EnPromptCall::Box), 0);
  }

  // A learning save that fails, for each reason: the box names the file and the reason in words,
  // says that the learning is kept and what lets it be written (or that nothing can), once per
  // run of failures, and again after a save that succeeded; answered with a key and a click, inside
  // the screen, with only its OK. Once the reason is gone, the next save writes the learning.
  void failedHistorySaveTellsTheReason_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("rules");   // the fault of the history's calls, else ""
    QTest::addColumn<QString>("kept");    // what the box says of the learning
    QTest::addColumn<QString>("reason");  // the box's lines after it, %1 the base
    QTest::addColumn<bool>("lands");      // whether a save can write it once the change is taken back
    const QString room = "Your learning is kept: it is written with the next save that has room, and at the "
                         "latest when you quit Tellimor.";
    const QString succeeds = "Your learning is kept: it is written with the next save that succeeds, and at the "
                             "latest when you quit Tellimor.";
    const QString io = "The file \"%1.mh1\" could not be saved.\nThe file could not be written (input/output "
                       "error): check the disk or the medium.";
    QTest::newRow("disk full") << "fault" << "write:1+:enospc" << room
                               << "The file \"%1.mh1\" could not be saved.\nThe disk is full." << true;
    QTest::newRow("flush fails") << "fault" << "sync:1+:eio" << succeeds << io << true;
    QTest::newRow("status query fails") << "fault" << "stat:1+:eio" << succeeds << io << true;
    // The reason follows the medium: a tmpfs read-only as root, a folder of mode 0555 else.
    QTest::newRow("read-only") << "read-only" << ""
                               << "Your learning is kept: it is written with the next save once the courseware's "
                                  "folder can be written again, and at the latest when you quit Tellimor."
                               << "The file \"%1.mh1\" could not be saved.\n%2" << true;
    QTest::newRow("missing") << "missing" << ""
                             << "Your learning is kept: it is written with the next save once the courseware is "
                                "back where it was, and at the latest when you quit Tellimor."
                             << "The file \"%1.mh1\" could not be saved.\nNo such file or directory." << true;
    QTest::newRow("made anew") << "made anew" << ""
                               << "Your learning cannot go into the courseware put in its place. It is kept until "
                                  "you quit Tellimor, and written should the courseware you studied be put back."
                               << "The courseware \"%1\" was replaced since it was opened, so this learning is "
                                  "not saved over it.\nPlease open the courseware again."
                               << true;
    QTest::newRow("name too long") << "name too long" << ""
                                   << "Your learning cannot be written under so long a name: it is kept only until "
                                      "you quit Tellimor."
                                   << "The name of the courseware \"%1\" is too long: a courseware name has at "
                                      "most 243 bytes.\nFile name too long."
                                   << false;
  }
  void failedHistorySaveTellsTheReason() {
    QFETCH(QString, change);
    QFETCH(QString, rules);
    QFETCH(QString, kept);
    QFETCH(QString, reason);
    QFETCH(bool, lands);
    QString why;
    std::unique_ptr<CLeftCourseware> left = LeftCw(m_Tmp.path(), change, "saved", &why);
    if (!left && !why.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY(left);
    left->rules = rules;
    const QString a = left->base;
    if (change == "read-only")
      reason = reason.arg("%1", left->disk ? "This folder cannot be written: the disk or medium is read-only."
                                           : "This folder cannot be written: you have no right to write there.");
    const QString text = "The learning history of \"" + a + "\" was not saved. " + kept + "\n" + QString(reason).replace("%1", a);
    const QString b = m_Root + "/Lib/cwB";
    // What no save could write is not left to the next case's quit.
    struct SDropKept {
      ~SDropKept() {
        std::unique_ptr<NiCwIfo::ICwIfo> any(NewCwIfo());
        for (const QString& k : Kept(any.get())) any->iDropKeptLearning(k.toStdWString().c_str());
      }
    } dropKept;
    auto w = Window("\\Lib\\cwB", 0);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const int width = w->width();
    w->mListCwAll_sigOpenNewCw(a);
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    QVERIFY(IsOpen(frame));
    const auto set = SetLastLevel(w->StudyPage()->Courseware());
    CRealBoxes real;
    const QString shots = QString(TELLIMOR_BINARY_DIR) + "/screenshots/";
    QVERIFY(QDir().mkpath(shots));
    // Leaves a, its save failing or not, the box answered with Return or a click on OK; comes back
    // to it as it was. The boxes of the leave.
    auto leaveA = [&](bool fail, bool click) {
      const int before = real.shown.size();
      real.AnswerNext(w.get(), [&, click](QMessageBox* box) {
        if (change == "read-only" || change == "fault") {
          if (QTest::qWaitForWindowExposed(box))
            box->grab().save(shots + "failed_save_box_" + QString(QTest::currentDataTag()).replace(' ', '_') + ".png");
        }
        if (click) ClickButton(box, "OK");
        else QTest::keyClick(box, Qt::Key_Return);
      });
      if (fail && !left->Make()) return -1;
      w->mListCwAll_sigOpenNewCw(b);
      if (fail && !left->Undo()) return -1;
      real.Disarm();
      // Whoever asked the save (the frame's close, the page's switch): one box in all.
      const int boxes = real.shown.size() - before;
      w->mListCwAll_sigOpenNewCw(a);
      return boxes;
    };
    // The last save succeeds where one can: the run of failures ends, as the next row's window
    // finds it. Under a name too long none does: one box for the whole run.
    const std::vector<std::pair<bool, int>> steps = {
        {true, 1}, {true, 0}, {false, 0}, {true, lands ? 1 : 0}, {false, 0}};
    for (size_t i = 0; i < steps.size(); ++i) {
      int at = -1;
      QVERIFY(MoveElsewhere(frame, &at));
      QCOMPARE(leaveA(steps[i].first, i == 3), steps[i].second);
      QVERIFY(IsOpen(frame));
    }
    QStringList texts{text};
    QList<QStringList> buttons{QStringList{"OK"}};
    if (lands) {
      texts << text;
      buttons << QStringList{"OK"};
    }
    QCOMPARE(real.shown, texts);
    QCOMPARE(real.buttons, buttons);
    QCOMPARE(real.outside.join(QLatin1Char('\n')), QString());
    // Nor does the window grow under so long a name.
    QCOMPARE(w->width(), width);
    // The level set before the first failure: written by the save that succeeded, or never.
    QCOMPARE(SavedLevel(a, set.second) == set.first, lands);
  }

  // A learning save refused at any step: its box names the system's reason.
  void failedSaveBoxNamesTheSystemsReason_data() {
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("reason");
    QTest::newRow("status query of the history") << "stat:1:eio:.mh1" << "input/output error";
    QTest::newRow("status query refused") << "stat:1+:eacces:.mh1" << "no right to write";
    QTest::newRow("folder listing") << "list:1:eio" << "input/output error";
    QTest::newRow("folder listing refused") << "list:1+:eacces" << "no right to write";
    QTest::newRow("lock") << "lock:1+:eio" << "input/output error";
    QTest::newRow("disk full") << "write:1+:enospc" << "disk is full";
  }
  void failedSaveBoxNamesTheSystemsReason() {
    QFETCH(QString, rules);
    QFETCH(QString, reason);
    const QString base = m_Root + "/Lib/cwB";
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    QCOMPARE(cw->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Lrn), 0);
    const auto set = SetLastLevel(cw.get());
    setenv("TELLIMOR_FS_FAULT", rules.toUtf8().constData(), 1);
    const int code = cw->iUpdateToFiles();
    unsetenv("TELLIMOR_FS_FAULT");
    QVERIFY(code != 0);
    QVERIFY(cw->iGetSaveError(nullptr) != 0);
    QVERIFY(NiCwIfo::LearningSaveFailureToTell(code, cw.get()));
    const QString text = NiCwIfo::LearningSaveFailureText(code, cw.get());
    QVERIFY2(text.startsWith("The learning history of \"" + base + "\" was not saved.") &&
                 text.contains(reason, Qt::CaseInsensitive),
             qPrintable(text));
    // Held, and written by the next save with room.
    QCOMPARE(cw->iUpdateToFiles(), 0);
    QCOMPARE(SavedLevel(base, set.second), set.first);
  }

  // A mark made while the disk is full: the saves of the mode changes and of the page shown again
  // fail, one box for the whole run of them, naming the history; the next save with room writes
  // the mark.
  void markOnAFullDiskIsInTheNextSave() {
    const QString hist = m_Root + "/Lib/cwA.mh1";
    const auto ReadAll = [](const QString& path) {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    auto w = Window("\\Lib\\cwA", 1);
    UIMain::VStudyMain* page = w->StudyPage();
    NiCwIfo::ICwIfo* cw = page->Courseware();
    QVERIFY(cw && cw->iGetIsLoaded());
    QVERIFY(IsOpen(Frame(w.get())));
    const QByteArray before = ReadAll(hist);
    const int dilg = cw->getIntfDilg()->iGetDilgCount() - 1;
    QVERIFY(dilg >= 0);
    const uint8_t level = static_cast<uint8_t>(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, dilg) == 4 ? 3 : 4);
    cw->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, dilg, level);
    m_Prompt->Clear();
    for (int i = 0; i < 6; ++i) m_Prompt->QueueButton(QMessageBox::Ok);
    setenv("TELLIMOR_FS_FAULT", "write:1+:enospc:/Lib/cwA.mh1", 1);
    page->mBttnLrnMode_Click(0);
    page->aActivate();
    page->mBttnLrnMode_Click(1);
    unsetenv("TELLIMOR_FS_FAULT");
    const auto boxes = m_Prompt->Boxes();
    QCOMPARE(ReadAll(hist), before);
    QCOMPARE(boxes.size(), size_t(1));
    QVERIFY2(boxes[0].text.contains("cwA.mh1") && !boxes[0].text.contains("cwA.mt1") &&
                 boxes[0].text.contains("disk is full", Qt::CaseInsensitive),
             qPrintable(boxes[0].text));
    // Still held by the page, and written by the next save with room.
    QCOMPARE(int(page->Courseware()->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, dilg)), int(level));
    m_Prompt->Clear();
    page->mBttnLrnMode_Click(0);
    QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    QVERIFY(get && get->iLoadFromDirBaseName((m_Root + "/Lib/cwA").toStdWString().c_str()) == 0);
    QVERIFY(get->iGetPrivExist());
    int found = -1;
    NiCwIfo::ICwGetPriv* p = get->getIntfPrivGet();
    for (int i = 0; i < p->iGetDilgCount(); ++i)
      if (p->iGetDilgBeginMs(i) == cw->getIntfDilg()->iGetDilgBeginMs(dilg)) found = p->iGetDilgDiff(i, kDilgDiff_Ls);
    QCOMPARE(found, int(level));
    m_Prompt->Clear();
  }

  // The quit's learning save fails on a full disk: the box asks, the learner makes room while it
  // is up. Try again saves and quits; stay keeps the window and the mark, which the next quit
  // saves; quit without saving quits and writes nothing.
  void failedSaveAtTheQuitAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("try again") << int(QMessageBox::Retry) << true;
    QTest::newRow("stay") << int(QMessageBox::Cancel) << false;
    QTest::newRow("quit without saving") << int(QMessageBox::Discard) << true;
  }
  void failedSaveAtTheQuitAsks() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    const QString a = m_Root + "/Lib/cwA";
    const auto ReadAll = [](const QString& path) {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    // The level of the dialogue that begins at beginMs in the history on disk; -1 without.
    const auto SavedLevel = [&](int beginMs) {
      std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
      if (!get || get->iLoadFromDirBaseName(a.toStdWString().c_str()) != 0 || !get->iGetPrivExist()) return -1;
      NiCwIfo::ICwGetPriv* p = get->getIntfPrivGet();
      for (int i = 0; i < p->iGetDilgCount(); ++i)
        if (p->iGetDilgBeginMs(i) == beginMs) return int(p->iGetDilgDiff(i, kDilgDiff_Ls));
      return -1;
    };
    g_pOption->iSetBool("App/Ask Before Exit", false);
    auto w = Window("\\Lib\\cwA", 1);
    w->show();
    UIMain::VStudyMain* page = w->StudyPage();
    NiCwIfo::ICwIfo* cw = page->Courseware();
    QVERIFY(cw && cw->iGetIsLoaded());
    QVERIFY(IsOpen(Frame(w.get())));
    const int dilg = cw->getIntfDilg()->iGetDilgCount() - 1;
    QVERIFY(dilg >= 0);
    const int beginMs = cw->getIntfDilg()->iGetDilgBeginMs(dilg);
    const uint8_t level = static_cast<uint8_t>(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, dilg) == 4 ? 3 : 4);
    cw->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, dilg, level);
    const QByteArray before = ReadAll(a + ".mh1");

    m_Prompt->Clear();
    m_Prompt->QueueButton(QMessageBox::StandardButton(answer));
    setenv("TELLIMOR_FS_FAULT", "write:1+:enospc:/Lib/cwA.mh1", 1);
    bool closed = false;
    {
      CBeforeBox room([] { unsetenv("TELLIMOR_FS_FAULT"); });
      closed = w->close();
    }
    unsetenv("TELLIMOR_FS_FAULT");
    const auto boxes = m_Prompt->Boxes();
    QCOMPARE(boxes.size(), size_t(1));
    QVERIFY2(boxes[0].text.startsWith("The learning history of \"" + a + "\" was not saved.") &&
                 boxes[0].text.contains("disk is full", Qt::CaseInsensitive),
             qPrintable(boxes[0].text));
    QCOMPARE(int(boxes[0].buttons), int(QMessageBox::Retry | QMessageBox::Cancel | QMessageBox::Discard));
    QCOMPARE(int(boxes[0].escapeButton), int(QMessageBox::Cancel));
    QCOMPARE(m_Prompt->Pending(), size_t(0));
    QCOMPARE(closed, closes);
    QCOMPARE(w->isVisible(), !closes);
    QCOMPARE(cw->iGetIsLoaded(), !closes);
    if (answer == QMessageBox::Retry) QCOMPARE(SavedLevel(beginMs), int(level));
    else QCOMPARE(ReadAll(a + ".mh1"), before);
    if (!closes) {
      // Still studying, the mark held: the next quit, with room, saves it and asks nothing.
      QVERIFY(IsOpen(Frame(w.get())));
      QCOMPARE(int(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, dilg)), int(level));
      m_Prompt->Clear();
      QVERIFY(w->close());
      QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
      QCOMPARE(SavedLevel(beginMs), int(level));
    }
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // The level of the dialogue that begins at beginMs in the history of base on disk; -1 without.
  static int SavedLevel(const QString& base, int beginMs) {
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    if (!get || get->iLoadFromDirBaseName(base.toStdWString().c_str()) != 0 || !get->iGetPrivExist()) return -1;
    NiCwIfo::ICwGetPriv* p = get->getIntfPrivGet();
    for (int i = 0; i < p->iGetDilgCount(); ++i)
      if (p->iGetDilgBeginMs(i) == beginMs) return int(p->iGetDilgDiff(i, kDilgDiff_Ls));
    return -1;
  }
  // A level set on the last dialogue of the open courseware, other than the one it has: the level
  // and where that dialogue begins.
  static std::pair<int, int> SetLastLevel(NiCwIfo::ICwIfo* cw) {
    const int dilg = cw->getIntfDilg()->iGetDilgCount() - 1;
    if (dilg < 0) return {-1, -1};
    const uint8_t level = static_cast<uint8_t>(cw->getIntfDilg()->iGetDilgDiff(kDilgDiff_Ls, dilg) == 4 ? 3 : 4);
    cw->getIntfDilg()->iSetDilgDiff(kDilgDiff_Ls, dilg, level);
    return {int(level), cw->getIntfDilg()->iGetDilgBeginMs(dilg)};
  }
  // The learner studies each of bases in turn, setting a level, and moves on from the list to the
  // next (the last moves on to then) while the saves of the first failing ones fail on a full disk:
  // each tells its box at the switch. The level set in each, and where its dialogue begins.
  std::vector<std::pair<int, int>> StudyInTurn(UIMain::WFormMain* w, const QStringList& bases, int failing,
                                               const QString& then) {
    std::vector<std::pair<int, int>> set;
    UIMain::VStudyMain* page = w->StudyPage();
    for (int i = 0; i < bases.size(); ++i) {
      if (QString::fromStdWString(page->aGetCwDirBaseName()) != bases[i]) w->mListCwAll_sigOpenNewCw(bases[i]);
      NiCwIfo::ICwIfo* cw = page->Courseware();
      if (!cw || !cw->iGetIsLoaded()) return {};
      set.push_back(SetLastLevel(cw));
      m_Prompt->Clear();
      m_Prompt->QueueButton(QMessageBox::Ok);
      if (i < failing) setenv("TELLIMOR_FS_FAULT", ("write:1+:enospc:" + bases[i] + ".mh1").toUtf8().constData(), 1);
      w->mListCwAll_sigOpenNewCw(i + 1 < bases.size() ? bases[i + 1] : then);
      unsetenv("TELLIMOR_FS_FAULT");
      const auto boxes = m_Prompt->Boxes();
      if (boxes.size() != size_t(i < failing ? 1 : 0)) return {};
      if (i < failing && !boxes[0].text.contains(bases[i] + ".mh1")) return {};
    }
    m_Prompt->Clear();
    return set;
  }

  // Coursewares left after their saves failed on a full disk, their learning kept: the quit
  // writes it once there is room. Where a save still fails, one box names every courseware whose
  // learning is not saved: try again writes it once room is made, stay keeps it for the next quit,
  // quit without saving logs each one dropped.
  void keptLearningOfLeftCoursewaresIsSavedAtTheQuit_data() {
    QTest::addColumn<int>("left");       // how many coursewares were left after failed saves
    QTest::addColumn<QString>("atQuit");  // the fault at the quit: "" for room
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("named");  // the coursewares the box names
    const QString none;
    QTest::newRow("one left, room at the quit") << 1 << none << 0 << QStringList();
    QTest::newRow("two left in a row, room at the quit") << 2 << none << 0 << QStringList();
    QTest::newRow("one left, still full: try again after room")
        << 1 << "write:1+:enospc:/Lib/cwA.mh1" << int(QMessageBox::Retry) << QStringList{"cwA"};
    QTest::newRow("one left and the open one full: quit without saving")
        << 1 << "write:1+:enospc:.mh1" << int(QMessageBox::Discard) << QStringList{"cwB", "cwA"};
    QTest::newRow("two left and the open one full: stay")
        << 2 << "write:1+:enospc:.mh1" << int(QMessageBox::Cancel) << QStringList{"cwC", "cwA", "cwB"};
    QTest::newRow("two left, both still full: try again after room")
        << 2 << "write:1+:enospc:/Lib/cw" << int(QMessageBox::Retry) << QStringList{"cwA", "cwB"};
  }
  void keptLearningOfLeftCoursewaresIsSavedAtTheQuit() {
    QFETCH(int, left);
    QFETCH(QString, atQuit);
    QFETCH(int, answer);
    QFETCH(QStringList, named);
    const QStringList bases = QStringList{m_Root + "/Lib/cwA", m_Root + "/Lib/cwB"}.mid(0, left);
    const QString open = left == 1 ? m_Root + "/Lib/cwB" : m_Root + "/Lib/Sub/cwC";
    const auto ReadAll = [](const QString& path) {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    g_pOption->iSetBool("App/Ask Before Exit", false);
    auto w = Window("\\Lib\\cwA", 1);
    w->show();
    QVERIFY(IsOpen(Frame(w.get())));
    const auto set = StudyInTurn(w.get(), bases, left, open);
    QCOMPARE(int(set.size()), left);
    QByteArray before[2];
    for (int i = 0; i < left; ++i) {
      before[i] = ReadAll(bases[i] + ".mh1");
      QVERIFY(SavedLevel(bases[i], set[size_t(i)].second) != set[size_t(i)].first);
    }
    UIMain::VStudyMain* page = w->StudyPage();
    QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), open);
    NiCwIfo::ICwIfo* cw = page->Courseware();
    const auto openSet = SetLastLevel(cw);

    NmTest::CScopedRecordingLog log;
    m_Prompt->Clear();
    if (!named.isEmpty()) m_Prompt->QueueButton(QMessageBox::StandardButton(answer));
    if (!atQuit.isEmpty()) setenv("TELLIMOR_FS_FAULT", atQuit.toUtf8().constData(), 1);
    bool closed = false;
    {
      CBeforeBox room([answer] {
        if (answer == QMessageBox::Retry) unsetenv("TELLIMOR_FS_FAULT");
      });
      closed = w->close();
    }
    unsetenv("TELLIMOR_FS_FAULT");
    const auto boxes = m_Prompt->Boxes();
    QCOMPARE(m_Prompt->Pending(), size_t(0));
    QCOMPARE(boxes.size(), size_t(named.isEmpty() ? 0 : 1));
    const bool stays = answer == QMessageBox::Cancel;
    QCOMPARE(closed, !stays);
    if (!named.isEmpty()) {
      const QString& text = boxes[0].text;
      QCOMPARE(int(boxes[0].buttons), int(QMessageBox::Retry | QMessageBox::Cancel | QMessageBox::Discard));
      for (const QString& n : QStringList{"cwA", "cwB", "cwC"}) {
        const QString path = (n == "cwC" ? m_Root + "/Lib/Sub/" : m_Root + "/Lib/") + n;
        QCOMPARE(text.count("The learning history of \"" + path + "\" was not saved."), named.contains(n) ? 1 : 0);
      }
      QVERIFY2(text.contains("disk is full", Qt::CaseInsensitive) &&
                   text.endsWith("Make room on its disk and try again, stay in Tellimor, or quit without saving "
                                 "the learning."),
               qPrintable(text));
    }
    const bool discarded = answer == QMessageBox::Discard;
    for (int i = 0; i < left; ++i) {
      if (discarded || stays) QCOMPARE(ReadAll(bases[i] + ".mh1"), before[i]);
      else QCOMPARE(SavedLevel(bases[i], set[size_t(i)].second), set[size_t(i)].first);
    }
    if (!stays && !discarded) QCOMPARE(SavedLevel(open, openSet.second), openSet.first);
    // Each courseware quit without saving is logged.
    for (const QString& n : named) {
      const QString path = (n == "cwC" ? m_Root + "/Lib/Sub/" : m_Root + "/Lib/") + n;
      QCOMPARE(log->Has("UIMain::VStudyMain::aQuitDespiteFailedSave",
                        ("Quit without saving the learning: " + path + "\n").toStdString()),
               discarded);
    }
    if (stays) {
      // Still studying, every learning held: the next quit, with room, saves each and asks nothing.
      QVERIFY(w->isVisible());
      QVERIFY(IsOpen(Frame(w.get())));
      m_Prompt->Clear();
      QVERIFY(w->close());
      QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
      for (int i = 0; i < left; ++i) QCOMPARE(SavedLevel(bases[i], set[size_t(i)].second), set[size_t(i)].first);
      QCOMPARE(SavedLevel(open, openSet.second), openSet.first);
    }
    // Nothing stays kept for a later window of this run.
    const wchar_t* kept = nullptr;
    QCOMPARE(cw->iGetKeptLearning(0, &kept), -1);
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // A courseware left after its save failed on a full disk: a later save of another courseware
  // with room writes its learning too. While its own disk is still full it stays kept and nothing
  // is asked again.
  void keptLearningIsWrittenByTheNextSaveWithRoom() {
    const QString a = m_Root + "/Lib/cwA";
    auto w = Window("\\Lib\\cwA", 1);
    QVERIFY(IsOpen(Frame(w.get())));
    const auto set = StudyInTurn(w.get(), {a}, 1, m_Root + "/Lib/cwB");
    QCOMPARE(set.size(), size_t(1));
    UIMain::VStudyMain* page = w->StudyPage();
    NiCwIfo::ICwIfo* cw = page->Courseware();
    const auto Kept = [cw] {
      QStringList out;
      const wchar_t* kept = nullptr;
      for (int i = 0; cw->iGetKeptLearning(i, &kept) == 0; ++i) out << QString::fromWCharArray(kept);
      return out;
    };
    QCOMPARE(Kept(), QStringList{a});
    for (const bool room : {false, true}) {
      m_Prompt->Clear();
      if (!room) setenv("TELLIMOR_FS_FAULT", ("write:1+:enospc:" + a + ".mh1").toUtf8().constData(), 1);
      page->mBttnLrnMode_Click(room ? 1 : 0);
      unsetenv("TELLIMOR_FS_FAULT");
      QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
      QCOMPARE(Kept(), room ? QStringList() : QStringList{a});
      QCOMPARE(SavedLevel(a, set[0].second) == set[0].first, room);
    }
    // Nothing left to write or to ask at the quit.
    g_pOption->iSetBool("App/Ask Before Exit", false);
    m_Prompt->Clear();
    QVERIFY(w->close());
    QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
    g_pOption->iSetBool("App/Ask Before Exit", true);
  }

  // The quit's box as the learner sees it, answered with the keyboard and the mouse: Escape stays,
  // a click on "Try Again" after room was made saves every courseware it named and quits.
  void quitBoxOfKeptLearningAnswersKeysAndClicks() {
    const QStringList bases{m_Root + "/Lib/cwA", m_Root + "/Lib/cwB"};
    g_pOption->iSetBool("App/Ask Before Exit", false);
    auto w = Window("\\Lib\\cwA", 1);
    w->show();
    QVERIFY(IsOpen(Frame(w.get())));
    const auto set = StudyInTurn(w.get(), bases, 2, m_Root + "/Lib/Sub/cwC");
    QCOMPARE(set.size(), size_t(2));
    struct SUnset {
      ~SUnset() { unsetenv("TELLIMOR_FS_FAULT"); }
    } unset;
    CRealBoxes real;
    const QStringList& shown = real.shown;
    setenv("TELLIMOR_FS_FAULT", "write:1+:enospc:/Lib/cw", 1);
    real.AnswerNext(w.get(), [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    QVERIFY(!w->close());
    QCOMPARE(shown.size(), 1);
    for (const QString& b : bases) QVERIFY2(shown[0].contains("The learning history of \"" + b + "\""), qPrintable(shown[0]));
    QVERIFY(w->isVisible());
    real.AnswerNext(w.get(), [](QMessageBox* box) {
      unsetenv("TELLIMOR_FS_FAULT");
      ClickButton(box, "Try Again");
    });
    QVERIFY(w->close());
    QCOMPARE(shown.size(), 2);
    for (size_t i = 0; i < 2; ++i) QCOMPARE(SavedLevel(bases[int(i)], set[i].second), set[i].first);
    g_pOption->iSetBool("App/Ask Before Exit", true);
  }

  // A courseware left after its save failed on a full disk, its learning kept, that the quit
  // cannot write, for each reason: the quit's box names it with that reason, answered with the
  // keyboard or the mouse, and offers Try Again only where a try can write it. Quit Without Saving
  // drops the learning, and the log says why; Stay in Tellimor keeps it, and once the courseware is
  // back as it was, the next quit writes it; Try Again, the courseware put right while the box is
  // up, writes it and quits.
  void keptLearningTheQuitCannotWriteIsNamedWithItsReason_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");   // the box's lines after the first sentence, %1 the base
    QTest::addColumn<QString>("ending");   // the box's last line
    QTest::addColumn<QString>("dropped");  // why the log says it was dropped
    const QString tryAgain = "Try again, stay in Tellimor, or quit without saving the learning.";
    const struct {
      const char* change;
      const char* reason;
      QString ending;
      const char* dropped;
    } rows[] = {
        {"made anew",
         "The courseware was made anew since you studied it: the learning kept for it cannot go into the new one.",
         "Stay in Tellimor, or quit without saving the learning.",
         "the courseware was made anew since, and it cannot go into it"},
        {"read-only",
         "Its learning history cannot be written where it lies now (read-only media, or a folder or file you may "
         "not write).",
         tryAgain, "its history cannot be written where it lies"},
        {"missing", "The courseware is not there any more: it was moved or removed.", tryAgain,
         "its courseware is not there any more"},
        {"still full", "The file \"%1.mh1\" could not be saved.\nThe disk is full.",
         "Make room on its disk and try again, stay in Tellimor, or quit without saving the learning.",
         "the learner quit without saving it"},
    };
    for (const auto& r : rows)
      for (const char* answer : {"quit without saving", "stay", "try again"}) {
        // No try can write the learning of a courseware made anew: the box offers none.
        if (QString(answer) == "try again" && QString(r.change) == "made anew") continue;
        QTest::newRow(qPrintable(QString("%1, %2").arg(r.change, answer)))
            << QString(r.change) << QString(answer) << QString(r.reason) << r.ending << QString(r.dropped);
      }
  }
  void keptLearningTheQuitCannotWriteIsNamedWithItsReason() {
    QFETCH(QString, change);
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    QFETCH(QString, ending);
    QFETCH(QString, dropped);
    QString why;
    std::unique_ptr<CLeftCourseware> left = LeftCw(m_Tmp.path(), change, "left", &why);
    if (!left && !why.isEmpty()) QSKIP(qPrintable(why));
    QVERIFY(left);
    const QString a = left->base;
    g_pOption->iSetBool("App/Ask Before Exit", false);
    auto w = Window("\\Lib\\cwB", 1);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(IsOpen(Frame(w.get())));
    const auto set = StudyInTurn(w.get(), {a}, 1, m_Root + "/Lib/cwB");
    QCOMPARE(set.size(), size_t(1));
    NiCwIfo::ICwIfo* cw = w->StudyPage()->Courseware();
    QCOMPARE(Kept(cw), QStringList{a});
    QVERIFY(left->Make());

    NmTest::CScopedRecordingLog log;
    CRealBoxes real;
    const QStringList& shown = real.shown;
    const bool stay = answer == "stay";
    const bool tried = answer == "try again";
    const QString shots = QString(TELLIMOR_BINARY_DIR) + "/screenshots/";
    QVERIFY(QDir().mkpath(shots));
    if (change == "still full") setenv("TELLIMOR_FS_FAULT", ("write:1+:enospc:" + a + ".mh1").toUtf8().constData(), 1);
    bool undone = false;
    real.AnswerNext(w.get(), [&](QMessageBox* box) {
      if (change == "made anew" && stay && QTest::qWaitForWindowExposed(box))
        box->grab().save(shots + "quit_box_made_anew.png");
      if (stay) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (tried) {
        // Put right while the box is up: the stick back writable, the folder back, room made.
        unsetenv("TELLIMOR_FS_FAULT");
        undone = left->Undo();
        ClickButton(box, "Try Again");
      } else {
        ClickButton(box, "Quit Without Saving");
      }
    });
    const bool closed = w->close();
    unsetenv("TELLIMOR_FS_FAULT");
    QCOMPARE(shown.size(), 1);
    // Only it: the open courseware was saved. The quit is the last save: nothing is kept after it.
    QCOMPARE(shown[0], "The learning history of \"" + a + "\" was not saved.\n" + QString(reason).replace("%1", a) +
                           "\n\n" + ending);
    const QStringList offered{"Quit Without Saving", "Stay in Tellimor", "Try Again"};
    QCOMPARE(real.buttons, QList<QStringList>() << (change == "made anew" ? QStringList(offered.mid(0, 2)) : offered));
    QCOMPARE(real.outside, QStringList());
    QCOMPARE(closed, !stay);
    const QStringList drops = Dropped(log.Get(), a);
    if (tried) {
      QVERIFY(undone);
      QCOMPARE(drops, QStringList());
      QCOMPARE(SavedLevel(a, set[0].second), set[0].first);
      QCOMPARE(Kept(cw), QStringList());
    } else if (!stay) {
      QCOMPARE(drops, QStringList{"The learning of " + a + ".mh1 that no save wrote is dropped: " + dropped + ".\n"});
      QVERIFY(log->Has("UIMain::VStudyMain::aQuitDespiteFailedSave",
                       ("Quit without saving the learning: " + a + "\n").toStdString()));
      QCOMPARE(Kept(cw), QStringList());
      // Nothing of it was written, also once the courseware is back.
      QVERIFY(left->Undo());
      QVERIFY(SavedLevel(a, set[0].second) != set[0].first);
    } else {
      QCOMPARE(drops, QStringList());
      QVERIFY(w->isVisible());
      QVERIFY(IsOpen(Frame(w.get())));
      QCOMPARE(Kept(cw), QStringList{a});
      // Back as it was: the next quit writes it and asks nothing.
      real.Back();
      m_Prompt->Clear();
      QVERIFY(left->Undo());
      QVERIFY(w->close());
      QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
      QCOMPARE(SavedLevel(a, set[0].second), set[0].first);
      QCOMPARE(Kept(cw), QStringList());
    }
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // Two coursewares left after failed saves that the quit cannot write for two reasons (one made
  // anew, one on a disk still full): one box names each with its own reason, inside the screen;
  // quit without saving drops each, the log telling each reason. A picture of the box is kept.
  void oneQuitBoxNamesEachLeftCoursewareWithItsReason() {
    QString why;
    std::unique_ptr<CLeftCourseware> left = LeftCw(m_Tmp.path(), "made anew", "shelf", &why);
    QVERIFY(left);
    const QString a = m_Root + "/Lib/cwA";
    const QString l = left->base;
    g_pOption->iSetBool("App/Ask Before Exit", false);
    auto w = Window("\\Lib\\cwB", 1);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(IsOpen(Frame(w.get())));
    const auto set = StudyInTurn(w.get(), {a, l}, 2, m_Root + "/Lib/cwB");
    QCOMPARE(set.size(), size_t(2));
    NiCwIfo::ICwIfo* cw = w->StudyPage()->Courseware();
    QCOMPARE(Kept(cw), (QStringList{a, l}));
    QVERIFY(left->Make());

    NmTest::CScopedRecordingLog log;
    CRealBoxes real;
    const QStringList& shown = real.shown;
    const QString shots = QString(TELLIMOR_BINARY_DIR) + "/screenshots/";
    QVERIFY(QDir().mkpath(shots));
    bool grabbed = false;
    setenv("TELLIMOR_FS_FAULT", ("write:1+:enospc:" + a + ".mh1").toUtf8().constData(), 1);
    real.AnswerNext(w.get(), [&grabbed, shots](QMessageBox* box) {
      grabbed = QTest::qWaitForWindowExposed(box) && box->grab().save(shots + "quit_box_two_reasons.png");
      ClickButton(box, "Quit Without Saving");
    });
    QVERIFY(w->close());
    unsetenv("TELLIMOR_FS_FAULT");
    QVERIFY(grabbed);
    QCOMPARE(shown.size(), 1);
    const QString expected =
        "The learning history of \"" + a + "\" was not saved.\nThe file \"" + a + ".mh1\" could not be saved.\n"
        "The disk is full.\n\nThe learning history of \"" + l + "\" was not saved.\nThe courseware was made anew "
        "since you studied it: the learning kept for it cannot go into the new one.\n\nMake room on its disk and "
        "try again, stay in Tellimor, or quit without saving the learning.";
    QCOMPARE(shown[0], expected);
    // The disk still full can take a try.
    QCOMPARE(real.buttons, QList<QStringList>{(QStringList{"Quit Without Saving", "Stay in Tellimor", "Try Again"})});
    QCOMPARE(real.outside, QStringList());
    QCOMPARE(Dropped(log.Get(), a),
             QStringList{"The learning of " + a + ".mh1 that no save wrote is dropped: the learner quit without "
                         "saving it.\n"});
    QCOMPARE(Dropped(log.Get(), l),
             QStringList{"The learning of " + l + ".mh1 that no save wrote is dropped: the courseware was made "
                         "anew since, and it cannot go into it.\n"});
    QCOMPARE(Kept(cw), QStringList());
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  void unboundDialoguesAskForThePlainTextEditor() {
    auto w = Window("\\Lib\\cwA");
    m_Prompt->QueueButton(QMessageBox::Yes);
    w->mListCwAll_sigOpenNewCw(m_Root + "/Odd/unbound");
    const auto boxes = m_Prompt->Boxes("Information");
    QCOMPARE(boxes.size(), size_t(1));
    QVERIFY(boxes[0].buttons == (QMessageBox::Yes | QMessageBox::No));
    auto* editor = qobject_cast<NmModify::WModiContainerV2*>(w->StudyPage()->EditorPage());
    QVERIFY(editor);
    QCOMPARE(editor->CurrentMode(), 4);
    QVERIFY(!IsOpen(Frame(w.get())));
    m_Prompt->Clear();
  }

  // An unbound courseware kept in a learning mode (No) asks again on a mode click; Yes opens the editor.
  void modeClickWithUnboundCoursewareAsksAgain() {
    auto w = Window("\\Lib\\cwA", 1);
    m_Prompt->QueueButton(QMessageBox::No);
    w->mListCwAll_sigOpenNewCw(m_Root + "/Odd/unbound");
    QCOMPARE(m_Prompt->Boxes("Information").size(), size_t(1));
    QVERIFY(!w->StudyPage()->EditorPage());
    m_Prompt->Clear();
    m_Prompt->QueueButton(QMessageBox::Yes);
    w->StudyPage()->mBttnLrnMode_Click(0);
    QCOMPARE(m_Prompt->Boxes("Information").size(), size_t(1));
    auto* editor = qobject_cast<NmModify::WModiContainerV2*>(w->StudyPage()->EditorPage());
    QVERIFY(editor);
    QCOMPARE(editor->CurrentMode(), 4);
    QCOMPARE(w->StudyPage()->CurrentMode(), 1);
    m_Prompt->Clear();
  }

  void autoPlayFollowsItsOptions_data() {
    QTest::addColumn<bool>("whenRun");
    QTest::addColumn<bool>("whenOpened");
    // Whether the current frame plays after each step.
    QTest::addColumn<bool>("playsAtStart");
    QTest::addColumn<bool>("playsAfterListOpen");
    QTest::addColumn<bool>("playsAfterModeClick");
    QTest::newRow("neither") << false << false << false << false << false;
    QTest::newRow("when run") << true << false << true << false << true;
    QTest::newRow("when opened") << false << true << false << true << false;
  }
  void autoPlayFollowsItsOptions() {
    QFETCH(bool, whenRun);
    QFETCH(bool, whenOpened);
    QFETCH(bool, playsAtStart);
    QFETCH(bool, playsAfterListOpen);
    QFETCH(bool, playsAfterModeClick);
    g_pOption->iSetBool("Study/Auto Play When App Run", whenRun);
    g_pOption->iSetBool("Study/Auto Play When Opened", whenOpened);
    auto w = Window("\\Lib\\cwA", 1);
    NmLrnMode::WLrnModeBaseV2* frame = Frame(w.get());
    QVERIFY(IsOpen(frame));
    QCOMPARE(Playing(frame), playsAtStart);
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    QVERIFY(IsOpen(frame));
    QCOMPARE(Playing(frame), playsAfterListOpen);
    w->StudyPage()->mBttnLrnMode_Click(0);
    NmLrnMode::WLrnModeBaseV2* other = Frame(w.get());
    QVERIFY(other && other != frame);
    QCOMPARE(other->jGetLrnMode(), 0);
    QVERIFY(IsOpen(other) && !IsOpen(frame));
    QCOMPARE(Playing(other), playsAfterModeClick);
    QVERIFY(!Playing(frame));
    other->iCtrlStop();
    g_pOption->iSetBool("Study/Auto Play When App Run", false);
    g_pOption->iSetBool("Study/Auto Play When Opened", false);
  }

  void ctrlKeysSwitchModesOnlyWithoutOtherModifiers() {
    auto w = Window("\\Lib\\cwA", 1);
    QCOMPARE(w->StudyPage()->CurrentMode(), 1);
    QTest::keyClick(w->StudyPage(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w->StudyPage()->CurrentMode(), 1);
    QTest::keyClick(w->StudyPage(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(w->StudyPage()->CurrentMode(), 0);
    QTest::keyClick(w->StudyPage(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(w->StudyPage()->CurrentMode(), 0);
    QTest::keyClick(w->StudyPage(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(w->StudyPage()->CurrentMode(), 1);
  }

  // A courseware of one paragraph cannot be split: the splitter's window is not run.
  void splitOfOneParagraphRunsNoDialog() {
    auto w = Window("\\Lib\\cwA", 1);
    QVERIFY(IsOpen(Frame(w.get())));
    w->StudyPage()->mBttnModify_triggered(w->StudyPage()->ActionSplit());
    QCOMPARE(m_Prompt->Count(NmTest::EnPromptCall::Dialog), 0);
    const std::vector<NmTest::SPromptCall> boxes = m_Prompt->Boxes();
    QCOMPARE(int(boxes.size()), 1);
    QCOMPARE(boxes[0].text, QString("Cannot split: add paragraphs in the editor's Paragraph mode first!"));
    QVERIFY(IsOpen(Frame(w.get())));
  }

  void closeAsksOrNotAndSavesTheLearningState() {
    auto w = Window("\\Lib\\cwA", 1);
    w->show();
    // Asked and cancelled: the window stays and nothing is remembered anew.
    g_pOption->iSetBool("App/Ask Before Exit", true);
    g_pSettingGlbl->SetLrnMtrl("");
    m_Prompt->QueueDialog(0);
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(QString(g_pSettingGlbl->GetLrnMtrl()), QString());
    // Not asked: closes and remembers the open courseware and mode.
    g_pOption->iSetBool("App/Ask Before Exit", false);
    w->mBttnCourseware_clicked();
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    QVERIFY(w->close());
    QCOMPARE(m_Prompt->Count(NmTest::EnPromptCall::Dialog), 1);
    QCOMPARE(QString(g_pSettingGlbl->GetLrnMtrl()), QString("\\Lib\\cwB"));
    QCOMPARE(g_pSettingGlbl->GetLrnMode(), 1);
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // Closing the program while the editor holds an unsaved edit asks the editor's question:
  // Yes saves and closes, No drops the edit and closes, Cancel keeps the window and the edit.
  void closeWithEditorAsksAboutUnsavedEdits_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("edited, yes") << true << int(QMessageBox::Yes) << true << true;
    QTest::newRow("edited, no") << true << int(QMessageBox::No) << true << false;
    QTest::newRow("edited, cancel") << true << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("unchanged") << false << 0 << true << false;
  }
  void closeWithEditorAsksAboutUnsavedEdits() {
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    m_Prompt->Clear();
    const QString base = m_Root + "/Exit/" + QString(QTest::currentDataTag()).replace(QRegExp("\\W"), "_");
    QVERIFY(QDir().mkpath(m_Root + "/Exit"));
    QVERIFY(MakeCw(base));
    QFile before(base + ".mt1");
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray onDisk = before.readAll();
    before.close();
    g_pOption->iSetBool("App/Ask Before Exit", false);
    auto w = Window("\\Lib\\cwA", 1);
    w->show();
    w->mListCwAll_sigOpenNewCw(base);
    w->StudyPage()->mBttnModify_triggered(w->StudyPage()->ActionModiTrgt());
    auto* editor = qobject_cast<NmModify::WModiContainerV2*>(w->StudyPage()->EditorPage());
    QVERIFY(editor);
    QCOMPARE(editor->DirBaseName(), base);
    if (edit) {
      QCOMPARE(editor->Cw()->getIntfModi()->iSetDilgTrgtTxt(0, "edited before exit"), 0);
      editor->mModiFrame_sigCwChanged(true);
      QVERIFY(editor->IsChanged());
      m_Prompt->QueueButton(QMessageBox::StandardButton(answer));
    }
    QCOMPARE(w->close(), closes);
    const auto asked = m_Prompt->Boxes();
    QCOMPARE(int(asked.size()), edit ? 1 : 0);
    if (edit) QCOMPARE(asked[0].text, QString("The courseware has changed. Save it before closing?"));
    QCOMPARE(m_Prompt->Pending(), size_t(0));
    QFile after(base + ".mt1");
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray now = after.readAll();
    QCOMPARE(now.contains("edited before exit"), saved);
    if (!saved) QCOMPARE(now, onDisk);
    QCOMPARE(w->StudyPage()->EditorPage() == nullptr, closes);
    if (!closes) {
      QVERIFY(w->isVisible());
      QVERIFY(editor->IsChanged());
      // Leave without saving, so the window can go.
      m_Prompt->QueueButton(QMessageBox::No);
      QVERIFY(w->close());
    }
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // With a translation service and no native language set, the real translator's timeout asks
  // for the language only when the open courseware lacks native texts that a run would fill.
  void nativeLanguageIsAskedOnlyForMissingNativeTexts_data() {
    QTest::addColumn<bool>("nativeScript");
    QTest::addColumn<int>("asked");
    QTest::newRow("every native text") << true << 0;
    QTest::newRow("no native script") << false << 1;
  }
  void nativeLanguageIsAskedOnlyForMissingNativeTexts() {
    QFETCH(bool, nativeScript);
    QFETCH(int, asked);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
    const char* kept = nullptr;
    QCOMPARE(g_pOption->iGetText("Lang/Native Language", &kept), 0);
    const QByteArray natvBefore(kept ? kept : "");
    g_pOption->iSetText("Lang/Native Language", "--");
    // cwB's files, without its native script when asked
    const QString base = m_Tmp.path() + "/tran/" + (nativeScript ? "whole" : "bare");
    QVERIFY(QDir().mkpath(m_Tmp.path() + "/tran"));
    for (const char* ext : {".mt1", ".mn1", ".ogg"}) {
      if (!nativeScript && QByteArray(ext) == ".mn1") continue;
      QFile::remove(base + ext);
      QVERIFY(QFile::copy(m_Root + "/Lib/cwB" + ext, base + ext));
    }
    auto w = Window("\\Lib\\cwA");
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    UIMain::VStudyMain* page = w->StudyPage();
    w->mListCwAll_sigOpenNewCw(base);
    QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), base);
    m_Prompt->Clear();
    if (asked) m_Prompt->QueueDialog(QDialog::Rejected);
    page->mTimerTranslator_timeout();
    QCOMPARE(m_Prompt->Count(NmTest::EnPromptCall::Dialog), asked);
    if (asked) QCOMPARE(m_Prompt->Calls().back().title, QString("Please set the native language"));
    QCOMPARE(m_Prompt->Pending(), size_t(0));
    g_pOption->iSetText("Lang/Native Language", natvBefore.constData());
  }

  // An open from the list during a run on a service that does not answer aborts the run and goes
  // ahead: the run ends by its abort, not at its own end; a second timeout starts no second run.
  void anOpenDuringATranslationRunAbortsIt() {
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    CTestTranslator::runs = 0;
    CTestTranslator::untilAborted = true;
    g_pOption->iSetText("Lang/Native Language", "de");
    auto w = Window("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    QVERIFY(page->TranslationTimer() && page->TranslationTimer()->isSingleShot());
    QSignalSpy opened(page, &UIMain::VStudyMain::sigCwOpened);
    CTestTranslator::during = [&] {
      page->mTimerTranslator_timeout();
      w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwA");
      QCOMPARE(CTestTranslator::runs, 1);
      QCOMPARE(opened.count(), 0);
      QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), m_Root + "/Lib/cwB");
    };
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, CTestTranslator::kNeverAnswersMs / 3);
    CTestTranslator::during = nullptr;
    CTestTranslator::untilAborted = false;
    QCOMPARE(CTestTranslator::runs, 1);
    QVERIFY(CTestTranslator::last->aborted);
    QVERIFY(CTestTranslator::last->endedByAbort);
    QCOMPARE(CTestTranslator::last->openDuringRun, m_Root + "/Lib/cwB");
    QCOMPARE(CTestTranslator::last->lastLang, QString("de"));
    QCOMPARE(opened.at(0).at(1).toString(), QString("cwA"));
    g_pOption->iSetBool("Google/Auto Translate", false);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
  }

  // The editor holds its own copy: no run starts while it is open, and the timer starts again
  // on its Return.
  void translationWaitsWhileTheEditorIsOpen() {
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    g_pOption->iSetText("Lang/Native Language", "de");
    CTestTranslator::runs = 0;
    auto w = Window("\\Lib\\cwA");
    w->show();
    UIMain::VStudyMain* page = w->StudyPage();
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    QVERIFY(page->TranslationTimer() && page->TranslationTimer()->isActive());
    page->mBttnModify_triggered(page->ActionModiTrgt());
    QVERIFY(page->EditorPage());
    QVERIFY(!page->TranslationTimer()->isActive());
    // a timeout already queued starts nothing either
    page->mTimerTranslator_timeout();
    QTest::qWait(1300);
    QCOMPARE(CTestTranslator::runs, 0);
    QVERIFY(page->aCloseEditor());
    QVERIFY(!page->EditorPage());
    QVERIFY(page->TranslationTimer()->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(CTestTranslator::runs, 1, 5000);
    QCOMPARE(CTestTranslator::last->openDuringRun, m_Root + "/Lib/cwB");
    g_pOption->iSetBool("Google/Auto Translate", false);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
  }

  // The end of a run reloads the courseware; the learning history of this open is saved first.
  void theReloadAfterARunKeepsTheLearningHistory() {
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    g_pOption->iSetText("Lang/Native Language", "de");
    CTestTranslator::runs = 0;
    auto w = Window("\\Lib\\cwA");
    UIMain::VStudyMain* page = w->StudyPage();
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    NiCwIfo::ICwIfoPriv* priv = page->Courseware()->getIntfPriv();
    QVERIFY(priv);
    int pos = -1;
    QCOMPARE(priv->iGetLrnPos(0, &pos), 0);
    const int moved = pos + 3;
    QCOMPARE(priv->iSetLrnPos(0, moved), 0);
    QTRY_COMPARE_WITH_TIMEOUT(CTestTranslator::runs, 1, 5000);
    QTest::qWait(400);
    priv = page->Courseware()->getIntfPriv();
    QVERIFY(priv);
    pos = -1;
    QCOMPARE(priv->iGetLrnPos(0, &pos), 0);
    QCOMPARE(pos, moved);
    g_pOption->iSetBool("Google/Auto Translate", false);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
  }

  // Without a service nothing is asked of the learner and no run is made; the courseware
  // reopened at start is translated as one opened from the list, when a service is set.
  void translationNeedsAServiceAndCoversTheReopenedCourseware() {
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    g_pOption->iSetText("Lang/Native Language", "de");
    CTestTranslator::runs = 0;
    g_pOption->iSetText("Translate/Service Url", "");
    {
      auto w = Window("\\Lib\\cwA");
      w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
      QTest::qWait(1300);
      QCOMPARE(CTestTranslator::runs, 0);
    }
    g_pOption->iSetText("Translate/Service Url", "http://127.0.0.1:9");
    {
      auto w = Window("\\Lib\\cwA");
      QVERIFY(w->StudyPage()->Courseware()->iGetIsLoaded());
      QTRY_COMPARE_WITH_TIMEOUT(CTestTranslator::runs, 1, 5000);
      QCOMPARE(CTestTranslator::last->openDuringRun, m_Root + "/Lib/cwA");
    }
    g_pOption->iSetBool("Google/Auto Translate", false);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
  }

  // A run on a service that does not answer is ended by closing the window: by its abort, not at
  // its own end.
  void closingTheWindowEndsTheRun() {
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    g_pOption->iSetBool("App/Ask Before Exit", false);
    g_pOption->iSetText("Lang/Native Language", "de");
    CTestTranslator::runs = 0;
    CTestTranslator::untilAborted = true;
    auto w = Window("\\Lib\\cwA");
    w->show();
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    bool closedInRun = true;
    bool inRun = false;
    CTestTranslator::during = [&] {
      inRun = true;
      closedInRun = w->close();
    };
    QTRY_VERIFY_WITH_TIMEOUT(inRun, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), CTestTranslator::kNeverAnswersMs / 3);
    CTestTranslator::during = nullptr;
    CTestTranslator::untilAborted = false;
    QVERIFY(!closedInRun);
    QCOMPARE(CTestTranslator::runs, 1);
    QVERIFY(CTestTranslator::last->aborted);
    QVERIFY(CTestTranslator::last->endedByAbort);
    g_pOption->iSetBool("Google/Auto Translate", false);
    g_pOption->iSetBool("App/Ask Before Exit", true);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
  }

  void closeDuringATranslationWaitsForItsEnd() {
    NiMod::NiTranslator::SetCwTranslatorFactory(&MakeTestTranslator);
    g_pOption->iSetBool("Google/Auto Translate", true);
    g_pOption->iSetBool("App/Ask Before Exit", false);
    g_pOption->iSetText("Lang/Native Language", "de");
    CTestTranslator::runs = 0;
    auto w = Window("\\Lib\\cwA");
    w->show();
    w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
    bool closedInRun = true;
    bool loadedInRun = false;
    CTestTranslator::during = [&] {
      closedInRun = w->close();
      loadedInRun = w->StudyPage()->Courseware()->iGetIsLoaded();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 5000);
    CTestTranslator::during = nullptr;
    QCOMPARE(CTestTranslator::runs, 1);
    QVERIFY(!closedInRun);
    QVERIFY(loadedInRun);
    QVERIFY(!w->StudyPage()->Courseware()->iGetIsLoaded());
    QCOMPARE(QString(g_pSettingGlbl->GetLrnMtrl()), QString("\\Lib\\cwB"));
    g_pOption->iSetBool("Google/Auto Translate", false);
    g_pOption->iSetBool("App/Ask Before Exit", true);
    NiMod::NiTranslator::SetCwTranslatorFactory(nullptr);
  }

  // A courseware of the list: no encoder gives its text; a courseware that does not load gives its
  // error box and no window; one that loads opens the library's export window; a library opens the
  // group wizard.
  void exportOfOneCourseware() {
    auto w = Window("\\Lib\\cwA");
    NiDll::NiStavik::ICwTreeItem* cw = Mgr()->iGetItemByRelFullName(L"\\Lib\\cwA");
    QVERIFY(cw && cw->iGetType() == 3);
    const QString lame = GetDllDir() + "lame_enc.so";
    QVERIFY(QFile::rename(lame, lame + ".away"));
    m_Prompt->Clear();
    w->mListCwLrn_sigExptCws(cw);
    QVERIFY(QFile::rename(lame + ".away", lame));
    auto boxes = m_Prompt->Boxes("Error");
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].text, QString("Error loading lame_enc.DLL"));
    QCOMPARE(m_Prompt->Count(NmTest::EnPromptCall::Dialog), 0);

    // The files go away for the call only.
    NiDll::NiStavik::ICwTreeItem* other = Mgr()->iGetItemByRelFullName(L"\\Lib\\cwB");
    QVERIFY(other && other->iGetType() == 3);
    const QString mt1 = m_Root + "/Lib/cwB.mt1";
    m_Prompt->Clear();
    QVERIFY(QFile::rename(mt1, mt1 + ".away"));
    w->mListCwLrn_sigExptCws(other);
    QVERIFY(QFile::rename(mt1 + ".away", mt1));
    boxes = m_Prompt->Boxes("Error");
    QCOMPARE(boxes.size(), size_t(1));
    QVERIFY2(boxes[0].text.contains("cwB"), qPrintable(boxes[0].text));
    QCOMPARE(m_Prompt->Count(NmTest::EnPromptCall::Dialog), 0);

    m_Prompt->Clear();
    QString shown, proposed;
    m_Prompt->QueueDialog([&](QDialog* d) {
      shown = d->metaObject()->className();
      auto* lib = static_cast<NmExptMp3::NsExptSingle::WExptSnglCw*>(d);
      proposed = lib->TimePage()->Output()->FileLine()->text();
      return int(QDialog::Rejected);
    });
    w->mListCwLrn_sigExptCws(cw);
    QCOMPARE(m_Prompt->Count(NmTest::EnPromptCall::Dialog), 1);
    QCOMPARE(shown, QString("NmExptMp3::NsExptSingle::WExptSnglCw"));
    QCOMPARE(proposed, QString("cwA.mp3"));
    QCOMPARE(m_Prompt->Boxes().size(), size_t(0));

    // A library gives the group wizard.
    m_Prompt->Clear();
    NiDll::NiStavik::ICwTreeItem* lib = Mgr()->iGetItemByRelFullName(L"\\Lib");
    QVERIFY(lib && lib->iGetType() != 3);
    m_Prompt->QueueDialog([&](QDialog* d) {
      shown = d->metaObject()->className();
      return int(QDialog::Rejected);
    });
    w->mListCwLrn_sigExptCws(lib);
    QCOMPARE(m_Prompt->Count(NmTest::EnPromptCall::Dialog), 1);
    QCOMPARE(shown, QString("NmExptMp3::NsExptGroup::WWizardExptGroup"));
    QCOMPARE(m_Prompt->Boxes().size(), size_t(0));

    m_Prompt->Clear();
    w->mListCwLrn_sigExptCws(nullptr);
    QCOMPARE(m_Prompt->Calls().size(), size_t(0));
  }

  // Pictures of the window on each page and of the exit question, to be looked at.
  void screenshots() {
    const QString dir = QString(TELLIMOR_BINARY_DIR) + "/screenshots/";
    QVERIFY(QDir().mkpath(dir));
    auto w = Window("\\Lib\\cwA");
    w->resize(1024, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    for (int page : {1, 2, 3, 4, 5}) {
      m_Prompt->Clear();
      m_Prompt->QueueButton(QMessageBox::Ok);  // page 3 has no widget in the network stand-in
      w->uSwitchPage(page);
      QCoreApplication::sendPostedEvents();
      const QString file = dir + QString("main_page%1.png").arg(page);
      QVERIFY(w->grab().save(file));
    }
    UIBase::TMessageBox box(w.get());
    box.aSetOptionKey("App/Ask Before Exit");
    box.aSetText(QCoreApplication::translate("QtAppBase", "Do you really want to exit Tellimor?"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.grab().save(dir + "exit_question.png"));
    m_Prompt->Clear();
  }

  void demoCoursewareLoadsForStudy() {
    const QString base = QString(TELLIMOR_BINARY_DIR) + "/demo/Welcome";
    std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
    QCOMPARE(cw->iLoadFromDirBaseName(base.toStdWString().c_str(), kCwLoad_Lrn), 0);
    QVERIFY(cw->getIntfTrgt()->iGetAllDilgIsValid());
    std::unique_ptr<NiCwIfo::ICwGet> get(NewCwGet());
    QCOMPARE(get->iLoadFromDirBaseName(base.toStdWString().c_str()), 0);
    QCOMPARE(get->getIntfTrgtGet()->iGetDilgCount(), 4);
    QFile ogg(base + ".ogg");
    QVERIFY(ogg.open(QIODevice::ReadOnly));
    const QByteArray md4 = QCryptographicHash::hash(ogg.readAll(), QCryptographicHash::Md4).toHex().toUpper();
    QCOMPARE(QByteArray(get->getIntfTrgtGet()->iGetHash()), md4);
    QCOMPARE(QByteArray(get->getIntfTrgtGet()->iGetLang()), QByteArray("en"));
    QCOMPARE(QByteArray(get->getIntfNatvGet()->iGetLang()), QByteArray("de"));
    // The German lines keep their umlauts through the file.
    QStringList natv;
    for (int i = 0; i < 4; ++i) natv << QString::fromUtf8(get->getIntfNatvGet()->iGetDilgTranTxt(i));
    QCOMPARE(natv, QStringList({"Willkommen bei Tellimor.", "Hör dir jeden Satz an.", "Dann sprich ihn laut nach.",
                                "Übe jeden Tag ein wenig."}));
  }

  void closeWithACoursewareTheManagerDoesNotKnow() {
    const QString outside = m_Tmp.path() + "/elsewhere";
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(MakeCw(outside + "/loose"));
    auto w = Window("\\Lib\\cwA", 1);
    w->mListCwAll_sigOpenNewCw(outside + "/loose");
    QCOMPARE(QString::fromStdWString(w->StudyPage()->aGetCwDirBaseName()), outside + "/loose");
    w->StudyPage()->mBttnLrnMode_Click(0);
    g_pOption->iSetBool("App/Ask Before Exit", false);
    g_pSettingGlbl->SetLrnMode(1);
    QVERIFY(w->close());
    QCOMPARE(QString(g_pSettingGlbl->GetLrnMtrl()), QString());
    QCOMPARE(g_pSettingGlbl->GetLrnMode(), 0);
    g_pOption->iSetBool("App/Ask Before Exit", true);
  }

  // A read of the audio that fails once is tried again: the courseware opens and plays, with no
  // box. One that keeps failing is told once, with the file and the system's reason, and not as
  // a kind of audio that is not supported.
  void audioReadErrorAtTheOpen_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("opens");
    QTest::newRow("one read fails") << "read:1:eio:.ogg" << true;
    QTest::newRow("every read fails") << "read:1+:eio:.ogg" << false;
  }
  void audioReadErrorAtTheOpen() {
    QFETCH(QString, rule);
    QFETCH(bool, opens);
    const QString folder = m_Tmp.path() + "/flaky-audio-" + QString::number(opens);
    const QString base = folder + "/cw";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(MakeCw(base));
    auto w = Window("\\Lib\\cwA");
    m_Prompt->Clear();
    if (!opens) m_Prompt->QueueButton(QMessageBox::Ok);
    setenv("TELLIMOR_FS_FAULT", rule.toUtf8().constData(), 1);
    w->mListCwAll_sigOpenNewCw(base);
    QTRY_VERIFY(!w->StudyPage()->IsBusy());
    QCoreApplication::processEvents();
    unsetenv("TELLIMOR_FS_FAULT");
    const auto boxes = m_Prompt->Boxes();
    if (opens) {
      QVERIFY2(boxes.empty(), boxes.empty() ? "" : qPrintable(boxes[0].text));
      QVERIFY(w->StudyPage()->Courseware()->iGetIsLoaded());
      QVERIFY(PlayButtons(w.get()).first > 0);
    } else {
      QCOMPARE(boxes.size(), size_t(1));
      QCOMPARE(boxes[0].text, "Cannot read the audio file:\n  \"" + base + ".ogg\"\n" + NmUtils::SystemReason(EIO));
    }
    m_Prompt->Clear();
  }

  // A courseware whose audio file is gone: one box per open that says what to do, and no player,
  // frame or editor tries the file again afterwards.
  void missingAudioIsToldOncePerOpen() {
    QVERIFY(QDir().mkpath(m_Root + "/Mute"));
    const QString base = m_Root + "/Mute/silent";
    QVERIFY(MakeCw(base));
    QVERIFY(QFile::remove(base + ".ogg"));
    Mgr()->iRefreshAll();
    QVERIFY(WaitKnown("\\Mute\\silent"));
    auto expectOneBox = [&](const char* when) {
      const auto boxes = m_Prompt->Boxes();
      QVERIFY2(boxes.size() == 1, qPrintable(QString("%1: %2 boxes").arg(when).arg(boxes.size())));
      QCOMPARE(boxes[0].title, QString("Warning"));
      QVERIFY2(boxes[0].text.contains("\"" + base + ".ogg\""), qPrintable(boxes[0].text));
      QVERIFY2(boxes[0].text.contains("Put the audio file back at that path"), qPrintable(boxes[0].text));
      QVERIFY2(boxes[0].text.contains("make the courseware again"), qPrintable(boxes[0].text));
    };
    g_pOption->iSetBool("App/Ask Before Exit", false);
    // Opened at start, from the list page, and straight over the courseware open in the frame.
    enum { kFromList, kAtStart, kOverOpen };
    for (int how : {kFromList, kAtStart, kOverOpen}) {
      const bool atStart = how == kAtStart;
      m_Prompt->Clear();
      auto w = atStart ? Window("\\Mute\\silent") : how == kFromList ? ShownForList("\\Lib\\cwA") : Window("\\Lib\\cwA");
      UIMain::VStudyMain* page = w->StudyPage();
      if (!atStart) {
        m_Prompt->Clear();
        w->mListCwAll_sigOpenNewCw(base);
      }
      expectOneBox(atStart ? "at start" : how == kFromList ? "from the list" : "over the open one");
      QCOMPARE(w->CurrentPage(), atStart ? 1 : 2);
      QCOMPARE(IndicatorText(w.get()), QString("The audio file of this courseware is missing."));
      QVERIFY(!page->Courseware()->iGetIsLoaded());
      // The editor is not offered for it, nor are the modes.
      QVERIFY(!page->ModifyButton()->isEnabled());
      QVERIFY(!page->ExtenButton()->isEnabled());
      // Nothing is open: the list marks no courseware, and no play button can be pressed.
      w->mBttnCourseware_clicked();
      QTreeView* view = ListView(w.get());
      QVERIFY(view);
      QCOMPARE(MarkedOpen(view), QStringList());
      w->mBttnStudy_clicked();
      for (int mode : {1, 0}) {
        page->mBttnLrnMode_Click(mode);
        const QPair<int, int> buttons = PlayButtons(w.get());
        QVERIFY2(buttons.second > 0 && buttons.first == 0,
                 qPrintable(QString("mode %1: %2 of %3 enabled").arg(mode).arg(buttons.first).arg(buttons.second)));
      }
      // Whatever the learner does next, nothing tries the file again.
      w->mBttnStudy_clicked();
      page->mBttnLrnMode_Click(0);
      page->mBttnLrnMode_Click(1);
      w->mBttnCourseware_clicked();
      w->mBttnStudy_clicked();
      // Steps deferred to the page's idle moment have run.
      QTRY_VERIFY(!page->IsBusy());
      QCoreApplication::processEvents();
      expectOneBox("afterwards");
      // Opened again, it is told again, once.
      m_Prompt->Clear();
      w->mListCwAll_sigOpenNewCw(base);
      expectOneBox("opened again");
      QCOMPARE(w->windowTitle(), QString("Tellimor"));
      // A courseware that plays brings the buttons and the list's mark back.
      w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
      QVERIFY(page->Courseware()->iGetIsLoaded());
      QVERIFY(PlayButtons(w.get()).first > 0);
      auto* bar = Frame(w.get())->findChild<NmPlayCw::VPlayBttnBase*>();
      QVERIFY(bar && bar->jGetBttn(NmPlayCw::kPlayBttn_Play)->isEnabled());
      w->mBttnCourseware_clicked();
      QVERIFY(MarkedOpen(ListView(w.get())).contains("cwB"));
      w->mBttnStudy_clicked();
      QVERIFY(w->close());
    }
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // A courseware on a read-only file system opens for study; the status line says once that its
  // progress is not kept, no box comes at the open nor when the learner moves on, and nothing in
  // its folder changes.
  void readOnlyCoursewareIsStudiedAndSaysSo() {
    const QString folder = m_Root + "/ReadOnly";
    QVERIFY(QDir().mkpath(folder));
    {
      NmTest::CSmallDisk disk(8, folder.toStdString());
      if (!disk.Ok()) QSKIP("no tmpfs can be mounted here");
      const QString base = folder + "/kept";
      QVERIFY(MakeCw(base));
      Mgr()->iRefreshAll();
      QVERIFY(WaitKnown("\\ReadOnly\\kept"));
      QVERIFY(disk.MakeReadOnly());
      QDir dir(folder);
      const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      QFile mt(base + ".mt1");
      QVERIFY(mt.open(QIODevice::ReadOnly));
      const QByteArray script = mt.readAll();
      mt.close();

      g_pOption->iSetBool("App/Ask Before Exit", false);
      m_Prompt->Clear();
      auto w = Window("\\Lib\\cwA");
      UIMain::VStudyMain* page = w->StudyPage();
      QVERIFY(!page->IsCwReadOnly());
      w->mListCwAll_sigOpenNewCw(base);
      QVERIFY(page->Courseware()->iGetIsLoaded());
      QCOMPARE(QString::fromStdWString(page->aGetCwDirBaseName()), base);
      QVERIFY(page->IsCwReadOnly());
      QCOMPARE(IndicatorText(w.get()), QString("This courseware is read-only: your progress in it is not kept."));
      QVERIFY(page->ExtenButton()->isEnabled());
      QVERIFY(IsOpen(Frame(w.get())));
      QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
      // The editor does not take it, and says why.
      page->mBttnModify_triggered(page->ActionModiTrgt());
      QVERIFY(!page->EditorPage());
      const auto boxes = m_Prompt->Boxes();
      QCOMPARE(boxes.size(), size_t(1));
      QVERIFY2(boxes[0].text.contains("\"" + base + "\" cannot be edited: it lies where you cannot write"),
               qPrintable(boxes[0].text));
      QVERIFY(page->aCloseEditor());
      m_Prompt->Clear();
      // Moving on saves nothing of it and asks nothing.
      w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
      QVERIFY(!page->IsCwReadOnly());
      QCOMPARE(IndicatorText(w.get()), QString("cwB"));
      w->mListCwAll_sigOpenNewCw(base);
      QVERIFY(page->IsCwReadOnly());
      QVERIFY(w->close());
      QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
      QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
      QVERIFY(mt.open(QIODevice::ReadOnly));
      QCOMPARE(mt.readAll(), script);
    }
    QVERIFY(QDir(folder).removeRecursively());
    Mgr()->iRefreshAll();
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // The rights of a courseware's folder change while it is open: the open's answer stands.
  // Opened read-only and then made writable, it stays read-only, and moving on tells no failed
  // save and writes nothing; opened writable and then made read-only, moving on tells that the
  // learning was not kept, and why. A read-only file system as root, else a folder of mode 0555.
  void rightsChangedWhileOpenKeepTheOpensAnswer() {
    const QString folder = m_Root + "/Turned";
    QVERIFY(QDir().mkpath(folder));
    {
      NmTest::CSmallDisk disk(8, folder.toStdString());
      const bool mounted = disk.Ok();
      if (!mounted && !NmTestPriv::ModesBind())
        QSKIP("no tmpfs can be mounted here, and folder modes do not bind this user (root)");
      const QByteArray path = folder.toLocal8Bit();
      const auto writable = [&](bool on) {
        if (mounted)
          return ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | (on ? 0 : MS_RDONLY), nullptr) == 0;
        return ::chmod(path.constData(), on ? 0755 : 0555) == 0;
      };
      const QString base = folder + "/turned";
      QVERIFY(MakeCw(base));
      Mgr()->iRefreshAll();
      QVERIFY(WaitKnown("\\Turned\\turned"));
      g_pOption->iSetBool("App/Ask Before Exit", false);
      m_Prompt->Clear();
      auto w = Window("\\Lib\\cwA");
      UIMain::VStudyMain* page = w->StudyPage();
      const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      };

      QVERIFY(writable(false));
      w->mListCwAll_sigOpenNewCw(base);
      QVERIFY(page->IsCwReadOnly());
      QCOMPARE(IndicatorText(w.get()), QString("This courseware is read-only: your progress in it is not kept."));
      QVERIFY(writable(true));
      const QStringList names = entries();
      w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwB");
      QVERIFY(!page->IsCwReadOnly());
      QCOMPARE(m_Prompt->Boxes().size(), size_t(0));
      QCOMPARE(entries(), names);

      w->mListCwAll_sigOpenNewCw(base);
      QVERIFY(!page->IsCwReadOnly());
      QCOMPARE(IndicatorText(w.get()), QString("turned"));
      QVERIFY(writable(false));
      for (int i = 0; i < 3; ++i) m_Prompt->QueueButton(QMessageBox::Ok);
      w->mListCwAll_sigOpenNewCw(m_Root + "/Lib/cwA");
      const auto boxes = m_Prompt->Boxes();
      QVERIFY(!boxes.empty());
      for (const auto& box : boxes)
        QVERIFY2(box.text.startsWith("The learning history of \"" + base + "\" was not saved.") &&
                     box.text.contains("This folder cannot be written"),
                 qPrintable(box.text));
      QVERIFY(writable(true));
      m_Prompt->Clear();
      QVERIFY(w->close());
    }
    QVERIFY(QDir(folder).removeRecursively());
    Mgr()->iRefreshAll();
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // Opening the editor in each of its modes and leaving it, five times over, leaves the window
  // where and as large as the learner had it, on a window two thirds of a 1600 x 1000 screen; so
  // does every other page. What the close saves is that place.
  void pagesLeaveTheWindowSizeAlone() {
    g_pOption->iSetBool("App/Ask Before Exit", false);
    auto w = Window("\\Lib\\cwA");
    const QRect place(40, 30, 1066, 666);
    w->setGeometry(place);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(w->geometry(), place);
    UIMain::VStudyMain* page = w->StudyPage();
    QVERIFY(page->Courseware()->iGetIsLoaded());
    for (int round = 0; round < 5; ++round) {
      for (QAction* mode : {page->ActionModiTrgt(), page->ActionModiTran(), page->ActionModiPrgp(),
                            page->ActionModiPlain()}) {
        const QString what = QString("round %1, %2").arg(round).arg(mode->text());
        page->mBttnModify_triggered(mode);
        QVERIFY2(page->EditorPage(), qPrintable(what));
        QTest::qWait(30);
        QVERIFY2(w->geometry() == place, qPrintable(what + ": " + QString("%1x%2").arg(w->width()).arg(w->height())));
        QVERIFY2(page->aCloseEditor(), qPrintable(what));
        QTest::qWait(30);
        QVERIFY2(w->geometry() == place, qPrintable(what + " returned"));
      }
    }
    m_Prompt->QueueButton(QMessageBox::Ok);  // page 3 has no widget in the network stand-in
    for (int p : {1, 4, 5, 3, 2}) {
      w->uSwitchPage(p);
      QTest::qWait(30);
      QVERIFY2(w->geometry() == place, qPrintable(QString("page %1").arg(p)));
    }
    QVERIFY(w->close());
    UIMain::SWindowPlace saved;
    QVERIFY(UIMain::ReadWindowPlace(UIMain::WFormMain::WindowPlaceFile(), &saved));
    QCOMPARE(saved.geometry, place);
    QVERIFY(!saved.maximized);
    g_pOption->iSetBool("App/Ask Before Exit", true);
    m_Prompt->Clear();
  }

  // The editor page in each mode. At the window's first size (1066 x 666) nothing around the
  // mode's frame scrolls and the frame shows whole; at 900 x 500 Return, the mode buttons and the
  // left tools show whole, and so does a dialogue row of the script view.
  void editorPageFitsTheWindow_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    // 912x540: the first-start window on a 1366x768 screen.
    for (const QSize& size : {QSize(1066, 666), QSize(912, 540), QSize(900, 500)})
      for (int mode : {1, 2, 3, 4})
        QTest::newRow(qPrintable(QString("mode %1 at %2x%3").arg(mode).arg(size.width()).arg(size.height())))
            << mode << size;
  }
  void editorPageFitsTheWindow() {
    QFETCH(int, mode);
    QFETCH(QSize, size);
    auto w = Window("\\Lib\\cwA");
    w->resize(size);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    UIMain::VStudyMain* page = w->StudyPage();
    QAction* const actions[] = {page->ActionModiTrgt(), page->ActionModiTran(), page->ActionModiPrgp(),
                                page->ActionModiPlain()};
    page->mBttnModify_triggered(actions[mode - 1]);
    auto* editor = qobject_cast<NmModify::WModiContainerV2*>(page->EditorPage());
    QVERIFY(editor);
    QCOMPARE(editor->CurrentMode(), mode);
    QTRY_COMPARE(w->size(), size);
    QWidget* frame = editor->CurrentFrame();
    auto* view = frame->findChild<UiDrawCwModi::UiScriptModi::WDrawScriptModiBase*>();
    QVERIFY(view);
    // The view has drawn its rows and settled where it scrolls to; what it shows is checked below.
    (void)QTest::qWaitFor([&] {
      const QRect first = FirstScriptRow(view);
      return !first.isEmpty() && ShownOfWidget(view->viewport(), first) == first;
    });

    std::vector<std::pair<QWidget*, QString>> tools = {{editor->ReturnButton(), "Return"}};
    for (int m : {1, 2, 3, 4}) tools.push_back({editor->ModeButton(m), editor->ModeButton(m)->text()});
    for (QToolButton* b : {editor->UndoButton(), editor->RedoButton(), editor->ReloadButton(), editor->SaveButton()})
      tools.push_back({b, b->text()});
    if (size == QSize(1066, 666)) tools.push_back({frame, "the mode's frame"});
    const auto toolsShow = [&tools](const QString& when) {
      for (const auto& tool : tools) {
        const QRect shown = ShownOfWidget(tool.first, tool.first->rect());
        QVERIFY2(shown == tool.first->rect(),
                 qPrintable(QString("%1 at %2 shows %3 %4")
                                .arg(tool.second, RectOfWidget(tool.first, tool.first->rect()))
                                .arg(shown.width() * shown.height())
                                .arg(when)));
      }
    };
    toolsShow("at the start");
    if (QTest::currentTestFailed()) return;
    const QRect row = FirstScriptRow(view);
    QVERIFY2(!row.isEmpty(), "no dialogue row drawn");
    const QRect shownRow = ShownOfWidget(view->viewport(), row);
    QVERIFY2(shownRow == row, qPrintable(QString("the first row at %1 shows %2 in a view of %3x%4")
                                             .arg(RectOfWidget(view->viewport(), row),
                                                  RectOfWidget(view->viewport(), shownRow))
                                             .arg(view->viewport()->width())
                                             .arg(view->viewport()->height())));
    if (size != QSize(900, 500)) {
      // No scroll area around the script view scrolls: the window's page area among them.
      for (QWidget* p = view->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area) continue;
        QVERIFY2(!area->verticalScrollBar()->isVisible() && !area->horizontalScrollBar()->isVisible(),
                 qPrintable(QString("%1 scrolls: %2x%3 shown of %4x%5")
                                .arg(area->metaObject()->className())
                                .arg(area->viewport()->width())
                                .arg(area->viewport()->height())
                                .arg(editor->minimumSizeHint().width())
                                .arg(editor->minimumSizeHint().height())));
      }
    }
    // Scrolled to the end of whatever scrolls around the script view, the tools still show.
    for (QWidget* p = view->parentWidget(); p; p = p->parentWidget())
      if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
      }
    QApplication::processEvents();
    toolsShow("scrolled to the end");
    if (QTest::currentTestFailed()) return;
    QVERIFY(page->aCloseEditor());
    m_Prompt->Clear();
  }

  void switchingToTheShownPageRepeatsIt() {
    auto w = Window("\\Lib\\cwA");
    w->uSwitchPage(4);
    QCOMPARE(w->CurrentPage(), 4);
    QCOMPARE(w->PreviousPage(), 2);
    w->uSwitchPage(4);
    QCOMPARE(w->PreviousPage(), 4);
    const auto pages = w->PageNumbers();
    QCOMPARE(int(std::count(pages.begin(), pages.end(), 4)), 1);
    // The creation page's Return now stays on page 4.
    w->mCwCreate_sigReturn();
    QCOMPARE(w->CurrentPage(), 4);
  }
};

QTEST_MAIN(StudyPageTest)
#include "StudyPageTest.moc"

// The program's entry run by the tests. TELLIMOR_PROBE_ANSWERS lists the answers of the boxes and
// dialogs in order ("Ok", "Yes", "No", "Cancel", "D0", "D1"); TELLIMOR_PROBE_REPORT names a file
// that receives one line per box or dialog ("box<TAB>title<TAB>text" or "dialog<TAB>class") and
// "fail<TAB>message" for a call the script did not expect. The main window is closed once shown.
// A box's answer may also be "Return", "Escape" or "Click": the box is run as the program runs it
// and, once shown, gets a real key press or a real click on its default button; the report gets
// "answered<TAB>how<TAB>button", or "fail<TAB>..." when the box stayed open, which then closes it.
// "Outside": once shown, the report gets "box-button<TAB>x,y" (its default button's centre on the
// screen) and the box waits for input from the window system, 20 s at most.
// TELLIMOR_PROBE_PAGES lists pages to switch to before the close ("5,2"); after them the report
// gets "page<TAB>current<TAB>previous<TAB>pages made".
// TELLIMOR_PROBE_PRINT_SHOWN=1 prints "shown <ns since the epoch>" once the window is shown, and
// "ready <ns>" once the start's open has ended.
// TELLIMOR_PROBE_REJECT_OPTIONS=1: the option start-up reads the file and then reports a failure.
// TELLIMOR_PROBE_HOLD_START=1: the steps on the worker wait until a box has shown (20 s at most),
// so that the start's box comes while the start waits for its reading of the library;
// "answered": until a box has been answered, so that the busy box shows behind it.
// TELLIMOR_PROBE_STATE=1: once shown, the report gets "state<TAB>page<TAB>open courseware<TAB>status
// text", "geometry<TAB>x,y,w,h" of the window and "screen<TAB>x,y,w,h" of the available area.
// TELLIMOR_PROBE_OPEN lists courseware (relative to the courseware folder) opened from the list
// in order before the close ("Lib/cwA,Lib/cwB").
// TELLIMOR_PROBE_PLACE=x,y,w,h moves and resizes the window before the opens.
// TELLIMOR_PROBE_SCREENSHOT=<path without .png>: the screen on the page shown first and then on
// the courseware page, as <path>.png and <path>_courseware.png (needs a real display).
// TELLIMOR_PROBE_CLOSE_MS: how long after the show the close comes (300 by default).
// TELLIMOR_PROBE_SESSION=1: after the opens, a learner's session on the open courseware: it plays
// for a while in both modes, the editor is opened in each of its modes and left, the courseware is
// exported to MP3 (the export window's answer "Export" starts it and waits for its end) and the
// translation timer is given its time; then the report gets "session<TAB>done".
// TELLIMOR_PROBE_SHOT_DIR=<folder>: where the steps' pictures go. With TELLIMOR_PROBE_SHOW_BOXES=1
// every box and dialog is also shown for real, its screen saved there as <prefix><its title>.png
// (TELLIMOR_PROBE_BOX_PREFIX, lower case, non-letters as "_"), and then answered as scripted.
// TELLIMOR_PROBE_STEPS lists steps taken after the opens and the session, in order: "about", "help",
// "mode=N" (learning mode), "open=REL" (the courseware REL of the courseware folder opened from the
// list), "courseware" and "study" (the top bar's buttons), "expand" (every shown
// tree opened), "click=courseware" and "click=study" (a real click on the top bar's button, giving
// "clicked<TAB>name<TAB>page before<TAB>page after"), "await-click=courseware" and
// "await-click=study" (the same once the button, given as "button<TAB>name<TAB>x,y" on the screen,
// is clicked from outside, 20 s at most), "play", "translate"
// (the translation timer's timeout, with the window active), "wait=MS", "shot=NAME" (the screen
// as NAME.png), and reports: "title" gives "title<TAB>window title", "icon" gives "icon<TAB>sizes
// of the window icon", "export-button" gives "export-button<TAB>visible|cut<TAB>x,y,w,h in the
// page area", "play-buttons" gives "play-buttons<TAB>enabled count<TAB>shown count" of the
// current frame's play row.
// Editor steps: "editor=N" opens the editor in mode N (1 Dialog, 2 Translation, 3 Paragraph,
// 4 Plain) as the Modify menu does, "editor-mode=N" clicks its mode button N, "editor-return"
// leaves it, and "editor-tools" gives "editor-tools<TAB>shown|cut: names<TAB>page area
// scrolls|fits<TAB>first dialogue row shown|cut|none" (Return, the mode buttons and Undo, Redo,
// Reload and Save whole in the window; the window's page area; the script view's first row).
// TELLIMOR_PROBE_PLACES=1: every box and dialog is shown before it is answered and, once shown,
// the report gets "placed<TAB>name<TAB>frame x,y,w,h<TAB>available area x,y,w,h" of it (an export
// window once per rule kind, Simple and Complex, and per page; a wizard per page it can reach
// without input), its picture saved in TELLIMOR_PROBE_SHOT_DIR when that is set. Steps for it:
// "export-study" (the current frame's export button),
// "export-list" and "export-group" (the library's export of the open courseware and of its
// folder), "wizards" (each wizard of the creation page), "split", "option"; while they run, each
// box is answered Ok and each dialog D0, without the answers' list. "dict-popup=WORD": the pop-up
// dictionary switched on and the pointer moved onto WORD in the study view's script, its pop-up
// given as "placed<TAB>dict popup ..." after "dict-word<TAB>x,y,w,h" (the word on the screen) and
// "dict-scroll<TAB>on|off" (the pop-up's scroll bar).
// TELLIMOR_PROBE_AUDIO=<audio file>: the report gets "audio-at-show<TAB>1" or "...0" (whether the
// audio library was in the process at the first show) and, before the close, "play<TAB>open
// result<TAB>position in ms after 300 ms of play" from a file player of the playback factory, or
// "play<TAB>none" when there is no player.
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QPixmap>
#include <QRadioButton>
#include <QWizard>
#include <QScreen>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeView>
#include <QWidget>
#include <QtTest>
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "base/PromptService.h"
#include "options/IOption.h"
#include "app/AppMain.h"
#include "app/VStudyMain.h"
#include "app/WFormMain.h"
#include "editor/WModiContainerV2.h"
#include "editor/WModiFrames.h"
#include "base/AppDirs.h"
#include "creation/WMtrlCreateMain.h"
#include "export/ExptGroupPages.h"
#include "export/ExptSngl.h"
#include "export/RuleEditDilg.h"
#include "export/WWizardExptGroup.h"
#include "playback/AudioPlayerFactory.h"
#include "shell/CAsideStep.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/VStatusBar.h"
#include "StavikIntf.h"
#include "outside/Dict.h"
#include "study/ILrnModeFrame.h"
#include "study/StudyDraw.h"
#include "study/WLrnModeBaseV2.h"
#include "study/WPlayCwBase.h"
#include "views/ScriptView.h"

namespace {

QString Env(const char* name) { return QString::fromLocal8Bit(std::getenv(name)); }

// Whether a box has shown or been answered (TELLIMOR_PROBE_HOLD_START), for the steps that wait.
std::mutex g_ShownMutex;
std::condition_variable g_ShownCv;
bool g_bBoxShown = false;

void BoxShown(bool answered) {
  if (answered != (Env("TELLIMOR_PROBE_HOLD_START") == "answered")) return;
  std::lock_guard<std::mutex> lock(g_ShownMutex);
  g_bBoxShown = true;
  g_ShownCv.notify_all();
}

void WaitForABox(const QString&) {
  std::unique_lock<std::mutex> lock(g_ShownMutex);
  g_ShownCv.wait_for(lock, std::chrono::seconds(20), [] { return g_bBoxShown; });
}

QString ButtonName(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Ok:
      return "Ok";
    case QMessageBox::Yes:
      return "Yes";
    case QMessageBox::No:
      return "No";
    case QMessageBox::Cancel:
      return "Cancel";
    default:
      return QString::number(b);
  }
}

void Wait(int ms);

void GrabScreen(const QString& file);

// Shows a box or dialog for real and saves the screen under its title (TELLIMOR_PROBE_SHOW_BOXES).
void ShowAndGrab(QWidget* shown, const QString& title) {
  const QString dir = Env("TELLIMOR_PROBE_SHOT_DIR");
  if (dir.isEmpty() || Env("TELLIMOR_PROBE_SHOW_BOXES").isEmpty()) return;
  QString name = Env("TELLIMOR_PROBE_BOX_PREFIX") + title.toLower();
  for (QChar& c : name)
    if (!c.isLetterOrNumber()) c = '_';
  shown->show();
  shown->raise();
  shown->activateWindow();
  Wait(700);
  GrabScreen(dir + "/" + name + ".png");
  shown->hide();
}

QString RectText(const QRect& r);
QStringList Unreachable(QWidget* window);

// Whether boxes and dialogs are placed and measured (TELLIMOR_PROBE_PLACES).
bool Placing() { return !Env("TELLIMOR_PROBE_PLACES").isEmpty(); }

// Shows the window, lets it be placed, and gives its "placed" line; the window is hidden again.
QString PlacedLine(QWidget* shown, const QString& name) {
  if (!shown->isVisible()) shown->show();
  Wait(150);
  // And what the program posted in answer (its layout passes, each posting the next one, and the
  // placement once the window has its size), however long the loop took for them.
  for (int pass = 0; pass < 20; ++pass) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  QRect area;
  if (QScreen* screen = shown->screen()) area = screen->availableGeometry();
  // With a folder for pictures, the screen as it shows the window.
  if (!Env("TELLIMOR_PROBE_SHOT_DIR").isEmpty()) {
    QString file = "placed " + name;
    for (QChar& c : file)
      if (!c.isLetterOrNumber()) c = '_';
    GrabScreen(Env("TELLIMOR_PROBE_SHOT_DIR") + "/" + file + ".png");
  }
  QString line = "placed\t" + name + "\t" + RectText(shown->frameGeometry()) + "\t" + RectText(area);
  // A dialog's controls, once it is placed.
  if (qobject_cast<QDialog*>(shown) && !qobject_cast<QMessageBox*>(shown)) {
    const QStringList cut = Unreachable(shown);
    line += "\nreach\t" + name + "\t" + (cut.isEmpty() ? QString("whole") : "cut: " + cut.join(", "));
  }
  return line;
}

bool ShownWhole(const QWidget* w, const QRect& r);

// The shown controls of window that the learner cannot reach: cut by the window or by a widget
// above them, or in a scroll area's content past what its scroll bars reach.
QStringList Unreachable(QWidget* window) {
  QStringList cut;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != window) continue;
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QProgressBar*>(w))
      continue;
    if (qobject_cast<QScrollBar*>(w->parentWidget())) continue;
    QScrollArea* area = nullptr;
    for (QWidget* p = w->parentWidget(); p && p != window && !area; p = p->parentWidget())
      area = qobject_cast<QScrollArea*>(p);
    bool whole;
    if (area && area->widget() && area->widget()->isAncestorOf(w)) {
      QWidget* content = area->widget();
      const QRect in(w->mapTo(content, QPoint(0, 0)), w->size());
      const QSize view = area->viewport()->size();
      whole = content->rect().contains(in) && ShownWhole(area->viewport(), area->viewport()->rect()) &&
              content->height() <= view.height() + area->verticalScrollBar()->maximum() &&
              content->width() <= view.width() + area->horizontalScrollBar()->maximum() &&
              (content->height() <= view.height() || area->verticalScrollBar()->isVisible());
    } else {
      whole = ShownWhole(w, w->rect());
    }
    if (!whole) {
      auto* b = qobject_cast<QAbstractButton*>(w);
      cut << (b && !b->text().isEmpty() ? b->text() : QString(w->metaObject()->className()));
    }
  }
  return cut;
}

// The "placed" lines of a dialog: once as it opens; an export window's rule panel once per rule
// kind (Simple, Complex) on each page that has one; a wizard's pages as far as they go without
// input (the group export's not as far as its export).
QStringList PlacedLines(QDialog* dialog, const QString& name) {
  QStringList lines;
  lines << PlacedLine(dialog, name);
  auto rules = [&](const QString& where) {
    for (auto* editor : dialog->findChildren<NmExptMp3::NsRuleEdit::WRuleEditDilg*>()) {
      if (!editor->isVisible()) continue;
      for (const auto& kind : {std::make_pair(0, "Simple"), std::make_pair(6, "Complex")}) {
        editor->Bttn(kind.first)->click();
        lines << PlacedLine(dialog, name + where + " " + kind.second);
      }
    }
  };
  if (auto* library = qobject_cast<NmExptMp3::NsExptSingle::WExptSnglCw*>(dialog)) {
    library->RadioDilg()->click();
    rules(" dialogues");
    library->RadioTime()->click();
    lines << PlacedLine(dialog, name + " time");
  } else {
    rules("");
  }
  if (auto* wizard = qobject_cast<QWizard*>(dialog)) {
    auto* group = dynamic_cast<NmExptMp3::NsExptGroup::WWizardExptGroup*>(dialog);
    for (int pages = 0; pages < 8; ++pages) {
      const int at = wizard->currentId();
      if (wizard->nextId() < 0 || (group && wizard->nextId() == group->ExptingPageId())) break;
      wizard->next();
      if (wizard->currentId() == at) break;
      const QString page = QString(" page %1").arg(wizard->currentId());
      lines << PlacedLine(dialog, name + page);
      rules(page);
    }
  }
  dialog->hide();
  return lines;
}

class CProbePrompt : public NmPrompt::IPromptService {
 public:
  CProbePrompt() {
    m_Answers = QString::fromLocal8Bit(std::getenv("TELLIMOR_PROBE_ANSWERS")).split(',', Qt::SkipEmptyParts);
    m_Report.setFileName(QString::fromLocal8Bit(std::getenv("TELLIMOR_PROBE_REPORT")));
    if (!m_Report.fileName().isEmpty()) m_Report.open(QIODevice::WriteOnly | QIODevice::Append);
  }
  QMessageBox::StandardButton Box(const NmPrompt::SBoxRequest& r) override {
    aWrite("box\t" + r.title + "\t" + QString(r.text).replace('\n', "\\n"));
    const QString how = m_Answers.isEmpty() || m_bPlacingSteps ? QString() : m_Answers.first();
    if (how == "Return" || how == "Escape" || how == "Click" || how == "Outside") return aAnswerForReal(r, aNext());
    {
      QMessageBox box(r.kind, r.title, r.text, r.buttons, r.parent);
      if (!r.informativeText.isEmpty()) box.setInformativeText(r.informativeText);
      ShowAndGrab(&box, r.title);
      if (Placing()) {
        aWrite(PlacedLine(&box, "box " + r.title));
        box.hide();
      }
    }
    if (m_bPlacingSteps) return QMessageBox::Ok;
    const QString a = aNext();
    if (a == "Yes") return QMessageBox::Yes;
    if (a == "No") return QMessageBox::No;
    if (a == "Cancel") return QMessageBox::Cancel;
    if (a != "Ok") aWrite("fail\tbox without its answer: " + a);
    return QMessageBox::Ok;
  }
  QString OpenFile(const NmPrompt::SFileRequest&) override { return aFile(); }
  QStringList OpenFiles(const NmPrompt::SFileRequest&) override { return {}; }
  QString SaveFile(const NmPrompt::SFileRequest&) override { return aFile(); }
  QString Folder(const NmPrompt::SFileRequest&) override { return aFile(); }
  int ExecDialog(QDialog* dialog) override {
    aWrite(QString("dialog\t") + dialog->metaObject()->className());
    ShowAndGrab(dialog, dialog->windowTitle().isEmpty() ? QString(dialog->metaObject()->className()).section(':', -1)
                                                        : dialog->windowTitle());
    if (Placing())
      for (const QString& line : PlacedLines(dialog, dialog->metaObject()->className())) aWrite(line);
    if (m_bPlacingSteps) return QDialog::Rejected;
    const QString a = aNext();
    if (a == "D1") return QDialog::Accepted;
    if (a == "Export") return aExport(dialog);
    if (a == "Tick") {
      // Ticks the dialog's first check box (the tips' never-show box), then closes it.
      if (QCheckBox* box = dialog->findChild<QCheckBox*>()) box->setChecked(true);
      return QDialog::Accepted;
    }
    if (a != "D0") aWrite("fail\tdialog without its answer: " + a);
    return QDialog::Rejected;
  }

  void Write(const QString& line) { aWrite(line); }
  // While the steps that open windows to place them run: boxes answered Ok, dialogs D0.
  void SetPlacingSteps(bool on) { m_bPlacingSteps = on; }

 private:
  // Starts the export of the window's time page and waits for its end (a minute at most).
  int aExport(QDialog* dialog);
  QMessageBox::StandardButton aAnswerForReal(const NmPrompt::SBoxRequest& r, const QString& how);
  QString aFile() {
    aWrite("fail\tfile chooser");
    return QString();
  }
  QString aNext() { return m_Answers.isEmpty() ? QString() : m_Answers.takeFirst(); }
  void aWrite(const QString& line) {
    if (!m_Report.isOpen()) return;
    m_Report.write(line.toUtf8() + "\n");
    m_Report.flush();
  }
  QStringList m_Answers;
  QFile m_Report;
  bool m_bPlacingSteps = false;
};

// The box run by the program's own prompt service; once shown, a real key press or click on its
// window, as a learner gives it.
QMessageBox::StandardButton CProbePrompt::aAnswerForReal(const NmPrompt::SBoxRequest& r, const QString& how) {
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
    watch.stop();
    BoxShown(false);
    const QString dir = Env("TELLIMOR_PROBE_SHOT_DIR");
    if (!dir.isEmpty() && !Env("TELLIMOR_PROBE_SHOW_BOXES").isEmpty()) {
      Wait(700);
      GrabScreen(dir + "/" + Env("TELLIMOR_PROBE_BOX_PREFIX") + "start_box.png");
    }
    QWindow* window = box->windowHandle();
    if (how == "Outside") {
      Wait(300);
      QAbstractButton* button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
      const QPoint at = button ? button->mapToGlobal(button->rect().center()) : QPoint();
      aWrite(QString("box-button\t%1,%2").arg(at.x()).arg(at.y()));
      QTimer::singleShot(20000, box, [this, box] {
        aWrite("fail\tthe box stayed open");
        box->done(QMessageBox::Ok);
      });
      return;
    }
    if (how == "Click") {
      QAbstractButton* button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
      if (button)
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, button->mapTo(box, button->rect().center()));
    } else {
      QTest::keyClick(window, how == "Return" ? Qt::Key_Return : Qt::Key_Escape);
    }
    if (box->isVisible()) {
      aWrite("fail\tthe box stayed open after " + how);
      box->done(QMessageBox::Ok);
    }
  });
  watch.start(10);
  const QMessageBox::StandardButton answer = NmPrompt::QtPromptService()->Box(r);
  aWrite("answered\t" + how + "\t" + ButtonName(answer));
  BoxShown(true);
  return answer;
}

int CProbePrompt::aExport(QDialog* dialog) {
  auto* window = qobject_cast<NmExptMp3::NsExptSingle::WExptSnglCw*>(dialog);
  if (!window || !window->TimePage()) {
    aWrite("fail\tno export window");
    return QDialog::Rejected;
  }
  NmExptMp3::NsExptSingle::VSnglCwTime* page = window->TimePage();
  page->mBttnStart_clicked();
  for (int i = 0; i < 600 && page->iIsExporting(); ++i) Wait(100);
  aWrite(QString("export\t%1").arg(page->iIsExporting() ? "running" : "ended"));
  // The page's progress timer asks its closing question after the end: waited for (ten seconds
  // at most), so that a slow machine answers it before anything that follows.
  const int answers = m_Answers.size();
  for (int i = 0; i < 100 && m_Answers.size() == answers && !page->iIsExporting(); ++i) Wait(100);
  return QDialog::Accepted;
}

// A learner's session on the open courseware (TELLIMOR_PROBE_SESSION).
void RunSession(UIMain::WFormMain* window, CProbePrompt* prompt) {
  UIMain::VStudyMain* page = window->StudyPage();
  for (int mode : {1, 0}) {
    page->mBttnLrnMode_Click(mode);
    if (NmLrnMode::ILrnModeFrame* frame = page->CurrentFrame()) frame->iCtrlPlay(false);
    Wait(700);
    page->aCtrlStop();
  }
  for (QAction* action : {page->ActionModiTrgt(), page->ActionModiTran(), page->ActionModiPrgp(), page->ActionModiPlain()}) {
    page->mBttnModify_triggered(action);
    Wait(300);
    if (!page->aCloseEditor()) prompt->Write("fail\teditor kept open");
    Wait(100);
  }
  const std::wstring open = page->aGetCwDirBaseName();
  NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  NiDll::NiStavik::ICwTreeItem* item = mgr && !open.empty() ? mgr->iGetItemByFullName(open.c_str()) : nullptr;
  if (item)
    window->mListCwLrn_sigExptCws(item);
  else
    prompt->Write("fail\tno courseware to export");
  Wait(1500);  // the translation timer of the open
  prompt->Write("session\tdone");
}

QString RectText(const QRect& r) { return QString("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Whether the window shows r (in w's coordinates) whole: not cut by w nor by a widget above it.
bool ShownWhole(const QWidget* w, const QRect& r) {
  if (!w->isVisible() || r.isEmpty()) return false;
  QRect cut = r;
  QPoint offset(0, 0);
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    cut &= QRect(-offset, p->size());
    if (p->isWindow()) break;
    offset += p->pos();
  }
  return cut == r;
}

// "shown", "cut" or "none": the first dialogue row the current frame's script view drew.
QString FirstRowState(NmModify::WModiContainerV2* editor) {
  NmModiFrame::IModiFrame* frame = editor->CurrentFrame();
  auto* view = frame ? frame->findChild<UiDrawCwModi::UiScriptModi::WDrawScriptModiBase*>() : nullptr;
  if (!view) return "none";
  for (const auto& row : view->jRows()) {
    if (row.delimiter || row.bottom <= row.y) continue;
    QRectF scene;
    for (QGraphicsItem* item : row.items) scene |= item->sceneBoundingRect();
    if (scene.isEmpty()) continue;
    return ShownWhole(view->viewport(), view->mapFromScene(scene).boundingRect()) ? "shown" : "cut";
  }
  return "none";
}

// Moves the pointer onto word in the frame's script view, as a learner's mouse does, and gives the
// dictionary pop-up's lines.
void PointAtWord(NmLrnMode::WLrnModeBaseV2* frame, CProbePrompt* prompt, const QString& word) {
  NiDll::NiDict::IDict* dict = UiDrawCw::StudyDict();
  if (!frame || !dict) {
    prompt->Write("fail\tno study frame or dictionary for the pop-up");
    return;
  }
  // The frame's "Dictionary" box, as the learner ticks it.
  QCheckBox* box = frame->jGetPopDictBox();
  if (box && box->isVisible()) {
    if (!box->isChecked()) box->click();
  } else {
    dict->iEnablePopDict();
  }
  for (QGraphicsView* view : frame->findChildren<QGraphicsView*>()) {
    if (!view->isVisible() || !view->scene()) continue;
    for (QGraphicsItem* item : view->scene()->items()) {
      auto* text = dynamic_cast<QGraphicsTextItem*>(item);
      const int at = text ? text->toPlainText().indexOf(word) : -1;
      if (at < 0 || !text->acceptHoverEvents()) continue;
      const QTextBlock block = text->document()->findBlock(at);
      const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
      if (!line.isValid()) continue;
      const QPointF origin = block.layout()->position();
      const qreal left = line.cursorToX(at - block.position()), right = line.cursorToX(at + word.size() - block.position());
      const QRectF inItem(origin.x() + left, origin.y() + line.y(), right - left, line.height());
      view->ensureVisible(text->mapRectToScene(inItem));
      Wait(100);
      const QRect inView = view->mapFromScene(text->mapRectToScene(inItem)).boundingRect();
      const QRect onScreen(view->viewport()->mapToGlobal(inView.topLeft()), inView.size());
      prompt->Write("dict-word\t" + RectText(onScreen));
      const QPoint local = inView.center(), global = view->viewport()->mapToGlobal(local);
      QCursor::setPos(global);
      QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(view->viewport(), &move);
      Wait(100);
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "dictPopup" || !w->isVisible()) continue;
        auto* scroll = w->findChild<QAbstractScrollArea*>();
        prompt->Write(QString("dict-scroll\t%1")
                          .arg(scroll && scroll->verticalScrollBar()->isVisible() ? "on" : "off"));
        prompt->Write(PlacedLine(w, "dict popup " + word));
        dict->HoverReset();
        return;
      }
      prompt->Write("fail\tno dictionary pop-up over " + word);
      return;
    }
  }
  prompt->Write("fail\tno script line with " + word);
}

// One step of TELLIMOR_PROBE_STEPS.
void RunStep(UIMain::WFormMain* window, CProbePrompt* prompt, const QString& step) {
  UIMain::VStudyMain* page = window->StudyPage();
  const QString name = step.section('=', 0, 0);
  const QString arg = step.section('=', 1);
  auto* frame = qobject_cast<NmLrnMode::WLrnModeBaseV2*>(page->CurrentFrame());
  if (name == "about") {
    window->mBttnAbout_Click();
  } else if (name == "help") {
    window->mBttnHelp_Click();
  } else if (name == "mode") {
    page->mBttnLrnMode_Click(arg.toInt());
  } else if (name == "open") {
    window->mListCwAll_sigOpenNewCw(GetCwRootDir() + "/" + arg);
  } else if (name == "courseware") {
    window->mBttnCourseware_clicked();
  } else if (name == "study") {
    window->mBttnStudy_clicked();
  } else if (name == "click" || name == "await-click") {
    QToolButton* button = arg == "courseware" ? window->CoursewareButton()
                          : arg == "study"    ? window->StudyButton()
                                              : nullptr;
    if (!button || !button->isVisible()) {
      prompt->Write("fail\tno button for " + step);
      return;
    }
    const int before = window->CurrentPage();
    if (name == "click") {
      QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        button->mapTo(window, button->rect().center()));
    } else {
      const QPoint at = button->mapToGlobal(button->rect().center());
      prompt->Write(QString("button\t%1\t%2,%3").arg(arg).arg(at.x()).arg(at.y()));
      for (int i = 0; i < 400 && window->CurrentPage() == before; ++i) Wait(50);
    }
    prompt->Write(QString("clicked\t%1\t%2\t%3").arg(arg).arg(before).arg(window->CurrentPage()));
  } else if (name == "play") {
    if (frame) frame->iCtrlPlay(false);
  } else if (name == "translate") {
    // Now, and not once more when the open's timer comes.
    if (QTimer* timer = page->TranslationTimer()) timer->stop();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    Wait(100);
    page->mTimerTranslator_timeout();
  } else if (name == "wait") {
    Wait(arg.toInt());
  } else if (name == "shot") {
    Wait(300);
    GrabScreen(Env("TELLIMOR_PROBE_SHOT_DIR") + "/" + arg + ".png");
  } else if (name == "expand") {
    for (QTreeView* tree : window->findChildren<QTreeView*>())
      if (tree->isVisible()) tree->expandAll();
  } else if (name == "title") {
    prompt->Write("title\t" + window->windowTitle());
  } else if (name == "icon") {
    QStringList sizes;
    for (const QSize& size : window->windowIcon().availableSizes())
      sizes << QString("%1x%2").arg(size.width()).arg(size.height());
    prompt->Write("icon\t" + sizes.join(' '));
  } else if (name == "export-button") {
    QPushButton* button = frame ? frame->jGetExportBttn() : nullptr;
    auto* area = window->findChild<QScrollArea*>();
    if (!button || !area) {
      prompt->Write("export-button\tnone");
      return;
    }
    const QRect in(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
    const bool whole = button->isVisible() && area->viewport()->rect().contains(in) &&
                       button->parentWidget()->rect().contains(button->geometry());
    prompt->Write(QString("export-button\t%1\t%2").arg(whole ? "visible" : "cut").arg(RectText(in)));
  } else if (name == "editor") {
    QAction* const actions[] = {page->ActionModiTrgt(), page->ActionModiTran(), page->ActionModiPrgp(),
                                page->ActionModiPlain()};
    const int mode = arg.toInt();
    if (mode >= 1 && mode <= 4)
      page->mBttnModify_triggered(actions[mode - 1]);
    else
      prompt->Write("fail\tno editor mode " + arg);
  } else if (name == "editor-mode" || name == "editor-return" || name == "editor-tools") {
    auto* editor = qobject_cast<NmModify::WModiContainerV2*>(page->EditorPage());
    if (!editor) {
      prompt->Write("fail\tno editor for " + step);
    } else if (name == "editor-mode") {
      if (QToolButton* button = editor->ModeButton(arg.toInt())) button->click();
    } else if (name == "editor-return") {
      if (!page->aCloseEditor()) prompt->Write("fail\teditor kept open");
    } else {
      QStringList cut;
      std::vector<QToolButton*> tools = {editor->ReturnButton()};
      for (int m : {1, 2, 3, 4}) tools.push_back(editor->ModeButton(m));
      for (QToolButton* b : {editor->UndoButton(), editor->RedoButton(), editor->ReloadButton(), editor->SaveButton()})
        tools.push_back(b);
      for (QToolButton* b : tools)
        if (!ShownWhole(b, b->rect())) cut << b->text();
      auto* area = window->findChild<QScrollArea*>();
      const bool scrolls =
          area && (area->verticalScrollBar()->isVisible() || area->horizontalScrollBar()->isVisible());
      prompt->Write(QString("editor-tools\t%1\tpage area %2\tfirst dialogue row %3")
                        .arg(cut.isEmpty() ? QString("shown") : "cut: " + cut.join(' '))
                        .arg(scrolls ? "scrolls" : "fits")
                        .arg(FirstRowState(editor)));
    }
  } else if (name == "export-study" || name == "export-list" || name == "export-group" || name == "wizards" ||
             name == "split" || name == "option") {
    prompt->SetPlacingSteps(true);
    if (name == "export-study") {
      if (QPushButton* button = frame ? frame->jGetExportBttn() : nullptr)
        button->click();
      else
        prompt->Write("fail\tno export button");
    } else if (name == "export-list" || name == "export-group") {
      const std::wstring open = page->aGetCwDirBaseName();
      NiDll::NiStavik::IStavik* mgr = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
      NiDll::NiStavik::ICwTreeItem* item = mgr && !open.empty() ? mgr->iGetItemByFullName(open.c_str()) : nullptr;
      if (item && name == "export-group") item = item->iGetParent();
      if (item)
        window->mListCwLrn_sigExptCws(item);
      else
        prompt->Write("fail\tno courseware to export");
    } else if (name == "wizards") {
      window->mBttnCreateCw_clicked();
      auto* create = window->findChild<NmCwCreate::WMtrlCreateMain*>();
      if (!create) prompt->Write("fail\tno creation page");
      for (int id = 0; create && id < NmCwCreate::WMtrlCreateMain::kWizardCount; ++id) create->mBttnGroupCtrl_clicked(id);
      window->mBttnStudy_clicked();
    } else if (name == "split") {
      page->mBttnModify_triggered(page->ActionSplit());
    } else {
      window->mBttnOption_clicked();
    }
    prompt->SetPlacingSteps(false);
  } else if (name == "dict-popup") {
    PointAtWord(frame, prompt, arg);
  } else if (name == "play-buttons") {
    int enabled = 0, shown = 0;
    auto* player = frame ? frame->findChild<NmPlayCw::WPlayCwBase*>() : nullptr;
    if (player)
      for (QToolButton* b : player->findChildren<QToolButton*>()) {
        if (!b->isVisible()) continue;
        ++shown;
        if (b->isEnabled()) ++enabled;
      }
    prompt->Write(QString("play-buttons\t%1\t%2").arg(enabled).arg(shown));
  } else {
    prompt->Write("fail\tunknown step: " + step);
  }
}

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void GrabScreen(const QString& file) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) screen->grabWindow(0).save(file);
}

bool AudioInProcess() {
  const QByteArray so = (QCoreApplication::applicationDirPath() + "/Audio.so").toLocal8Bit();
  void* handle = dlopen(so.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

void PlayBriefly(CProbePrompt* prompt, const QString& file) {
  std::unique_ptr<NiDll::NiAudioDll::IAudioFilePlayer> player(NmPlaySoundV2::NewAudioFilePlayer());
  if (!player) {
    prompt->Write("play\tnone");
    return;
  }
  const int opened = player->Open(file.toStdWString().c_str());
  if (opened == 0) player->Play();
  Wait(300);
  prompt->Write(QString("play\t%1\t%2").arg(opened).arg(static_cast<int>(player->GetPos() * 1000)));
  player->Stop();
  player->Close();
  player->Uninit();
}

void ProbeHook(QApplication*, UIMain::WFormMain* window) {
  if (!window) {
    static CProbePrompt prompt;
    NmPrompt::SetPromptService(&prompt);
    if (!Env("TELLIMOR_PROBE_HOLD_START").isEmpty()) NiCwIfo::CAsideStep::SetStepHook(&WaitForABox);
    return;
  }
  if (!Env("TELLIMOR_PROBE_AUDIO").isEmpty())
    static_cast<CProbePrompt*>(NmPrompt::GetPromptService())
        ->Write(QString("audio-at-show\t%1").arg(AudioInProcess() ? 1 : 0));
  if (std::getenv("TELLIMOR_PROBE_PRINT_SHOWN")) {
    // The window has just been shown: the wall-clock time, for the start-up benchmark.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("shown %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    // And once the start's open has ended (the courseware opened, or the courseware page made).
    const auto ready = [] {
      const auto at = std::chrono::system_clock::now().time_since_epoch();
      std::printf("ready %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count()));
      std::fflush(stdout);
    };
    if (window->StartEnded())
      ready();
    else
      QObject::connect(window, &UIMain::WFormMain::sigStartEnded, window, ready);
  }
  // Close once the start's open and the first show have been handled (the tips timer waits
  // 10 ms); a start that never ends stops the run too.
  const int closeMs = Env("TELLIMOR_PROBE_CLOSE_MS").isEmpty() ? 300 : Env("TELLIMOR_PROBE_CLOSE_MS").toInt();
  const auto afterStart = [window, closeMs] {
    QTimer::singleShot(closeMs, window, [window] {
      auto* prompt = static_cast<CProbePrompt*>(NmPrompt::GetPromptService());
      if (!Env("TELLIMOR_PROBE_STATE").isEmpty()) {
        auto* label = dynamic_cast<QLabel*>(window->StatusBar()->GetStatusIndicator());
        prompt->Write(QString("state\t%1\t%2\t%3")
                          .arg(window->CurrentPage())
                          .arg(QString::fromStdWString(window->StudyPage()->aGetCwDirBaseName()))
                          .arg(label ? label->text().replace('\n', "\\n") : QString()));
        prompt->Write("geometry\t" + RectText(window->geometry()));
        prompt->Write(QString("minimum\t%1,%2").arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height()));
        if (QScreen* screen = window->screen()) prompt->Write("screen\t" + RectText(screen->availableGeometry()));
      }
      const QString shot = Env("TELLIMOR_PROBE_SCREENSHOT");
      if (!shot.isEmpty()) {
        GrabScreen(shot + ".png");
        window->mBttnCourseware_clicked();
        Wait(500);
        GrabScreen(shot + "_courseware.png");
      }
      if (!Env("TELLIMOR_PROBE_AUDIO").isEmpty()) PlayBriefly(prompt, Env("TELLIMOR_PROBE_AUDIO"));
      const QStringList place = Env("TELLIMOR_PROBE_PLACE").split(',', Qt::SkipEmptyParts);
      if (place.size() == 4) {
        window->setGeometry(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        Wait(100);
      }
      for (const QString& rel : Env("TELLIMOR_PROBE_OPEN").split(',', Qt::SkipEmptyParts))
        window->mListCwAll_sigOpenNewCw(GetCwRootDir() + "/" + rel);
      if (!Env("TELLIMOR_PROBE_SESSION").isEmpty()) RunSession(window, prompt);
      for (const QString& step : Env("TELLIMOR_PROBE_STEPS").split(',', Qt::SkipEmptyParts))
        RunStep(window, prompt, step);
      const QStringList pages =
          QString::fromLocal8Bit(std::getenv("TELLIMOR_PROBE_PAGES")).split(',', Qt::SkipEmptyParts);
      for (const QString& page : pages) window->uSwitchPage(page.toInt());
      if (!pages.isEmpty()) {
        QStringList made;
        for (int p : window->PageNumbers()) made << QString::number(p);
        prompt->Write(QString("page\t%1\t%2\t%3").arg(window->CurrentPage()).arg(window->PreviousPage())
                    .arg(made.join(' ')));
      }
      window->close();
    });
    // A close that was refused leaves the window open: end the run anyway, with code 3.
    QTimer::singleShot(closeMs + 2700 + (Env("TELLIMOR_PROBE_SCREENSHOT").isEmpty() ? 0 : 3000) +
                           (Env("TELLIMOR_PROBE_STEPS").isEmpty() ? 0 : 30000) +
                           (Env("TELLIMOR_PROBE_SESSION").isEmpty() ? 0 : 90000),
                       window,
                       [] { QCoreApplication::exit(3); });
  };
  if (window->StartEnded())
    afterStart();
  else
    QObject::connect(window, &UIMain::WFormMain::sigStartEnded, window, afterStart);
  QTimer::singleShot(120000, window, [window] {
    if (!window->StartEnded()) QCoreApplication::exit(3);
  });
}

int RejectingOptionStart(const char* optionFile) {
  NmOption::InitializeOption(optionFile);
  return -1;
}

}  // namespace

// Under the leak checker: what Qt allocates for its platform is never freed by Qt itself (the
// offscreen platform also keeps a shown tool window's platform window, the dictionary pop-up's), and
// what the audio library's dependencies allocate while loading is lost when it is unloaded at
// exit; neither is ours to report, nor is what Qt's vnc platform (the 1366x768 screen of the
// window test) keeps for its server. Full stacks are needed to see where they come from; the rest
// is the defaults of every program of the sanitizer build (cmake/SanitizerDefaults.cpp).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:createPlatformIntegration\nleak:CAudioDllWrapper::uLoadModule\n"
         "leak:libpulse\nleak:libqvnc.so\nleak:libqoffscreen.so\n";
}
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
  SetAppStartHook(&ProbeHook);
  if (std::getenv("TELLIMOR_PROBE_REJECT_OPTIONS")) SetOptionStart(&RejectingOptionStart);
  return TellimorMain(argc, argv);
}

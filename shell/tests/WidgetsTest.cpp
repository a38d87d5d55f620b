// The small widgets of the program, offscreen: the question box against a real option file, the
// tips and about dialogs run through the scripted prompt service, the link and help opener with
// recording URL handlers, and the status bar.
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "base/AppDirs.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "options/IOption.h"
#include "options/tests/TestUtil.h"
#include "shell/FIntroTips.h"
#include "shell/LinkOpener.h"
#include "shell/TAbout.h"
#include "shell/TMessageBox.h"
#include "shell/VStatusBar.h"

// Stands in for the desktop: records every URL it is asked to open.
class CUrlRecorder : public QObject {
  Q_OBJECT

 public:
  // The registration holds for the whole process and finds the slot by its name, so "Open" must
  // stay a slot that takes a QUrl. A scheme missing from this list would not be recorded, which is
  // why the tests also check return values and log lines.
  CUrlRecorder() {
    for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  // Undoes each registration, so that a later test does not call into a recorder that has gone.
  ~CUrlRecorder() override {
    for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.append(url); }
};

namespace {

// A private program folder with its option file; images copied from the built program folder
// when asked for.
struct SAppFolder {
  NmTest::CTempDir dir;
  std::string cfg;

  // The order matters: the folders are set before GetImagesDir is asked, and the option file is
  // written before InitializeOption reads it. An empty cfgText leaves the file unwritten. A failed
  // QVERIFY leaves this constructor only; the test is marked as failed, but its body still runs.
  SAppFolder(const std::string& cfgText, bool withImages) {
    QVERIFY(NmAppBase::SetAppDirs(QString::fromStdString(dir.Path())) == 0);
    cfg = dir / "Usr/CfgApp";
    if (!cfgText.empty()) QVERIFY(NmTest::WriteFileBytes(cfg, cfgText));
    if (withImages) {
      QDir().mkpath(GetImagesDir());
      for (const char* png : {"common_question.png", "platform.png"})
        QVERIFY(QFile::copy(QString(TELLIMOR_APP_DIR) + "/images/" + png, GetImagesDir() + png));
    }
    QVERIFY(NmOption::InitializeOption(cfg.c_str()) == 0);
  }
  std::string Cfg() const { return NmTest::ReadFileBytes(cfg); }
};

// Shows the window and waits until it is on screen, so that clicks land where the layout put things.
void ShowAndWait(QWidget* widget) {
  widget->show();
  // A failure here returns from this helper and not from the test that called it.
  QVERIFY(QTest::qWaitForWindowExposed(widget));
  QApplication::processEvents();
}

// Clicks the box on its indicator.
void ClickCheckBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2)); }

// Saves the widget as <TELLIMOR_SCREENSHOTS>/<name>.png when that variable is set.
void Screenshot(QWidget* widget, const char* name) {
  // Without the variable the widget is not even shown, so no test may count on this call to make
  // it visible. With it, the widget stays on screen afterwards, and a caller that goes on to
  // ExecDialog hides it first.
  const QString dir = qEnvironmentVariable("TELLIMOR_SCREENSHOTS");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  ShowAndWait(widget);
  QVERIFY(widget->grab().save(dir + "/" + name + ".png"));
}

// Takes the first link out of the label's rich text, so that a test follows the address the user
// would click. Gives an empty string when there is none.
QString Href(const QLabel* label) {
  const auto m = QRegularExpression("href=\"([^\"]*)\"").match(label->text());
  return m.hasMatch() ? m.captured(1) : QString();
}

// The part before the slash is the outer JSON object and the rest is the member in it, as kAskTrue
// shows.
const char* const kKey = "App/Ask Before Exit";
// The option is present and true, so the question is asked and storing false is a visible change.
// It also serves tests that just need a valid option file.
const char* const kAskTrue = "{\"App\":{\"Ask Before Exit\":true}}";

}  // namespace

// Qt Test runs the private slots as tests. The slot ending in _data is no test of its own: it runs
// ahead of its namesake, which is then repeated for each row. Program folder, options and URL
// handlers are shared by the process, so a test that depends on them builds its own SAppFolder or
// CUrlRecorder as a local object.
class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void questionBoxSkippedWhenOptionFalse();
  void questionBoxLooksAndAsksWhenOptionMissing();
  void questionBoxStoresOnlyOnOk_data();
  void questionBoxStoresOnlyOnOk();
  void linksOnlyWebAndMail();
  void helpPageByAbsolutePath();
  void tipsPaging();
  void tipsNeverShowAndQuickHelp();
  void tipsLinks();
  void aboutBox();
  void aboutBoxWithoutIcon();
  void statusBar();
};

// A stored false means the user no longer wants the question, so aSetOptionKey alone must settle
// it and no dialog may run.
void WidgetsTest::questionBoxSkippedWhenOptionFalse() {
  SAppFolder app("{\"App\":{\"Ask Before Exit\":false}}", true);
  // The prompt reports trouble through this callback. qFail marks the test as failed without
  // returning, so it also works inside a lambda.
  NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
  UIBase::TMessageBox box;
  // The result 1 tells the caller to skip the question, and 0 tells it to ask.
  QCOMPARE(box.aSetOptionKey(kKey), 1);
  // The check box is the inverse of the option: false in the file shows as checked.
  QVERIFY(box.NeverShowBox()->isChecked());
  QVERIFY(prompt.Calls().empty());
  QVERIFY(!box.isVisible());
}

// A missing option counts as true: the question is asked and the box starts unchecked.
void WidgetsTest::questionBoxLooksAndAsksWhenOptionMissing() {
  SAppFolder app("{\"App\":{\"Show Tips When Start\":true}}", true);
  // Read after InitializeOption has run, so a later difference can only come from the question
  // box.
  const std::string before = app.Cfg();
  NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
  UIBase::TMessageBox box;
  QCOMPARE(box.aSetOptionKey(kKey), 0);
  box.aSetText("Do you really want to exit?");
  QVERIFY(!box.NeverShowBox()->isChecked());
  QCOMPARE(box.NeverShowBox()->text(), QString("Never show this dialog"));
  // With no focus policy the check box cannot be reached by the keyboard, so a key press meant for
  // a button does not tick it.
  QCOMPARE(box.NeverShowBox()->focusPolicy(), Qt::NoFocus);
  // findChildren follows the object tree, so this checks that there are exactly two buttons and
  // their order in that tree, not their places on screen.
  QStringList buttons;
  for (QPushButton* b : box.findChildren<QPushButton*>()) buttons << b->text();
  QCOMPARE(buttons, QStringList({"OK", "Cancel"}));
  // Depends on the images the fixture copied, hence the true passed to SAppFolder.
  QCOMPARE(box.IconLabel()->pixmap(Qt::ReturnByValue).size(), QSize(48, 48));
  QVERIFY(box.minimumHeight() >= 140);
  // Applies the layout's own size, so that the next check sees the height the box takes with its
  // text in it.
  box.adjustSize();
  QVERIFY(box.height() >= 140);
  Screenshot(&box, "question_box");
  box.hide();

  // Closing the window answers Rejected and stores nothing.
  prompt.QueueDialog([](QDialog* d) {
    // The dialog has to be visible first, because QDialog turns a close into a rejection only
    // while it is shown.
    d->show();
    d->close();
    return d->result();
  });
  // ExecDialog hands the box to the queued script in place of a user and gives back what the
  // script returns.
  QCOMPARE(NmPrompt::ExecDialog(&box), int(QDialog::Rejected));
  QCOMPARE(app.Cfg(), before);
}

// Two clicks put the box back to unchecked, yet the third row still expects a write, while the
// untouched box writes nothing even on OK. The expected texts have spaces round the colon and
// kAskTrue has none, so the third row cannot be met by the text the fixture wrote.
void WidgetsTest::questionBoxStoresOnlyOnOk_data() {
  QTest::addColumn<int>("clicks");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("stored");  // empty: the file must stay byte-identical
  QTest::newRow("checked, OK") << 1 << true << "\"Ask Before Exit\" : false";
  QTest::newRow("checked, Cancel") << 1 << false << "";
  QTest::newRow("checked, unchecked, OK") << 2 << true << "\"Ask Before Exit\" : true";
  QTest::newRow("untouched, OK") << 0 << true << "";
}

void WidgetsTest::questionBoxStoresOnlyOnOk() {
  QFETCH(int, clicks);
  QFETCH(bool, ok);
  QFETCH(QString, stored);
  SAppFolder app(kAskTrue, true);
  const std::string before = app.Cfg();
  NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
  UIBase::TMessageBox box;
  QCOMPARE(box.aSetOptionKey(kKey), 0);
  // Queued before ExecDialog, which runs it. The clicks go to the real widgets, so the dialog's
  // own connections decide the result.
  prompt.QueueDialog([&](QDialog* d) {
    ShowAndWait(d);
    for (int i = 0; i < clicks; ++i) ClickCheckBox(box.NeverShowBox());
    // The inner lambda is needed because QCOMPARE contains a bare return, which does not compile
    // in a lambda that returns int. One click leaves the box checked; none or two leave it
    // unchecked.
    [&] { QCOMPARE(box.NeverShowBox()->isChecked(), clicks == 1); }();
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == (ok ? "OK" : "Cancel")) QTest::mouseClick(b, Qt::LeftButton);
    return d->result();
  });
  QCOMPARE(NmPrompt::ExecDialog(&box), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
  if (stored.isEmpty()) {
    QCOMPARE(app.Cfg(), before);
  } else {
    QVERIFY2(QString::fromStdString(app.Cfg()).contains(stored), app.Cfg().c_str());
    // The next question follows what was stored.
    UIBase::TMessageBox next;
    // One click stored false, so the next box is skipped with 1; two clicks stored true, so it
    // asks again with 0.
    QCOMPARE(next.aSetOptionKey(kKey), clicks == 1 ? 1 : 0);
  }
}

void WidgetsTest::linksOnlyWebAndMail() {
  NmTest::CScopedRecordingLog log;
  CUrlRecorder recorder;
  // Besides foreign schemes and plain paths, the list holds near misses: an allowed scheme with
  // nothing behind it, an empty string, and HTTP without its colon.
  const QStringList refused = {"file:///etc/passwd", "javascript:alert(1)", "calc.exe", "", "http://", "mailto:",
                               "ftp://example.org/", "/usr/bin/xterm", "HTTP//example.org"};
  for (const QString& link : refused) QVERIFY2(!NmAppShell::OpenLink(link), qPrintable(link));
  QVERIFY(recorder.urls.isEmpty());
  // Nine links are refused and nine warnings are expected, so a refusal is neither silent nor
  // logged twice.
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "link refused"), refused.size());

  QVERIFY(NmAppShell::OpenLink("https://example.org/a?b=c"));
  // The scheme is matched without regard to case. QUrl puts schemes in lower case, so this entry
  // is covered by the count and not compared as text.
  QVERIFY(NmAppShell::OpenLink("HTTP://example.org/"));
  QVERIFY(NmAppShell::OpenLink("mailto:someone@example.org"));
  QCOMPARE(recorder.urls.size(), 3);
  QCOMPARE(recorder.urls[0].toString(), QString("https://example.org/a?b=c"));
  QCOMPARE(recorder.urls[2].toString(), QString("mailto:someone@example.org"));
}

void WidgetsTest::helpPageByAbsolutePath() {
  SAppFolder app(kAskTrue, false);
  NmTest::CScopedRecordingLog log;
  CUrlRecorder recorder;
  // Missing: one log line, nothing opened.
  QVERIFY(!NmAppShell::OpenHelpPage(NmAppShell::kHelpIndexPage));
  QVERIFY(recorder.urls.isEmpty());
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "help page missing"), 1);

  // Created only now, since the checks above need the page to be absent. GetAppDir ends with a
  // separator, so the name is simply appended.
  QDir().mkpath(GetAppDir() + "help");
  QVERIFY(NmTest::WriteFileBytes((app.dir / "help/index.html"), "<html></html>"));
  // A different current folder must not matter.
  const QString cwd = QDir::currentPath();
  // A path relative to the current folder would now lead to the temp folder, and the page would
  // not be found.
  QDir::setCurrent(QDir::tempPath());
  QVERIFY(NmAppShell::OpenHelpPage(NmAppShell::kHelpIndexPage));
  QDir::setCurrent(cwd);
  QCOMPARE(recorder.urls.size(), 1);
  const QString abs = QFileInfo(QString::fromStdString(app.dir / "help/index.html")).absoluteFilePath();
  // Compared as URLs built by fromLocalFile, so that both sides carry the same scheme and
  // encoding.
  QCOMPARE(recorder.urls[0], QUrl::fromLocalFile(abs));
  QVERIFY(QDir::isAbsolutePath(recorder.urls[0].toLocalFile()));
}

// Walks the five pages, 0 to 4, forward and back. The check box can be used on the last page only,
// so the reader has to page through before ticking it.
void WidgetsTest::tipsPaging() {
  SAppFolder app(kAskTrue, false);
  UIMain::FIntroTips tips(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  ShowAndWait(&tips);
  QCOMPARE(tips.windowTitle(), QString("How to Use Tellimor"));
  QVERIFY(tips.minimumWidth() >= 600 && tips.minimumHeight() >= 360);
  QCOMPARE(tips.TitleLabel()->text(), QString("Welcome to Tellimor"));
  QVERIFY(tips.TextLabel()->text().startsWith("Thanks for trying Tellimor"));
  QVERIFY(!tips.PrevButton()->isEnabled());
  QVERIFY(tips.NextButton()->isEnabled());
  QVERIFY(!tips.NeverShowBox()->isEnabled());
  Screenshot(&tips, "tips_page0");

  // The position in this list is the page index that CurrentIndex reports.
  const QStringList titles = {"Welcome to Tellimor", "Create Courseware", "Difficulty Level", "Create Mp3 File",
                              "Using Hotkey"};
  for (int i = 1; i <= 4; ++i) {
    QTest::mouseClick(tips.NextButton(), Qt::LeftButton);
    QCOMPARE(tips.CurrentIndex(), i);
    QCOMPARE(tips.TitleLabel()->text(), titles[i]);
    // Disabled on pages 1 to 3, enabled on page 4.
    QCOMPARE(tips.NeverShowBox()->isEnabled(), i == 4);
  }
  QVERIFY(!tips.NextButton()->isEnabled());
  QVERIFY(tips.PrevButton()->isEnabled());
  // The slot itself never leaves the last page.
  tips.mBttnNextTips_clicked();
  QCOMPARE(tips.CurrentIndex(), 4);
  ClickCheckBox(tips.NeverShowBox());
  QVERIFY(tips.IsNeverShowChecked());
  Screenshot(&tips, "tips_page4");

  QTest::mouseClick(tips.PrevButton(), Qt::LeftButton);
  QCOMPARE(tips.CurrentIndex(), 3);
  // Leaving the last page locks the check box but keeps its tick, which is what the caller reads
  // afterwards.
  QVERIFY(!tips.NeverShowBox()->isEnabled());
  QVERIFY(tips.IsNeverShowChecked());
  // From page 3 the first three calls reach page 0, and the other two must stay there.
  for (int i = 0; i < 5; ++i) tips.mBttnPrevTips_clicked();
  QCOMPARE(tips.CurrentIndex(), 0);
  QVERIFY(!tips.PrevButton()->isEnabled());
}

// The Quick Help button raises a message box while the tips dialog is itself being run, so both go
// through the same scripted prompt and nothing waits for a user.
void WidgetsTest::tipsNeverShowAndQuickHelp() {
  SAppFolder app(kAskTrue, false);
  NmTest::CScopedRecordingLog log;
  CUrlRecorder recorder;
  NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
  UIMain::FIntroTips tips;
  prompt.QueueDialog([&](QDialog* d) {
    ShowAndWait(d);
    QTest::mouseClick(tips.QuickHelpButton(), Qt::LeftButton);
    // No help folder: one log line, a box that names the page looked for, nothing opened, the
    // dialog stays.
    [&] {
      QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "help page missing"), 1);
      QVERIFY(recorder.urls.isEmpty());
      QVERIFY(d->isVisible());
      const auto boxes = prompt.Boxes("Help");
      // If no box was recorded this check leaves the inner lambda, so boxes[0] below is not
      // touched on an empty list.
      QCOMPARE(boxes.size(), size_t(1));
      QCOMPARE(boxes[0].kind, QMessageBox::Information);
      QVERIFY2(boxes[0].text.startsWith("No help is installed."), qPrintable(boxes[0].text));
      // The box text is compared with the path the opener computes, and the fixed ending pins down
      // that path itself.
      const QString page = NmAppShell::HelpPagePath(NmAppShell::kHelpQuickStart);
      QVERIFY(QDir::isAbsolutePath(page) && page.endsWith("/help/1.Quick Start/1.QuickStart.htm"));
      QVERIFY2(boxes[0].text.contains(page), qPrintable(boxes[0].text));
    }();
    // Four pages forward from page 0, because the check box is disabled until page 4.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(tips.NextButton(), Qt::LeftButton);
    ClickCheckBox(tips.NeverShowBox());
    QTest::mouseClick(tips.CancelButton(), Qt::LeftButton);
    [&] { QVERIFY(!d->isVisible()); }();
    return d->result();
  });
  QCOMPARE(NmPrompt::ExecDialog(&tips), int(QDialog::Rejected));
  // Cancel answers Rejected, yet the tick survives. A caller must therefore ask IsNeverShowChecked
  // whatever the dialog returned.
  QVERIFY(tips.IsNeverShowChecked());
  // The first recorded call is the tips dialog itself; the Help box came up while it was running.
  QCOMPARE(prompt.Calls().at(0).title, QString("How to Use Tellimor"));

  // With the quick-start page present it is opened by its absolute path.
  QDir().mkpath(GetAppDir() + "help/1.Quick Start");
  QVERIFY(NmTest::WriteFileBytes(app.dir / "help/1.Quick Start/1.QuickStart.htm", "<html></html>"));
  tips.mBttnQuickHelp_clicked();
  QCOMPARE(recorder.urls.size(), 1);
  QCOMPARE(recorder.urls[0].toLocalFile(), NmAppShell::HelpPagePath("1.Quick Start/1.QuickStart.htm"));
}

// The links are sent by emitting the label's signal, so no click position in the rich text is
// needed. They must pass the same filter as OpenLink, seen here by its "link refused" warnings.
void WidgetsTest::tipsLinks() {
  NmTest::CScopedRecordingLog log;
  CUrlRecorder recorder;
  UIMain::FIntroTips tips;
  emit tips.TextLabel()->linkActivated("file:///bin/sh");
  emit tips.TextLabel()->linkActivated("javascript:alert('x')");
  QVERIFY(recorder.urls.isEmpty());
  emit tips.TextLabel()->linkActivated("https://example.org/tips");
  QCOMPARE(recorder.urls.size(), 1);
  QCOMPARE(recorder.urls[0].toString(), QString("https://example.org/tips"));
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Wrn, "link refused"), 2);
}

void WidgetsTest::aboutBox() {
  SAppFolder app(kAskTrue, true);
  CUrlRecorder recorder;
  NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
  UIMain::TAbout about(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  QCOMPARE(about.windowTitle(), QString("About Tellimor"));
  // The comparison is exact, leading spaces included, so a new version number has to be entered
  // here too. The labels are found by object name, which makes those names part of what the dialog
  // must keep.
  QCOMPARE(about.findChild<QLabel*>("version")->text(), QString("   Version: 1.3.0"));
  QCOMPARE(about.findChild<QLabel*>("name")->text(), QString("Tellimor"));
  const QLabel* icon = about.findChild<QLabel*>("icon");
  QCOMPARE(icon->pixmap(Qt::ReturnByValue).size(), QSize(128, 128));
  Screenshot(&about, "about_box");
  // A screenshot may have left the dialog visible, and the script below starts from a hidden one.
  about.hide();

  prompt.QueueDialog([&](QDialog* d) {
    d->show();
    auto* mail = d->findChild<QLabel*>("mailLink");
    auto* web = d->findChild<QLabel*>("webLink");
    // The address comes from the label's own text, so a wrong link in the dialog shows up in the
    // recorded URLs.
    emit mail->linkActivated(Href(mail));
    emit web->linkActivated(Href(web));
    // Following a link must not close the dialog.
    [&] { QVERIFY(d->isVisible()); }();
    d->reject();
    return d->result();
  });
  QCOMPARE(NmPrompt::ExecDialog(&about), int(QDialog::Rejected));
  QCOMPARE(recorder.urls.size(), 2);
  QCOMPARE(recorder.urls[0].toString(), QString("mailto:") + NmAppShell::kSupportMail);
  QCOMPARE(recorder.urls[1].toString(), QString(NmAppShell::kMakerWebAddress));

  // A Close button under the links closes the box.
  bool closedByButton = false;
  prompt.QueueDialog([&](QDialog* d) {
    ShowAndWait(d);
    // May be null when the button is missing.
    auto* close = d->findChild<QPushButton*>("closeButton");
    [&] {
      QVERIFY(close && close->isVisible() && close->isEnabled());
      QCOMPARE(close->text(), QString("Close"));
      // The button's rectangle is moved into the dialog's coordinates to show that the layout does
      // not cut it off.
      QVERIFY(d->rect().contains(QRect(close->mapTo(d, QPoint(0, 0)), close->size())));
    }();
    // Tested again because a failed check above leaves only the inner lambda.
    if (close) QTest::mouseClick(close, Qt::LeftButton);
    // Kept apart from the result, since Rejected is also what a dialog that was never answered
    // gives.
    closedByButton = !d->isVisible();
    return d->result();
  });
  QCOMPARE(NmPrompt::ExecDialog(&about), int(QDialog::Rejected));
  QVERIFY(closedByButton);
}

// Without an images folder the icon label stays empty, with no text in its place, and the dialog
// still opens.
void WidgetsTest::aboutBoxWithoutIcon() {
  SAppFolder app(kAskTrue, false);
  UIMain::TAbout about;
  const QLabel* icon = about.findChild<QLabel*>("icon");
  QVERIFY(icon->pixmap(Qt::ReturnByValue).isNull());
  QVERIFY(icon->text().isEmpty());
  about.show();
  QApplication::processEvents();
  QVERIFY(about.isVisible());
}

void WidgetsTest::statusBar() {
  UIMain::VStatusBar bar;
  bar.resize(800, 30);
  auto* indicator = bar.findChild<UIMain::TStatusIndicator*>();
  QVERIFY(indicator);
  QCOMPARE(QString(indicator->metaObject()->className()), QString("UIMain::TStatusIndicator"));
  // The cast by interface name must give the address of the interface part of the object, which
  // need not be that of the widget. That is why both sides are compared as void pointers.
  QCOMPARE(indicator->qt_metacast("IStatusIndicator"),
           static_cast<void*>(static_cast<UIMain::IStatusIndicator*>(indicator)));
  QCOMPARE(bar.GetStatusIndicator(), static_cast<UIMain::IStatusIndicator*>(indicator));

  auto* a = new QLabel("first", &bar);
  auto* b = new QLabel("second", &bar);
  auto* p = new QLabel("permanent", &bar);
  // A child of the bar that is never passed to aAddWidget.
  auto* stranger = new QLabel("stranger", &bar);
  bar.aAddWidget(a, false);
  bar.aAddWidget(b, false);
  bar.aAddWidget(p, true);
  bar.show();
  QApplication::processEvents();
  QVERIFY(indicator->x() < a->x());
  QVERIFY(a->x() < b->x());
  QVERIFY(p->isVisible() && b->x() < p->x());
  // The indicator counts as one, with the two labels after it. The permanent count is 2 although
  // one permanent widget was added here, so it does not start from zero.
  QCOMPARE(bar.NormalPosition(), 3);
  QCOMPARE(bar.PermanentPosition(), 2);

  stranger->show();
  // Removing a widget the bar never took in hides it but must leave both counts alone, or later
  // widgets would be inserted at the wrong place.
  bar.aRemoveWidget(stranger);
  QVERIFY(!stranger->isVisible());
  QCOMPARE(bar.NormalPosition(), 3);
  QCOMPARE(bar.PermanentPosition(), 2);

  bar.aRemoveWidget(a);
  // The label is hidden and not deleted, so the pointer can still be used.
  QVERIFY(!a->isVisible());
  QCOMPARE(bar.NormalPosition(), 2);
  auto* c = new QLabel("third", &bar);
  bar.aAddWidget(c, false);
  QApplication::processEvents();
  // The count fell from 3 to 2 with the removal, so the new label comes right after the second one
  // and still before the permanent one.
  QVERIFY(indicator->x() < b->x() && b->x() < c->x() && c->x() < p->x());

  bar.GetStatusIndicator()->SetText("Open: Lesson 1");
  QCOMPARE(indicator->text(), QString("Open: Lesson 1"));
  const int width = indicator->width();
  bar.GetStatusIndicator()->ClearText();
  QCOMPARE(indicator->text(), QString());
  QApplication::processEvents();
  // Clearing the text keeps the width, so the neighbours do not jump.
  QCOMPARE(indicator->width(), width);

  // A name longer than the bar keeps the bar's width: shown cut in the middle, whole in the tip.
  const QString name = "/home/learner/" + QString(QChar(0x0436)).repeated(125) + "/end";
  bar.GetStatusIndicator()->SetText(name);
  QApplication::processEvents();
  QCOMPARE(indicator->text(), name);
  // The bar's minimum must not depend on the text: the name has 143 characters, and twice that
  // gives the same minimum. Otherwise a long name would force the window wider.
  const int barMinimum = bar.minimumSizeHint().width();
  QVERIFY(barMinimum < 800);
  bar.GetStatusIndicator()->SetText(name + name);
  QCOMPARE(bar.minimumSizeHint().width(), barMinimum);
  bar.GetStatusIndicator()->SetText(name);
  QApplication::processEvents();
  QVERIFY(bar.width() == 800 && indicator->width() < indicator->fontMetrics().horizontalAdvance(name));
  const QString shown = indicator->ShownText();
  // The shown text keeps both ends of the path, has an ellipsis between them and fits inside the
  // label, while text() still returns the whole name.
  QVERIFY2(shown.startsWith("/home/") && shown.endsWith("/end") && shown.contains(QChar(0x2026)) &&
               indicator->fontMetrics().horizontalAdvance(shown) <= indicator->contentsRect().width(),
           qPrintable(shown));
  QCOMPARE(indicator->toolTip(), name);
  bar.GetStatusIndicator()->SetText("Open: Lesson 1");
  // The tip goes away once the text fits again.
  QCOMPARE(indicator->toolTip(), QString());
}

// Creates the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"

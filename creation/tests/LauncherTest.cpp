// The creation page offscreen: its entries, the routes by which a click opens a wizard (stub
// wizards through the page's factories, then the program's own wizards), the library-change
// state, the keys it swallows and its Return button.
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "base/AppDirs.h"
#include "base/TCommonWidgets.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/WElement.h"
#include "creation/WMtrlCreateMain.h"
#include "options/IOption.h"
#include "shell/AppSetting.h"

using NmCwCreate::WElement;
using NmCwCreate::WMtrlCreateMain;

namespace {

// A wizard that only tells, when asked, that it changed the library.
class CStubWizard : public QDialog {
  Q_OBJECT

 public:
  // The page is handed over as the dialog's parent, which the route test checks through
  // parentWidget(); the id only tells which entry's factory made this stub.
  CStubWizard(QWidget* parent, int id) : QDialog(parent), m_nId(id) {}
  int Id() const { return m_nId; }
  // Called from a scripted dialog callback, so the signal fires while the page still has the
  // wizard open.
  void ReportChange() { emit sigMtrlLibChanged(); }

 signals:
  // Same name and empty argument list as the signal the real wizards are asked for by name in
  // realFactoriesBuildTheWizards.
  void sigMtrlLibChanged();

 private:
  int m_nId;
};

// Counts the key presses that reach it.
class CKeyCounter : public QWidget {
 public:
  // Public so that a test can read it and set it back to 0 between two phases.
  int presses = 0;

 protected:
  // Counts first, then hands the event to QWidget, whose default handling ignores the key and lets
  // it travel on to a parent.
  void keyPressEvent(QKeyEvent* e) override {
    ++presses;
    QWidget::keyPressEvent(e);
  }
};

// Indexed by entry id, so the order must follow the page's ids: kTitles[3] is "VobSub" for entry
// 3. Both the bar button and the element of an entry must show this text, including entry 7, which
// is hidden.
const char* const kTitles[] = {"General", "Music", "DVD", "VobSub", "Group", "Group Music", "Import", "Load"};

}  // namespace

// All tests share one temporary program folder, prepared once in initTestCase, while each test
// builds its own page. Tests that must not depend on real wizards call StubAll on that page and
// then read m_Made to see which factories ran.
class LauncherTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  std::vector<int> m_Made;  // entry ids of the stub wizards made, in order

  // Stub factories on every wizard entry of the page; each records the id it was made for.
  void StubAll(WMtrlCreateMain& page) {
    // The factory runs on a later click, long after this loop has ended, so it keeps its own copy
    // of id; a reference would dangle.
    for (int id = 0; id < WMtrlCreateMain::kWizardCount; ++id)
      page.SetWizardFactory(id, [this, id](QWidget* parent) -> QDialog* {
        m_Made.push_back(id);
        // Nothing is kept here to delete the dialog; clickRoutesOpenTheEntrysWizard checks that it
        // is gone after its run.
        return new CStubWizard(parent, id);
      });
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_App.isValid());
    // The program folder has to be set before GetUsrDir() and GetImagesDir() are used below.
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QCOMPARE(NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()), 0);
    InitAppSetting(nullptr);
    // The rendered icons, in this program folder's images/.
    const QDir built(QStringLiteral(TELLIMOR_APP_DIR "/images"));
    QVERIFY(QDir().mkpath(GetImagesDir()));
    for (const char* name : {"create_sing2subs", "create_snglmusic", "create_DVD", "create_vobsub", "create_group2subs",
                             "create_groupmusic", "create_update", "create_load", "main_return"}) {
      const QString file = QString(name) + ".png";
      // QFile::copy does not overwrite and returns false when the source is missing, so an icon
      // that was not rendered fails here under its file name instead of later as an empty icon on
      // a page.
      QVERIFY2(QFile::copy(built.filePath(file), GetImagesDir() + file), qPrintable(file));
    }
  }

  // Qt Test runs this before each test function and each data row, so m_Made holds only the ids
  // made in the current row.
  void init() { m_Made.clear(); }

  void pageLayoutAndEntries() {
    // The page is made through the public factory and owned through its interface; the cast below
    // only borrows it to reach the parts the interface does not show.
    std::unique_ptr<NmCwCreate::IWCwCreate> made(NmCwCreate::CreateMtrlCreateMain(nullptr));
    auto* page = qobject_cast<WMtrlCreateMain*>(made.get());
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QString("Create Courseware"));
    QCOMPARE(page->minimumSize(), QSize(600, 400));
    QCOMPARE(page->PageState(), -1);
    QVERIFY(!page->iIsMtrlLibChanged());
    // isVisible() is false for children of a window that has not been shown, so the visibility
    // checks in the loop need this first.
    page->show();
    for (int id = 0; id < WMtrlCreateMain::kEntryCount; ++id) {
      QToolButton* bar = page->BarButton(id);
      WElement* element = page->Element(id);
      QVERIFY(bar && element);
      QCOMPARE(bar->text(), QString(kTitles[id]));
      QCOMPARE(element->TitleLabel()->text(), QString(kTitles[id]));
      QCOMPARE(element->Id(), id);
      QCOMPARE(page->ButtonGroup()->id(bar), id);
      // Entry 7 is fully built, with title, icon and description, but both its button and its
      // element stay hidden.
      QCOMPARE(bar->isVisible(), id != 7);
      QCOMPARE(element->isVisible(), id != 7);
      QVERIFY2(!bar->icon().isNull(), kTitles[id]);
      // The element's icon is the image scaled to 44 pixels wide.
      const QList<QSize> sizes = element->IconButton()->icon().availableSizes();
      // first() must not be called on an empty list, so this check has to come before the width is
      // read.
      QVERIFY2(!sizes.isEmpty(), kTitles[id]);
      QCOMPARE(sizes.first().width(), 44);
      QCOMPARE(element->IconButton()->toolTip(), QString("Click to Open the Wizard"));
      QCOMPARE(element->TitleLabel()->toolTip(), QString("Click to Open the Wizard"));
      QVERIFY(element->DescriptionLabel()->toolTip().isEmpty());
      QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
      QCOMPARE(bar->iconSize(), QSize(36, 36));
    }
    // Each description says what the wizard makes from what, and what it needs; no two are alike.
    const struct {
      // Rows stand in entry id order, like kTitles. Each phrase must occur somewhere in the text,
      // in any case and order: "one courseware|song|lyrics|time synchronized" gives four separate
      // searches in the description of entry 1.
      const char* phrases;  // "|" between
      bool requirement;
    } descriptions[] = {
        {"one courseware|text subtitle|multimedia file|time synchronized", true},
        {"one courseware|song|lyrics|time synchronized", true},
        {"one courseware|DVD-Video|must contain subtitles|2 GB|temporary files", true},
        {"one courseware|vobsub subtitle|multimedia file|time synchronized", true},
        {"group of courseware|text subtitles|same base name|at least one subtitle file|time synchronized", true},
        {"group of courseware|songs|lyrics|same base name|time synchronized", true},
        {"convert|old version|current version", false},
        {"unfinished courseware|continue", false},
    };
    QStringList seen;
    for (int id = 0; id < WMtrlCreateMain::kEntryCount; ++id) {
      const QString text = page->Element(id)->DescriptionLabel()->text();
      QVERIFY2(text.startsWith("This wizard is used to "), qPrintable(text));
      for (const QString& phrase : QString(descriptions[id].phrases).split('|'))
        QVERIFY2(text.contains(phrase, Qt::CaseInsensitive), qPrintable(text + " lacks " + phrase));
      // Compared both ways: entries 6 and 7 fail if they do mention a requirement.
      QCOMPARE(text.contains("Requirement:"), descriptions[id].requirement);
      QVERIFY2(!seen.contains(text), qPrintable(text));
      seen << text;
    }
    QCOMPARE(page->ReturnButton()->text(), QString("Return"));
    QCOMPARE(page->ReturnButton()->toolTip(), QString("Return to the main window "));
    QVERIFY(!page->ReturnButton()->icon().isNull());
  }

  // Icon, title and bar button of an entry open the same wizard, parented to the page and
  // destroyed once it has run; the description opens nothing.
  void clickRoutesOpenTheEntrysWizard_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("route");  // 0 icon button, 1 title label, 2 bar button, 3 description
    // Three ids by four routes give twelve rows, named from "entry 0 route 0" to "entry 6 route
    // 3".
    for (int id : {0, 3, 6})
      for (int route = 0; route < 4; ++route)
        QTest::addRow("entry %d route %d", id, route) << id << route;
  }
  void clickRoutesOpenTheEntrysWizard() {
    QFETCH(int, id);
    QFETCH(int, route);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WMtrlCreateMain page;
    StubAll(page);
    page.show();
    // A QPointer turns null when its object is destroyed, which lets the last check tell a deleted
    // wizard from one merely closed.
    QPointer<QDialog> ran;
    // For the description route nothing is queued, since no dialog may open.
    if (route != 3)
      prompt.QueueDialog([&](QDialog* d) {
        ran = d;
        if (d->parentWidget() != &page) return -5;
        return int(QDialog::Accepted);
      });
    WElement* element = page.Element(id);
    switch (route) {
      case 0: QTest::mouseClick(element->IconButton(), Qt::LeftButton); break;
      case 1: QTest::mouseClick(element->TitleLabel(), Qt::LeftButton); break;
      case 2: QTest::mouseClick(page.BarButton(id), Qt::LeftButton); break;
      default: QTest::mouseClick(element->DescriptionLabel(), Qt::LeftButton); break;
    }
    if (route == 3) {
      QVERIFY(m_Made.empty());
      QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 0);
      return;
    }
    QCOMPARE(m_Made, std::vector<int>({id}));
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 1);
    QCOMPARE(prompt.Calls().back().dialogClass, QString("CStubWizard"));
    QCOMPARE(prompt.Pending(), size_t(0));
    QVERIFY2(ran.isNull(), "the wizard outlived its run");
  }

  // Ids without a wizard, and a factory that makes nothing, open nothing and change nothing.
  void idsWithoutWizardOpenNothing() {
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    NmTest::CScopedRecordingLog log;
    WMtrlCreateMain page;
    StubAll(page);
    // The slot is called directly because no button carries ids such as -1 or 100.
    for (int id : {7, -1, 8, 100}) page.mBttnGroupCtrl_clicked(id);
    emit page.Element(7)->sigClicked(7);
    // click() also works on a hidden button as long as it is enabled, so entry 7 is tried through
    // its button as well.
    page.BarButton(7)->click();
    QVERIFY(m_Made.empty());
    QVERIFY(!page.SetWizardFactory(7, [](QWidget*) -> QDialog* { return nullptr; }));
    // Replaces the stub that StubAll set for entry 5, so this run makes no dialog and adds nothing
    // to m_Made.
    page.SetWizardFactory(5, [](QWidget*) -> QDialog* { return nullptr; });
    page.mBttnGroupCtrl_clicked(5);
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 0);
    QVERIFY(log->Has("NmCwCreate::WMtrlCreateMain::mBttnGroupCtrl_clicked", "no wizard for entry 5"));
    QCOMPARE(page.PageState(), -1);
  }

  // Once a wizard has reported a change the page says so for good.
  void libraryChangeSticksAcrossLaterWizards() {
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    WMtrlCreateMain page;
    StubAll(page);
    const auto quiet = [](QDialog*) { return int(QDialog::Rejected); };
    const auto changing = [](QDialog* d) {
      // The cast holds because StubAll has put a CStubWizard factory on each wizard entry of this
      // page.
      static_cast<CStubWizard*>(d)->ReportChange();
      return int(QDialog::Accepted);
    };
    prompt.QueueDialog(quiet);
    page.mBttnGroupCtrl_clicked(1);
    QVERIFY(!page.iIsMtrlLibChanged());
    QCOMPARE(page.PageState(), -1);
    prompt.QueueDialog(changing);
    page.mBttnGroupCtrl_clicked(4);
    QVERIFY(page.iIsMtrlLibChanged());
    prompt.QueueDialog(quiet);
    page.mBttnGroupCtrl_clicked(2);
    QVERIFY(page.iIsMtrlLibChanged());
    // The 2 is a state and not the id of the wizard just run: after entry 0 below it is still 2.
    QCOMPARE(page.PageState(), 2);
    prompt.QueueDialog(changing);
    page.mBttnGroupCtrl_clicked(0);
    QCOMPARE(page.PageState(), 2);
    QCOMPARE(m_Made, std::vector<int>({1, 4, 2, 0}));
  }

  // No key pressed on the page reaches the window behind it; without the page it would.
  void keysStayOnThePage() {
    // Owns both children below, which are deleted with it at the end of the test.
    CKeyCounter parent;
    auto* page = new WMtrlCreateMain(&parent);
    auto* plain = new QWidget(&parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The control case: it proves that the counter does see a key from a child that does not
    // handle it, without which the 0 at the end would mean little.
    QTest::keyClick(plain, Qt::Key_Escape);
    QCOMPARE(parent.presses, 1);  // an ordinary child passes the key on
    parent.presses = 0;
    QScrollArea* scroll = page->findChild<QScrollArea*>();
    QVERIFY(scroll);
    // Keys go both to the page itself and to the scroll area inside it, ten presses in all, and
    // none may arrive at the parent.
    for (QWidget* target : {static_cast<QWidget*>(page), static_cast<QWidget*>(scroll)})
      for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_A, Qt::Key_F1, Qt::Key_Space})
        QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(parent.presses, 0);
  }

  void returnButtonEmitsReturn() {
    WMtrlCreateMain page;
    QSignalSpy spy(&page, &NmCwCreate::IWCwCreate::sigReturn);
    page.show();
    QTest::mouseClick(page.ReturnButton(), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QVERIFY(m_Made.empty());
  }

  // The program's own factories build the wizards of their entries.
  void realFactoriesBuildTheWizards_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("title");
    // General and music share a window title, as do the two group wizards, so only the class name
    // tells whether an entry opened the right one.
    QTest::newRow("general") << 0 << "NmCwCreate::NwSngl2SubsV4::WSingle2SubsWizard"
                             << "Create one courseware from text type subtitle";
    QTest::newRow("music") << 1 << "NmCwCreate::NwSnglMusic::WWizardSnglMusic"
                           << "Create one courseware from text type subtitle";
    QTest::newRow("dvd") << 2 << "NmCwCreate::NwDVD::WWizardDVD"
                         << "Create Courseware from DVD";
    QTest::newRow("vobsub") << 3 << "NmCwCreate::NwVobSub::WWizardVobSub"
                            << "Create one vobsub type courseware";
    QTest::newRow("group film") << 4 << "NmCwCreate::NwGroup2Subs::WGroup2SubsWizard"
                                << "Create a group of text type courseware";
    QTest::newRow("group music") << 5 << "NmCwCreate::NwGroupMusic::WWizardGroupMusic"
                                 << "Create a group of text type courseware";
    QTest::newRow("update") << 6 << "NmCwCreate::NwUpdate::WWizardUpdate"
                            << "Convert old courseware into the current version";
  }
  void realFactoriesBuildTheWizards() {
    QFETCH(int, id);
    QFETCH(QString, cls);
    QFETCH(QString, title);
    NmTest::CScriptedPrompt prompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
    // StubAll is left out here, so the page runs its own factories.
    WMtrlCreateMain page;
    bool wired = false;
    // Runs while the wizard is open. The signal is invoked by name, which needs no wizard header
    // and returns false if the class has no such signal; it is fired only when the parent is right
    // and no change has been noted yet.
    prompt.QueueDialog([&](QDialog* d) {
      // The page hears the wizard's library signal.
      wired = d->parentWidget() == &page && !page.iIsMtrlLibChanged() &&
              QMetaObject::invokeMethod(d, "sigMtrlLibChanged");
      // Rejected on purpose of the check below: the page must note the change from the signal,
      // even when the wizard is cancelled.
      return int(QDialog::Rejected);
    });
    page.mBttnGroupCtrl_clicked(id);
    QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 1);
    QCOMPARE(prompt.Calls().back().dialogClass, cls);
    QCOMPARE(prompt.Calls().back().title, title);
    QVERIFY(wired);
    QVERIFY(page.iIsMtrlLibChanged());
  }
};

// Supplies main() with the QApplication the widgets need; the moc file after it is included
// because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(LauncherTest)
#include "LauncherTest.moc"

// The DVD wizard's own pages, offscreen in a plain wizard, over a scripted ripper.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWizard>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AppDirs.h"
#include "base/TDispMsg.h"
#include "base/tests/JobHold.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "creation/CRawSttfSingleVobsub.h"
#include "creation/VPageDVDConclusion.h"
#include "creation/VPageDVDInput.h"
#include "creation/VPageDVDRipping.h"
#include "creation/VPageDVDSelAngle.h"
#include "creation/VPageSelOutDir.h"
#include "creation/tests/FakeDVDRipper.h"
#include "platform/PlatformFile.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/VictimFiles.h"

#include <chrono>
#include <memory>

using namespace NmCwCreate::NwDVD;
using NiDll::NiDVDRipper::kDVDRipErr_NoDisc;
using NiDll::NiDVDRipper::kDVDRipErr_Ready;
using NmCwCreate::NmCommon::VPageSelOutDir;
using NmTest::CFakeDVDRipper;
using NmTest::MakeDisc;

namespace {

// The 64-bit type matters: 3000 * kMiB is 3,145,728,000, more than a 32-bit int can hold.
constexpr int64_t kMiB = 1024 * 1024;
// Compared with the error line character by character, so the line break and the space after it
// belong to the expected text.
const char kNoDisc[] = "No disc found.\n Put a DVD disc into the drive and click the SearchDVD button again.";

// Given to the scripted prompts as their way to report a failure. qFail marks the running test as
// failed but does not leave it, and the place it reports is this line, so the message alone has to
// tell what went wrong.
void Fail(const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); }

// Pages 0 intro, 1 search, 2 angle, 3 ripping, 4 conclusion.
struct SHarness {
  // addPage numbers the pages in the order they are added and hands them to the wizard, which
  // deletes them. The search, angle and ripping pages get the same ripper, so a disc found on one
  // is what the next one reads. The harness does not own the ripper: the tests declare it first so
  // that it outlives the pages.
  explicit SHarness(CFakeDVDRipper* ripper) {
    wizard.addPage(intro = new VPageDVDIntro);
    wizard.addPage(input = new VPageDVDInput);
    wizard.addPage(angle = new VPageDVDSelAngle);
    wizard.addPage(ripping = new VPageDVDRipping);
    wizard.addPage(conclusion = new VPageDVDConclusion);
    input->SetRipper(ripper);
    angle->SetRipper(ripper);
    ripping->SetRipper(ripper);
    ripping->SetRawStffSngl(&record);
    conclusion->SetRawStffSngl(&record);
  }
  bool NextEnabled() { return wizard.button(QWizard::NextButton)->isEnabled(); }

  // Declared before the wizard and so destroyed after it: the ripping and conclusion pages are
  // given its address and must be gone before it is.
  NmCwCreate::NsRawSttf::CRawSttfSingleVobsub record;
  QWizard wizard;
  // Plain pointers to look at the pages with; the wizard owns them, so none is valid once the
  // harness is destroyed.
  VPageDVDIntro* intro;
  VPageDVDInput* input;
  VPageDVDSelAngle* angle;
  VPageDVDRipping* ripping;
  VPageDVDConclusion* conclusion;
};

// WindowText is the palette colour a label draws its text in, so this tells how the message looks
// without rendering it.
bool IsRed(QWidget* w) { return w->palette().color(QPalette::WindowText) == QColor(Qt::red); }

// The first column of the top-level items in the order shown, so that a whole level compares as
// one list and a missing, extra or misplaced item fails.
QStringList TopTexts(QTreeWidget* tree) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
  return texts;
}

QStringList ChildTexts(QTreeWidgetItem* item) {
  QStringList texts;
  for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
  return texts;
}

// Stands in for the output of a rip, which the tests put on the disk themselves. Most callers do
// this after Start is clicked, because a file already there makes Start ask about overwriting.
void Touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("x");
}

}  // namespace

// Each test builds its own ripper and harness, so no page state passes from one to the next. What
// they do share is the application folder and the free space answer. A test that leaves MOVIE
// files in the temp folder would make a later Start ask a question nobody has queued an answer
// for, so the tests remove theirs.
class DVDPagesTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  // Read anew at each query through the lambda set in init(), so a test may change it at any time
  // before the page asks. The default lies well above the 2000 MiB the ripping page wants.
  int64_t m_FreeBytes = 3000 * kMiB;

  // Search, angle, ripping page.
  void ToRipping(SHarness& h) {
    // Showing the wizard is what enters its first page, so it must come before next(). The three
    // steps then run the search, the read of the disc and the selection of the preselected angle.
    // The ripper must therefore be scripted to let all three succeed, and the last check tells
    // when a page held the wizard back.
    h.wizard.show();
    h.wizard.next();
    h.wizard.next();
    h.wizard.next();
    QCOMPARE(h.wizard.currentPage(), static_cast<QWizardPage*>(h.ripping));
  }

 private slots:
  // Points the application's folders into a temporary one, so the rips of the tests go there and
  // not to the user's own folders. The temp folder has to exist before a page measures it or a
  // test puts files in it.
  void initTestCase() {
    QVERIFY(m_App.isValid());
    QCOMPARE(NmAppBase::SetAppDirs(m_App.path()), 0);
    QVERIFY(QDir().mkpath(GetTmpDir()));
  }
  // The query is static and its lambda holds this object, so it is taken back before the object
  // goes.
  void cleanupTestCase() { VPageSelOutDir::SetFreeSpaceQuery(nullptr); }
  // QtTest calls this before every data row, which undoes both a changed m_FreeBytes and the
  // removal of the query by platformQueryOnTheRipFolder.
  void init() {
    m_FreeBytes = 3000 * kMiB;
    VPageSelOutDir::SetFreeSpaceQuery([this](const QString&) { return m_FreeBytes; });
  }

  void searchFailsThenFinds() {
    CFakeDVDRipper ripper;
    // One code for each search in turn: the one made on entering the page, then the two clicks of
    // the button.
    ripper.m_SearchCodes = {kDVDRipErr_NoDisc, 0, kDVDRipErr_NoDisc};
    SHarness h(&ripper);
    h.wizard.show();
    h.wizard.next();
    QCOMPARE(ripper.m_Searches, 1);
    QCOMPARE(h.input->ErrorLine()->text(), QString(kNoDisc));
    QVERIFY(IsRed(h.input->ErrorLine()));
    QVERIFY(h.input->VtsPathEdit()->text().isEmpty());
    QVERIFY(h.input->DiscNameEdit()->text().isEmpty());
    QVERIFY(!h.input->FoundLabel()->isEnabled());
    QVERIFY(!h.NextEnabled());

    // A later success has to clear the red message of the failed search as well as fill the
    // fields.
    h.input->SearchButton()->click();
    QCOMPARE(h.input->VtsPathEdit()->text(), QString::fromStdString(ripper.m_VtsPath));
    QCOMPARE(h.input->DiscNameEdit()->text(), QString("MOVIE"));
    QVERIFY(h.input->ErrorLine()->text().isEmpty());
    QVERIFY(h.input->FoundLabel()->isEnabled());
    QVERIFY(h.NextEnabled());

    // A failed search must also drop what the one before it found; otherwise Next would lead on
    // with a disc that is no longer there.
    h.input->SearchButton()->click();  // the disc was taken out
    QVERIFY(h.input->VtsPathEdit()->text().isEmpty());
    QVERIFY(h.input->DiscNameEdit()->text().isEmpty());
    QVERIFY(!h.NextEnabled());
  }

  // The search runs on a job thread: while it is held a 10 ms timer keeps beating and the page
  // shows nothing found yet; the disc (or the refusal) shows after the release.
  void searchRunsOnAJobThread_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("found") << 0;
    QTest::newRow("no disc") << int(kDVDRipErr_NoDisc);
  }
  void searchRunsOnAJobThread() {
    QFETCH(int, code);
    CFakeDVDRipper ripper;
    // The first code is used up by the search on entering the page. It fails on purpose, so the
    // fields start empty and anything shown during the held second search can only have come too
    // early.
    ripper.m_SearchCodes = {kDVDRipErr_NoDisc, code};
    SHarness h(&ripper);
    h.wizard.show();
    h.wizard.next();
    QCOMPARE(ripper.m_Searches, 1);
    // Made after the page's first search, so the search started by the click is the one held;
    // Entered() being 1 below confirms it.
    NmTest::CJobHold hold("dvd-search");
    int heldTicks = 0;
    bool emptyWhileHeld = true;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      if (!hold.Held()) return;
      // Gathered over all held ticks, so one tick with a path shown, Next on or the search button
      // on is enough to fail the check after the click.
      emptyWhileHeld = emptyWhileHeld && h.input->VtsPathEdit()->text().isEmpty() && !h.NextEnabled() &&
                       !h.input->SearchButton()->isEnabled();
      // The fifth tick lets the search go on. The ticks come from the event loop of this thread,
      // so they can be counted only if the click keeps handling events while the job is held.
      if (++heldTicks == 5) hold.Release();
    });
    ticker.start(10);
    // Returns when the search is over: the counts and the results are checked right after it with
    // no further waiting.
    h.input->SearchButton()->click();
    QCOMPARE(heldTicks, 5);
    QCOMPARE(hold.Entered(), 1);
    QVERIFY(emptyWhileHeld);
    QCOMPARE(ripper.m_Searches, 2);
    QVERIFY(h.input->SearchButton()->isEnabled());
    if (code == 0) {
      QCOMPARE(h.input->VtsPathEdit()->text(), QString::fromStdString(ripper.m_VtsPath));
      QVERIFY(h.input->ErrorLine()->text().isEmpty());
      QVERIFY(h.NextEnabled());
    } else {
      QCOMPARE(h.input->ErrorLine()->text(), QString(kNoDisc));
      QVERIFY(!h.NextEnabled());
    }
  }

  // A found DVD folder that holds what is no regular file is refused with its reason, at once.
  void foundFolderOfHostileEntriesIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // The reasons are parts of the message, matched with contains(). The first two name the file
    // inside the folder; in the last two the found path itself is what gets refused.
    QTest::newRow("fifo") << "fifo" << "VTS_01_1.VOB is not a regular file";
    QTest::newRow("link to /dev/urandom") << "urandom" << "VTS_01_1.VOB is a link";
    QTest::newRow("the folder a link") << "link" << "is a link";
    QTest::newRow("character device") << "device" << "is not a regular file";
  }
  void foundFolderOfHostileEntriesIsRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    CFakeDVDRipper ripper;
    const std::string vob = ripper.m_VtsPath + "/VTS_01_1.VOB";
    std::unique_ptr<NmTestVictims::CFifoGuard> fifo;
    if (kind == "fifo") {
      // A plain open of a FIFO for reading waits until somebody writes to it. The guard lives to
      // the end of the test, where Fired() must still be false.
      fifo.reset(new NmTestVictims::CFifoGuard(vob, 5.0));
      QVERIFY(fifo->Made());
    } else if (kind == "urandom") {
      // Reading through this link would never reach an end of file, so the refusal has to come
      // from looking at the entry, not from reading it.
      QCOMPARE(::symlink("/dev/urandom", vob.c_str()), 0);
    } else if (kind == "link") {
      // The folder behind the link is the ripper's ordinary one, so the link is the sole reason to
      // refuse it.
      const std::string link = ripper.m_Disk.path().toStdString() + "/LINK_TS";
      QCOMPARE(::symlink(ripper.m_VtsPath.c_str(), link.c_str()), 0);
      ripper.m_VtsPath = link;
    } else {
      ripper.m_VtsPath = "/dev/zero";
    }
    // Built after the entry is in place and the path is set, because entering the search page
    // searches at once.
    SHarness h(&ripper);
    h.wizard.show();
    const auto start = std::chrono::steady_clock::now();
    h.wizard.next();
    // The bound covers the search and the refusal together; a page that waited on the FIFO or read
    // the endless device would exceed it.
    QVERIFY(NmTestVictims::SecondsSince(start) < 1.0);
    QVERIFY2(h.input->ErrorLine()->text().contains(reason), qPrintable(h.input->ErrorLine()->text()));
    QVERIFY(h.input->VtsPathEdit()->text().isEmpty());
    QVERIFY(!h.NextEnabled());
    if (fifo) QVERIFY(!fifo->Fired());
  }

  // QWizard initializes a page when it is reached by Next, not by Back. Going back from the angle
  // page therefore keeps the disc and the count of 1; going back to the intro and forward again
  // searches a second time. The stage signal follows the same rule: two forward entries, two
  // signals with stage 1.
  void searchRunsOnlyWhenEnteredForwards() {
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    QSignalSpy stages(h.input, &VPageDVDInput::sigChangeWizardStage);
    h.wizard.show();
    h.wizard.next();
    h.wizard.next();
    QCOMPARE(ripper.m_Reads, 1);
    h.wizard.back();
    QCOMPARE(ripper.m_Searches, 1);
    h.wizard.back();
    h.wizard.next();
    QCOMPARE(ripper.m_Searches, 2);
    QCOMPARE(stages.count(), 2);
    QCOMPARE(stages.at(1).at(0).toInt(), 1);
  }

  // selectedVts is the index of the title set whose angle must be chosen, -1 for none. Of {700,
  // 700} the first wins, so a later angle must be strictly longer to replace it; of {0, 0} none is
  // chosen, so a length of zero does not count as a candidate.
  void longestAnglePreselected_data() {
    QTest::addColumn<QVector<int>>("lengths");
    QTest::addColumn<int>("selectedVts");
    QTest::newRow("second longer") << QVector<int>{100, 5000} << 1;
    QTest::newRow("equal: the first") << QVector<int>{700, 700} << 0;
    QTest::newRow("all zero: none") << QVector<int>{0, 0} << -1;
    QTest::newRow("no angle") << QVector<int>{} << -1;
  }
  void longestAnglePreselected() {
    QFETCH(QVector<int>, lengths);
    QFETCH(int, selectedVts);
    CFakeDVDRipper ripper;
    std::vector<std::pair<int, int>> angles;
    // Each pair is a length in seconds and a size in KByte, and gives one title set with one PGC
    // and one angle, as the tree checks below show.
    for (int len : lengths) angles.push_back({len, 2048});
    ripper.m_Disc = MakeDisc(angles);
    SHarness h(&ripper);
    QSignalSpy stages(h.angle, &VPageDVDSelAngle::sigChangeWizardStage);
    h.wizard.show();
    h.wizard.next();
    h.wizard.next();
    QCOMPARE(stages.count(), 1);
    QCOMPARE(stages.at(0).at(0).toInt(), 2);
    QTreeWidget* tree = h.angle->AngleTree();
    QStringList expectTop;
    for (int i = 0; i < lengths.size(); ++i) expectTop << QString("VTS %1").arg(i);
    QCOMPARE(TopTexts(tree), expectTop);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* vts = tree->topLevelItem(i);
      QCOMPARE(ChildTexts(vts), QStringList{"PGC 0"});
      QCOMPARE(ChildTexts(vts->child(0)), QStringList{"Angle 0"});
      // Only the branch that leads to the preselected angle is open; with -1 no index matches and
      // every branch must be closed.
      QCOMPARE(vts->isExpanded(), i == selectedVts);
      QCOMPARE(vts->child(0)->isExpanded(), i == selectedVts);
    }
    // The rows with zero lengths still list their title sets, so Next being off here comes from
    // the missing selection and not from an empty tree.
    if (selectedVts < 0) {
      QVERIFY(h.angle->SelectedAngle() == nullptr);
      QVERIFY(tree->selectedItems().isEmpty());
      QVERIFY(h.angle->LengthLabel()->text().isEmpty());
      QVERIFY(!h.NextEnabled());
    } else {
      QTreeWidgetItem* want = tree->topLevelItem(selectedVts)->child(0)->child(0);
      QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>{want});
      QCOMPARE(static_cast<QTreeWidgetItem*>(h.angle->SelectedAngle()), want);
      QVERIFY(h.NextEnabled());
    }
  }

  void clickOnTitleSetDeselects() {
    CFakeDVDRipper ripper;
    ripper.m_Disc = MakeDisc({{100, 1}, {5000, 1}});
    SHarness h(&ripper);
    h.wizard.show();
    h.wizard.next();
    h.wizard.next();
    QVERIFY(h.NextEnabled());
    QTreeWidget* tree = h.angle->AngleTree();
    // One item of each level above the angles. Making either one current must end with nothing
    // selected, and the length and the streams of the earlier angle must go with it.
    for (QTreeWidgetItem* item : {tree->topLevelItem(0), tree->topLevelItem(1)->child(0)}) {
      tree->setCurrentItem(item);
      QVERIFY(tree->selectedItems().isEmpty());
      QVERIFY(h.angle->SelectedAngle() == nullptr);
      QVERIFY(h.angle->LengthLabel()->text().isEmpty());
      QCOMPARE(h.angle->StreamTree()->topLevelItemCount(), 0);
      QVERIFY(!h.NextEnabled());
    }
    // Choosing the shorter angle by hand is allowed. 100 seconds show as 0:1:40, without leading
    // zeros, and 1 KByte rounds down to 0 MByte.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    QVERIFY(h.NextEnabled());
    QCOMPARE(h.angle->LengthLabel()->text(), QString("Selected length: 0:1:40  0MByte"));
  }

  // The prefix "a:" marks an audio stream and "s:" a subtitle; what follows is the text shown. The
  // mixed row checks that each kind keeps its own order after sorting into two lists. With both
  // kinds missing, the audio message is the one shown.
  void lengthAndStreams_data() {
    QTest::addColumn<QStringList>("streams");
    QTest::addColumn<QStringList>("audio");
    QTest::addColumn<QStringList>("subs");
    QTest::addColumn<QString>("error");
    QTest::newRow("mixed order") << QStringList{"s:en", "a:en AC3 6ch", "s:ru", "a:fr AC3 2ch"}
                                 << QStringList{"en AC3 6ch", "fr AC3 2ch"} << QStringList{"en", "ru"} << QString();
    QTest::newRow("no audio") << QStringList{"s:en"} << QStringList{} << QStringList{"en"}
                              << QString("No audio track exist!");
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{} << QString("No audio track exist!");
    QTest::newRow("no subtitles") << QStringList{"a:en AC3 2ch"} << QStringList{"en AC3 2ch"} << QStringList{}
                                  << QString("No subtitle stream exist!");
  }
  void lengthAndStreams() {
    QFETCH(QStringList, streams);
    QFETCH(QStringList, audio);
    QFETCH(QStringList, subs);
    QFETCH(QString, error);
    CFakeDVDRipper ripper;
    std::vector<std::string> s;
    for (const QString& t : streams) s.push_back(t.toStdString());
    // 3903 seconds are 1 hour, 5 minutes and 3 seconds; 4403200 KByte divided by 1024 are 4300
    // MByte.
    ripper.m_Disc = MakeDisc({{3903, 4403200}}, s);
    SHarness h(&ripper);
    h.wizard.show();
    h.wizard.next();
    h.wizard.next();
    QCOMPARE(h.angle->LengthLabel()->text(), QString("Selected length: 1:5:3  4300MByte"));
    QTreeWidget* st = h.angle->StreamTree();
    // Both headings stand even when one has no streams under it, so the two indexes below are
    // valid in every row.
    QCOMPARE(TopTexts(st), (QStringList{"Audio streams", "Subtitle streams"}));
    QCOMPARE(ChildTexts(st->topLevelItem(0)), audio);
    QCOMPARE(ChildTexts(st->topLevelItem(1)), subs);
    QCOMPARE(h.angle->ErrorLine()->text(), error);
    // A rip needs both kinds of stream: either message keeps Next off.
    QCOMPARE(h.NextEnabled(), error.isEmpty());
  }

  void selectAngleRefusedStays() {
    CFakeDVDRipper ripper;
    ripper.m_Disc = MakeDisc({{100, 1}, {5000, 1}});
    ripper.m_SelectCode = NiDll::NiDVDRipper::kDVDRipErr_BadAngle;
    SHarness h(&ripper);
    QSignalSpy stages(h.angle, &VPageDVDSelAngle::sigChangeWizardStage);
    h.wizard.show();
    h.wizard.next();
    h.wizard.next();
    h.wizard.next();
    QCOMPARE(h.wizard.currentPage(), static_cast<QWizardPage*>(h.angle));
    QCOMPARE(h.angle->ErrorLine()->text(), QString("Invalid angle index for ripping."));
    // Title set 1, PGC 0, angle 0: the preselected longer angle reached the ripper, which then
    // refused it.
    QCOMPARE(ripper.m_Selected, (std::vector<int>{1, 0, 0}));
    // The one signal is from entering the page. A refused selection must not report a change of
    // stage, since the wizard has not moved; the accepted one below adds the second, with stage 0.
    QCOMPARE(stages.count(), 1);
    ripper.m_SelectCode = 0;
    h.wizard.next();
    QCOMPARE(h.wizard.currentPage(), static_cast<QWizardPage*>(h.ripping));
    QCOMPARE(stages.count(), 2);
    QCOMPARE(stages.at(1).at(0).toInt(), 0);
  }

  // The tree goes before every read, so a failed read leaves no item on freed objects.
  void failedReadLeavesEmptyTree() {
    CFakeDVDRipper ripper;
    // One code for each read: the first entry to the angle page succeeds, and the second, after
    // Back and Next, fails.
    ripper.m_ReadCodes = {0, NiDll::NiDVDRipper::kDVDRipErr_OpenIfo};
    SHarness h(&ripper);
    h.wizard.show();
    h.wizard.next();
    h.wizard.next();
    QCOMPARE(h.angle->AngleTree()->topLevelItemCount(), 1);
    h.wizard.back();
    h.wizard.next();
    QCOMPARE(ripper.m_Reads, 2);
    QCOMPARE(h.angle->AngleTree()->topLevelItemCount(), 0);
    QCOMPARE(h.angle->StreamTree()->topLevelItemCount(), 0);
    QVERIFY(h.angle->SelectedAngle() == nullptr);
    QCOMPARE(h.angle->ErrorLine()->text(), QString("Cannot open ifo file."));
    QVERIFY(!h.NextEnabled());
  }

  // The limit is 2000 MiB, 2,097,152,000 bytes, and is itself enough. One byte less is refused, so
  // the comparison is made in bytes and not in whole MiB. The -1 of an unknown size counts as no
  // room.
  void diskSpaceThreshold_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("room");
    QTest::newRow("1999 MiB") << qint64(1999 * kMiB) << false;
    QTest::newRow("2000 MiB") << qint64(2000 * kMiB) << true;
    QTest::newRow("2000 MiB less a byte") << qint64(2000 * kMiB - 1) << false;
    QTest::newRow("unknown") << qint64(-1) << false;
  }
  void diskSpaceThreshold() {
    QFETCH(qint64, bytes);
    QFETCH(bool, room);
    // Set before the ripping page is entered, because the page measures the space on entry and
    // sets Start and the error line from it.
    m_FreeBytes = bytes;
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    ToRipping(h);
    QCOMPARE(h.ripping->Folder(), GetTmpDir());
    QCOMPARE(h.ripping->FolderEdit()->text(), GetTmpDir());
    QCOMPARE(h.ripping->NameEdit()->text(), QString("MOVIE"));
    QCOMPARE(h.ripping->StartButton()->isEnabled(), room);
    QCOMPARE(h.ripping->ErrorLine()->text(),
             room ? QString() : QString("Disk space less than 2G\n please select another directory!"));
    QCOMPARE(h.ripping->uCheckDiskSpace(), room ? 0 : -1);
  }

  // Without a test query the folder's own file system answers (statvfs of the nearest folder).
  void platformQueryOnTheRipFolder() {
    VPageSelOutDir::SetFreeSpaceQuery(nullptr);
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    ToRipping(h);
    // The expected answer is worked out from the real disk, so the test holds on a machine with
    // room and on one without.
    const int64_t bytes = NmPlatform::FreeDiskSpace(GetTmpDir().toStdString());
    const bool room = bytes >= 2000 * kMiB;
    QCOMPARE(h.ripping->uCheckDiskSpace(), room ? 0 : -1);
    QCOMPARE(h.ripping->StartButton()->isEnabled(), room);
  }

  // Each slash, backslash or control character becomes one underscore. An empty name and the two
  // folder names "." and ".." become "rip". "Film.2" stays whole and gives Film.2.vob, so the
  // extension is added to the name and does not replace what follows its last dot.
  void ripNameAndFiles_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("base");
    QTest::newRow("empty") << QString() << QString("rip");
    QTest::newRow("disc label") << QString("MOVIE") << QString("MOVIE");
    QTest::newRow("slash") << QString("A/B") << QString("A_B");
    QTest::newRow("backslash") << QString("A\\B") << QString("A_B");
    QTest::newRow("control") << QString("A\tB\x01") << QString("A_B_");
    QTest::newRow("dot") << QString(".") << QString("rip");
    QTest::newRow("dot dot") << QString("..") << QString("rip");
    QTest::newRow("inner dot") << QString("Film.2") << QString("Film.2");
  }
  void ripNameAndFiles() {
    QFETCH(QString, typed);
    QFETCH(QString, base);
    QTemporaryDir dir;
    NmTest::CScriptedPrompt prompt(Fail);
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    // Listens from before the page is entered, so the count of 1 below also shows that entering it
    // reports no rip.
    QSignalSpy ripping(h.ripping, &VPageDVDRipping::sigIsRippingChanged);
    ToRipping(h);
    // The answer has to be queued first, since the dialog opens and closes within the click.
    prompt.QueueFile(dir.path());
    h.ripping->BrowseButton()->click();
    QCOMPARE(h.ripping->FolderEdit()->text(), dir.path());
    h.ripping->NameEdit()->setText(typed);
    h.ripping->StartButton()->click();
    const QString want = dir.path() + "/" + base;
    QCOMPARE(QString::fromStdString(ripper.m_OutputPath), want);
    QCOMPARE(ripper.m_Starts, 1);
    QString media, idx, name;
    int audio = -1;
    // The record is filled when the rip starts: no end of the rip has been reported yet, and the
    // media, subtitle and material name are already there.
    QCOMPARE(h.record.iGetMedia(media, &audio), 0);
    QCOMPARE(media, want + ".vob");
    int t = 0, n = 0;
    QCOMPARE(h.record.iGetVobSub(idx, &t, &n), 0);
    QCOMPARE(idx, want + ".idx");
    QCOMPARE(h.record.iGetMtrlName(name), 0);
    QCOMPARE(name, base);
    // While the rip runs the name and the folder are fixed and Stop is the one button left on, so
    // the paths in the record stay those the ripper writes to.
    QVERIFY(h.ripping->NameEdit()->isReadOnly());
    QVERIFY(!h.ripping->StartButton()->isEnabled());
    QVERIFY(!h.ripping->BrowseButton()->isEnabled());
    QVERIFY(h.ripping->StopButton()->isEnabled());
    QCOMPARE(ripping.count(), 1);
    QCOMPARE(ripping.at(0).at(0).toBool(), true);
  }

  // The rip's name becomes the courseware's: one whose files would not fit does not start the
  // rip, and the error line says by how much it is too long.
  void ripNameTooLongIsRefused_data() {
    // The limit counts UTF-8 bytes, not characters. 81 characters of 3 bytes are 243 and fit; 82
    // are 246 and are refused as 3 too many, though they are far fewer characters than the 243
    // that pass in the first row.
    QTest::addColumn<QString>("typed");
    QTest::newRow("243 bytes") << QString(243, 'r');
    QTest::newRow("244 bytes") << QString(244, 'r');
    QTest::newRow("243 bytes of 3-byte characters") << QString::fromUtf8(QByteArray("\xE6\x97\xA5").repeated(81));
    QTest::newRow("246 bytes of 3-byte characters") << QString::fromUtf8(QByteArray("\xE6\x97\xA5").repeated(82));
  }
  void ripNameTooLongIsRefused() {
    QFETCH(QString, typed);
    const int bytes = typed.toUtf8().size();
    QTemporaryDir dir;
    NmTest::CScriptedPrompt prompt(Fail);
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    ToRipping(h);
    prompt.QueueFile(dir.path());
    h.ripping->BrowseButton()->click();
    h.ripping->NameEdit()->setText(typed);
    h.ripping->StartButton()->click();
    // The rows at the limit: the rip starts without a message, and the checks of a refusal below
    // do not apply.
    if (bytes <= 243) {
      QCOMPARE(ripper.m_Starts, 1);
      QCOMPARE(h.ripping->ErrorLine()->text(), QString());
      return;
    }
    QCOMPARE(ripper.m_Starts, 0);
    QCOMPARE(h.ripping->ErrorLine()->text(),
             QString("The courseware name is too long: it has %1 bytes, %2 more than the 243 bytes a courseware name "
                     "may have. Please choose a shorter name.")
                 .arg(bytes)
                 .arg(bytes - 243));
    // After a refusal the page stays open for a shorter name, and the chosen folder must hold
    // nothing, hidden entries included.
    QVERIFY(h.ripping->StartButton()->isEnabled());
    QVERIFY(!h.ripping->NameEdit()->isReadOnly());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  // Only code 0 completes the page. Ready gives Start and Browse back for another rip, while a
  // failure shows its text and leaves Stop as the one button on.
  void resultHandling_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("error");
    QTest::newRow("finished") << 0 << true << false << false << QString();
    QTest::newRow("back to ready") << int(kDVDRipErr_Ready) << false << true << false << QString();
    QTest::newRow("failure") << int(NiDll::NiDVDRipper::kDVDRipErr_WriteAudio) << false << false << true
                             << QString("Cannot write audio data to file.");
  }
  void resultHandling() {
    QFETCH(int, code);
    QFETCH(bool, done);
    QFETCH(bool, start);
    QFETCH(bool, stop);
    QFETCH(QString, error);
    QTemporaryDir dir;
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    ToRipping(h);
    QSignalSpy ripping(h.ripping, &VPageDVDRipping::sigIsRippingChanged);
    h.ripping->StartButton()->click();
    // Set by hand, so that the return to 0 after Ready can be told from a bar that never moved.
    h.ripping->ProgressBar()->setValue(55);
    // The page's handler is called directly in place of a real rip's end, so each code is handled
    // in a known state.
    h.ripping->uRippingEnded(code);
    QCOMPARE(h.ripping->isComplete(), done);
    QCOMPARE(h.NextEnabled(), done);
    QCOMPARE(h.ripping->StartButton()->isEnabled(), start);
    QCOMPARE(h.ripping->BrowseButton()->isEnabled(), start);
    QCOMPARE(h.ripping->StopButton()->isEnabled(), stop);
    QCOMPARE(h.ripping->ErrorLine()->text(), error);
    QVERIFY(h.ripping->NameEdit()->isReadOnly());
    if (code == int(kDVDRipErr_Ready)) QCOMPARE(h.ripping->ProgressBar()->value(), 0);
    // True at the start and false at the end, whatever the result: a listener must not be left
    // believing that a failed rip still runs.
    QCOMPARE(ripping.count(), 2);
    QCOMPARE(ripping.at(1).at(0).toBool(), false);
  }

  void stopAsksAboutFiles_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("withVob");
    QTest::newRow("no keeps") << false << true;
    QTest::newRow("yes removes") << true << true;
    QTest::newRow("yes before any vob") << true << false;
  }
  void stopAsksAboutFiles() {
    QFETCH(bool, yes);
    QFETCH(bool, withVob);
    NmTest::CScriptedPrompt prompt(Fail);
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    ToRipping(h);
    // MOVIE is the disc name the page fills in by itself, so these are the paths of a rip whose
    // name was not edited.
    const QString base = GetTmpDir() + "MOVIE";
    h.ripping->StartButton()->click();
    // The files appear after Start, as in a real rip. In the last row there is no .vob yet, and
    // the .idx must be removed all the same.
    if (withVob) Touch(base + ".vob");
    Touch(base + ".idx");
    prompt.QueueButton(yes ? QMessageBox::Yes : QMessageBox::No);
    h.ripping->StopButton()->click();
    QCOMPARE(ripper.m_Stops, 1);
    QCOMPARE(prompt.Calls().size(), size_t(1));
    QCOMPARE(prompt.Calls()[0].title, QString("Stop ripping"));
    QCOMPARE(prompt.Calls()[0].text, QString("Stop ripping. Delete unfinished files?"));
    QCOMPARE(prompt.Calls()[0].defaultButton, QMessageBox::Yes);
    QCOMPARE(QFile::exists(base + ".vob"), withVob && !yes);
    QCOMPARE(QFile::exists(base + ".idx"), !yes);
    QVERIFY(!QFile::exists(base + ".sub"));
    QVERIFY(h.ripping->StartButton()->isEnabled());
    QVERIFY(h.ripping->BrowseButton()->isEnabled());
    QVERIFY(!h.ripping->StopButton()->isEnabled());
    // Stop frees the name for editing again, unlike an end reported through uRippingEnded, after
    // which it stays read-only.
    QVERIFY(!h.ripping->NameEdit()->isReadOnly());
    // Removes what the answer No kept; the tests after this one use the same paths.
    QFile::remove(base + ".vob");
    QFile::remove(base + ".idx");
  }

  // Stop while the finished rip's result still waits in the queue, or just after it: the files
  // are gone, so the page must not be complete and Next must be off.
  void stopAtTheEndOfARip_data() {
    QTest::addColumn<bool>("resultFirst");
    QTest::newRow("result after Stop") << false;
    QTest::newRow("Stop after result") << true;
  }
  void stopAtTheEndOfARip() {
    QFETCH(bool, resultFirst);
    NmTest::CScriptedPrompt prompt(Fail);
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    ToRipping(h);
    const QString base = GetTmpDir() + "MOVIE";
    h.ripping->StartButton()->click();
    for (const char* ext : {".vob", ".idx", ".sub"}) Touch(base + ext);
    if (resultFirst) {
      h.ripping->uRippingEnded(0);
      QVERIFY(h.NextEnabled());
    }
    prompt.QueueButton(QMessageBox::Yes);
    // The slot is called directly because a finished rip has already switched the Stop button off,
    // and a click on a disabled button does nothing.
    h.ripping->mBttnStop_clicked();
    // The late result reports success for files that Stop has just deleted, so it must not
    // complete the page or turn Next on.
    if (!resultFirst) h.ripping->uRippingEnded(0);
    for (const char* ext : {".vob", ".idx", ".sub"}) QVERIFY(!QFile::exists(base + ext));
    QVERIFY(!h.ripping->isComplete());
    QVERIFY(!h.NextEnabled());
    QVERIFY(h.ripping->StartButton()->isEnabled());
    QVERIFY(!h.ripping->StopButton()->isEnabled());
  }

  // Whatever stands at a name of the rip (a file, a link leading nowhere, a FIFO) is asked about.
  void existingFilesAskFirst_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("yes");
    QTest::newRow(".vob, No") << ".vob" << "file" << false;
    QTest::newRow(".sub, No") << ".sub" << "file" << false;
    QTest::newRow(".idx, Yes") << ".idx" << "file" << true;
    QTest::newRow(".idx a dangling link, No") << ".idx" << "dangling" << false;
    QTest::newRow(".vob a FIFO, No") << ".vob" << "fifo" << false;
  }
  void existingFilesAskFirst() {
    QFETCH(QString, ext);
    QFETCH(QString, kind);
    QFETCH(bool, yes);
    NmTest::CScriptedPrompt prompt(Fail);
    CFakeDVDRipper ripper;
    SHarness h(&ripper);
    ToRipping(h);
    const QString base = GetTmpDir() + "MOVIE";
    const std::string at = (base + ext).toStdString();
    if (kind == "file") Touch(base + ext);
    // The target does not exist, so a check that follows links, as QFile::exists does, would take
    // the name for free.
    if (kind == "dangling") QCOMPARE(::symlink((at + ".gone").c_str(), at.c_str()), 0);
    if (kind == "fifo") QCOMPARE(::mkfifo(at.c_str(), 0644), 0);
    prompt.QueueButton(yes ? QMessageBox::Yes : QMessageBox::No);
    h.ripping->StartButton()->click();
    QCOMPARE(prompt.Calls().size(), size_t(1));
    QCOMPARE(prompt.Calls()[0].title, QString("Files of the same name exist"));
    QCOMPARE(prompt.Calls()[0].text, QString("Overwrite the temporary files %1?").arg(base));
    QCOMPARE(prompt.Calls()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(prompt.Calls()[0].defaultButton, QMessageBox::Yes);
    // After No nothing may have begun: no start, no output path, no media in the record, and Start
    // still on for another try. Yes starts the rip with the same name.
    QCOMPARE(ripper.m_Starts, yes ? 1 : 0);
    QCOMPARE(ripper.m_OutputPath.empty(), !yes);
    QCOMPARE(h.ripping->StartButton()->isEnabled(), !yes);
    QString media;
    QCOMPARE(h.record.iGetMedia(media, nullptr), yes ? 0 : -1);
    // Asks about the entry itself without following it, so the dangling link counts too. It must
    // still stand after either answer.
    QVERIFY(NmPlatform::EntryExists(at));
    ::unlink(at.c_str());
  }

  // Files can go in two ways: at once by the button, or at the end by the box, which is checked
  // from the start. The first row uses both, so the second deletion finds nothing left.
  void conclusionDeletesFiles_data() {
    QTest::addColumn<bool>("clickDelete");
    QTest::addColumn<bool>("keepChecked");
    QTest::newRow("button, then the box at the end") << true << true;
    QTest::newRow("box at the end") << false << true;
    QTest::newRow("unchecked keeps") << false << false;
  }
  void conclusionDeletesFiles() {
    QFETCH(bool, clickDelete);
    QFETCH(bool, keepChecked);
    // Declared outside the inner block, so it still records while the wizard is finished and
    // destroyed, and can be counted afterwards.
    NmTest::CScopedRecordingLog log;
    const QString base = GetTmpDir() + "MOVIE";
    const QStringList files{base + ".vob", base + ".idx", base + ".sub"};
    {
      // This block ends the harness and the ripper before the files are looked at, so a deletion
      // made as late as the destruction of the page is counted as well.
      CFakeDVDRipper ripper;
      auto h = std::make_unique<SHarness>(&ripper);
      ToRipping(*h);
      h->ripping->StartButton()->click();
      for (const QString& f : files) Touch(f);
      h->ripping->uRippingEnded(0);
      h->wizard.next();
      VPageDVDConclusion* c = h->conclusion;
      QCOMPARE(h->wizard.currentPage(), static_cast<QWizardPage*>(c));
      QString finish = h->wizard.buttonText(QWizard::FinishButton);
      // The button's text may mark its shortcut key with an ampersand; the label must name the
      // button as the user reads it.
      finish.remove('&');
      QVERIFY(c->MainLabel()->text().endsWith(QString("Click %1 to exit.").arg(finish)));
      QVERIFY(!c->MainLabel()->text().contains('&'));
      QVERIFY(c->KeepLabel()->text().contains("uncheck \"Delete temp files\""));
      if (clickDelete) {
        c->DeleteButton()->click();
        for (const QString& f : files) QVERIFY2(!QFile::exists(f), qPrintable(f));
        QCOMPARE(log->Count(NmDbg::kDbgLvl_Err, "cannot delete"), 0);
      }
      // The box starts checked, so one click unchecks it.
      if (!keepChecked) c->DeleteCheck()->click();
      QCOMPARE(c->DeleteAtEnd(), keepChecked);
      h->wizard.button(QWizard::FinishButton)->click();
    }
    for (const QString& f : files) QCOMPARE(QFile::exists(f), !keepChecked);
    // Where the button already deleted the three files, the box at the end fails once for each of
    // them: 3 failures over three extensions, one message each. In the other rows the count for
    // each extension is 0.
    const int failures = clickDelete ? 3 : 0;
    for (const char* ext : {"vob", "idx", "sub"})
      QCOMPARE(log->Count(NmDbg::kDbgLvl_Err, std::string("cannot delete the temp .") + ext + " file.\n"),
               failures / 3);
    // Clears the files the unchecked row keeps, so that no later Start finds them.
    for (const QString& f : files) QFile::remove(f);
  }
};

// Makes the application object that widgets need, then runs the private slots in the order
// declared, each once for every row of its _data slot.
QTEST_MAIN(DVDPagesTest)
#include "DVDPagesTest.moc"

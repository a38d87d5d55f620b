// The group film and group song wizards on the real converter, subtitle, data, audio and
// courseware manager libraries: the input rules, the pairing shown on the grouping page, renaming,
// going back, and one run of each wizard into a library.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <type_traits>

#include "AppCwIfo.h"
#include "creation/CRawSttfGroup.h"
#include "creation/TInputAudio.h"
#include "creation/TInputScriba.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "creation/WGroup2SubsWizard.h"
#include "creation/WWizardGroupMusic.h"
#include "creation/tests/CreationRunSupport.h"
#include "creation/tests/FilmWizardSupport.h"
#include "creation/tests/LangsNoteCheck.h"
#include "manager/tests/StavikTestSupport.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/CwIfoDlls.h"

using namespace NmCwCreate;
using namespace NmCreationTest;
using NwGroup2Subs::WGroup2SubsWizard;
using NwGroupMusic::WWizardGroupMusic;

namespace {

// Both wizards carry these same two texts, and every page of either one has the same title.
const char kPageTitle[] = "Create new courseware from text subtitles and multimedia files";
const char kWindowTitle[] = "Create a group of text type courseware";

// Given to CFilmPrompt as its way of reporting. qFail marks the running test as failed but does
// not leave it, and the place it reports is this line, so the message has to tell what went wrong.
void Fail(const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); }

// The caption of a field in its form.
QString NameCaption(QWidget* field) {
  // Each step may give null: a field without a parent, a parent without a form layout, a field
  // without a label. All of these end in an empty caption, which fails the caller's comparison and
  // does not crash.
  QFormLayout* form = field->parentWidget() ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr;
  QLabel* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
  return label ? label->text() : QString();
}

// QWizard sets this button from the page's isComplete(), so it shows what the page last reported,
// not what validatePage() would say.
bool NextEnabled(QWizard& w) { return w.button(QWizard::NextButton)->isEnabled(); }

// Typed as key presses carrying the text, so that the field reports a learner's edit.
void Type(QWidget* field, const QString& text) {
  // setText() would not do here, because QLineEdit sends textEdited only for edits made by the
  // user. The key code is 0 as the field inserts the event's text. The events go straight to the
  // field, so it needs no focus. One event is sent for each UTF-16 unit.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &press);
  }
}

// "" for the list's default colour, else "red" or "blue".
QString Colour(const QListWidgetItem* item) {
  // An item whose colour was never set has no valid role data, and this keeps it apart from one
  // set to black. The grouping rows expect "", while the input lists expect "black" for files that
  // do not clash.
  if (!item->data(Qt::ForegroundRole).isValid()) return "";
  const QColor c = item->foreground().color();
  // A colour outside the three comes back as its "#rrggbb" name, so that a failed comparison shows
  // what was found.
  return c == Qt::red ? "red" : c == Qt::blue ? "blue" : c == Qt::black ? "black" : c.name();
}

QStringList In(const QString& dir, const QStringList& names) {
  QStringList out;
  for (const QString& n : names) out << dir + "/" + n;
  return out;
}

}  // namespace

// All tests share one program folder and one library, so a test that runs a conversion removes its
// files from the library at the end. Sources are never shared: each case gets a folder of its own.
// Qt calls initTestCase before the first test and cleanupTestCase after the last.
class GroupWizardTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_App;
  // Filled once by initTestCase. The run tests use its library folder and look for the courseware
  // manager's data file under its root.
  SProgramFolder m_P;
  // The sources sit in a folder whose path holds none of the base names paired here, since the
  // pairing looks for the base name anywhere in a path.
  QString m_Src;
  // Raised before each use, giving the folders c1, c2 and so on. Every data row counts as a case,
  // so files left by an earlier row cannot be paired in a later one.
  int m_Case = 0;

  // A fresh folder of media (copies of a 3 s tone, named as given), target subtitles in
  // windows-1251 and native ones in UTF-8; the prompt learns their charsets.
  QString MakeSources(NmFilmTest::CFilmPrompt& prompt, const QStringList& media, const QStringList& trgt,
                      const QStringList& natv) {
    const QString dir = m_Src + "/c" + QString::number(++m_Case);
    const QString tone = QString::fromStdString(NmTestMedia::ToneWav());
    // The names may hold a folder themselves, as "ep3/track.srt" does, so the parent of each file
    // is made and not just the case folder.
    for (const QString& f : In(dir, media + trgt + natv)) QDir().mkpath(QFileInfo(f).path());
    // The content is the WAV tone whatever the extension says, so "ep1.avi" has sound but no
    // picture.
    for (const QString& f : In(dir, media)) QFile::copy(tone, f);
    for (const QString& f : In(dir, trgt)) {
      WriteSrt(f, FilmCues(1, false), "windows-1251");
      // The path is the key under which the prompt answers a charset question, so it must equal
      // the path later added to the list.
      prompt.m_Charsets[f] = "windows-1251";
    }
    for (const QString& f : In(dir, natv)) {
      WriteSrt(f, FilmCues(1, true), "UTF-8");
      prompt.m_Charsets[f] = "UTF-8";
    }
    return dir;
  }

  // The film wizard shown on its input page, filled with the files.
  void FillFilm(WGroup2SubsWizard& w, const QString& dir, const QStringList& media, const QStringList& trgt,
                const QStringList& natv) {
    w.show();
    // Showing the wizard starts it at the intro page, which has to be left before the input page
    // can be filled.
    if (w.currentId() == 0) w.next();
    // The checks in this helper leave only the helper when they fail. The test is marked as
    // failed, but its own function goes on.
    QCOMPARE(w.currentId(), 1);
    // The return value 0 stands for a list taken without an error, and the count below shows that
    // no file was dropped.
    QCOMPARE(w.InputPage()->MediaInput()->oAddFileList(In(dir, media)), 0);
    QCOMPARE(w.InputPage()->MediaInput()->aGetFileCount(), media.size());
    w.InputPage()->TrgtInput()->oAddFileList(In(dir, trgt));
    w.InputPage()->NatvInput()->oAddFileList(In(dir, natv));
    QCOMPARE(w.InputPage()->TrgtInput()->aGetFileCount(), trgt.size());
    QCOMPARE(w.InputPage()->NatvInput()->aGetFileCount(), natv.size());
  }

  // Each row as "name|colour|target|native" (film) or "name|colour|lyrics" (song), the paths
  // relative to dir; selecting the row must show the same in the line edits.
  template <class Page>
  void CheckRows(Page* page, const QString& dir, const QStringList& rows, bool film) {
    // One template serves both wizards because their pages share the list, the name field and
    // CurrentRow(), and differ only in the path fields.
    QListWidget* list = page->MtrlList();
    QCOMPARE(list->count(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
      // Empty parts are kept by split, so "ep1|red||" gives four parts and "a|red|" gives three.
      // That is why want[3] is read only in the film branch.
      const QStringList want = rows[i].split('|');
      QCOMPARE(list->item(i)->text(), want[0]);
      QCOMPARE(Colour(list->item(i)), want[1]);
      // The path fields follow the current row, so the row must be selected before they are read.
      // Afterwards the last row stays selected.
      list->setCurrentRow(i);
      QCOMPARE(page->CurrentRow(), i);
      QCOMPARE(page->NameEdit()->text(), want[0]);
      QVERIFY(!page->NameEdit()->isReadOnly());
      const QString trgt = want[2].isEmpty() ? QString() : dir + "/" + want[2];
      // The choice must be made at compile time, since each branch calls getters of one page type.
      // The film flag then confirms that the caller passed rows of the matching form.
      if constexpr (std::is_same_v<Page, NwGroup2Subs::VPageGroup2SubsGrouping>) {
        QVERIFY(film);
        const QString natv = want[3].isEmpty() ? QString() : dir + "/" + want[3];
        QCOMPARE(page->TrgtEdit()->text(), trgt);
        QCOMPARE(page->NatvEdit()->text(), natv);
        // The dot after the name matters: without it the path of "ep10.avi" would also pass for
        // the row "ep1".
        QVERIFY(page->MediaEdit()->text().startsWith(dir + "/" + want[0] + "."));
      } else {
        QVERIFY(!film);
        QCOMPARE(page->LyricsEdit()->text(), trgt);
        QVERIFY(page->MusicEdit()->text().startsWith(dir + "/" + want[0] + "."));
      }
    }
  }

  // On a grouping page at its list of two paired courseware: a name too long for a courseware,
  // typed for the second, holds Next with a box that names it and says by how much; a name of
  // the bound's length goes on.
  template <class Wizard, class Page>
  void RefusesANameTooLong(Wizard& w, Page* page, NmFilmTest::CFilmPrompt& prompt) {
    // The caller must have both rows paired. Only then do list row 1 and record index 1 mean the
    // same courseware, as the last lines here need.
    const int at = w.currentId();
    page->MtrlList()->setCurrentRow(1);
    // 244 bytes: a two-byte character and 242 letters.
    const QString tooLong = QString::fromUtf8("\xC3\xA9") + QString(242, 'x');
    page->NameEdit()->selectAll();
    // In characters this name is only 243 long, so a bound counted in characters would let it
    // pass. It is refused only if the UTF-8 bytes are counted.
    Type(page->NameEdit(), tooLong);
    // Moving away from the bad name shows that Next checks all rows and not just the current one,
    // and that the refusal itself brings row 1 back.
    page->MtrlList()->setCurrentRow(0);
    w.next();
    QCOMPARE(w.currentId(), at);
    QCOMPARE(page->MtrlList()->currentRow(), 1);
    const auto boxes = prompt.Boxes("Error");
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].text, tooLong + ": The courseware name is too long: it has 244 bytes, 1 more than the 243 bytes a "
                                      "courseware name may have. Please choose a shorter name.");
    // One "x" goes, and 244 bytes become exactly the 243 allowed. The key reaches the right name
    // only because the refusal has selected row 1 again.
    QTest::keyClick(page->NameEdit(), Qt::Key_Backspace);
    w.next();
    QCOMPARE(w.currentId(), at + 1);
    // Still the one box from before, so the name at the bound raised no second refusal.
    QCOMPARE(prompt.Boxes("Error").size(), size_t(1));
    QString name;
    QCOMPARE(w.Record()->iGetMtrlName(1, name), 0);
    QCOMPARE(name.toUtf8().size(), 243);
  }

 private slots:
  void initTestCase() {
    // A failure in this function keeps all the tests from running, so everything they rely on is
    // checked here.
    QVERIFY(m_App.isValid());
    QVERIFY(SetUpProgramFolder(m_App.path(), &m_P));
    // With 2^40 bytes reported for every path, the output page does not depend on the disk of the
    // machine.
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery([](const QString&) { return int64_t(1) << 40; });
    // The process id keeps two runs at the same time out of each other's sources.
    m_Src = QDir::tempPath() + "/gw" + QString::number(QCoreApplication::applicationPid());
    // The class and "ep" cover the base names "a", "b", "A", "Ep1" and "ep1". If the temporary
    // path held a "b", the path of a.lrc would contain the name of song b, and a row expected to
    // be red could find a partner. The message shows the path that was refused.
    QVERIFY2(!m_Src.contains(QRegularExpression("[abAE]|ep")), qPrintable(m_Src));
    // Removing a folder that does not exist counts as success, so this clears what an earlier
    // process with the same id may have left and passes on a fresh machine too.
    QVERIFY(QDir(m_Src).removeRecursively() && QDir().mkpath(m_Src));
    // An empty path would mean that there is no tone to copy, and every film test would then fail
    // for a reason hard to see.
    QVERIFY(!NmTestMedia::ToneWav().empty());
  }

  void cleanupTestCase() {
    // The query is global to the page class, so it is taken back here and does not outlive the
    // tests.
    NmCommon::VPageSelOutDir::SetFreeSpaceQuery(nullptr);
    QDir(m_Src).removeRecursively();
  }

  // Each expected row reads "name|colour|target|native". No colour means that both subtitles were
  // found, blue that one of the two is missing, red that there is none. Each legend is expected
  // exactly when its colour occurs in the rows.
  void filmGrouping_data() {
    QTest::addColumn<QStringList>("media");
    QTest::addColumn<QStringList>("trgt");
    QTest::addColumn<QStringList>("natv");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("redLegend");
    QTest::addColumn<bool>("blueLegend");
    QTest::newRow("case-sensitive") << QStringList{"Ep1.avi"} << QStringList{"ep1.srt"} << QStringList{}
                                    << QStringList{"Ep1|red||"} << true << false;
    // The media are given as ep10, ep1 and must be listed the other way round. The name "ep1" is
    // also contained in "ep10.srt", but "ep1.srt" sorts before it because "." comes before "0", so
    // the first match is the right one.
    QTest::newRow("sorted media, first match")
        << QStringList{"ep10.avi", "ep1.avi"} << QStringList{"ep10.srt", "ep1.srt"}
        << QStringList{"ep1.en.srt", "ep10.en.srt"}
        << QStringList{"ep1||ep1.srt|ep1.en.srt", "ep10||ep10.srt|ep10.en.srt"} << false << false;
    // Blue does not tell which side is missing: ep1 lacks its native file and ep2 its target file.
    QTest::newRow("one subtitle each") << QStringList{"ep1.avi", "ep2.avi"} << QStringList{"ep1.srt"}
                                       << QStringList{"ep2.en.srt"}
                                       << QStringList{"ep1|blue|ep1.srt|", "ep2|blue||ep2.en.srt"} << false << true;
    // The name is looked for anywhere in the path, so ep1 takes "ep10.srt" when there is nothing
    // better. The row holds the pairing to this rule.
    QTest::newRow("base inside a longer name")
        << QStringList{"ep1.avi"} << QStringList{"ep10.srt"} << QStringList{} << QStringList{"ep1|blue|ep10.srt|"}
        << false << true;
    // Here only the folder carries the name, "track" says nothing, and ep3 must still get both of
    // its files.
    QTest::newRow("base in the folder") << QStringList{"ep3.avi", "ep4.avi"} << QStringList{"ep3/track.srt"}
                                        << QStringList{"ep3/track.en.srt", "ep4.en.srt"}
                                        << QStringList{"ep3||ep3/track.srt|ep3/track.en.srt", "ep4|blue||ep4.en.srt"}
                                        << false << true;
    QTest::newRow("all colours") << QStringList{"ep5.avi", "ep6.avi", "ep7.avi"} << QStringList{"ep5.srt", "ep6.srt"}
                                 << QStringList{"ep5.en.srt"}
                                 << QStringList{"ep5||ep5.srt|ep5.en.srt", "ep6|blue|ep6.srt|", "ep7|red||"} << true
                                 << true;
  }

  void filmGrouping() {
    QFETCH(QStringList, media);
    QFETCH(QStringList, trgt);
    QFETCH(QStringList, natv);
    QFETCH(QStringList, rows);
    QFETCH(bool, redLegend);
    QFETCH(bool, blueLegend);
    // Declared before the wizard, so it is destroyed after it and is there for as long as the
    // wizard can ask something.
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QString dir = MakeSources(prompt, media, trgt, natv);
    WGroup2SubsWizard w;
    FillFilm(w, dir, media, trgt, natv);
    QVERIFY(NextEnabled(w));
    w.next();
    QCOMPARE(w.currentId(), 2);
    NwGroup2Subs::VPageGroup2SubsGrouping* page = w.GroupingPage();
    // The page opens with no row selected. This must be checked before CheckRows, which selects
    // every row in turn.
    QCOMPARE(page->CurrentRow(), -1);
    // isHidden() tells whether the legend itself was hidden, whatever the state of the window
    // around it.
    QCOMPARE(!page->RedLegend()->isHidden(), redLegend);
    QCOMPARE(!page->BlueLegend()->isHidden(), blueLegend);
    CheckRows(page, dir, rows, true);
    QCOMPARE(NameCaption(page->NameEdit()), QString("Material name"));
    // Every courseware of the group takes the options' languages (ru, de).
    CheckLangsNote(page->LangsNote(), "Russian", "German");
    // The run takes every courseware with a subtitle, in list order.
    w.next();
    QCOMPARE(w.currentId(), 3);
    QStringList runNames, wantNames;
    for (int i = 0; i < w.Record()->iGetCount(); ++i) {
      QString name;
      w.Record()->iGetMtrlName(i, name);
      runNames << name;
    }
    // A red row has no subtitle and drops out of the run. For "all colours" ep5 and ep6 remain,
    // while ep7 is left behind.
    for (const QString& row : rows)
      if (!row.contains("|red|")) wantNames << row.section('|', 0, 0);
    QCOMPARE(runNames, wantNames);
    // Files without a partner are shown by colour alone, with no message box on the way.
    QCOMPARE(prompt.Boxes().size(), size_t(0));
  }

  void filmInputRules() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QString dir = MakeSources(prompt, {"ep1.avi"}, {"ep1.srt", "ep2.srt"}, {"ep1.en.srt"});
    WGroup2SubsWizard w;
    // The ids fix the order of the pages, and the other tests rely on them: 1 is input, 2
    // grouping, 3 output place, 4 conversion and 5 conclusion.
    QCOMPARE(w.pageIds(), QList<int>({0, 1, 2, 3, 4, 5}));
    QCOMPARE(w.page(0), w.IntroPage());
    QCOMPARE(w.page(1), w.InputPage());
    QCOMPARE(w.page(2), w.GroupingPage());
    QCOMPARE(w.page(3), w.OutDirPage());
    QCOMPARE(static_cast<QWizardPage*>(w.ConvertGroupPage()), w.page(4));
    QCOMPARE(w.page(5), w.ConclusionPage());
    QCOMPARE(w.windowTitle(), QString(kWindowTitle));
    for (int id : w.pageIds()) QCOMPARE(w.page(id)->title(), QString(kPageTitle));
    QCOMPARE(w.minimumSize(), QSize(600, 480));
    QVERIFY(w.IntroPage()->TextLabel()->text().contains("\n    3. The subtitle files and the multimedia file"));
    w.show();
    w.next();
    NwGroup2Subs::VPageGroup2SubsInput* in = w.InputPage();
    NsInputRaw::TInputScribaGroup* trgt = in->TrgtInput();
    NsInputRaw::TInputScribaGroup* natv = in->NatvInput();
    QVERIFY(!NextEnabled(w));

    // Each refusal in its turn, with its text; the page stays.
    const QString same =
        "The same file is in both the target and the native language subtitle file lists!\n Such files are shown in red!";
    // validatePage() is called directly because Next is disabled in these states, so a click could
    // not bring up the texts. Each call adds one box: first no media, then no subtitles at all,
    // then the clash.
    QVERIFY(!in->validatePage());
    in->MediaInput()->oAddFileList({dir + "/ep1.avi"});
    QVERIFY(!NextEnabled(w));
    QVERIFY(!in->validatePage());
    trgt->oAddFileList({dir + "/ep1.srt", dir + "/ep2.srt"});
    // One subtitle list is enough, the native list is still empty here.
    QVERIFY(NextEnabled(w));
    // "ep1.srt" is now in both lists, which takes Next away again although no list that is needed
    // is empty.
    natv->oAddFileList({dir + "/ep1.srt", dir + "/ep1.en.srt"});
    QVERIFY(in->SameFileInBothLists());
    QVERIFY(!NextEnabled(w));
    QVERIFY(!in->validatePage());
    QStringList texts;
    for (const auto& box : prompt.Boxes("Error")) {
      texts << box.text;
      QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    // Three refusals give exactly three boxes in this order, so each call stopped at its first
    // problem and did not report several.
    QCOMPARE(texts, QStringList({"Multimedia file list cannot be empty!",
                                 "The target and native language subtitle file lists cannot both be empty!", same}));
    QCOMPARE(w.currentId(), 1);
    // The shared file is red in both lists, the others black.
    QCOMPARE(trgt->aGetFileList(), In(dir, {"ep1.srt", "ep2.srt"}));
    // The native files were added the other way round, so the list orders them by name. This is
    // why the shared file is in row 1 below.
    QCOMPARE(natv->aGetFileList(), In(dir, {"ep1.en.srt", "ep1.srt"}));
    QCOMPARE(Colour(trgt->List()->item(0)), QString("red"));
    QCOMPARE(Colour(trgt->List()->item(1)), QString("black"));
    QCOMPARE(Colour(natv->List()->item(0)), QString("black"));
    QCOMPARE(Colour(natv->List()->item(1)), QString("red"));

    // Removing it from one list turns the other black and frees Next.
    natv->List()->setCurrentRow(1);
    natv->RemoveButton()->click();
    QCOMPARE(natv->aGetFileList(), In(dir, {"ep1.en.srt"}));
    // The target list was not touched, so its colour has to be worked out again when the native
    // list changes.
    QCOMPARE(Colour(trgt->List()->item(0)), QString("black"));
    QVERIFY(!in->SameFileInBothLists());
    QVERIFY(NextEnabled(w));

    // A folder browsed in one input is where the other two open next.
    prompt.QueueFiles({});
    // With an empty answer queued, the dialog returns no file, as if cancelled. It is opened only
    // to read the filter it was given.
    natv->AddButton()->click();
    QCOMPARE(prompt.Calls().back().filter, QString("sub files (*.srt *.ssa *.ass);;Any files (*)"));
    const QString sub = m_Src + "/elsewhere";
    QVERIFY(QDir().mkpath(sub));
    QVERIFY(WriteSrt(sub + "/ep1.de.srt", FilmCues(1, true), "UTF-8"));
    prompt.m_Charsets[sub + "/ep1.de.srt"] = "UTF-8";
    prompt.QueueFiles({sub + "/ep1.de.srt"});
    natv->AddButton()->click();
    // The file from the other folder joins "ep1.en.srt", so browsing adds to the list and does not
    // replace it.
    QCOMPARE(natv->aGetFileCount(), 2);
    prompt.QueueFiles({});
    in->MediaInput()->AddButton()->click();
    // Both sides go through QDir, so a trailing or doubled separator makes no difference. The
    // media list never browsed to this folder itself.
    QCOMPARE(QDir(prompt.Calls().back().dir).absolutePath(), QDir(sub).absolutePath());
    QCOMPARE(trgt->aGetDialogDefDir(), natv->aGetDialogDefDir());

    // Back to the intro empties the three lists; a file added again is asked its charset again.
    const int asked = prompt.m_CharsetQuestions.count(dir + "/ep1.srt");
    // The earlier number of questions was taken before this step, because the file was already
    // asked about once when it was first added.
    w.back();
    QCOMPARE(w.currentId(), 0);
    // Counts are not negative, so a sum of 0 means that each of the three lists is empty.
    QCOMPARE(in->MediaInput()->aGetFileCount() + trgt->aGetFileCount() + natv->aGetFileCount(), 0);
    w.next();
    QVERIFY(!NextEnabled(w));
    trgt->oAddFileList({dir + "/ep1.srt"});
    QCOMPARE(trgt->aGetFileList(), In(dir, {"ep1.srt"}));
    // Exactly one question more shows that the charset was forgotten together with the list.
    QCOMPARE(prompt.m_CharsetQuestions.count(dir + "/ep1.srt"), asked + 1);
    // Every queued answer was used, so each click on an add button did open a dialog.
    QCOMPARE(prompt.Pending(), size_t(0));
  }

  // Names typed on the grouping page, going back and forth, and what the record keeps.
  void filmRenameAndGoBack() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QStringList media{"ep1.avi", "ep2.avi"}, trgt{"ep1.srt", "ep2.srt"};
    // Without native files both courseware have one subtitle, which is enough for them to be part
    // of the run.
    const QString dir = MakeSources(prompt, media, trgt, {});
    WGroup2SubsWizard w;
    FillFilm(w, dir, media, trgt, {});
    w.next();
    NwGroup2Subs::VPageGroup2SubsGrouping* page = w.GroupingPage();
    QLineEdit* name = page->NameEdit();
    // No current item: empty fields, and typing names nothing.
    QCOMPARE(page->CurrentRow(), -1);
    QVERIFY(name->text().isEmpty() && page->TrgtEdit()->text().isEmpty() && page->MediaEdit()->text().isEmpty());
    // The field is opened by force so that the key gets through without a selected row. The edit
    // must then find no courseware to rename, and above all must not fall back to the first.
    name->setReadOnly(false);
    Type(name, "x");
    QString stored;
    // GetCandidateName counts the rows of the grouping page, unpaired ones included. iGetMtrlName,
    // used further down, counts only the courseware that go into the run.
    w.Record()->GetCandidateName(0, stored);
    QCOMPARE(stored, QString("ep1"));
    QCOMPARE(page->MtrlList()->item(0)->text(), QString("ep1"));

    page->MtrlList()->setCurrentRow(1);
    QCOMPARE(name->text(), QString("ep2"));
    // The path fields are for reading only, and without focus the Tab key passes them by.
    QVERIFY(page->TrgtEdit()->isReadOnly() && page->TrgtEdit()->focusPolicy() == Qt::NoFocus);
    name->selectAll();
    Type(name, QString::fromUtf8("Folge zwei"));
    // List and record follow while typing, with no need to leave the field or the page first.
    QCOMPARE(page->MtrlList()->item(1)->text(), QString::fromUtf8("Folge zwei"));
    w.Record()->GetCandidateName(1, stored);
    QCOMPARE(stored, QString::fromUtf8("Folge zwei"));
    // The empty name is accepted here.
    page->MtrlList()->setCurrentRow(0);
    name->selectAll();
    // All text is selected, so one Backspace empties the field, and it counts as an edit by the
    // user.
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(page->MtrlList()->item(0)->text(), QString());
    w.Record()->GetCandidateName(0, stored);
    QCOMPARE(stored, QString());

    // From a later page back to the grouping page: the names stay.
    w.next();
    QCOMPARE(w.currentId(), 3);
    // The courseware with the empty name still counts, and both rows go on to the output page.
    QCOMPARE(w.Record()->iGetCount(), 2);
    w.Record()->iGetMtrlName(1, stored);
    QCOMPARE(stored, QString::fromUtf8("Folge zwei"));
    w.back();
    QCOMPARE(page->MtrlList()->item(1)->text(), QString::fromUtf8("Folge zwei"));

    // Back to the input page, one subtitle removed, forward: a new pairing, the names lost.
    w.back();
    QCOMPARE(w.currentId(), 1);
    // Going back from the grouping page keeps the input lists, unlike going back from the input
    // page to the intro.
    QCOMPARE(w.InputPage()->MediaInput()->aGetFileCount(), 2);
    // Row 0 is "ep1.srt", so ep1 loses its only subtitle.
    w.InputPage()->TrgtInput()->List()->setCurrentRow(0);
    w.InputPage()->TrgtInput()->RemoveButton()->click();
    w.next();
    // The name "Folge zwei" is gone because the names are formed again from the media files when
    // the pairing is made anew.
    CheckRows(page, dir, {"ep1|red||", "ep2|blue|ep2.srt|"}, true);
    QVERIFY(!page->RedLegend()->isHidden());
    w.next();
    // Only ep2 is left for the run. It is index 0 in the record now, although it is row 1 in the
    // list.
    QCOMPARE(w.Record()->iGetCount(), 1);
    QString trgtPath, trgtCharset, natvPath, natvCharset;
    QCOMPARE(w.Record()->iGetTextSubs(0, trgtPath, trgtCharset, natvPath, natvCharset), 0);
    QCOMPARE(trgtPath, dir + "/ep2.srt");
    // The spelling of the charset name is compared without regard to case.
    QCOMPARE(trgtCharset.toLower(), QString("windows-1251"));
    QVERIFY(natvPath.isEmpty());
  }

  // Three media, one without subtitles: two courseware in the library, named as typed.
  void filmRunIntoLibrary() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QStringList media{"ep1.avi", "ep2.avi", "ep3.avi"}, trgt{"ep1.srt", "ep2.srt"}, natv{"ep1.en.srt"};
    const QString dir = MakeSources(prompt, media, trgt, natv);
    WGroup2SubsWizard w;
    // Made before the run so that no signal is missed. One signal is expected for the whole group,
    // not one for each courseware.
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    FillFilm(w, dir, media, trgt, natv);
    w.next();
    // Row 1 is ep2, which gets a new name. The files in the library must then carry that name and
    // not the one of the film.
    w.GroupingPage()->MtrlList()->setCurrentRow(1);
    w.GroupingPage()->NameEdit()->selectAll();
    Type(w.GroupingPage()->NameEdit(), "Second part");
    w.next();
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    QCOMPARE(w.currentId(), 4);
    // The page reports once when the run begins and once when it ends, so the wait below is for
    // two signals, and the last one holds the outcome.
    QSignalSpy state(w.ConvertGroupPage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
    w.ConvertGroupPage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 120000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(w.currentId(), 5);
    QCOMPARE(lib.count(), 1);
    const QStringList made = Listing(m_P.lib);
    // Only ep1 has native subtitles, so an .mn1 file is asked for there and not for "Second part".
    for (const char* f : {"ep1.ogg", "ep1.mt1", "ep1.mn1", "Second part.ogg", "Second part.mt1"})
      QVERIFY2(made.contains(f), qPrintable(made.join(", ")));
    // No file may begin with "ep2.", since that courseware was renamed, or with "ep3.", since that
    // film had no subtitle and was left out.
    QVERIFY2(made.filter(QRegularExpression("^ep[23]\\.")).isEmpty(), qPrintable(made.join(", ")));
    // The tone lasts 3 s. The small tolerance allows for a slight change of length in the
    // conversion, but not for a cut or doubled sound.
    QVERIFY(qAbs(ReadOgg(m_P.lib + "/ep1.ogg").seconds - 3.0) <= 0.05);
    // The manager's data file is polled, as the entries need not be there the moment the run ends.
    // The closing bracket ends the name, so a longer one such as "ep10" would not pass for "ep1".
    QVERIFY(StavikTest::WaitUntil([&] {
      const QString outline = StavikTest::XmlOutline(m_P.root + "/Stavik.dat");
      return outline.contains("Name=ep1)") && outline.contains("Name=Second part)");
    }));
    // The library is shared with the other run tests, which list it and expect nothing of this
    // courseware there.
    for (const QString& f : made) QFile::remove(m_P.lib + "/" + f);
  }

  // Song rows have three parts, "name|colour|lyrics". There is no blue case, because a song has
  // just one text file: it is there or it is not.
  void songGrouping_data() {
    QTest::addColumn<QStringList>("music");
    QTest::addColumn<QStringList>("lyrics");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("one song without lyrics")
        << QStringList{"a.mp3", "b.mp3"} << QStringList{"a.lrc"} << QStringList{"a||a.lrc", "b|red|"};
    QTest::newRow("case-sensitive") << QStringList{"a.mp3"} << QStringList{"A.lrc"} << QStringList{"a|red|"};
    // The same rule as for films: "1" is found inside "10.lrc", and the song takes it.
    QTest::newRow("base inside a longer name") << QStringList{"1.mp3"} << QStringList{"10.lrc"}
                                               << QStringList{"1||10.lrc"};
  }

  void songGrouping() {
    QFETCH(QStringList, music);
    QFETCH(QStringList, lyrics);
    QFETCH(QStringList, rows);
    NmFilmTest::CFilmPrompt prompt(Fail);
    // MakeSources writes only .srt files, so the song tests build their folders themselves, with
    // the same counter.
    const QString dir = m_Src + "/c" + QString::number(++m_Case);
    QVERIFY(QDir().mkpath(dir));
    for (const QString& f : In(dir, music)) QVERIFY(QFile::copy(QString::fromStdString(NmTestMedia::StereoMp3()), f));
    for (const QString& f : In(dir, lyrics)) {
      QVERIFY(WriteLrc(f, FilmCues(1, false)));
      prompt.m_Charsets[f] = "UTF-8";
    }
    WWizardGroupMusic w;
    w.show();
    QCOMPARE(w.InputPage()->MusicInput()->oAddFileList(In(dir, music)), 0);
    w.InputPage()->LyricsInput()->oAddFileList(In(dir, lyrics));
    QVERIFY(NextEnabled(w));
    w.next();
    // With no intro page the wizard opens on the input page, so one step leads to the grouping
    // page.
    QCOMPARE(w.currentId(), 1);
    NwGroupMusic::VPageGrouping* page = w.GroupingPage();
    CheckRows(page, dir, rows, false);
    CheckLangsNote(page->LangsNote(), "Russian", "German");
    QCOMPARE(NameCaption(page->NameEdit()), QString("Material name"));
    // The joined rows contain "|red|" as soon as one song has no lyrics, and the legend must be
    // shown in just these cases.
    QCOMPARE(!page->RedLegend()->isHidden(), rows.join(' ').contains("|red|"));
    QVERIFY(page->BlueLegend()->isHidden());
    w.next();
    int paired = 0;
    for (const QString& row : rows) paired += row.contains("|red|") ? 0 : 1;
    // With "one song without lyrics" this is 1, and with "case-sensitive" it is 0, as no song has
    // found a partner there.
    QCOMPARE(w.Record()->iGetCount(), paired);
    for (int i = 0; i < w.Record()->iGetCount(); ++i) {
      QString trgtPath, trgtCharset, natvPath, natvCharset;
      w.Record()->iGetTextSubs(i, trgtPath, trgtCharset, natvPath, natvCharset);
      // The lyrics go into the record as the target subtitle, and the native side stays empty.
      QVERIFY(trgtPath.endsWith(".lrc") && natvPath.isEmpty());
    }
  }

  void songGroupingRefusesANameTooLong() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QString dir = m_Src + "/c" + QString::number(++m_Case);
    QVERIFY(QDir().mkpath(dir));
    // Both songs get lyrics, as the shared check needs two paired rows.
    for (const char* song : {"s1", "s2"}) {
      QVERIFY(QFile::copy(QString::fromStdString(NmTestMedia::StereoMp3()), dir + "/" + song + ".mp3"));
      QVERIFY(WriteLrc(dir + "/" + song + ".lrc", FilmCues(1, false)));
      prompt.m_Charsets[dir + "/" + song + ".lrc"] = "UTF-8";
    }
    WWizardGroupMusic w;
    w.show();
    QCOMPARE(w.InputPage()->MusicInput()->oAddFileList(In(dir, {"s1.mp3", "s2.mp3"})), 0);
    w.InputPage()->LyricsInput()->oAddFileList(In(dir, {"s1.lrc", "s2.lrc"}));
    w.next();
    QCOMPARE(w.currentId(), 1);
    RefusesANameTooLong(w, w.GroupingPage(), prompt);
  }

  void filmGroupingRefusesANameTooLong() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    // Here the media keep the .wav name that fits their content. Each film has its target file, so
    // both rows are paired.
    const QStringList media{"f1.wav", "f2.wav"}, trgt{"f1.srt", "f2.srt"};
    const QString dir = MakeSources(prompt, media, trgt, {});
    WGroup2SubsWizard w;
    FillFilm(w, dir, media, trgt, {});
    w.next();
    QCOMPARE(w.currentId(), 2);
    RefusesANameTooLong(w, w.GroupingPage(), prompt);
  }

  void songInputRules() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QString dir = m_Src + "/c" + QString::number(++m_Case);
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QFile::copy(QString::fromStdString(NmTestMedia::StereoMp3()), dir + "/s1.mp3"));
    QVERIFY(WriteLrc(dir + "/s1.lrc", FilmCues(1, false)));
    prompt.m_Charsets[dir + "/s1.lrc"] = "UTF-8";
    WWizardGroupMusic w;
    // Five pages and no intro, so every id is one lower than that of the matching film page.
    QCOMPARE(w.pageIds(), QList<int>({0, 1, 2, 3, 4}));
    QCOMPARE(w.page(0), w.InputPage());
    QCOMPARE(w.page(1), w.GroupingPage());
    QCOMPARE(w.page(2), w.OutDirPage());
    QCOMPARE(static_cast<QWizardPage*>(w.ConvertGroupPage()), w.page(3));
    QCOMPARE(w.page(4), w.ConclusionPage());
    QCOMPARE(w.windowTitle(), QString(kWindowTitle));
    for (int id : w.pageIds()) QCOMPARE(w.page(id)->title(), QString(kPageTitle));
    QCOMPARE(w.minimumSize(), QSize(600, 480));
    w.show();
    NwGroupMusic::VPageInput* in = w.InputPage();
    QVERIFY(!NextEnabled(w));
    // Both lists are empty here, yet only the music is named: its check comes first, and its text
    // is the first of the two collected below.
    QVERIFY(!in->validatePage());

    // Each list browses from its own folder, with its own filters.
    prompt.QueueFiles({dir + "/s1.lrc"});
    in->LyricsInput()->AddButton()->click();
    QCOMPARE(prompt.Calls().back().filter, QString("lrc files (*.lrc);;Any files (*)"));
    QCOMPARE(in->LyricsInput()->aGetFileCount(), 1);
    // Lyrics alone are not enough.
    QVERIFY(!NextEnabled(w));
    // Browsing for lyrics has moved the starting folder of that list only. In the film wizard the
    // three lists share theirs.
    QVERIFY(in->MusicInput()->aGetDialogDefDir() != in->LyricsInput()->aGetDialogDefDir());
    // The lyrics are emptied again so that the next refusal can be about them, with the music in
    // place.
    in->LyricsInput()->RemoveAllButton()->click();
    prompt.QueueFiles({dir + "/s1.mp3"});
    in->MusicInput()->AddButton()->click();
    QCOMPARE(prompt.Calls().back().filter,
             QString("audio files (*.mp3 *.ogg *.wma *.mp2 *.ra *.wav *.ac3 *.dts *.cpt *.aac);;Any files (*)"));
    QCOMPARE(in->MusicInput()->aGetFileCount(), 1);
    QVERIFY(!NextEnabled(w));
    QVERIFY(!in->validatePage());
    QStringList texts;
    for (const auto& box : prompt.Boxes("Error")) texts << box.text;
    // The first text comes from the call with both lists empty, the second from the call with
    // music only.
    QCOMPARE(texts, QStringList({"Music file list cannot be empty!", "Lyrics file list cannot be empty!"}));
    in->LyricsInput()->oAddFileList({dir + "/s1.lrc"});
    QVERIFY(NextEnabled(w));
    QCOMPARE(prompt.Pending(), size_t(0));
  }

  // The first file added to a list and the last one removed each make the page re-evaluate itself.
  void listsReevaluateTheirPage() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QString dir = MakeSources(prompt, {"ep8.avi"}, {"ep8.srt"}, {});
    QVERIFY(QFile::copy(QString::fromStdString(NmTestMedia::StereoMp3()), dir + "/s8.mp3"));
    QVERIFY(WriteLrc(dir + "/s8.lrc", FilmCues(1, false)));
    prompt.m_Charsets[dir + "/s8.lrc"] = "UTF-8";
    // Neither wizard is shown in this test. The pages exist once the wizard is constructed, and
    // their lists work without a window.
    WGroup2SubsWizard film;
    WWizardGroupMusic song;
    // The three lists have different types, and their common base lets one loop treat them alike.
    struct SRow {
      QWizardPage* page;
      NsInputRaw::TInputRawGroup* input;
      QString file;
    };
    const SRow rows[] = {{film.InputPage(), film.InputPage()->MediaInput(), dir + "/ep8.avi"},
                         {song.InputPage(), song.InputPage()->MusicInput(), dir + "/s8.mp3"},
                         {song.InputPage(), song.InputPage()->LyricsInput(), dir + "/s8.lrc"}};
    for (const SRow& row : rows) {
      // QWizard asks isComplete() again only when the page sends completeChanged, so without the
      // signal the Next button would keep its old state.
      QSignalSpy spy(row.page, &QWizardPage::completeChanged);
      QCOMPARE(row.input->oAddFileList({row.file}), 0);
      QCOMPARE(row.input->aGetFileCount(), 1);
      // Exactly one signal for the first file. Emptying the list below adds one more, which makes
      // two in total.
      QCOMPARE(spy.count(), 1);
      row.input->RemoveAllButton()->click();
      QCOMPARE(spy.count(), 2);
    }
    // With a target subtitle listed, the media list alone decides the film page.
    film.InputPage()->TrgtInput()->oAddFileList({dir + "/ep8.srt"});
    // A subtitle without a film leaves the page incomplete, and the media file added next is what
    // completes it.
    QVERIFY(!film.InputPage()->isComplete());
    film.InputPage()->MediaInput()->oAddFileList({dir + "/ep8.avi"});
    QVERIFY(film.InputPage()->isComplete());
  }

  // Two songs, one with lyrics: one courseware in the library, the lyrics as its script.
  void songRunIntoLibrary() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QString dir = m_Src + "/c" + QString::number(++m_Case);
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(MakeSongMp3(dir + "/a.mp3", 3) && MakeSongMp3(dir + "/b.mp3", 3));
    QVERIFY(WriteLrc(dir + "/a.lrc", FilmCues(1, false)));
    prompt.m_Charsets[dir + "/a.lrc"] = "UTF-8";
    WWizardGroupMusic w;
    QSignalSpy lib(&w, &NwCommon::WWizardBase::sigMtrlLibChanged);
    w.show();
    // Given in reverse order, so the pairing has to go by name and not by place in the list.
    w.InputPage()->MusicInput()->oAddFileList({dir + "/b.mp3", dir + "/a.mp3"});
    w.InputPage()->LyricsInput()->oAddFileList({dir + "/a.lrc"});
    // Two steps: from the input page to the grouping page, and from there to the output place.
    w.next();
    w.next();
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    QCOMPARE(w.currentId(), 3);
    QSignalSpy state(w.ConvertGroupPage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
    w.ConvertGroupPage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 120000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(w.currentId(), 4);
    // Told once, although two songs were given.
    QCOMPARE(lib.count(), 1);
    const QStringList made = Listing(m_P.lib);
    QVERIFY2(made.contains("a.ogg") && made.contains("a.mt1"), qPrintable(made.join(", ")));
    // Song b has no lyrics and must leave nothing in the library, not even its converted sound.
    QVERIFY2(made.filter(QRegularExpression("^b\\.")).isEmpty(), qPrintable(made.join(", ")));
    QVERIFY(StavikTest::WaitUntil(
        [&] { return StavikTest::XmlOutline(m_P.root + "/Stavik.dat").contains("Name=a)"); }));
    for (const QString& f : made) QFile::remove(m_P.lib + "/" + f);
  }

  // A bilingual lyrics file with word times in brackets and lines past the song: each line and
  // its translation play to the next time, no tag stays in a text, and the last page tells the
  // lines left out and the one whose time is too large.
  void songLyricsOfTwoTonguesPastTheEnd() {
    NmFilmTest::CFilmPrompt prompt(Fail);
    const QString dir = m_Src + "/c" + QString::number(++m_Case);
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(MakeSongMp3(dir + "/duet.mp3", 3));
    const QString lrc = dir + "/duet.lrc";
    QFile f(lrc);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first pair starts at 500 ms and the second at 2000 ms. [202:30] is 202 * 60 + 30 = 12150
    // s, far behind a 3 s song, but still a time that can be read. [99999:00.00] is 5999940000 ms,
    // more than a 32-bit int can hold. A tag inside a line belongs to a word and must not begin a
    // new line.
    f.write("[ti:Duet]\n[00:00.50]Hello [00:01.00] there\n[00:00.50]Hallo <00:01.00> da\n[00:02.00]Bye\n"
            "[00:02.00]Tschuess\n[202:30]Far past\n[99999:00.00]Too large\n");
    f.close();
    prompt.m_Charsets[lrc] = "UTF-8";
    WWizardGroupMusic w;
    w.show();
    w.InputPage()->MusicInput()->oAddFileList({dir + "/duet.mp3"});
    w.InputPage()->LyricsInput()->oAddFileList({lrc});
    w.next();
    w.next();
    QVERIFY(ChooseLibraryAndGoOn(w, m_P.lib));
    QCOMPARE(w.currentId(), 3);
    QSignalSpy state(w.ConvertGroupPage(), &NmConvert::VPageConvertBase::sigConvertingStateChanged);
    w.ConvertGroupPage()->StartButton()->click();
    QVERIFY(QTest::qWaitFor([&] { return state.count() >= 2; }, 120000));
    QCOMPARE(state.last().at(0).value<EuConvertStatus>(), kConvStts_Finished);
    QCOMPARE(w.currentId(), 4);
    const QString text = w.ConclusionPage()->TextLabel()->text();
    // The unreadable line is told before the one past the end, each with the path of its file. The
    // text must end here, so nothing else was left out.
    QVERIFY2(text.endsWith("\n\n  \"" + lrc + "\": 1 line could not be read.\n  \"" + lrc +
                           "\": 1 line lies past the end of the recording."),
             qPrintable(text));
    std::unique_ptr<NiCwIfo::ICwGet> cw(NewCwGet());
    // Loaded back through the program's own reader, by the path without an extension.
    QCOMPARE(cw->iLoadFromDirBaseName((m_P.lib + "/duet").toStdWString().c_str()), 0);
    NiCwIfo::ICwGetTrgt* got = cw->getIntfTrgtGet();
    const int len = got->iGetAuLenMs();
    // The length is read from the courseware and not taken as 3000 ms, since the encoded song need
    // not last exactly 3 s. The last two lines are then compared with the length that was found.
    QVERIFY(len > 2500 && len < 3500);
    QStringList lines;
    for (int i = 0; i < got->iGetDilgCount(); ++i)
      lines << QString("%1-%2:%3").arg(got->iGetDilgBeginMs(i)).arg(got->iGetDilgEndMs(i)).arg(got->iGetDilgOrigTxt(i));
    // A line ends where the next different time begins: both lines of the first pair run to 2000,
    // not to each other's equal start. The second pair has no later time within the song and runs
    // to its end. Where a word tag stood, a single space is left.
    QCOMPARE(lines, QStringList({"500-2000:Hello there", "500-2000:Hallo da", QString("2000-%1:Bye").arg(len),
                                 QString("2000-%1:Tschuess").arg(len)}));
    // The library is emptied here as well, for the sake of the tests that list it.
    for (const QString& made : Listing(m_P.lib)) QFile::remove(m_P.lib + "/" + made);
  }
};

// QTEST_MAIN makes the QApplication that the wizards need. The .moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(GroupWizardTest)
#include "GroupWizardTest.moc"

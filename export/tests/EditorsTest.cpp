// The export's output widgets and rule editors, offscreen, over coursewares written and loaded
// through the courseware library, with the repeat schemes of a settings file of their own.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <atomic>
#include <future>

#include "AppCwIfo.h"
#include "base/AppDirs.h"
#include "base/CGuiJob.h"
#include "base/tests/ScriptedPrompt.h"
#include "export/ExptOutputDir.h"
#include "export/ExptRulePrgp.h"
#include "export/ExptTxtRuleEdit.h"
#include "export/RuleEditDilg.h"
#include "export/RuleEditDilgKinds.h"
#include "export/RuleEditTime.h"
#include "export/RuleSchemeChooser.h"
#include "export/tests/ExptTestSetup.h"
#include "export/tests/ToneCw.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLock.h"
#include "playback/TRuleLabels.h"
#include "playback/VPlayRepeatRuleEditor.h"
#include "settings/ISetting.h"
#include "shell/AppSetting.h"
#include "platform/tests/ChildProcess.h"

using namespace NmExptMp3;
using namespace NmExptMp3::NsRuleEdit;
using NmExptMp3::NmCommon::VOutputDir;
using NmExptMp3::NmCommon::VOutputDirFile;
using NmTest::CScriptedPrompt;
using NmTest::EnPromptCall;
namespace Cw = NiCwIfo::NiCwSetting;
using CwPtr = std::unique_ptr<NiCwIfo::ICwIfo>;

namespace {

// QFAIL records the failure and returns from this function alone, so the test that led here keeps
// running.
void FailTest(const std::string& m) { QFAIL(m.c_str()); }

// No step of the chain is checked, so cw must be a loaded courseware and not null; the tests
// verify the pointer from MakeCw first.
Cw::IPlayLstnRulesMgr* Lstn(NiCwIfo::ICwIfo* cw) {
  return cw->getIntfPriv()->getIntfSetting()->getIntfListen()->getIntfRulesMgr();
}
Cw::IPlayExtnRule* Extn(NiCwIfo::ICwIfo* cw) {
  return cw->getIntfPriv()->getIntfSetting()->getIntfExtn()->getIntfPlayRule();
}
// The item is asked for by its class, not its position. A case that retypes an item must therefore
// keep the pointer it already has, as the "missing" case of complexEditorImportantGroup does.
Cw::IPlayDilgRuleItemCmplx* CmplxItem(NiCwIfo::ICwIfo* cw, int dilgClass) {
  return Lstn(cw)->getIntfRuleCmplx()->getIntfItemByType(dilgClass);
}

// Written on the UTF-8 bytes of the path, the form the engine writes.
void Touch(const QString& path) {
  FILE* f = std::fopen(path.toUtf8().constData(), "wb");
  QVERIFY(f);
  // The single byte lets outputTypedExistingAsks read the file back and see that a refused
  // replacement left it alone.
  std::fputc('x', f);
  std::fclose(f);
}

struct SRep {
  int times, type, value, tempo;
};
// Packs a repeat into "times,type:value,tempo" so that one comparison covers four values: 3 times,
// pause type 1 with value 5, tempo 70 gives "3,1:5,70". The noise setting is not part of it and
// has to be checked apart.
QString RepText(NsRule::IExptDilgRuleItemRepeat* r) {
  SPlayPause p{};
  r->iGetPause(&p);
  return QString("%1,%2:%3,%4").arg(r->iGetRptTms()).arg(p.type).arg(p.value).arg(r->iGetTempo());
}
// Item types in order, "0 1 2".
QString ItemTypes(NsRule::IExptDilgRules* rule) {
  QStringList t;
  for (int i = 0; i < rule->iGetItemCount(); ++i) t << QString::number(rule->iGetItem(i)->iGetType());
  // A rule without items gives an empty string.
  return t.join(' ');
}

// Records the URLs handed to the desktop services.
class CUrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;
 public slots:
  // Must be a slot: QDesktopServices::setUrlHandler finds the method by its name at run time.
  void open(const QUrl& url) { urls << url; }
};

}  // namespace

// The tests share one temporary folder, one default output folder and the global settings. A test
// that adds a scheme to the settings takes it out again at its end, and tests that need files work
// in subfolders of their own, so that they do not disturb one another.
class EditorsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_Tmp;
  QString m_Out;  // the default output folder
  // Raised before each use, so the coursewares are written under cw1, cw2 and so on and no test
  // loads files of an earlier one.
  int m_nCw = 0;

  // A fresh courseware whose learning history holds what `set` chose, saved and loaded again.
  CwPtr MakeCw(const std::function<void(NiCwIfo::ICwIfo*)>& set) {
    const std::string app = TELLIMOR_APP_DIR;
    const std::string base = (m_Tmp.path() + "/cw" + QString::number(++m_nCw)).toStdString();
    NmExptTest::SToneCwPlan plan = NmExptTest::ThreeTonesPlan(app, base);
    // The tests here look at stored rules, not at sound, so the courseware is made without audio.
    plan.audio = false;
    const std::string made = NmExptTest::MakeToneCw(plan);
    // MakeToneCw reports success with an empty string; other text is the reason, which is logged
    // before null goes back. Callers check the pointer with QVERIFY, since a check in this helper
    // could not end their test.
    if (!made.empty()) {
      qWarning("%s", made.c_str());
      return nullptr;
    }
    CwPtr cw = NmExptTest::LoadToneCw(app, base);
    if (!cw) return nullptr;
    set(cw.get());
    if (cw->iUpdateToFiles() != 0) return nullptr;
    // The first object is let go before the files are opened again, so the tests read what was
    // really stored and not values still held in memory.
    cw.reset();
    return NmExptTest::LoadToneCw(app, base);
  }

  // Saves a picture of the widget into the screenshots folder beside the application folder. A
  // QVERIFY that fails here ends this helper alone; the calling test goes on with the failure
  // recorded.
  void Shot(QWidget* w, const char* name) {
    const QString dir = QString(TELLIMOR_APP_DIR) + "/../screenshots";
    QDir().mkpath(dir);
    // Pending show and layout events are handled before the size is worked out, and again after
    // the resize, so the picture shows the final layout.
    QCoreApplication::processEvents();
    w->adjustSize();
    QCoreApplication::processEvents();
    QVERIFY(w->grab().save(dir + "/" + name + ".png"));
  }

 private slots:
  // Qt Test runs initTestCase first, cleanupTestCase last and the other private slots in the order
  // declared. A slot whose name ends in _data supplies the rows of the test with the same name
  // before the ending, so the two must be renamed together.
  void initTestCase();
  void cleanupTestCase();

  void outputProposesFreeName();
  void outputTypedNames_data();
  void outputTypedNames();
  void outputTypedExistingAsks();
  void outputTypedNameIsAFileNameOnly_data();
  void outputTypedNameIsAFileNameOnly();
  void outputDeletedFolderFallsBack();
  void outputDeletedFolderIsTold();
  void outputBrowseCancelAndOpen();
  void outputSkipsNamesOfUnfinishedExports_data();
  void outputSkipsNamesOfUnfinishedExports();
  void outputFolderSettlesCutExportsOffTheGuiThread_data();
  void outputFolderSettlesCutExportsOffTheGuiThread();

  void prgpGroupStyle();
  void prgpCheckStyle();
  void prgpStoredCountsTakeTheNearest_data();
  void prgpStoredCountsTakeTheNearest();

  void schemeRowsAndRepeats();
  void schemePauseTexts_data();
  void schemePauseTexts();
  void schemeEditorSavedAndUnsaved();
  void schemeEmptyList();

  void simpleEditor();
  void mediumEditor();
  void complexEditorImportantGroup();
  void kindEditorsWithoutRule();

  void dilgEditorOpensOnKind();
  void dilgEditorParagraphPerKind();
  void dilgEditorGetRule();

  void timeEditor();
  void textEditor();
};

void EditorsTest::initTestCase() {
  NmTestChild::TakeFrameworkThreads();  // before any thread of the test
  QVERIFY(m_Tmp.isValid());
  // The schemes: a settings file written with the defaults, then loaded as the program does.
  QCOMPARE(NmExptTest::SetUpAppAndSettings(m_Tmp.path() + "/app/", m_Tmp.path() + "/appSetting"), std::string());
  // outputDeletedFolderFallsBack appends a file name to this string directly, so it has to end
  // with a slash.
  m_Out = NmAppBase::GetOutputDir();
  // Other tests count on exactly three default schemes: the one that schemeEditorSavedAndUnsaved
  // adds must land at index 3.
  QCOMPARE(g_pSetting->GetPlayRuleMgr()->GetRuleCount(), 3);
}

void EditorsTest::cleanupTestCase() {
  NmExptTest::FreeSettings();
}

// ---- output widgets ----

void EditorsTest::outputProposesFreeName() {
  // Stands in for the message boxes and dialogs. An answer is queued before the action that asks
  // for it, and Pending() being 0 at the end shows that each queued answer was used.
  CScriptedPrompt prompt(FailTest);
  const QString taken = m_Tmp.path() + "/taken/";
  const QString lrcOnly = m_Tmp.path() + "/lrconly/";
  QDir().mkpath(taken);
  QDir().mkpath(lrcOnly);
  // Suffixes start at _0, so with "Lesson" and "Lesson_0" both taken the next proposal is
  // "Lesson_1".
  Touch(taken + "Lesson.mp3");
  Touch(taken + "Lesson_0.mp3");
  Touch(lrcOnly + "Lesson.lrc");

  VOutputDirFile w;
  QCOMPARE(w.DirLine()->text(), m_Out);
  prompt.QueueFile(taken);
  // The name is known before the folder is picked here, so it is the browsing that has to renew
  // the proposal; outputTypedNames takes the two steps the other way round.
  w.aSetCwName("Lesson");
  w.mBttnBrowse_clicked();
  QCOMPARE(w.DirLine()->text(), taken);
  QCOMPARE(w.FileLine()->text(), QString("Lesson_1.mp3"));
  // The LRC file takes the same name, so an LRC file alone takes the name too.
  prompt.QueueFile(lrcOnly);
  w.mBttnBrowse_clicked();
  QCOMPARE(w.FileLine()->text(), QString("Lesson_0.mp3"));
  w.resize(520, w.sizeHint().height());
  w.show();
  Shot(&w, "export_output_dir_file");

  // The group widget has no file line: it gets the name with the call and returns folder and free
  // name joined, without an extension.
  VOutputDir g;
  prompt.QueueFile(taken);
  g.mBttnBrowse_clicked();
  QCOMPARE(g.aGetOutputPath("Lesson"), taken + "Lesson_1");
  prompt.QueueFile(m_Tmp.path() + "/lrconly");  // no trailing "/": added when joined
  g.mBttnBrowse_clicked();
  QCOMPARE(g.aGetOutputPath("Lesson"), lrcOnly + "Lesson_0");
  // Nothing in the folder is called "Other", so the name comes back without a suffix.
  QCOMPARE(g.aGetOutputPath("Other"), lrcOnly + "Other");
  // Names outside ASCII are tested on their UTF-8 path, as the engine writes them.
  const QString word = QString::fromUtf8("\xc3\x9c" "bung \xe6\x97\xa5\xf0\x9f\x8e\xb5");
  // The literal above is split after its second escape because the following "b" is a hexadecimal
  // digit and would otherwise be read as part of that escape.
  Touch(lrcOnly + word + ".mp3");
  QCOMPARE(g.aGetOutputPath(word), lrcOnly + word + "_0");
  QCOMPARE(prompt.Pending(), size_t(0));
  g.show();
  Shot(&g, "export_output_dir");
}

// The expected name is what stands before the last ".mp3", in upper or lower case, and whatever
// follows it is dropped: "a.mp3.old" gives "a", while "x.mp3y.Mp3" loses just its second one.
void EditorsTest::outputTypedNames_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("name");
  QTest::newRow("upper case extension") << "Talk.MP3" << "Talk";
  QTest::newRow("extension inside") << "a.mp3.old" << "a";
  QTest::newRow("last of two") << "x.mp3y.Mp3" << "x.mp3y";
  QTest::newRow("no extension") << "Song" << "Song";
  // The folder of the test holds Lesson.mp3 and Lesson_0.mp3, so an emptied line falls back to the
  // next free name.
  QTest::newRow("empty: the free name") << "" << "Lesson_1";
}

void EditorsTest::outputTypedNames() {
  QFETCH(QString, typed);
  QFETCH(QString, name);
  CScriptedPrompt prompt(FailTest);
  const QString dir = m_Tmp.path() + "/typed/";
  QDir().mkpath(dir);
  Touch(dir + "Lesson.mp3");
  Touch(dir + "Lesson_0.mp3");
  VOutputDirFile w;
  prompt.QueueFile(dir);
  w.mBttnBrowse_clicked();
  w.aSetCwName("Lesson");
  // Typed after aSetCwName, because that call puts its own proposal into the line.
  w.FileLine()->setText(typed);
  QCOMPARE(w.aGetOutputPath(), dir + name);
  // None of the resulting names exists in the folder, so no question may come up.
  QCOMPARE(prompt.Count(EnPromptCall::Box), 0);
}

// Four questions are answered in turn: No and Yes for an MP3 file alone, No for an LRC file alone,
// Yes for both together. No yields an empty path, which tells the caller not to export; Yes yields
// the path without its extension.
void EditorsTest::outputTypedExistingAsks() {
  CScriptedPrompt prompt(FailTest);
  const QString dir = m_Tmp.path() + "/exists/";
  QDir().mkpath(dir);
  Touch(dir + "Talk.mp3");
  VOutputDirFile w;
  prompt.QueueFile(dir);
  w.mBttnBrowse_clicked();
  w.aSetCwName("Lesson");
  w.FileLine()->setText("Talk.mp3");

  prompt.QueueButton(QMessageBox::No);
  QCOMPARE(w.aGetOutputPath(), QString());
  QCOMPARE(prompt.Count(EnPromptCall::Box), 1);
  const NmTest::SPromptCall box = prompt.Boxes().back();
  QCOMPARE(box.text, QString("\"%1\" exists already. Replace it?").arg(dir + "Talk.mp3"));
  QVERIFY(box.buttons.testFlag(QMessageBox::Yes) && box.buttons.testFlag(QMessageBox::No));
  // Read back to show that asking and refusing did not touch the file.
  QFile f(dir + "Talk.mp3");
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("x"));

  // Yes returns the path but removes nothing: Talk.mp3 is still on disk, as the later question
  // about both files names it again.
  prompt.QueueButton(QMessageBox::Yes);
  QCOMPARE(w.aGetOutputPath(), dir + "Talk");
  // The LRC file of the name is replaced too (or removed when none is written): it asks as well.
  Touch(dir + "Alone.lrc");
  w.FileLine()->setText("Alone");
  prompt.QueueButton(QMessageBox::No);
  QCOMPARE(w.aGetOutputPath(), QString());
  QCOMPARE(prompt.Boxes().back().text, QString("\"%1\" exists already. Replace it?").arg(dir + "Alone.lrc"));
  Touch(dir + "Talk.lrc");
  w.FileLine()->setText("Talk");
  prompt.QueueButton(QMessageBox::Yes);
  QCOMPARE(w.aGetOutputPath(), dir + "Talk");
  QCOMPARE(prompt.Boxes().back().text, QString("\"%1\" and \"%2\" exist already. Replace them?")
                                           .arg(dir + "Talk.mp3", dir + "Talk.lrc"));
  // Neither Free.mp3 nor Free.lrc exists, so the count of boxes stays at the four answered above.
  w.FileLine()->setText("Free");
  QCOMPARE(w.aGetOutputPath(), dir + "Free");
  QCOMPARE(prompt.Count(EnPromptCall::Box), 4);
  QCOMPARE(prompt.Pending(), size_t(0));
}

void EditorsTest::outputTypedNameIsAFileNameOnly_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");
  // Holds the refusal with %1 still open; the rows fill in the typed text unchanged, extension
  // included, since the message quotes what the learner typed.
  const QString bad = "\"%1\" cannot be the name of the mp3 file: type a name without \"/\" or \"\\\" that does not "
                      "begin with a dot.";
  QTest::newRow("up a folder") << "../escaped" << bad.arg("../escaped");
  QTest::newRow("into folders") << "sub/dir/x" << bad.arg("sub/dir/x");
  QTest::newRow("absolute") << "/opt/x" << bad.arg("/opt/x");
  QTest::newRow("backslash") << "a\\b.mp3" << bad.arg("a\\b.mp3");
  QTest::newRow("hidden") << ".talk" << bad.arg(".talk");
  QTest::newRow("dot dot") << ".." << bad.arg("..");
  // This name begins with a dot as well, yet expects the other text: that nothing is left before
  // the extension has to be found before the rule about dots applies.
  QTest::newRow("only the extension") << ".mp3" << "Type a name for the mp3 file.";
  QTest::newRow("blanks") << "   .MP3" << "Type a name for the mp3 file.";
}

// A typed name names a file in the folder shown, never a path: the refusal says why and nothing
// is proposed to the engine.
void EditorsTest::outputTypedNameIsAFileNameOnly() {
  QFETCH(QString, typed);
  QFETCH(QString, text);
  CScriptedPrompt prompt(FailTest);
  const QString dir = m_Tmp.path() + "/plain/";
  QDir().mkpath(dir);
  VOutputDirFile w;
  prompt.QueueFile(dir);
  w.mBttnBrowse_clicked();
  w.aSetCwName("Lesson");
  w.FileLine()->setText(typed);
  QCOMPARE(w.aGetOutputPath(), QString());
  QCOMPARE(prompt.Count(EnPromptCall::Box), 1);
  QCOMPARE(prompt.Boxes().back().text, text);
  QCOMPARE(prompt.Boxes().back().kind, QMessageBox::Warning);
  QCOMPARE(w.FileLine()->text(), typed);  // kept to be mended
  // Hidden entries are listed too; otherwise a file made for the ".talk" row would go unnoticed on
  // systems that hide names with a leading dot.
  QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The folder is looked at again when it is used, not just when it is picked. The single window
// does so in aSetCwName and the group window in aGetOutputPath, so each widget gets its folder
// removed before that call.
void EditorsTest::outputDeletedFolderFallsBack() {
  CScriptedPrompt prompt(FailTest);
  const QString gone = m_Tmp.path() + "/gone/";
  QDir().mkpath(gone);
  VOutputDirFile w;
  VOutputDir g;
  prompt.QueueFile(gone);
  w.mBttnBrowse_clicked();
  prompt.QueueFile(gone);
  g.mBttnBrowse_clicked();
  QCOMPARE(w.DirLine()->text(), gone);
  QVERIFY(QDir(gone).removeRecursively());
  // The default folder goes as well, so falling back to it must also create it.
  QVERIFY(QDir(m_Out).removeRecursively());

  w.aSetCwName("Lesson");
  QCOMPARE(w.DirLine()->text(), m_Out);
  QVERIFY(QFileInfo(m_Out).isDir());
  QCOMPARE(w.FileLine()->text(), QString("Lesson.mp3"));

  // Removed a second time because the single window has just made it anew, and the group window
  // must be able to do the same by itself.
  QVERIFY(QDir(m_Out).removeRecursively());
  QCOMPARE(g.aGetOutputPath("Lesson"), m_Out + "Lesson");
  QCOMPARE(g.DirLine()->text(), m_Out);
  QVERIFY(QFileInfo(m_Out).isDir());
  // A plain file is no folder either.
  Touch(m_Tmp.path() + "/plainfile");
  // The path exists but is no folder, so testing for existence alone would accept it.
  prompt.QueueFile(m_Tmp.path() + "/plainfile");
  g.mBttnBrowse_clicked();
  QCOMPARE(g.aGetOutputPath("Lesson"), m_Out + "Lesson");
}

// A chosen folder that is gone is said under the folder row, naming it and the folder used in its
// place; the default folder made anew is no news, and a folder browsed to takes the note away.
void EditorsTest::outputDeletedFolderIsTold() {
  CScriptedPrompt prompt(FailTest);
  const QString gone = m_Tmp.path() + "/told/";
  const QString other = m_Tmp.path() + "/other/";
  QVERIFY(QDir().mkpath(other));
  VOutputDirFile w;
  VOutputDir g;
  // Lets both widgets go through the same steps although they have no common base with these
  // methods. The functions refer to w and g, which must outlive the table.
  struct SCase {
    const char* name;
    QLabel* note;
    std::function<void()> browse;
    std::function<void()> check;  // the widget's own use of the folder
  } cases[] = {
      {"single", w.NoteLabel(), [&] { w.mBttnBrowse_clicked(); }, [&] { w.aSetCwName("Lesson"); }},
      {"group", g.NoteLabel(), [&] { g.mBttnBrowse_clicked(); }, [&] { g.aGetOutputPath("Lesson"); }},
  };
  for (SCase& c : cases) {
    // isHidden is asked instead of isVisible because neither window is shown in this test:
    // isVisible would be false whether or not the note was switched on.
    QVERIFY2(c.note && c.note->isHidden(), c.name);
    // First the default folder alone is missing. It is made anew without a note, because the
    // learner had not chosen a folder that was lost.
    QVERIFY(QDir(m_Out).removeRecursively());
    c.check();
    QVERIFY2(c.note->isHidden(), c.name);
    // Made in each turn, since the turn before has removed it.
    QVERIFY(QDir().mkpath(gone));
    prompt.QueueFile(gone);
    c.browse();
    QVERIFY(QDir(gone).removeRecursively());
    c.check();
    QVERIFY2(!c.note->isHidden(), c.name);
    QCOMPARE(c.note->text(), QString("The folder \"%1\" no longer exists: the export goes to the default output "
                                     "folder \"%2\".").arg(gone, m_Out));
    // Still said at the next use, until the learner chooses a folder.
    c.check();
    QVERIFY2(!c.note->isHidden(), c.name);
    // An empty answer is a cancelled dialog. No new folder was chosen, so the note has to stay.
    prompt.QueueFile(QString());
    c.browse();
    QVERIFY2(!c.note->isHidden(), c.name);
    prompt.QueueFile(other);
    c.browse();
    QVERIFY2(c.note->isHidden(), c.name);
  }
  QCOMPARE(prompt.Pending(), size_t(0));
}

// Cancelling must change neither folder nor typed name, and the open button must hand over the
// folder shown at that moment.
void EditorsTest::outputBrowseCancelAndOpen() {
  CScriptedPrompt prompt(FailTest);
  const QString dir = m_Tmp.path() + "/keep/";
  QDir().mkpath(dir);
  VOutputDirFile w;
  prompt.QueueFile(dir);
  w.mBttnBrowse_clicked();
  w.aSetCwName("Lesson");
  w.FileLine()->setText("Typed");
  prompt.QueueFile(QString());  // cancelled
  w.mBttnBrowse_clicked();
  QCOMPARE(prompt.Count(EnPromptCall::Folder), 2);
  // The second dialog has to start in the folder picked the first time.
  QCOMPARE(prompt.Calls().back().dir, dir);
  QCOMPARE(w.DirLine()->text(), dir);
  // A new proposal would have overwritten the typed name with one made from "Lesson".
  QCOMPARE(w.FileLine()->text(), QString("Typed"));

  VOutputDir g;
  prompt.QueueFile(QString());
  g.mBttnBrowse_clicked();
  QCOMPARE(g.DirLine()->text(), m_Out);

  CUrlRecorder rec;
  // Sends file URLs to the recorder, so no file manager opens during the test. No check stands
  // between setting and unsetting, so an early return cannot leave the handler pointing at rec
  // after it is gone.
  QDesktopServices::setUrlHandler("file", &rec, "open");
  QTest::mouseClick(w.BttnOpen(), Qt::LeftButton);
  g.mBttnOpen_clicked();
  QDesktopServices::unsetUrlHandler("file");
  QCOMPARE(rec.urls.size(), 2);
  QCOMPARE(rec.urls[0], QUrl::fromLocalFile(dir));
  QCOMPARE(rec.urls[1], QUrl::fromLocalFile(m_Out));
}

// ---- paragraph part ----

void EditorsTest::prgpGroupStyle() {
  // Style 0 builds a checkable group box and style 1 a plain check box; the accessor of the style
  // not built returns null.
  VExptRulePrgp p(0);
  bool mode = true;
  int count = 0;
  QVERIFY(p.GroupPrgp() && !p.CheckPrgp());
  // The entries are the counts 2 to 6, so an index is the count less 2: index 4 means 6.
  QCOMPARE(p.ComboRepeat()->count(), 5);
  p.show();
  p.SetPrgp(true, 3);
  QVERIFY(p.GroupPrgp()->isChecked());
  QCOMPARE(p.ComboRepeat()->currentText(), QString("3"));
  p.GetPrgp(&mode, &count);
  QCOMPARE(mode, true);
  QCOMPARE(count, 3);
  // A part that is not on screen reads as no paragraph mode and one repeat, whatever it was set
  // to. The rule editors rely on this when they are hidden.
  p.hide();
  p.GetPrgp(&mode, &count);
  QCOMPARE(mode, false);
  QCOMPARE(count, 1);
  p.show();

  // A count of 1 has no entry, so the combo is left without a selection, and that state reads back
  // as 1.
  p.SetPrgp(false, 1);
  QCOMPARE(p.ComboRepeat()->currentIndex(), -1);
  QCOMPARE(p.ComboRepeat()->currentText(), QString());
  p.GetPrgp(&mode, &count);
  QCOMPARE(mode, false);
  QCOMPARE(count, 1);

  p.SetPrgp(true, 6);
  QCOMPARE(p.ComboRepeat()->currentText(), QString("6"));
  p.GetPrgp(&mode, &count);
  QCOMPARE(mode, true);
  QCOMPARE(count, 6);
  p.SetPrgp(true, 2);
  p.GetPrgp(&mode, &count);
  QCOMPARE(count, 2);
  Shot(&p, "export_prgp_group");
}

void EditorsTest::prgpStoredCountsTakeTheNearest_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<int>("count");
  for (int style : {0, 1}) {
    const QByteArray s = style ? "check box, " : "group box, ";
    // Below the list, 0 and -2 select nothing and read back as 1; above it, 7 and 100 both become
    // 6. The row with 5 shows that a count on offer passes unchanged.
    QTest::newRow(s + "0") << style << 0 << QString() << 1;
    QTest::newRow(s + "-2") << style << -2 << QString() << 1;
    QTest::newRow(s + "7") << style << 7 << QString("6") << 6;
    QTest::newRow(s + "100") << style << 100 << QString("6") << 6;
    QTest::newRow(s + "5") << style << 5 << QString("5") << 5;
  }
}

// A stored count outside the combo's range shows the nearest one, whatever was shown before.
void EditorsTest::prgpStoredCountsTakeTheNearest() {
  QFETCH(int, style);
  QFETCH(int, stored);
  QFETCH(QString, shown);
  QFETCH(int, count);
  VExptRulePrgp p(style);
  p.show();
  // Gives the combo an earlier selection: if storing 0 left it alone, the test would read 3 and
  // not the expected 1.
  p.SetPrgp(true, 3);
  p.SetPrgp(true, stored);
  QCOMPARE(p.ComboRepeat()->currentText(), shown);
  bool mode = false;
  int got = 0;
  p.GetPrgp(&mode, &got);
  // The count is adjusted without switching the mode off, even where it reads back as 1.
  QCOMPARE(mode, true);
  QCOMPARE(got, count);
}

// In this style the check box governs the combo, both when clicked and when set through SetPrgp.
void EditorsTest::prgpCheckStyle() {
  VExptRulePrgp p(1);
  QVERIFY(p.CheckPrgp() && !p.GroupPrgp());
  p.show();
  QVERIFY(!p.CheckPrgp()->isChecked());
  QVERIFY(!p.ComboRepeat()->isEnabled());
  QTest::mouseClick(p.CheckPrgp(), Qt::LeftButton);
  QVERIFY(p.CheckPrgp()->isChecked());
  QVERIFY(p.ComboRepeat()->isEnabled());
  QTest::mouseClick(p.CheckPrgp(), Qt::LeftButton);
  QVERIFY(!p.ComboRepeat()->isEnabled());
  p.SetPrgp(true, 4);
  QVERIFY(p.ComboRepeat()->isEnabled());
  bool mode = false;
  int count = 0;
  p.GetPrgp(&mode, &count);
  QCOMPARE(mode, true);
  QCOMPARE(count, 4);
  // Switching the mode off keeps the count, so 4 is read back with mode false; a part that is
  // hidden would give 1.
  p.SetPrgp(false, 4);
  QVERIFY(!p.ComboRepeat()->isEnabled());
  p.GetPrgp(&mode, &count);
  QCOMPARE(mode, false);
  QCOMPARE(count, 4);
  Shot(&p, "export_prgp_check");
}

// ---- scheme chooser ----

void EditorsTest::schemeRowsAndRepeats() {
  // A courseware stores the name of a scheme, not its rows. The rows come from the settings, where
  // the chooser looks the name up.
  CwPtr cw = MakeCw([](NiCwIfo::ICwIfo* c) {
    CmplxItem(c, kDilgClass_Diff)->iSetItemName("Preset Listen");
    CmplxItem(c, kDilgClass_Other)->iSetItemName("Preset Speak");
  });
  QVERIFY(cw);
  TRuleEditDilgComplexItemRepeat ch;
  QCOMPARE(ch.ComboPlan()->count(), 3);
  QCOMPARE(ch.ComboPlan()->currentIndex(), 0);
  ch.SetSchemeName(CmplxItem(cw.get(), kDilgClass_Diff));
  QCOMPARE(ch.ComboPlan()->currentText(), QString("Preset Listen"));
  // The label has the short form and the tooltip the long one, a line for each row: 3 repeats, a
  // pause of 1 second and tempo 70 become "#2: 3, 1S, 70%".
  QCOMPARE(ch.RowsLabel()->text(), QString("#1: 1, 1S, 100% \n#2: 3, 1S, 70% \n"));
  QCOMPARE(ch.RowsLabel()->toolTip(),
           QString("#1: repeat 1 times, pause 1Seconds, tempo 100% \n#2: repeat 3 times, pause 1Seconds, "
                   "tempo 70% \n"));

  // Starts with two repeats, one of them set to 9 times, so that leftovers would show:
  // WriteRepeats has to replace what is there, not add to it.
  NsRule::CIExptDilgRuleItem item;
  item.iInsertRepeat(0)->iSetRptTms(9);
  item.iInsertRepeat(0);
  QCOMPARE(ch.WriteRepeats(&item), 0);
  QCOMPARE(item.iGetRepeatCount(), 2);
  QCOMPARE(RepText(item.iGetRepeat(0)), QString("1,1:1,100"));
  QCOMPARE(RepText(item.iGetRepeat(1)), QString("3,1:1,70"));
  QCOMPARE(item.iGetRepeat(1)->iGetNoise(), 0);

  ch.SetSchemeName(CmplxItem(cw.get(), kDilgClass_Other));
  QCOMPARE(ch.RowsLabel()->text(), QString("#1: 1, 1S, 100% \n#2: 3, Dilg, 70% \n"));
  ch.WriteRepeats(&item);
  // The pause "Dilg" of the label is stored as type 2 with value 100, the whole length of the
  // dialogue.
  QCOMPARE(RepText(item.iGetRepeat(1)), QString("3,2:100,70"));
  // A name that matches no scheme keeps the selection.
  CwPtr none = MakeCw([](NiCwIfo::ICwIfo* c) { CmplxItem(c, kDilgClass_Diff)->iSetItemName("Gone"); });
  QVERIFY(none);
  ch.SetSchemeName(CmplxItem(none.get(), kDilgClass_Diff));
  QCOMPARE(ch.ComboPlan()->currentText(), QString("Preset Speak"));
  // Reloading drops the selection and starts again at the first scheme.
  ch.ReloadSchemes();
  QCOMPARE(ch.ComboPlan()->currentIndex(), 0);
}

// The meaning of the value depends on the type: ignored for 0, seconds for 1, percent of the
// dialogue length for 2, and seconds added to or taken from that length for 3.
void EditorsTest::schemePauseTexts_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("shortText");
  QTest::addColumn<QString>("longText");
  QTest::newRow("none") << 0 << 5 << "None" << "None";
  QTest::newRow("seconds") << 1 << 5 << "5S" << "5Seconds";
  QTest::newRow("length once") << 2 << 100 << "Dilg" << "DilgLen";
  // 150 percent is written as the factor 1.5, while 100 percent above is written without a factor.
  QTest::newRow("length 1.5") << 2 << 150 << "1.5Dilg" << "1.5*DilgLen";
  QTest::newRow("length 0.7") << 2 << 70 << "0.7Dilg" << "0.7*DilgLen";
  QTest::newRow("length 3") << 2 << 300 << "3Dilg" << "3*DilgLen";
  QTest::newRow("plus 3") << 3 << 3 << "Dilg+3S" << "DilgLen+3Sec";
  QTest::newRow("minus 3") << 3 << -3 << "Dilg-3S" << "DilgLen-3Sec";
  // Zero carries no sign, so the number follows the word directly.
  QTest::newRow("plus 0") << 3 << 0 << "Dilg0S" << "DilgLen0Sec";
  QTest::newRow("other type") << 7 << 1 << "" << "";
}

void EditorsTest::schemePauseTexts() {
  QFETCH(int, type);
  QFETCH(int, value);
  QFETCH(QString, shortText);
  QFETCH(QString, longText);
  QCOMPARE(SchemePauseText(type, value, false), shortText);
  QCOMPARE(SchemePauseText(type, value, true), longText);

  // The same through a scheme of the settings, shown in the rows label.
  if (type < 0 || type > 3) return;
  NmSetting::ISettingPlayRuleMgr* mgr = g_pSetting->GetPlayRuleMgr();
  // Appended at the end, so the three default schemes keep their indexes.
  const int at = mgr->GetRuleCount();
  NmSetting::ISettingPlayRule* rule = mgr->InsertRule(at);
  rule->SetName("Probe");
  while (rule->GetItemCount() > 0) rule->DeleteItem(0);
  NmSetting::ISettingPlayRuleRepeatItem* row = rule->InsertItem(0);
  row->SetRepeatTimes(2);
  row->SetPause(EnPauseType(type), value);
  row->SetTempo(90);
  // Built after the scheme was added, because the chooser reads the list of schemes when it is
  // constructed.
  TRuleEditDilgComplexItemRepeat ch;
  ch.ComboPlan()->setCurrentIndex(at);
  QCOMPARE(ch.RowsLabel()->text(), QString("#1: 2, %1, 90% \n").arg(shortText));
  QCOMPARE(ch.RowsLabel()->toolTip(), QString("#1: repeat 2 times, pause %1, tempo 90% \n").arg(longText));
  // The settings are shared, and tests that run later expect to find three schemes.
  mgr->DeleteRule(at);
}

// Opens the scheme editor from the chooser twice, first leaving it unsaved and then saved, and
// follows what reaches the three groups of the complex rule.
void EditorsTest::schemeEditorSavedAndUnsaved() {
  CScriptedPrompt prompt(FailTest);
  CwPtr cw = MakeCw([](NiCwIfo::ICwIfo* c) {
    Lstn(c)->iSetRuleType(kPlayRule_Cmplx);
    CmplxItem(c, kDilgClass_Diff)->iSetItemName("Preset Listen");
  });
  QVERIFY(cw);
  VRuleEditDilgComplex ed;
  ed.SetStudyRule(Lstn(cw.get())->getIntfRuleCmplx());
  ed.show();
  // Group 1 belongs to kDilgClass_Diff, the item that was given the name of a scheme above.
  TRuleEditDilgComplexItemRepeat* ch = ed.Item(1)->Scheme();
  QCOMPARE(ch->ComboPlan()->currentText(), QString("Preset Listen"));
  ch->ComboPlan()->setCurrentIndex(2);  // the learner's pick
  QCOMPARE(ch->RowsLabel()->text(), QString("#1: 1, 1S, 100% \n#2: 3, Dilg, 70% \n"));
  // Attached after the pick, so it counts just what the two visits to the editor emit.
  QSignalSpy spy(ch, &TRuleEditDilgComplexItemRepeat::sigRuleChanged);

  // Left without saving: nothing is emitted, the pick stays.
  int openedOn = -1;
  // openedOn tells the cases apart: -1 when no dialog came up, -2 when it is of another class, -3
  // when its parent or its window flags are wrong. 2 is the index picked in the chooser, on which
  // the editor must open.
  prompt.QueueDialog([&](QDialog* d) {
    auto* e = qobject_cast<NmLrnBase::NmRuleEdit::VPlayRepeatRuleEditor*>(d);
    openedOn = e ? e->CurPlan() : -2;
    if (d->parentWidget() != ch || !(d->windowFlags() & Qt::WindowSystemMenuHint)) openedOn = -3;
    return int(QDialog::Rejected);
  });
  QTest::mouseClick(ch->BttnEdit(), Qt::LeftButton);
  QCOMPARE(openedOn, 2);
  QCOMPARE(spy.count(), 0);
  QCOMPARE(ch->ComboPlan()->currentIndex(), 2);

  // Saved with a new scheme: every group offers it and shows the courseware's scheme again.
  NmSetting::ISettingPlayRuleMgr* mgr = g_pSetting->GetPlayRuleMgr();
  // The result 2 means saved here, as distinct from Rejected above. The scheme is added while the
  // dialog counts as open, as if the learner had made it there.
  prompt.QueueDialog([&](QDialog*) {
    mgr->InsertRule(mgr->GetRuleCount())->SetName("Mine");
    return 2;
  });
  QTest::mouseClick(ch->BttnEdit(), Qt::LeftButton);
  QCOMPARE(spy.count(), 1);
  // One button was clicked, yet all three groups must offer the new scheme.
  for (int g = 0; g < 3; ++g) {
    QCOMPARE(ed.Item(g)->Scheme()->ComboPlan()->count(), 4);
    QCOMPARE(ed.Item(g)->Scheme()->ComboPlan()->itemText(3), QString("Mine"));
  }
  QCOMPARE(ch->ComboPlan()->currentText(), QString("Preset Listen"));
  QCOMPARE(ch->RowsLabel()->text(), QString("#1: 1, 1S, 100% \n#2: 3, 1S, 70% \n"));
  QCOMPARE(prompt.Count(EnPromptCall::Dialog), 2);
  Shot(&ed, "export_rule_complex");
  // Takes "Mine" out again and leaves the three default schemes for the tests that follow.
  mgr->DeleteRule(3);
}

// With no scheme to choose from, the chooser must come up empty and write no repeats instead of
// reading a row that is not there.
void EditorsTest::schemeEmptyList() {
  NmSetting::ISetting* saved = g_pSetting;
  std::unique_ptr<NmSetting::ISetting> empty(NmSetting::CreateSetting());
  NmSetting::ISettingPlayRuleMgr* mgr = empty->GetPlayRuleMgr();
  while (mgr->GetRuleCount() > 0) mgr->DeleteRule(0);
  // The global settings are exchanged only while the chooser is built and put back before the
  // first check, since a failing check returns at once and would leave the pointer on an object
  // about to be freed.
  g_pSetting = empty.get();
  TRuleEditDilgComplexItemRepeat ch;
  g_pSetting = saved;
  QCOMPARE(ch.ComboPlan()->count(), 0);
  QCOMPARE(ch.RowsLabel()->text(), QString());
  NsRule::CIExptDilgRuleItem item;
  // The item has one repeat beforehand, so the count of 0 shows that it was cleared.
  item.iInsertRepeat(0);
  ch.WriteRepeats(&item);
  QCOMPARE(item.iGetRepeatCount(), 0);
}

// ---- kind editors ----

void EditorsTest::simpleEditor() {
  // Values that the controls do not offer are replaced: the second case stores 4 times and tempo
  // 75 and gets back 1 time and tempo 80. The other two cases come back as stored, including a
  // pause of 150 percent of the length.
  struct SCase {
    int times, pauseType, pauseValue, tempo;
    const char* written;
  } cases[] = {{3, 1, 5, 70, "3,1:5,70"}, {4, 1, 5, 75, "1,1:5,80"}, {2, 2, 150, 100, "2,2:150,100"}};
  for (const SCase& c : cases) {
    CwPtr cw = MakeCw([&](NiCwIfo::ICwIfo* x) {
      Cw::IPlayDilgRuleRepeat* r = Lstn(x)->getIntfRuleSmpl()->getIntfRepeat();
      r->iSetRptTms(c.times);
      r->iSetPause(c.pauseType, c.pauseValue);
      r->iSetTempo(c.tempo);
    });
    QVERIFY(cw);
    VRuleEditDilgSimple ed;
    ed.SetStudyRule(Lstn(cw.get())->getIntfRuleSmpl());
    // The controls are created at the first show, so their accessor gives null before it and must
    // not be used earlier.
    QVERIFY(!ed.RepeatTimes());
    ed.show();
    QVERIFY(ed.RepeatTimes());
    NsRule::CIExptDilgRule rule;
    // Two items are put in first; WriteRule has to remove both and leave its own single one.
    rule.iInsertItem(0);
    rule.iInsertItem(0);
    QCOMPARE(ed.WriteRule(&rule), 0);
    QCOMPARE(ItemTypes(&rule), QString("2"));
    QCOMPARE(rule.iGetItem(0)->iGetRepeatCount(), 1);
    QCOMPARE(RepText(rule.iGetItem(0)->iGetRepeat(0)), QString(c.written));
    QVERIFY(rule.iGetItem(0)->iIsEnable());
    QCOMPARE(rule.iGetItem(0)->iGetOption(), 2);
    if (c.times == 3) Shot(&ed, "export_rule_simple");
  }
}

void EditorsTest::mediumEditor() {
  CwPtr cw = MakeCw([](NiCwIfo::ICwIfo* x) {
    Cw::IPlayDilgRuleMedium* m3 = Lstn(x)->getIntfRuleMedium(3);
    for (int i = 0; i < m3->iGetItemCount(); ++i) {
      Cw::IPlayDilgRuleItemMedium* it = m3->getIntfItem(i);
      // Every item is switched on, so a group that is not written later was left out by the editor
      // and not by the courseware.
      it->iSetEn(true);
      if (it->iGetType() == kDilgClass_Diff) {
        it->iSetCmpNt(3);
        it->iSetCmpNum(4);
        it->getIntfRepeat()->iSetRptTms(5);
        it->getIntfRepeat()->iSetPause(3, -3);
        it->getIntfRepeat()->iSetTempo(60);
      }
    }
    // Kind 4: two items of the difficult class, the later one counts.
    Cw::IPlayDilgRuleMedium* m4 = Lstn(x)->getIntfRuleMedium(4);
    m4->getIntfItem(0)->iSetType(kDilgClass_Diff);
    // The two items get different numbers, 1 and 5, so the number shown tells which of them was
    // used.
    m4->getIntfItem(0)->iSetCmpNum(1);
    m4->getIntfItem(1)->iSetType(kDilgClass_Diff);
    m4->getIntfItem(1)->iSetCmpNum(5);
  });
  QVERIFY(cw);
  QVERIFY(Lstn(cw.get())->getIntfRuleMedium(4)->iGetItemCount() >= 2);

  VRuleEditDilgMedium ed(3);
  ed.SetStudyRule(Lstn(cw.get())->getIntfRuleMedium(3));
  ed.show();
  // Kind 3 does not offer the important group, so this one stays hidden although its item was
  // switched on.
  QVERIFY(!ed.Item(0)->isVisible());
  QVERIFY(ed.Item(1)->isVisible() && ed.Item(2)->isVisible());
  // The last group takes the remaining dialogues, so there is no range to set for it.
  QVERIFY(!ed.Item(2)->Range()->isVisible());
  NsRule::CIExptDilgRule rule;
  ed.WriteRule(&rule);
  QCOMPARE(ItemTypes(&rule), QString("1 2"));
  NsRule::IExptDilgRuleItem* diff = rule.iGetItem(0);
  QCOMPARE(diff->iGetCmpRltn(), 3);
  QCOMPARE(diff->iGetCmpNum(), 4);
  QCOMPARE(RepText(diff->iGetRepeat(0)), QString("5,3:-3,60"));
  QCOMPARE(diff->iGetOption(), 2);
  // A group that is not checked is left out altogether. The same rule object is filled again,
  // which also shows that its earlier items go.
  ed.Item(1)->GroupBox()->setChecked(false);
  ed.WriteRule(&rule);
  QCOMPARE(ItemTypes(&rule), QString("2"));
  QCOMPARE(rule.iGetItem(0)->iGetRepeatCount(), 1);
  Shot(&ed, "export_rule_medium");
  // Not on screen: nothing is written, what was there goes.
  ed.hide();
  ed.WriteRule(&rule);
  QCOMPARE(rule.iGetItemCount(), 0);

  VRuleEditDilgMedium four(4);
  four.SetStudyRule(Lstn(cw.get())->getIntfRuleMedium(4));
  four.show();
  int relation = -1, number = -1;
  four.Item(1)->Range()->GetCmprRange(&relation, &number);
  QCOMPARE(number, 5);
  QCOMPARE(four.Item(1)->Range()->NumberCombo()->count(), 6);

  // Kind 5 lays the difficult group above the important one and still writes important first.
  VRuleEditDilgMedium five(5);
  five.SetStudyRule(Lstn(cw.get())->getIntfRuleMedium(5));
  five.show();
  // Applies the layout now; the positions compared next could otherwise still be those from before
  // it ran.
  five.layout()->activate();
  QVERIFY(five.Item(1)->y() < five.Item(0)->y());
  for (int g = 0; g < 3; ++g) five.Item(g)->GroupBox()->setChecked(true);
  five.WriteRule(&rule);
  QCOMPARE(ItemTypes(&rule), QString("0 1 2"));
}

void EditorsTest::complexEditorImportantGroup() {
  // The important group is not visible, but it still decides what is written. It is left out just
  // when the courseware holds an important item that is switched off; without such an item it is
  // written, so "missing" gives "0 1 2" like "enabled".
  struct SCase {
    const char* name;
    std::function<void(NiCwIfo::ICwIfo*)> set;
    const char* types;
  } cases[] = {
      {"enabled", [](NiCwIfo::ICwIfo* x) { CmplxItem(x, kDilgClass_Impt)->iSetEn(true); }, "0 1 2"},
      {"disabled", [](NiCwIfo::ICwIfo* x) { CmplxItem(x, kDilgClass_Impt)->iSetEn(false); }, "1 2"},
      {"missing",
       [](NiCwIfo::ICwIfo* x) {
         Cw::IPlayDilgRuleItemCmplx* impt = CmplxItem(x, kDilgClass_Impt);
         // Switched off before it is retyped, so the result shows that the flag of an item of
         // another class does not count.
         impt->iSetEn(false);
         impt->iSetType(kDilgClass_None);
       },
       "0 1 2"},
  };
  for (const SCase& c : cases) {
    CwPtr cw = MakeCw([&](NiCwIfo::ICwIfo* x) {
      c.set(x);
      CmplxItem(x, kDilgClass_Diff)->iSetEn(true);
      CmplxItem(x, kDilgClass_Other)->iSetEn(true);
      CmplxItem(x, kDilgClass_Other)->iSetItemName("Preset Listen");
    });
    QVERIFY2(cw, c.name);
    VRuleEditDilgComplex ed;
    ed.SetStudyRule(Lstn(cw.get())->getIntfRuleCmplx());
    ed.show();
    QVERIFY(!ed.Item(0)->isVisible());
    NsRule::CIExptDilgRule rule;
    ed.WriteRule(&rule);
    QVERIFY2(ItemTypes(&rule) == c.types, c.name);
    NsRule::IExptDilgRuleItem* other = rule.iGetItem(rule.iGetItemCount() - 1);
    // "Preset Listen" has two rows, so the item gets two repeats, the second being 3 times with
    // tempo 70.
    QCOMPARE(other->iGetRepeatCount(), 2);
    QCOMPARE(RepText(other->iGetRepeat(1)), QString("3,1:1,70"));
  }
}

// An editor that was never given a rule has to write usable defaults: one repeat, a pause of one
// second and full tempo. One rule object passes through them all, so each must also clear what the
// one before it wrote.
void EditorsTest::kindEditorsWithoutRule() {
  VRuleEditDilgSimple simple;
  simple.show();
  NsRule::CIExptDilgRule rule;
  simple.WriteRule(&rule);
  QCOMPARE(RepText(rule.iGetItem(0)->iGetRepeat(0)), QString("1,1:1,100"));
  VRuleEditDilgMedium medium(4);
  medium.show();
  medium.WriteRule(&rule);
  QCOMPARE(ItemTypes(&rule), QString("0 1 2"));
  QCOMPARE(RepText(rule.iGetItem(2)->iGetRepeat(0)), QString("1,1:1,100"));
  VRuleEditDilgComplex complex;
  complex.show();
  complex.WriteRule(&rule);
  QCOMPARE(ItemTypes(&rule), QString("0 1 2"));

  // The groups each medium kind offers, and so writes while all are checked.
  const char* const offered[6] = {"", "0", "0 2", "1 2", "0 1 2", "0 1 2"};
  // Kinds 1 to 5 are the medium ones and index the table directly, which is why its entry 0 is
  // blank.
  for (int kind = 1; kind <= 5; ++kind) {
    VRuleEditDilgMedium m(kind);
    // Like the other kind editors, this one has no groups before its first show.
    QVERIFY(!m.Item(0));
    m.show();
    QStringList shown;
    for (int g = 0; g < 3; ++g)
      if (m.Item(g)->isVisible()) shown << QString::number(g);
    QCOMPARE(shown.join(' '), QString(offered[kind]));
    m.WriteRule(&rule);
    QCOMPARE(ItemTypes(&rule), QString(offered[kind]));
  }
}

// ---- dialogue rule editor ----

void EditorsTest::dilgEditorOpensOnKind() {
  // Kind 0 is the simple rule, 1 to 5 are medium and 6 is complex, but buttons are visible for 0,
  // 3 and 6 only. A courseware with kind 1, 2, 4 or 5 therefore opens on 0.
  for (int kind = 0; kind < 7; ++kind) {
    CwPtr cw = MakeCw([&](NiCwIfo::ICwIfo* x) {
      Lstn(x)->iSetRuleType(kind);
      Cw::IPlayDilgRuleMedium* m3 = Lstn(x)->getIntfRuleMedium(3);
      m3->iSetPrgpMode(true);
      m3->iSetPrgpRepeatTimes(4);
    });
    QVERIFY(cw);
    WRuleEditDilg ed;
    // Comes before show, because the first show loads the editors from the courseware.
    ed.SetCw(cw.get());
    ed.show();
    const int expect = (kind == 3 || kind == 6) ? kind : 0;
    QCOMPARE(ed.CurKind(), expect);
    for (int k = 0; k < 7; ++k) {
      // Of the seven, exactly one button is down and one editor visible, and they belong to the
      // same kind.
      QCOMPARE(ed.Bttn(k)->isDown(), k == expect);
      QCOMPARE(ed.Editor(k)->isVisible(), k == expect);
      QCOMPARE(ed.Bttn(k)->isVisible(), k == 0 || k == 3 || k == 6);
    }
    if (kind == 3) {
      QVERIFY(ed.Prgp()->GroupPrgp()->isChecked());
      QCOMPARE(ed.Prgp()->ComboRepeat()->currentText(), QString("4"));
      Shot(&ed, "export_rule_dilg_difficulty");
    }
  }
}

// All kinds share one paragraph part. Changing the kind must store its values with the kind left
// and load those of the kind entered, so 5 and 3 may not mix.
void EditorsTest::dilgEditorParagraphPerKind() {
  CwPtr cw = MakeCw([](NiCwIfo::ICwIfo* x) {
    Lstn(x)->iSetRuleType(0);
    Lstn(x)->getIntfRuleSmpl()->iSetPrgpMode(true);
    Lstn(x)->getIntfRuleSmpl()->iSetPrgpRepeatTimes(5);
    Lstn(x)->getIntfRuleSmpl()->getIntfRepeat()->iSetRptTms(2);
    Lstn(x)->getIntfRuleCmplx()->iSetPrgpMode(false);
    Lstn(x)->getIntfRuleCmplx()->iSetPrgpRepeatTimes(3);
  });
  QVERIFY(cw);
  WRuleEditDilg ed;
  ed.SetCw(cw.get());
  ed.show();
  Shot(&ed, "export_rule_dilg_simple");
  QVERIFY(ed.Prgp()->GroupPrgp()->isChecked());
  QCOMPARE(ed.Prgp()->ComboRepeat()->currentText(), QString("5"));
  QTest::mouseClick(ed.Bttn(6), Qt::LeftButton);
  QCOMPARE(ed.CurKind(), 6);
  QVERIFY(ed.Complex()->isVisible() && !ed.Simple()->isVisible());
  QVERIFY(!ed.Prgp()->GroupPrgp()->isChecked());
  QCOMPARE(ed.Prgp()->ComboRepeat()->currentText(), QString("3"));
  // Index 0 is the count 2. Leaving the kind has to store it even though its paragraph mode is
  // off; Rule(6) is asked for it at the end.
  ed.Prgp()->ComboRepeat()->setCurrentIndex(0);
  QTest::mouseClick(ed.Bttn(0), Qt::LeftButton);
  QVERIFY(ed.Prgp()->GroupPrgp()->isChecked());
  QCOMPARE(ed.Prgp()->ComboRepeat()->currentText(), QString("5"));
  // Clicking the current kind keeps everything.
  ed.Simple()->RepeatTimes()->SetRepeatTimes(10);
  // If this click loaded the kind again, the 2 repeats stored in the courseware would replace the
  // 10 just set.
  QTest::mouseClick(ed.Bttn(0), Qt::LeftButton);
  QCOMPARE(ed.Prgp()->ComboRepeat()->currentText(), QString("5"));
  QCOMPARE(ed.Simple()->RepeatTimes()->GetRepeatTimes(), 10);
  // The complex kind kept the count chosen while it was current.
  QCOMPARE(ed.Rule(6)->iGetPrgpRptTms(), 2);

  // A second SetCw after the first show does not reload the shown editor.
  CwPtr other = MakeCw([](NiCwIfo::ICwIfo* x) { Lstn(x)->getIntfRuleSmpl()->getIntfRepeat()->iSetRptTms(20); });
  QVERIFY(other);
  ed.SetCw(other.get());
  // The second courseware holds 20 repeats, so the 10 shows that nothing was loaded from it.
  QCOMPARE(ed.Simple()->RepeatTimes()->GetRepeatTimes(), 10);
}

// GetRule fills one object and returns it again with each call, so a caller must not keep a result
// across calls and expect the old contents.
void EditorsTest::dilgEditorGetRule() {
  CwPtr cw = MakeCw([](NiCwIfo::ICwIfo* x) {
    Lstn(x)->iSetRuleType(3);
    Lstn(x)->getIntfRuleMedium(3)->iSetPrgpMode(true);
    Lstn(x)->getIntfRuleMedium(3)->iSetPrgpRepeatTimes(3);
  });
  QVERIFY(cw);
  WRuleEditDilg ed;
  ed.SetCw(cw.get());
  ed.show();
  NsRule::IExptDilgRules* a = ed.GetRule();
  // Taken as text before the second call, because a and b are the same object and comparing them
  // afterwards would prove nothing.
  const QString first = ItemTypes(a);
  const QString firstRep = RepText(a->iGetItem(0)->iGetRepeat(0));
  NsRule::IExptDilgRules* b = ed.GetRule();
  QCOMPARE(a, b);
  QCOMPARE(ItemTypes(b), first);
  QCOMPARE(RepText(b->iGetItem(0)->iGetRepeat(0)), firstRep);
  QCOMPARE(b->iIsPrgpMode(), true);
  QCOMPARE(b->iGetPrgpRptTms(), 3);

  VRuleEditDilgMedium* m = ed.Medium(3);
  // Groups 1 and 2 are the ones kind 3 offers, so the rule ends up without items. It is still
  // returned, not null, and the paragraph settings are still filled in.
  m->Item(1)->GroupBox()->setChecked(false);
  m->Item(2)->GroupBox()->setChecked(false);
  // Index 4 is the last entry, the count 6.
  ed.Prgp()->ComboRepeat()->setCurrentIndex(4);
  NsRule::IExptDilgRules* none = ed.GetRule();
  QCOMPARE(none->iGetItemCount(), 0);
  QCOMPARE(none->iIsPrgpMode(), true);
  QCOMPARE(none->iGetPrgpRptTms(), 6);

  // With the editor hidden its paragraph part is hidden too and reads as off with one repeat, no
  // matter that 6 was chosen.
  ed.hide();
  NsRule::IExptDilgRules* hidden = ed.GetRule();
  QCOMPARE(hidden->iIsPrgpMode(), false);
  QCOMPARE(hidden->iGetPrgpRptTms(), 1);
}

// ---- time and text ----

void EditorsTest::timeEditor() {
  // A tempo that is not on offer moves to a neighbouring one, 85 to 90. The case with mode false
  // and count 4 shows that the count survives while paragraph mode is off.
  struct SCase {
    bool mode;
    int count, tempo, tempoBack;
  } cases[] = {{true, 3, 80, 80}, {true, 3, 85, 90}, {false, 4, 100, 100}, {true, 6, 100, 100}};
  for (const SCase& c : cases) {
    CwPtr cw = MakeCw([&](NiCwIfo::ICwIfo* x) {
      Extn(x)->iSetPrgpMode(c.mode);
      Extn(x)->iSetPrgpRepeatTimes(c.count);
      Extn(x)->iSetTempo(c.tempo);
    });
    QVERIFY(cw);
    WRuleEditTime ed;
    ed.SetCw(cw.get());
    ed.show();
    QCOMPARE(ed.Prgp()->CheckPrgp()->isChecked(), c.mode);
    QCOMPARE(ed.Prgp()->ComboRepeat()->isEnabled(), c.mode);
    QCOMPARE(ed.Prgp()->ComboRepeat()->currentText(), QString::number(c.count));
    QCOMPARE(ed.Tempo()->GetTempo(), c.tempoBack);
    NsRule::IExptTimeRule* r = ed.GetRule();
    // A second call must return the same object without changing the values checked next.
    QCOMPARE(r, ed.GetRule());
    QCOMPARE(r->iIsPrgpMode(), c.mode);
    QCOMPARE(r->iGetPrgpRptTms(), c.count);
    QCOMPARE(r->iGetTempo(), c.tempoBack);
    QCOMPARE(r->iGetOption(), 0);
    if (c.tempo == 80) Shot(&ed, "export_rule_time");
    ed.hide();
    // Hidden, the paragraph part reports no mode and one repeat; this is checked in every case, so
    // also where the count was 6.
    QCOMPARE(ed.GetRule()->iIsPrgpMode(), false);
    QCOMPARE(ed.GetRule()->iGetPrgpRptTms(), 1);
  }
}

// An LRC file is written when its group is checked and at least one of the two texts is chosen. By
// default that is the target text alone.
void EditorsTest::textEditor() {
  NsExptTxt::VExptTxtRuleEdit ed;
  ed.show();
  NsExptTxt::IExptTxtRule* r = ed.GetRule();
  QVERIFY(r->iIsExptLrc());
  QVERIFY(r->iIsTrgtTxt());
  QVERIFY(!r->iIsNatvTxt());
  QVERIFY(!r->iGetOption());
  Shot(&ed, "export_rule_text");

  ed.CheckNatv()->setChecked(true);
  ed.GroupLrc()->setChecked(false);
  // Clearing the group disables the boxes inside but keeps their state, so the rule still reports
  // the target text below while the LRC file is off.
  QVERIFY(!ed.CheckTrgt()->isEnabled());
  r = ed.GetRule();
  QCOMPARE(r, ed.GetRule());
  QVERIFY(!r->iIsExptLrc());
  QVERIFY(r->iIsTrgtTxt());
  QVERIFY(r->iIsNatvTxt());

  ed.GroupLrc()->setChecked(true);
  ed.CheckTrgt()->setChecked(false);
  ed.CheckNatv()->setChecked(false);
  // The group is checked, but no text is left to write, so the rule reports no LRC file. Choosing
  // either text brings it back.
  QVERIFY(!ed.GetRule()->iIsExptLrc());
  ed.CheckNatv()->setChecked(true);
  QVERIFY(ed.GetRule()->iIsExptLrc());
}

// Classes with Q_OBJECT in a source file need their moc output included in that same file, hence
// the line after this. Slots defined further down still run, because the class declares them.
QTEST_MAIN(EditorsTest)
#include "EditorsTest.moc"

namespace {

// A file that cannot be opened reads as "missing", so a comparison tells it from an empty file.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// Opened without text mode, so the line ends of the LRC samples reach the disk unchanged. The
// checks end this helper only, not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// What an export of name leaves when it is cut off between the renames of its two files: the new
// MP3 file in place, the older one under its second name, the older LRC file beside it and the
// new one still under its temporary name, the journal naming both, and the lock file of the dead
// export.
void CutPairOf(const QString& dir, const QString& name) {
  const QString mp3 = name + ".mp3", lrc = name + ".lrc";
  const QString mp3Tmp = mp3 + ".tmpAbc123", lrcTmp = lrc + ".tmpXyz789";
  WriteFile(dir + mp3, "new audio");
  // The older MP3 file waits under the temporary name with ".old" added, as the new one has
  // already taken its place.
  WriteFile(dir + mp3Tmp + ".old", "old audio");
  WriteFile(dir + lrc, "old lines\r\n");
  WriteFile(dir + lrcTmp, "new lines\r\n");
  NmPlatform::CSaveJournal::SEntry a, b;
  // Both names had a file before the export, so the journal describes two replacements and not two
  // new files.
  a.existed = b.existed = true;
  // Targets and temporary names are stored without a folder, while the journal itself is written
  // into the folder of the pair.
  a.target = mp3.toStdString();
  a.tmp = mp3Tmp.toStdString();
  b.target = lrc.toStdString();
  b.tmp = lrcTmp.toStdString();
  // Journal and lock are named after the MP3 file and stand for the LRC file as well.
  WriteFile(dir + mp3 + ".journal", QByteArray::fromStdString(NmPlatform::CSaveJournal::Format({a, b})));
  // The lock file exists but nobody holds it. That is what tells a dead export from the running
  // one that the later test imitates with a CSaveLock.
  WriteFile(dir + mp3 + ".lock", QByteArray());
}

}  // namespace

void EditorsTest::outputSkipsNamesOfUnfinishedExports_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("name");
  QTest::newRow("an unsettled journal") << QStringList{"Lesson.mp3.journal"} << "Lesson_0";
  QTest::newRow("a lock of a running export") << QStringList{"Lesson.mp3.lock"} << "Lesson_0";
  // Lesson is taken by its LRC file and Lesson_0 by a journal, so the search has to pass both and
  // ends at Lesson_1.
  QTest::newRow("a journal of the next name") << QStringList{"Lesson.lrc", "Lesson_0.mp3.journal"} << "Lesson_1";
  // Only a journal or lock named after the full MP3 name blocks a name. "Lesson.journal" and
  // "Lesson.lock" lack the ".mp3" and are ordinary files.
  QTest::newRow("the learner's own files") << QStringList{"Lesson.old", "x.lock", "Lesson.journal", "Lesson.lock"}
                                           << "Lesson";
}

// A free name is never one whose export is unsettled (its journal stands) or running (its lock).
void EditorsTest::outputSkipsNamesOfUnfinishedExports() {
  QFETCH(QStringList, files);
  QFETCH(QString, name);
  // A folder for each row, so files of an earlier row cannot take a name in the next.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString folder = dir.path() + "/";
  for (const QString& f : files) Touch(folder + f);
  QCOMPARE(NmCommon::GetUniqueMp3Name(folder, "Lesson"), name);
}

void EditorsTest::outputFolderSettlesCutExportsOffTheGuiThread_data() {
  // The text steers the test: its beginning selects the widget, and the ending "picked" selects a
  // browsed folder over the default one.
  QTest::addColumn<QString>("how");
  QTest::newRow("single export window opens") << "file";
  QTest::newRow("group export window opens") << "group";
  QTest::newRow("single export window, folder picked") << "file picked";
  QTest::newRow("group export window, folder picked") << "group picked";
}

// The folder that becomes the export folder (the default output folder when the window opens, a
// folder when the learner picks it) is settled on a worker: a pair cut off between its renames is
// made whole, the run's files go, the learner's own files stay, and a pair whose lock another
// holds is left as it is. The window's thread never waits for it.
void EditorsTest::outputFolderSettlesCutExportsOffTheGuiThread() {
  QFETCH(QString, how);
  const bool picked = how.endsWith("picked");
  QTemporaryDir other;
  QVERIFY(other.isValid());
  const QString dir = picked ? other.path() + "/" : NmCommon::AddTrailingSlash(m_Out);
  QVERIFY(QDir().mkpath(dir));
  // The default output folder is shared with other tests and rows; it is emptied so that the
  // listing at the end can be compared exactly.
  for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden)) QVERIFY(QFile::remove(dir + f));
  CutPairOf(dir, "song");
  // These two names resemble files an export leaves behind, but no journal or lock belongs to
  // them, so they have to survive.
  WriteFile(dir + "song.old", "the learner's");
  WriteFile(dir + "x.lock", "the learner's lock");
  // Another export's pair, running: its lock held, its temporary file being written.
  CutPairOf(dir, "busy");
  // Held until the test returns. It is taken on the MP3 path and covers both files of the pair.
  const NmPlatform::CSaveLock held((dir + "busy.mp3").toStdString());
  QVERIFY(held.Held());
  // Listed after the lock was taken, so the lock file is among the names that must still be there
  // at the end.
  const QStringList busyFiles = QDir(dir).entryList({"busy*"}, QDir::Files);

  // The worker's settle waits until the test lets it go.
  std::promise<void> go;
  // Shared because the hook can be entered by two settles, and each has to wait for the same
  // release.
  std::shared_future<void> let = go.get_future().share();
  // Atomic, as workers raise it while the test's thread polls it.
  std::atomic<int> entered{0};
  NmUtils::NmThread::CGuiJob::SetStepHook([&, let](const std::string& step) {
    if (step != "export-folder") return;
    ++entered;
    let.wait();
  });
  // Releases the workers if a check fails and the test returns early; they would otherwise wait
  // for ever. On the normal way the promise is already set, set_value throws, and the exception is
  // swallowed.
  struct SHookOff {
    std::promise<void>* go;
    ~SHookOff() {
      try {
        go->set_value();
      } catch (...) {
      }
      // The hook refers to the counter of this test, so it must be gone before that is. The guard
      // is declared after the counter and is therefore destroyed first.
      NmUtils::NmThread::CGuiJob::SetStepHook(nullptr);
    }
  } off{&go};

  CScriptedPrompt prompt(FailTest);
  std::unique_ptr<VOutputDirFile> file;
  std::unique_ptr<VOutputDir> group;
  if (how.startsWith("file"))
    file.reset(new VOutputDirFile);
  else
    group.reset(new VOutputDir);
  QObject* w = file ? static_cast<QObject*>(file.get()) : group.get();
  // The signal is named as text because the two widgets meet here only as QObject. Attaching after
  // construction misses no settle, as the worker is still held in the hook.
  QSignalSpy settled(w, SIGNAL(sigFolderSettled(QString)));
  // Opening the window already starts a settle of the default folder. Picking starts another, so
  // two entries are awaited below in this case and one otherwise.
  if (picked) {
    prompt.QueueFile(dir);
    if (file)
      file->mBttnBrowse_clicked();
    else
      group->mBttnBrowse_clicked();
  }
  // The window is up and the settle has not run: the pair is as the cut left it.
  QVERIFY(QTest::qWaitFor([&] { return entered.load() >= (picked ? 2 : 1); }, 10000));
  // Waiting for the hook ran the event loop of this thread, so the window was not blocked while
  // the worker stood still.
  QCOMPARE(ReadFile(dir + "song.lrc"), QByteArray("old lines\r\n"));
  QVERIFY(QFileInfo::exists(dir + "song.mp3.journal"));
  go.set_value();
  QVERIFY(QTest::qWaitFor(
      [&] {
        // With a picked folder the default one is reported as well, so the signals are searched
        // for the right folder and not merely counted. The slash is added because the reported
        // path may lack it.
        for (const QList<QVariant>& a : settled)
          if (NmCommon::AddTrailingSlash(a.at(0).toString()) == dir) return true;
        return false;
      },
      10000));
  // The pair is whole: the renames the journal names were finished.
  QCOMPARE(ReadFile(dir + "song.mp3"), QByteArray("new audio"));
  QCOMPARE(ReadFile(dir + "song.lrc"), QByteArray("new lines\r\n"));
  QCOMPARE(ReadFile(dir + "song.old"), QByteArray("the learner's"));
  QCOMPARE(ReadFile(dir + "x.lock"), QByteArray("the learner's lock"));
  QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  // Of the song pair just the two finished files remain: its temporary files, the ".old" copy, the
  // journal and the lock are gone. The busy pair keeps every name it had.
  QStringList expected = QStringList{"song.lrc", "song.mp3", "song.old", "x.lock"} + busyFiles;
  // The list was joined from two parts, so it is sorted to match the listing by name.
  expected.sort();
  QCOMPARE(left, expected);
  // The names alone would not show a rewritten file, so the contents are checked too.
  QCOMPARE(ReadFile(dir + "busy.lrc"), QByteArray("old lines\r\n"));
}

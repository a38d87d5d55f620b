// The options dialog, its pages and the language-only dialog, offscreen.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "base/AppDirs.h"
#include "base/TDispMsg.h"
#include "base/TPickLang.h"
#include "base/tests/ScriptedPrompt.h"
#include "options/IOption.h"
#include "options/ServiceUrl.h"
#include "options/VOptionPages.h"
#include "options/WConfigDialog.h"
#include "options/WConfigDialogSimple.h"
#include "options/mrv/OptionMgr.h"
#include "options/tests/TestUtil.h"
#include "platform/FsCall.h"

using NmAppBase::NmLang::TLangProfcy;
using NmAppBase::NmLang::TPickLang;
using NmOption::VOptionLanguage;
using NmOption::WConfigDialog;
using NmOption::WConfigDialogSimple;

namespace {

// Runs the step on the modal dialog as soon as it is shown.
void OnModal(std::function<void(QDialog*)> step) {
  // A zero-delay timer fires once an event loop runs, so OnModal has to be called before exec():
  // exec() shows the dialog and starts the loop in which the step then runs. The step is captured
  // by value because OnModal has returned by that time.
  QTimer::singleShot(0, [step] {
    QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // With no modal QDialog active when the timer fires, the step is dropped and not tried again.
    if (dialog) step(dialog);
  });
}

// The search goes down through the whole widget tree, so root may be the dialog itself, and boxes
// on pages that are not current are found too. The text has to match exactly, including a final
// full stop; without a match the result is null.
QCheckBox* CheckBoxWithText(QWidget* root, const QString& text) {
  for (QCheckBox* box : root->findChildren<QCheckBox*>())
    if (box->text() == text) return box;
  return nullptr;
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test slot, and around each row of a slot
// with data, so a test starts from its own temporary folder and freshly loaded options. A slot
// whose name ends in _data fills the table for the slot named without that ending. The tests share
// no state on purpose and may run singly or in another order.
class OptionDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void groupsPagesAndIcons();
  void untickAndApplyWritesTheFile();
  void toggledTwiceKeepsTheLastValue();
  void okWithNothingPendingRewritesTheFile();
  void nullCurrentItemKeepsThePage();
  void pagesShowStoredValues();
  void pagesCreateMissingKeys();
  void failedSaveKeepsPendingChanges();
  void failedSaveOfTheLanguageDialog();
  void unreadOptionFileIsNotSaved_data();
  void unreadOptionFileIsNotSaved();
  void simpleDialogResults();
  void askForUnsetNativeLanguage();
  void translationServiceOnTheGooglePage();
  void googlePageMakesRoomForItsLines_data();
  void googlePageMakesRoomForItsLines();
  void languagePickersShowWholeNames_data();
  void languagePickersShowWholeNames();
  void screenshots();

 private:
  // The option file lies below the temporary folder of the running test, so this may be called
  // only between init() and cleanup(), while m_pDir is set.
  std::string CfgApp() const { return m_pDir->Path() + "/Usr/CfgApp"; }
  // Both objects are owned here through plain pointers: init() creates them and cleanup() deletes
  // them and sets the pointers back to null.
  NmTest::CTempDir* m_pDir = nullptr;
  NmTest::CScriptedPrompt* m_pPrompt = nullptr;
};

void OptionDialogTest::init() {
  // The prompt reports its complaints through this callback, which turns them into a failure of
  // the running test. Such a failure carries the line of this callback, so look at its message to
  // find the cause.
  m_pPrompt = new NmTest::CScriptedPrompt([](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); });
  m_pDir = new NmTest::CTempDir;
  // The application folders are moved into the temporary folder before the icons are copied to
  // GetImagesDir() and before a dialog is built that shows them.
  QVERIFY(NmAppBase::SetAppDirs(QString::fromStdString(m_pDir->Path()) + "/") == 0);
  QDir().mkpath(GetImagesDir());
  for (const char* icon : {"main_option.png", "option_lang.png", "option_play.png", "option_google.png"})
    QFile::copy(QString(TELLIMOR_APP_DIR "/images/") + icon, GetImagesDir() + icon);
  // Options are loaded last, from a path where no file lies yet. The tests therefore begin with
  // the defaults, and a check that the file does not exist holds until the first save.
  QCOMPARE(NmOption::InitializeOption(CfgApp().c_str()), 0);
}

void OptionDialogTest::cleanup() {
  delete m_pDir;
  m_pDir = nullptr;
  delete m_pPrompt;
  m_pPrompt = nullptr;
}

// The constructor's first argument chooses the set of groups: 1 gives four, 0 gives three. Row i
// of the list belongs to widget i of the stack, and the other tests rely on these numbers to reach
// a page: 0 General, 1 Language, 2 Play, 3 Google.
void OptionDialogTest::groupsPagesAndIcons() {
  WConfigDialog full(1, nullptr, Qt::Window);
  QCOMPARE(full.windowTitle(), QString("Options"));
  QCOMPARE(full.Frame().listGroups->count(), 4);
  QCOMPARE(full.Frame().pageStack->count(), 4);
  const char* names[] = {"General", "Language", "Play", "Google"};
  for (int i = 0; i < 4; ++i) {
    QListWidgetItem* item = full.Frame().listGroups->item(i);
    QCOMPARE(item->text(), QString(names[i]));
    // A new QListWidgetItem also has flags for dragging and for a check mark. Comparing for
    // equality, not just testing two bits, proves that those have been taken away.
    QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QVERIFY2(!item->icon().isNull(), names[i]);
  }
  QVERIFY(qobject_cast<NmOption::VOptionGeneral*>(full.Frame().pageStack->widget(0)));
  QVERIFY(qobject_cast<NmOption::VOptionLanguage*>(full.Frame().pageStack->widget(1)));
  QVERIFY(qobject_cast<NmOption::VOptionStudy*>(full.Frame().pageStack->widget(2)));
  QVERIFY(qobject_cast<NmOption::VOptionGoogle*>(full.Frame().pageStack->widget(3)));
  // The list shows every group's name whole, also at the dialog's smallest.
  full.show();
  // The smallest size is the hardest case for the list. The wait afterwards lets the resize and
  // layout events run, since the rectangles measured below would otherwise be the old ones.
  full.resize(full.minimumSize());
  QTest::qWait(50);
  for (int i = 0; i < 4; ++i) {
    QListWidgetItem* item = full.Frame().listGroups->item(i);
    const QRect rect = full.Frame().listGroups->visualItemRect(item);
    // The least width a row needs is its text plus its icon, without spacing: a text of 60 pixels
    // and an icon of 32 need 92. The row must be that wide, and the viewport must reach its right
    // edge too, or a wide row could still be cut off.
    const int need = full.Frame().listGroups->fontMetrics().horizontalAdvance(item->text()) +
                     full.Frame().listGroups->iconSize().width();
    QVERIFY2(rect.width() >= need && full.Frame().listGroups->viewport()->width() >= rect.right(), names[i]);
  }
  // A new dialog has no pending change, so Apply starts disabled, while OK is the default button
  // and takes the Enter key.
  QVERIFY(!full.Frame().bttnApply->isEnabled());
  QVERIFY(full.Frame().bttnOk->isDefault());

  // Choosing a row is enough to switch the page; the stack is not touched directly.
  full.Frame().listGroups->setCurrentRow(2);
  QCOMPARE(full.Frame().pageStack->currentIndex(), 2);

  WConfigDialog reduced(0, nullptr, Qt::Window);
  QCOMPARE(reduced.Frame().listGroups->count(), 3);
  QCOMPARE(reduced.Frame().pageStack->count(), 3);
  // The caller owns the dialog that CreateConfigDialog returns. It has no parent here that would
  // delete it, so the unique_ptr does.
  std::unique_ptr<WConfigDialog> made(NmOption::CreateConfigDialog(1, nullptr));
  QVERIFY(made->windowFlags() & Qt::Window);
}

// Follows one change along its whole way: the check box puts it among the pending values, Apply
// moves it to the options and the file, and the pending list and the button fall back to their
// idle state.
void OptionDialogTest::untickAndApplyWritesTheFile() {
  WConfigDialog dialog(1, nullptr, Qt::Window);
  dialog.show();
  QCheckBox* ask = CheckBoxWithText(&dialog, "Ask before closing the main window");
  QVERIFY(ask);
  QVERIFY(ask->isChecked());
  QCOMPARE(ask->focusPolicy(), Qt::NoFocus);
  ask->setChecked(false);
  // QCOMPARE wants the same type on both sides, hence the size_t around the literal; the same cast
  // appears wherever a size is compared.
  QCOMPARE(dialog.Pending().size(), size_t(1));
  QVERIFY(dialog.Frame().bttnApply->isEnabled());
  // Unticking alone must not write anything. The file comes into being with the click on Apply.
  QVERIFY(!QFile::exists(QString::fromStdString(CfgApp())));

  QTest::mouseClick(dialog.Frame().bttnApply, Qt::LeftButton);
  QVERIFY(dialog.Pending().empty());
  QVERIFY(!dialog.Frame().bttnApply->isEnabled());
  const std::string text = NmTest::ReadFileBytes(CfgApp());
  // The layout is checked too: two tabs for a member inside a section, blanks around the colon,
  // and a comma because another member follows.
  QVERIFY2(text.find("\t\t\"Ask Before Exit\" : false,\n") != std::string::npos, text.c_str());
  // The variable starts with the opposite of the expected value, so a read that left it untouched
  // would fail the comparison below.
  bool value = true;
  QCOMPARE(g_pOption->iGetBool("App/Ask Before Exit", &value), 0);
  QCOMPARE(value, false);
}

// Pending changes are kept by option key, so a second toggle overwrites the first. Ticked and
// unticked again, the box leaves one entry with false, although that equals the value it started
// with; the entry is not removed.
void OptionDialogTest::toggledTwiceKeepsTheLastValue() {
  WConfigDialog dialog(1, nullptr, Qt::Window);
  QCheckBox* tips = CheckBoxWithText(&dialog, "Show tips at start-up");
  QVERIFY(tips);
  QVERIFY(!tips->isChecked());
  tips->setChecked(true);
  tips->setChecked(false);
  QCOMPARE(dialog.Pending().size(), size_t(1));
  QCOMPARE(dialog.Pending().at("App/Show Tips When Start").toBool(), false);
  QCheckBox* translate = CheckBoxWithText(&dialog, "Automatically translate the courseware when opened.");
  QVERIFY(translate);
  translate->setChecked(false);
  // Applied in key order: App before Google.
  QCOMPARE(dialog.Pending().begin()->first, std::string("App/Show Tips When Start"));
  QTest::mouseClick(dialog.Frame().bttnApply, Qt::LeftButton);
  const std::string text = NmTest::ReadFileBytes(CfgApp());
  QVERIFY(text.find("\"Show Tips When Start\" : false") != std::string::npos);
  QVERIFY(text.find("\"Auto Translate\" : false") != std::string::npos);
}

// OK saves even when nothing was changed. The file is absent before the click and afterwards
// equals the golden file byte for byte, so the defaults are written out in full.
void OptionDialogTest::okWithNothingPendingRewritesTheFile() {
  WConfigDialog dialog(1, nullptr, Qt::Window);
  dialog.show();
  QVERIFY(!QFile::exists(QString::fromStdString(CfgApp())));
  QTest::mouseClick(dialog.Frame().bttnOk, Qt::LeftButton);
  QCOMPARE(NmTest::ReadFileBytes(CfgApp()), NmTest::ReadFileBytes(TELLIMOR_TEST_DATA "/CfgApp.golden"));
  QVERIFY(!dialog.isVisible());
}

void OptionDialogTest::nullCurrentItemKeepsThePage() {
  WConfigDialog dialog(1, nullptr, Qt::Window);
  dialog.Frame().listGroups->setCurrentRow(3);
  QCOMPARE(dialog.Frame().pageStack->currentIndex(), 3);
  // Clearing the current item makes the list report a null item. The dialog has to ignore it: page
  // 3 stays in view, and the null must not be used to look up a row.
  dialog.Frame().listGroups->setCurrentItem(nullptr);
  QCOMPARE(dialog.Frame().pageStack->currentIndex(), 3);
}

void OptionDialogTest::pagesShowStoredValues() {
  // The value is stored before the dialog is built, because the pages take their values from the
  // options when they are created.
  g_pOption->iSetText("Study/Cw Ended", "");
  WConfigDialog dialog(1, nullptr, Qt::Window);
  QComboBox* ended = nullptr;
  // The loop keeps the last combo box it finds on the Play page; the count of three entries and
  // the text below confirm that it is the wanted one.
  for (QComboBox* combo : dialog.Frame().pageStack->widget(2)->findChildren<QComboBox*>()) ended = combo;
  QVERIFY(ended);
  QCOMPARE(ended->count(), 3);
  QCOMPARE(ended->currentText(), QString("No Repeat"));
  // An empty stored text is shown as "No Repeat", but showing it must not change the option: the
  // stored text is still empty afterwards. Only a choice by the user becomes a pending change.
  const char* stored = nullptr;
  g_pOption->iGetText("Study/Cw Ended", &stored);
  QCOMPARE(QString(stored), QString(""));
  // What becomes pending is the option's text, not the index: entry 0 gives "Repeat Current".
  ended->setCurrentIndex(0);
  QCOMPARE(dialog.Pending().at("Study/Cw Ended").toString(), QString("Repeat Current"));

  VOptionLanguage* lang = qobject_cast<VOptionLanguage*>(dialog.Frame().pageStack->widget(1));
  QVERIFY(lang);
  TPickLang* target = qobject_cast<TPickLang*>(lang->Picker("Lang/Target Language"));
  QVERIFY(target);
  QCOMPARE(QString(target->GetLangID()), QString("en"));
  // No fixed bounds: at least a dozen characters wide, and wider for a long name.
  QCOMPARE(target->minimumWidth(), 0);
  QVERIFY(target->maximumWidth() > 120);
  QCOMPARE(target->Combo()->minimumContentsLength(), 12);
  TLangProfcy* profcy = qobject_cast<TLangProfcy*>(lang->Picker("Lang/Target Language Proficiency"));
  QVERIFY(profcy);
  QCOMPARE(QString(profcy->GetProfcyID()), QString("Beginner"));
  // No native language has been chosen at this point. The picker reports that as "--", whereas the
  // option itself gives an empty text, so code that compares the picker's id must expect the
  // dashes.
  TPickLang* native = qobject_cast<TPickLang*>(lang->Picker("Lang/Native Language"));
  QVERIFY(native);
  QCOMPARE(QString(native->GetLangID()), QString("--"));

  // A picked language and proficiency become pending texts.
  native->mPickLangDilg_sigLangIDClicked("de");
  // The proficiency is set through the combo box and the language through the picker's own slot;
  // both have to arrive in the same pending list, here entry 3 as "Advanced".
  profcy->Combo()->setCurrentIndex(3);
  QCOMPARE(dialog.Pending().at("Lang/Native Language").toString(), QString("de"));
  QCOMPARE(dialog.Pending().at("Lang/Target Language Proficiency").toString(), QString("Advanced"));

  // The mapper's key and the control's key differ only in case.
  QVERIFY(lang->BoundControl("lang/native language") == nullptr);
  // The check box is found under an upper-case spelling of its key "App/Ask Before Exit". The
  // language pickers are reached through Picker() instead, and BoundControl gives null for the
  // lower-case key above.
  NmOption::VOptionPageBase* general = qobject_cast<NmOption::VOptionPageBase*>(dialog.Frame().pageStack->widget(0));
  QVERIFY(general->BoundControl("APP/ASK BEFORE EXIT") != nullptr);
}

void OptionDialogTest::pagesCreateMissingKeys() {
  // The global manager is exchanged for one with no defaults, so that the pages meet an empty
  // table. The old one is kept and put back below, as the rest of the test needs it.
  mrv::COptionMgr* saved = g_pOptionMgr;
  g_pOptionMgr = new mrv::COptionMgr(CfgApp(), "{}");
  // No user file exists, so the table is still empty after this call and whatever it holds later
  // was created by the pages.
  g_pOptionMgr->aConfigUser();
  QCOMPARE(g_pOptionMgr->Options().size(), size_t(0));
  {
    // The block ends the dialog's life before the manager is deleted, so no page outlives the
    // manager it was built on.
    WConfigDialog dialog(1, nullptr, Qt::Window);
    // A missing option is created with the kind its control needs and that kind's plain value:
    // false for a flag, empty for a text. The defaults are not consulted, which is why this one is
    // false here and ticked in the other tests.
    QCOMPARE(g_pOptionMgr->aGetOption("App/Ask Before Exit")->GetType(), mrv::Bool);
    QCOMPARE(g_pOptionMgr->aGetOption("App/Ask Before Exit")->GetBool(), false);
    QCOMPARE(g_pOptionMgr->aGetOption("Lang/Native Language")->GetString(), std::string());
    QCOMPARE(g_pOptionMgr->aGetOption("Study/Cw Ended")->GetType(), mrv::String);
  }
  const size_t created = g_pOptionMgr->Options().size();
  // The four pages together create eleven options. A page that gains or loses an option changes
  // this number.
  QCOMPARE(created, size_t(11));
  delete g_pOptionMgr;
  g_pOptionMgr = saved;

  // From here on the restored manager is in use. An option that already exists with the wrong kind
  // is not converted: the check box call returns 0 and binds nothing, while the combo call returns
  // -1.
  g_pOptionMgr->aGetOrNewOption("Bad/Flag", mrv::String);
  NmOption::VOptionGeneral page(nullptr);
  QCOMPARE(page.aAddCheckBox(nullptr, "never shown", "Bad/Flag"), 0);
  QVERIFY(page.BoundControl("Bad/Flag") == nullptr);
  NmOption::VOptionStudy study(nullptr);
  g_pOptionMgr->aGetOrNewOption("Bad/Ended", mrv::Bool);
  QCOMPARE(study.aAddCwEndedCombo(nullptr, "x", "Bad/Ended"), -1);
}

void OptionDialogTest::failedSaveKeepsPendingChanges() {
  // A folder where the option file should be: the save cannot replace it.
  QVERIFY(QDir().mkpath(QString::fromStdString(CfgApp())));
  // The options were loaded before the folder was made, so the dialog opens normally and the
  // trouble shows up first when saving.
  WConfigDialog dialog(1, nullptr, Qt::Window);
  dialog.show();
  QCheckBox* ask = CheckBoxWithText(&dialog, "Ask before closing the main window");
  ask->setChecked(false);
  QTest::mouseClick(dialog.Frame().bttnApply, Qt::LeftButton);
  // A failed save must not lose the user's choice, so the entry stays pending and Apply stays
  // enabled for another try.
  QCOMPARE(dialog.Pending().size(), size_t(1));
  QVERIFY(dialog.Frame().bttnApply->isEnabled());
  QVERIFY(dialog.Frame().saveError->text().startsWith("The options could not be saved: "));
  // Beside the error line, one warning box with the same text.
  const auto boxes = m_pPrompt->Boxes();
  QCOMPARE(boxes.size(), size_t(1));
  QCOMPARE(boxes[0].title, QString("Warning"));
  QCOMPARE(boxes[0].kind, QMessageBox::Warning);
  QCOMPARE(boxes[0].text, dialog.Frame().saveError->text());
  // OK makes a second attempt, which fails as well. It therefore leaves the dialog open and adds a
  // second warning box.
  QTest::mouseClick(dialog.Frame().bttnOk, Qt::LeftButton);
  QVERIFY(dialog.isVisible());
  QCOMPARE(m_pPrompt->Boxes("Warning").size(), size_t(2));
  QCOMPARE(dialog.Pending().size(), size_t(1));

  // Once the way is free, Apply writes the kept change.
  QVERIFY(QDir(QString::fromStdString(CfgApp())).removeRecursively());
  QTest::mouseClick(dialog.Frame().bttnApply, Qt::LeftButton);
  QVERIFY(dialog.Pending().empty());
  QVERIFY(dialog.Frame().saveError->text().isEmpty());
  QVERIFY(NmTest::ReadFileBytes(CfgApp()).find("\"Ask Before Exit\" : false") != std::string::npos);
  // Still two boxes: the save that worked cleared the error line and raised no message of its own.
  QCOMPARE(m_pPrompt->Boxes().size(), size_t(2));
}

void OptionDialogTest::failedSaveOfTheLanguageDialog() {
  QVERIFY(QDir().mkpath(QString::fromStdString(CfgApp())));
  WConfigDialogSimple dialog(nullptr, Qt::Window);
  dialog.AddLangPage();
  dialog.show();
  // The language-only dialog has a single page, so it is widget 0 here and not widget 1 as in the
  // full dialog.
  VOptionLanguage* page = qobject_cast<VOptionLanguage*>(dialog.Frame().pageStack->widget(0));
  // The slot of the picker is called directly with a language id, which makes the choice without
  // opening the popup.
  qobject_cast<TPickLang*>(page->Picker("Lang/Native Language"))->mPickLangDilg_sigLangIDClicked("fr");
  QTest::mouseClick(dialog.Frame().bttnApply, Qt::LeftButton);
  QVERIFY(dialog.Frame().bttnApply->isEnabled());
  const auto boxes = m_pPrompt->Boxes("Warning");
  QCOMPARE(boxes.size(), size_t(1));
  QVERIFY(boxes[0].text.startsWith("The options could not be saved: "));
  QCOMPARE(boxes[0].text, dialog.Frame().saveError->text());
  // OK neither accepts nor closes while the save fails.
  QTest::mouseClick(dialog.Frame().bttnOk, Qt::LeftButton);
  QVERIFY(dialog.isVisible());
  // A dialog that was not finished yet has the result 0, which is the value of Rejected. The check
  // would fail if OK had called accept() before the save.
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(dialog.Pending().size(), size_t(1));
  QCOMPARE(m_pPrompt->Boxes("Warning").size(), size_t(2));
}

// A run whose option file could not be read at the start: OK and Apply save nothing over it and
// say why; the dialog stays with its changes, as after a failed save.
void OptionDialogTest::unreadOptionFileIsNotSaved_data() {
  QTest::addColumn<QString>("fault");
  // The rule text names the operation, the count, the fault and the file: "1+" means the first
  // read and those after it. Both rows must lead to the same behaviour, whether the read fails or
  // comes up short.
  QTest::newRow("every read fails") << "read:1+:eio:CfgApp";
  QTest::newRow("every read is short") << "read:1+:short:CfgApp";
}

void OptionDialogTest::unreadOptionFileIsNotSaved() {
  QFETCH(QString, fault);
  const std::string text = "{\"App\":{\"Ask Before Exit\":false}}\r\n";
  QVERIFY(NmTest::WriteFileBytes(CfgApp(), text));
  // The faults are active for this one call. They are lifted straight afterwards, since the file
  // is read again at the end to prove that it is unchanged.
  NmPlatform::SetFaultRules(fault.toStdString());
  const int started = NmOption::InitializeOption(CfgApp().c_str());
  NmPlatform::SetFaultRules("");
  // Starting succeeds in spite of the unreadable file. The error is kept aside and has to be asked
  // for separately, and a short read is reported as EIO too.
  QCOMPARE(started, 0);
  QCOMPARE(NmOption::OptionFileReadError(), EIO);

  WConfigDialog dialog(1, nullptr, Qt::Window);
  dialog.show();
  QCheckBox* ask = CheckBoxWithText(&dialog, "Ask before closing the main window");
  QVERIFY(ask);
  // The defaults: the file was not read.
  QVERIFY(ask->isChecked());
  ask->setChecked(false);
  const QString said = "The options file could not be read (Input/output error): the options are not saved this time.";
  // OK comes first on purpose: if it closed the dialog, the round for Apply could not work. Both
  // buttons give the same text, in the error line and in one warning box each.
  for (QPushButton* button : {dialog.Frame().bttnOk, dialog.Frame().bttnApply}) {
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Pending().size(), size_t(1));
    QCOMPARE(dialog.Frame().saveError->text(), said);
    QCOMPARE(m_pPrompt->Boxes("Warning").back().text, said);
  }
  QCOMPARE(m_pPrompt->Boxes().size(), size_t(2));
  // The refusal lies in the save itself and not just in the dialog: a direct call fails as well.
  // The file keeps its bytes, including the CR LF, and neither a temporary nor a copy appears
  // beside it.
  QCOMPARE(g_pOption->iSaveToDisk(), -1);
  QCOMPARE(NmTest::ReadFileBytes(CfgApp()), text);
  QCOMPARE(NmTest::EntriesOf(m_pDir->Path() + "/Usr"), std::vector<std::string>{"CfgApp"});
}

void OptionDialogTest::simpleDialogResults() {
  {
    WConfigDialogSimple dialog(nullptr, Qt::Window);
    // This dialog starts without pages, and AddLangPage must be called before it is shown. It adds
    // the group but selects no row, so the current item stays null.
    QCOMPARE(dialog.Frame().listGroups->count(), 0);
    QCOMPARE(dialog.AddLangPage(), 0);
    QCOMPARE(dialog.Frame().listGroups->count(), 1);
    QCOMPARE(dialog.Frame().listGroups->item(0)->text(), QString("Language"));
    QVERIFY(dialog.Frame().listGroups->currentItem() == nullptr);
    QCOMPARE(dialog.Frame().pageStack->count(), 1);
    // The click is queued before exec(), which blocks until the dialog is finished. OK without any
    // choice still writes the option file.
    OnModal([](QDialog* d) { QTest::mouseClick(static_cast<WConfigDialogSimple*>(d)->Frame().bttnOk, Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(QString::fromStdString(CfgApp())));
  }
  {
    WConfigDialogSimple dialog(nullptr, Qt::Window);
    dialog.AddLangPage();
    OnModal([](QDialog* d) {
      WConfigDialogSimple* simple = static_cast<WConfigDialogSimple*>(d);
      VOptionLanguage* page = qobject_cast<VOptionLanguage*>(simple->Frame().pageStack->widget(0));
      qobject_cast<TPickLang*>(page->Picker("Lang/Native Language"))->mPickLangDilg_sigLangIDClicked("fr");
      QTest::mouseClick(simple->Frame().bttnApply, Qt::LeftButton);
      QTest::mouseClick(simple->Frame().bttnCancel, Qt::LeftButton);
    });
    // Cancel after Apply gives Rejected, yet the applied language stays in the options and in the
    // file: Cancel drops what is pending and takes nothing back.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    const char* native = nullptr;
    QCOMPARE(g_pOption->iGetText("Lang/Native Language", &native), 0);
    QCOMPARE(QString(native), QString("fr"));
    QVERIFY(NmTest::ReadFileBytes(CfgApp()).find("\"Native Language\" : \"fr\"") != std::string::npos);
  }
}

void OptionDialogTest::askForUnsetNativeLanguage() {
  QWidget main;
  main.show();
  QApplication::setActiveWindow(&main);
  // Activation reaches the window through the event loop, so the test waits for it before asking
  // for a language.
  QVERIFY(QTest::qWaitForWindowActive(&main));
  NmOption::IOptionIntf* intf = g_pOption->GetOptionIntf();

  const char* out = nullptr;
  // The target language has a default, so it is answered at once. The count of dialogs checked
  // further down shows that none was run for it.
  QCOMPARE(intf->iGetTrgtLang(&out), 0);
  QCOMPARE(QString(out), QString("en"));

  // The dialog runs through the prompt service; above its page it says why it asks.
  QString reason = "<none>";
  bool reasonShown = false;
  // This step takes the place of the modal run and returns the dialog's result. It captures locals
  // by reference, which works because iGetNatvLang runs it before returning. The dialog must be
  // shown first, as isVisible() is false for a label in a hidden window.
  m_pPrompt->QueueDialog([&](QDialog* d) {
    d->show();
    if (auto* label = d->findChild<QLabel*>("reason")) {
      reason = label->text();
      reasonShown = label->isVisible();
    }
    QTest::mouseClick(static_cast<WConfigDialogSimple*>(d)->Frame().bttnCancel, Qt::LeftButton);
    return d->result();
  });
  QCOMPARE(intf->iGetNatvLang(&out), -1);
  QVERIFY2(reasonShown, qPrintable(reason));
  QVERIFY2(reason.contains("missing native-language texts of the open courseware online"), qPrintable(reason));
  QVERIFY2(reason.contains("translation service"), qPrintable(reason));
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Dialog), 1);
  QCOMPARE(m_pPrompt->Calls()[0].title, QString("Please set the native language"));
  QCOMPARE(m_pPrompt->Calls()[0].dialogClass, QString("NmOption::WConfigDialogSimple"));
  // On Cancel the call returns -1 and sets the output to an empty text, so the "en" from the
  // earlier call does not linger in it.
  QCOMPARE(QString(out), QString(""));

  // With the language still unset, the next question runs the dialog again. This time a choice and
  // OK give 0, and the new language comes back from the same call.
  m_pPrompt->QueueDialog([](QDialog* d) {
    WConfigDialogSimple* simple = static_cast<WConfigDialogSimple*>(d);
    VOptionLanguage* page = qobject_cast<VOptionLanguage*>(simple->Frame().pageStack->widget(0));
    qobject_cast<TPickLang*>(page->Picker("Lang/Native Language"))->mPickLangDilg_sigLangIDClicked("de");
    QTest::mouseClick(simple->Frame().bttnOk, Qt::LeftButton);
    return d->result();
  });
  QCOMPARE(intf->iGetNatvLang(&out), 0);
  QCOMPARE(QString(out), QString("de"));
  QCOMPARE(m_pPrompt->Count(NmTest::EnPromptCall::Dialog), 2);

  // The target language's box gives no such reason.
  g_pOption->iSetText("Lang/Target Language", "");
  // Starts as true so that the check fails if the step is not run at all.
  bool targetReason = true;
  m_pPrompt->QueueDialog([&](QDialog* d) {
    targetReason = d->findChild<QLabel*>("reason") != nullptr;
    return int(QDialog::Rejected);
  });
  QCOMPARE(intf->iGetTrgtLang(&out), -1);
  QCOMPARE(m_pPrompt->Calls().back().title, QString("Please set the target language"));
  QVERIFY(!targetReason);
  // Puts the target language back, as the test emptied it to provoke the question.
  g_pOption->iSetText("Lang/Target Language", "en");

  // Asking for the language setting runs the dialog once.
  m_pPrompt->QueueDialog(QDialog::Rejected);
  // The return value is 0 although the dialog was rejected, so it does not tell whether the user
  // chose anything.
  QCOMPARE(intf->iAskLangSetting(), 0);
  QCOMPARE(m_pPrompt->Calls().back().title, QString("Please set the language"));
}

// The service's address and time limit on the page of automatic translation: an address is kept
// only when the translator would use it, and a wrong one is told why.
void OptionDialogTest::translationServiceOnTheGooglePage() {
  WConfigDialog dialog(1, nullptr, Qt::Window);
  auto* page = qobject_cast<NmOption::VOptionGoogle*>(dialog.Frame().pageStack->widget(3));
  QVERIFY(page);
  bool told = false;
  // The flag stays set once a label matches, so the position of the line on the page does not
  // matter.
  for (QLabel* label : page->findChildren<QLabel*>()) told = told || label->text().startsWith("No translation service is built in");
  QVERIFY(told);
  QLineEdit* url = page->ServiceUrlEdit();
  QVERIFY(url && url->text().isEmpty());
  QCOMPARE(page->TimeoutBox()->value(), 20000);
  QVERIFY(page->ServiceUrlError()->text().isEmpty());
  const struct {
    const char* text;
    const char* error;  // the start of the message; null: usable
  } cases[] = {
      {"http://svc.example:81", nullptr},
      {" https://svc.example ", nullptr},
      {"", nullptr},
      {"svc.example", "The address must begin with http:// or https://."},
      {"ftp://svc.example", "The address must begin with http:// or https://."},
      {"http://svc.example/", "The address may hold only"},
      {"https://svc.example/translate", "The address may hold only"},
      {"http://svc.example?x=1", "The address may hold only"},
      {"http://me@svc.example", "The address may not hold a user name"},
  };
  for (const auto& c : cases) {
    url->setText(c.text);
    QCOMPARE(page->ServiceUrlError()->text().isEmpty(), c.error == nullptr);
    if (c.error) QVERIFY2(page->ServiceUrlError()->text().startsWith(c.error), c.text);
    // the page's check and the reader's are one
    QCOMPARE(NmOption::CheckServiceUrl(c.text, nullptr, nullptr), c.error == nullptr && *c.text);
  }
  url->setText("https://svc.example:8443");
  page->TimeoutBox()->setValue(5000);
  QTest::mouseClick(dialog.Frame().bttnApply, Qt::LeftButton);
  const std::string text = NmTest::ReadFileBytes(CfgApp());
  QVERIFY(text.find("\"Service Url\" : \"https://svc.example:8443\"") != std::string::npos);
  QVERIFY(text.find("\"Timeout Ms\" : 5000") != std::string::npos);
  // a wrong address after a usable one keeps the stored address
  url->setText("https://svc.example:8443/x");
  QVERIFY(!page->ServiceUrlError()->text().isEmpty());
  // Apply may be disabled if the wrong address left nothing pending, and then there is nothing to
  // click. Either way the stored address must be the last usable one.
  if (!dialog.Pending().empty()) QTest::mouseClick(dialog.Frame().bttnApply, Qt::LeftButton);
  const char* stored = nullptr;
  QCOMPARE(g_pOption->iGetText("Translate/Service Url", &stored), 0);
  QCOMPARE(QString(stored), QString("https://svc.example:8443"));
}

void OptionDialogTest::googlePageMakesRoomForItsLines_data() {
  QTest::addColumn<QSize>("size");  // empty: the dialog's own size
  // A default QSize is invalid, which the test reads as a request to leave the size alone.
  QTest::newRow("default size") << QSize();
  QTest::newRow("900x500") << QSize(900, 500);
  QTest::newRow("narrow") << QSize(420, 300);
}

// With an address error shown, the line that no service is built in and the error both get the
// height their wrapped text needs: nothing is cut at the top or bottom.
void OptionDialogTest::googlePageMakesRoomForItsLines() {
  QFETCH(QSize, size);
  WConfigDialog dialog(1, nullptr, Qt::Window);
  auto* page = qobject_cast<NmOption::VOptionGoogle*>(dialog.Frame().pageStack->widget(3));
  QVERIFY(page);
  QLabel* none = nullptr;
  for (QLabel* label : page->findChildren<QLabel*>())
    if (label->text().startsWith("No translation service is built in")) none = label;
  QVERIFY(none);
  if (size.isValid()) dialog.resize(size);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  dialog.Frame().listGroups->setCurrentRow(3);
  // The address has a path and a query, so it brings up the error line. The text arrives after the
  // dialog is shown, and the layout has to make room for it then; processing the events lets that
  // happen before measuring.
  page->ServiceUrlEdit()->setText("https://svc.example/translate?q=1");
  QVERIFY(!page->ServiceUrlError()->text().isEmpty());
  QCoreApplication::processEvents();
  // The width is compared only if the dialog's minimum allows the wanted size. Where it does, the
  // long error text must wrap and not push the window wider.
  if (size.isValid() && dialog.minimumWidth() <= size.width() && dialog.minimumHeight() <= size.height())
    QCOMPARE(dialog.width(), size.width());
  for (QLabel* label : {none, page->ServiceUrlError()}) {
    QVERIFY(label->isVisible());
    QVERIFY(label->wordWrap());
    // A wrapped label needs more height the narrower it is. If it needs three lines of 15 pixels,
    // that is 45, a label given 30 fails here.
    const int need = label->heightForWidth(label->width());
    QVERIFY2(need <= label->height(), qPrintable(QString("%1: %2 needs %3 in %4x%5")
                                                     .arg(label->text().left(20))
                                                     .arg(label->width())
                                                     .arg(need)
                                                     .arg(label->width())
                                                     .arg(label->height())));
    // Inside the page, not under the buttons.
    const QRect shown(label->mapTo(&dialog, QPoint(0, 0)), label->size());
    QVERIFY(dialog.rect().contains(shown));
    // Both positions are mapped to the dialog so that they can be compared: the last row of the
    // label must lie above the first row of the OK button.
    QVERIFY(shown.bottom() < dialog.Frame().bttnOk->mapTo(&dialog, QPoint(0, 0)).y());
  }
}

void OptionDialogTest::languagePickersShowWholeNames_data() {
  QTest::addColumn<QString>("trgt");
  QTest::addColumn<QString>("natv");
  QTest::newRow("Catalan, Latvian") << "ca" << "lv";
  QTest::newRow("Romanian, Limburgan") << "ro" << "li";
}

// The language boxes of the Language page show the whole name of a long language.
void OptionDialogTest::languagePickersShowWholeNames() {
  QFETCH(QString, trgt);
  QFETCH(QString, natv);
  // The languages are stored before the dialog is created, so the boxes get the long names from
  // the beginning.
  QCOMPARE(g_pOption->iSetText("Lang/Target Language", trgt.toLatin1().constData()), 0);
  QCOMPARE(g_pOption->iSetText("Lang/Native Language", natv.toLatin1().constData()), 0);
  for (const QSize& size : {QSize(), QSize(900, 500)}) {
    // Each size gets a new dialog. The choice made at the end of the round is not applied, so the
    // next round starts from the stored languages again.
    WConfigDialog dialog(1, nullptr, Qt::Window);
    auto* page = qobject_cast<VOptionLanguage*>(dialog.Frame().pageStack->widget(1));
    QVERIFY(page);
    if (size.isValid()) dialog.resize(size);
    dialog.show();
    dialog.Frame().listGroups->setCurrentRow(1);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char* key : {"Lang/Target Language", "Lang/Native Language"}) {
      TPickLang* picker = qobject_cast<TPickLang*>(page->Picker(key));
      QVERIFY(picker);
      QComboBox* combo = picker->Combo();
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.currentText = combo->currentText();
      // The style tells how much of the box is left for text after frame and arrow. A box 160 wide
      // that spends 25 on them has 135, enough for a name of 130; comparing with the full width
      // would hide a cut name.
      const int field =
          combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
      const int text = combo->fontMetrics().horizontalAdvance(combo->currentText());
      QVERIFY2(field >= text, qPrintable(QString("%1: %2 < %3").arg(combo->currentText()).arg(field).arg(text)));
    }
    // The proficiency box and its open list hold "Intermediate High".
    TLangProfcy* profcy = qobject_cast<TLangProfcy*>(page->Picker("Lang/Target Language Proficiency"));
    QVERIFY(profcy);
    QComboBox* levels = profcy->Combo();
    // The widest entry counts, not the current one, so the box fits whichever level is picked
    // later.
    int widest = 0;
    for (int i = 0; i < levels->count(); ++i)
      widest = std::max(widest, levels->fontMetrics().horizontalAdvance(levels->itemText(i)));
    QStyleOptionComboBox levelOption;
    levelOption.initFrom(levels);
    QVERIFY(levels->style()->subControlRect(QStyle::CC_ComboBox, &levelOption, QStyle::SC_ComboBoxEditField, levels)
                .width() >= widest);
    QVERIFY(levels->view()->minimumWidth() >= widest);
    // Picking a long name after the page is shown widens the box too.
    TPickLang* target = qobject_cast<TPickLang*>(page->Picker("Lang/Target Language"));
    target->mPickLangDilg_sigLangIDClicked("rm");
    QCoreApplication::processEvents();
    QComboBox* combo = target->Combo();
    QCOMPARE(combo->currentText(), QString("Romansh, Rhaeto-Romance"));
    // The window grows to its new minimum within a few rounds of layout requests.
    QTRY_VERIFY(combo->width() >= combo->sizeHint().width());
    QVERIFY(combo->width() >= combo->fontMetrics().horizontalAdvance(combo->currentText()));
  }
}

// Pictures to be looked at: the translation service page with an address error, and the language
// page with its picker open on the long names, at the dialog's own size, its minimum and 900x500.
void OptionDialogTest::screenshots() {
  QDir().mkpath(TELLIMOR_SHOTS_DIR);
  QCOMPARE(g_pOption->iSetText("Lang/Target Language", "ca"), 0);
  QCOMPARE(g_pOption->iSetText("Lang/Native Language", "ro"), 0);
  const struct {
    const char* name;
    QSize size;  // empty: the dialog's own; (0, 0): its minimum
  } sizes[] = {{"default", QSize()}, {"minimum", QSize(0, 0)}, {"900x500", QSize(900, 500)}};
  for (const auto& s : sizes) {
    WConfigDialog dialog(1, nullptr, Qt::Window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Three cases meet here: QSize() is invalid and changes nothing, QSize(0, 0) is valid but
    // empty and stands for the minimum, and 900x500 is used as it is.
    if (s.size.isValid()) dialog.resize(s.size.isEmpty() ? dialog.minimumSize() : s.size);
    dialog.Frame().listGroups->setCurrentRow(3);
    auto* google = qobject_cast<NmOption::VOptionGoogle*>(dialog.Frame().pageStack->widget(3));
    google->ServiceUrlEdit()->setText("https://svc.example/translate");
    QTest::qWait(100);
    QVERIFY(dialog.grab().save(QString(TELLIMOR_SHOTS_DIR "/options_google_%1.png").arg(s.name)));

    dialog.Frame().listGroups->setCurrentRow(1);
    auto* lang = qobject_cast<VOptionLanguage*>(dialog.Frame().pageStack->widget(1));
    TPickLang* picker = qobject_cast<TPickLang*>(lang->Picker("Lang/Target Language"));
    QTest::qWait(100);
    QVERIFY(dialog.grab().save(QString(TELLIMOR_SHOTS_DIR "/options_language_%1.png").arg(s.name)));
    // Pressing the mouse is enough to open the picker's popup. It is hidden again at the end of
    // the round, before the dialog goes away.
    QTest::mousePress(picker->Combo(), Qt::LeftButton);
    QVERIFY(picker->Popup());
    QTest::qWait(100);
    QVERIFY(picker->Popup()->grab().save(QString(TELLIMOR_SHOTS_DIR "/language_picker_%1.png").arg(s.name)));
    picker->Popup()->hide();
  }
  // The list of all languages, with the longest names.
  WConfigDialog dialog(1, nullptr, Qt::Window);
  dialog.show();
  dialog.Frame().listGroups->setCurrentRow(1);
  auto* lang = qobject_cast<VOptionLanguage*>(dialog.Frame().pageStack->widget(1));
  TPickLang* picker = qobject_cast<TPickLang*>(lang->Picker("Lang/Native Language"));
  QTest::mousePress(picker->Combo(), Qt::LeftButton);
  // Range button 0 switches the popup to the full list, so it has to be clicked before the picture
  // is taken.
  QTest::mouseClick(picker->Popup()->RangeButton(0), Qt::LeftButton);
  QTest::qWait(100);
  QVERIFY(picker->Popup()->grab().save(TELLIMOR_SHOTS_DIR "/language_picker_all.png"));
  picker->Popup()->hide();
}

// The macro supplies main() with a QApplication, which widgets need. The moc file is included
// after it because a Q_OBJECT class defined in a .cpp file needs its meta-object code in the same
// unit.
QTEST_MAIN(OptionDialogTest)
#include "OptionDialogTest.moc"

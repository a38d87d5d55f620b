// The settings dialogs of the plain and dialogue modes over a temporary option file.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <string>

#include "editor/VSettingsPlain.h"
#include "editor/VSettingsTrgtDilg.h"
#include "options/IOption.h"
#include "options/tests/TestUtil.h"

using NmModiFrame::VSettingsPlain;
using NmModiFrame::VSettingsTrgtDilg;

namespace {

// Written by hand, so that any save of the option manager rewrites it differently.
const char kCfgApp[] =
    "{\"Plain\":{\"Continue_Play\":false,\"Overlap\":150,\"Pause_Added\":3},\n"
    " \"ModiTrgt\":{\"Repeat_Count\":2,\"Add_Auto\":true}}\n";

// QVERIFY returns only from this helper: a failure here marks the running test as failed, but the
// caller goes on with its next line.
void Shoot(QWidget& w, const QString& name) {
  w.show();
  QApplication::processEvents();
  QTest::qWait(50);
  QDir().mkpath(TELLIMOR_SCREENSHOTS);
  const QPixmap pix = w.grab();
  QVERIFY(!pix.isNull());
  QVERIFY(pix.save(QString(TELLIMOR_SCREENSHOTS) + "/" + name));
  // Counts distinct pixel values, so a window that was grabbed but painted as one flat area fails
  // even though the picture was saved.
  QSet<QRgb> colours;
  const QImage img = pix.toImage();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y));
  QVERIFY2(colours.size() >= 8, qPrintable(name));
}

}  // namespace

// Qt Test runs init before and cleanup after each slot, so every test starts from a new directory
// holding kCfgApp. The options are a process-wide object, g_pOption. A dialog reads it when
// constructed, so it must be built after Reload, and a check of what reached the file needs
// another Reload to drop what is only in memory.
class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void plainShowsStoredValuesAndDefaults();
  void plainOkWithoutEditWritesNothing();
  void plainApplyWritesAndSaves();
  void plainApplyThenCancelKeepsWhatWasApplied();
  void plainEmptiedFieldKeepsTheStoredValue();
  void plainHiddenBoxRewritesItsValue();
  void plainUncheckedOffsetKeepsTheOffsets();
  void plainFieldsRefuseOutOfRange();
  void plainPicture();
  void dilgShowsStoredValues();
  void dilgOkWithoutEditWritesNothing();
  void dilgEntryFiveStoresFive();
  void dilgApplyThenCancelKeepsWhatWasApplied();
  void dilgPicture();

 private:
  // Needs m_pDir, so it may be called only between init and cleanup. It returns by value; the
  // temporary lives until the end of the full expression, which is long enough for the c_str() in
  // Reload.
  std::string CfgApp() const { return *m_pDir / "CfgApp"; }
  // Starts the options again from the file, as the next run of the program would.
  void Reload() { QCOMPARE(NmOption::InitializeOption(CfgApp().c_str()), 0); }
  int Int(const char* key) {
    // A value that no test expects, so a key the option manager leaves unset fails the comparison
    // instead of passing by chance.
    int v = -12345;
    g_pOption->iGetInt(key, &v);
    return v;
  }
  bool Bool(const char* key) {
    // A false result covers both a stored false and a call that left v alone.
    bool v = false;
    g_pOption->iGetBool(key, &v);
    return v;
  }
  // Owned by the fixture: created in init, deleted in cleanup.
  NmTest::CTempDir* m_pDir = nullptr;
};

// The file has to be in place before Reload, which reads the options from it.
void SettingsTest::init() {
  m_pDir = new NmTest::CTempDir;
  QVERIFY(NmTest::WriteFileBytes(CfgApp(), kCfgApp));
  Reload();
}

void SettingsTest::cleanup() {
  delete m_pDir;
  // Leaves no dangling pointer between two tests.
  m_pDir = nullptr;
}

// The pause of 3, the overlap of 150 and the unticked Continue_Play come from kCfgApp. The offset
// switch and the offsets -1000 and -500 are not in that file, so they show the built-in defaults.
void SettingsTest::plainShowsStoredValuesAndDefaults() {
  VSettingsPlain d(nullptr, Qt::Window);
  QCOMPARE(d.windowTitle(), QString("Options"));
  QVERIFY(!d.ChkClickPlay()->isChecked());  // the built-in default
  QVERIFY(!d.ChkContinuePlay()->isChecked());
  // isHidden reads the box's own flag, so it says something although the dialog is not shown yet;
  // isVisible would be false for any child here.
  QVERIFY(d.ChkContinuePlay()->isHidden());
  QCOMPARE(d.EditPause()->text(), QString("3"));
  QVERIFY(d.GrpOffset()->isChecked());
  QCOMPARE(d.EditOffsetBegin()->text(), QString("-1000"));
  QCOMPARE(d.EditOffsetEnd()->text(), QString("-500"));
  QCOMPARE(d.EditOverlap()->text(), QString("150"));
  // Filling the fields from the options must not count as an edit. Apply waits for a change, while
  // OK is enabled from the start so that it can close the dialog.
  QVERIFY(!d.IsChanged());
  QVERIFY(!d.BttnApply()->isEnabled());
  QVERIFY(d.BttnOk()->isEnabled());
  QVERIFY(d.BttnOk()->isDefault());
}

void SettingsTest::plainOkWithoutEditWritesNothing() {
  VSettingsPlain d(nullptr, Qt::Window);
  d.show();
  QTest::mouseClick(d.BttnOk(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(NmTest::ReadFileBytes(CfgApp()), std::string(kCfgApp));
}

// Uses the ends of the ranges: 0 for the pause, 500 for the overlap and -3000 for the offset.
// setText bypasses the check made on typed keys; that is tested in plainFieldsRefuseOutOfRange.
void SettingsTest::plainApplyWritesAndSaves() {
  VSettingsPlain d(nullptr, Qt::Window);
  d.show();
  d.EditPause()->setText("0");
  d.EditOverlap()->setText("500");
  d.EditOffsetBegin()->setText("-3000");
  d.ChkClickPlay()->setChecked(true);
  QVERIFY(d.BttnApply()->isEnabled());
  QTest::mouseClick(d.BttnApply(), Qt::LeftButton);
  QVERIFY(!d.BttnApply()->isEnabled());
  // After Apply, OK is disabled too, unlike in a freshly opened dialog, until the next edit.
  QVERIFY(!d.BttnOk()->isEnabled());
  QVERIFY(d.isVisible());
  // Apply has to reach the disk, not only the options in memory.
  QVERIFY(NmTest::ReadFileBytes(CfgApp()) != std::string(kCfgApp));
  Reload();
  QCOMPARE(Int("Plain/Pause_Added"), 0);
  QCOMPARE(Int("Plain/Overlap"), 500);
  QCOMPARE(Int("Plain/Offset_Begin"), -3000);
  QCOMPARE(Int("Plain/Offset_End"), -500);
  QVERIFY(Bool("Plain/Start_Play_Click"));
  QVERIFY(Bool("Plain/Offset"));
}

// Cancel drops only what came after the last Apply: the pause of 5 stays stored, the overlap of 7
// is lost and 150 remains.
void SettingsTest::plainApplyThenCancelKeepsWhatWasApplied() {
  VSettingsPlain d(nullptr, Qt::Window);
  d.show();
  d.EditPause()->setText("5");
  QTest::mouseClick(d.BttnApply(), Qt::LeftButton);
  d.EditOverlap()->setText("7");  // not applied
  QVERIFY(d.BttnApply()->isEnabled());
  QTest::mouseClick(d.BttnCancel(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  Reload();
  QCOMPARE(Int("Plain/Pause_Added"), 5);
  QCOMPARE(Int("Plain/Overlap"), 150);
}

// A field without a number is left out of the save and does not block the others: the pause
// becomes 4, while the overlap stays 150 and the end offset stays -500.
void SettingsTest::plainEmptiedFieldKeepsTheStoredValue() {
  VSettingsPlain d(nullptr, Qt::Window);
  d.show();
  d.EditOverlap()->clear();
  d.EditOffsetEnd()->setText("-");  // a sign alone is no number either
  d.EditPause()->setText("4");
  QTest::mouseClick(d.BttnOk(), Qt::LeftButton);
  Reload();
  QCOMPARE(Int("Plain/Pause_Added"), 4);
  QCOMPARE(Int("Plain/Overlap"), 150);
  QCOMPARE(Int("Plain/Offset_End"), -500);
}

// The dialog read false when it opened and its hidden box still holds that. Apply writes the box
// along with the edited field, so the true set from outside is overwritten.
void SettingsTest::plainHiddenBoxRewritesItsValue() {
  VSettingsPlain d(nullptr, Qt::Window);
  d.show();
  // Changed behind the dialog's back after it opened.
  g_pOption->iSetBool("Plain/Continue_Play", true);
  // Some field has to be edited before each click, because Apply is disabled while nothing has
  // changed.
  d.EditPause()->setText("1");
  QTest::mouseClick(d.BttnApply(), Qt::LeftButton);
  QVERIFY(!Bool("Plain/Continue_Play"));
  // The second round shows that a later Apply writes the box again, this time checked from the
  // file after Reload.
  g_pOption->iSetBool("Plain/Continue_Play", true);
  d.EditPause()->setText("2");
  QTest::mouseClick(d.BttnApply(), Qt::LeftButton);
  Reload();
  QVERIFY(!Bool("Plain/Continue_Play"));
  QCOMPARE(Int("Plain/Pause_Added"), 2);
}

// Unticking the group disables its fields but does not keep their texts from being saved: -2000 is
// stored together with the offset switched off.
void SettingsTest::plainUncheckedOffsetKeepsTheOffsets() {
  VSettingsPlain d(nullptr, Qt::Window);
  d.show();
  d.EditOffsetBegin()->setText("-2000");
  d.GrpOffset()->setChecked(false);
  QVERIFY(!d.EditOffsetBegin()->isEnabled());
  QTest::mouseClick(d.BttnOk(), Qt::LeftButton);
  Reload();
  QVERIFY(!Bool("Plain/Offset"));
  QCOMPARE(Int("Plain/Offset_Begin"), -2000);
  QCOMPARE(Int("Plain/Offset_End"), -500);
}

void SettingsTest::plainFieldsRefuseOutOfRange() {
  VSettingsPlain d(nullptr, Qt::Window);
  d.show();
  // The keys go in one at a time and a refused key leaves the text as it was. For \"501\" the
  // field takes 5 and 50 and refuses the 1, leaving \"50\"; \"-30001\" stops at \"-3000\". A
  // positive offset fails at its first digit.
  struct {
    QLineEdit* edit;
    const char* typed;
    const char* shown;
  } rows[] = {{d.EditPause(), "6", ""},          {d.EditPause(), "0", "0"},
              {d.EditOverlap(), "501", "50"},    {d.EditOverlap(), "500", "500"},
              {d.EditOffsetBegin(), "5", ""},    {d.EditOffsetBegin(), "-3000", "-3000"},
              {d.EditOffsetEnd(), "-30001", "-3000"}};
  for (const auto& r : rows) {
    r.edit->clear();
    r.edit->setFocus();
    QTest::keyClicks(r.edit, r.typed);
    QCOMPARE(r.edit->text(), QString(r.shown));
  }
  // the widest value of each range fits its field
  for (QLineEdit* e : {d.EditOffsetBegin(), d.EditOffsetEnd()})
    QVERIFY2(e->maximumWidth() >= e->fontMetrics().horizontalAdvance("-3000") + 8, qPrintable(e->objectName()));
}

void SettingsTest::plainPicture() {
  VSettingsPlain d(nullptr, Qt::Window);
  // Differs from the stored 3, so the picture shows the dialog with Apply enabled.
  d.EditPause()->setText("2");
  Shoot(d, "editor_settings_plain.png");
}

// Add_Auto and the count of 2 come from kCfgApp; the other two boxes have no entry there and show
// their default, unticked.
void SettingsTest::dilgShowsStoredValues() {
  VSettingsTrgtDilg d(nullptr, Qt::Window);
  QCOMPARE(d.windowTitle(), QString("Options"));
  QVERIFY(d.ChkAddAuto()->isChecked());
  QVERIFY(!d.ChkPopWindowAdd()->isChecked());
  QVERIFY(!d.ChkRepeatContin()->isChecked());
  // The box is kept out of the keyboard's tab order; it can still be ticked otherwise.
  QCOMPARE(d.ChkRepeatContin()->focusPolicy(), Qt::NoFocus);
  QCOMPARE(d.CmbRepeatCount()->count(), 5);
  QCOMPARE(d.CmbRepeatCount()->currentText(), QString("2"));
  QVERIFY(!d.IsChanged());
  QVERIFY(!d.BttnApply()->isEnabled());
  QVERIFY(d.BttnOk()->isDefault());
}

void SettingsTest::dilgOkWithoutEditWritesNothing() {
  VSettingsTrgtDilg d(nullptr, Qt::Window);
  d.show();
  QTest::mouseClick(d.BttnOk(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  QCOMPARE(NmTest::ReadFileBytes(CfgApp()), std::string(kCfgApp));
}

void SettingsTest::dilgEntryFiveStoresFive() {
  VSettingsTrgtDilg d(nullptr, Qt::Window);
  d.show();
  // The stored value has to be the number shown and not the entry's index, which among five
  // entries is at most 4.
  d.CmbRepeatCount()->setCurrentIndex(d.CmbRepeatCount()->findText("5"));
  QVERIFY(d.BttnApply()->isEnabled());
  QTest::mouseClick(d.BttnOk(), Qt::LeftButton);
  QVERIFY(!d.isVisible());
  Reload();
  QCOMPARE(Int("ModiTrgt/Repeat_Count"), 5);
  QVERIFY(Bool("ModiTrgt/Add_Auto"));
  QVERIFY(!Bool("ModiTrgt/Repeat_Contin"));
}

void SettingsTest::dilgApplyThenCancelKeepsWhatWasApplied() {
  VSettingsTrgtDilg d(nullptr, Qt::Window);
  d.show();
  d.ChkRepeatContin()->setChecked(true);
  QTest::mouseClick(d.BttnApply(), Qt::LeftButton);
  QVERIFY(!d.BttnApply()->isEnabled());
  QVERIFY(!d.BttnOk()->isEnabled());
  d.ChkPopWindowAdd()->setChecked(true);  // not applied
  // An edit after Apply enables OK again, so Cancel has something to drop here.
  QVERIFY(d.BttnOk()->isEnabled());
  QTest::mouseClick(d.BttnCancel(), Qt::LeftButton);
  Reload();
  QVERIFY(Bool("ModiTrgt/Repeat_Contin"));
  QVERIFY(!Bool("ModiTrgt/Pop_Window_Add"));
  QCOMPARE(Int("ModiTrgt/Repeat_Count"), 2);
}

void SettingsTest::dilgPicture() {
  VSettingsTrgtDilg d(nullptr, Qt::Window);
  Shoot(d, "editor_settings_dialogue.png");
}

// Generates main with the application object that widgets need. The .moc include below it is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"

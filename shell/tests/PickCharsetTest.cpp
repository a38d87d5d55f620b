// The charset picker and its dialog, offscreen: over the tests' stand-in of the subtitle library,
// whose detector answers the candidates each test sets, and over the built Scriba.so.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCodec>
#include <QTextEdit>
#include <QThread>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "BindingTestSupport.h"
#include "FakeScribaControl.h"
#include "base/CGuiJob.h"
#include "base/DbgGlobal.h"
#include "base/TDispMsg.h"
#include "base/tests/RecordingLog.h"
#include "base/tests/ScriptedPrompt.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CharsetChoice.h"
#include "shell/TPickCharset.h"
#include "shell/TPickCharsetDilg.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/VictimFiles.h"

using NiDll::NiScribasLoader::CScribaLoaderDllWrapper;
using NiDll::NiScribasLoader::TPickCharset;
using NiDll::NiScribasLoader::TPickCharsetDilg;

namespace {

// The stand-in of the subtitle library in a folder of its own, named for the binding; its answers
// and records. The binding is freed at the end.
class CFakeLibrary {
 public:
  CFakeLibrary() {
    app.Add("fake_scriba", "Scriba.so");
    const std::string lib = app.path + "/Scriba.so";
    m_hLib = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_hLib) m_pControl = reinterpret_cast<PfnFakeScribaControl>(dlsym(m_hLib, "FakeScribaControl"))();
    CScribaLoaderDllWrapper::SetDll(BindingTest::W(app.path + "/scriba.dll").c_str());
  }
  // The binding lets go first and the test's own handle last. Tests declare this object before
  // their pickers and dialogs, so those are destroyed while the library is still there.
  ~CFakeLibrary() {
    CScribaLoaderDllWrapper::FreeDll();
    if (m_hLib) dlclose(m_hLib);
  }
  // Valid only after Ok() has answered true; otherwise the pointer is null.
  SFakeScribaControl* operator->() const { return m_pControl; }
  bool Ok() const { return m_pControl != nullptr; }

  // "name=confidence;..."
  void SetCandidates(const QString& list) {
    // Replaces the earlier list instead of adding to it. "windows-1252=0.6;ISO-8859-1=0.3" gives
    // two candidates, and an empty string gives none because empty parts are skipped.
    m_pControl->candidateCount = 0;
    for (const QString& item : list.split(';', Qt::SkipEmptyParts)) {
      SFakeScribaCandidate& c = m_pControl->candidates[m_pControl->candidateCount++];
      const QString name = item.section('=', 0, 0);
      name.toWCharArray(c.name);
      // toWCharArray writes no terminator, so without this line the end of a longer, earlier name
      // would remain attached.
      c.name[name.size()] = L'\0';
      c.confidence = item.section('=', 1, 1).toDouble();
    }
  }
  // A file of these bytes in the folder.
  QString Write(const char* name, const QByteArray& bytes) const {
    const std::string path = app.path + "/" + name;
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before its path is returned. Passing the size keeps zero bytes, which some tests write.
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    return QString::fromStdString(path);
  }

  // Public because some tests make files of other kinds, such as links, pipes and folders,
  // directly in it.
  BindingTest::SAppFolder app;

 private:
  void* m_hLib = nullptr;
  SFakeScribaControl* m_pControl = nullptr;
};

// windows-1252 text with a euro sign (0x80, a C1 control in ISO-8859-1) and CR LF line ends; its
// odd length is no UTF-16.
const QByteArray kCp1252Text("1\r\n00:00:01,000 --> 00:00:02,000\r\nCaf\xE9 \x80 50\r\n");

// The rows as "name conf|name conf".
QString Rows(TPickCharset* picker) {
  // Names, percentages, order and number of rows all end up in one string, so one comparison
  // covers them and a failure prints the whole table.
  QStringList rows;
  QStandardItemModel* m = picker->CharsetModel();
  for (int r = 0; r < m->rowCount(); ++r) rows << m->item(r, 0)->text() + " " + m->item(r, 1)->text();
  return rows.join('|');
}

// The rows holding a selected cell.
QList<int> SelectedRows(TPickCharset* picker) {
  // The selection is made of cells, so a row with both of its cells selected arrives twice and is
  // listed once.
  QList<int> rows;
  for (const QModelIndex& i : picker->CharsetTable()->selectionModel()->selectedIndexes())
    if (!rows.contains(i.row())) rows << i.row();
  return rows;
}

// A failed QVERIFY leaves just this helper: the test is marked as failed, but its caller goes on.
void ShowAndWait(QWidget* widget) {
  widget->show();
  QVERIFY(QTest::qWaitForWindowExposed(widget));
  QApplication::processEvents();
}

// visualRect answers in viewport coordinates, so the click must go to the viewport and not to the
// table. The table has to be shown first for the rectangle to be meaningful.
void ClickCell(QTableView* table, int row, int column) {
  const QModelIndex index = table->model()->index(row, column);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
}

// Saves the widget as <TELLIMOR_SCREENSHOTS>/<name>.png when that variable is set.
void Screenshot(QWidget* widget, const char* name) {
  const QString dir = qEnvironmentVariable("TELLIMOR_SCREENSHOTS");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  ShowAndWait(widget);
  QVERIFY(widget->grab().save(dir + "/" + name + ".png"));
}

// Peak resident memory of the process, in KiB.
long PeakKiB() {
  // On Linux ru_maxrss is in KiB. It is a high-water mark that does not fall when memory is freed,
  // so the difference of two readings tells how far the peak rose between them. A failed call
  // gives 0.
  struct rusage u;
  return ::getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_maxrss : 0;
}

// Holds the picker's worker in its step hook until Release.
class CHeldWorker {
 public:
  // The hook captures this object, so it must not stay installed after the object is gone; the
  // destructor takes it out.
  CHeldWorker() {
    TPickCharset::SetWorkerStepHook([this](const std::string&) {
      std::unique_lock<std::mutex> lock(m_Mutex);
      // One of the GUI thread is let through and counted: its test fails instead of hanging.
      if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        ++m_OnGui;
        return;
      }
      // Set under the mutex before the wait, so once Entered() answers true the worker is inside
      // the hook and goes no further until Release.
      m_Entered = true;
      // The predicate sends a spurious wakeup back to sleep, and lets a worker that arrives after
      // Release pass without waiting.
      m_Cv.wait(lock, [this] { return m_Released; });
    });
  }
  // Releases first, so that a test that fails early does not leave a worker blocked on a mutex and
  // condition that are about to vanish.
  ~CHeldWorker() {
    Release();
    TPickCharset::SetWorkerStepHook(nullptr);
  }
  // The flag is never set back, so a second call, such as the destructor's after the test's own,
  // changes nothing.
  void Release() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Released = true;
    m_Cv.notify_all();
  }
  // Polled from the GUI thread while the worker may be writing the flag, hence the lock.
  bool Entered() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entered;
  }
  int OnTheGuiThread() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_OnGui;
  }

 private:
  // Guards the three values below, which the worker and the GUI thread both touch.
  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  bool m_Entered = false;
  bool m_Released = false;
  int m_OnGui = 0;
};

// PickFileCharset makes its dialog itself and hands out no pointer, so tests find it among the
// top-level widgets. Null means that none is visible, for instance before the dialog is shown or
// after the pick has returned.
TPickCharsetDilg* ShownPicker() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<TPickCharsetDilg*>(w))
      if (d->isVisible()) return d;
  return nullptr;
}

// qFail marks the running test as failed but does not stop it. The place it reports is this line,
// so the message has to tell what went wrong.
NmTest::CScriptedPrompt::FailHandler Fail() {
  return [](const std::string& m) { QTest::qFail(m.c_str(), __FILE__, __LINE__); };
}

}  // namespace

// QtTest runs a slot once for each row of the slot with the same name and "_data". The tests share
// one process and the static binding, so each test that sets a library path also frees the binding
// at its end.
class PickCharsetTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogListsPreviewsAndAccepts();
  void candidateRows_data();
  void candidateRows();
  void clearedSelectionGivesLocal();
  void closeAndReopen();
  void libraryMissing();
  void detectionFailure();
  void realLibraryOnWindows1251Srt();
  void questionOnlyWhenTheCandidatesReadDifferently_data();
  void questionOnlyWhenTheCandidatesReadDifferently();
  void realLibraryAsksNothingForAnAsciiSrt();
  void realLibraryRefusesASetTheLoaderCannotRead_data();
  void realLibraryRefusesASetTheLoaderCannotRead();
  void hostileFilesAreRefusedAtOnce_data();
  void hostileFilesAreRefusedAtOnce();
  void slowReadKeepsTheEventLoopRunning_data();
  void slowReadKeepsTheEventLoopRunning();
  void lateJobIsJoinedBeforeTheLibraryGoes();
};

void PickCharsetTest::dialogListsPreviewsAndAccepts() {
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt(Fail());
  const QString path = fake.Write("cafe.srt", kCp1252Text);

  TPickCharsetDilg dialog;
  QCOMPARE(dialog.windowTitle(), QString("Pick the right charset for the text file"));
  QCOMPARE(dialog.AcceptButton()->text(), QString("Accept"));
  QCOMPARE(dialog.AcceptButton()->toolTip(), QString("Accept this charset"));
  QCOMPARE(dialog.CancelButton()->toolTip(), QString("Cancel"));
  QCOMPARE(dialog.AcceptButton()->focusPolicy(), Qt::NoFocus);
  QCOMPARE(dialog.CancelButton()->focusPolicy(), Qt::NoFocus);
  TPickCharset* picker = dialog.Picker();
  QTableView* table = picker->CharsetTable();
  QCOMPARE(picker->CharsetModel()->headerData(0, Qt::Horizontal).toString(), QString("Charset"));
  QCOMPARE(picker->CharsetModel()->headerData(1, Qt::Horizontal).toString(), QString("Confidence"));
  QVERIFY(!table->verticalHeader()->isVisible());
  QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
  QVERIFY(picker->Preview()->isReadOnly());
  QCOMPARE(picker->ErrorLine()->focusPolicy(), Qt::NoFocus);
  QCOMPARE(fake->entry[6], 0);  // no detector before the first open

  QCOMPARE(dialog.aOpenTextFile(path), 0);
  QCOMPARE(dialog.PathLabel()->text(), path);
  QCOMPARE(QString::fromWCharArray(fake->lastDetected), path);
  QCOMPARE(Rows(picker), QString("windows-1252 60.0%|ISO-8859-1 30.0%|UTF-16LE 0.0%|UTF-16BE 0.0%"));
  QCOMPARE(dialog.aGetCharsetCount(), 4);
  for (int r = 0; r < 4; ++r) {
    QCOMPARE(table->rowHeight(r), 20);
    for (int c = 0; c < 2; ++c) QVERIFY(!(picker->CharsetModel()->item(r, c)->flags() & Qt::ItemIsEditable));
  }
  QVERIFY(table->columnWidth(0) >= 100);
  // Strictly wider than the text, since the cell needs some room around it to show the name in
  // full.
  for (int r = 0; r < 4; ++r)
    QVERIFY(table->columnWidth(0) > table->fontMetrics().horizontalAdvance(picker->CharsetModel()->item(r, 0)->text()));
  QCOMPARE(SelectedRows(picker), QList<int>{0});
  QCOMPARE(QString::fromWCharArray(fake->lastLoaded), QString("windows-1252"));
  // The byte 0x80 reads as the euro sign in windows-1252, and each CR LF has become one line
  // break.
  QCOMPARE(picker->Preview()->toPlainText(), QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nCafé € 50\n"));
  QString name;
  double confidence = -1;
  QCOMPARE(dialog.aGetSelCharset(&name, &confidence), 0);
  QCOMPARE(name, QString("windows-1252"));
  // QCOMPARE compares doubles with a small tolerance, so 0.6 need not match to the last bit.
  QCOMPARE(confidence, 0.6);
  QVERIFY(log->Has("NiDll::NiScribasLoader::TPickCharset::aOpenTextFile", "m_pICharsetDet->iDetect(...) succeed.\n"));
  QCOMPARE(log->Count(NmDbg::kDbgLvl_Ifo, "iDetect(...) succeed"), 1);

  // The user picks ISO-8859-1 and accepts; a charset the file does not fit leaves the preview.
  prompt.QueueDialog([&](QDialog* d) {
    // Shown before the clicks, which need the final layout of the table. The failure codes -3 for
    // a picker that stays busy and -2 for a changed preview differ from QDialog::Accepted, so the
    // comparison of aExec below reports them.
    ShowAndWait(d);
    ClickCell(table, 1, 1);
    // A click starts the load in the background, so the preview may be compared only once the
    // picker is idle again.
    if (!QTest::qWaitFor([&] { return !picker->IsBusy(); })) return -3;
    const QString beforeUtf16 = picker->Preview()->toPlainText();
    ClickCell(table, 2, 0);  // UTF-16LE: an odd number of bytes
    if (!QTest::qWaitFor([&] { return !picker->IsBusy(); })) return -3;
    // The text is 45 bytes long, which makes 22 UTF-16 units and one byte over. The load must fail
    // and leave the text of the previous charset in place.
    if (beforeUtf16 != picker->Preview()->toPlainText()) return -2;
    ClickCell(table, 1, 0);
    if (!QTest::qWaitFor([&] { return !picker->IsBusy(); })) return -3;
    if (beforeUtf16 != picker->Preview()->toPlainText()) return -2;
    QTest::mouseClick(dialog.AcceptButton(), Qt::LeftButton);
    return d->result();
  });
  QCOMPARE(dialog.aExec(), int(QDialog::Accepted));
  QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 1);
  QCOMPARE(prompt.Calls()[0].dialogClass, QString("NiDll::NiScribasLoader::TPickCharsetDilg"));
  QCOMPARE(prompt.Calls()[0].title, dialog.windowTitle());
  QCOMPARE(dialog.aGetSelCharset(&name, &confidence), 0);
  QCOMPARE(name, QString("ISO-8859-1"));
  QCOMPARE(confidence, 0.3);
  // In ISO-8859-1 the byte 0x80 is the control character U+0080, not the euro sign. This
  // difference proves that the preview was decoded anew after the click.
  QCOMPARE(picker->Preview()->toPlainText(), QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nCafé \u0080 50\n"));
  Screenshot(&dialog, "charset_picker_fake");

  // The same dialog runs a second time, to show that Cancel gives Rejected even after an earlier
  // accept.
  prompt.QueueDialog([&](QDialog* d) {
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    return d->result();
  });
  QCOMPARE(dialog.aExec(), int(QDialog::Rejected));
  // The two calls are the two runs of the dialog; a message box would have made a third.
  QCOMPARE(prompt.Calls().size(), size_t(2));  // no box came
}

void PickCharsetTest::candidateRows_data() {
  QTest::addColumn<QString>("candidates");
  QTest::addColumn<QString>("preferred");
  QTest::addColumn<QString>("rows");
  QTest::addColumn<int>("selected");  // -1: none

  const QString fixed = "windows-1252=0.6;ISO-8859-1=0.3";
  const QString fixedRows = "windows-1252 60.0%|ISO-8859-1 30.0%|UTF-16LE 0.0%|UTF-16BE 0.0%";
  // The preferred name is matched without regard to case, and it may pick one of the added UTF-16
  // rows: here row 3, although its confidence is zero.
  QTest::newRow("preferred utf-16be") << fixed << "utf-16be" << fixedRows << 3;
  QTest::newRow("preferred in another case") << fixed << "iso-8859-1" << fixedRows << 1;
  // A preferred charset that has no row falls back to the first row.
  QTest::newRow("preferred not listed") << fixed << "KOI8-R" << fixedRows << 0;
  QTest::newRow("UTF-16LE among the candidates")
      << "windows-1252=0.6;UTF-16LE=0.25" << "" << "windows-1252 60.0%|UTF-16LE 25.0%|UTF-16BE 0.0%" << 0;
  // Whether a UTF-16 form is already listed is decided with regard to case, unlike the match of
  // the preferred name. The form is therefore added beside the candidate "utf-16le".
  QTest::newRow("utf-16le in another case is no UTF-16LE")
      << "utf-16le=0.5" << "" << "utf-16le 50.0%|UTF-16LE 0.0%|UTF-16BE 0.0%" << 0;
  QTest::newRow("unsupported candidate gets no row")
      << "x-klingon=0.9;ISO-8859-1=0.875" << "x-klingon" << "ISO-8859-1 87.5%|UTF-16LE 0.0%|UTF-16BE 0.0%" << 0;
  // What counts is that the detector gave a candidate, not that it got a row. The table looks the
  // same as without candidates, yet here the first row is selected.
  QTest::newRow("only unsupported candidates still select the first row")
      << "x-klingon=1.0" << "" << "UTF-16LE 0.0%|UTF-16BE 0.0%" << 0;
  QTest::newRow("no candidates select nothing") << "" << "" << "UTF-16LE 0.0%|UTF-16BE 0.0%" << -1;
  // A preferred name can select an added row even when the detector offers nothing, where
  // otherwise no row would be selected.
  QTest::newRow("no candidates, preferred UTF-16LE") << "" << "utf-16le" << "UTF-16LE 0.0%|UTF-16BE 0.0%" << 0;
  // Both spellings match the preferred name. Row 1 is selected although row 0 has the higher
  // confidence.
  QTest::newRow("the later match wins")
      << "windows-1252=1.0;WINDOWS-1252=0.5" << "Windows-1252" << "windows-1252 100.0%|WINDOWS-1252 50.0%|UTF-16LE 0.0%|UTF-16BE 0.0%"
      << 1;
}

void PickCharsetTest::candidateRows() {
  QFETCH(QString, candidates);
  QFETCH(QString, preferred);
  QFETCH(QString, rows);
  QFETCH(int, selected);
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScriptedPrompt prompt(Fail());
  fake.SetCandidates(candidates);
  const QString path = fake.Write("a.srt", kCp1252Text);

  TPickCharset picker;
  QCOMPARE(picker.aOpenTextFile(path, preferred), 0);
  QCOMPARE(Rows(&picker), rows);
  QCOMPARE(SelectedRows(&picker), selected < 0 ? QList<int>() : QList<int>{selected});
  QString name;
  double confidence = -1;
  const int result = picker.aGetSelCharset(&name, &confidence);
  // With nothing selected the answer is -1, but the outputs are still written: "Local" and zero.
  // No charset was chosen, so the file was not loaded for a preview either.
  if (selected < 0) {
    QCOMPARE(result, -1);
    QCOMPARE(name, QString("Local"));
    // The tolerance of QCOMPARE shrinks to nothing at zero, so this demands exactly 0.0 and would
    // catch the -1 set above.
    QCOMPARE(confidence, 0.0);
    QCOMPARE(fake->loadContentCalls, 0);
    QVERIFY(picker.Preview()->toPlainText().isEmpty());
  } else {
    QCOMPARE(result, 0);
    QCOMPARE(name, picker.CharsetModel()->item(selected, 0)->text());
    QCOMPARE(QString::fromWCharArray(fake->lastLoaded), name);  // the selection was previewed
  }
  QVERIFY(prompt.Calls().empty());
}

void PickCharsetTest::clearedSelectionGivesLocal() {
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScriptedPrompt prompt(Fail());
  TPickCharset picker;
  QCOMPARE(picker.aOpenTextFile(fake.Write("a.srt", kCp1252Text), QString()), 0);
  const QString preview = picker.Preview()->toPlainText();
  QVERIFY(!preview.isEmpty());
  const int loads = fake->loadContentCalls;

  // Clearing the selection must neither start a load nor empty the preview; the load count and the
  // text taken before are compared below.
  picker.CharsetTable()->clearSelection();
  QString name = "x";
  double confidence = -1;
  QCOMPARE(picker.aGetSelCharset(&name, &confidence), -1);
  QCOMPARE(name, QString("Local"));
  QCOMPARE(confidence, 0.0);
  name.clear();
  // The confidence may be left out by passing null.
  QCOMPARE(picker.aGetSelCharset(&name, nullptr), -1);
  QCOMPARE(name, QString("Local"));
  QCOMPARE(fake->loadContentCalls, loads);
  QCOMPARE(picker.Preview()->toPlainText(), preview);

  // Several rows selected: the first selected cell's row answers.
  QTableView* table = picker.CharsetTable();
  // Row 2 is selected before row 1, and row 2 must answer. The order of selecting decides, not the
  // position in the table, so swapping these two lines would change the expected name.
  table->selectionModel()->select(picker.CharsetModel()->index(2, 1), QItemSelectionModel::Select);
  table->selectionModel()->select(picker.CharsetModel()->index(1, 0), QItemSelectionModel::Select);
  QCOMPARE(picker.aGetSelCharset(&name, &confidence), 0);
  QCOMPARE(name, QString("UTF-16LE"));
  QCOMPARE(confidence, 0.0);
}

void PickCharsetTest::closeAndReopen() {
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScopedRecordingLog log;
  NmTest::CScriptedPrompt prompt(Fail());
  const QString first = fake.Write("a.srt", kCp1252Text);
  const QString second = fake.Write("b.srt", QByteArray("plain\n"));
  {
    TPickCharset picker;
    // Closing with nothing open succeeds without calling the detector, which is why the clear
    // count stays at 0.
    QCOMPARE(picker.aCloseTextFile(), 0);  // nothing open
    QCOMPARE(fake->clearCalls, 0);
    QCOMPARE(picker.aOpenTextFile(first, QString()), 0);
    QVERIFY(picker.IsOpened());
    const QString preview = picker.Preview()->toPlainText();

    QCOMPARE(picker.aCloseTextFile(), 0);
    QCOMPARE(picker.aGetCharsetCount(), 0);
    QVERIFY(!picker.IsOpened());
    // The count runs through the whole test: 1 after this close, still 1 after closing again, 2
    // when the second file replaces the first, and 3 once the destructor has closed the last one.
    QCOMPARE(fake->clearCalls, 1);
    // Closing empties the list but leaves the last preview on screen.
    QCOMPARE(picker.Preview()->toPlainText(), preview);
    QVERIFY(log->Has("NiDll::NiScribasLoader::TPickCharset::aCloseTextFile", "m_pICharsetDet->CloseFile() succeed.\n"));
    QCOMPARE(picker.aCloseTextFile(), 0);
    QCOMPARE(fake->clearCalls, 1);
    QCOMPARE(log->Count(NmDbg::kDbgLvl_Ifo, "CloseFile() succeed"), 1);
    QString name;
    QCOMPARE(picker.aGetSelCharset(&name, nullptr), -1);

    // Opened again, then a second file over the first: one detector throughout.
    QCOMPARE(picker.aOpenTextFile(first, QString()), 0);
    // Opening over an open file closes the first one by itself, without a call of aCloseTextFile.
    QCOMPARE(picker.aOpenTextFile(second, QString()), 0);
    QCOMPARE(fake->clearCalls, 2);
    QCOMPARE(picker.aGetCharsetCount(), 4);
    QCOMPARE(picker.Preview()->toPlainText(), QString("plain\n"));
    // Entry 6 makes a detector. It ran once for three opens, so the picker keeps its detector
    // across closing and reopening.
    QCOMPARE(fake->entry[6], 1);
    QCOMPARE(fake->detectorsAlive, 1);
  }
  // The destructor closes the open file and deletes the detector.
  QCOMPARE(fake->clearCalls, 3);
  QCOMPARE(fake->detectorsAlive, 0);
  QVERIFY(prompt.Calls().empty());
}

void PickCharsetTest::libraryMissing() {
  BindingTest::SAppFolder empty;
  CScribaLoaderDllWrapper::SetDll(BindingTest::W(empty.path + "/scriba.dll").c_str());
  NmTest::CScriptedPrompt prompt(Fail());
  const std::string path = empty.path + "/a.srt";
  // The file exists, so the failure below can come from the missing library alone.
  std::ofstream(path) << "x\n";
  {
    TPickCharsetDilg dialog;
    QCOMPARE(dialog.aOpenTextFile(QString::fromStdString(path)), -1);
    QVERIFY(!dialog.Picker()->ErrorLine()->text().isEmpty());
    QCOMPARE(dialog.aGetCharsetCount(), 0);
    QCOMPARE(prompt.Boxes().size(), size_t(1));
    QVERIFY(prompt.Boxes()[0].text.startsWith("Cannot load dll \"" + QString::fromStdString(empty.path)));
    QString name;
    double confidence = -1;
    QCOMPARE(dialog.aGetSelCharset(&name, &confidence), -1);
    QCOMPARE(name, QString("Local"));
    // The next open tries the library again and says so again.
    QCOMPARE(dialog.aOpenTextFile(QString::fromStdString(path)), -1);
    QCOMPARE(prompt.Boxes().size(), size_t(2));
    // Closing after a failed open is no error, because nothing was opened.
    QCOMPARE(dialog.aCloseTextFile(), 0);
  }
  // Called after the block, when the dialog is gone, so that the path of the empty folder does not
  // remain for the next test.
  CScribaLoaderDllWrapper::FreeDll();
}

void PickCharsetTest::detectionFailure() {
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScriptedPrompt prompt(Fail());
  const QString path = fake.Write("a.srt", kCp1252Text);
  TPickCharset picker;
  // A successful open comes first, so the failing one below has rows to remove and an open state
  // to reset.
  QCOMPARE(picker.aOpenTextFile(path, QString()), 0);
  fake->detectResult = 0x40002;
  QCOMPARE(picker.aOpenTextFile(path, QString()), -1);
  QCOMPARE(picker.ErrorLine()->text(), QString("Parsing subtitle file error!"));
  QCOMPARE(picker.aGetCharsetCount(), 0);
  // The failed open does not fall back to the file that was open before it.
  QVERIFY(!picker.IsOpened());
  QCOMPARE(picker.aCloseTextFile(), 0);
  QCOMPARE(picker.ErrorLine()->text(), QString("Parsing subtitle file error!"));  // nothing was open
  // A later success clears the error line.
  fake->detectResult = 0;
  QCOMPARE(picker.aOpenTextFile(path, QString()), 0);
  QVERIFY(picker.ErrorLine()->text().isEmpty());
  QVERIFY(prompt.Calls().empty());
}

void PickCharsetTest::realLibraryOnWindows1251Srt() {
  CScribaLoaderDllWrapper::SetDll(BindingTest::W(std::string(TELLIMOR_APP_DIR) + "/scriba.dll").c_str());
  NmTest::CScriptedPrompt prompt(Fail());
  BindingTest::SAppFolder folder;
  const QString text = QString::fromUtf8(
      "1\r\n00:00:01,000 --> 00:00:03,500\r\nДобрый вечер, дорогие друзья!\r\n\r\n"
      "2\r\n00:00:04,000 --> 00:00:07,250\r\nСегодня мы поговорим о погоде в Москве.\r\n\r\n"
      "3\r\n00:00:08,000 --> 00:00:11,000\r\nЗавтра будет холодно, возможен снег и сильный ветер.\r\n\r\n"
      "4\r\n00:00:12,000 --> 00:00:15,000\r\nНе забудьте взять с собой тёплую одежду и зонтик.\r\n");
  QTextCodec* codec = QTextCodec::codecForName("windows-1251");
  // The codec depends on how Qt was built, so its absence is reported here instead of crashing at
  // the conversion.
  QVERIFY(codec);
  // The file name is Cyrillic too, so the path has to survive the way into the library as well as
  // the text.
  const std::string path = folder.path + "/вечер.srt";
  const QByteArray bytes = codec->fromUnicode(text);
  std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
  {
    TPickCharsetDilg dialog;
    QCOMPARE(dialog.aOpenTextFile(QString::fromStdString(path)), 0);
    TPickCharset* picker = dialog.Picker();
    // At least the detected set and the two UTF-16 forms.
    QVERIFY(dialog.aGetCharsetCount() >= 3);
    QCOMPARE(picker->CharsetModel()->item(0, 0)->text(), QString("WINDOWS-1251"));
    // Wide enough for the names of this font, so that no name is elided.
    QTableView* table = picker->CharsetTable();
    QVERIFY(table->columnWidth(0) > table->fontMetrics().horizontalAdvance("WINDOWS-1251"));
    // The library proposes both UTF-16 forms itself: each is listed once.
    const QString rows = Rows(picker);
    // Each row reads "name confidence", so the blank after the name makes the pattern match a
    // whole name. Listing a form twice would give a count of 2.
    QVERIFY2(rows.count("UTF-16LE ") == 1 && rows.count("UTF-16BE ") == 1, qPrintable(rows));
    QString name;
    double confidence = 0;
    QCOMPARE(dialog.aGetSelCharset(&name, &confidence), 0);
    QCOMPARE(name, QString("WINDOWS-1251"));
    QVERIFY(confidence > 0.5 && confidence <= 1.0);
    // The preview holds plain line feeds, so the carriage returns are taken out of the expected
    // text.
    QString expected = text;
    expected.remove('\r');
    QCOMPARE(picker->Preview()->toPlainText(), expected);
    dialog.resize(720, 420);
    Screenshot(&dialog, "charset_picker");
  }
  CScribaLoaderDllWrapper::FreeDll();
  QVERIFY(prompt.Calls().empty());
}

void PickCharsetTest::questionOnlyWhenTheCandidatesReadDifferently_data() {
  QTest::addColumn<QString>("candidates");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("asks");
  QTest::addColumn<QString>("charset");  // without a question

  const QByteArray ascii("1\r\n00:00:01,000 --> 00:00:02,000\r\nGood evening.\r\n");
  // Plain ASCII reads the same in both sets, so there is nothing to ask and the selected first
  // candidate is taken.
  QTest::newRow("ascii, two latin sets") << "ISO-8859-1=0.3;windows-1252=0.2" << ascii << false << "ISO-8859-1";
  QTest::newRow("ascii, utf-8 and a latin set") << "UTF-8=0.15;windows-1252=0.1" << ascii << false << "UTF-8";
  QTest::newRow("cp1252 letters read differently") << "windows-1252=0.6;ISO-8859-1=0.3" << kCp1252Text << true << "";
  // The byte 0xE9 followed by a blank is not valid UTF-8. That leaves one set able to read the
  // file, so no question is needed.
  QTest::newRow("a set that cannot read it is no choice") << "windows-1252=0.6;UTF-8=0.3" << kCp1252Text << false
                                                          << "windows-1252";
  // Zero bytes: the UTF-16 forms offered beside the candidates may be the right reading.
  QTest::newRow("zero bytes, the utf-16 forms count")
      << "ISO-8859-1=0.3;windows-1252=0.2" << QByteArray("1\0\r\0\n\0", 6) << true << "";
  // Six bytes would make three UTF-16 units, so the length alone does not rule UTF-16BE out. The
  // lack of any zero byte does.
  QTest::newRow("no zero byte, no utf-16 text")
      << "ISO-8859-1=0.3;UTF-16BE=0.2" << QByteArray("abcd\r\n") << false << "ISO-8859-1";
  // The same two sets as in the row "a set that cannot read it is no choice", but now the selected
  // one fails. The other is not taken silently: the user is asked.
  QTest::newRow("selected set cannot read it") << "UTF-8=0.6;windows-1252=0.3" << kCp1252Text << true << "";
}

// The charset of a file through the picker: asked only when the candidates would read the file
// differently; otherwise the selected one is taken without a question.
void PickCharsetTest::questionOnlyWhenTheCandidatesReadDifferently() {
  QFETCH(QString, candidates);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, asks);
  QFETCH(QString, charset);
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScriptedPrompt prompt(Fail());
  fake.SetCandidates(candidates);
  const QString path = fake.Write("line.srt", bytes);
  // An answer is queued just for the rows that should ask. The check of Pending() below shows that
  // it was used up.
  if (asks) prompt.QueueDialog(int(QDialog::Accepted));
  QString picked;
  QCOMPARE(NiDll::NiScribasLoader::PickFileCharset(nullptr, path, picked), 0);
  QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), asks ? 1 : 0);
  QCOMPARE(prompt.Pending(), size_t(0));
  // After a question the result depends on the dialog, so the charset is compared only where none
  // was asked.
  if (!asks) QCOMPARE(picked, charset);
}

void PickCharsetTest::realLibraryAsksNothingForAnAsciiSrt() {
  CScribaLoaderDllWrapper::SetDll(BindingTest::W(std::string(TELLIMOR_APP_DIR) + "/scriba.dll").c_str());
  NmTest::CScriptedPrompt prompt(Fail());
  BindingTest::SAppFolder folder;
  const std::string path = folder.path + "/evening.srt";
  const QByteArray bytes("1\r\n00:00:01,000 --> 00:00:03,500\r\nGood evening, dear friends!\r\n\r\n"
                         "2\r\n00:00:04,000 --> 00:00:07,250\r\nToday we talk about the weather.\r\n");
  std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
  QString picked;
  QCOMPARE(NiDll::NiScribasLoader::PickFileCharset(nullptr, QString::fromStdString(path), picked), 0);
  // The message looks at the first call only if there is one, because both arguments are evaluated
  // even when the check passes.
  QVERIFY2(prompt.Calls().empty(), qPrintable(prompt.Calls().empty() ? QString() : prompt.Calls()[0].dialogClass));
  QVERIFY(!picked.isEmpty());
  {
    // The picker still lists its candidates when the learner opens it.
    TPickCharsetDilg dialog;
    QCOMPARE(dialog.aOpenTextFile(QString::fromStdString(path)), 0);
    QVERIFY(dialog.aGetCharsetCount() >= 2);
  }
  CScribaLoaderDllWrapper::FreeDll();
}

void PickCharsetTest::realLibraryRefusesASetTheLoaderCannotRead_data() {
  QTest::addColumn<QString>("charset");
  QTest::addColumn<bool>("littleEndian");
  QTest::newRow("UTF-32LE with its mark") << "UTF-32LE" << true;
  QTest::newRow("UTF-32BE with its mark") << "UTF-32BE" << false;
}

// A subtitle in a set that the loader refuses is refused when it is picked, naming the file and
// the set, without a question.
void PickCharsetTest::realLibraryRefusesASetTheLoaderCannotRead() {
  QFETCH(QString, charset);
  QFETCH(bool, littleEndian);
  CScribaLoaderDllWrapper::SetDll(BindingTest::W(std::string(TELLIMOR_APP_DIR) + "/scriba.dll").c_str());
  NmTest::CScriptedPrompt prompt(Fail());
  BindingTest::SAppFolder folder;
  const std::string path = folder.path + "/wide.srt";
  const QByteArray text("1\r\n00:00:01,000 --> 00:00:02,000\r\nGood evening.\r\n\r\n"
                        "2\r\n00:00:03,000 --> 00:00:04,000\r\nGood night.\r\n");
  // The length is given because the marks contain zero bytes, at which a plain string constructor
  // would stop.
  QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE\0\0", 4) : QByteArray("\0\0\xFE\xFF", 4);
  for (const char c : text) {
    // Each ASCII character becomes four bytes: 'G' (0x47) is 47 00 00 00 in little-endian order
    // and 00 00 00 47 in big-endian order.
    const QByteArray unit = QByteArray(1, c) + QByteArray(3, '\0');
    bytes += littleEndian ? unit : QByteArray(3, '\0') + QByteArray(1, c);
  }
  std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
  // A marker value: a refused pick must leave the caller's string as it was, which the comparison
  // after the call checks.
  QString picked = "unset";
  QCOMPARE(NiDll::NiScribasLoader::PickFileCharset(nullptr, QString::fromStdString(path), picked), -1);
  QCOMPARE(picked, QString("unset"));
  QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 0);
  QCOMPARE(prompt.Boxes().size(), size_t(1));
  QCOMPARE(prompt.Boxes()[0].text,
           "\"" + QString::fromStdString(path) + "\" is in the character set " + charset + ", which Tellimor cannot read.");
  CScribaLoaderDllWrapper::FreeDll();
}

void PickCharsetTest::hostileFilesAreRefusedAtOnce_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("fifo") << "fifo" << "is not a regular file";
  QTest::newRow("link to /dev/zero") << "zero" << "is not a regular file";
  QTest::newRow("link to /dev/urandom") << "urandom" << "is not a regular file";
  QTest::newRow("2 GiB sparse file") << "sparse" << "is larger than 64 MiB";
  QTest::newRow("just above the bound") << "above" << "is larger than 64 MiB";
  QTest::newRow("folder") << "folder" << "is a folder";
  // No branch of the test makes anything for this kind, so the path leads nowhere.
  QTest::newRow("missing") << "missing" << "does not exist";
}

// A picked file that is no regular file within the bound is refused with its reason, at once and
// without reading it: no library call, no question, memory bounded.
void PickCharsetTest::hostileFilesAreRefusedAtOnce() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScriptedPrompt prompt(Fail());
  fake.SetCandidates("windows-1252=0.6;ISO-8859-1=0.3");
  const std::string path = fake.app.path + "/" + kind.toStdString() + ".srt";
  std::unique_ptr<NmTestVictims::CFifoGuard> fifo;
  if (kind == "fifo") {
    fifo.reset(new NmTestVictims::CFifoGuard(path, 5.0));
    QVERIFY(fifo->Made());
  } else if (kind == "zero" || kind == "urandom") {
    // The picked path is a link to the device, so the check must look at what the link leads to:
    // the link has an ordinary name ending in ".srt".
    QCOMPARE(::symlink(("/dev/" + kind.toStdString()).c_str(), path.c_str()), 0);
  } else if (kind == "sparse") {
    // The widening comes before the shift, because 2 shifted by 30 bits does not fit a 32-bit int.
    QVERIFY(NmTestVictims::MakeSparse(path, off_t(2) << 30));
  } else if (kind == "above") {
    // 64 MiB is 67108864 bytes; the file has 67108865, one more than is allowed.
    QVERIFY(NmTestVictims::MakeSparse(path, (off_t(64) << 20) + 1));
  } else if (kind == "folder") {
    QCOMPARE(::mkdir(path.c_str(), 0755), 0);
  }
  // Read right before the pick, so that the peak reached by earlier tests and by the setup is not
  // counted against it.
  const long before = PeakKiB();
  const auto start = std::chrono::steady_clock::now();
  QString picked = "unset";
  QCOMPARE(NiDll::NiScribasLoader::PickFileCharset(nullptr, QString::fromStdString(path), picked), -1);
  // Waiting for a writer on the pipe or reading an endless device would take far longer than this
  // second.
  QVERIFY(NmTestVictims::SecondsSince(start) < 1.0);
  QCOMPARE(picked, QString("unset"));
  QCOMPARE(prompt.Boxes().size(), size_t(1));
  QVERIFY2(prompt.Boxes()[0].text.contains(QString::fromStdString(path)) && prompt.Boxes()[0].text.contains(reason),
           qPrintable(prompt.Boxes()[0].text));
  QCOMPARE(prompt.Count(NmTest::EnPromptCall::Dialog), 0);
  QCOMPARE(fake->detectCalls, 0);
  QCOMPARE(fake->loadContentCalls, 0);
  // 16 MiB is well below the 64 MiB bound, so reading even the smallest of the oversized files
  // into memory would break this limit.
  QVERIFY(PeakKiB() - before < 16 * 1024);
  // The bare picker tells the same on its error line.
  TPickCharset picker;
  QCOMPARE(picker.aOpenTextFile(QString::fromStdString(path), QString()), -1);
  QVERIFY(picker.ErrorLine()->text().contains(reason));
  QVERIFY(!picker.IsOpened());
  if (fifo) QVERIFY(!fifo->Fired());
}

void PickCharsetTest::slowReadKeepsTheEventLoopRunning_data() {
  QTest::addColumn<bool>("cancel");
  QTest::newRow("the refusal comes") << false;
  QTest::newRow("the learner cancels") << true;
}

// The worker reads off the GUI thread: while it is held in its step hook, the dialog shows after
// half a second that it is reading, and its Cancel gives the file up without waiting for it.
void PickCharsetTest::slowReadKeepsTheEventLoopRunning() {
  QFETCH(bool, cancel);
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScriptedPrompt prompt(Fail());
  const std::string path = fake.app.path + "/slow.srt";
  // A pipe takes the place of the slow file. It is no regular file, so once the worker goes on,
  // the pick ends with a refusal and needs no dialog answer.
  NmTestVictims::CFifoGuard fifo(path, 5.0);
  QVERIFY(fifo.Made());
  CHeldWorker held;
  bool shownReading = false;
  const auto start = std::chrono::steady_clock::now();
  QTimer check;
  // PickFileCharset does not return until the pick is over, so the test acts from a timer. The
  // timer fires only while the event loop runs, which is the very thing under test.
  check.setInterval(20);
  QObject::connect(&check, &QTimer::timeout, [&] {
    TPickCharsetDilg* d = ShownPicker();
    // Waits for both conditions, in whichever order they come: the dialog is visible and the
    // worker is held in the hook.
    if (!d || !held.Entered()) return;
    shownReading = d->Picker()->BusyLabel()->isVisible() && d->Picker()->BusyLabel()->text().startsWith("Reading ") &&
                   !d->AcceptButton()->isEnabled() && d->isModal();
    // Stopped before acting, so that a later tick cannot click or release a second time.
    check.stop();
    // A cancel does not wait for the read: the worker is released only once the pick returned.
    if (cancel) QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    else held.Release();
  });
  check.start();
  QString picked = "unset";
  // Both rows give -1; the number of boxes below tells the refusal from the cancel.
  QCOMPARE(NiDll::NiScribasLoader::PickFileCharset(nullptr, QString::fromStdString(path), picked), -1);
  // Measured before the held worker is released in the cancelled case, so it is the time of the
  // pick itself.
  const double took = NmTestVictims::SecondsSince(start);
  if (cancel) {
    held.Release();
    // The job left running ends by itself and gives its detector back.
    QTRY_COMPARE(fake->detectorsAlive, 0);
  }
  // The hook lets a call on the GUI thread pass and counts it. A zero therefore proves that the
  // read was not done there.
  QCOMPARE(held.OnTheGuiThread(), 0);
  // The loop ran while the worker was held: the dialog came and told it.
  QVERIFY(shownReading);
  // Not before the half second the dialog waits to tell it.
  QVERIFY2(took >= 0.5, qPrintable(QString::number(took)));
  QCOMPARE(picked, QString("unset"));
  // A cancel is the learner's own choice and brings no message, while the refusal is told in one
  // box.
  QCOMPARE(prompt.Boxes().size(), size_t(cancel ? 0 : 1));
  if (!cancel) QVERIFY(prompt.Boxes()[0].text.contains("is not a regular file"));
  QVERIFY(!ShownPicker());
  QVERIFY(!fifo.Fired());
}

// A pick cancelled while its job is held before the detection: the job is left running, and the
// join before the library is unloaded waits for it; the detector is deleted after its last call.
void PickCharsetTest::lateJobIsJoinedBeforeTheLibraryGoes() {
  CFakeLibrary fake;
  QVERIFY(fake.Ok());
  NmTest::CScriptedPrompt prompt(Fail());
  const QString path = fake.Write("cafe.srt", kCp1252Text);
  CHeldWorker held;
  QTimer check;
  check.setInterval(20);
  QObject::connect(&check, &QTimer::timeout, [&] {
    TPickCharsetDilg* d = ShownPicker();
    if (!d || !held.Entered()) return;
    check.stop();
    QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
  });
  check.start();
  QString picked = "unset";
  QCOMPARE(NiDll::NiScribasLoader::PickFileCharset(nullptr, path, picked), -1);
  QCOMPARE(fake->detectCalls, 0);
  // The pick has returned and its dialog is gone, yet the detector lives on with the job that is
  // still held.
  QCOMPARE(fake->detectorsAlive, 1);

  // Released once the join has the job in hand (its step hook ran). The delay after that only
  // gives a missing join the time to show; the join waits for the job without it.
  using NmUtils::NmThread::CGuiJob;
  std::thread releaser;
  bool joinBegan = false;
  // The hook has to be installed before JoinLateJobs, since the release depends on the step it
  // reports. Its other steps are ignored.
  CGuiJob::SetStepHook([&](const std::string& step) {
    if (step != CGuiJob::kJoinLateStep) return;
    joinBegan = true;
    // The release comes from a thread of its own, because the thread that joins is blocked until
    // the job ends.
    releaser = std::thread([&held] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      held.Release();
    });
  });
  CGuiJob::JoinLateJobs();
  // Both values are taken directly after the join. Any later and the release further down could
  // let an unjoined job finish, which would hide the missing join.
  const int aliveAtJoin = fake->detectorsAlive;
  const int detectsAtJoin = fake->detectCalls;
  CGuiJob::SetStepHook(nullptr);
  // Not joinable when the join never reported its step, as the thread was then not started.
  if (releaser.joinable()) releaser.join();
  // Frees the worker in case the join did not report its step. After a normal run it changes
  // nothing.
  held.Release();
  QVERIFY(joinBegan);
  // A job that was not joined must not outlive the library.
  QTRY_COMPARE(fake->detectorsAlive, 0);
  QCOMPARE(detectsAtJoin, 1);
  QCOMPARE(aliveAtJoin, 0);
  QVERIFY(fake->loadContentCalls > 0);
  // The total recorded when the last detector died equals the total now, so no call reached the
  // library after the deletion.
  QCOMPARE(fake->callsAtLastDeath, fake->detectCalls + fake->loadContentCalls + fake->clearCalls);
  // Delivers whatever the finished job may have queued for the GUI thread. A cancelled pick must
  // not set the charset, open a box or show its dialog afterwards.
  QCoreApplication::processEvents();
  QCOMPARE(picked, QString("unset"));
  QVERIFY(prompt.Calls().empty());
  QVERIFY(!ShownPicker());
}

QTEST_MAIN(PickCharsetTest)
#include "PickCharsetTest.moc"

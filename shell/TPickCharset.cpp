/*
 * Lets the user pick the charset of a text file from a list of candidates, with a preview of the
 * file read in the selected one. Detection and reading run as jobs on a worker and share one
 * detector guarded by a mutex; their answers come back to aOpenDone and aPreviewDone. Each request
 * takes a new ticket, and an answer with an older ticket is dropped, so a slow job cannot
 * overwrite a newer state. A file is opened with aStartOpenTextFile, which answers through
 * sigOpened, or with aOpenTextFile, which waits for that signal.
 */
#include "shell/TPickCharset.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "ScribaIntf.h"
#include "base/CGuiJob.h"
#include "base/DbgGlobal.h"
#include "base/TDispMsg.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CharsetChoice.h"
#include "shell/PickedFileCheck.h"
#include "shell/ScribaErrorProcessing.h"
#include "platform/PlatformFile.h"

namespace NiDll {
namespace NiScribasLoader {

namespace {

const int kRowHeight = 20;
const int kNameWidth = 100;

QString Tr(const char* text) { return QCoreApplication::translate("TextSub", text); }

std::wstring Wide(const QString& text) { return text.toStdWString(); }

// The busy line appears after half a second of reading, so quick opens do not make it flicker.
const int kBusyAfterMs = 500;

// Guards g_StepHook, which is set by one thread and read by the worker.
std::mutex g_HookMutex;
std::function<void(const std::string&)> g_StepHook;

// The hook is copied under the lock and called after its release, so a hook that takes long or
// sets a new hook does not block on g_HookMutex.
void RunStepHook(const std::string& path) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_HookMutex);
    hook = g_StepHook;
  }
  if (hook) hook(path);
}

}  // namespace

// The detector, used by one job at a time; a job that takes it after the picker went does
// nothing.
struct TPickCharset::SShared {
  // Held for the whole length of a job, not per call, because loading a charset and fetching its
  // content must not be mixed with another job's calls.
  std::mutex detMutex;
  std::unique_ptr<ICharsetDetector> det;
  // True while a close still owes the detector an iClear because a job held it at that moment.
  std::atomic<bool> clearDue{false};
  // Set when the picker is being destroyed; jobs that get the lock afterwards return an empty
  // answer without touching the detector.
  std::atomic<bool> gone{false};
};

namespace {

// The work of a job: job run with the detector once no other job holds it.
template <class Answer>
std::function<Answer()> WithDetector(std::shared_ptr<TPickCharset::SShared> shared,
                                     std::function<Answer(ICharsetDetector*)> job) {
  // The lambda holds its own reference to shared, so mutex and detector outlive the picker for as
  // long as a job is queued or running.
  return [shared, job] {
    std::lock_guard<std::mutex> lock(shared->detMutex);
    if (shared->gone) return Answer();
    return job(shared->det.get());
  };
}

}  // namespace

struct TPickCharset::SOpenResult {
  int code = 0;      // the library's code, or -1 for a refusal
  QString refusal;   // the reason of a refused file
  std::vector<std::pair<QString, double>> rows;
  // How many sets the detector proposed, including those it cannot read, so it may differ from the
  // size of rows.
  int candidateCount = 0;
  // Index into rows, and after aOpenDone also the row in the model; -1 when nothing is selected.
  int selRow = -1;
  // True when the charsets compared gave the same text, so that the choice between them makes no
  // difference.
  bool alike = false;
  QString preview;
};

void TPickCharset::SetWorkerStepHook(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(g_HookMutex);
  g_StepHook = std::move(hook);
}

TPickCharset::TPickCharset(QWidget* parent)
    : QWidget(parent),
      mLabelHint(new QLabel(Tr("If text in the file content is illegible, pick another charset"), this)),
      mLabelList(new QLabel(Tr("Charset list"), this)),
      mTableCharset(new QTableView(this)),
      mModelCharset(new QStandardItemModel(0, 2, this)),
      mSelectionModel(new QItemSelectionModel(mModelCharset, this)),
      mLabelContent(new QLabel(Tr("File content"), this)),
      mTextContent(new QTextEdit(this)),
      mErrLine(new UIBase::TDispSingleErrorWidget(this)),
      mLabelBusy(new QLabel(this)),
      mTimerBusy(new QTimer(this)),
      m_pShared(std::make_shared<SShared>()),
      m_pJob(new NmUtils::NmThread::CGuiJob(this, "charset")) {
  mLabelBusy->hide();
  mTimerBusy->setSingleShot(true);
  mTimerBusy->setTimerType(Qt::PreciseTimer);
  mTimerBusy->setInterval(kBusyAfterMs);
  connect(mTimerBusy, &QTimer::timeout, this, [this] {
    // Guards against a timeout that arrives when the reading has already ended.
    if (!m_bReading) return;
    mLabelBusy->setText(Tr("Reading %1 …").arg(m_Path));
    mLabelBusy->show();
  });
  mModelCharset->setHorizontalHeaderLabels({Tr("Charset"), Tr("Confidence")});
  mTableCharset->setModel(mModelCharset);
  mTableCharset->setSelectionModel(mSelectionModel);
  mTableCharset->horizontalHeader()->setStretchLastSection(true);
  mTableCharset->verticalHeader()->hide();
  mTableCharset->verticalHeader()->setMinimumSectionSize(kRowHeight);
  mTableCharset->verticalHeader()->setDefaultSectionSize(kRowHeight);
  mTableCharset->setColumnWidth(0, kNameWidth);
  mTableCharset->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mTextContent->setReadOnly(true);
  for (QWidget* w : {static_cast<QWidget*>(mLabelHint), static_cast<QWidget*>(mLabelList),
                     static_cast<QWidget*>(mLabelContent), static_cast<QWidget*>(mErrLine),
                     static_cast<QWidget*>(mLabelBusy)})
    w->setFocusPolicy(Qt::NoFocus);

  QGridLayout* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(15);
  grid->setColumnMinimumWidth(0, 200);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 2);
  grid->addWidget(mLabelList, 0, 0);
  grid->addWidget(mLabelContent, 0, 1);
  grid->addWidget(mTableCharset, 1, 0);
  grid->addWidget(mTextContent, 1, 1);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(mLabelHint);
  layout->addWidget(mLabelBusy);
  layout->addLayout(grid);
  layout->addWidget(mErrLine);

  connect(mSelectionModel, &QItemSelectionModel::selectionChanged, this,
          &TPickCharset::mSelectionModel_selectionChanged);
}

TPickCharset::~TPickCharset() {
  // Set before the clean-up is queued, so waiting jobs turn into no-ops and the clean-up is not
  // held up by files nobody will see.
  m_pShared->gone = true;
  // The open file, or a close that found the detector busy and did not run; then the detector is
  // deleted, once no job uses it.
  std::shared_ptr<SShared> shared = m_pShared;
  // Copied to a local because the clean-up may run when this object's members are gone.
  const bool opened = m_bOpened;
  m_pJob->AfterJobs([shared, opened] {
    if (shared->det && (opened || shared->clearDue)) shared->det->iClear();
    shared->det.reset();
  });
  m_pJob.reset();
}

void TPickCharset::aAppendRow(const QString& name, double confidence) {
  QStandardItem* nameItem = new QStandardItem(name);
  // The confidence is kept as text with one decimal: 0.8734 is shown as "87.3%", and
  // aGetSelCharset later reads 0.873 back from it.
  QStandardItem* confItem = new QStandardItem(QString("%1%").arg(confidence * 100.0, 0, 'f', 1));
  nameItem->setEditable(false);
  confItem->setEditable(false);
  mModelCharset->appendRow({nameItem, confItem});
  mTableCharset->setRowHeight(mModelCharset->rowCount() - 1, kRowHeight);
}

// Makes the asynchronous open look synchronous by running a nested event loop until sigOpened
// arrives. User input is held back during the wait, but timers and job answers are still
// delivered, so the busy line can appear.
int TPickCharset::aOpenTextFile(QString path, QString preferredCharset) {
  int result = -1;
  bool done = false;
  QEventLoop loop;
  QMetaObject::Connection c = connect(this, &TPickCharset::sigOpened, &loop, [&](int r) {
    result = r;
    done = true;
    loop.quit();
  });
  aStartOpenTextFile(path, preferredCharset);
  // When no detector can be made, sigOpened is emitted inside the call above; entering the loop
  // then would wait for a signal that has already gone by.
  if (!done && m_bReading) loop.exec(QEventLoop::ExcludeUserInputEvents);
  disconnect(c);
  return result;
}

namespace {

// The open on the worker: the file checked, then detected, listed and read in the selected set.
TPickCharset::SOpenResult OpenJob(ICharsetDetector* det, const QString& path, const QString& preferred) {
  TPickCharset::SOpenResult r;
  RunStepHook(path.toStdString());
  // Checked before the detector gets the path, so a pipe, a device or an oversized file is refused
  // without the library opening it.
  r.refusal = NmPickedInput::FileRefusal(path, NmPickedInput::kPicked_Text);
  if (!r.refusal.isEmpty()) {
    r.code = -1;
    return r;
  }
  r.code = det->iDetect(Wide(path).c_str());
  if (r.code != 0) return r;
  QStringList names;
  r.candidateCount = det->iGetCandidateCount();
  for (int i = 0; i < r.candidateCount; ++i) {
    const wchar_t* name = nullptr;
    double confidence = 0.0;
    det->iGetCandidate(i, &name, &confidence);
    const QString text = QString::fromWCharArray(name ? name : L"");
    // Sets the library cannot decode are left out, so a row number is not a candidate number: if
    // candidate 0 is dropped, candidate 1 becomes row 0. That is why selRow is taken from the size
    // of rows.
    if (!det->iIsSupported(Wide(text).c_str())) continue;
    r.rows.emplace_back(text, confidence);
    names.append(text);
    if (text.compare(preferred, Qt::CaseInsensitive) == 0) r.selRow = static_cast<int>(r.rows.size()) - 1;
  }
  // Offered for every file.
  for (const QString& utf16 : {QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE")}) {
    // The detector may have listed the set already with a real confidence; a second row with 0.0
    // would only confuse.
    if (names.contains(utf16, Qt::CaseSensitive)) continue;
    r.rows.emplace_back(utf16, 0.0);
    names.append(utf16);
    if (utf16.compare(preferred, Qt::CaseInsensitive) == 0) r.selRow = static_cast<int>(r.rows.size()) - 1;
  }
  // Without a match for the preferred charset the first row is taken, provided the detector
  // proposed anything at all. With no candidates and no match, nothing is selected and the preview
  // stays empty.
  if (r.selRow < 0 && r.candidateCount > 0) r.selRow = 0;
  if (r.selRow < 0) return r;

  // Decodes the file in the named set. This replaces the content the detector held before, so
  // after the comparison below the selected set has to be read once more for the preview.
  auto reading = [det](const QString& name, QString* text) {
    if (det->iLoadContent(Wide(name).c_str()) != 0) return false;
    const wchar_t* content = det->iGetContent();
    *text = QString::fromWCharArray(content ? content : L"");
    return true;
  };
  const QString selected = r.rows[r.selRow].first;
  // The comparison decodes the file once per row, so it is done just when the choice would be put
  // to the user; otherwise alike stays false.
  const bool ask = CharsetNeedsQuestion(static_cast<int>(r.rows.size()), selected, r.rows[r.selRow].second);
  std::string bytes;
  if (ask && NmPlatform::ReadRegularFile(path.toStdString(), NmPlatform::kMaxInputFileBytes, &bytes) == 0) {
    // The raw bytes are read for this one test. The UTF-16 rows are offered for every file, and
    // ordinary text without a zero byte would read as nonsense in them; comparing those readings
    // would make alike false for nearly every such file.
    const bool zeroByte = bytes.find('\0') != std::string::npos;
    // Freed at once, because the comparison holds two decoded copies of the file beside it.
    bytes.clear();
    bytes.shrink_to_fit();
    QString wanted;
    // If the selected set itself cannot be read there is nothing to compare with, alike is false
    // and the loop ends at its first step.
    r.alike = reading(selected, &wanted);
    for (const auto& row : r.rows) {
      if (!r.alike) break;
      const QString& name = row.first;
      if (name == selected) continue;
      if (!zeroByte &&
          (name.startsWith("UTF-16", Qt::CaseInsensitive) || name.startsWith("UTF-32", Qt::CaseInsensitive)))
        continue;
      QString other;
      // A set that cannot read the file is no choice for it.
      if (reading(name, &other) && other != wanted) r.alike = false;
    }
  }
  // The preview shows the selected reading.
  reading(selected, &r.preview);
  return r;
}

}  // namespace

void TPickCharset::aStartOpenTextFile(QString path, QString preferredCharset) {
  if (m_bOpened) aCloseTextFile();
  mModelCharset->setRowCount(0);
  m_Refusal.clear();
  m_bAlike = false;

  if (!m_pShared->det) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Sbr, 0, "NiDll::NiScribasLoader::TPickCharset::aOpenTextFile",
           "%s", "Making the charset detector.\n");
    ICharsetDetector* det = CScribaLoaderDllWrapper::NewCharsetDetector();
    if (!det) {
      m_Refusal = Tr("Cannot detect the charset: the subtitle library is not available.");
      mErrLine->SetErrText(m_Refusal);
      // The ticket moves on although no job starts, so an answer still under way cannot be taken
      // for this open.
      ++m_OpenTicket;
      m_bReading = false;
      emit sigOpened(-1);
      return;
    }
    // No job runs yet: the detector is set before the first one starts.
    m_pShared->det.reset(det);
  }
  mErrLine->ClearText();
  m_Path = path;
  m_bReading = true;
  mLabelBusy->hide();
  // Single-shot, and started anew by each open; aOpenDone stops it if the answer comes first.
  mTimerBusy->start();
  // Two opens in quick succession get, say, tickets 4 and 5; when the answer to 4 arrives,
  // m_OpenTicket is 5 and aOpenDone drops it.
  const uint64_t ticket = ++m_OpenTicket;
  m_pJob->Start<SOpenResult>(
      WithDetector<SOpenResult>(
          m_pShared, [path, preferredCharset](ICharsetDetector* det) { return OpenJob(det, path, preferredCharset); }),
      [this, ticket](const SOpenResult& r) { aOpenDone(ticket, r); });
}

void TPickCharset::aOpenDone(uint64_t ticket, const SOpenResult& r) {
  // A dropped answer must leave m_bReading and the timer alone, because they now belong to the
  // newer open.
  if (ticket != m_OpenTicket) return;
  m_bReading = false;
  mTimerBusy->stop();
  mLabelBusy->hide();
  if (r.code != 0) {
    // -1 marks a refusal whose text the worker prepared; any other code is the library's and is
    // looked up in the shared table.
    m_Refusal = r.code == -1 ? r.refusal : CErrorProcessing::GetDetectorErrText(r.code);
    mErrLine->SetErrText(m_Refusal);
    emit sigOpened(-1);
    return;
  }
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Sbr, 1, "NiDll::NiScribasLoader::TPickCharset::aOpenTextFile", "%s",
         "m_pICharsetDet->iDetect(...) succeed.\n");
  // Added in the order of r.rows, which keeps r.selRow valid as a model row.
  for (const auto& row : r.rows) aAppendRow(row.first, row.second);

  // 100 pixels, or as much as the longest name needs in this font: an elided name cannot be told
  // from its neighbours (WINDOWS-1251, WINDOWS-1256).
  mTableCharset->resizeColumnToContents(0);
  mTableCharset->setColumnWidth(0, std::max(kNameWidth, mTableCharset->columnWidth(0)));
  // and the table wide enough for the confidence header beside it, without a horizontal scroll bar.
  mTableCharset->setMinimumWidth(mTableCharset->columnWidth(0) + mTableCharset->horizontalHeader()->sectionSizeHint(1) +
                                 2 * mTableCharset->frameWidth() +
                                 mTableCharset->verticalScrollBar()->sizeHint().width());

  if (r.selRow >= 0) {
    // The worker read the selected set already.
    const QSignalBlocker blocker(mSelectionModel);
    // With its signals blocked, the selection starts no preview job for text the worker has
    // already delivered. The table does not hear of the change either, which is why its viewport
    // is repainted by hand.
    mSelectionModel->setCurrentIndex(mModelCharset->index(r.selRow, 0), QItemSelectionModel::ClearAndSelect);
    mTableCharset->viewport()->update();
    mTextContent->setPlainText(r.preview);
  }
  m_bAlike = r.alike;
  // Set before the signal, so that a receiver of sigOpened can already ask for the selected
  // charset and for aCandidatesReadAlike.
  m_bOpened = true;
  emit sigOpened(0);
}

bool TPickCharset::aCandidatesReadAlike() { return m_bOpened && m_bAlike; }

int TPickCharset::aCloseTextFile() {
  if (!m_bOpened) return 0;
  // Both tickets move on, so open or preview answers still under way are dropped. Setting
  // m_PreviewShown to the new preview ticket records that no preview is outstanding.
  ++m_OpenTicket;
  m_PreviewShown = ++m_PreviewTicket;
  {
    // At once when no job holds the detector, else by a job of its own.
    std::unique_lock<std::mutex> lock(m_pShared->detMutex, std::try_to_lock);
    // Waiting for the lock would freeze the window while the worker decodes a file, so it is only
    // tried here.
    if (lock.owns_lock()) {
      m_pShared->det->iClear();
    } else {
      // clearDue is set before the job can take the lock, and cleared by it.
      m_pShared->clearDue = true;
      std::shared_ptr<SShared> shared = m_pShared;
      m_pJob->Start<int>(WithDetector<int>(m_pShared,
                                           [shared](ICharsetDetector* det) {
                                             // Reset under the detector's lock, so the
                                             // destructor's clean-up does not clear a second time
                                             // on this account.
                                             shared->clearDue = false;
                                             return det->iClear();
                                           }),
                         [](const int&) {});
    }
  }
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Sbr, 0, "NiDll::NiScribasLoader::TPickCharset::aCloseTextFile", "%s",
         "m_pICharsetDet->CloseFile() succeed.\n");
  mModelCharset->setRowCount(0);
  mErrLine->ClearText();
  m_bOpened = false;
  m_bAlike = false;
  return 0;
}

int TPickCharset::aGetCharsetCount() { return mModelCharset->rowCount(); }

int TPickCharset::aGetSelCharset(QString* name, double* confidence) {
  // Beyond this check the caller gets "Local" and 0.0 even when -1 is returned, so the outputs
  // hold defined values without a selection.
  if (!name) return -1;
  *name = QStringLiteral("Local");
  if (confidence) *confidence = 0.0;
  const QModelIndexList cells = mSelectionModel->selectedIndexes();
  if (cells.isEmpty()) return -1;
  // The table allows several selected cells; the row of the first one in the selection counts.
  const int row = cells.first().row();
  const QString text = mModelCharset->item(row, 0)->text();
  if (text.isEmpty()) return -1;
  *name = text;
  if (confidence) {
    QString percent = mModelCharset->item(row, 1)->text();
    // Undoes the formatting of aAppendRow: "87.3%" loses its last character, becomes 87.3 and then
    // 0.873.
    percent.chop(1);
    *confidence = percent.toDouble() / 100.0;
  }
  return 0;
}

void TPickCharset::mSelectionModel_selectionChanged(QItemSelection /*selected*/, QItemSelection /*deselected*/) {
  QString name;
  // Changes while no file is open, or that leave nothing selected, start no job.
  if (!m_bOpened || aGetSelCharset(&name, nullptr) != 0 || name.isEmpty()) return;
  // Moving quickly through the list queues a job per change, and the ticket lets just the last one
  // reach the preview.
  const uint64_t ticket = ++m_PreviewTicket;
  m_pJob->Start<QString>(WithDetector<QString>(m_pShared,
                                               [name](ICharsetDetector* det) {
                                                 det->iLoadContent(Wide(name).c_str());
                                                 const wchar_t* content = det->iGetContent();
                                                 return QString::fromWCharArray(content ? content : L"");
                                               }),
                         [this, ticket](const QString& text) { aPreviewDone(ticket, text); });
}

void TPickCharset::aPreviewDone(uint64_t ticket, const QString& text) {
  if (ticket != m_PreviewTicket) return;
  m_PreviewShown = ticket;
  // The file may have been closed since; then the ticket is noted but the text is not shown.
  if (m_bOpened) mTextContent->setPlainText(text);
}

}  // namespace NiScribasLoader
}  // namespace NiDll

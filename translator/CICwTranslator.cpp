#include "translator/CICwTranslator.h"

#include <QEventLoop>
#include <new>
#include <exception>
#include <memory>

#include "AppCwIfo.h"
#include "base/DbgGlobal.h"
#include "shell/CwIfoDlls.h"
#include "translator/CITranslator.h"
#include "translator/ServiceConfig.h"
#include "translator/SupportedLang.h"

namespace NmTranslator {

namespace {

constexpr int kBatchSize = 10;

bool Untranslated(NiCwIfo::ICwIfoDilg* dilg, int i) {
  const char* trgt = dilg->iGetDilgTrgtTxt(i);
  const char* natv = dilg->iGetDilgNatvTxt(i);
  return trgt && *trgt && !(natv && *natv);
}

// Whether enough dialogues are untranslated for a run: 20 of the first 21, or more than half.
bool RunStarts(NiCwIfo::ICwIfoDilg* dilg) {
  const int count = dilg->iGetDilgCount();
  int open = 0;
  for (int i = 0; i < count; ++i) {
    if (Untranslated(dilg, i)) ++open;
    if ((open >= 20 && i <= 20) || open > count / 2) return true;
  }
  return false;
}

bool EmptyLang(const QByteArray& code) { return code.isEmpty() || code == "--"; }

}  // namespace

CThreadTransCwDilg::CThreadTransCwDilg(const STransSnapshot* snapshot, QObject* parent)
    : QThread(parent), m_pSnapshot(snapshot) {}

void CThreadTransCwDilg::run() {
  std::unique_ptr<CITranslator> trans(new CITranslator);
  const STransSnapshot& s = *m_pSnapshot;
  if (trans->iInit(s.srcLang.constData(), s.dstLang.constData()) != 0) return;
  trans->SetRun(s.deadline, s.cancel);
  try {
    // A dialogue counts as translated once this run has its text.
    QVector<bool> open = s.untranslated;
    QVector<STransResult> results;
    bool cancelled = false;
    int i = 0;
    for (;;) {
      QVector<int> ids;
      trans->iNewBatch();
      const int first = i;
      int last = i;
      while (i < s.dilgCount) {
        last = i;
        if (open[i]) {
          trans->iAddText(QByteArray::number(i).constData(), s.targets[i].constData());
          ids.push_back(i);
          if (ids.size() == kBatchSize) break;
        }
        ++i;
      }
      if (ids.isEmpty()) break;
      trans->iTransBatch();
      // What earlier batches received is kept.
      if (s.cancel && s.cancel->load()) {
        cancelled = true;
        break;
      }
      for (int id : ids) {
        const char* text = nullptr;
        trans->iGetTransText(QByteArray::number(id).constData(), &text);
        if (text && *text) {
          results.push_back({id, QByteArray(text)});
          open[id] = false;
        }
      }
      emit sigDilgTransed(first, last);
      // A service that does not answer would make every later batch wait as long.
      if (trans->NetworkFailed()) break;
    }
    trans->iClearBatch();
    m_Results = results;
    if (cancelled) return;
    m_bCompleted = true;
    emit sigTransDone();
  } catch (const std::exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 0, "NmTranslator::CThreadTransCwDilg::run", "%s\n", e.what());
  }
}

CICwTranslator::CICwTranslator(QObject* parent, std::function<NiCwIfo::ICwIfo*()> newCw)
    : ICwTranslator(parent), m_NewCw(std::move(newCw)) {
  if (!m_NewCw) m_NewCw = [] { return NewCwIfo(); };
}

CICwTranslator::~CICwTranslator() { delete m_pCwOwn; }

void CICwTranslator::iAbort() {
  if (m_bRunning) m_bCancel = true;
}

int CICwTranslator::iTranslateCw(NiCwIfo::ICwIfo* cw, const char* natvLang) {
  const char kFunc[] = "NmTranslator::CICwTranslator::iTranslateCw";
  // A call from inside a run's local loop starts nothing.
  if (m_bRunning || !cw) return 0;
  // A courseware open for editing belongs to its editor: its files are not written here.
  if (cw->iGetLoadMode() == kCwLoad_Modi) return 0;
  SServiceConfig cfg;
  if (!ReadServiceConfig(&cfg)) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Trn, 0, kFunc, "Translation service not configured.\n");
    return 0;
  }
  // The given courseware is never changed: its files are loaded into the own copy, which only
  // this thread touches.
  if (!m_pCwOwn) m_pCwOwn = m_NewCw();
  if (!m_pCwOwn) return 0;
  const wchar_t* given = cw->iGetDirBaseName();
  const std::wstring dirBase = given ? given : L"";
  m_pCwOwn->iLoadFromDirBaseName(dirBase.c_str(), kCwLoad_Modi);
  m_pCwTrans = m_pCwOwn;

  NiCwIfo::ICwIfoTrgt* trgt = m_pCwTrans->getIntfTrgt();
  NiCwIfo::ICwIfoNatv* natv = m_pCwTrans->getIntfNatv();
  NiCwIfo::ICwIfoDilg* dilg = m_pCwTrans->getIntfDilg();
  if (!trgt || !natv || !dilg) return 0;
  const QByteArray src(trgt->iGetLang() ? trgt->iGetLang() : "");
  QByteArray dst(natv->iGetLang() ? natv->iGetLang() : "");
  if (EmptyLang(dst)) {
    natv->iSetLang(natvLang);
    dst = QByteArray(natvLang ? natvLang : "");
  }
  {
    CSupportedLang langs;
    if (!langs.IsSupported(src.constData())) return kErrTransNotReady;
    if (!langs.IsSupported(dst.constData())) return kErrTransNotReady;
  }

  if (!RunStarts(dilg)) return 0;
  const int count = dilg->iGetDilgCount();

  STransSnapshot snapshot;
  // One deadline for the whole run.
  snapshot.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(cfg.timeoutMs);
  snapshot.cancel = &m_bCancel;
  snapshot.srcLang = src;
  // The worker uses the code the courseware holds now (a refused code stays "--"); the
  // translator sends the service's form of both codes.
  snapshot.dstLang = QByteArray(natv->iGetLang() ? natv->iGetLang() : "");
  snapshot.dilgCount = count;
  snapshot.untranslated.resize(count);
  snapshot.targets.resize(count);
  for (int i = 0; i < count; ++i) {
    snapshot.untranslated[i] = Untranslated(dilg, i);
    if (snapshot.untranslated[i]) snapshot.targets[i] = QByteArray(dilg->iGetDilgTrgtTxt(i));
  }

  m_bRunning = true;
  m_bCancel = false;
  bool done = false;
  QVector<STransResult> results;
  {
    CThreadTransCwDilg thread(&snapshot, this);
    connect(&thread, &CThreadTransCwDilg::sigDilgTransed, this, &ICwTranslator::sigDilgTransed);
    QEventLoop loop;
    connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread.start();
    loop.exec();
    thread.wait();
    // An abort keeps what was received before it, as the end of a run does.
    done = thread.Completed() || m_bCancel;
    results = thread.Results();
  }
  m_bRunning = false;
  m_bCancel = false;
  if (!done || results.isEmpty()) return 0;
  if (uApply(dirBase, snapshot, results) > 0) emit sigCwTranslated();
  return 0;
}

bool CICwTranslator::iHasTextToTranslate(NiCwIfo::ICwIfo* cw) {
  // A courseware open for editing is not translated at all.
  if (!cw || !cw->iGetIsLoaded() || cw->iGetLoadMode() == kCwLoad_Modi) return false;
  NiCwIfo::ICwIfoTrgt* trgt = cw->getIntfTrgt();
  NiCwIfo::ICwIfoNatv* natv = cw->getIntfNatv();
  NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
  if (!trgt || !natv || !dilg) return false;
  CSupportedLang langs;
  if (!langs.IsSupported(trgt->iGetLang())) return false;
  // A native language of the courseware's own is the one used, whatever the learner answers.
  const QByteArray dst(natv->iGetLang() ? natv->iGetLang() : "");
  if (!EmptyLang(dst) && !langs.IsSupported(dst.constData())) return false;
  return RunStarts(dilg);
}

int CICwTranslator::uApply(const std::wstring& dirBase, const STransSnapshot& snapshot,
                           const QVector<STransResult>& results) {
  // What was saved while the run lasted (an edit of the learner) stays: only the native texts
  // still empty are filled.
  m_pCwOwn->iLoadFromDirBaseName(dirBase.c_str(), kCwLoad_Modi);
  NiCwIfo::ICwIfoNatv* natv = m_pCwOwn->getIntfNatv();
  NiCwIfo::ICwIfoDilg* dilg = m_pCwOwn->getIntfDilg();
  NiCwIfo::ICwIfoModi* modi = m_pCwOwn->getIntfModi();
  if (!natv || !dilg || !modi) return 0;
  const int count = dilg->iGetDilgCount();
  int filled = 0;
  for (const STransResult& r : results) {
    if (r.index < 0 || r.index >= count || !Untranslated(dilg, r.index)) continue;
    if (snapshot.targets.value(r.index) != QByteArray(dilg->iGetDilgTrgtTxt(r.index))) continue;
    if (modi->iSetDilgNatvTxt(r.index, r.text.constData()) == 0) ++filled;
  }
  if (filled == 0) return 0;
  const QByteArray lang(natv->iGetLang() ? natv->iGetLang() : "");
  if (EmptyLang(lang)) natv->iSetLang(snapshot.dstLang.constData());
  modi->iClearUndoRedoList();
  const int saved = m_pCwOwn->iUpdateToFiles();
  if (saved != 0)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Trn, 0, "NmTranslator::CICwTranslator::iTranslateCw",
           "The translated native texts could not be saved (%d).\n", saved);
  return saved == 0 ? filled : 0;
}

}  // namespace NmTranslator

namespace NiMod {
namespace NiTranslator {

namespace {
TranslatorFactory g_Factory = nullptr;
}

ICwTranslator* CreateCwTranslator(QObject* parent) {
  if (g_Factory) return g_Factory(parent);
  return new (std::nothrow) NmTranslator::CICwTranslator(parent);
}

bool TranslationServiceConfigured() { return NmTranslator::ServiceConfigured(); }

TranslatorFactory SetCwTranslatorFactory(TranslatorFactory factory) {
  TranslatorFactory previous = g_Factory;
  g_Factory = factory;
  return previous;
}

}  // namespace NiTranslator
}  // namespace NiMod

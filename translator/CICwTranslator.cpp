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

}  // namespace

CThreadTransCwDilg::CThreadTransCwDilg(const STransSnapshot* snapshot, QObject* parent)
    : QThread(parent), m_pSnapshot(snapshot) {}

void CThreadTransCwDilg::run() {
  std::unique_ptr<CITranslator> trans(new CITranslator);
  const STransSnapshot& s = *m_pSnapshot;
  if (trans->iInit(s.srcLang.constData(), s.dstLang.constData()) != 0) return;
  try {
    // A dialogue counts as translated once this run has its text.
    QVector<bool> open = s.untranslated;
    QVector<STransResult> results;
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
      for (int id : ids) {
        const char* text = nullptr;
        trans->iGetTransText(QByteArray::number(id).constData(), &text);
        if (text && *text) {
          results.push_back({id, QByteArray(text)});
          open[id] = false;
        }
      }
      emit sigDilgTransed(first, last);
    }
    trans->iClearBatch();
    m_Results = results;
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

int CICwTranslator::iTranslateCw(NiCwIfo::ICwIfo* cw, const char* natvLang) {
  const char kFunc[] = "NmTranslator::CICwTranslator::iTranslateCw";
  // A call from inside a run's local loop starts nothing.
  if (m_bRunning || !cw) return 0;
  // The given courseware is never changed: its files are loaded into the own copy, which only
  // this thread touches.
  if (!m_pCwOwn) m_pCwOwn = m_NewCw();
  if (!m_pCwOwn) return 0;
  const wchar_t* dirBase = cw->iGetDirBaseName();
  m_pCwOwn->iLoadFromDirBaseName(dirBase ? dirBase : L"", kCwLoad_Modi);
  m_pCwTrans = m_pCwOwn;

  NiCwIfo::ICwIfoTrgt* trgt = m_pCwTrans->getIntfTrgt();
  NiCwIfo::ICwIfoNatv* natv = m_pCwTrans->getIntfNatv();
  NiCwIfo::ICwIfoDilg* dilg = m_pCwTrans->getIntfDilg();
  NiCwIfo::ICwIfoModi* modi = m_pCwTrans->getIntfModi();
  if (!trgt || !natv || !dilg || !modi) return 0;
  const QByteArray src(trgt->iGetLang() ? trgt->iGetLang() : "");
  QByteArray dst(natv->iGetLang() ? natv->iGetLang() : "");
  if (dst.isEmpty() || dst == "--") {
    natv->iSetLang(natvLang);
    dst = QByteArray(natvLang ? natvLang : "");
  }
  {
    CSupportedLang langs;
    if (!langs.IsSupported(src.constData())) return kErrTransNotReady;
    if (!langs.IsSupported(dst.constData())) return kErrTransNotReady;
  }
  SServiceConfig cfg;
  if (!ReadServiceConfig(&cfg)) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Trn, 0, kFunc, "Translation service not configured.\n");
    return 0;
  }

  const int count = dilg->iGetDilgCount();
  bool start = false;
  int open = 0;
  for (int i = 0; i < count && !start; ++i) {
    if (Untranslated(dilg, i)) ++open;
    start = (open >= 20 && i <= 20) || open > count / 2;
  }
  if (!start) return 0;

  STransSnapshot snapshot;
  snapshot.srcLang = src;
  // The worker uses the code the courseware holds now (a refused code stays "--").
  snapshot.dstLang = QByteArray(natv->iGetLang() ? natv->iGetLang() : "");
  snapshot.dilgCount = count;
  snapshot.untranslated.resize(count);
  snapshot.targets.resize(count);
  for (int i = 0; i < count; ++i) {
    snapshot.untranslated[i] = Untranslated(dilg, i);
    if (snapshot.untranslated[i]) snapshot.targets[i] = QByteArray(dilg->iGetDilgTrgtTxt(i));
  }

  m_bRunning = true;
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
    done = thread.Completed();
    results = thread.Results();
  }
  m_bRunning = false;
  if (!done || results.isEmpty()) return 0;

  for (const STransResult& r : results) modi->iSetDilgNatvTxt(r.index, r.text.constData());
  modi->iClearUndoRedoList();
  m_pCwTrans->iUpdateToFiles();
  emit sigCwTranslated();
  return 0;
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

TranslatorFactory SetCwTranslatorFactory(TranslatorFactory factory) {
  TranslatorFactory previous = g_Factory;
  g_Factory = factory;
  return previous;
}

}  // namespace NiTranslator
}  // namespace NiMod

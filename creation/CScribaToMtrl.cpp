#include "creation/CScribaToMtrl.h"

#include <QCoreApplication>
#include <exception>
#include <memory>
#include <vector>

#include "AppCwIfo.h"
#include "ScribaIntf.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "options/IOption.h"
#include "platform/PlatformEntry.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CErrorProcessing.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CharsetChoice.h"
#include "shell/CwIfoDlls.h"
#include "shell/ScribaErrorProcessing.h"

namespace NmCwCreate {
namespace NsSub2Mtrl {

namespace {

using NiDll::NiScribasLoader::CScribaLoaderDllWrapper;
using NiDll::NiScribasLoader::IScribaLoader;

const char kRunFunc[] = "NmCwCreate::NsSub2Mtrl::CScribaToMtrl::iCreateMtrl2Sub";
const char kTrgtFunc[] = "NmCwCreate::NsSub2Mtrl::CScribaToMtrl::uCreateTrgtFile";
const char kBlankFunc[] = "NmCwCreate::NsSub2Mtrl::CScribaToMtrl::uCreateTrgtFileBlank";
const char kNatvFunc[] = "NmCwCreate::NsSub2Mtrl::CScribaToMtrl::uCreateNatvFile";

#define CWC_LOG(level, func, ...) NM_LOG((level), NmDbg::kDbgMod_CwC, 1, (func), __VA_ARGS__)

// The loader's lines into a script in the order given: times (an end before its begin becomes
// begin + 100; with the audio's length len known, no end lies past it) and texts.
template <typename TCreate, typename TSetText>
void WriteLines(IScribaLoader* loader, const std::vector<int>& order, int len, TCreate* create, TSetText setText) {
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    const int from = order[i];
    const int b = loader->iGetDilgBeginMs(from);
    create->iSetDilgBeginMs(i, b);
    create->iSetDilgEndMs(i, EndInside(b, loader->iGetDilgEndMs(from), len));
    const wchar_t* text = loader->iGetDilgTxt(from);
    (create->*setText)(i, (text ? QString::fromWCharArray(text) : QString()).toUtf8().constData());
  }
}

// The loader's lines of the last begin that have no end (one at or before 0: the last lyrics
// lines, whatever their number, and every line of untimed lyrics) last to the end of audio of
// len ms; with len unknown, 100 ms, as an end before its begin does.
template <typename TCreate>
void EndLastLines(IScribaLoader* loader, const std::vector<int>& order, int len, TCreate* create) {
  if (order.empty()) return;
  const int last = loader->iGetDilgBeginMs(order.back());
  for (int i = static_cast<int>(order.size()) - 1; i >= 0 && loader->iGetDilgBeginMs(order[i]) == last; --i)
    if (loader->iGetDilgEndMs(order[i]) <= 0) create->iSetDilgEndMs(i, len != -1 ? len : last + 100);
}

// The loader's lines in the order of their begins (file order for equal ones), without those
// that begin at or past the end of audio of len ms; *past counts those.
std::vector<int> LinesInside(IScribaLoader* loader, int n, int len, int* past) {
  return TimeOrderInside(n, len, [loader](int i) { return loader->iGetDilgBeginMs(i); }, past);
}

QString Tr(const char* text) { return QCoreApplication::translate("CreateCw", text); }

std::string OptionText(const char* key, const char* fallback) {
  const char* out = nullptr;
  if (g_pOption && g_pOption->iGetText(key, &out) == 0 && out) return out;
  return fallback;
}

}  // namespace

QString UnreadLinesText(const QString& path, int n) {
  if (n == 1) return Tr("\"%1\": 1 line could not be read.").arg(path);
  return Tr("\"%1\": %2 lines could not be read.").arg(path).arg(n);
}

CScribaToMtrl::~CScribaToMtrl() {
  iReleaseSubLoader();
  uDeleteCreator();
}

void CScribaToMtrl::uDeleteCreator() {
  delete m_pCreator;
  m_pCreator = nullptr;
}

int CScribaToMtrl::iCreateSubLoader() {
  if (!m_pNatvLoader) m_pNatvLoader = CScribaLoaderDllWrapper::NewScribaLoader();
  if (!m_pNatvLoader) return -1;
  if (!m_pTrgtLoader) m_pTrgtLoader = CScribaLoaderDllWrapper::NewScribaLoader();
  if (!m_pTrgtLoader) return -1;
  return 0;
}

int CScribaToMtrl::iReleaseSubLoader() {
  if (m_pNatvLoader) CScribaLoaderDllWrapper::DeleteScribaLoader(m_pNatvLoader);
  m_pNatvLoader = nullptr;
  if (m_pTrgtLoader) CScribaLoaderDllWrapper::DeleteScribaLoader(m_pTrgtLoader);
  m_pTrgtLoader = nullptr;
  return 0;
}

int CScribaToMtrl::iCreateMtrl2Sub(const QString& trgtSubPath, const QString& trgtCharset,
                                   const QString& natvSubPath, const QString& natvCharset,
                                   const QString& dirBaseName, QString& errText) {
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kRunFunc, "+++Make courseware from two subtitle files.\n");
  int result = 0;
  try {
    uDeleteCreator();
    m_pCreator = NewCwCreate();
    if (!m_pCreator) {
      errText = LackOfMemory();
      CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "new NiCwIfo::IMtrlInfoFixedCreate;  error");
      throw SRunFailure{-1};
    }
    m_AudioLenMs = aAudioLenMs(aBeginCw(dirBaseName), kRunFunc);
    m_TrgtLang = OptionText("Lang/Target Language", "--");
    m_NatvLang = OptionText("Lang/Native Language", "--");
    if (!trgtSubPath.isEmpty())
      uCreateTrgtFile(trgtSubPath, trgtCharset, errText);
    else
      uCreateTrgtFileBlank(errText);
    if (!natvSubPath.isEmpty()) uCreateNatvFile(natvSubPath, natvCharset, errText);
    uDeleteCreator();
    // Without native lines there is nothing to pair, and a save in the editing mode would add
    // an empty native script.
    if (!natvSubPath.isEmpty()) uConfirmPairings(errText);
  } catch (const SRunFailure& failure) {
    result = failure.code;
  } catch (const std::exception& e) {
    errText = Tr("Error happens when importing scriba. Maybe programming bug, please contact the software provider!");
    CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "std exception: %s\n", e.what());
    result = -1;
  } catch (...) {
    errText = Tr("Unknown error when importing text subtitle. we sorry about this!");
    CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "Unknown error when importing txt subtitle. \n");
    result = -1;
  }
  uDeleteCreator();
  return result;
}

void CScribaToMtrl::uLoad(IScribaLoader* loader, const QString& subPath, const QString& charset,
                          const char* missingText, const char* func, QString& errText) {
  if (!loader) {
    errText = LackOfMemory();
    CWC_LOG(NmDbg::kDbgLvl_Err, func, "no subtitle loader\n");
    throw SRunFailure{-1};
  }
  NmPlatform::SEntryInfo entry;
  if (NmPlatform::ProbeEntry(subPath.toUtf8().toStdString(), true, &entry) != 0 || !entry.regular) {
    loader->iClear();
    errText = Tr(missingText) + subPath + "\n";
    throw SRunFailure{-1};
  }
  const int r = loader->iLoad(NmUtils::QStrToStdWStr(subPath).c_str(), NmUtils::QStrToStdWStr(charset).c_str());
  if (r != 0) {
    // Told by the page after the step, not by a box from this thread.
    CWC_LOG(NmDbg::kDbgLvl_Err, func, "Load text sub file error!\n");
    errText = NiDll::NiScribasLoader::LoaderReadsCharset(charset)
                  ? NiDll::NiScribasLoader::CErrorProcessing::GetLoaderErrText(r, subPath)
                  : NiDll::NiScribasLoader::UnreadableCharsetText(subPath, charset);
    throw SRunFailure{-1};
  }
  const int unread = loader->iGetUnreadLineCount();
  if (loader->iGetReadLineCount() > 0 && unread > 0) m_Notes.append(UnreadLinesText(subPath, unread));
}

void CScribaToMtrl::uCreateTrgtFile(const QString& subPath, const QString& charset, QString& errText) {
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kTrgtFunc, "+++\n");
  // The file is found and loaded before the old script is moved aside.
  uLoad(m_pTrgtLoader, subPath, charset, "Cannot find the target language subtitle file:", kTrgtFunc, errText);
  // The loader's stand-in line of a file without any is no courseware.
  if (m_pTrgtLoader->iGetReadLineCount() <= 0) {
    CWC_LOG(NmDbg::kDbgLvl_Err, kTrgtFunc, "No line read from the text sub file!\n");
    errText = NiDll::NiScribasLoader::NoSubtitleLineText(subPath);
    throw SRunFailure{-1};
  }
  int past = 0;
  const std::vector<int> order = LinesInside(m_pTrgtLoader, m_pTrgtLoader->iGetDilgCount(), m_AudioLenMs, &past);
  if (past > 0) m_Notes.append(PastTheEndText(subPath, past));
  const int n = static_cast<int>(order.size());
  aWriteTrgtScript(m_pCreator, m_AudioLenMs, n, kTrgtFunc, [&](NiCwIfo::ICwCreateTrgt* trgt, int len) {
    WriteLines(m_pTrgtLoader, order, len, trgt, &NiCwIfo::ICwCreateTrgt::iSetDilgOrigTxt);
    EndLastLines(m_pTrgtLoader, order, len, trgt);
  }, errText);
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kTrgtFunc, "----\n");
}

void CScribaToMtrl::uCreateTrgtFileBlank(QString& errText) {
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kBlankFunc, "+++\n");
  aWriteTrgtScript(m_pCreator, m_AudioLenMs, 0, kBlankFunc, nullptr, errText);
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kBlankFunc, "----\n");
}

void CScribaToMtrl::uCreateNatvFile(const QString& subPath, const QString& charset, QString& errText) {
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kNatvFunc, "++++\n");
  uLoad(m_pNatvLoader, subPath, charset, "Cannot find the native language subtitle file:", kNatvFunc, errText);
  // A file without a line (its stand-in line too) leaves the earlier native script.
  int past = 0;
  const std::vector<int> order = LinesInside(
      m_pNatvLoader, m_pNatvLoader->iGetReadLineCount() > 0 ? m_pNatvLoader->iGetDilgCount() : 0, m_AudioLenMs, &past);
  if (past > 0) m_Notes.append(PastTheEndText(subPath, past));
  const int n = static_cast<int>(order.size());
  if (n <= 0) return;
  aWriteNatvScript(m_pCreator, n, kNatvFunc, [&](NiCwIfo::ICwCreateNatv* natv) {
    WriteLines(m_pNatvLoader, order, m_AudioLenMs, natv, &NiCwIfo::ICwCreateNatv::iSetDilgTranTxt);
    EndLastLines(m_pNatvLoader, order, m_AudioLenMs, natv);
  }, errText);
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kNatvFunc, "----\n");
}

void CScribaToMtrl::uConfirmPairings(QString& errText) {
  std::unique_ptr<NiCwIfo::ICwIfo> cw(NewCwIfo());
  if (!cw) {
    errText = LackOfMemory();
    throw SRunFailure{-1};
  }
  // The reason is the one the call that failed gives: the load, or the save.
  int r = cw->iLoadFromDirBaseName(m_DirBaseNameW.c_str(), kCwLoad_Modi);
  int err = r != 0 ? cw->iGetLoadReadError(nullptr) : 0;
  if (r == 0) {
    NiCwIfo::ICwIfoDilg* dilg = cw->getIntfDilg();
    NiCwIfo::ICwIfoModi* modi = cw->getIntfModi();
    const int count = dilg ? dilg->iGetDilgCount() : 0;
    for (int i = 0; i < count; ++i) {
      int kind = 0, t = 0, n = 0;
      dilg->iGetDilgMergInfo(i, &kind, &t, &n);
      if ((kind == 2 || kind == 3) && modi) modi->iConfTranDilg(i, false);
    }
    r = cw->iUpdateToFiles();
    err = r != 0 ? cw->iGetSaveError(nullptr) : 0;
  }
  if (r != 0) {
    // The scripts are written; a failed reload or save of the pairings still fails the run.
    errText = SaveFailure(r, err, aOwnBase(true));
    if (errText.isEmpty()) errText = Tr("Internal error! lack of memory!\n");
    CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "Confirm the pairings of the new courseware error %d.\n", r);
    throw SRunFailure{-1};
  }
}

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate

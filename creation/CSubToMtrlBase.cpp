/*
 * Holds the steps that both subtitle writers share when they turn a loaded subtitle into a
 * courseware's scripts. A run calls aBeginCw first, because it stores the base name and the audio
 * hash that the script paths and both write methods read later. Each write method then picks a
 * base name through aStageScript, fills the creator and saves, and the old script either returns
 * or gives way to the new one. Failures travel as SRunFailure with their text already in errText.
 * The free functions at the end put dialogues in time order and keep them inside the audio.
 */
#include "creation/CSubToMtrlBase.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <utility>

#include "AppCwIfo.h"
#include "base/CFilesAside.h"
#include "base/CGetHash.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "platform/PlatformFile.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CErrorProcessing.h"
#include "shell/CwIfoDlls.h"

namespace NmCwCreate {
namespace NsSub2Mtrl {

// The swap empties m_Notes, so each note is handed out once and the next run starts a new list.
QStringList CSubToMtrlBase::iTakeNotes() {
  QStringList notes;
  notes.swap(m_Notes);
  return notes;
}

// Takes the suffix without its dot, and before the run, since aBeginCw builds the audio path from
// it.
int CSubToMtrlBase::iSetAudioSuffix(const QString& suffix) {
  m_AudioSuffix = suffix;
  return 0;
}

// These two defaults report success without touching errText, so a writer overrides just the kind
// of import it performs.
int CSubToMtrlBase::iMakeMtrl1Sub(const QString&, int, int, const QString&, QString&) { return 0; }

int CSubToMtrlBase::iCreateMtrl2Sub(const QString&, const QString&, const QString&, const QString&, const QString&,
                                    QString&) {
  return 0;
}

#define CWC_LOG(level, func, ...) NM_LOG((level), NmDbg::kDbgMod_CwC, 1, (func), __VA_ARGS__)

// Must come before the other steps of a run: aScriptPath, aOwnBase and both write methods depend
// on the members set here.
QString CSubToMtrlBase::aBeginCw(const QString& dirBaseName) {
  m_DirBaseName = dirBaseName;
  m_DirBaseNameW = NmUtils::QStrToStdWStr(dirBaseName);
  QString audioPath = dirBaseName + "." + m_AudioSuffix;
  // Scripts staged beside an audio file used where it is: that file has the courseware's own name.
  if (NmUtils::CFilesAside::IsRunName(dirBaseName.mid(dirBaseName.lastIndexOf('/') + 1) + "." + m_AudioSuffix) &&
      !NmPlatform::IsPlainFile(audioPath.toStdString()))
    audioPath = aOwnBase(true) + "." + m_AudioSuffix;
  NmUtils::NmHash::CGetHash hash;
  m_AudioHash = hash.GetFileHash(NmUtils::QStrToStdWStr(audioPath).c_str(), 0);
  // The cast to unsigned char matters because toupper is undefined for negative char values.
  for (char& c : m_AudioHash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return audioPath;
}

QString CSubToMtrlBase::aScriptPath(bool target) const {
  NiCwIfo::ICwFmtGlbl* fmt = GetCwFmtGlbl();
  // Without the format object, or when it gives no extension, the names fall back to "mt1" and
  // "mn1".
  const wchar_t* ext = fmt ? (target ? fmt->iGetTrgtExtn() : fmt->iGetNatvExtn()) : nullptr;
  const QString extn = ext ? QString::fromWCharArray(ext) : QString(target ? "mt1" : "mn1");
  return m_DirBaseName + "." + extn;
}

QString CSubToMtrlBase::aOwnBase(bool target) const {
  const QString script = aScriptPath(target);
  const QString own = NmUtils::CFilesAside::OwnPath(script);
  // Cuts the dot and extension off the own path by length: with "mt1" the script is 4 characters
  // longer than the base, so 4 go. This holds as long as OwnPath keeps the extension's length.
  return own.left(own.size() - (script.size() - m_DirBaseName.size()));
}

QString CSubToMtrlBase::aStageScript(NmUtils::CFilesAside* aside, bool target, QString& errText) const {
  const QString script = aScriptPath(target);
  // A caller's run gave a staged name already: that run sets aside and commits.
  if (NmUtils::CFilesAside::IsRunName(script.mid(script.lastIndexOf('/') + 1))) return m_DirBaseName;
  // Stays empty when either setting aside or staging fails, so a single check covers both.
  QString staged;
  if (aside->SetAside(script)) staged = aside->Stage(script);
  if (staged.isEmpty()) {
    errText = aside->Error();
    throw SRunFailure{-1};
  }
  return staged.left(staged.size() - (script.size() - m_DirBaseName.size()));
}

// The -1 passes on as "length unknown", which turns off the trimming in TimeOrderInside and
// EndInside instead of failing the run.
int CSubToMtrlBase::aAudioLenMs(const QString& audioPath, const char* func) const {
  const int len = NiDll::NiAudioDll::GetAudioLenMs(NmUtils::QStrToStdWStr(audioPath).c_str());
  if (len == -1) CWC_LOG(NmDbg::kDbgLvl_Wrn, func, "Cannot get the length of audio file \n");
  return len;
}

void CSubToMtrlBase::aWriteTrgtScript(NiCwIfo::ICwCreate* creator, int len, int n, const char* func,
                                      const std::function<void(NiCwIfo::ICwCreateTrgt*, int)>& fill,
                                      QString& errText) {
  NiCwIfo::ICwCreateTrgt* trgt = creator->getIntfTrgtCreate();
  if (!trgt) {
    errText = LackOfMemory();
    CWC_LOG(NmDbg::kDbgLvl_Err, func, "m_pICwIfoCreate->getIntfTrgtCreate\terror");
    throw SRunFailure{-1};
  }
  NmUtils::CFilesAside aside;
  const QString base = aStageScript(&aside, true, errText);
  // The file is created for exactly n dialogues, so fill must write rows 0 to n - 1 and no others.
  trgt->iCreateTrgtFile(NmUtils::QStrToStdWStr(base).c_str(), 0, n, NmUtils::QStrToStdStr(m_AudioSuffix).c_str(), len);
  trgt->iSetHash(m_AudioHash.c_str());
  trgt->iSetLang(m_TrgtLang.c_str());
  if (fill) fill(trgt, len);
  const int r = trgt->iUpdateTrgtFile();
  if (r != 0) {
    // Built from the own base name, since the user would not recognise the staged one.
    errText = SaveFailure(r, trgt->iGetSaveError(), aOwnBase(true));
    aside.Restore();
    CWC_LOG(NmDbg::kDbgLvl_Err, func, "Save mtrl target language script file error.\n");
    throw SRunFailure{-1};
  }
  if (!aside.Commit()) {
    // The commit's message can hold the staged base, so it is swapped for the given one in a copy.
    // When a caller's run gave the name, both are equal and nothing changes.
    errText = QString(aside.Error()).replace(base, m_DirBaseName);
    aside.Restore();
    throw SRunFailure{-1};
  }
}

void CSubToMtrlBase::aWriteNatvScript(NiCwIfo::ICwCreate* creator, int n, const char* func,
                                      const std::function<void(NiCwIfo::ICwCreateNatv*)>& fill,
                                      QString& errText) {
  NiCwIfo::ICwCreateNatv* natv = creator->getIntfNatvCreate();
  if (!natv) {
    errText = LackOfMemory();
    CWC_LOG(NmDbg::kDbgLvl_Err, func, "m_pICwIfoCreate->getIntfNatvCreate\terror");
    throw SRunFailure{-1};
  }
  // Follows the same order as the target script: stage, create, fill, save, then commit or
  // restore. No audio length is handed to fill here, so a caller that needs it must capture it.
  NmUtils::CFilesAside aside;
  const QString base = aStageScript(&aside, false, errText);
  natv->iCreateNatvFile(NmUtils::QStrToStdWStr(base).c_str(), n);
  natv->iSetHash(m_AudioHash.c_str());
  natv->iSetLang(m_NatvLang.c_str());
  if (fill) fill(natv);
  const int r = natv->iUpdateNatvFile();
  if (r != 0) {
    errText = SaveFailure(r, natv->iGetSaveError(), aOwnBase(false));
    aside.Restore();
    CWC_LOG(NmDbg::kDbgLvl_Err, func, "Save mtrl native language script file error.\n");
    throw SRunFailure{-1};
  }
  if (!aside.Commit()) {
    errText = QString(aside.Error()).replace(base, m_DirBaseName);
    aside.Restore();
    throw SRunFailure{-1};
  }
}

// Reads each begin once into a pair before sorting, so the comparison never calls back. Begins
// 300, 100, 300 give the order 1, 0, 2. A negative n gives an empty list, and the max keeps it
// from becoming a huge reserve.
std::vector<int> TimeOrder(int n, const std::function<int(int)>& begin) {
  std::vector<std::pair<int, int>> keyed;
  keyed.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) keyed.emplace_back(begin(i), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
  std::vector<int> order;
  order.reserve(keyed.size());
  for (const auto& k : keyed) order.push_back(k.second);
  return order;
}

std::vector<int> TimeOrderInside(int n, int len, const std::function<int(int)>& begin, int* past) {
  std::vector<int> order = TimeOrder(n, begin);
  // The list is sorted, so late lines sit together at its tail and trimming from there is enough.
  // With len 5000 and begins 1000, 5000, 4000, 7000 the order 0, 2, 1, 3 shrinks to 0, 2 and *past
  // becomes 2.
  size_t inside = order.size();
  if (len != -1)
    while (inside > 0 && begin(order[inside - 1]) >= len) --inside;
  *past = static_cast<int>(order.size() - inside);
  order.resize(inside);
  return order;
}

int EndInside(int b, int e, int len) {
  // The repair comes before the cap, so a repaired end is capped too: b 900, e 800, len 950 gives
  // 1000, then 950. The begin must lie before len, as TimeOrderInside ensures, or the cap would
  // put the end before it.
  if (e < b) e = b + 100;
  if (len != -1 && e > len) e = len;
  return e;
}

QString PastTheEndText(const QString& path, int n) {
  if (n == 1) return QCoreApplication::translate("CreateCw", "\"%1\": 1 line lies past the end of the recording.").arg(path);
  return QCoreApplication::translate("CreateCw", "\"%1\": %2 lines lie past the end of the recording.").arg(path).arg(n);
}

QString LackOfMemory() { return QCoreApplication::translate("CreateCw", "Internal error! lack of memory!\n"); }

QString SaveFailure(int code, int err, const QString& dirBaseName) {
  QString text = NiCwIfo::CErrorProcessing::GetErrorText(code, dirBaseName);
  const QString why = NmUtils::SystemReason(err);
  if (!why.isEmpty()) text += " (" + why + ")";
  return text;
}

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate

/*
 * Converts version-2 material into the courseware's target, native and private files. V2ToV3
 * measures and hashes the audio, hands both values to a CMtrlUpdateV2ToV3 and starts its Convert.
 * That one reads the material through the version-2 getter, sets existing files aside, fills the
 * three writers in memory order of create, set and update, and commits at the end. A failure on
 * the way restores what was set aside and returns -1.
 */
#include "shell/CMtrlUpdate.h"

#include <cerrno>
#include <memory>

#include "PelloryIntf.h"
#include "base/CFilesAside.h"
#include "base/CGetHash.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"
#include "shell/AudioErrorProcessing.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CErrorProcessing.h"
#include "shell/CMtrlV2ErrorProcessing.h"
#include "shell/CwIfoDlls.h"

namespace NiCwIfo {
namespace NmUpdate {

namespace {

const char kV2HistExtn[] = "mha";
// Wide because it goes into the path of the source audio; the writer takes its audio extension as
// narrow text.
const wchar_t kV2AudioExtn[] = L"ogg";
const char kV3AudioExtn[] = "ogg";
// The history loops below run over modes 0 to 3.
const int kLrnModeCount = 4;
// The version-2 flag kinds that the courseware keeps, each as the level of the same kind.
const int kCopiedFlagKinds[] = {kDilgDiff_Ls, kDilgDiff_Pr};

QString FromWide(const wchar_t* s) { return s ? QString::fromWCharArray(s) : QString(); }
// Null becomes an empty string, so a dialogue without text still gives the writer a valid pointer.
std::string Utf8(const wchar_t* s) { return s ? NmPlatform::WideToUtf8(s) : std::string(); }

// dstBase + "." + the library's extension of that file.
std::wstring FilePath(const wchar_t* dstBase, const wchar_t* extn) {
  return std::wstring(dstBase ? dstBase : L"") + L"." + (extn ? extn : L"");
}

}  // namespace

int CMtrlUpdate::V2ToV3(const wchar_t* srcBase, const char* srcBase8, const wchar_t* dstBase,
                        QString* errText) {
  CMtrlUpdateV2ToV3 convert;
  const std::wstring audio = FilePath(srcBase, kV2AudioExtn);
  const int lenMs = NiDll::NiAudioDll::GetAudioLenMs(audio.c_str());
  if (lenMs == -1)
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_CwI, 0, "NiCwIfo::NmUpdate::CMtrlUpdate::V2ToV3",
           "Cannot get the length of audio file \n");
  convert.SetAudioLenMs(lenMs);
  std::string hash;
  // Audio that could not be measured is not hashed, since the conversion is refused below anyway.
  if (lenMs >= 0) {
    NmUtils::NmHash::CGetHash hasher;
    const char* text = hasher.GetFileHash(audio.c_str(), 0);
    // Copied while the hasher is alive, so the hash does not depend on how long its buffer lasts.
    if (text) hash = text;
  }
  convert.SetHash(hash.c_str());
  // A courseware without its audio's length or hash name would be of no use: nothing is written.
  if (lenMs < 0 || hash.empty()) {
    if (errText)
      *errText = NiDll::NiAudioDll::CErrorProcessing::GetDecoderErrText(
          NiDll::NiAudioDll::kAudioDecoderErr_FileNotFound, QString::fromStdWString(audio));
    return -1;
  }
  return convert.Convert(srcBase, srcBase8, dstBase, errText);
}

int CMtrlUpdateV2ToV3::SetHash(const char* hash) {
  m_Hash = hash ? hash : "";
  return 0;
}

int CMtrlUpdateV2ToV3::SetAudioLenMs(int ms) {
  m_AudioLenMs = ms;
  return 0;
}

int CMtrlUpdateV2ToV3::Convert(const wchar_t* srcBase, const char* srcBase8, const wchar_t* dstBase,
                               QString* errText) {
  // No exception leaves Convert: one thrown during the copy ends as -1, with errText as it stood
  // at that moment.
  try {
    return aConvert(srcBase, srcBase8, dstBase, errText);
  } catch (...) {
    return -1;
  }
}

int CMtrlUpdateV2ToV3::aConvert(const wchar_t* srcBase, const char* srcBase8, const wchar_t* dstBase,
                                QString* errText) {
  NiDll::NiPelloryDll::IDllPellory* pellory = nullptr;
  GetCwIfoDlls(&pellory, nullptr);
  // A null pointer is allowed here, so the one test below covers both a missing library and a
  // getter that could not be made.
  std::unique_ptr<NmV2::IMtrlInfoGet> reader(pellory ? pellory->NewMtrlInfoGet() : nullptr);
  if (!reader) return -1;
  std::unique_ptr<ICwCreate> writer(NewCwCreate());
  ICwCreateTrgt* trgt = writer ? writer->getIntfTrgtCreate() : nullptr;
  ICwCreateNatv* natv = writer ? writer->getIntfNatvCreate() : nullptr;
  ICwCreatePriv* priv = writer ? writer->getIntfPrivCreate() : nullptr;
  if (!trgt || !natv || !priv) return -1;

  const uint32_t loaded = reader->iLoadFromFiles(srcBase, srcBase8, kV2HistExtn);
  if (loaded != 0) {
    if (errText) *errText = CErrorProcessing::GetErrorTextV2(static_cast<int>(loaded), FromWide(srcBase));
    return -1;
  }
  NmV2::IMtrlInfoGetFixed* fixed = reader->getIntfFixedGet();
  // Decides about the private file throughout: without a history it is neither created, filled nor
  // updated.
  const bool hasHist = reader->iGetHistExist();
  NmV2::IMtrlInfoGetHist* hist = hasHist ? reader->getIntfHistGet() : nullptr;
  if (!fixed || (hasHist && !hist)) return -1;
  const int prgpCount = fixed->iGetPrgpCount();
  const int dilgCount = reader->iGetDilgCount();

  // The scripts of a courseware already at dstBase wait aside until the new ones are all
  // written, and come back when one of them fails. The new ones are written under staged names
  // that no library lists, which take their own names at the commit; a dstBase that is a staged
  // name already is the caller's run's, written as it is and committed by the caller.
  ICwFmtGlbl* fmt = GetCwFmtGlbl();
  const QString trgtPath = FromWide(FilePath(dstBase, fmt->iGetTrgtExtn()).c_str());
  const QString natvPath = FromWide(FilePath(dstBase, fmt->iGetNatvExtn()).c_str());
  const QString privPath = FromWide(FilePath(dstBase, fmt->iGetPrivExtn()).c_str());
  const QString trgtExt = trgtPath.mid(FromWide(dstBase).size());
  // The courseware's own base name, for the texts.
  const QString ownTrgt = NmUtils::CFilesAside::OwnPath(trgtPath);
  // For a dstBase of "d/book" and a target path "d/book.abc", trgtExt is ".abc" with its dot, and
  // cutting four characters leaves "d/book".
  const QString ownBase = ownTrgt.left(ownTrgt.size() - trgtExt.size());
  const int slash = trgtPath.lastIndexOf('/');
  // Without a slash lastIndexOf gives -1, so the name tested starts at 0 and is the whole path.
  const bool callersRun = NmUtils::CFilesAside::IsRunName(trgtPath.mid(slash + 1));
  NmUtils::CFilesAside aside;
  std::wstring writeBase = dstBase ? dstBase : L"";
  // Ends the conversion after a failed step: writes the message with the courseware's own name,
  // puts the old files back and returns -1, so callers can return its result directly.
  const auto failed = [&](int code, int err) {
    if (errText) {
      *errText = ::NiCwIfo::CErrorProcessing::GetErrorText(code, ownBase);
      const QString why = NmUtils::SystemReason(err);
      if (!why.isEmpty()) *errText += " (" + why + ")";
    }
    aside.Restore();
    return -1;
  };
  // For failures of the set-aside object itself. Its error is copied before failed() calls Restore
  // on that object. writeBase is captured by reference, so the replacement covers the staged name
  // once there is one.
  const auto refused = [&](int code) {
    // A failed commit names the staged files: they are the courseware's.
    const QString error = QString(aside.Error()).replace(QString::fromStdWString(writeBase), ownBase);
    failed(code, 0);
    // Must follow failed(), which assigns errText and would wipe out the detail.
    if (errText) *errText += " " + error;
    return -1;
  };
  if (!callersRun) {
    // A folder that stands at a name stays, and the new file could not take its name.
    const auto blocked = [](const QString& path) { return NmPlatform::EntryExists(NmUtils::QStrToStdStr(path)); };
    // Each file goes through the same order: move the old one aside, make sure nothing is left at
    // the name, then stage the new one.
    if (!aside.SetAside(trgtPath)) return refused(kCwErr_TrgtSave);
    if (blocked(trgtPath)) return failed(kCwErr_TrgtSave, EISDIR);
    const QString stagedTrgt = aside.Stage(trgtPath);
    if (stagedTrgt.isEmpty()) return refused(kCwErr_TrgtSave);
    if (!aside.SetAside(natvPath)) return refused(kCwErr_NatvSave);
    if (blocked(natvPath)) return failed(kCwErr_NatvSave, EISDIR);
    if (aside.Stage(natvPath).isEmpty()) return refused(kCwErr_NatvSave);
    // An old private file is set aside even when the material has no history, otherwise the new
    // courseware would end up with the history of the former one.
    if (!aside.SetAside(privPath)) return refused(kCwErr_PrivSave);
    if (hasHist && blocked(privPath)) return failed(kCwErr_PrivSave, EISDIR);
    if (hasHist && aside.Stage(privPath).isEmpty()) return refused(kCwErr_PrivSave);
    // Taken from the target file alone, yet all three files are written from it, so staging must
    // give the three the same base name.
    writeBase = stagedTrgt.left(stagedTrgt.size() - trgtExt.size()).toStdWString();
  }
  trgt->iCreateTrgtFile(writeBase.c_str(), prgpCount, dilgCount, kV3AudioExtn, m_AudioLenMs);
  natv->iCreateNatvFile(writeBase.c_str(), dilgCount);
  if (hasHist) priv->iCreatePrivFile(writeBase.c_str(), dilgCount);
  // The same hash goes into every file that is created, after its create call.
  trgt->iSetHash(m_Hash.c_str());
  natv->iSetHash(m_Hash.c_str());
  if (hasHist) priv->iSetHash(m_Hash.c_str());

  const bool vobSub = fixed->iGetDilgType() == 1;
  if (vobSub) {
    const uint32_t* palette16 = nullptr;
    const uint32_t* custom4 = nullptr;
    bool customOn = false;
    fixed->iGetVobSubHdr(&palette16, &customOn, &custom4);
    // The same bytes: 16 and 4 colours of four bytes each.
    const uint8_t* palette64 = reinterpret_cast<const uint8_t*>(palette16);
    const uint8_t* colours16 = reinterpret_cast<const uint8_t*>(custom4);
    // The header is set only when both colour tables are there; each goes to the target and the
    // native file alike.
    if (palette64 && colours16) {
      trgt->iSetVobSubHdr(customOn, palette64, colours16);
      natv->iSetVobSubHdr(customOn, palette64, colours16);
    }
  }

  for (int i = 0; i < dilgCount; ++i) {
    const int beginMs = fixed->iGetDilgBeginMs(i);
    const int endMs = fixed->iGetDilgEndMs(i);
    trgt->iSetDilgBeginMs(i, beginMs);
    trgt->iSetDilgEndMs(i, endMs);
    natv->iSetDilgBeginMs(i, beginMs);
    natv->iSetDilgEndMs(i, endMs);
    // The target writer supplies the name, and the other files receive the same one, so a dialogue
    // is named alike in all of them.
    const char* givenName = trgt->iGetDilgName(i);
    // Kept as a copy because the writer is called again before the last use of the name.
    const std::string name = givenName ? givenName : "";
    natv->iSetDilgName(i, name.c_str());
    trgt->iSetDilgOrigTxt(i, Utf8(fixed->iGetDilgOrigTxt(i)).c_str());
    natv->iSetDilgTranTxt(i, Utf8(fixed->iGetDilgTranTxt(i)).c_str());
    if (hasHist) {
      priv->iSetDilgName(i, name.c_str());
      priv->iSetDilgBeginMs(i, beginMs);
      priv->iSetDilgEndMs(i, endMs);
      // A version-2 flag is just on or off, so the level becomes 1 or 0.
      for (int kind : kCopiedFlagKinds) priv->iSetDilgDiff(i, kind, hist->iGetDilgLrnFlag(kind, i) ? 1 : 0);
    }
    if (vobSub) {
      const uint8_t* packet = nullptr;
      int size = 0;
      int ctrlOffset = 0;
      // Only a result of 0 means that there is a packet; otherwise the dialogue is left without
      // one.
      if (fixed->iGetDilgOrigVobSubPacket(i, &packet, &size, &ctrlOffset) == 0)
        trgt->iSetVobSubPacket(i, packet, size, ctrlOffset);
      // Cleared so that nothing of the original's packet carries over to the translation's.
      packet = nullptr;
      size = ctrlOffset = 0;
      if (fixed->iGetDilgTranVobSubPacket(i, &packet, &size, &ctrlOffset) == 0)
        natv->iSetVobSubPacket(i, packet, size, ctrlOffset);
    }
  }

  // The end of each paragraph but the last is the delimiter to the next.
  for (int j = 0; j < prgpCount - 1; ++j) {
    int beginMs = 0;
    int endMs = 0;
    // A paragraph whose times cannot be read gets no delimiter set here.
    if (fixed->iGetPrgpInfo(j, &beginMs, &endMs) == 0) trgt->iSetPrgpDlmtMs(j, endMs);
  }

  if (hasHist) {
    for (int m = 0; m < kLrnModeCount; ++m) priv->iSetLrnFrst(m, hist->iGetLrnFrst(m));
    for (int m = 0; m < kLrnModeCount; ++m) priv->iSetLrnLast(m, hist->iGetLrnLast(m));
    for (int m = 0; m < kLrnModeCount; ++m) priv->iSetLrnTotalS(m, hist->iGetLrnTotalS(m));
  }

  // The updates run one after the other and the first failure stops them. Nothing has been
  // committed by then, so failed() can still bring the old files back.
  int code = trgt->iUpdateTrgtFile();
  if (code != 0) return failed(code, trgt->iGetSaveError());
  code = natv->iUpdateNatvFile();
  if (code != 0) return failed(code, natv->iGetSaveError());
  if (hasHist) {
    code = priv->iUpdatePrivFile();
    if (code != 0) return failed(code, priv->iGetSaveError());
  }
  // Comes after all updates because here the staged files take their own names. In a caller's run
  // this call staged nothing, and the files wait for the caller's commit.
  if (!aside.Commit()) return refused(kCwErr_TrgtSave);

  // Reset after success only: another Convert needs SetHash and SetAudioLenMs again, while a retry
  // after a failure still has both values.
  m_Hash.clear();
  m_AudioLenMs = -1;
  return 0;
}

}  // namespace NmUpdate
}  // namespace NiCwIfo

/*
 * Imports a picture subtitle: it loads the index, picks one stream for the target and one for the
 * native language, and writes their packets with times and colours into the courseware's scripts.
 * iMakeMtrl1Sub drives the run and the base class stages and saves each script. The loader
 * outlives a run and has one selected stream at a time, so each script selects its stream, orders
 * its pictures and writes them before the next one starts. The creator lives for a single run. The
 * palette pointers come from the loader and are dropped with it.
 */
#include "creation/CVobSubToMtrl.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "AppCwIfo.h"
#include "base/DbgGlobal.h"
#include "base/PathUtils.h"
#include "options/IOption.h"
#include "outside/VobSub.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CErrorProcessing.h"
#include "shell/CVobSubLoaderDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "shell/TVobSubLoader.h"

namespace NmCwCreate {
namespace NsSub2Mtrl {

namespace {

using NiDll::NiVobSubDll::IVobSubLoader;

const char kRunFunc[] = "NmCwCreate::NsSub2Mtrl::CVobSubToMtrl::iMakeMtrl1Sub";
const char kTrgtFunc[] = "NmCwCreate::NsSub2Mtrl::CVobSubToMtrl::uCreateTrgtFile";
const char kBlankFunc[] = "NmCwCreate::NsSub2Mtrl::CVobSubToMtrl::uCreateTrgtFileBlank";
const char kNatvFunc[] = "NmCwCreate::NsSub2Mtrl::CVobSubToMtrl::uCreateNatvFile";

#define CWC_LOG(level, func, ...) NM_LOG((level), NmDbg::kDbgMod_CwC, 1, (func), __VA_ARGS__)

QString Tr(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// The fallback serves when there is no option store, the key cannot be read or the text is null;
// an empty text that was read is returned as it is.
std::string OptionText(const char* key, const std::string& fallback) {
  const char* out = nullptr;
  if (g_pOption && g_pOption->iGetText(key, &out) == 0 && out) return out;
  return fallback;
}

// The loader's colour words as the data library stores them: 4 bytes each, low byte first.
struct SPaletteBytes {
  // 16 original and 4 custom colours at 4 bytes each make the 64 and 16 bytes.
  uint8_t orig[64] = {};
  uint8_t custom[16] = {};
};

// Shifting makes the byte order independent of the machine: 0x00112233 is stored as 33 22 11 00. A
// null words pointer gives zero bytes, so a loader without custom colours still yields a full
// header.
void ToBytes(const unsigned int* words, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i) {
    const uint32_t w = words ? words[i] : 0;
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<uint8_t>(w >> (8 * b));
  }
}

SPaletteBytes PaletteBytes(const unsigned int* orig, const unsigned int* custom) {
  SPaletteBytes pal;
  ToBytes(orig, 16, pal.orig);
  ToBytes(custom, 4, pal.custom);
  return pal;
}

// Writes the pictures of the selected stream that begin inside audio of len ms (-1 unknown: all)
// into a script's creator, in the order of their begins (the stream's order for equal ones); each
// ends after it begins and not past the audio.
template <typename TCreate>
void WriteDialogues(IVobSubLoader* loader, TCreate* create, const std::vector<int>& order, int len) {
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    // Here i is the row in the script and from the picture in the stream. With the order 2, 0 the
    // stream's picture 2 becomes row 0. The script must have been created for order.size() rows.
    const int from = order[i];
    const int b = loader->iGetDilgBeginMs(from);
    create->iSetDilgBeginMs(i, b);
    create->iSetDilgEndMs(i, EndInside(b, loader->iGetDilgEndMs(from), len));
    // Starts as null so that a picture for which the loader gives no packet is skipped below; its
    // row keeps its times.
    const unsigned char* bytes = nullptr;
    int packetLen = 0, dataLen = 0;
    loader->iGetDilgPacket(from, &bytes, &packetLen, &dataLen);
    // A packet whose control part would start past its end is not a packet.
    if (bytes && packetLen > 0 && dataLen >= 0 && dataLen <= packetLen)
      create->iSetVobSubPacket(i, bytes, packetLen, dataLen);
  }
}

}  // namespace

CVobSubToMtrl::~CVobSubToMtrl() {
  iReleaseSubLoader();
  uDeleteCreator();
}

void CVobSubToMtrl::uDeleteCreator() {
  delete m_pCreator;
  m_pCreator = nullptr;
}

int CVobSubToMtrl::iCreateSubLoader() {
  // An existing loader is kept, so repeated calls neither leak it nor lose an adopted one.
  if (!m_pVobSubLoader) m_pVobSubLoader = NiDll::NiVobSubDll::CVobSubLoaderDllWrapper::NewVobSubLoader();
  return m_pVobSubLoader ? 0 : -1;
}

int CVobSubToMtrl::iReleaseSubLoader() {
  delete m_pVobSubLoader;
  m_pVobSubLoader = nullptr;
  // Both palettes were obtained from the loader just deleted, so they must not outlive it.
  m_pOrigPalette = m_pCustomPalette = nullptr;
  return 0;
}

// Takes ownership: the loader is deleted on release, on the next adoption or in the destructor.
// Adopting the current one returns early, as releasing it first would leave a dangling pointer.
void CVobSubToMtrl::AdoptSubLoader(IVobSubLoader* loader) {
  if (loader == m_pVobSubLoader) return;
  iReleaseSubLoader();
  m_pVobSubLoader = loader;
}

int CVobSubToMtrl::iMakeMtrl1Sub(const QString& idxPathNoExt, int trgtLangIdx, int natvLangIdx,
                                 const QString& dirBaseName, QString& errText) {
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kRunFunc, "Make courseware from vobsub subtitle file.\n");
  int result = 0;
  try {
    // Each run starts with a new creator, so nothing from an earlier script carries over.
    uDeleteCreator();
    m_pCreator = NewCwCreate();
    if (!m_pCreator) {
      errText = LackOfMemory();
      CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "new NiCwIfo::IMtrlInfoFixedCreate;  error");
      throw SRunFailure{-1};
    }
    if (!m_pVobSubLoader) {
      errText = LackOfMemory();
      CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "no vob sub loader\n");
      throw SRunFailure{-1};
    }
    m_IdxPathNoExt = idxPathNoExt;
    // Loading comes before any script is touched, so an unreadable subtitle leaves the existing
    // scripts as they were.
    const int r = m_pVobSubLoader->iLoad(NmUtils::QStrToStdWStr(idxPathNoExt).c_str());
    if (r != 0) {
      // Told by the page after the step, not by a box from this thread.
      errText = NiDll::NiVobSubDll::TVobSubLoader::GetErrorText(r, idxPathNoExt);
      if (errText.isEmpty()) errText = LackOfMemory();
      CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "Load vob sub file error!\n");
      throw SRunFailure{-1};
    }
    // An index outside the file is treated like -1, "no stream": with 2 streams, index 2 becomes
    // -1. The target script is then written blank, and the native one is not written at all.
    const int count = m_pVobSubLoader->iGetLangIndxCount();
    if (trgtLangIdx != -1 && (trgtLangIdx < 0 || trgtLangIdx >= count)) {
      CWC_LOG(NmDbg::kDbgLvl_Ifo, kRunFunc, "Have no target language subtitle!\n");
      trgtLangIdx = -1;
    }
    if (natvLangIdx != -1 && (natvLangIdx < 0 || natvLangIdx >= count)) {
      CWC_LOG(NmDbg::kDbgLvl_Ifo, kRunFunc, "Have no native language subtitle!\n");
      natvLangIdx = -1;
    }

    const QString audioPath = aBeginCw(dirBaseName);
    // Needed before either script is written, since both leave out pictures that begin past this
    // length.
    m_AudioLenMs = aAudioLenMs(audioPath, kRunFunc);

    m_pOrigPalette = m_pVobSubLoader->iGetPalette();
    m_bCustomColours = false;
    // Cleared first, so that colours of an earlier run cannot remain if the loader sets none.
    m_pCustomPalette = nullptr;
    m_pVobSubLoader->iGetCustomColors(&m_bCustomColours, &m_pCustomPalette);

    // Chooses the language in three steps: the stream's own code, then the user's option, then the
    // value the member already holds.
    auto streamLang = [this](int idx, const char* option, const std::string& fallback) {
      char code[4] = {0, 0, 0, 0};
      if (m_pVobSubLoader->iGetLangIndxInfo(idx, code, 4, nullptr, 0) == 0) {
        // Ends the text after at most three characters, whatever the loader wrote into the buffer.
        code[3] = 0;
        if (code[0]) return std::string(code);
      }
      return OptionText(option, fallback);
    };
    if (trgtLangIdx != -1) m_TrgtLang = streamLang(trgtLangIdx, "Lang/Target Language", m_TrgtLang);
    if (natvLangIdx != -1) m_NatvLang = streamLang(natvLangIdx, "Lang/Native Language", m_NatvLang);

    // The target goes first, and its failure throws past the native step. A native failure comes
    // after the target script has been saved, so that one stays.
    if (trgtLangIdx != -1)
      uCreateTrgtFile(trgtLangIdx, errText);
    else
      uCreateTrgtFileBlank(errText);
    if (natvLangIdx != -1) uCreateNatvFile(natvLangIdx, errText);
  } catch (const SRunFailure& failure) {
    // The thrower has already filled errText, so only the code is taken over.
    result = failure.code;
  } catch (const std::exception& e) {
    errText = Tr("Error happens when importing vobsub. Maybe programming bug, please contact software provider!");
    CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "std exception: %s\n", e.what());
    result = -1;
  } catch (...) {
    errText = Tr("Unknown error when importing vobsub. we sorry about this!");
    CWC_LOG(NmDbg::kDbgLvl_Err, kRunFunc, "Unknown error when importing vobsub. \n");
    result = -1;
  }
  // Reached after success and failure alike, because the handlers above swallow every exception.
  uDeleteCreator();
  return result;
}

// Must run before pictures are counted, ordered or read, because the loader's dialogue calls take
// no stream and refer to the selected one. Returns that stream's picture count.
int CVobSubToMtrl::uSelectStream(int langIdx, const char* func, QString& errText) {
  const int r = m_pVobSubLoader->iSetLangIndx(langIdx);
  if (r != 0) {
    errText = NiDll::NiVobSubDll::TVobSubLoader::GetErrorText(r, m_IdxPathNoExt);
    // The loader's error table may have no text for r; the user then still gets a message with the
    // stream and the file.
    if (errText.isEmpty())
      errText = Tr("Cannot select the subtitle stream %1 of %2\n").arg(langIdx).arg(m_IdxPathNoExt);
    CWC_LOG(NmDbg::kDbgLvl_Err, func, "Select vob sub stream %d error 0x%x\n", langIdx, r);
    throw SRunFailure{-1};
  }
  return m_pVobSubLoader->iGetDilgCount();
}

// Works on the stream selected last; langIdx serves only to name it in the note.
std::vector<int> CVobSubToMtrl::uPicturesInside(int n, int langIdx) {
  int past = 0;
  std::vector<int> order =
      TimeOrderInside(n, m_AudioLenMs, [this](int i) { return m_pVobSubLoader->iGetDilgBeginMs(i); }, &past);
  if (past > 0) m_Notes.append(PastTheEndText(Tr("%1.idx, stream %2").arg(m_IdxPathNoExt).arg(langIdx), past));
  return order;
}

void CVobSubToMtrl::uCreateTrgtFile(int langIdx, QString& errText) {
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kTrgtFunc, "++++\n");
  const int n = uSelectStream(langIdx, kTrgtFunc, errText);
  if (n <= 0) {
    // A stream without pictures still leaves the courseware a target script.
    CWC_LOG(NmDbg::kDbgLvl_Wrn, kTrgtFunc, "The target language subtitle has no picture.\n");
    // Selecting the stream does not affect the palette, so the blank script carries the same
    // colour header.
    uCreateTrgtFileBlank(errText);
    return;
  }
  const std::vector<int> order = uPicturesInside(n, langIdx);
  const SPaletteBytes pal = PaletteBytes(m_pOrigPalette, m_pCustomPalette);
  // The script is sized by the pictures kept, not by n. If all of them begin past the audio, it is
  // saved with its header and no rows.
  aWriteTrgtScript(m_pCreator, m_AudioLenMs, static_cast<int>(order.size()), kTrgtFunc,
                   [&](NiCwIfo::ICwCreateTrgt* trgt, int len) {
                     trgt->iSetVobSubHdr(m_bCustomColours, pal.orig, pal.custom);
                     WriteDialogues(m_pVobSubLoader, trgt, order, len);
                   },
                   errText);
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kTrgtFunc, "----\n");
}

void CVobSubToMtrl::uCreateTrgtFileBlank(QString& errText) {
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kBlankFunc, "++++\n");
  const SPaletteBytes pal = PaletteBytes(m_pOrigPalette, m_pCustomPalette);
  // Zero dialogues, but still the hash, language and colours, so the courseware has a complete
  // target script.
  aWriteTrgtScript(m_pCreator, m_AudioLenMs, 0, kBlankFunc, [&](NiCwIfo::ICwCreateTrgt* trgt, int) {
    trgt->iSetVobSubHdr(m_bCustomColours, pal.orig, pal.custom);
  }, errText);
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kBlankFunc, "----\n");
}

void CVobSubToMtrl::uCreateNatvFile(int langIdx, QString& errText) {
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kNatvFunc, "++++\n");
  const int n = uSelectStream(langIdx, kNatvFunc, errText);
  if (n <= 0) {
    CWC_LOG(NmDbg::kDbgLvl_Wrn, kNatvFunc, "The native language subtitle has no picture.\n");
    // Unlike the target, a native stream without pictures writes nothing, and an earlier native
    // script stays in place.
    return;
  }
  const std::vector<int> order = uPicturesInside(n, langIdx);
  // The same holds when every picture begins past the audio; the note from uPicturesInside tells
  // the user.
  if (order.empty()) return;
  const SPaletteBytes pal = PaletteBytes(m_pOrigPalette, m_pCustomPalette);
  aWriteNatvScript(m_pCreator, static_cast<int>(order.size()), kNatvFunc, [&](NiCwIfo::ICwCreateNatv* natv) {
    natv->iSetVobSubHdr(m_bCustomColours, pal.orig, pal.custom);
    // The length comes from the member, as the native writer passes none to its callback.
    WriteDialogues(m_pVobSubLoader, natv, order, m_AudioLenMs);
  }, errText);
  CWC_LOG(NmDbg::kDbgLvl_Dbg, kNatvFunc, "----\n");
}

}  // namespace NsSub2Mtrl
}  // namespace NmCwCreate

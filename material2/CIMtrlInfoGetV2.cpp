/*
 * Loads a material and its history for reading only and serves the values from memory.
 * iLoadFromFiles drops the previous content, loads the material, then loads the history with the
 * dialogue count just found. A material failure ends the load, while a history that is absent or
 * not readable is accepted and only leaves the flag down. The text and subtitle getters check the
 * type first, so a call meant for the other type finds nothing.
 */
#include "material2/CIMtrlInfoGetV2.h"

#include "material2/CFileAccessV2.h"
#include "material2/MtrlErrV2.h"

namespace NmPellory {

uint32_t CIMtrlInfoGetFixedV2::Load(const std::wstring& mtrlBase) {
  for (std::wstring& s : m_info) s.clear();
  try {
    return m_fixed.LoadReadOnly(CMtrlInfoFixedV2::FileNameOf(mtrlBase));
  } catch (...) {
    m_fixed.Unload();
    return kMtrlV2Err_Unknown;
  }
}

int CIMtrlInfoGetFixedV2::iGetDilgType() { return m_fixed.Loaded() ? m_fixed.Dilg().Type() : CDilgMgrV2::kType_None; }

int CIMtrlInfoGetFixedV2::iGetPrgpCount() { return m_fixed.Loaded() ? m_fixed.Prgp().Count() : 0; }

int CIMtrlInfoGetFixedV2::iGetPrgpInfo(int i, int* beginMs, int* endMs) {
  const bool ok = m_fixed.Loaded() && m_fixed.Prgp().Valid(i);
  if (beginMs) *beginMs = ok ? m_fixed.Prgp().At(i).beginMs : 0;
  if (endMs) *endMs = ok ? m_fixed.Prgp().At(i).endMs : 0;
  // With nothing loaded this is -1, where the editable CIMtrlInfoFixedV2 answers 0.
  return ok ? 0 : -1;
}

int CIMtrlInfoGetFixedV2::iGetDilgBeginMs(int i) { return m_fixed.Loaded() ? m_fixed.Dilg().BeginMs(i) : 0; }

int CIMtrlInfoGetFixedV2::iGetDilgEndMs(int i) { return m_fixed.Loaded() ? m_fixed.Dilg().EndMs(i) : 0; }

const wchar_t* CIMtrlInfoGetFixedV2::iGetDilgOrigTxt(int i) {
  return IsTxt() ? m_fixed.Dilg().OrigText(i).c_str() : L"";
}

const wchar_t* CIMtrlInfoGetFixedV2::iGetDilgTranTxt(int i) {
  return IsTxt() ? m_fixed.Dilg().TranText(i).c_str() : L"";
}

int CIMtrlInfoGetFixedV2::iGetVobSubInfo(const wchar_t** s1, const wchar_t** s2, const wchar_t** s3,
                                         const wchar_t** s4) {
  const wchar_t** out[4] = {s1, s2, s3, s4};
  const bool vob = IsVobSub();
  // The texts are kept in m_info so that the pointers stay good until the next call or load. Info
  // counts from 1, so slot 0 holds text 1.
  for (int n = 0; n < 4; ++n) {
    m_info[n] = vob ? m_fixed.Dilg().VobSub().Info(n + 1) : std::wstring();
    if (out[n]) *out[n] = m_info[n].c_str();
  }
  return 0;
}

int CIMtrlInfoGetFixedV2::iGetVobSubHdr(const uint32_t** palette16, bool* customOn, const uint32_t** custom4) {
  // Answers 0 but leaves the outputs as they were, so callers must set them beforehand.
  if (!IsVobSub()) return 0;
  const CDilgInfoVobSubBaseV2& v = m_fixed.Dilg().VobSub();
  if (palette16) *palette16 = v.Palette();
  if (customOn) *customOn = v.CustomOn();
  if (custom4) *custom4 = v.Custom();
  return 0;
}

int CIMtrlInfoGetFixedV2::uPacket(int i, bool orig, const uint8_t** packet, int* size, int* ctrlOffset) {
  const uint8_t* p = nullptr;
  int n = 0, ctrl = 0, result = -1;
  if (IsTxt()) {
    // A text material has no packets, which is no error: 0 with a null packet and zeros. With
    // nothing loaded the result stays -1.
    result = 0;
  } else if (IsVobSub()) {
    result = m_fixed.Dilg().VobSub().ReadPacket(i, orig, &p, &n, &ctrl);
    // Nothing a failed read may have set reaches the caller.
    if (result != 0) p = nullptr, n = 0, ctrl = 0;
  }
  if (packet) *packet = p;
  if (size) *size = n;
  if (ctrlOffset) *ctrlOffset = ctrl;
  return result;
}

int CIMtrlInfoGetFixedV2::iGetDilgOrigVobSubPacket(int i, const uint8_t** packet, int* size, int* ctrlOffset) {
  return uPacket(i, true, packet, size, ctrlOffset);
}

int CIMtrlInfoGetFixedV2::iGetDilgTranVobSubPacket(int i, const uint8_t** packet, int* size, int* ctrlOffset) {
  return uPacket(i, false, packet, size, ctrlOffset);
}

uint32_t CIMtrlInfoGetV2::iLoadFromFiles(const wchar_t* mtrlBase, const char* histBase, const char* histExtn) {
  m_histLoaded = false;
  m_fixed.Unload();
  m_hist.Model().Clear();
  const uint32_t code = m_fixed.Load(mtrlBase ? mtrlBase : L"");
  if (code != 0) return code;

  const std::string path = std::string(histBase ? histBase : "") + "." + (histExtn ? histExtn : "");
  // Only a file that can be read is loaded, read-only or not; its permissions stay as they are.
  const EnFileAccessV2 access = QueryFileAccess(path);
  if (access != kFileAccess_ReadWrite && access != kFileAccess_ReadOnly) return 0;
  const uint32_t histCode = m_hist.Model().Load(path, m_fixed.DilgCount(), false);
  if (histCode != 0) {
    // The material stays loaded although the code is nonzero; only the history is dropped.
    m_hist.Model().Clear();
    return histCode;
  }
  // Load can answer 0 without having taken the file, so the flag follows the model and not the
  // code.
  m_histLoaded = m_hist.Model().Loaded();
  if (!m_histLoaded) m_hist.Model().Clear();  // a dropped file contributes nothing
  return 0;
}

}  // namespace NmPellory

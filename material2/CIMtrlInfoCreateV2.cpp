/*
 * Builds a new material in memory, then writes it together with an optional history. iCreateFiles
 * comes first, as it sets up the models that the setters fill, and iSaveToFiles ends the sequence.
 * Creation answers 0 even when the material could not be set up, so that shows only in the code of
 * the save.
 */
#include "material2/CIMtrlInfoCreateV2.h"

#include "material2/MtrlErrV2.h"

namespace NmPellory {

namespace {

std::wstring Str(const wchar_t* s) { return s ? std::wstring(s) : std::wstring(); }

}  // namespace

void CIMtrlInfoFixedCreateV2::Create(const std::wstring& mtrlBase, int prgpCount, int dilgCount,
                                     const std::wstring& auExtn, int dilgType) {
  try {
    m_fixed.CreateNew(CMtrlInfoFixedV2::FileNameOf(mtrlBase), prgpCount, dilgCount, auExtn, dilgType);
  } catch (...) {
    m_fixed.Unload();  // no file name: the save answers the internal code
  }
}

int CIMtrlInfoFixedCreateV2::iSetPrgpInfo(int i, int beginMs, int endMs) {
  // Every nonzero answer of the model is folded into -1.
  return m_fixed.Prgp().SetInfo(i, beginMs, endMs) == 0 ? 0 : -1;
}

int CIMtrlInfoFixedCreateV2::iSetDilgBeginMs(int i, int ms) {
  m_fixed.Dilg().SetBeginMs(i, ms);
  return 0;
}

int CIMtrlInfoFixedCreateV2::iSetDilgEndMs(int i, int ms) {
  m_fixed.Dilg().SetEndMs(i, ms);
  return 0;
}

int CIMtrlInfoFixedCreateV2::iSetDilgOrigTxt(int i, const wchar_t* text) {
  m_fixed.Dilg().SetOrigText(i, Str(text));
  return 0;
}

int CIMtrlInfoFixedCreateV2::iSetDilgTranTxt(int i, const wchar_t* text) {
  m_fixed.Dilg().SetTranText(i, Str(text));
  return 0;
}

int CIMtrlInfoFixedCreateV2::iSetVobSubInfo(const wchar_t* s1, const wchar_t* s2, const wchar_t* s3,
                                            const wchar_t* s4) {
  if (IsVobSub()) m_fixed.Dilg().VobSub().SetInfo(Str(s1), Str(s2), Str(s3), Str(s4));
  return 0;
}

int CIMtrlInfoFixedCreateV2::iSetVobSubHdr(const uint32_t* palette16, bool customOn, const uint32_t* custom4) {
  if (!IsVobSub()) return 0;
  // Stands in for a null palette or null custom colours, so SetColours gets a readable array
  // either way.
  static const uint32_t kZero[16] = {};
  m_fixed.Dilg().VobSub().SetColours(palette16 ? palette16 : kZero, customOn, custom4 ? custom4 : kZero);
  return 0;
}

int CIMtrlInfoFixedCreateV2::iAddDilgOrigVobSubPacket(int i, const uint8_t* packet, int size, int ctrlOffset) {
  // Packets for a material of another type are dropped, and the answer is still 0.
  if (IsVobSub()) m_fixed.Dilg().VobSub().AddPacket(i, true, packet, size, ctrlOffset);
  return 0;
}

int CIMtrlInfoFixedCreateV2::iAddDilgTranVobSubPacket(int i, const uint8_t* packet, int size, int ctrlOffset) {
  if (IsVobSub()) m_fixed.Dilg().VobSub().AddPacket(i, false, packet, size, ctrlOffset);
  return 0;
}

void CIMtrlInfoHistCreateV2::Create(const std::string& path, int dilgCount) {
  m_hist.Clear();
  if (m_hist.Load(path, dilgCount, true) != 0) {
    // An unreadable or locked file is not taken over; the save reports what stops its write.
    m_hist.Reset(dilgCount);
    m_hist.MarkChanged();
  }
  m_on = true;
}

int CIMtrlInfoCreateV2::iCreateFiles(const wchar_t* mtrlBase, const char* histBase, int prgpCount, int dilgCount,
                                     const wchar_t* auExtn, const char* histExtn, int dilgType) {
  // Switched off first: without a history extension in this call, the history of an earlier one
  // would otherwise stay on and be saved again.
  m_hist.Off();
  m_fixed.Create(Str(mtrlBase), prgpCount, dilgCount, Str(auExtn), dilgType);
  // The base "a" and the extension "x" give the path "a.x"; a null or empty extension means no
  // history.
  if (histExtn && *histExtn) m_hist.Create(std::string(histBase ? histBase : "") + "." + histExtn, dilgCount);
  return 0;
}

uint32_t CIMtrlInfoCreateV2::iSaveToFiles() {
  const uint32_t code = m_fixed.Save();
  // A material that failed to save keeps the history from being written at all.
  if (code != 0 || !m_hist.On()) return code;
  return m_hist.Save();
}

}  // namespace NmPellory

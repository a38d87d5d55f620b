/*
 * Moves the body header of the target script between its fields and the children of one XML
 * element. In both directions a required child that fails throws a text, which the same method
 * catches, logs and turns into the returned error code. Reading requires Lang, AuExtn and AuLenMs,
 * while saving requires every field.
 */
#include "cwdata/CCwIfoTrgtHdr.h"

#include "base/DbgGlobal.h"
#include "cwdata/CCwFileCommon.h"
#include "CwErr.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

// Assigning a fresh object also brings back the defaults that are not empty, Idx -1 and Lang "--",
// and clears m_bChanged, so values are set after a reset and not before.
void CCwIfoTrgtHdr::aReset() { *this = CCwIfoTrgtHdr(); }

// After a throw, the fields read so far keep their new values and m_bChanged stays as it was; the
// caller must not take the header as read.
int CCwIfoTrgtHdr::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  // Holds a usable error from the start; the helpers of required fields get its address to report
  // their own.
  int code = kCwErr_TrgtFormat;
  int result = 0;
  try {
    CXmlItemUtils::GetChildText(elem, "GroupNm", m_GroupNm, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildText(elem, "SubGroupNm", m_SubGroupNm, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(elem, "Idx", m_Idx, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildText(elem, "CwNm", m_CwNm, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildText(elem, "Lang", m_Lang, true, kCwErr_TrgtFormat,
                                "Cannot get language id name xml elem!", &code);
    // A missing proficiency fails the read only after the other fields are in.
    if (CXmlItemUtils::GetChildText(elem, "LnPrfcy", m_LnPrfcy, false, 0, nullptr, nullptr) != 0)
      result = kCwErr_TrgtFormat;
    CXmlItemUtils::GetChildText(elem, "Dscr", m_Dscr, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildText(elem, "AuExtn", m_AuExtn, true, kCwErr_TrgtFormat,
                                "Cannot get audio file extn xml elem!", &code);
    CXmlItemUtils::GetChildInt(elem, "AuLenMs", m_AuLenMs, true, kCwErr_TrgtFormat,
                               "Cannot get audio len xml elem!", &code);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, "NmCwFileV3::CCwIfoTrgtHdr::aLoadFromXmlElem",
           "%s\n", text);
    return code;
  }
  // Also reached when only LnPrfcy was missing: the flag is cleared although an error is returned.
  m_bChanged = false;
  return result;
}

// Each field is handed over whatever its value, empty texts included.
int CCwIfoTrgtHdr::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  int code = kCwErr_TrgtSave;
  try {
    CCwFileCommon::aAddChildText(elem, "GroupNm", m_GroupNm.c_str(), true, kCwErr_TrgtSave,
                                "Cannot save group name  xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "SubGroupNm", m_SubGroupNm.c_str(), true, kCwErr_TrgtSave,
                                "Cannot save sub group name  xml elem!", &code);
    CXmlItemUtils::AddChildInt(elem, "Idx", m_Idx, true, kCwErr_TrgtSave,
                               "Cannot save index xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "CwNm", m_CwNm.c_str(), true, kCwErr_TrgtSave,
                                "Cannot save show name  xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "Lang", m_Lang.c_str(), true, kCwErr_TrgtSave,
                                "Cannot save lang id xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "LnPrfcy", m_LnPrfcy.c_str(), true, kCwErr_TrgtFormat,
                                "Cannot save language profeciency xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "Dscr", m_Dscr.c_str(), true, kCwErr_TrgtSave,
                                "Cannot save description  xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "AuExtn", m_AuExtn.c_str(), true, kCwErr_TrgtSave,
                                "Cannot save audio file extn xml elem!", &code);
    CXmlItemUtils::AddChildInt(elem, "AuLenMs", m_AuLenMs, true, kCwErr_TrgtSave,
                               "Cannot save audio length xml elem!", &code);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, "NmCwFileV3::CCwIfoTrgtHdr::aSaveToXmlElem",
           "%s\n", text);
    return code;
  }
  // The elements exist now but no file is written yet; CCwIfoTrgt raises the flag again if its
  // write fails.
  m_bChanged = false;
  return 0;
}

}  // namespace NmCwFileV3

/*
 * Reads and writes the three texts of the native script's body header and keeps one changed flag
 * for them. The setters raise the flag, and a load or save that completes clears it. The XML
 * helpers report failure by throwing a text, which both methods log and turn into a return code.
 */
#include "cwdata/CCwIfoNatvBodyHdr.h"

#include "base/DbgGlobal.h"
#include "cwdata/CCwFileCommon.h"
#include "CwErr.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

void CCwIfoNatvBodyHdr::aReset() { *this = CCwIfoNatvBodyHdr(); }

// The length is counted in bytes: "en" and the default "--" pass, while "e" and "engl" are
// refused.
int CCwIfoNatvBodyHdr::aSetLang(const std::string& lang) {
  if (lang.size() < 2 || lang.size() > 3) return -1;
  m_Lang = lang;
  m_bChanged = true;
  return 0;
}

int CCwIfoNatvBodyHdr::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  int code = kCwErr_NatvFormat;
  try {
    CXmlItemUtils::GetChildText(elem, "MtrlNmShow", m_MtrlNmShow, true, kCwErr_NatvFormat,
                                "Cannot get show name xml elem!", &code);
    CXmlItemUtils::GetChildText(elem, "Lang", m_Lang, true, kCwErr_NatvFormat,
                                "Cannot get language name xml elem!", &code);
    // The description is optional: a file without it still loads, whereas a missing name or
    // language throws and ends the load.
    CXmlItemUtils::GetChildText(elem, "Dscr", m_Dscr, false, 0, nullptr, nullptr);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1,
           "NmCwFileV3::CCwIfoNatvBodyHdr::aLoadFromXmlElem", "%s\n", text);
    return code;
  }
  m_bChanged = false;
  return 0;
}

int CCwIfoNatvBodyHdr::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  int code = kCwErr_NatvSave;
  try {
    CCwFileCommon::aAddChildText(elem, "MtrlNmShow", m_MtrlNmShow.c_str(), true, kCwErr_NatvSave,
                                "Cannot save show name  xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "Lang", m_Lang.c_str(), true, kCwErr_NatvSave,
                                "Cannot save language name xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "Dscr", m_Dscr.c_str(), true, kCwErr_NatvSave,
                                "Cannot save description  xml elem!", &code);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1,
           "NmCwFileV3::CCwIfoNatvBodyHdr::aSaveToXmlElem", "%s\n", text);
    return code;
  }
  // Cleared once the elements are made, which is before the file is complete; CCwIfoNatv sets the
  // flag again when its write fails.
  m_bChanged = false;
  return 0;
}

}  // namespace NmCwFileV3

/*
 * Reads and writes the main header of a courseware file, using the fingerprint, codes and messages
 * bound at construction. A failing step leaves by a thrown text, which is logged and turned into a
 * return code. Loading compares the fingerprint before anything else, so a file of another kind is
 * refused before its version, hash or id is read.
 */
#include "cwdata/CFileMainHdr.h"

#include "base/DbgGlobal.h"
#include "cwdata/CCwFileCommon.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

void CFileMainHdr::aReset() {
  // The fingerprint returns to the bound one, as after construction, instead of becoming empty.
  FileFmtFP = m_Fingerprint;
  Hash.clear();
  CID.clear();
}

int CFileMainHdr::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  // Declared outside the try so that the handler can return whichever code the failing step left
  // in it.
  int code = m_Codes.format;
  try {
    CXmlItemUtils::GetChildText(elem, "FileFmtFP", FileFmtFP, true, m_Codes.format,
                                "Cannot get file fmt finger print xml elem!", &code);
    if (FileFmtFP != m_Fingerprint) {
      code = m_Codes.format;
      throw "file fmt finger print error\n";
    }
    // The version is optional: a header without it passes, while one holding 2 ends with
    // m_Codes.version.
    if (elem->FirstChildElement("MajV")) {
      int majV = 0;
      CXmlItemUtils::GetChildInt(elem, "MajV", majV, false, 0, nullptr, nullptr);
      if (majV != MajV) {
        code = m_Codes.version;
        throw m_Codes.versionText;
      }
    }
    CXmlItemUtils::GetChildText(elem, "Hash", Hash, true, m_Codes.format,
                                "Cannot get mtrl name xml elem!", &code);
    CXmlItemUtils::GetChildText(elem, "CID", CID, true, m_Codes.format,
                                "Cannot get courseware ID xml elem!", &code);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, "NmCwFileV3::SFileMainHdr::aLoadFromXmlElem",
           "%s\n", text);
    return code;
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, "NmCwFileV3::SFileMainHdr::aLoadFromXmlElem",
           "unexpected error!\n");
    return 0x10000000;
  }
  return 0;
}

int CFileMainHdr::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  int code = m_Codes.save;
  try {
    // Writes the bound fingerprint and not the public FileFmtFP, which a refused load may have
    // left holding another file's text.
    CCwFileCommon::aAddChildText(elem, "FileFmtFP", m_Fingerprint, true, m_Codes.save,
                                "Cannot save file fmt finger print xml elem!", &code);
    CXmlItemUtils::AddChildInt(elem, "MajV", MajV, true, m_Codes.save, m_Codes.versionSaveText,
                               &code);
    CCwFileCommon::aAddChildText(elem, "Hash", Hash.c_str(), true, m_Codes.save,
                                "Cannot save mtrl name xml elem!", &code);
    CCwFileCommon::aAddChildText(elem, "CID", CID.c_str(), true, m_Codes.save,
                                "Cannot save courseware ID xml elem!", &code);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, "NmCwFileV3::SFileMainHdr::aSaveToXmlElem",
           "%s\n", text);
    return code;
  }
  return 0;
}

}  // namespace NmCwFileV3

/*
 * Converts one version entry between its fields and XML child elements, and counts the changes
 * made to it by kind. Load and save share one error scheme: the helpers throw a text for required
 * fields and set the code through a pointer, and the catch block logs the text and returns the
 * code. The counters work only on entries that are not the author's, and saving sets the author's
 * counters to zero.
 */
#include "cwdata/CAuthorEditorItem.h"

#include "base/DbgGlobal.h"
#include "cwdata/CCwFileCommon.h"
#include "CwErr.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

int CAuthorEditorItem::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  int code = kCwErr_AuthorFormat;
  try {
    // The index is looked for as an attribute, the form the save writes, and then as a child
    // element. CAuthor replaces it with the list position afterwards.
    if (CXmlItemUtils::GetAttrInt(elem, "Idx", Idx, false, 0, nullptr, nullptr) != 0)
      CXmlItemUtils::GetChildInt(elem, "Idx", Idx, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(elem, "VID", VID, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildText(elem, "UsrNm", UsrNm, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(elem, "UID", UID, false, 0, nullptr, nullptr);
    // Time and Dscr are the two required fields; a failure there ends the load with the code for a
    // wrong format, and changed is not cleared.
    CXmlItemUtils::GetChildInt(elem, "Time", Time, true, kCwErr_AuthorFormat,
                               "Cannot get creator time xml elem!", &code);
    CXmlItemUtils::GetChildText(elem, "ContMd", ContMd, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildText(elem, "Dscr", Dscr, true, kCwErr_AuthorFormat,
                                "Cannot get creator info xml elem!", &code);
    CXmlItemUtils::GetChildBool(elem, "IsUpld", IsUpld, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(elem, "McBig", McBig, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(elem, "McAdj", McAdj, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildInt(elem, "McMsc", McMsc, false, 0, nullptr, nullptr);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1,
           "NmCwFileV3::CAuthorEditorItem::aLoadFromXmlElem", "%s\n", text);
    return code;
  }
  changed = false;
  return 0;
}

int CAuthorEditorItem::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  int code = kCwErr_AuthorSave;
  try {
    CXmlItemUtils::SetAttrInt(elem, "Idx", Idx, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildInt(elem, "VID", VID, false, 0, nullptr, nullptr);
    CCwFileCommon::aAddChildText(elem, "UsrNm", UsrNm.c_str(), true, kCwErr_AuthorSave,
                                "Cannot save creator name xml elem!", &code);
    CXmlItemUtils::AddChildInt(elem, "UID", UID, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildInt(elem, "Time", Time, false, 0, nullptr, nullptr);
    CCwFileCommon::aAddChildText(elem, "ContMd", ContMd.c_str(), false, 0, nullptr, nullptr);
    // This helper adds an element even for an empty text, so an entry without a description still
    // has the Dscr element that the load requires.
    CCwFileCommon::aAddChildText(elem, "Dscr", Dscr.c_str(), true, kCwErr_AuthorSave,
                                "Cannot save creator info xml elem!", &code);
    CXmlItemUtils::AddChildBool(elem, "IsUpld", IsUpld, true, kCwErr_AuthorSave,
                                "Cannot save isUploaded xml elem!", &code);
    // This changes the entry in memory as well as what is written.
    if (isAuthor) McBig = McAdj = McMsc = 0;
    CXmlItemUtils::AddChildInt(elem, "McBig", McBig, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildInt(elem, "McAdj", McAdj, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildInt(elem, "McMsc", McMsc, false, 0, nullptr, nullptr);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1,
           "NmCwFileV3::CAuthorEditorItem::aSaveToXmlElem", "%s\n", text);
    return code;
  }
  changed = false;
  return 0;
}

// An unknown kind gives null, which makes both callers return without touching changed.
int* CAuthorEditorItem::uCounter(int kind) {
  switch (kind) {
    case kModi_Big: return &McBig;
    case kModi_Adj: return &McAdj;
    case kModi_Msc: return &McMsc;
    default: return nullptr;
  }
}

void CAuthorEditorItem::aAddModiCount(int kind) {
  int* counter = uCounter(kind);
  if (isAuthor || !counter) return;
  ++*counter;
  // Pulls a negative value back to 0: a counter loaded as -5 becomes -4 and then 0.
  if (*counter < 0) *counter = 0;
  changed = true;
}

void CAuthorEditorItem::aSubModiCount(int kind) {
  int* counter = uCounter(kind);
  if (isAuthor || !counter) return;
  --*counter;
  // A counter does not go below 0, yet changed is set even when it was 0 already.
  if (*counter < 0) *counter = 0;
  changed = true;
}

bool CAuthorEditorItem::aGetIsValid() const {
  // An entry is invalid only when all six conditions hold. With Idx 1, VID -1, zero counters and
  // no upload it is invalid; the same values with Idx 0 are valid, so the first entry always
  // passes.
  return !(Idx != 0 && VID == -1 && McBig == 0 && McAdj == 0 && McMsc == 0 && !IsUpld);
}

}  // namespace NmCwFileV3

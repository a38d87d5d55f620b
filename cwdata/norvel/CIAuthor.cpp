/*
 * Answers questions about a script's versions from the author object it points to but does not
 * own. With no author or no such item the answers are 0, -1, false or empty text; texts returned
 * point into the item itself.
 */
#include "cwdata/norvel/CIAuthor.h"

#include "cwdata/CAuthorEditorItem.h"

namespace NiiNorvel {

NmCwFileV3::CAuthorEditorItem* CIAuthor::uItem(int i) {
  return m_pAuthor ? m_pAuthor->aGetVerItem(i) : nullptr;
}

int CIAuthor::iGetVerCount() { return m_pAuthor ? m_pAuthor->aGetVerCount() : 0; }

int CIAuthor::iGetVerVID(int i) {
  NmCwFileV3::CAuthorEditorItem* item = uItem(i);
  return item ? item->VID : -1;
}

bool CIAuthor::iGetVerIsValid(int i) {
  NmCwFileV3::CAuthorEditorItem* item = uItem(i);
  return item && item->aGetIsValid();
}

const char* CIAuthor::iGetVerUsrNm(int i) {
  NmCwFileV3::CAuthorEditorItem* item = uItem(i);
  return item ? item->UsrNm.c_str() : "";
}

const char* CIAuthor::iGetVerDscr(int i) {
  NmCwFileV3::CAuthorEditorItem* item = uItem(i);
  return item ? item->Dscr.c_str() : "";
}

}  // namespace NiiNorvel

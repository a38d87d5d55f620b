// The version list of a script file (element "Versions"): who changed the content, when, its
// digest, its upload state and counts of changes. The last entry is the current version.
#pragma once

#include <string>
#include <vector>

#include "cwdata/CAuthorEditorItem.h"

namespace NmCwFileV3 {

// Network header of the target script (element "Nh").
struct SCwMainNetHdr {
  bool IsUpld = false;
  bool changed = false;
};

class CAuthor {
 public:
  enum { kKind_Trgt = 0, kKind_Natv = 1 };

  explicit CAuthor(int kind) : m_Kind(kind) {}

  int aLoadFromXmlElem(NmXml::IXmlElement* elem);
  int aSaveToXmlElem(NmXml::IXmlElement* elem);

  int aGetVerCount() const { return static_cast<int>(m_List.size()); }
  CAuthorEditorItem* aGetVerItem(int i);
  bool aGetCwIsUploaded() const { return m_Nh.IsUpld; }
  void aSetCwIsUploaded(bool uploaded);
  void aInitVersions(int n);
  void aAppendVer();
  CAuthorEditorItem* aGetCurVerForModi();
  std::string aGetCurVerContMd();
  void aSetCurVerContMd(const std::string& contMd);
  bool aGetIsChanged();
  void aSetChanged(bool changed) { m_bChanged = changed; }
  int aGetCurVID(int* vid);
  int aGetCurVerIsUploaded(bool* uploaded);
  int aSetVerUploaded(const std::string& contMd);
  int aSetAllVerUploaded();
  int aAddEditor(const std::string& userName, int userId);
  int aAddVersion(const std::string& userName, int userId, int versionId);
  void aClear() { m_List.clear(); }

  int aGetKind() const { return m_Kind; }

 private:
  void uEnsureOne();

  int m_Kind;
  bool m_bChanged = false;
  SCwMainNetHdr m_Nh;
  std::vector<CAuthorEditorItem> m_List;
};

}  // namespace NmCwFileV3

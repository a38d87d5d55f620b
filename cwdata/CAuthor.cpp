/*
 * Keeps the ordered version list of a script in memory, reads it from and writes it to XML, and
 * merges entries when a new author or version is recorded. Code that needs the current version
 * calls uEnsureOne or tests for an empty list before it uses back(), so even a getter can add a
 * first entry. Changes are tracked in two places, m_bChanged for the list and a flag in each
 * entry; a successful load or save clears both. New work collects in the last entry until
 * aAddEditor or aAddVersion stamps it with a user, a version id and a time.
 */
#include "cwdata/CAuthor.h"

#include <cstdint>
#include <ctime>

#include "base/DbgGlobal.h"
#include "CwErr.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

// Keeps the low 32 bits of the clock: 4294967301 (2^32 + 5) becomes 5.
int NowSeconds() {
  return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr))));
}

}  // namespace

// The list is emptied first, so after a failure it holds just the entries read before the bad one,
// and m_bChanged keeps its old value.
int CAuthor::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmCwFileV3::CAuthor::aLoadFromXmlElem";
  m_List.clear();
  try {
    if (m_Kind == kKind_Trgt) {
      NmXml::IXmlElement* nh = elem->FirstChildElement("Nh");
      if (nh) {
        CXmlItemUtils::GetChildBool(nh, "IsUpld", m_Nh.IsUpld, false, 0, nullptr, nullptr);
        m_Nh.changed = false;
      }
    }
    for (NmXml::IXmlElement* v = elem->FirstChildElement("Version"); v;
         v = v->NextSiblingElement("Version")) {
      CAuthorEditorItem item;
      const int r = item.aLoadFromXmlElem(v);
      if (r != 0) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc,
               "Load authoring editor info from xml elem error!\n");
        return r;
      }
      // The position replaces the index stored in the file, so stored indexes 3 and 7 become 0 and
      // 1.
      item.Idx = static_cast<int>(m_List.size());
      m_List.push_back(item);
    }
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "unexpected error!\n");
    return kCwErr_AuthorLoad;
  }
  // The author mark is not stored in the XML; it follows from being the first entry.
  if (!m_List.empty()) m_List.front().isAuthor = true;
  m_bChanged = false;
  return 0;
}

// Failures are thrown as plain text, with the number to return placed in code beforehand.
// m_bChanged is cleared only at the end, so a failed save leaves the list marked as changed.
int CAuthor::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmCwFileV3::CAuthor::aSaveToXmlElem";
  int code = kCwErr_AuthorSave;
  try {
    if (m_Kind == kKind_Trgt) {
      NmXml::IXmlElement* nh = elem->AddChildElement("Nh");
      if (!nh) {
        code = kCwErr_AuthorSave;
        throw "Cannot save isUploaded xml elem!";
      }
      CXmlItemUtils::AddChildBool(nh, "IsUpld", m_Nh.IsUpld, true, kCwErr_AuthorSave,
                                  "Cannot save isUploaded xml elem!", &code);
      m_Nh.changed = false;
    }
    // The reference is not const because saving an entry clears its changed flag and zeroes the
    // counters of the author's entry.
    for (CAuthorEditorItem& item : m_List) {
      NmXml::IXmlElement* v = elem->AddChildElement("Version");
      if (!v) {
        code = kCwErr_AuthorLoad;
        throw "Create authoring editor info xml elem error!\n";
      }
      const int r = item.aSaveToXmlElem(v);
      if (r != 0) {
        code = r;
        throw "Save authoring editor info xml elem error!\n";
      }
    }
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "%s\n", text);
    return code;
  }
  m_bChanged = false;
  return 0;
}

// The pointer leads into the vector and is valid only until the list grows, shrinks or is
// replaced.
CAuthorEditorItem* CAuthor::aGetVerItem(int i) {
  if (i < 0 || i >= aGetVerCount()) return nullptr;
  return &m_List[i];
}

void CAuthor::aSetCwIsUploaded(bool uploaded) {
  m_Nh.IsUpld = uploaded;
  m_Nh.changed = true;
  m_bChanged = true;
}

void CAuthor::aInitVersions(int n) {
  m_List.clear();
  for (int i = 0; i < n; ++i) {
    CAuthorEditorItem item;
    item.Idx = i;
    m_List.push_back(item);
  }
}

void CAuthor::aAppendVer() {
  CAuthorEditorItem item;
  item.Idx = aGetVerCount();
  m_List.push_back(item);
  if (m_List.size() == 1) m_List.front().isAuthor = true;
}

void CAuthor::uEnsureOne() {
  if (m_List.empty()) aAppendVer();
}

CAuthorEditorItem* CAuthor::aGetCurVerForModi() {
  // An entry whose VID or UID is still -1 has not been stamped yet and is reused. Once it has
  // both, for example UID 7 and VID 0, a new entry is appended for the next changes.
  if (!m_List.empty() && (m_List.back().VID == -1 || m_List.back().UID == -1))
    return &m_List.back();
  CAuthorEditorItem item;
  item.Idx = aGetVerCount();
  m_List.push_back(item);
  return &m_List.back();
}

std::string CAuthor::aGetCurVerContMd() {
  uEnsureOne();
  return m_List.back().ContMd;
}

void CAuthor::aSetCurVerContMd(const std::string& contMd) {
  uEnsureOne();
  m_List.back().ContMd = contMd;
  m_bChanged = true;
}

bool CAuthor::aGetIsChanged() {
  uEnsureOne();
  return m_bChanged || m_List.back().changed;
}

int CAuthor::aGetCurVID(int* vid) {
  uEnsureOne();
  int v = m_List.back().VID;
  // An unstamped last entry falls back one step to its predecessor: VIDs 5, -1 give 5, and a
  // single -1 stays -1.
  if (v == -1) v = m_List.size() < 2 ? -1 : m_List[m_List.size() - 2].VID;
  if (vid) *vid = v;
  return 0;
}

// The current version counts as uploaded when it is marked so, or when it has no counted changes
// and its digest equals that of the nearest uploaded version before it.
int CAuthor::aGetCurVerIsUploaded(bool* uploaded) {
  uEnsureOne();
  bool result = false;
  const CAuthorEditorItem& last = m_List.back();
  if (last.IsUpld) {
    result = true;
  } else if (m_List.size() >= 2 && last.Idx != 0 && last.McBig + last.McAdj + last.McMsc <= 0) {
    for (int k = static_cast<int>(m_List.size()) - 2; k >= 0; --k) {
      if (!m_List[k].IsUpld) continue;
      if (m_List[k].ContMd == last.ContMd) {
        result = true;
      } else {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, "NmCwFileV3::CAuthor::aGetCurVerIsUploaded",
               "all modi times is zero while content is changed\n");
      }
      // Only the nearest uploaded version is compared; older ones are not looked at.
      break;
    }
  }
  if (uploaded) *uploaded = result;
  return 0;
}

int CAuthor::aSetVerUploaded(const std::string& contMd) {
  for (CAuthorEditorItem& item : m_List) {
    // Marks the oldest entry that matches and is not yet uploaded. A digest that matches nothing
    // changes nothing and still returns 0.
    if (!item.IsUpld && item.ContMd == contMd) {
      item.IsUpld = true;
      m_bChanged = true;
      break;
    }
  }
  return 0;
}

int CAuthor::aSetAllVerUploaded() {
  for (CAuthorEditorItem& item : m_List) {
    if (!item.IsUpld) {
      item.IsUpld = true;
      m_bChanged = true;
    }
  }
  return 0;
}

// Folds the whole list into one author entry: descriptions "a", "b", "c" become "a\nb\nc", and the
// digest of the current version is kept.
int CAuthor::aAddEditor(const std::string& userName, int userId) {
  uEnsureOne();
  if (m_List.size() > 1) {
    CAuthorEditorItem& first = m_List.front();
    for (size_t k = 1; k < m_List.size(); ++k) first.Dscr += "\n" + m_List[k].Dscr;
    first.isAuthor = true;
    first.Idx = 0;
    first.changed = true;
    // Copied before resize drops the last entry.
    first.ContMd = m_List.back().ContMd;
    m_List.resize(1);
  }
  CAuthorEditorItem& only = m_List.front();
  only.UsrNm = userName;
  only.UID = userId;
  only.VID = 0;
  only.IsUpld = false;
  only.Time = NowSeconds();
  m_bChanged = true;
  return 0;
}

// Merges the not yet uploaded entries at the end of the list into one and stamps it. With one
// uploaded entry followed by three that are not, pending is 3: the copy of the last entry takes
// the counters of entries 2 and 1, its Idx goes from 3 to 1, and the list ends with two entries.
int CAuthor::aAddVersion(const std::string& userName, int userId, int versionId) {
  uEnsureOne();
  const int n = aGetVerCount();
  int pending = 0;
  for (int k = n - 1; k >= 0 && !m_List[k].IsUpld; --k) ++pending;
  CAuthorEditorItem last = m_List.back();
  if (pending >= 2) {
    for (int k = n - 2; k >= n - pending; --k) {
      const CAuthorEditorItem& e = m_List[k];
      last.McBig += e.McBig;
      last.McAdj += e.McAdj;
      last.McMsc += e.McMsc;
      // The loop runs from newer to older, so each text is put in front to keep the descriptions
      // in order of time.
      last.Dscr = e.Dscr + last.Dscr;
      --last.Idx;
    }
  }
  std::vector<CAuthorEditorItem> kept;
  for (int k = 0; k < n - 1; ++k)
    if (m_List[k].IsUpld) kept.push_back(m_List[k]);
  last.UsrNm = userName;
  last.UID = userId;
  last.VID = versionId;
  last.Time = NowSeconds();
  last.changed = true;
  kept.push_back(last);
  m_List.swap(kept);
  m_bChanged = true;
  return 0;
}

}  // namespace NmCwFileV3

/*
 * Keeps the paragraphs of a script as a list of time spans, moves it to and from XML, and edits
 * it. A delimiter is stored twice, so aInsertPrgp, MergePrgp and aSetPrgpDlmtMs keep both copies
 * equal, while setPrgpBeginMs and setPrgpEndMs write one side and leave the other to the caller.
 * An open end stays below 1 until aFixPrgpEndMs puts in the audio length. The count and time
 * getters answer only once a load or aInitPrgps has marked the list loaded; the setters look at
 * the list alone.
 */
#include "cwdata/CPrgpInfo.h"

#include <algorithm>

#include "base/DbgGlobal.h"
#include "cwdata/CCwFileCommon.h"
#include "CwErr.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

const char* const kBadIndx = "Prgp indx out of range %d!\n";

void LogErr(const char* func, const char* fmt, int i) {
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, fmt, i);
}

// "BMs" or "EMs" from the attribute, else from a child of that name; throws the text.
void ReadTime(NmXml::IXmlElement* elem, const char* name, int& out, const char* text, int* code) {
  // The attribute is tried without raising an error, so a file that keeps the time in a child
  // element still loads. Only when both are missing does the load fail.
  if (CXmlItemUtils::GetAttrInt(elem, name, out, false, 0, nullptr, nullptr) == 0) return;
  CXmlItemUtils::GetChildInt(elem, name, out, true, kCwErr_TrgtFormat, text, code);
}

}  // namespace

bool CPrgpInfo::CheckPrgpIndxValid(int i, const char* func) const {
  if (i >= 0 && i < static_cast<int>(m_List.size())) return true;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func ? func : "NmCwFileV3::CPrgpInfo",
         "Prgp indx out of range %d max(%d)!\n", i, static_cast<int>(m_List.size()));
  return false;
}

int CPrgpInfo::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  static const char* kFunc = "NmCwFileV3::CPrgpInfo::aLoadFromXmlElem";
  // The old paragraphs go before parsing starts, so a failed load leaves just those read up to the
  // error, with both flags as they were.
  m_List.clear();
  int code = kCwErr_TrgtFormat;
  try {
    NmXml::IXmlElement* hdr = elem->FirstChildElement("Hdr");
    if (!hdr) throw "Get prgp block hdr err!";
    SPrgpInfoBlockHdr block;
    if (CXmlItemUtils::GetChildInt(hdr, "Count", block.Count, false, 0, nullptr, nullptr) != 0) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Cannot get prgp count xml elem!\n");
      block.Count = 0;
    }
    // A missing count is treated like 0, and both still give one paragraph. Its end of 0 makes it
    // span the whole audio.
    if (block.Count == 0) {
      m_List.push_back(SOnePrgpInfo());
    } else {
      NmXml::IXmlElement* p = nullptr;
      for (int i = 0; i < block.Count; ++i) {
        if (i == 0) {
          p = elem->FirstChildElement("Prgp");
          if (!p) throw "Cannot get first child paragraph xml elem!\n";
        } else {
          p = p->NextSiblingElement("Prgp");
          if (!p) throw "Cannot get next child paragraph xml elem!\n";
        }
        SOnePrgpInfo one;
        // The inner handler logs which field failed and then throws a general text, so the log
        // shows both before the load returns.
        try {
          ReadTime(p, "BMs", one.BMs, "Cannot get prgp beginms xml attr!", &code);
          ReadTime(p, "EMs", one.EMs, "Cannot get prgp endms xml attr!", &code);
          CXmlItemUtils::GetChildText(p, "Nam", one.Nam, true, kCwErr_TrgtFormat,
                                      "Cannot get prgp name xml elem!", &code);
        } catch (const char* text) {
          NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "%s\n", text);
          throw "Load paragraph info from xml elem error!\n";
        }
        m_List.push_back(one);
      }
    }
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "%s\n", text);
    return kCwErr_TrgtFormat;
  }
  m_bChanged = false;
  m_bLoaded = true;
  return 0;
}

int CPrgpInfo::aSaveToXmlElem(NmXml::IXmlElement* elem, int audioLenMs) {
  static const char* kFunc = "NmCwFileV3::CPrgpInfo::aSaveToXmlElem";
  // The reader turns an end below 1 ms into the audio's end: such a delimiter, one past the
  // audio and one not after the delimiter before it would read back as other paragraphs.
  std::vector<SOnePrgpInfo> out;
  // A negative begin counts as 0 here, so the first delimiter has to be at least 1 ms to be kept.
  int lastDlmt = 0;
  for (const SOnePrgpInfo& one : m_List) {
    if (out.empty()) {
      out.push_back(one);
      lastDlmt = std::max(one.BMs, 0);
      continue;
    }
    // Tests the end of the last paragraph kept, which may already have taken over the end of one
    // joined to it. With 10000 ms of audio, 0-4000, 4000-4000 and 4000-9000 are written as 0-4000
    // and 4000-9000: the delimiter 4000 passes once, then fails against itself, and the second
    // paragraph gets the end 9000. A joined paragraph keeps the earlier one's name.
    const int dlmt = out.back().EMs;
    if (dlmt > lastDlmt && (audioLenMs <= 0 || dlmt < audioLenMs)) {
      out.push_back(one);
      lastDlmt = dlmt;
    } else {
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, kFunc,
             "prgp delimiter %d ms left out (audio %d ms)!\n", dlmt, audioLenMs);
      out.back().EMs = one.EMs;
    }
  }
  NmXml::IXmlElement* hdr = elem->AddChildElement("Hdr");
  // The count must come from the filtered list, because the reader fails when fewer "Prgp"
  // elements follow than it announces.
  if (CXmlItemUtils::AddChildInt(hdr, "Count", static_cast<int>(out.size()), false, 0, nullptr,
                                 nullptr) != 0)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Cannot save prgp count xml elem!\n");
  for (const SOnePrgpInfo& one : out) {
    NmXml::IXmlElement* p = elem->AddChildElement("Prgp");
    if (CXmlItemUtils::SetAttrInt(p, "BMs", one.BMs, false, 0, nullptr, nullptr) != 0 ||
        CXmlItemUtils::SetAttrInt(p, "EMs", one.EMs, false, 0, nullptr, nullptr) != 0)
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Cannot save prgp beginms xml attr!\n");
    if (CCwFileCommon::aAddChildText(p, "Nam", one.Nam.c_str(), false, 0, nullptr, nullptr) != 0)
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc, "Cannot save prgp name xml elem!\n");
  }
  m_bChanged = false;
  return 0;
}

// Gives 0 before a load even if aInsertPrgp or aFixPrgpEndMs has already put paragraphs into the
// list.
int CPrgpInfo::aGetPrgpCount() const { return m_bLoaded ? static_cast<int>(m_List.size()) : 0; }

int CPrgpInfo::getPrgpTimeRange(int i, int* beginMs, int* endMs) const {
  // Before a load the outputs stay untouched, whereas a bad index on a loaded list sets them to 0.
  // A caller that ignores the result should preset them.
  if (!m_bLoaded) return -1;
  if (i < 0 || i >= static_cast<int>(m_List.size())) {
    if (beginMs) *beginMs = 0;
    if (endMs) *endMs = 0;
    LogErr("NmCwFileV3::CPrgpInfo::getPrgpTimeRange", kBadIndx, i);
    return -1;
  }
  if (beginMs) *beginMs = m_List[i].BMs;
  if (endMs) *endMs = m_List[i].EMs;
  return 0;
}

int CPrgpInfo::getPrgpBeginMs(int i, int* ms) const {
  if (!m_bLoaded) return -1;
  if (i < 0 || i >= static_cast<int>(m_List.size())) {
    if (ms) *ms = 0;
    LogErr("NmCwFileV3::CPrgpInfo::getPrgpBeginMs", kBadIndx, i);
    return -1;
  }
  if (ms) *ms = m_List[i].BMs;
  return 0;
}

int CPrgpInfo::getPrgpEndMs(int i, int* ms) const {
  if (!m_bLoaded) return -1;
  if (i < 0 || i >= static_cast<int>(m_List.size())) {
    // A bad index gives the end of the last paragraph here, not 0 as for the begin, and still
    // returns -1.
    if (ms) *ms = m_List.empty() ? 0 : m_List.back().EMs;
    LogErr("NmCwFileV3::CPrgpInfo::getPrgpEndMs", kBadIndx, i);
    return -1;
  }
  if (ms) *ms = m_List[i].EMs;
  return 0;
}

int CPrgpInfo::setPrgpBeginMs(int i, int ms) {
  if (i < 0 || i >= static_cast<int>(m_List.size())) {
    LogErr("NmCwFileV3::CPrgpInfo::setPrgpBeginMs", kBadIndx, i);
    return -1;
  }
  m_List[i].BMs = ms;
  m_bChanged = true;
  return 0;
}

int CPrgpInfo::setPrgpEndMs(int i, int ms) {
  if (i < 0 || i >= static_cast<int>(m_List.size())) {
    LogErr("NmCwFileV3::CPrgpInfo::setPrgpEndMs", kBadIndx, i);
    return -1;
  }
  m_List[i].EMs = ms;
  m_bChanged = true;
  return 0;
}

int CPrgpInfo::aSetPrgpDlmtMs(int i, int ms) {
  static const char* kFunc = "NmCwFileV3::CPrgpInfo::aSetPrgpDlmtMs";
  const int n = static_cast<int>(m_List.size());
  if (i < 0 || i >= n) {
    LogErr(kFunc, kBadIndx, i);
    return -1;
  }
  if (i + 1 >= n) {
    // The last paragraph has no delimiter after it: nothing changes.
    LogErr(kFunc, kBadIndx, i + 1);
    return -1;
  }
  m_List[i].EMs = ms;
  m_List[i + 1].BMs = ms;
  m_bChanged = true;
  return 0;
}

int CPrgpInfo::MergePrgp(int i, int j) {
  static const char* kFunc = "NmCwFileV3::CPrgpInfo::MergePrgp";
  const int n = static_cast<int>(m_List.size());
  if (i < 0 || i >= n) {
    LogErr(kFunc, kBadIndx, i);
    return -1;
  }
  if (j < i || j >= n) {
    LogErr(kFunc, kBadIndx, j);
    return -1;
  }
  // The end has to be copied before the erase drops paragraph j. With i = 1 and j = 3 the erase
  // takes 2 and 3, and 1 then runs to the old end of 3 under its own name. With j = i nothing is
  // erased, yet the list counts as changed.
  m_List[i].EMs = m_List[j].EMs;
  m_List.erase(m_List.begin() + i + 1, m_List.begin() + j + 1);
  m_bChanged = true;
  return 0;
}

int CPrgpInfo::aInsertPrgp(int i, int ms) {
  // With nothing to split, i is ignored and two paragraphs are made around ms, the second open to
  // the end of the audio.
  if (m_List.empty()) {
    SOnePrgpInfo a, b;
    a.BMs = 0;
    a.EMs = ms;
    b.BMs = ms;
    b.EMs = 0;
    m_List.push_back(a);
    m_List.push_back(b);
    return 0;
  }
  if (i < 0 || i >= static_cast<int>(m_List.size())) {
    LogErr("NmCwFileV3::CPrgpInfo::aInsertPrgp", kBadIndx, i);
    return -1;
  }
  SOnePrgpInfo one;
  one.BMs = ms;
  // The new paragraph must take the old end before ms overwrites it. Splitting 0-9000 at 4000
  // gives 0-4000 and an unnamed 4000-9000. That ms lies inside the span is up to the caller.
  one.EMs = m_List[i].EMs;
  m_List[i].EMs = ms;
  m_List.insert(m_List.begin() + i + 1, one);
  m_bChanged = true;
  return 0;
}

int CPrgpInfo::aGetPrgpIndxByMs(int ms) const {
  const int n = static_cast<int>(m_List.size());
  if (n == 0) return 0;
  // Spans are half open, so a time on a delimiter belongs to the later paragraph: with 0-4000 and
  // 4000-9000, 4000 gives 1. A time that no span holds falls to the last paragraph, which also
  // covers a last one whose end is still open. The 0 returned for an empty list is not a usable
  // index.
  for (int i = 0; i < n; ++i)
    if (m_List[i].BMs <= ms && ms < m_List[i].EMs) return i;
  return n - 1;
}

int CPrgpInfo::aInitPrgps(int n, int audioLenMs) {
  m_List.clear();
  SOnePrgpInfo one;
  one.BMs = 0;
  one.EMs = -1;
  // At least one paragraph is made, even for n of 0 or below. All begin at 0 with an open end, so
  // the delimiters between them still have to be set; an audio length of -1 leaves the last one
  // open too.
  m_List.assign(static_cast<size_t>(std::max(n, 1)), one);
  if (audioLenMs != -1) m_List.back().EMs = audioLenMs;
  m_bChanged = true;
  m_bLoaded = true;
  return 0;
}

int CPrgpInfo::aFixPrgpEndMs(int audioLenMs) {
  if (m_List.empty()) {
    SOnePrgpInfo one;
    one.BMs = 0;
    one.EMs = audioLenMs;
    m_List.push_back(one);
    return 0;
  }
  // Fills in each open end, not just the last, and does not mark the list as changed.
  for (SOnePrgpInfo& one : m_List)
    if (one.EMs < 1) one.EMs = audioLenMs;
  return 0;
}

const char* CPrgpInfo::aGetPrgpName(int i) const {
  if (i < 0 || i >= static_cast<int>(m_List.size())) return "";
  // The pointer belongs to the list entry and holds only until that name or the list changes.
  return m_List[i].Nam.c_str();
}

int CPrgpInfo::aSetPrgpName(int i, const char* name) {
  if (!CheckPrgpIndxValid(i, "NmCwFileV3::CPrgpInfo::aSetPrgpName")) return -1;
  m_List[i].Nam = name ? name : "";
  m_bChanged = true;
  return 0;
}

}  // namespace NmCwFileV3

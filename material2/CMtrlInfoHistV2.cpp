/*
 * Keeps the learning history of a material in memory and moves it to and from an XML file. Load
 * sorts out file access first, then parses, and takes the stored records over only when their
 * dialogue count equals the one the caller expects; otherwise it starts an empty history. Edits
 * change the model and set m_changed, and Write does nothing without that flag. A learning session
 * is a BeginLrn followed by an EndLrn with the same mode, which adds the elapsed time to that
 * mode's total.
 */
#include "material2/CMtrlInfoHistV2.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "material2/CFileAccessV2.h"
#include "material2/MtrlErrV2.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"
#include "xmlstore/CIXmlParser.h"
#include "xmlstore/CXmlPrinter.h"
#include "xmlstore/CXmlSinks.h"
#include "xmlstore/CXmlWriter.h"

namespace NmPellory {

namespace {

// The index is the mode number and the text is the element name in the file, so reordering the
// entries would attach stored times to other modes.
const char* const kModeNames[CMtrlInfoPrivLrnMode::kModeCount] = {"Extn", "Listen", "Imit", "Modify"};
// Same order as the cases of ModeField; the loops in Load and Write pair the two by index.
const char* const kModeFields[4] = {"FrstTime", "LastTime", "TotalDurS", "LastPos"};
// Entry k names flag[k], which the callers address as kind k + 1.
const char* const kFlagNames[5] = {"Im", "Ls", "Pr", "Vo", "Wr"};

int32_t* ModeField(SLrnModeV2& m, int k) {
  switch (k) {
    case 0: return &m.frstTime;
    case 1: return &m.lastTime;
    case 2: return &m.totalDurS;
    default: return &m.lastPos;
  }
}

// Leaves *out alone when the element is missing or its text gives no number, so the caller's
// preset value serves as the default.
void ReadInt(NmXml::IXmlElement* parent, const char* name, int32_t* out) {
  if (NmXml::IXmlElement* e = parent->FirstChildElement(name)) {
    int v = *out;
    if (e->GetTextInt(&v) == 0) *out = v;
  }
}

void ReadText(NmXml::IXmlElement* parent, const char* name, std::string* out) {
  if (NmXml::IXmlElement* e = parent->FirstChildElement(name)) *out = e->GetText();
}

// A failed allocation is thrown, so that Write gives up before it touches the file.
void AddInt(NmXml::IXmlElement* parent, const char* name, int value) {
  NmXml::IXmlElement* e = parent->AddChildElement(name);
  if (!e) throw std::bad_alloc();
  e->SetTextInt(value);
}

NmXml::IXmlElement* AddElem(NmXml::IXmlElement* parent, const char* name) {
  NmXml::IXmlElement* e = parent->AddChildElement(name);
  if (!e) throw std::bad_alloc();
  return e;
}

// Clamps to the int32 range instead of wrapping round.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

}  // namespace

// The upper bound is Count(), not the last index, so a record can be appended: with 3 records, i =
// 9 inserts at 3.
void CMtrlInfoHistDilgV2::Insert(int i) {
  i = std::max(0, std::min(i, Count()));
  m_list.insert(m_list.begin() + i, SHistDilgV2());
}

void CMtrlInfoHistDilgV2::Delete(int i) {
  if (m_list.empty()) return;
  i = std::max(0, std::min(i, Count() - 1));
  m_list.erase(m_list.begin() + i);
}

// Makes the history usable although nothing was loaded. The path and m_changed stay as they are;
// Load sets m_changed itself after each call.
void CMtrlInfoHistV2::Reset(int count) {
  m_modes.Reset();
  m_dilgs.Reset(count);
  m_loaded = false;
  m_fresh = true;
}

// A return of 0 does not mean that records were read: the history may have been started anew, or
// left unusable because the file has another format. Usable() tells these apart. Both state flags
// are dropped first, so an early error return leaves the history unusable.
uint32_t CMtrlInfoHistV2::Load(const std::string& path, int expectedCount, bool repairAccess) {
  m_path = path;
  m_pathSet = true;
  m_loaded = false;
  m_fresh = false;
  const EnFileAccessV2 access = repairAccess ? RepairFileAccess(path) : QueryFileAccess(path);
  switch (access) {
    case kFileAccess_Missing:
      Reset(expectedCount);
      m_changed = true;
      return 0;
    case kFileAccess_ReadWrite: break;
    case kFileAccess_ReadOnly:
      // Still read-only after the repair: an editing load stops here, since its changes could not
      // be written back.
      if (repairAccess) return kMtrlV2Err_HistUnwritable;
      break;
    case kFileAccess_WriteOnly:
    case kFileAccess_None: return kMtrlV2Err_HistUnreadable;
    default: return kMtrlV2Err_Internal;
  }

  // A file that cannot be read is no broken file: it is left as it is, and nothing is loaded.
  // What is not a regular file, or lies above the input bound, or has gone, holds no history.
  std::string bytes;
  const int readErr = NmPlatform::ReadRegularFile(path, NmPlatform::kMaxInputFileBytes, &bytes);
  if (readErr != 0 && readErr != EINVAL && readErr != EISDIR && readErr != EFBIG && readErr != ENOENT) {
    m_changed = false;  // no write over the file that could not be read
    return kMtrlV2Err_HistUnreadable;
  }

  try {
    NmXml::CIXmlDocument doc;
    if (!bytes.empty()) doc.LoadFromMemory(bytes.data(), bytes.size());  // a broken file has no elements
    m_changed = false;

    // A missing or unreadable version counts as 1. With a 2, neither m_loaded nor m_fresh is set
    // and m_changed is false, so dialogue edits pass this history by.
    if (NmXml::IXmlElement* ver = doc.RootElement("Ver")) {
      int v = 1;
      if (ver->GetTextInt(&v) == 0 && v != 1) return 0;  // another format: left alone
    }

    // Nothing is taken into the model until the dialogue count is known to match.
    CMtrlInfoPrivLrnMode modes;
    NmXml::IXmlElement* hdr = doc.RootElement("Hdr");
    if (hdr) {
      for (int m = 0; m < CMtrlInfoPrivLrnMode::kModeCount; ++m) {
        NmXml::IXmlElement* me = hdr->FirstChildElement(kModeNames[m]);
        if (!me) continue;
        for (int k = 0; k < 4; ++k) ReadInt(me, kModeFields[k], ModeField(modes.Mode(m), k));
      }
    }

    NmXml::IXmlElement* set = doc.RootElement("DilgSet");
    // The -1 survives when the set or its count is missing. The test for count < 0 is needed too,
    // as an expectedCount of -1 would otherwise match it.
    int32_t count = -1;
    if (set) ReadInt(set, "DilgCount", &count);
    if (count != expectedCount || count < 0) {
      Reset(expectedCount);
      m_changed = true;
      return 0;
    }

    m_dilgs.Reset(count);
    // A positive count can only have come from set, so set is not null here. If the file holds
    // fewer Dlg elements than its count, the remaining records stay empty; surplus elements are
    // ignored.
    NmXml::IXmlElement* dlg = count > 0 ? set->FirstChildElement("Dlg") : nullptr;
    for (int i = 0; i < count && dlg; ++i) {
      SHistDilgV2& r = m_dilgs.At(i);
      for (int k = 0; k < 5; ++k) ReadInt(dlg, kFlagNames[k], &r.flag[k]);
      ReadText(dlg, "Cmnt", &r.cmnt);
      ReadText(dlg, "Wrd", &r.wrd);
      dlg = dlg->NextSiblingElement("Dlg");
    }
    // The local copy has no running mode, so a load also ends any session in progress without
    // adding its time.
    m_modes = modes;
    m_loaded = true;
    if (!hdr) m_changed = true;  // the next write gives the file its header
    return 0;
  } catch (...) {
    Reset(expectedCount);
    m_changed = true;
    return kMtrlV2Err_Unknown;
  }
}

// m_changed is cleared only after the commit, so after a failure the next call tries again.
uint32_t CMtrlInfoHistV2::Write() {
  if (!m_changed) return 0;
  if (!m_pathSet || m_path.empty()) return kMtrlV2Err_Internal;
  NmXml::CIXmlDocument doc;
  try {
    doc.NewDocument();
    NmXml::IXmlElement* ver = doc.AddRootElement("Ver");
    NmXml::IXmlElement* hdr = doc.AddRootElement("Hdr");
    NmXml::IXmlElement* set = doc.AddRootElement("DilgSet");
    if (!ver || !hdr || !set) return kMtrlV2Err_Unknown;
    ver->SetTextInt(1);
    for (int m = 0; m < CMtrlInfoPrivLrnMode::kModeCount; ++m) {
      NmXml::IXmlElement* me = AddElem(hdr, kModeNames[m]);
      SLrnModeV2 rec = m_modes.Mode(m);
      for (int k = 0; k < 4; ++k) AddInt(me, kModeFields[k], *ModeField(rec, k));
    }
    // Load compares this number with the material's dialogue count, so it has to equal the number
    // of Dlg elements written below.
    AddInt(set, "DilgCount", m_dilgs.Count());
    for (int i = 0; i < m_dilgs.Count(); ++i) {
      const SHistDilgV2& r = m_dilgs.At(i);
      NmXml::IXmlElement* dlg = AddElem(set, "Dlg");
      for (int k = 0; k < 5; ++k) AddInt(dlg, kFlagNames[k], r.flag[k]);
      AddElem(dlg, "Cmnt")->SetText(r.cmnt.c_str());
      AddElem(dlg, "Wrd")->SetText(r.wrd.c_str());
    }
  } catch (...) {
    return kMtrlV2Err_Unknown;
  }

  const std::wstring wpath = NmPlatform::Utf8ToWide(m_path);
  NmXml::CXmlReplaceFileSink file(wpath.c_str());
  if (!file.Ok()) return kMtrlV2Err_HistOpenWrite;
  NmXml::CXmlWriter writer(&file, doc.SpacesPerLevel(), NmXml::CXmlWriter::kLineEnd_CrLf);
  NmXml::CXmlPrinter(writer).PrintDocument(*doc.TinyDocument());
  // Without the commit the temporary file goes with the sink and the old file stays.
  if (!writer.Flush() || !file.Commit()) return kMtrlV2Err_HistWrite;
  m_changed = false;
  return 0;
}

// Beginning the mode that already runs keeps its first start time. Beginning another mode replaces
// the start, so EndLrn must come first if the elapsed time is to count.
int CMtrlInfoHistV2::BeginLrn(int mode, int time) {
  m_changed = true;
  if (mode == m_modes.Running()) return 0;
  m_modes.SetRunning(mode, time);
  // A frstTime of 0 stands for "not yet begun"; later sessions leave the first time alone.
  if (TimedMode(mode) && m_modes.Mode(mode).frstTime == 0) m_modes.Mode(mode).frstTime = time;
  return 0;
}

// Start 1000, end 1090 and an old total of 30 give 120. The sum is made in 64 bits and then
// clamped. A mode that is not running gives -1 and leaves the session open.
int CMtrlInfoHistV2::EndLrn(int mode, int time) {
  m_changed = true;
  if (mode != m_modes.Running()) return -1;
  if (mode == CMtrlInfoPrivLrnMode::kNoMode) return 0;
  if (TimedMode(mode)) {
    SLrnModeV2& m = m_modes.Mode(mode);
    m.totalDurS = Saturate(int64_t(m.totalDurS) + int64_t(time) - int64_t(m_modes.StartTime()));
    m.lastTime = time;
  }
  m_modes.SetRunning(CMtrlInfoPrivLrnMode::kNoMode, 0);
  return 0;
}

int CMtrlInfoHistV2::LrnTotalS(int mode) const { return TimedMode(mode) ? m_modes.Mode(mode).totalDurS : 0; }
int CMtrlInfoHistV2::LrnFrst(int mode) const { return TimedMode(mode) ? m_modes.Mode(mode).frstTime : 0; }
int CMtrlInfoHistV2::LrnLast(int mode) const { return TimedMode(mode) ? m_modes.Mode(mode).lastTime : 0; }

int CMtrlInfoHistV2::LrnPos(int mode, int* pos) const {
  if (pos) *pos = (mode >= 0 && mode <= 3) ? m_modes.Mode(mode).lastPos : 0;
  return 0;
}

// Mode 3 has a position although it has no times, hence the wider range than in the time setters.
int CMtrlInfoHistV2::SetLrnPos(int mode, int pos) {
  if (mode < 0 || mode > 3) return -1;
  m_modes.Mode(mode).lastPos = pos;
  m_changed = true;
  return 0;
}

int CMtrlInfoHistV2::SetLrnTotalS(int mode, int seconds) {
  m_changed = true;
  if (TimedMode(mode)) m_modes.Mode(mode).totalDurS = seconds;
  return 0;
}

int CMtrlInfoHistV2::SetLrnFrst(int mode, int time) {
  m_changed = true;
  if (TimedMode(mode)) m_modes.Mode(mode).frstTime = time;
  return 0;
}

int CMtrlInfoHistV2::SetLrnLast(int mode, int time) {
  m_changed = true;
  if (TimedMode(mode)) m_modes.Mode(mode).lastTime = time;
  return 0;
}

// Only the low byte is kept, so 256 is stored as 0 and reads back as not set. An unknown kind
// stores nothing but still returns 0.
int CMtrlInfoHistV2::SetDilgLrnFlag(int kind, int dilg, int value) {
  if (!m_dilgs.Valid(dilg)) return -1;
  m_changed = true;
  if (kind >= 1 && kind <= 5) m_dilgs.At(dilg).flag[kind - 1] = value & 0xff;
  return 0;
}

bool CMtrlInfoHistV2::DilgLrnFlag(int kind, int dilg) const {
  if (kind < 1 || kind > 5 || !m_dilgs.Valid(dilg)) return false;
  return m_dilgs.At(dilg).flag[kind - 1] != 0;
}

int CMtrlInfoHistV2::SetDilgTexts(int dilg, const std::string& cmnt, const std::string& wrd) {
  if (!m_dilgs.Valid(dilg)) return -1;
  m_dilgs.At(dilg).cmnt = cmnt;
  m_dilgs.At(dilg).wrd = wrd;
  m_changed = true;
  return 0;
}

}  // namespace NmPellory

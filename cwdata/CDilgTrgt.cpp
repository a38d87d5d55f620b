/*
 * Holds the target script's lines in order, reads them from and writes them to XML, and lets
 * callers edit them by position. m_List owns the lines, while m_Names maps the written form of a
 * name to a bare pointer at its line; taking a line out or renaming it must therefore update both.
 * Loading registers names first and settles repeats afterwards, whereas insertions and renames
 * settle them at once. Picture requests combine the header, a line's packet and a decoder that is
 * made ready on demand.
 */
#include "cwdata/CDilgTrgt.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "base/DbgGlobal.h"
#include "base/RandomName.h"
#include "cwdata/CWordNameRegistry.h"
#include "cwdata/DilgVobSubImage.h"
#include "cwdata/vobsub/CVobSubImageFastStretch.h"
#include "cwdata/vobsub/CVobSubImgGetW.h"
#include "CwErr.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

namespace {

const char* const kFuncLoad = "NmCwFileV3::CDilgTrgt::aLoadFromXmlElem";

// Names of 8 letters and digits from a generator seeded by a name and a count: the same at every
// load of the same file.
class CDerivedName {
 public:
  // Folds the bytes of the name and then the repeat count into the state. The arithmetic is
  // unsigned and wraps by definition. Other constants or another order would derive different
  // names for the same file, and levels stored under the former ones would not be found.
  CDerivedName(const std::string& name, int repeat) {
    m_State = 14695981039346656037ull;
    // Taken as unsigned char so that bytes above 127 give the same state whether or not plain char
    // is signed.
    for (unsigned char c : name) m_State = (m_State ^ c) * 1099511628211ull;
    m_State = (m_State ^ static_cast<uint64_t>(repeat)) * 1099511628211ull;
  }
  std::string Next() {
    static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out(8, '0');
    // 62 is the number of characters in kChars. Each step moves the state on, so a further call of
    // Next gives the next name of a fixed sequence.
    for (char& c : out) c = kChars[uStep() % 62];
    return out;
  }

 private:
  uint64_t uStep() {
    uint64_t z = (m_State += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  uint64_t m_State;
};

}  // namespace

CDilgTrgt::CDilgTrgt(CWordNameRegistry* wordNames) : m_pWordNames(wordNames) {}

CDilgTrgt::~CDilgTrgt() {}

bool CDilgTrgt::uCheck(int i, const char* func) const {
  if (uIndxOk(i)) return true;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
         "Dilg indx out of range %d, or not loaded!\n", i);
  return false;
}

bool CDilgTrgt::uCheckShort(int i, const char* func) const {
  if (uIndxOk(i)) return true;
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "Dilg indx out of range %d!\n", i);
  return false;
}

void CDilgTrgt::uMakeNameUnique(CDilgTrgtItem* item) {
  char buf[9];
  // A free name is kept, and one in use is replaced by random ones until one is free. A line being
  // renamed must have left m_Names first, or its own entry could make its name look taken.
  while (aHasName(item->Nm)) {
    MakeRandomName(buf, sizeof(buf));
    item->Nm = buf;
  }
  // The pointer stays good when the line later moves into m_List, because only its unique_ptr
  // moves, not the object.
  m_Names.emplace(CDilgId::aWrittenName(item->Nm), item);
}

// A line whose name an earlier line has, or one of the same written form, gets one derived from
// that name and its place among the lines of it, so its levels are found under it at the next
// load; never one a line of the file has.
void CDilgTrgt::uNameRepeats() {
  std::map<std::string, int> repeats;
  for (const auto& p : m_List) {
    CDilgTrgtItem* item = p.get();
    // Loading enters names with emplace, which keeps the first entry, so a line that is not the
    // one found under its name is a repeat. Of three lines named A, the first keeps the name, the
    // second derives from A and 1, the third from A and 2.
    if (m_Names.find(CDilgId::aWrittenName(item->Nm))->second == item) continue;
    CDerivedName names(item->Nm, ++repeats[item->Nm]);
    std::string name = names.Next();
    while (m_Names.count(name)) name = names.Next();
    item->Nm = name;
    m_Names.emplace(name, item);
  }
}

void CDilgTrgt::uForgetName(const CDilgTrgtItem* item) {
  auto it = m_Names.find(CDilgId::aWrittenName(item->Nm));
  // The entry may belong to another line with the same written name, and then it has to stay.
  if (it != m_Names.end() && it->second == item) m_Names.erase(it);
}

// Errors are thrown as text, logged at the end and turned into a return code; 0 means success.
// After an error m_bLoaded stays false. The element itself must not be null.
int CDilgTrgt::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  m_bCreating = false;
  aClear();
  m_bChanged = false;
  m_bLoaded = false;
  int code = kCwErr_TrgtFormat;
  try {
    NmXml::IXmlElement* hdr = elem->FirstChildElement("Hdr");
    if (!hdr) throw "Cannot get dilg block hdr xml elem!";
    try {
      m_Hdr.aLoadFromXmlElem(hdr, kCwErr_TrgtFormat, &code);
    } catch (const char* text) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "%s\n", text);
      throw "Load dilg block hdr err!";
    }
    // A count of 0 ends the load without looking for lines. Any other count only requires that a
    // first line exists; the real number is taken from the list afterwards.
    if (m_Hdr.DlgCnt == 0) {
      m_bLoaded = true;
      return 0;
    }
    NmXml::IXmlElement* d = elem->FirstChildElement("Dlg");
    if (!d) throw "Cannot Get first child dilg xml elem!\n";
    // The count comes from the file, so the reservation is capped at 65536: a header claiming
    // 2000000 reserves no more than that, and the list grows as lines are really read. A negative
    // count reserves nothing.
    if (m_Hdr.DlgCnt > 0) m_List.reserve(static_cast<size_t>(std::min(m_Hdr.DlgCnt, 1 << 16)));
    for (; d; d = d->NextSiblingElement("Dlg")) {
      m_List.emplace_back(new CDilgTrgtItem);
      CDilgTrgtItem* item = m_List.back().get();
      try {
        item->aLoadFromXmlElem(d, &code);
      } catch (const char* text) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "%s\n", text);
        throw "Load dilg info from xml elem error!\n";
      }
      m_Names.emplace(CDilgId::aWrittenName(item->Nm), item);
    }
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFuncLoad, "%s\n", text);
    // A reader may have set a more exact code; the general format error stands in if it left 0,
    // which would read as success.
    return code ? code : kCwErr_TrgtFormat;
  }
  // Runs after the last line is read, so that a derived name can avoid the names of later lines
  // too.
  uNameRepeats();
  m_Hdr.DlgCnt = aGetDilgCount();
  // The new header may bring other colours, so the decoder has to be prepared again before the
  // next picture.
  m_bDecoderReady = false;
  m_bChanged = false;
  m_bLoaded = true;
  return 0;
}

int CDilgTrgt::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  // The header goes before the dialogues, so its counts are taken first.
  bool anyPicture = false;
  for (const auto& item : m_List)
    if (item->VobS.aIsPresent()) anyPicture = true;
  if (NmXml::IXmlElement* hdr = elem->AddChildElement("Hdr")) {
    m_Hdr.DlgCnt = aGetDilgCount();
    m_Hdr.hasVobS = anyPicture;
    m_Hdr.aSaveToXmlElem(hdr, "NmCwFileV3::CDilgTrgt::aSaveToXmlElem");
  }
  for (size_t i = 0; i < m_List.size(); ++i) {
    CDilgTrgtItem* item = m_List[i].get();
    NmXml::IXmlElement* d = elem->AddChildElement("Dlg");
    if (!d) continue;
    // The stored index is renewed from the position, as insertions and deletions do not keep it up
    // to date.
    item->Idx = static_cast<int>(i);
    item->aSaveToXmlElem(d);
  }
  m_bChanged = false;
  return 0;
}

int CDilgTrgt::aInitDilgs(int n) {
  // Stays on until a load or aReset; meanwhile aSetVobSubPacket adds the widths of new packets to
  // the header.
  m_bCreating = true;
  aClear();
  for (int i = 0; i < n; ++i) {
    m_List.emplace_back(new CDilgTrgtItem);
    uMakeNameUnique(m_List.back().get());
  }
  m_Hdr.DlgCnt = aGetDilgCount();
  m_bLoaded = true;
  m_bChanged = true;
  return 0;
}

int CDilgTrgt::aAppendDilg() {
  m_List.emplace_back(new CDilgTrgtItem);
  return 0;
}

int CDilgTrgt::aInsDilg(int i, int beginMs, int endMs) {
  // Positions outside the list are drawn to its ends: with 4 lines, 99 inserts at 4 and -3 at 0.
  i = std::max(0, std::min(i, aGetDilgCount()));
  std::unique_ptr<CDilgTrgtItem> item(new CDilgTrgtItem);
  item->BMs = beginMs;
  item->EMs = endMs;
  uMakeNameUnique(item.get());
  m_List.insert(m_List.begin() + i, std::move(item));
  m_bChanged = true;
  return 0;
}

int CDilgTrgt::aDelDilg(int i) {
  if (i < 0 || i >= aGetDilgCount()) return 0;
  // Must come before the erase, which destroys the line whose name is looked up here.
  uForgetName(m_List[i].get());
  m_List.erase(m_List.begin() + i);
  m_bChanged = true;
  return 0;
}

int CDilgTrgt::aInsDilgs(int i, int count, const int* beginMs, const int* endMs) {
  if (count <= 0) return 0;
  i = std::max(0, std::min(i, aGetDilgCount()));
  std::vector<std::unique_ptr<CDilgTrgtItem>> items;
  items.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    items.emplace_back(new CDilgTrgtItem);
    CDilgTrgtItem* item = items.back().get();
    item->BMs = beginMs ? beginMs[k] : -1;
    item->EMs = endMs ? endMs[k] : -1;
    // Registered while still outside the list, so the new lines also get names different from one
    // another.
    uMakeNameUnique(item);
  }
  // One insertion for the whole block moves the following lines only once.
  m_List.insert(m_List.begin() + i, std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
  m_bChanged = true;
  return 0;
}

// Hands the chosen lines to the caller in one pass. The indexes must be ascending, without repeats
// and within the list, since the walk waits for each in turn. Taking 1 and 3 from A, B, C, D
// returns B and D and leaves A and C.
std::vector<std::unique_ptr<CDilgTrgtItem>> CDilgTrgt::aTakeDilgs(const std::vector<int>& indices) {
  std::vector<std::unique_ptr<CDilgTrgtItem>> taken;
  if (indices.empty()) return taken;
  taken.reserve(indices.size());
  std::vector<std::unique_ptr<CDilgTrgtItem>> kept;
  kept.reserve(m_List.size());
  std::unordered_set<const CDilgTrgtItem*> gone;
  size_t next = 0;
  for (size_t k = 0; k < m_List.size(); ++k) {
    if (next < indices.size() && indices[next] == static_cast<int>(k)) {
      gone.insert(m_List[k].get());
      taken.push_back(std::move(m_List[k]));
      ++next;
    } else {
      kept.push_back(std::move(m_List[k]));
    }
  }
  m_List.swap(kept);
  // The names of the dialogues taken out go.
  for (auto n = m_Names.begin(); n != m_Names.end();) {
    // Compared by line and not by name, so an entry belonging to a line that remains is not lost.
    if (gone.count(n->second))
      n = m_Names.erase(n);
    else
      ++n;
  }
  m_bChanged = true;
  return taken;
}

void CDilgTrgt::aPutDilgs(const std::vector<int>& indices,
                          std::vector<std::unique_ptr<CDilgTrgtItem>>& items) {
  const size_t count = std::min(indices.size(), items.size());
  if (count == 0) return;
  std::vector<std::unique_ptr<CDilgTrgtItem>> merged;
  merged.reserve(m_List.size() + count);
  size_t next = 0, old = 0;
  while (old < m_List.size() || next < count) {
    // The indexes count positions in the finished list, which is why they are compared with the
    // merged size. Putting B and D back at 1 and 3 into A, C gives A, B, C, D. Once the old lines
    // run out, the rest is appended even if an index lies beyond the end.
    if (next < count && (indices[next] <= static_cast<int>(merged.size()) || old == m_List.size())) {
      m_Names.emplace(CDilgId::aWrittenName(items[next]->Nm), items[next].get());
      merged.push_back(std::move(items[next++]));
    } else {
      merged.push_back(std::move(m_List[old++]));
    }
  }
  m_List.swap(merged);
  items.clear();
  m_bChanged = true;
}

void CDilgTrgt::aClear() {
  m_List.clear();
  // Cleared together with the lines, as its pointers would otherwise point at destroyed ones. The
  // header and the flags are left alone.
  m_Names.clear();
}

void CDilgTrgt::aReset() {
  m_bChanged = false;
  m_bLoaded = false;
  m_bCreating = false;
  m_Hdr.aReset();
  aClear();
  m_bDecoderReady = false;
}

int CDilgTrgt::aSetVobSubHdr(bool VsIC, const uint8_t* palette64, const uint8_t* colours16) {
  DilgVobSub::SetHdr(m_Hdr, m_pWidthMeter, &m_bDecoderReady, VsIC, palette64, colours16);
  return 0;
}

int CDilgTrgt::aGetVobSubHdr(bool* hasVobS, const uint8_t** palette64, bool* VsIC,
                             const uint8_t** colours16) const {
  DilgVobSub::GetHdr(m_Hdr, hasVobS, palette64, VsIC, colours16);
  return 0;
}

int CDilgTrgt::aGetDilgVobSubImage(int i, int maxWidth, uint32_t** pixels, int* width, int* height,
                                   double scale) {
  // Comes before the image call, which dereferences m_pDecoder.
  DilgVobSub::ReadyDecoder(m_Hdr, m_pDecoder, &m_bDecoderReady, width, height);
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aGetDilgVobSubImage")) return -1;
  return DilgVobSub::StretchImage(m_Hdr, *m_pDecoder, m_List[i]->VobS, maxWidth, scale, pixels,
                                  width, height);
}

bool CDilgTrgt::aGetDilgIsValid(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aGetDilgIsValid")) return false;
  return m_List[i]->Valid;
}

const char* CDilgTrgt::aGetDilgName(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aGetDilgName")) return "";
  // The pointer leads into the line's own string, so it holds only until the line is renamed or
  // destroyed; callers that edit in between copy it first.
  return m_List[i]->Nm.c_str();
}

int CDilgTrgt::aSetDilgName(int i, const char* name) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aSetDilgName")) return -1;
  CDilgTrgtItem* item = m_List[i].get();
  // The name the file will keep, unique; the old one is free again.
  uForgetName(item);
  // The old entry is already gone, so a line may be given its present name again. A name held by
  // another line is replaced by a random one, so a caller that needs the result reads it back.
  item->Nm = CXmlItemUtils::WrittenText(name);
  uMakeNameUnique(item);
  m_bChanged = true;
  return 0;
}

int CDilgTrgt::aGetDilgBeginMs(int i) const {
  // The -1 for a bad index is also the time of a line inserted without times, so the value alone
  // does not tell the two apart.
  if (!uCheckShort(i, "NmCwFileV3::CDilgTrgt::aGetDilgBeginMs")) return -1;
  return m_List[i]->BMs;
}

int CDilgTrgt::aSetDilgBeginMs(int i, int ms) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aSetDilgBeginMs")) return -1;
  m_List[i]->BMs = ms;
  m_bChanged = true;
  return 0;
}

int CDilgTrgt::aGetDilgEndMs(int i) const {
  if (!uCheckShort(i, "NmCwFileV3::CDilgTrgt::aGetDilgEndMs")) return -1;
  return m_List[i]->EMs;
}

int CDilgTrgt::aSetDilgEndMs(int i, int ms) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aSetDilgEndMs")) return -1;
  m_List[i]->EMs = ms;
  m_bChanged = true;
  return 0;
}

const char* CDilgTrgt::aGetDilgOrigTxt(int i) const {
  if (!uCheckShort(i, "NmCwFileV3::CDilgTrgt::aGetDilgOrigTxt")) return "";
  return m_List[i]->Txt.c_str();
}

int CDilgTrgt::aSetDilgOrigTxt(int i, const char* text) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aSetDilgOrigTxt")) return -1;
  // Null is taken as empty text, since a std::string cannot be assigned from a null pointer.
  m_List[i]->Txt = text ? text : "";
  m_bChanged = true;
  return 0;
}

const char* CDilgTrgt::aGetDilgRole(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aGetDilgRole")) return "";
  return m_List[i]->r.c_str();
}

int CDilgTrgt::aSetDilgRole(int i, const char* role) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aSetDilgRole")) return -1;
  m_List[i]->r = role ? role : "";
  m_bChanged = true;
  return 0;
}

const char* CDilgTrgt::aGetDilgComment(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aGetDilgComment")) return "";
  return m_List[i]->c.c_str();
}

int CDilgTrgt::aSetDilgComment(int i, const char* comment) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aSetDilgComment")) return -1;
  m_List[i]->c = comment ? comment : "";
  m_bChanged = true;
  return 0;
}

int CDilgTrgt::aSetVobSubPacket(int i, const uint8_t* bytes, int packetLen, int dataLen) {
  static const char* kFunc = "NmCwFileV3::CDilgTrgt::aSetVobSubPacket";
  if (!uCheck(i, kFunc)) return -1;
  SVobSubPacket& p = m_List[i]->VobS;
  if (!p.aSet(bytes, packetLen, dataLen)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, kFunc,
           "Bad VobSub packet size %d, data size %d!\n", packetLen, dataLen);
    return -1;
  }
  // Only a script being created gathers widths from its packets; after a load the header keeps the
  // widths it was read with.
  if (m_bCreating) {
    DilgVobSub::AddPacketWidth(m_Hdr, m_pWidthMeter, p);
  }
  return 0;
}

int CDilgTrgt::aGetVobSubPacket(int i, bool* exists, const uint8_t** bytes, int* packetLen,
                                int* dataLen) const {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aGetVobSubPacket")) return -1;
  const SVobSubPacket& p = m_List[i]->VobS;
  const bool present = p.aIsPresent();
  if (exists) *exists = present;
  // The bytes still belong to the line and are not copied. Without a picture the outputs are null
  // and 0, and any output pointer may itself be null.
  if (bytes) *bytes = present ? p.bytes.data() : nullptr;
  if (packetLen) *packetLen = present ? p.VPL : 0;
  if (dataLen) *dataLen = present ? p.VDL : 0;
  return 0;
}

bool CDilgTrgt::aGetItemVobSubExist(int i) const {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aGetItemVobSubExist")) return false;
  // Reads the flag alone, which aSetItemVobSubExist can raise before any packet is stored.
  return m_List[i]->VobS.has;
}

int CDilgTrgt::aSetItemVobSubExist(int i, bool exists) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aSetItemVobSubExist")) return -1;
  // Setting true raises only the flag, while setting false also discards the packet.
  if (exists)
    m_List[i]->VobS.has = true;
  else
    m_List[i]->VobS.aClear();
  return 0;
}

std::string CDilgTrgt::aAddWord(int i) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aAddWord")) return std::string();
  const std::string name = m_pWordNames ? m_pWordNames->aMakeName() : std::string();
  CDilgTrgtItem* item = m_List[i].get();
  // Words are keyed by name within the line; a name already there is refused with an empty string,
  // so the existing word keeps its text.
  if (item->Words.count(name)) return std::string();
  CDilgTrgtItem::SWordItem word;
  word.n = name;
  item->Words.emplace(name, word);
  return name;
}

int CDilgTrgt::aSetWordStr(int i, const char* wordName, const char* text) {
  if (!uCheck(i, "NmCwFileV3::CDilgTrgt::aSetWordStr")) return -1;
  auto it = m_List[i]->Words.find(wordName ? wordName : "");
  // The word must have been added by name before; an unknown one is not created here.
  if (it == m_List[i]->Words.end()) return -1;
  it->second.s = text ? text : "";
  return 0;
}

const CDilgTrgtItem* CDilgTrgt::aGetDilgItem(int i) const {
  // A bad index gives null without a log entry, so callers may use this to probe. The returned
  // line keeps its address while others are inserted or removed.
  if (!uIndxOk(i)) return nullptr;
  return m_List[i].get();
}

}  // namespace NmCwFileV3

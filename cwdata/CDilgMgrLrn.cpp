/*
 * Builds the learning view's records from the target script, the native script and the history,
 * then serves them from memory. jBuildDilgs links the history, runs the matcher and copies text,
 * times, levels and picture packets into one record per merged entry. Edits change the record and,
 * where one applies, the history's change set; iSaveDilgs later carries them to the scripts and
 * the history. The three sets are used again by saving and relinking, so they must stay alive
 * after the build.
 */
#include "cwdata/CDilgMgrLrn.h"

#include <algorithm>
#include <cstring>

#include "base/RandomName.h"
#include "cwdata/CDilgInfoNatv.h"
#include "cwdata/CDilgInfoPriv.h"
#include "cwdata/CDilgMatchV2MultiAux.h"
#include "cwdata/CDilgMatchV2Simple.h"
#include "cwdata/CDilgTrgt.h"
#include "cwdata/HistLink.h"
#include "cwdata/vobsub/CVobSubImageFastStretch.h"
#include "CwErr.h"

namespace NmMtrlIfoV3 {

namespace {

// Position in this table is the slot in a record's levels, so kind 6 lives in slot 4 and kind 5
// has none. Saving and relinking cover slots 0 to 2 only, so the order matters.
const int kLevelKinds[5] = {1, 2, 3, 4, 6};

// Copies the packet, so the record does not depend on the set's buffer. When there is no usable
// packet, out is left as it was and its has flag is not set.
template <class TSet>
void CopyPacket(const TSet* set, int i, SLrnVobSub* out) {
  bool exists = false;
  const uint8_t* bytes = nullptr;
  int packetLen = 0, dataLen = 0;
  set->aGetVobSubPacket(i, &exists, &bytes, &packetLen, &dataLen);
  if (!exists || !bytes || packetLen <= 0) return;
  out->has = true;
  out->packet.assign(bytes, bytes + packetLen);
  // The buffer gets 16 zero bytes behind the data while packetLen keeps the real length: a
  // 100-byte packet occupies 116 bytes but goes to the decoder as 100.
  out->packet.resize(static_cast<size_t>(packetLen) + 16, 0);
  out->packetLen = packetLen;
  out->dataLen = dataLen;
}

// The valid dialogues of a target script as the matcher takes them.
TDilgMatchInList TrgtMatchList(NmCwFileV3::CDilgTrgt* T) {
  TDilgMatchInList list;
  const int count = T ? T->aGetDilgCount() : 0;
  list.reserve(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    if (!T->aGetDilgIsValid(t)) continue;
    SDilgMatchIn in;
    in.index = t;
    in.name = T->aGetDilgName(t);
    in.beginMs = T->aGetDilgBeginMs(t);
    in.endMs = T->aGetDilgEndMs(t);
    list.push_back(in);
  }
  return list;
}

}  // namespace

// The random name is a placeholder of at most eight characters; the build overwrites it for a
// record with a target line or a lone native line.
SLrnDilg::SLrnDilg() {
  char buf[9];
  MakeRandomName(buf, sizeof(buf));
  name = buf;
}

// The header exists from the start and is replaced, never left null, because uPicture reads it
// without a test.
CDilgMgrLrn::CDilgMgrLrn() : m_pPicHdr(new SLrnPictureHdr) {}

CDilgMgrLrn::~CDilgMgrLrn() {}

int CDilgMgrLrn::uLevelSlot(int kind) {
  for (int k = 0; k < 5; ++k)
    if (kLevelKinds[k] == kind) return k;
  return -1;
}

int CDilgMgrLrn::jBuildDilgs(NmCwFileV3::CDilgTrgt* T, NmCwFileV3::CDilgInfoNatv* N,
                             NmCwFileV3::CDilgInfoPriv* H) {
  // Cleared first, so the early return for a target that is not loaded leaves an empty view whose
  // count is 0.
  m_bLoaded = false;
  m_Dilgs.clear();
  // uHistOf reads these members rather than the arguments, so they must be set before it is called
  // below.
  m_pTrgt = T;
  m_pNatv = N;
  m_pPriv = H;

  // Picture header of the two scripts.
  m_pPicHdr.reset(new SLrnPictureHdr);
  bool trgtPictures = false;
  if (T && T->aGetHdr().hasVobS) {
    const NmCwFileV3::SDilgSetHdr& h = T->aGetHdr();
    trgtPictures = true;
    m_pPicHdr->hasPictures = true;
    std::memcpy(m_pPicHdr->VsOP, h.VsOP, sizeof(m_pPicHdr->VsOP));
    m_pPicHdr->VsIC = h.VsIC;
    std::memcpy(m_pPicHdr->VsCP, h.VsCP, sizeof(m_pPicHdr->VsCP));
    m_pPicHdr->trgtMaxW = h.VsMW;
  }
  bool natvPictures = false;
  if (N && N->aGetHdr().hasVobS) {
    const NmCwFileV3::SDilgSetHdr& h = N->aGetHdr();
    natvPictures = true;
    m_pPicHdr->natvMaxW = h.VsMW;
    // There is one decoder with one palette: the target's palette wins and the native one is used
    // only when the target has no pictures. The maximum widths are kept apart, as uPicture scales
    // each side by its own.
    if (!trgtPictures) {
      m_pPicHdr->hasPictures = true;
      std::memcpy(m_pPicHdr->VsOP, h.VsOP, sizeof(m_pPicHdr->VsOP));
      m_pPicHdr->VsIC = h.VsIC;
      std::memcpy(m_pPicHdr->VsCP, h.VsCP, sizeof(m_pPicHdr->VsCP));
    }
  }
  if (trgtPictures || natvPictures) {
    if (!m_pDecoder) m_pDecoder.reset(new NmMtrlCommon::CVobSubImageFastStretch);
    // The decoder survives a rebuild, so the palette has to be set again each time.
    m_pDecoder->SetPalette(m_pPicHdr->VsIC, m_pPicHdr->VsOP, m_pPicHdr->VsCP);
  }

  if (!T || !T->aGetIsLoaded()) return kCwErr_TrgtNotLoaded;

  const std::vector<int> histOf = uHistOf();
  const TDilgMatchInList trgtList = TrgtMatchList(T);

  TDilgMatchInList natvList;
  if (N && N->aGetIsLoaded()) {
    const int n = N->aGetDilgCount();
    natvList.reserve(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
      SDilgMatchIn in;
      in.index = j;
      // Native lines with invalid content are not skipped but flagged, so here list position and
      // script index are equal.
      in.flag = N->aGetDilgContentIsValid(j);
      N->aGetVobSubPacket(j, &in.isPicture, nullptr, nullptr, nullptr);
      in.name = N->aGetDilgName(j);
      in.beginMs = N->aGetDilgBeginMs(j);
      in.endMs = N->aGetDilgEndMs(j);
      natvList.push_back(in);
    }
  }
  CDilgMatchV2MultiAux multi;
  // The matcher takes its lists by value, so the ones here stay intact for translating its
  // results.
  multi.aMatch(trgtList, natvList);
  const TDilgMatchInList& trgtCopy = trgtList;
  const TDilgMatchInList& natvCopy = natvList;

  const int count = multi.uGetMergCount();
  m_Dilgs.reserve(static_cast<size_t>(count));
  std::vector<int> natives;
  for (int k = 0; k < count; ++k) {
    int kind = 0, tpos = -1, npos = -1;
    multi.uGetMergInfo(k, &kind, &tpos, &npos, &natives);
    std::unique_ptr<SLrnDilg> rec(new SLrnDilg);
    // The matcher reports list positions; records keep script indexes, with -1 for no line.
    const int trgt = tpos >= 0 ? trgtCopy[tpos].index : -1;
    const int natv = npos >= 0 ? natvCopy[npos].index : -1;
    rec->kind = kind;
    rec->trgtIndex = trgt;
    rec->natvIndex = natv;
    // This range test depends on the order of the enum: the kinds that carry a target line must
    // stay between these two.
    if (kind >= kMergKind_Same && kind <= kMergKind_TrgtOnly && trgt >= 0) {
      rec->hasTrgt = true;
      rec->name = T->aGetDilgName(trgt);
      rec->beginMs = T->aGetDilgBeginMs(trgt);
      rec->endMs = T->aGetDilgEndMs(trgt);
      rec->trgtText = T->aGetDilgOrigTxt(trgt);
      CopyPacket(T, trgt, &rec->trgtVobSub);
      const int h = histOf[trgt];
      // A link of 0 or more also means H is set and loaded, since uHistOf otherwise returns -1
      // throughout.
      if (h >= 0) {
        for (int s = 0; s < 5; ++s)
          rec->levels[s] = static_cast<uint8_t>(H->aGetDiff(h, kLevelKinds[s]));
      }
    }
    if (kind != kMergKind_TrgtOnly && natv >= 0) {
      rec->hasNatv = true;
      // The build changes the native script here: an exact or by-name match marks its line as
      // confirmed.
      if (kind == kMergKind_Same || kind == kMergKind_ByName) N->aSetDilgConfirmed(natv, true);
      if (kind == kMergKind_Same) {
        rec->natvSameTimes = true;
      } else {
        rec->natvSameTimes = false;
        rec->natvName = N->aGetDilgName(natv);
        rec->natvBeginMs = N->aGetDilgBeginMs(natv);
        rec->natvEndMs = N->aGetDilgEndMs(natv);
        // A lone native line lends the record its name and times. Setting the flag back to true
        // lets iSaveDilgs write later time edits to that line.
        if (kind == kMergKind_SecondOnly) {
          rec->natvSameTimes = true;
          rec->name = rec->natvName;
          rec->beginMs = rec->natvBeginMs;
          rec->endMs = rec->natvEndMs;
        }
      }
      rec->natvText = N->aGetDilgTranTxt(natv);
      CopyPacket(N, natv, &rec->natvVobSub);
      // A lone picture without text gets no length: 5000..7000 becomes 5000..5000. The test needs
      // the text and packet filled in above.
      if (kind == kMergKind_SecondOnly && rec->natvVobSub.has && rec->natvText.empty())
        rec->endMs = rec->beginMs;
      // Several native lines merge into one: 1000..2000 "A" and 2100..3000 "B" give 1000..3000 and
      // "AB", with nothing put between the texts. This relies on the matcher having sorted the
      // positions. When the times are shared with the target, the span is not computed.
      if (natives.size() >= 2) {
        std::vector<int> lines;
        for (int p : natives) lines.push_back(natvCopy[p].index);
        if (!rec->natvSameTimes) {
          rec->natvBeginMs = N->aGetDilgBeginMs(lines.front());
          rec->natvEndMs = N->aGetDilgEndMs(lines.back());
        }
        rec->natvText.clear();
        for (int line : lines) rec->natvText += N->aGetDilgTranTxt(line);
        // A picture already copied from the main native line is kept; otherwise the first line
        // that has one supplies it.
        for (size_t l = 0; l < lines.size() && !rec->natvVobSub.has; ++l)
          CopyPacket(N, lines[l], &rec->natvVobSub);
      }
    }
    m_Dilgs.push_back(std::move(rec));
  }
  m_bLoaded = true;
  m_bTimesChanged = false;
  m_bLevelsChanged = false;
  return 0;
}

// The result is indexed by script line, not by list position, so invalid lines and lines without a
// history entry hold -1. LinkHistory's answer runs parallel to lines and is spread out through
// their index.
std::vector<int> CDilgMgrLrn::uHistOf() {
  NmCwFileV3::CDilgTrgt* T = m_pTrgt;
  const int trgtCount = T ? T->aGetDilgCount() : 0;
  std::vector<int> histOf(static_cast<size_t>(trgtCount), -1);
  if (!m_pPriv || !m_pPriv->aGetIsLoaded()) return histOf;
  const TDilgMatchInList lines = TrgtMatchList(T);
  const std::vector<int> link = LinkHistory(lines, *m_pPriv);
  for (size_t k = 0; k < lines.size(); ++k) histOf[static_cast<size_t>(lines[k].index)] = link[k];
  return histOf;
}

// Runs the history link again and overwrites the saved levels without rebuilding the records; a
// target line with no history entry drops to 0. Times and change flags stay as they are.
void CDilgMgrLrn::iRelinkLevels() {
  if (!m_bLoaded) return;
  const std::vector<int> histOf = uHistOf();
  for (const std::unique_ptr<SLrnDilg>& rec : m_Dilgs) {
    // trgtIndex dates from the build while histOf is sized by the script as it is now, hence the
    // upper bound.
    if (!rec->hasTrgt || rec->trgtIndex < 0 || rec->trgtIndex >= static_cast<int>(histOf.size())) continue;
    const int h = histOf[static_cast<size_t>(rec->trgtIndex)];
    // Only the levels the history keeps; the others live in memory only.
    for (int s = 0; s < 3; ++s)
      rec->levels[s] = h >= 0 ? static_cast<uint8_t>(m_pPriv->aGetDiff(h, kLevelKinds[s])) : 0;
  }
}

NmCwFileV3::SLrnChangeSet* CDilgMgrLrn::uMarks() const { return m_pPriv ? m_pPriv->aGetMarks() : nullptr; }

// Level marks are found by name and times, so the lookup must use the old times before the record
// changes. For a line moved from 1000..2000 to 1200..2000, the mark is found under 1000 and then
// moved to 1200; with the order reversed it would be missed.
void CDilgMgrLrn::uSetTimes(int i, int beginMs, int endMs) {
  SLrnDilg& rec = *m_Dilgs[static_cast<size_t>(i)];
  NmCwFileV3::SLrnChangeSet* marks = uMarks();
  if (NmCwFileV3::SLrnChangeSet::SLevels* set = marks ? marks->aFindLevels(NmCwFileV3::CDilgId(rec.name, rec.beginMs, rec.endMs)) : nullptr) {
    set->BMs = beginMs;
    set->EMs = endMs;
  }
  rec.beginMs = beginMs;
  rec.endMs = endMs;
  rec.timesChanged = true;
  m_bTimesChanged = true;
}

int CDilgMgrLrn::jGetDilgCount() { return m_bLoaded ? static_cast<int>(m_Dilgs.size()) : 0; }

int CDilgMgrLrn::jGetDilgBeginMs(int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::jGetDilgBeginMs", i)) return 0;
  return m_Dilgs[i]->beginMs;
}

int CDilgMgrLrn::jGetDilgEndMs(int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::jGetDilgEndMs", i)) return 0;
  return m_Dilgs[i]->endMs;
}

int CDilgMgrLrn::jGetDilgMergInfo(int i, int* kind, int* trgt, int* natv) {
  // A bad index still returns 0; callers recognise it by the two -1 positions.
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::jGetDilgMergInfo", i)) {
    if (kind) *kind = 0;
    if (trgt) *trgt = -1;
    if (natv) *natv = -1;
    return 0;
  }
  if (kind) *kind = m_Dilgs[i]->kind;
  if (trgt) *trgt = m_Dilgs[i]->trgtIndex;
  if (natv) *natv = m_Dilgs[i]->natvIndex;
  return 0;
}

const char* CDilgMgrLrn::iGetDilgTrgtTxt(int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgTrgtTxt", i)) return "";
  return m_Dilgs[i]->trgtText.c_str();
}

const char* CDilgMgrLrn::iGetDilgNatvTxt(int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgNatvTxt", i)) return "";
  return m_Dilgs[i]->natvText.c_str();
}

bool CDilgMgrLrn::iGetDilgTrgtVobSubExist(int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgTrgtVobSubExist", i)) return false;
  return m_Dilgs[i]->trgtVobSub.has;
}

bool CDilgMgrLrn::iGetDilgNatvVobSubExist(int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgNatvVobSubExist", i)) return false;
  return m_Dilgs[i]->natvVobSub.has;
}

// Shared by the four picture getters; a non-null pixels8 selects the 8-bit image, otherwise the
// 32-bit one is made. A failed check or a missing picture gives -1 with a size of 1 by 1.
int CDilgMgrLrn::uPicture(int i, bool natv, int maxWidth, int x, uint32_t** pixels32,
                          uint8_t** pixels8, int* width, int* height, double scale,
                          const char* func) {
  if (width) *width = 1;
  if (height) *height = 1;
  if (!uCheck(func, i)) return -1;
  const SLrnVobSub& vs = natv ? m_Dilgs[i]->natvVobSub : m_Dilgs[i]->trgtVobSub;
  if (!vs.has) return -1;
  const int maxPic = natv ? m_pPicHdr->natvMaxW : m_pPicHdr->trgtMaxW;
  // The scaled script width is capped by the caller's limit: 720 at scale 0.5 is 360, or 300 if
  // maxWidth is 300. The result is at least 1.
  int w = std::min(maxWidth, static_cast<int>(maxPic * scale));
  if (w < 1) w = 1;
  // The build creates a decoder only when a script header announces pictures, so a packet on a
  // line can arrive here without one.
  if (!m_pDecoder) {
    m_pDecoder.reset(new NmMtrlCommon::CVobSubImageFastStretch);
    m_pDecoder->SetPalette(m_pPicHdr->VsIC, m_pPicHdr->VsOP, m_pPicHdr->VsCP);
  }
  if (pixels8)
    return m_pDecoder->aGetImage8(vs.packet.data(), vs.packetLen, vs.dataLen, x, w, maxPic,
                                  pixels8, width, height);
  return m_pDecoder->GetStretchImage32(vs.packet.data(), vs.packetLen, vs.dataLen, w, maxPic,
                                       pixels32, width, height);
}

int CDilgMgrLrn::iGetDilgTrgtVobSub(int i, int maxWidth, uint32_t** pixels, int* width,
                                    int* height, double scale) {
  return uPicture(i, false, maxWidth, 0, pixels, nullptr, width, height, scale,
                  "NmMtrlIfoV3::CDilgMgrLrn::iGetDilgTrgtVobSub");
}

int CDilgMgrLrn::iGetDilgNatvVobSub(int i, int maxWidth, uint32_t** pixels, int* width,
                                    int* height, double scale) {
  return uPicture(i, true, maxWidth, 0, pixels, nullptr, width, height, scale,
                  "NmMtrlIfoV3::CDilgMgrLrn::iGetDilgNatvVobSub");
}

int CDilgMgrLrn::iGetDilgTrgtVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                                        int* height, double scale) {
  // uPicture chooses the 8-bit path by a non-null pointer, so a null pixels is replaced to keep
  // the call from taking the 32-bit path.
  uint8_t* dummy = nullptr;
  return uPicture(i, false, maxWidth, x, nullptr, pixels ? pixels : &dummy, width, height, scale,
                  "NmMtrlIfoV3::CDilgMgrLrn::iGetDilgTrgtVobSubDiff");
}

int CDilgMgrLrn::iGetDilgNatvVobSubDiff(int i, int maxWidth, int x, uint8_t** pixels, int* width,
                                        int* height, double scale) {
  uint8_t* dummy = nullptr;
  return uPicture(i, true, maxWidth, x, nullptr, pixels ? pixels : &dummy, width, height, scale,
                  "NmMtrlIfoV3::CDilgMgrLrn::iGetDilgNatvVobSubDiff");
}

int CDilgMgrLrn::iSetDilgDiff(int kind, int i, uint8_t value) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::iSetDilgDiff", i)) return 0;
  m_bLevelsChanged = true;
  const int slot = uLevelSlot(kind);
  if (slot >= 0) m_Dilgs[i]->levels[slot] = value;
  NmCwFileV3::SLrnChangeSet* marks = uMarks();
  if (slot >= 0 && slot < NmCwFileV3::SLrnChangeSet::kKinds && marks) {
    // A saved level: the change set keeps that kind until a save lands.
    const SLrnDilg& rec = *m_Dilgs[i];
    // The mark is keyed by the record's current name and times; uSetTimes keeps that key in step
    // when the times move.
    marks->aSetLevel(rec.name, rec.beginMs, rec.endMs, slot, rec.levels[slot]);
  }
  return 0;
}

signed char CDilgMgrLrn::iGetDilgDiff(int kind, int i) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgDiff", i)) return 0;
  const int slot = uLevelSlot(kind);
  // An unknown kind gives -1 and a bad index 0. A stored 255 also reads as -1 after the cast.
  if (slot < 0) return -1;
  return static_cast<signed char>(m_Dilgs[i]->levels[slot]);
}

int CDilgMgrLrn::iGetDilgNatvBeginMs(int i) {
  uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgNatvBeginMs", i);
  return 0;
}

int CDilgMgrLrn::iGetDilgNatvEndMs(int i) {
  uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgNatvEndMs", i);
  return 0;
}

const char* CDilgMgrLrn::iGetDilgTrgtName(int i) {
  uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgTrgtName", i);
  return "";
}

const char* CDilgMgrLrn::iGetDilgNatvName(int i) {
  uCheck("NmMtrlIfoV3::CDilgMgrLrn::iGetDilgNatvName", i);
  return "";
}

int CDilgMgrLrn::iSetDilgBeginMs(int i, int ms) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::iSetDilgBeginMs", i)) return 0;
  // The other edge is passed on unchanged, and going through uSetTimes keeps a pending level mark
  // attached to the line.
  uSetTimes(i, ms, m_Dilgs[i]->endMs);
  return 0;
}

int CDilgMgrLrn::iSetDilgEndMs(int i, int ms) {
  if (!uCheck("NmMtrlIfoV3::CDilgMgrLrn::iSetDilgEndMs", i)) return 0;
  uSetTimes(i, m_Dilgs[i]->beginMs, ms);
  return 0;
}

int CDilgMgrLrn::iSaveDilgs() {
  if (m_bTimesChanged) {
    // The new times go onto the lines in place; every other field of the scripts stays.
    for (const std::unique_ptr<SLrnDilg>& rec : m_Dilgs) {
      if (!rec->timesChanged) continue;
      if (rec->hasTrgt && rec->trgtIndex >= 0 && m_pTrgt) {
        m_pTrgt->aSetDilgBeginMs(rec->trgtIndex, rec->beginMs);
        m_pTrgt->aSetDilgEndMs(rec->trgtIndex, rec->endMs);
      }
      // Only a native line that shares the record's times follows the edit; one paired with times
      // of its own keeps them.
      if (rec->hasNatv && rec->natvSameTimes && rec->natvIndex >= 0 && m_pNatv) {
        m_pNatv->aSetDilgBeginMs(rec->natvIndex, rec->beginMs);
        m_pNatv->aSetDilgEndMs(rec->natvIndex, rec->endMs);
      }
    }
  }
  // The history is written anew from all records, so entry i is record i and even a single level
  // change rewrites names and times too. Only the kinds in slots 0 to 2 are stored.
  if ((m_bTimesChanged || m_bLevelsChanged) && m_pPriv) {
    const int n = static_cast<int>(m_Dilgs.size());
    m_pPriv->aInitDilgs(n);
    for (int i = 0; i < n; ++i) {
      const SLrnDilg& rec = *m_Dilgs[i];
      m_pPriv->aSetDilgName(i, rec.name.c_str());
      m_pPriv->aSetDilgBeginMs(i, rec.beginMs);
      m_pPriv->aSetDilgEndMs(i, rec.endMs);
      for (int s = 0; s < 3; ++s)
        m_pPriv->aSetDiff(i, kLevelKinds[s], static_cast<uint8_t>(rec.levels[s]));
    }
  }
  for (const std::unique_ptr<SLrnDilg>& rec : m_Dilgs) rec->timesChanged = false;
  m_bTimesChanged = false;
  m_bLevelsChanged = false;
  return 0;
}

int CDilgMgrLrn::iUninitDilgs() {
  // A fresh header rather than null, as the constructor sets up, so the view can be built again.
  m_pPicHdr.reset(new SLrnPictureHdr);
  m_pDecoder.reset();
  m_Dilgs.clear();
  m_bLoaded = false;
  m_bTimesChanged = false;
  return 0;
}

}  // namespace NmMtrlIfoV3

// A stand-in of the version-2 material library (interface version 1) for the update tests: its
// getter serves the materials of MtrlV2Fixture.h from memory and counts its objects.
#include <cstring>
#include <new>
#include <string>

#include "MtrlV2Fixture.h"
#include "PelloryIntf.h"

namespace {

using namespace NiCwIfo::NmV2;
using MtrlV2Fixture::SMaterial;

// A caller takes a getter from the table's last entry and loads it with a path, whose last
// component selects a fixture material. The load points the getter's two parts, fixed data and
// history, at that material, and later queries read straight from it. Both parts are members of
// the getter, so pointers to them end with it. g_State, shared by all getters, counts objects and
// loads and keeps the last history arguments.
MtrlV2Fixture::SState g_State;

const wchar_t kEmpty[] = L"";

bool InRange(int i, int count) { return i >= 0 && i < count; }

class CFixed : public IMtrlInfoGetFixed {
 public:
  const SMaterial* m = nullptr;  // null until loaded

  int iGetDilgType() override { return m ? m->dilgType : 2; }
  int iGetPrgpCount() override { return m ? m->prgpCount : 0; }
  // The pieces are contiguous: each begins where the one before ended, and the first begins at 0.
  // With ends 1000 and 2500, index 1 gives 1000 to 2500. A bad index zeroes both outputs and
  // returns -1.
  int iGetPrgpInfo(int i, int* beginMs, int* endMs) override {
    if (!m || !InRange(i, m->prgpCount)) {
      *beginMs = *endMs = 0;
      return -1;
    }
    *beginMs = i == 0 ? 0 : m->prgpEndMs[i - 1];
    *endMs = m->prgpEndMs[i];
    return 0;
  }
  // Two kinds of miss are told apart: a bad index in a loaded material gives -1, while nothing
  // loaded gives 0.
  int iGetDilgBeginMs(int i) override { return Dilg(i) ? Dilg(i)->beginMs : (m ? -1 : 0); }
  int iGetDilgEndMs(int i) override { return Dilg(i) ? Dilg(i)->endMs : (m ? -1 : 0); }
  const wchar_t* iGetDilgOrigTxt(int i) override { return Text(i) ? Dilg(i)->orig : kEmpty; }
  const wchar_t* iGetDilgTranTxt(int i) override { return Text(i) ? Dilg(i)->tran : kEmpty; }
  int iGetVobSubInfo(const wchar_t** s1, const wchar_t** s2, const wchar_t** s3, const wchar_t** s4) override {
    *s1 = *s2 = *s3 = *s4 = kEmpty;
    return 0;
  }
  // For a type other than 1 this returns 0 without touching the outputs, so a caller must set them
  // beforehand.
  int iGetVobSubHdr(const uint32_t** palette16, bool* customOn, const uint32_t** custom4) override {
    if (!m || m->dilgType != 1) return 0;
    *palette16 = MtrlV2Fixture::kPalette16;
    *customOn = true;
    *custom4 = MtrlV2Fixture::kCustom4;
    return 0;
  }
  int iGetDilgOrigVobSubPacket(int i, const uint8_t** packet, int* size, int* ctrlOffset) override {
    return Packet(i, true, packet, size, ctrlOffset);
  }
  int iGetDilgTranVobSubPacket(int i, const uint8_t** packet, int* size, int* ctrlOffset) override {
    return Packet(i, false, packet, size, ctrlOffset);
  }

 private:
  const MtrlV2Fixture::SDilg* Dilg(int i) const {
    return m && InRange(i, m->dilgCount) ? &m->dilgs[i] : nullptr;
  }
  bool Text(int i) const { return Dilg(i) && m->dilgType == 0; }
  // A type 0 material has no packets: the result is 0 with size and offset zeroed and the packet
  // pointer untouched. Nothing loaded, a bad index or a negative packet index returns -1 and
  // writes no output.
  int Packet(int i, bool orig, const uint8_t** packet, int* size, int* ctrlOffset) {
    if (m && m->dilgType == 0) {
      *size = *ctrlOffset = 0;
      return 0;
    }
    const int index = Dilg(i) ? (orig ? Dilg(i)->origPacket : Dilg(i)->tranPacket) : -1;
    if (index < 0) return -1;
    // Handed out from a buffer of the getter, as the library does.
    const MtrlV2Fixture::SPacket& p = MtrlV2Fixture::kPackets[index];
    // Original and translation share this one buffer, so the next successful call overwrites the
    // previous packet. The length copied is sizeof p.bytes, not p.size, and must stay within the
    // buffer's 64 bytes.
    std::memcpy(m_Buffer, p.bytes, sizeof p.bytes);
    *packet = m_Buffer;
    *size = p.size;
    *ctrlOffset = p.ctrlOffset;
    return 0;
  }
  uint8_t m_Buffer[64] = {};
};

class CHist : public IMtrlInfoGetHist {
 public:
  const SMaterial* m = nullptr;  // null without history

  int iGetLrnTotalS(int mode) override { return Mode(mode, 3) ? m->totalS[mode] : 0; }
  int iGetLrnFrst(int mode) override { return Mode(mode, 3) ? m->frst[mode] : 0; }
  int iGetLrnLast(int mode) override { return Mode(mode, 3) ? m->last[mode] : 0; }
  int iGetLrnPos(int, int* pos) override {
    if (pos) *pos = 0;
    return 0;
  }
  // flags is indexed by kind itself, 1 to 5, so element 0 is never read here.
  bool iGetDilgLrnFlag(int kind, int dilg) override {
    return m && kind >= 1 && kind <= 5 && InRange(dilg, m->dilgCount) && m->dilgs[dilg].flags[kind];
  }

 private:
  bool Mode(int mode, int count) const { return m && mode >= 0 && mode < count; }
};

class CGetter : public IMtrlInfoGet {
 public:
  CGetter() {
    g_State.made.fetch_add(1);
    g_State.live.fetch_add(1);
  }
  // Together with the constructor this keeps live at the number of getters not yet deleted, while
  // made only grows.
  ~CGetter() override { g_State.live.fetch_sub(1); }

  IMtrlInfoGetFixed* getIntfFixedGet() override { return &m_Fixed; }
  IMtrlInfoGetHist* getIntfHistGet() override { return &m_Hist; }
  uint32_t iLoadFromFiles(const wchar_t* mtrlBase, const char* histBase, const char* histExtn) override {
    g_State.loads.fetch_add(1);
    // strncpy fills the rest of the range with zeros, so nothing of a longer earlier value
    // remains; the array's last byte is never written.
    std::strncpy(g_State.histBase, histBase ? histBase : "", sizeof g_State.histBase - 1);
    std::strncpy(g_State.histExtn, histExtn ? histExtn : "", sizeof g_State.histExtn - 1);
    // Cleared before anything can fail, so a failed load leaves the getter empty instead of
    // showing the previous material.
    m_Fixed.m = nullptr;
    m_Hist.m = nullptr;
    const std::wstring base = mtrlBase ? mtrlBase : L"";
    // Either kind of slash separates: "/tmp/a/Foo" looks up "Foo". A path without one is refused
    // before the lookup.
    const size_t slash = base.find_last_of(L"/\\");
    if (slash == std::wstring::npos) return 0x10000002;
    const SMaterial& found = MtrlV2Fixture::Find(base.c_str() + slash + 1);
    if (found.loadCode != 0) return found.loadCode;
    m_Fixed.m = &found;
    // A material without history still loads; only the history part stays null, which
    // iGetHistExist reports.
    if (found.hist) m_Hist.m = &found;
    return 0;
  }
  bool iGetHistExist() override { return m_Hist.m != nullptr; }
  const wchar_t* iGetMtrlName() override { return kEmpty; }
  int iGetDilgCount() override { return m_Fixed.m ? m_Fixed.m->dilgCount : 0; }

 private:
  CFixed m_Fixed;
  CHist m_Hist;
};

int GetIntfVersion() { return 1; }
int InitDll(NmDbg::IDbgLog*) { return 0; }
int UninitDll() { return 0; }
int IsInited() { return 0; }
IMtrlInfo* NewMtrlInfo() { return nullptr; }
IMtrlInfoCreate* NewMtrlInfoCreate() { return nullptr; }
// The only factory here that makes an object; on exhausted memory it returns null instead of
// throwing.
IMtrlInfoGet* NewMtrlInfoGet() { return new (std::nothrow) CGetter; }

NiDll::NiPelloryDll::SPelloryIntf g_Table = {GetIntfVersion, InitDll,           UninitDll,     IsInited,
                                             NewMtrlInfo,    NewMtrlInfoCreate, NewMtrlInfoGet};

}  // namespace

extern "C" __attribute__((visibility("default"))) NiDll::NiPelloryDll::SPelloryIntf* GetIntf() {
  return &g_Table;
}
extern "C" __attribute__((visibility("default"))) MtrlV2Fixture::SState* FakePelloryState() {
  return &g_State;
}

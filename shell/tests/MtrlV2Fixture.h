// Version-2 materials that the test Pellory.so serves from memory, chosen by the material's name
// (the last part of the path given to iLoadFromFiles), and the state the library keeps of its use.
// Shared by the library and the tests, which compare what was written with the same tables.
#pragma once

#include <atomic>
#include <cstdint>
#include <cwchar>

namespace MtrlV2Fixture {

struct SDilg {
  int beginMs;
  int endMs;
  const wchar_t* orig;
  const wchar_t* tran;
  bool flags[6];        // by flag kind 1 Im, 2 Ls, 3 Pr, 4 Vo, 5 Wr (0 unused)
  int origPacket;       // index into kPackets, -1: the getter answers -1
  int tranPacket;
};

struct SPacket {
  uint8_t bytes[8];
  int size;
  int ctrlOffset;
};

struct SMaterial {
  const wchar_t* name;
  uint32_t loadCode;  // what iLoadFromFiles answers
  int dilgType;  // 0 text, 1 VobSub
  int prgpCount;
  int prgpEndMs[4];
  int dilgCount;
  SDilg dilgs[3];
  bool hist;
  int frst[4];  // by learning mode; the getter answers 0 for mode 3
  int last[4];
  int totalS[4];
};

// Packet bytes: a control-sequence offset of 4 and a 4-byte sequence that ends the packet.
const SPacket kPackets[] = {
    {{0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0xFF}, 8, 4},
    {{0x00, 0x08, 0x00, 0x04, 0x00, 0x01, 0x00, 0xFF}, 8, 4},
};

const uint32_t kPalette16[16] = {0x000000, 0x101010, 0x202020, 0x303030, 0x404040, 0x505050,
                                 0x606060, 0x707070, 0x808080, 0x909090, 0xA0A0A0, 0xB0B0B0,
                                 0xC0C0C0, 0xD0D0D0, 0xE0E0E0, 0xF0F0F0};
const uint32_t kCustom4[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};

// Three paragraphs and two dialogues with a history whose every flag kind is set somewhere; texts
// with a combining mark and a character beyond the BMP.
const SMaterial kFull = {
    L"full", 0, 0, 3, {800, 1600, 2500, 0}, 2,
    {{100, 700, L"Gru\u0308\u00DFe \U0001D11E one", L"\u041F\u0440\u0438\u0432\u0435\u0442 \u00A5",
      {false, true, true, false, true, false}, -1, -1},
     {900, 1500, L"two", L"zwei", {false, true, false, true, false, true}, -1, -1}},
    true, {1300000000, 1300000100, 1300000200, 1300000300}, {1300005000, 1300005100, 1300005200, 0},
    {61, 62, 63, 0}};

// One paragraph and one dialogue, no history.
const SMaterial kNoHist = {
    L"nohist", 0, 0, 1, {2500, 0, 0, 0}, 1, {{200, 900, L"alone", L"allein", {}, -1, -1}},
    false, {}, {}, {}};

// Picture dialogues: the original packet of dialogue 0 and the translation packet of dialogue 1.
const SMaterial kVobSub = {
    L"vobsub", 0, 1, 1, {2500, 0, 0, 0}, 2,
    {{100, 700, L"", L"", {}, 0, -1}, {900, 1500, L"", L"", {}, -1, 1}},
    false, {}, {}, {}};

// A material whose file cannot be read ("\"%1.mf2\" does not exist!").
const SMaterial kMissing = {L"missing", 0x10000004, 0, 0, {}, 0, {}, false, {}, {}, {}};

const SMaterial* const kMaterials[] = {&kFull, &kNoHist, &kVobSub, &kMissing};

// Any other name loads as kMissing.
inline const SMaterial& Find(const wchar_t* name) {
  for (const SMaterial* m : kMaterials)
    if (name && std::wcscmp(m->name, name) == 0) return *m;
  return kMissing;
}

// What the library saw, read through its export "FakePelloryState".
struct SState {
  std::atomic<int> made{0};  // getters handed out
  std::atomic<int> live{0};  // getters not yet deleted
  std::atomic<int> loads{0};
  char histBase[512] = {};
  char histExtn[16] = {};
};
typedef SState* (*PfnState)();

}  // namespace MtrlV2Fixture

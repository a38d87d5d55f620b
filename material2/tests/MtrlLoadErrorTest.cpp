// Loads of broken files, built by hand: every lying field fails the load with its code and
// leaves the material unloaded, and nothing is read outside a buffer (the sanitizer pass runs
// these too).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "material2/CMtrlInfoFixedV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"
#include "platform/tests/ChildProcess.h"

using namespace NmPellory;
using Mf2Test::CBytes;
using Mf2Test::CSpuBuilder;
using Mf2Test::CTempDir;
using Mf2Test::SHandText;

namespace {

// A VobSub material laid out by hand: the paragraph block of SHandText, then at 256 the dialogue
// block with "MTGH", one dialogue record, one packet record and the packet, without padding.
struct SHandVobSub {
  // The dialogue block's own head takes the first 16 bytes. The offsets stored in the "MTGH"
  // header count from this position, not from the start of the file or the block.
  static constexpr size_t kMtgh = 256 + 16;
  CBytes f;
  size_t packetRec = 0, packetSize = 0;

  explicit SHandVobSub(const CSpuBuilder& spu) {
    int ctrl = 0;
    const std::vector<uint8_t> packet = spu.Build({{{0, 0}}, {{3, 0}, {4, 1}, {0, 0}}, {{0, 0}}}, &ctrl);
    packetSize = packet.size();
    SHandText text;
    // Keeps the file header and the paragraph block of the text file. The dialogue length copied
    // with them still describes the text list until the last line of the constructor replaces it.
    f.b.assign(text.f.b.begin(), text.f.b.begin() + 256);
    f.Magic(0xED, 0xDC, 0xCB, 0xBA).U16(1).U16(0).U16(16).U16(1).Zero(4);
    // Here 312 is the size of this header, followed by one dialogue, one packet of the original
    // and none of the translation. The patches in the tables reach these counts at +10, +16 and
    // +18.
    f.Tag("MTGH").U16(1).U16(0).U16(312).U16(1).Zero(4).U16(1).U16(0).Zero(12);
    // Three pairs of offset and length, which must agree with the bytes appended below: dialogue
    // records at 312 for 44 bytes, packet records at 312 + 44 = 356 for 16, packet data at 356 +
    // 16 = 372. A change to the size of one part shifts the offsets after it.
    f.U32(312).U32(44).U32(356).U32(16).U32(372).U32(static_cast<uint32_t>(packet.size()));
    f.Zero(128);
    for (uint32_t k = 0; k < 16; ++k) f.U32(0x00ffffffu - 0x00111111u * k);  // palette
    f.Zero(16).U8(0).Zero(7).U32(0).U32(0).Zero(32);
    // The last two numbers before the zeros are packet indexes: 0 for the original, and
    // 0xffffffff, read as -1, for a translation that has no packet.
    f.Magic(0xED, 0xDC, 0xCB, 0xBA).U16(0).U16(0).U32(100).U32(900).U32(0).U32(0xffffffffu).Zero(6).Zero(14);
    // Remembered so that the tables can patch the packet record without repeating the layout sums:
    // its data offset is at +4, its size at +8 and its control offset at +10.
    packetRec = f.Size();
    f.Magic(0xFC, 0xF9, 0x95, 0x51).U32(0).U16(static_cast<uint16_t>(packet.size())).U16(static_cast<uint16_t>(ctrl)).U32(0);
    f.b.insert(f.b.end(), packet.begin(), packet.end());
    // Must come last, because the block's length is known only once the packet is in place.
    f.Put32(44, static_cast<uint32_t>(f.Size() - 256));
  }
};

// A valid packet to start from. The tests that need a lying one override a single aspect of the
// copy returned here.
CSpuBuilder SmallSpu() {
  CSpuBuilder spu;
  spu.width = 12;
  spu.height = 3;
  return spu;
}

// One row of a table: a valid hand-built file, the patch that spoils it and the code both loads
// must give. A code of 0 means that the patched file still has to load.
struct SCase {
  const char* name;
  bool vobsub;
  std::function<void(CBytes&)> patch;
  uint32_t code;
};

// Each call overwrites the same t.mf2, so a second load into the same object finds new bytes under
// the old name. EXPECT is used for the write because ASSERT cannot return from a function with a
// result.
uint32_t LoadBytes(const CTempDir& dir, const std::vector<uint8_t>& bytes, bool edit, CMtrlInfoFixedV2* m) {
  EXPECT_TRUE(Mf2Test::WriteAll(dir.Path("t.mf2"), bytes));
  return edit ? m->LoadForEdit(dir.WPath("t.mf2")) : m->LoadReadOnly(dir.WPath("t.mf2"));
}

// Runs each row through both loads. The bytes are rebuilt for every row, so no patch carries over
// into the next one.
void RunTable(const std::vector<SCase>& table) {
  CTempDir dir;
  for (const SCase& c : table) {
    SCOPED_TRACE(c.name);
    CBytes f = c.vobsub ? SHandVobSub(SmallSpu()).f : SHandText().f;
    c.patch(f);
    if (c.code == 0) {
      ASSERT_TRUE(Mf2Test::WriteAll(dir.Path("keep.mf2"), f.b));
      // The pointer difference is the row's index in its table, so the kept name changes when rows
      // are inserted or moved.
      Mf2Test::KeepForCorpus(dir.Path("keep.mf2"), std::string("hand-") + (c.vobsub ? "vobsub-" : "text-") +
                                                       std::to_string(&c - table.data()) + ".mf2");
    }
    for (bool edit : {false, true}) {
      CMtrlInfoFixedV2 m;
      // a loaded material first: a failed load must not leave it half replaced
      if (c.code != 0) {
        // The good file has two dialogues, so the zero counts and the empty name checked below
        // show that the failed load cleared them, not that they were never filled.
        ASSERT_EQ(LoadBytes(dir, SHandText().f.b, edit, &m), 0u);
      }
      // The patched bytes go into the object that may already hold the good material.
      EXPECT_EQ(LoadBytes(dir, f.b, edit, &m), c.code) << (edit ? "editing" : "read-only");
      EXPECT_EQ(m.Loaded(), c.code == 0);
      if (c.code != 0) {
        EXPECT_EQ(m.Prgp().Count(), 0);
        EXPECT_EQ(m.Dilg().Count(), 0);
        EXPECT_TRUE(m.FileName().empty());
      }
    }
  }
}

// Namespace-scope constants can be used in the lambdas of the tables without a capture. The record
// offsets computed inside a test are locals, which is why those lambdas take [=].
constexpr size_t kPrgp = SHandText::kPrgp, kDilg = SHandText::kDilg;
constexpr size_t kMtgh = SHandVobSub::kMtgh;

}  // namespace

// Which code a fault gets depends on where it lies. A wrong tag or magic is a format error, and a
// major or minor number other than the expected one is a version error, even if only the minor
// differs. A file that ends inside its header is a read error, and a paragraph block or text list
// shorter than its own header is an internal error. An unknown dialogue type is not an error: the
// material loads without a list.
TEST(MtrlLoadError, HeaderAndBlockCodes) {
  RunTable({
      {"hand-made text file", false, [](CBytes&) {}, 0},
      {"hand-made VobSub file", true, [](CBytes&) {}, 0},
      {"tag MTFX", false, [](CBytes& f) { f.b[3] = 'X'; }, kMtrlV2Err_Format},
      {"file version 3", false, [](CBytes& f) { f.Put16(4, 3); }, kMtrlV2Err_Version},
      {"file minor 1", false, [](CBytes& f) { f.Put16(6, 1); }, kMtrlV2Err_Version},
      {"paragraph block 1.1", false, [](CBytes& f) { f.Put16(kPrgp + 6, 1); }, kMtrlV2Err_Version},
      {"text list 2.0", false, [](CBytes& f) { f.Put16(kDilg + 16 + 4, 2); }, kMtrlV2Err_Version},
      {"VobSub header 1.1", true, [](CBytes& f) { f.Put16(kMtgh + 6, 1); }, kMtrlV2Err_Version},
      {"PRGH tag", false, [](CBytes& f) { f.b[kPrgp] = 'p'; }, kMtrlV2Err_Format},
      {"MTTH tag", false, [](CBytes& f) { f.b[kDilg + 16] = 'm'; }, kMtrlV2Err_Format},
      {"MTGH tag", true, [](CBytes& f) { f.b[kMtgh + 3] = 'T'; }, kMtrlV2Err_Format},
      {"paragraph record magic", false, [](CBytes& f) { f.b[kPrgp + 16] = 0; }, kMtrlV2Err_Format},
      {"text record magic", false, [](CBytes& f) { f.b[SHandText().rec0 + 3] = 0xBB; }, kMtrlV2Err_Format},
      {"VobSub record magic", true, [](CBytes& f) { f.b[kMtgh + 312] = 0; }, kMtrlV2Err_Format},
      {"packet record magic", true, [](CBytes& f) { f.b[SHandVobSub(SmallSpu()).packetRec + 1] = 0; }, kMtrlV2Err_Format},
      {"short header", false, [](CBytes& f) { f.b.resize(40); }, kMtrlV2Err_Read},
      {"paragraph block under its header", false, [](CBytes& f) { f.Put32(36, 8); }, kMtrlV2Err_Internal},
      {"text list under its header", false, [](CBytes& f) { f.Put32(44, 16 + 8); }, kMtrlV2Err_Internal},
      {"unknown dialogue type: no list", false, [](CBytes& f) { f.Put16(kDilg + 10, 7); }, 0},
  });
}

// The values aim at the usual slips in range checks: -1 and other negatives that look huge when
// unsigned, 2^31-1, which overflows once an offset is added, and lengths that are wrong by a few
// bytes. A new field with an offset, count or length belongs here with its own rows.
TEST(MtrlLoadError, LyingFieldsFailWithTheFormatCode) {
  const uint32_t a = kMtrlV2Err_Format;
  // Both offsets come from throwaway builds. They fit the files of the table because RunTable
  // builds those from the same input.
  const size_t rec0 = SHandText().rec0;
  const size_t pRec = SHandVobSub(SmallSpu()).packetRec;
  RunTable({
      {"paragraph offset past the end", false, [](CBytes& f) { f.Put32(32, 100000); }, a},
      {"paragraph offset negative", false, [](CBytes& f) { f.Put32(32, 0xfffffff0u); }, a},
      {"paragraph length -1", false, [](CBytes& f) { f.Put32(36, 0xffffffffu); }, a},
      {"paragraph length 2^31-1", false, [](CBytes& f) { f.Put32(36, 0x7fffffffu); }, a},
      {"paragraph block past the end", false, [](CBytes& f) { f.Put32(36, static_cast<uint32_t>(f.Size())); }, a},
      {"dialogue offset past the end", false, [](CBytes& f) { f.Put32(40, static_cast<uint32_t>(f.Size())); }, a},
      {"dialogue length -1", false, [](CBytes& f) { f.Put32(44, 0xffffffffu); }, a},
      {"dialogue length 2^31-1", false, [](CBytes& f) { f.Put32(44, 0x7fffffffu); }, a},
      {"dialogue block one byte short of its head", false, [](CBytes& f) { f.Put32(44, 15); }, a},
      {"file cut inside the dialogue block", false, [](CBytes& f) { f.b.resize(f.Size() - 3); }, a},
      {"paragraph count -1", false, [](CBytes& f) { f.Put16(kPrgp + 10, 0xffff); }, a},
      {"paragraph count past the block", false, [](CBytes& f) { f.Put16(kPrgp + 10, 2); }, a},
      {"dialogue count -1", false, [](CBytes& f) { f.Put16(kDilg + 16 + 10, 0xffff); }, a},
      {"dialogue count 30000", false, [](CBytes& f) { f.Put16(kDilg + 16 + 10, 30000); }, a},
      {"odd string length", false, [=](CBytes& f) { f.Put16(rec0 + 16, 3); }, a},
      {"negative string length", false, [=](CBytes& f) { f.Put16(rec0 + 18, 0xfffe); }, a},
      {"string past its block", false, [=](CBytes& f) { f.Put16(rec0 + 16, 0x7ffe); }, a},
      {"odd last string length", false, [=](CBytes& f) { f.Put16(rec0 + 24, 1); }, a},
      {"two odd lengths of an even sum", false, [=](CBytes& f) {
         // 3 + 11 is 14, so a check of the sum alone would let these through: every length has to
         // be even by itself.
         f.Put16(rec0 + 16, 3);
         f.Put16(rec0 + 18, 11);
       }, a},
      {"last string length -32768", false, [=](CBytes& f) { f.Put16(rec0 + 24, 0x8000); }, a},
      {"five lengths together past the block", false, [=](CBytes& f) {
         // Each length is positive and even as a signed 16-bit number, but together they are
         // 0x1E000 bytes. A sum kept in 16 bits would wrap to 0xE000, which is -8192, and pass for
         // small.
         for (int k = 0; k < 5; ++k) f.Put16(rec0 + 16 + 2 * k, 0x6000);
       }, a},
      {"paragraph string past its block", false, [](CBytes& f) { f.Put16(kPrgp + 16 + 14, 0x100); }, a},
      {"VobSub block under its header", true, [](CBytes& f) { f.Put32(44, 16 + 300); }, a},
      {"VobSub dialogue count -1", true, [](CBytes& f) { f.Put16(kMtgh + 10, 0xffff); }, a},
      {"VobSub dialogue count past the records", true, [](CBytes& f) { f.Put16(kMtgh + 10, 2); }, a},
      {"dialogue records past the block", true, [](CBytes& f) { f.Put32(kMtgh + 36, 100000); }, a},
      {"dialogue records offset negative", true, [](CBytes& f) { f.Put32(kMtgh + 32, 0xffffff00u); }, a},
      {"packet count past the records", true, [](CBytes& f) { f.Put16(kMtgh + 18, 1); }, a},
      {"packet records past the block", true, [](CBytes& f) { f.Put32(kMtgh + 40, 0x7ffffff0u); }, a},
      {"packet data past the block", true, [](CBytes& f) { f.Put32(kMtgh + 52, 0x10000); }, a},
      {"packet offset past the data", true, [=](CBytes& f) { f.Put32(pRec + 4, 5000); }, a},
      {"packet running past the data", true, [=](CBytes& f) { f.Put32(pRec + 4, 1); }, a},
      {"packet size 0", true, [=](CBytes& f) { f.Put16(pRec + 8, 0); }, a},
      {"packet size negative", true, [=](CBytes& f) { f.Put16(pRec + 8, 0x8000); }, a},
      {"control offset past the packet", true, [=](CBytes& f) { f.Put16(pRec + 10, 0x7000); }, a},
      {"control offset negative", true, [=](CBytes& f) { f.Put16(pRec + 10, 0xfff0); }, a},
      // a save would write the header over such a block
      {"paragraph block inside the file header", false,
       [](CBytes& f) {
         const size_t len = SHandText().prgpLen;
         // Position 48 lies after the header's offset and length fields, which end at 47, so the
         // fields stay readable. The copied block is valid in itself, and only its place is wrong.
         std::copy(f.b.begin() + kPrgp, f.b.begin() + kPrgp + len, f.b.begin() + 48);
         f.Put32(32, 48);
       },
       a},
      {"empty paragraph block inside the file header", false,
       [](CBytes& f) {
         // With a length of 0 nothing would be read from the header, yet an offset below 64 must
         // be refused all the same.
         f.Put32(32, 60);
         f.Put32(36, 0);
       },
       a},
      {"dialogue block at the file's start", false, [](CBytes& f) { f.Put32(40, 0); }, a},
  });
}

TEST(MtrlLoadError, ParagraphCountZeroLoadsOneParagraphFromZeroToZero) {
  CTempDir dir;
  CBytes f = SHandText().f;
  // Only the count changes. The record stays in the block, but its times must not show up in the
  // paragraph that stands in for it.
  f.Put16(kPrgp + 10, 0);
  CMtrlInfoFixedV2 m;
  ASSERT_EQ(LoadBytes(dir, f.b, false, &m), 0u);
  ASSERT_EQ(m.Prgp().Count(), 1);
  EXPECT_EQ(m.Prgp().Begin(0), 0);
  EXPECT_EQ(m.Prgp().End(0), 0);
  EXPECT_EQ(m.Dilg().Count(), 2);
}

TEST(MtrlLoadError, MissingFileInTheEditingLoad) {
  CTempDir dir;
  CMtrlInfoFixedV2 m;
  // The two loads name the same condition differently: the editing load reports a missing file,
  // the read-only load a failed open.
  EXPECT_EQ(m.LoadForEdit(dir.WPath("none.mf2")), kMtrlV2Err_NotExist);
  EXPECT_EQ(m.LoadReadOnly(dir.WPath("none.mf2")), kMtrlV2Err_Open);
  EXPECT_FALSE(m.Loaded());
}

// A FIFO would block the open for good: both loads refuse it, and a folder, without opening.
TEST(MtrlLoadError, NonRegularFilesAreRefusedUnopened) {
  CTempDir dir;
  ASSERT_EQ(::mkfifo(dir.Path("fifo.mf2").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir.Path("folder.mf2").c_str(), 0755), 0);
  std::string why;
  // The loads run in a child so that a blocked open costs a 30-second wait instead of hanging the
  // whole test program.
  const pid_t child = NmTestChild::ForkAlone(&why);
  ASSERT_GE(child, 0) << why;
  if (child == 0) {
    // A failed EXPECT in the child would not reach the parent's results, so the child counts wrong
    // answers and hands the count over as its exit status: 0 to 6 for two names with three checks
    // each.
    int bad = 0;
    for (const char* name : {"fifo.mf2", "folder.mf2"}) {
      CMtrlInfoFixedV2 m;
      bad += m.LoadForEdit(dir.WPath(name)) != kMtrlV2Err_Unreadable;
      bad += m.LoadReadOnly(dir.WPath(name)) != kMtrlV2Err_Unreadable;
      bad += m.Loaded();
    }
    ::_exit(bad);
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 30, "the loads of a FIFO and a folder", &why))
      << why << ": a load blocked on the FIFO";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The load checks where a packet lies, not what its control commands say. All four files therefore
// load with 0, and the lies come out only when GetBitmap decodes the packet.
TEST(MtrlLoadError, LyingPacketsDecodeToNothing) {
  CSpuBuilder pastEnd = SmallSpu();
  pastEnd.topOverride = 0x4000;
  CSpuBuilder bottomFirst = SmallSpu();
  bottomFirst.bottomOverride = 4;
  bottomFirst.topOverride = 6;
  CSpuBuilder huge = SmallSpu();
  huge.width = 4095;
  huge.height = 4095;
  const struct {
    const char* name;
    CSpuBuilder spu;
    int result;
  } table[] = {
      {"good packet", SmallSpu(), 0},
      {"field offset past the packet", pastEnd, -1},
      {"bottom field before the top field", bottomFirst, -1},
      {"display area 4095 x 4095", huge, -1},
  };
  CTempDir dir;
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    CMtrlInfoFixedV2 m;
    ASSERT_EQ(LoadBytes(dir, SHandVobSub(row.spu).f.b, false, &m), 0u);
    // A non-null pointer that is never followed, and sizes of -1 below: the checks for nullptr and
    // 0 then prove that a failed call sets its outputs instead of leaving them alone.
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(&m);
    int w = -1, h = -1;
    EXPECT_EQ(m.Dilg().VobSub().GetBitmap(0, true, 0, nullptr, &pixels, &w, &h), row.result);
    if (row.result == 0) {
      EXPECT_NE(pixels, nullptr);
      // The run of 4 coloured pixels plus the border, which adds 2 to the width.
      EXPECT_EQ(w, 4 + 2);
      EXPECT_EQ(h, 2 + 2);
    } else {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_EQ(w, 0);
      EXPECT_EQ(h, 0);
    }
    // a dialogue without a packet, and one past the list
    EXPECT_EQ(m.Dilg().VobSub().GetBitmap(0, false, 0, nullptr, &pixels, &w, &h), -1);
    // The list holds one dialogue, so index 1 is the first one outside it.
    EXPECT_EQ(m.Dilg().VobSub().GetBitmap(1, true, 0, nullptr, &pixels, &w, &h), -1);
  }
}

// Read errors of the material and its history, injected through the file layer's seam: each
// fails the load with the file's unreadable code, never with a format code, and the file stays
// as it was; read again without the fault, it loads whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material2/CMtrlInfoFixedV2.h"
#include "material2/CMtrlInfoHistV2.h"
#include "material2/MtrlErrV2.h"
#include "material2/tests/Mf2TestSupport.h"
#include "platform/FsCall.h"

using namespace NmPellory;
using Mf2Test::CTempDir;

namespace {

struct SFault {
  const char* name;
  const char* rules;
};

// Each kind of read error, at the first read and at a later one.
const SFault kMf2Faults[] = {
    {"EIO at the header", "read:1:eio:.mf2"},
    {"EIO at the paragraph block", "read:2:eio:.mf2"},
    {"EIO at the dialogue block", "read:4:eio:.mf2"},
    {"early end at the header", "read:1:short:.mf2"},
    {"early end at a block", "read:3:short:.mf2"},
    {"EAGAIN from the second read on", "read:2+:eagain:.mf2"},
};

const SFault kHistFaults[] = {
    {"EIO", "read:1:eio:.mha"},
    {"early end", "read:1:short:.mha"},
    {"EAGAIN", "read:1+:eagain:.mha"},
};

// Clears the rules whatever way the case ends.
struct SFaultScope {
  explicit SFaultScope(const char* rules) { NmPlatform::SetFaultRules(rules); }
  ~SFaultScope() { NmPlatform::SetFaultRules(""); }
};

std::string HistText(int count) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ver>1</Ver>\n<Hdr><Listen><TotalDurS>60</TotalDurS>"
                  "</Listen></Hdr>\n<DilgSet><DilgCount>" + std::to_string(count) + "</DilgCount>";
  for (int i = 0; i < count; ++i) s += std::string("<Dlg><Pr>") + (i == 1 ? "1" : "0") + "</Pr></Dlg>\n";
  return s + "</DilgSet>\n";
}

}  // namespace

TEST(MtrlReadFault, MaterialReadErrorIsUnreadableNotDamaged) {
  CTempDir dir;
  const std::vector<uint8_t> bytes = Mf2Test::SHandText().f.b;
  const std::string path = dir.Path("t.mf2");
  ASSERT_TRUE(Mf2Test::WriteAll(path, bytes));
  for (const SFault& f : kMf2Faults) {
    for (const bool edit : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (edit ? ", editing load" : ", read-only load"));
      CMtrlInfoFixedV2 m;
      {
        SFaultScope scope(f.rules);
        EXPECT_EQ(edit ? m.LoadForEdit(dir.WPath("t.mf2")) : m.LoadReadOnly(dir.WPath("t.mf2")),
                  kMtrlV2Err_Unreadable);
      }
      EXPECT_FALSE(m.Loaded());
      EXPECT_EQ(Mf2Test::ReadAll(path), bytes);
      EXPECT_EQ(edit ? m.LoadForEdit(dir.WPath("t.mf2")) : m.LoadReadOnly(dir.WPath("t.mf2")), 0u);
      EXPECT_TRUE(m.Loaded());
    }
  }
}

TEST(MtrlReadFault, HistoryReadErrorKeepsTheFileAndWritesNothing) {
  CTempDir dir;
  const std::string text = HistText(3);
  const std::string path = dir.Path("m.mha");
  ASSERT_TRUE(Mf2Test::WriteAll(path, std::vector<uint8_t>(text.begin(), text.end())));
  for (const SFault& f : kHistFaults) {
    for (const bool edit : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (edit ? ", editing load" : ", read-only load"));
      CMtrlInfoHistV2 h;
      {
        SFaultScope scope(f.rules);
        EXPECT_EQ(h.Load(path, 3, edit), kMtrlV2Err_HistUnreadable);
      }
      EXPECT_FALSE(h.Usable());
      EXPECT_FALSE(h.Changed());
      EXPECT_EQ(h.Write(), 0u);
      const std::vector<uint8_t> now = Mf2Test::ReadAll(path);
      EXPECT_EQ(std::string(now.begin(), now.end()), text);
      EXPECT_EQ(h.Load(path, 3, edit), 0u);
      EXPECT_TRUE(h.Loaded());
      EXPECT_TRUE(h.DilgLrnFlag(3, 1));  // Pr
      EXPECT_FALSE(h.DilgLrnFlag(3, 0));
    }
  }
}

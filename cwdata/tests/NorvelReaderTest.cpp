// The read-only readers of the library's table leave every file of a courseware as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "NorvelTestSupport.h"

using namespace NiCwIfo::NiV3;
using namespace NorvelTest;

namespace {

const char* const kExts[3] = {".mt1", ".mn1", ".mh1"};

TEST(NorvelReader, ReadersLeaveBytesTimesAndInodes) {
  STempDir dir;
  const std::string base = dir.path + "/T/cw";
  ASSERT_TRUE(MakeCw(base, true, true));
  // A native script of another hash name: the courseware object would drop it, a reader keeps
  // reading and never writes.
  {
    std::string natv = ReadBytes(base + ".mn1");
    const size_t at = natv.find(kHash);
    ASSERT_NE(at, std::string::npos);
    natv.replace(at, 32, "FFFF0000FFFF0000FFFF0000FFFF0000");
    WriteBytes(base + ".mn1", natv);
  }
  const std::string solo = dir.path + "/T/solo";
  ASSERT_TRUE(MakeCw(solo, false, false));
  const SFileState before[3] = {SFileState(base + kExts[0]), SFileState(base + kExts[1]),
                                SFileState(base + kExts[2])};
  usleep(20000);

  struct SReader {
    const char* what;
    void (*read)(const std::string& base, const std::string& solo);
  };
  const SReader readers[] = {
      {"courseware reader",
       [](const std::string& b, const std::string&) {
         std::unique_ptr<ICwGet> get(Table()->NewCwGet());
         ASSERT_EQ(get->iLoadFromDirBaseName(W(b).c_str()), 0);
         EXPECT_TRUE(get->iGetIsLoaded());
         EXPECT_TRUE(get->iGetNatvExist());
         EXPECT_TRUE(get->iGetPrivExist());
         ICwGetTrgt* t = get->getIntfTrgtGet();
         EXPECT_EQ(t->iGetDilgCount(), 3);
         EXPECT_STREQ(t->iGetDilgOrigTxt(2), "target 2");
         bool exists = true;
         const uint8_t* bytes = nullptr;
         int plen = 0, dlen = 0;
         EXPECT_EQ(t->iGetVobSubPacket(3, &exists, &bytes, &plen, &dlen), -1);
         EXPECT_STREQ(get->getIntfNatvGet()->iGetHash(), "FFFF0000FFFF0000FFFF0000FFFF0000");
         EXPECT_EQ(get->getIntfNatvGet()->iGetDilgBeginMs(1), 3100);
         EXPECT_EQ(get->getIntfPrivGet()->iGetDilgCount(), 3);
       }},
      {"courseware reader, second courseware into the same object",
       [](const std::string& b, const std::string& s) {
         std::unique_ptr<ICwGet> get(Table()->NewCwGet());
         ASSERT_EQ(get->iLoadFromDirBaseName(W(b).c_str()), 0);
         ASSERT_EQ(get->iLoadFromDirBaseName(W(s).c_str()), 0);
         EXPECT_FALSE(get->iGetNatvExist());
         EXPECT_FALSE(get->iGetPrivExist());
         EXPECT_EQ(get->getIntfTrgtGet()->iGetDilgCount(), 3);
       }},
      {"single-file readers",
       [](const std::string& b, const std::string&) {
         std::unique_ptr<ICwFiles> files(Table()->NewCwFiles());
         std::unique_ptr<ICwFilesTrgt> ft(files->createIntfTrgt());
         ASSERT_EQ(ft->iLoadFromFile(W(b + ".mt1").c_str()), 0);
         EXPECT_STREQ(ft->iGetAuExtn(), "ogg");
         EXPECT_FALSE(ft->iGetCwIsUploaded());
         std::unique_ptr<ICwFilesNatv> fn(files->createIntfNatv());
         ASSERT_EQ(fn->iLoadFromFile(W(b + ".mn1").c_str()), 0);
         EXPECT_FALSE(fn->iGetCurVerIsUploaded());
         // A history is no script: refused, and left alone.
         std::unique_ptr<ICwFilesTrgt> wrong(files->createIntfTrgt());
         EXPECT_NE(wrong->iLoadFromFile(W(b + ".mh1").c_str()), 0);
       }},
  };
  for (const SReader& r : readers) {
    SCOPED_TRACE(r.what);
    r.read(base, solo);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(SFileState(base + kExts[k]) == before[k]) << kExts[k];
    // Reading a courseware without native script and history makes neither.
    EXPECT_FALSE(Exists(solo + ".mn1"));
    EXPECT_FALSE(Exists(solo + ".mh1"));
  }
}

}  // namespace

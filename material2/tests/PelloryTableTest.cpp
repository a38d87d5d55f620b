// Pellory.so's entry table and its editable material object, through dlopen as the program uses it.
#include <gtest/gtest.h>

#include <elf.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>

#include "material2/tests/Mf2TestSupport.h"
#include "material2/tests/PelloryLibSupport.h"

using namespace PelloryTest;
using Mf2Test::CTempDir;

namespace {

// Global and weak symbols the library defines in its dynamic symbol table.
std::set<std::string> ExportedSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> out;
  // A file that is too short for the ELF header, or whose section table would reach past its end,
  // gives an empty set, and the comparison in the test fails.
  if (b.size() < sizeof(Elf64_Ehdr)) return out;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(b.data());
  if (eh->e_shoff + size_t(eh->e_shnum) * sizeof(Elf64_Shdr) > b.size()) return out;
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(b.data() + eh->e_shoff);
  for (int s = 0; s < eh->e_shnum; ++s) {
    if (sh[s].sh_type != SHT_DYNSYM) continue;
    // The sh_link field of a symbol table is the index of the section that holds its names.
    const Elf64_Shdr& strs = sh[sh[s].sh_link];
    const auto* sym = reinterpret_cast<const Elf64_Sym*>(b.data() + sh[s].sh_offset);
    for (size_t k = 0; k < sh[s].sh_size / sizeof(Elf64_Sym); ++k) {
      const int bind = ELF64_ST_BIND(sym[k].st_info);
      // Undefined symbols are those the library takes from others, and local ones can't be seen
      // from outside.
      if (sym[k].st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
      // The st_name field is a byte offset into the string table, where the name ends with a zero
      // byte.
      out.insert(b.data() + strs.sh_offset + sym[k].st_name);
    }
  }
  return out;
}

}  // namespace

// The calls follow the life of the library in one process: init, uninit and init again. None of
// them may depend on the log pointer, which is null or an address that can't be read.
TEST(PelloryTable, EntriesAndExports) {
  auto* t = Table();
  ASSERT_NE(t, nullptr) << ::dlerror();
  EXPECT_EQ(t->GetIntfVersion(), 1);
  EXPECT_EQ(t->InitDll(nullptr), 0);
  EXPECT_EQ(t->InitDll(reinterpret_cast<NmDbg::IDbgLog*>(0x1234)), 0);  // never touched
  EXPECT_EQ(t->UninitDll(), 0);
  // After the uninit the library reports that it isn't initialised.
  EXPECT_EQ(t->IsInited(), 0);
  EXPECT_EQ(t->InitDll(nullptr), 0);  // again after an uninit
  // The whole set is compared, so a symbol that becomes visible by accident fails the test just as
  // a missing GetIntf does.
  EXPECT_EQ(ExportedSymbols(LibPath()), std::set<std::string>{"GetIntf"});
  // Each call makes a new object.
  auto a = NewGet(), b = NewGet();
  // Both objects are still alive here, so equal addresses could not come from memory used twice.
  EXPECT_NE(a.get(), b.get());
}

// One object goes through a refused path, a good load, an unload and a reload. A failed load must
// leave it usable, with empty names, and a reload must find the path again after an unload.
TEST(PelloryMtrl, NamesAndBadBasePath) {
  CTempDir dir;
  const std::wstring base = dir.WPath("song");
  ASSERT_EQ(MakeText(base, 3, 1500), 0u);
  auto m = NewMtrl();
  // A bare name without a folder part is refused with a code of its own.
  EXPECT_EQ(m->iLoadFromFiles(L"song", dir.Path("song").c_str()), 0x10000002u);
  EXPECT_FALSE(m->iGetIsLoaded());
  EXPECT_STREQ(m->iGetMtrlName(), L"");
  EXPECT_STREQ(m->iGetAuFileName(), L"");
  ASSERT_EQ(m->iLoadFromFiles(base.c_str(), dir.Path("song").c_str()), 0u);
  EXPECT_TRUE(m->iGetIsLoaded());
  EXPECT_STREQ(m->iGetMtrlName(), L"song");
  EXPECT_EQ(std::wstring(m->iGetAuFileName()), base + L".ogg");
  EXPECT_EQ(std::wstring(m->iGetMtrlBasePath()), base);
  EXPECT_EQ(m->getIntfFixed()->iGetDilgCount(), 3);
  EXPECT_EQ(m->iUnload(), 0);
  EXPECT_FALSE(m->iGetIsLoaded());
  EXPECT_EQ(m->getIntfFixed()->iGetDilgCount(), 0);
  // An unloaded material answers a total of 10 ms rather than 0.
  EXPECT_EQ(m->getIntfFixed()->iGetTotalMs(), 10);
  EXPECT_EQ(m->iReload(), 0u);
  EXPECT_TRUE(m->iGetIsLoaded());
  // A backslash counts as a separator too.
  EXPECT_EQ(m->iLoadFromFiles(L"x\\song", "x"), 0x10000004u);
  EXPECT_FALSE(m->iGetIsLoaded());
}

TEST(PelloryMtrl, MissingHistoryIsWrittenAtTheNextSave) {
  CTempDir dir;
  const std::wstring base = dir.WPath("song");
  ASSERT_EQ(MakeText(base, 3, 1500), 0u);
  auto m = NewMtrl();
  ASSERT_EQ(m->iLoadFromFiles(base.c_str(), dir.Path("h").c_str()), 0u);
  NiCwIfo::NmV2::IMtrlInfoHist* h = m->getIntfHist();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(h->iGetDilgLrnFlag(2, i));
  // Index 3 is one past the last dialogue and is refused.
  EXPECT_EQ(h->iSetDilgLrnFlag(2, 3, 1), -1);
  EXPECT_EQ(h->iBeginLrn(1, 100), 0);
  // The session runs from 100 to 160, which adds the 60 read back below.
  EXPECT_EQ(h->iEndLrn(1, 160), 0);
  EXPECT_EQ(h->iSetDilgLrnFlag(2, 1, 1), 0);
  ASSERT_EQ(m->iSaveToFiles(), 0u);
  const std::vector<uint8_t> bytes = Mf2Test::ReadAll(dir.Path("h.mha"));
  const std::string text(bytes.begin(), bytes.end());
  size_t dlg = 0;
  // Each dialogue has its own record, including the two without a flag.
  for (size_t at = text.find("<Dlg>"); at != std::string::npos; at = text.find("<Dlg>", at + 1)) ++dlg;
  EXPECT_EQ(dlg, 3u);
  auto again = NewMtrl();
  ASSERT_EQ(again->iLoadFromFiles(base.c_str(), dir.Path("h").c_str()), 0u);
  EXPECT_TRUE(again->getIntfHist()->iGetDilgLrnFlag(2, 1));
  EXPECT_EQ(again->getIntfHist()->iGetLrnTotalS(1), 60);
  // Another extension names another file: none there yet.
  again->iSetHistExtn("hx");
  // The reload takes the new extension, and the flag from h.mha must not remain in memory.
  ASSERT_EQ(again->iReload(), 0u);
  EXPECT_FALSE(again->getIntfHist()->iGetDilgLrnFlag(2, 1));
}

// The material save fails (the file size limit is below the material file's size), the history
// save still runs, and the material's code is the answer.
TEST(PelloryMtrl, SaveAttemptsBothAndAnswersTheMaterialsCodeFirst) {
  CTempDir dir;
  const std::wstring base = dir.WPath("song");
  EXPECT_EQ(Mf2Test::RunAsNobody([&] {
              // The child makes the material itself, so it owns the files it later saves to. No
              // history path is given, so song.mha doesn't exist yet.
              if (MakeText(base, 3, 1500) != 0) return 1;
              auto m = NewMtrl();
              if (m->iLoadFromFiles(base.c_str(), dir.Path("song").c_str()) != 0) return 2;
              // Without an edit the material has nothing to write and could not run into the
              // limit.
              m->getIntfModify()->iSetDilgBeginMs(0, 5);
              ::signal(SIGXFSZ, SIG_IGN);
              struct rlimit lim = {1500, 1500};
              if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 3;
              if (m->iSaveToFiles() != 0x1000000eu) return 4;
              struct stat st;
              // As song.mha was not there before, its presence shows that the history save ran
              // after the material save had failed.
              return ::stat(dir.Path("song.mha").c_str(), &st) == 0 ? 0 : 5;
            }),
            0);
}

// Files that are no document a load could hold, and a read that fails: each load fails within
// seconds with its reason, memory stays small, and a good document that a link leads to still loads.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "XmlTestSupport.h"
#include "platform/FsCall.h"
#include "platform/PlatformFile.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/HostileInputs.h"

namespace {

using XmlTest::TempDirTest;

class XmlInputFile : public TempDirTest {};

long MaxRssKb() {
  struct rusage u;
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// LoadFileResult in a child that an alarm ends when it blocks: 0 when the load failed with the
// error expected, the document left empty and the resident size grown less than 200 MB, 1 when
// it loaded, 2 when it grew, 3 when something was left in the document, 4 when it threw, 5 when
// it failed with another error; -1 when the child did not end on its own.
int LoadInChild(const std::wstring& path, int expected) {
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) {
    ADD_FAILURE() << why;
    return -1;
  }
  if (pid == 0) {
    ::alarm(10);
    // Nothing may leave the child but its exit: the test framework would go on in it.
    try {
      const long before = MaxRssKb();
      NmXml::CIXmlDocument doc;
      const int r = doc.LoadFileResult(path.c_str());
      const long growth = MaxRssKb() - before;
      if (r == 0) ::_exit(1);
      if (growth >= 200 * 1024) ::_exit(2);
      if (doc.RootElement(nullptr)) ::_exit(3);
      ::_exit(r == expected ? 0 : 5);
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  // The child's alarm ends it first.
  if (!NmTestChild::WaitChild(pid, &status, 60, "the load in a child", &why)) {
    ADD_FAILURE() << why;
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class XmlInputFileHostile : public TempDirTest, public ::testing::WithParamInterface<NmTestVictims::EnHostile> {};

// What is no document a load could hold fails within seconds with its reason, memory stays
// small, nothing waits on a FIFO; a good document is read through a link to it (also when blanks
// after it would make it larger than the bound, it is refused).
TEST_P(XmlInputFileHostile, FailsWithoutBlockingUnlessALinkToADocument) {
  using NmTestVictims::EnHostile;
  const std::string doc = "<?xml version=\"1.0\"?>\n<Root>text</Root>\n";
  ASSERT_EQ(::mkdir(Path("elsewhere").c_str(), 0755), 0);
  XmlTest::WriteBytes(Path("elsewhere/good.xml"), doc);
  ASSERT_EQ(::mkdir(Path("cw").c_str(), 0755), 0);
  const NmTestVictims::CHostileInput in(GetParam(), Path("cw"), "in.xml", Path("elsewhere/good.xml"), doc);
  ASSERT_TRUE(in.Made());
  const std::wstring path = WPath("cw/in.xml");
  if (GetParam() == EnHostile::kLinkOutside) {
    NmXml::CIXmlDocument good;
    EXPECT_TRUE(good.LoadFile(path.c_str()));
    ASSERT_NE(good.RootElement("Root"), nullptr);
    EXPECT_STREQ(good.RootElement("Root")->GetText(), "text");
    return;
  }
  int err = EINVAL;
  switch (GetParam()) {
    case EnHostile::kFolder: err = EISDIR; break;
    case EnHostile::kDangling: err = ENOENT; break;
    case EnHostile::kSparse2GiB:
    case EnHostile::kSparse1TiB:
    case EnHostile::kAboveBound: err = EFBIG; break;
    default: break;
  }
  EXPECT_EQ(LoadInChild(path, err), 0);
  EXPECT_FALSE(in.Fired());
  EXPECT_TRUE(in.StillThere());
}

INSTANTIATE_TEST_SUITE_P(Kinds, XmlInputFileHostile, ::testing::ValuesIn(NmTestVictims::kAllHostile),
                         NmTestVictims::HostileParamName());

}  // namespace

namespace {

// A read that fails tells its error, never "no document": an error or a short read at the
// first read of a whole document, once or at every read, and the damaged files that read whole.
TEST_F(XmlInputFile, ReadFaultIsToldApartFromDamage) {
  const std::string doc = "<?xml version=\"1.0\"?>\r\n<Root>text</Root>\r\n";
  XmlTest::WriteBytes(Path("doc.xml"), doc);
  XmlTest::WriteBytes(Path("cut.xml"), doc.substr(0, doc.size() / 2));
  XmlTest::WriteBytes(Path("empty.xml"), "");
  const struct {
    const char* file;
    const char* rules;
    int result;
  } cases[] = {
      {"doc.xml", "", 0},
      {"doc.xml", "read:1:eio:doc.xml", 0},  // read whole when tried again
      {"doc.xml", "read:1:short:doc.xml", 0},
      {"doc.xml", "read:1:eagain:doc.xml", 0},
      {"doc.xml", "read:1+:eio:doc.xml", EIO},
      {"doc.xml", "read:1+:short:doc.xml", EIO},
      {"doc.xml", "read:1+:eagain:doc.xml", EAGAIN},
      {"doc.xml", "open:1+:eacces:doc.xml", EACCES},
      {"missing.xml", "", ENOENT},
      {"cut.xml", "", NmXml::CIXmlDocument::kNotADocument},
      {"empty.xml", "", NmXml::CIXmlDocument::kNotADocument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.rules);
    NmXml::CIXmlDocument loaded;
    NmPlatform::SetFaultRules(c.rules);
    const int r = loaded.LoadFileResult(WPath(c.file).c_str());
    NmPlatform::SetFaultRules("");
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(loaded.RootElement("Root") != nullptr, c.result == 0);
  }
}

}  // namespace

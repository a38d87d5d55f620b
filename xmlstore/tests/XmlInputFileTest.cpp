// Files that are no document a load could hold: a huge sparse file, a FIFO without a writer, an
// endless device. Each load fails within seconds, memory stays small, and a good document that
// a link leads to still loads.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "XmlTestSupport.h"
#include "platform/FsCall.h"
#include "platform/PlatformFile.h"

namespace {

using XmlTest::TempDirTest;

class XmlInputFile : public TempDirTest {};

long MaxRssKb() {
  struct rusage u;
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// LoadFile in a child that an alarm ends when it blocks: 0 when the load failed with the
// document left empty and the resident size grew less than 200 MB, 1 when it loaded, 2 when it
// grew, 3 when something was left in the document, 4 when it threw; -1 when the child did not
// end on its own.
int LoadInChild(const std::wstring& path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    // Nothing may leave the child but its exit: the test framework would go on in it.
    try {
      const long before = MaxRssKb();
      NmXml::CIXmlDocument doc;
      const bool loaded = doc.LoadFile(path.c_str());
      const long growth = MaxRssKb() - before;
      if (loaded) ::_exit(1);
      if (growth >= 200 * 1024) ::_exit(2);
      ::_exit(doc.RootElement(nullptr) ? 3 : 0);
    } catch (...) {
      ::_exit(4);
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(XmlInputFile, HugeFifoAndDeviceFailWithoutBlocking) {
  ASSERT_TRUE(NmPlatform::WriteFileReplace(Path("big.xml"), "", 0));
  ASSERT_EQ(::truncate(Path("big.xml").c_str(), off_t(1) << 40), 0);
  // A good document that trailing blanks make one byte longer than the bound.
  const std::string doc = "<?xml version=\"1.0\"?>\n<Root>text</Root>\n";
  {
    std::string over = doc;
    over.resize(static_cast<size_t>(NmPlatform::kMaxInputFileBytes) + 1, ' ');
    XmlTest::WriteBytes(Path("over.xml"), over);
  }
  ASSERT_EQ(::mkfifo(Path("fifo.xml").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", Path("zero.xml").c_str()), 0);
  for (const char* name : {"big.xml", "over.xml", "fifo.xml", "zero.xml"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LoadInChild(WPath(name)), 0);
  }

  // A regular document is read, also through a link.
  XmlTest::WriteBytes(Path("good.xml"), doc);
  ASSERT_EQ(::symlink(Path("good.xml").c_str(), Path("link.xml").c_str()), 0);
  NmXml::CIXmlDocument good;
  EXPECT_TRUE(good.LoadFile(WPath("link.xml").c_str()));
  ASSERT_NE(good.RootElement("Root"), nullptr);
  EXPECT_STREQ(good.RootElement("Root")->GetText(), "text");
}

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

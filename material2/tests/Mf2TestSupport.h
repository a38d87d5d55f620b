// Test support of the version-2 material core: a temporary folder, files built byte by byte
// without the library's writer, DVD sub-picture packets built run by run, and a child process
// that has dropped root.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/PlatformText.h"
#include "platform/tests/ChildProcess.h"
#include "platform/tests/Privileges.h"

namespace Mf2Test {

constexpr uid_t kNobody = NmTestPriv::kNobody;

// Little-endian bytes, appended or patched at a position.
class CBytes {
 public:
  std::vector<uint8_t> b;
  size_t Size() const { return b.size(); }
  CBytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  CBytes& U16(uint16_t v) { return U8(static_cast<uint8_t>(v)).U8(static_cast<uint8_t>(v >> 8)); }
  CBytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
  CBytes& Tag(const char* t) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(t[i]));
    return *this;
  }
  CBytes& Magic(uint8_t a, uint8_t b1, uint8_t c, uint8_t d) { return U8(a).U8(b1).U8(c).U8(d); }
  CBytes& Zero(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  CBytes& Str(const std::u16string& s) {
    for (char16_t u : s) U16(static_cast<uint16_t>(u));
    return *this;
  }
  CBytes& PadTo(size_t n) {
    if (b.size() < n) b.resize(n, 0);
    return *this;
  }
  void Put16(size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
};

// A text material laid out by hand: header, paragraph block at 128 (one paragraph 0-4000 with
// strings "P" and ""), dialogue block at 256 (two dialogues with their five strings).
struct SHandText {
  static constexpr size_t kPrgp = 128, kDilg = 256;
  CBytes f;
  size_t prgpLen = 0, dilgLen = 0;
  size_t rec0 = 0;  // first text record, from the file's start

  SHandText() {
    f.Tag("MTFH").U16(2).U16(0).U16(64).Zero(6).Str(u"ogg").Zero(2).U32(60000).Zero(4);
    f.U32(kPrgp).U32(0).U32(kDilg).U32(0).Zero(16);
    f.PadTo(kPrgp);
    f.Tag("PRGH").U16(1).U16(0).U16(16).U16(1).Zero(4);
    f.Magic(0xFD, 0xDB, 0xB9, 0x97).U32(0).U32(4000).U16(2).U16(0).Zero(4).Str(u"P");
    prgpLen = f.Size() - kPrgp;
    f.PadTo(kDilg);
    f.Magic(0xED, 0xDC, 0xCB, 0xBA).U16(1).U16(0).U16(16).U16(0).Zero(4);
    f.Tag("MTTH").U16(1).U16(0).U16(16).U16(2).Zero(4);
    rec0 = f.Size();
    Record(1000, 2000, u"Hi", u"Salut");
    Record(2500, 3900, u"Yo", u"");
    dilgLen = f.Size() - kDilg;
    f.Put32(36, static_cast<uint32_t>(prgpLen));
    f.Put32(44, static_cast<uint32_t>(dilgLen));
  }
  void Record(uint32_t b, uint32_t e, const std::u16string& o, const std::u16string& t) {
    f.Magic(0xED, 0xDC, 0xCB, 0xBA).U16(0).U16(0).U32(b).U32(e);
    f.U16(static_cast<uint16_t>(o.size() * 2)).U16(static_cast<uint16_t>(t.size() * 2)).U16(2).U16(0).U16(0).Zero(6);
    f.Str(o).Str(t).Str(u"x");
  }
};

// A DVD sub-picture packet built from rows of runs {length, colour}; length 0 runs to the end
// of the line. Even rows go to the top field, odd rows to the bottom one.
class CSpuBuilder {
 public:
  using Row = std::vector<std::pair<int, int>>;

  int x1 = 0, y1 = 0, width = 0, height = 0;
  int palette = 0x3210;  // colour k uses palette entry k
  int alpha = 0xfff0;    // colour 0 transparent, the others opaque
  // Field offsets written into the packet; -1 takes the real ones.
  int topOverride = -1, bottomOverride = -1;

  std::vector<uint8_t> Build(const std::vector<Row>& rows, int* ctrlOffset) const {
    std::vector<uint8_t> p(4, 0);
    std::vector<uint8_t> fields[2];
    for (size_t y = 0; y < rows.size(); ++y) Encode(rows[y], &fields[y & 1]);
    const int top = static_cast<int>(p.size());
    p.insert(p.end(), fields[0].begin(), fields[0].end());
    const int bottom = static_cast<int>(p.size());
    p.insert(p.end(), fields[1].begin(), fields[1].end());
    const int ctrl = static_cast<int>(p.size());
    const int t = topOverride >= 0 ? topOverride : top, bt = bottomOverride >= 0 ? bottomOverride : bottom;
    const int x2 = x1 + width - 1, y2 = y1 + height - 1;
    const uint8_t seq[] = {0, 0, static_cast<uint8_t>(ctrl >> 8), static_cast<uint8_t>(ctrl),  // delay, next = self
                           0x01,
                           0x03, static_cast<uint8_t>(palette >> 8), static_cast<uint8_t>(palette),
                           0x04, static_cast<uint8_t>(alpha >> 8), static_cast<uint8_t>(alpha),
                           0x05, static_cast<uint8_t>(x1 >> 4), static_cast<uint8_t>(((x1 & 15) << 4) | (x2 >> 8)),
                           static_cast<uint8_t>(x2), static_cast<uint8_t>(y1 >> 4),
                           static_cast<uint8_t>(((y1 & 15) << 4) | (y2 >> 8)), static_cast<uint8_t>(y2),
                           0x06, static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t), static_cast<uint8_t>(bt >> 8),
                           static_cast<uint8_t>(bt),
                           0xff};
    p.insert(p.end(), std::begin(seq), std::end(seq));
    p[0] = static_cast<uint8_t>(p.size() >> 8);
    p[1] = static_cast<uint8_t>(p.size());
    p[2] = static_cast<uint8_t>(ctrl >> 8);
    p[3] = static_cast<uint8_t>(ctrl);
    *ctrlOffset = ctrl;
    return p;
  }

 private:
  static void Encode(const Row& row, std::vector<uint8_t>* out) {
    std::vector<int> nibbles;
    Row runs;  // a code holds at most 255 pixels
    for (const auto& run : row) {
      int n = run.first;
      for (; n > 255; n -= 255) runs.emplace_back(255, run.second);
      runs.emplace_back(n, run.second);
    }
    for (const auto& run : runs) {
      const int n = run.first, c = run.second & 3;
      const int code = (n << 2) | c;
      int count = n == 0 ? 4 : n < 4 ? 1 : n < 16 ? 2 : n < 64 ? 3 : 4;
      for (int k = count - 1; k >= 0; --k) nibbles.push_back((code >> (4 * k)) & 15);
    }
    if (nibbles.size() & 1) nibbles.push_back(0);
    for (size_t k = 0; k < nibbles.size(); k += 2)
      out->push_back(static_cast<uint8_t>((nibbles[k] << 4) | nibbles[k + 1]));
  }
};

class CTempDir {
 public:
  CTempDir() {
    char tmpl[] = "/tmp/tellimor_mf2_XXXXXX";
    if (::mkdtemp(tmpl)) m_dir = tmpl;
    ::chmod(m_dir.c_str(), 0777);
  }
  ~CTempDir() {
    const std::string cmd = "rm -rf '" + m_dir + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  const std::string& Dir() const { return m_dir; }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  std::wstring WPath(const std::string& name) const { return NmPlatform::Utf8ToWide(Path(name)); }

 private:
  std::string m_dir;
};

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Runs step in a child that, where this process may act as another user, has become user
// nobody (else it runs as this user). The result is the child's exit code (0 to 255), 255 when it
// could not drop root, -1 when it did not exit.
inline int RunAsNobody(const std::function<int()>& step) {
  const bool drop = NmTestPriv::CanActAsAnotherUser();
  std::string why;
  const pid_t pid = NmTestChild::ForkAlone(&why);
  if (pid < 0) ADD_FAILURE() << why;
  if (pid == 0) {
    if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(255);
    ::_exit(step() & 0xff);
  }
  if (pid < 0) return -1;
  int status = 0;
  if (!NmTestChild::WaitChild(pid, &status, 120, "the step as nobody", &why)) {
    ADD_FAILURE() << why;
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes a file the own of the child of RunAsNobody: gives it to nobody where the child becomes
// nobody; else it is already this user's.
inline bool GiveToChild(const std::string& path) {
  return !NmTestPriv::CanActAsAnotherUser() || ::chown(path.c_str(), kNobody, kNobody) == 0;
}

// Copies a file the tests wrote into the fuzz corpus folder named by TELLIMOR_PELLORY_CORPUS,
// when that is set.
inline void KeepForCorpus(const std::string& path, const std::string& name) {
  const char* dir = std::getenv("TELLIMOR_PELLORY_CORPUS");
  if (dir && *dir) WriteAll(std::string(dir) + "/" + name, ReadAll(path));
}

}  // namespace Mf2Test

// Audio from a folder that may hold anything: the splitter never writes through a link at its
// file names, its reader gives up on a source without Ogg pages, and the decoder and the player
// open only regular files, without blocking, and nothing that a file names.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "outside/Audio/tests/AudioLibFixture.h"
#include "outside/testmedia/TestMedia.h"
#include "platform/PlatformFile.h"
#include "platform/tests/FifoGuard.h"
#include "platform/tests/HostileInputs.h"
#include "platform/tests/VictimFiles.h"

using namespace NiDll::NiAudioDll;
using namespace NiDll::NiAudioSplitter;
using namespace NmAudioTest;
using NmTestVictims::CFakeHome;
using NmTestVictims::CFifoGuard;
using NmTestVictims::SecondsSince;

namespace fs = std::filesystem;

namespace {

const double kBoundSec = 5.0;

// The bytes of a file, or of a buffer, as the program's byte source gives them; counts what was
// read and gives nothing beyond limit, so that a reader that reads on fails instead of hanging.
class CCountingSource : public ICmprAudioSource {
 public:
  CCountingSource(const std::string& path, size_t limit) : m_f(std::fopen(path.c_str(), "rb")), m_limit(limit) {}
  ~CCountingSource() override {
    if (m_f)
      std::fclose(m_f);
  }
  bool Ok() const { return m_f != nullptr; }
  size_t BytesRead() const { return m_read; }
  unsigned Read(void* buffer, unsigned bytes) override {
    if (m_read >= m_limit)
      return 0;
    const size_t want = std::min<size_t>(bytes, m_limit - m_read);
    const size_t n = std::fread(buffer, 1, want, m_f);
    m_read += n;
    return static_cast<unsigned>(n);
  }
  int Seek(int offset, int origin) override {
    return std::fseek(m_f, offset, origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET);
  }
  int Tell() override { return static_cast<int>(std::ftell(m_f)); }

 private:
  FILE* m_f;
  size_t m_limit;
  size_t m_read = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool IsLinkOrFifo(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode));
}

}  // namespace

// The cut goes to "<segment>.part" first, then to the segment: a link there (to a victim, or
// dangling into the home folder) or a FIFO is replaced, and the segment is a file of its own.
TEST_F(AudioLib, SplitterReplacesWhatStandsAtItsNames) {
  const std::string ogg = NmTestMedia::SpokenOgg();
  CTempDir root;
  CFakeHome home(root.Path());
  const std::string cw = root.Path() + "/cw";
  ASSERT_EQ(::mkdir(cw.c_str(), 0755), 0);
  struct SCase {
    const char* what;
    std::string part;     // what stands at Song_N.ogg.part: a link's target, or "fifo"
    std::string segment;  // what stands at Song_N.ogg: a link's target, or empty
  } cases[] = {
      {"part links to a victim", home / ".bashrc", ""},
      {"part dangles into autostart", home / ".config/autostart/evil.desktop", ""},
      {"part is a FIFO", "fifo", ""},
      {"segment links to a victim", "", home / "key.pem"},
      {"segment dangles into home", "", home / "Song_2.ogg"},
  };
  int n = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string seg = cw + "/Song_" + std::to_string(++n) + ".ogg";
    std::unique_ptr<CFifoGuard> fifo;
    if (c.part == "fifo") {
      fifo.reset(new CFifoGuard(seg + ".part", kBoundSec));
      ASSERT_TRUE(fifo->Made());
    } else if (!c.part.empty()) {
      fs::create_symlink(c.part, seg + ".part");
    }
    if (!c.segment.empty())
      fs::create_symlink(c.segment, seg);
    CCountingSource src(ogg, size_t(1) << 30);
    ASSERT_TRUE(src.Ok());
    std::unique_ptr<IAudioSplitter> sp(A->NewAudioSplitter());
    ASSERT_EQ(sp->Init(), 0);
    ASSERT_EQ(sp->Open(&src), 0);
    double begin = -1, len = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sp->Split(2.0, 4.0, Wide(seg).c_str(), &begin, &len), 0);
    EXPECT_LT(SecondsSince(start), kBoundSec);
    sp->Uninit();
    if (fifo) {
      EXPECT_FALSE(fifo->Fired());
    }
    EXPECT_EQ(home.Changes(), "");
    EXPECT_TRUE(NmPlatform::IsPlainFile(seg));
    EXPECT_FALSE(NmPlatform::EntryExists(seg + ".part"));
    EXPECT_NEAR(NmTestMedia::ProbeDuration(seg), len, 0.002);
    EXPECT_GT(len, 1.9);
  }
}

// A source whose first 64 KiB hold no Ogg page is not Ogg Vorbis, whatever follows: neither
// garbage before a real stream nor a huge empty file is read on.
TEST_F(AudioLib, SplitterRefusesASourceWithoutAnOggPageInItsFirst64KiB) {
  const std::string ogg = NmTestMedia::SpokenOgg();
  CTempDir dir;
  const std::string garbage = dir.Path() + "/garbage.ogg";
  {
    std::string bytes(65 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::ofstream(garbage, std::ios::binary) << bytes << ReadFile(ogg);
  }
  const NmTestVictims::CHostileInput huge(NmTestVictims::EnHostile::kSparse1TiB, dir.Path(), "sparse.ogg");
  ASSERT_TRUE(huge.Made());
  const NmTestVictims::CHostileInput big(NmTestVictims::EnHostile::kSparse2GiB, dir.Path(), "big.ogg");
  ASSERT_TRUE(big.Made());
  const std::string sparse = huge.Path();
  // A stream that starts just inside the bound is still found.
  const std::string late = dir.Path() + "/late.ogg";
  std::ofstream(late, std::ios::binary) << std::string(60 * 1024, 'x') << ReadFile(ogg);
  struct SCase {
    std::string path;
    int result;
  } cases[] = {{garbage, kAudioDecoderErr_Unsupported}, {sparse, kAudioDecoderErr_Unsupported},
               {big.Path(), kAudioDecoderErr_Unsupported}, {late, 0}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.path);
    CCountingSource src(c.path, size_t(16) << 20);
    ASSERT_TRUE(src.Ok());
    std::unique_ptr<IAudioSplitter> sp(A->NewAudioSplitter());
    ASSERT_EQ(sp->Init(), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sp->Open(&src), c.result);
    EXPECT_LT(SecondsSince(start), kBoundSec);
    if (c.result != 0) {
      EXPECT_LE(src.BytesRead(), size_t(256) << 10);
    }
    sp->Uninit();
  }
}

// The decoder and the player on each hostile kind and on a playlist that names a FIFO: each
// open fails at once, nothing waits on a FIFO and what was planted stays; a regular recording
// through a link to it outside the folder is read.
TEST_F(AudioLib, DecoderAndPlayerOpenOnlyRegularFilesWithoutBlocking) {
  using NmTestVictims::EnHostile;
  CTempDir dir;
  const std::string cw = dir.Path() + "/cw";
  ASSERT_EQ(::mkdir(cw.c_str(), 0755), 0);
  CFifoGuard named(dir.Path() + "/part.ts", kBoundSec);
  ASSERT_TRUE(named.Made());
  std::ofstream(cw + "/list.ogg") << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n"
                                  << dir.Path() << "/part.ts\n#EXT-X-ENDLIST\n";
  auto refused = [&](const std::string& name) {
    const std::wstring path = Wide(cw + "/" + name);
    std::unique_ptr<IAudioDecoder> dec(A->NewAudioDecoder(0));
    ASSERT_EQ(dec->Init(), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_NE(dec->Open(path.c_str()), 0);
    EXPECT_LT(SecondsSince(start), kBoundSec);
    dec->Uninit();
    std::unique_ptr<IAudioFilePlayer> player(A->NewAudioFilePlayer());
    ASSERT_EQ(player->Init(), 0);
    start = std::chrono::steady_clock::now();
    EXPECT_NE(player->Open(path.c_str()), 0);
    EXPECT_LT(SecondsSince(start), kBoundSec);
    player->Uninit();
  };
  for (const EnHostile kind : NmTestVictims::kAllHostile) {
    SCOPED_TRACE(NmTestVictims::HostileText(kind));
    const NmTestVictims::CHostileInput in(kind, cw, "in.ogg", NmTestMedia::SpokenOgg(), "OggS");
    ASSERT_TRUE(in.Made());
    if (kind == EnHostile::kLinkOutside) {
      int rate = 0;
      EXPECT_FALSE(DecodeAll(in.Path(), 0, &rate).empty());
      EXPECT_EQ(rate, 22050);
    } else {
      refused("in.ogg");
    }
    EXPECT_FALSE(in.Fired());
    EXPECT_TRUE(in.StillThere());
  }
  {
    SCOPED_TRACE("a playlist that names a FIFO");
    refused("list.ogg");
  }
  EXPECT_FALSE(named.Fired());
  EXPECT_TRUE(IsLinkOrFifo(dir.Path() + "/part.ts"));
}

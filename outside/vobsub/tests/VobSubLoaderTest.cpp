// Conformance of vobsub.so's loader: a pair the test builds, the same pair inside a stored RAR4
// archive, and files that must be refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <filesystem>
#include <memory>

#include "base/tests/RecordingLog.h"
#include "cwdata/vobsub/tests/SpuTestPacket.h"
#include "outside/VobSub.h"
#include "outside/vobsub/tests/VobSubPairWriter.h"
#include "platform/PlatformLibrary.h"
#include "platform/PlatformText.h"
#include "platform/tests/ChildProcess.h"

using namespace NiDll::NiVobSubDll;
using SpuTest::BuildPacket;
using SpuTest::SOptions;
using SpuTest::SPacket;
using SpuTest::SPicture;
using VobSubTest::CPsWriter;
namespace fs = std::filesystem;

namespace {

// Stop delay (90 kHz / 1024 units) of about 2 s: 176 * 1024 / 90 ms.
const int kStopDelay = 176;
// Integer division: 180224 / 90 gives 2002, so a picture that begins at 1000 must end at 3002.
const int kStopMs = 176 * 1024 / 90;

// What the loader must answer for one picture. dataLen is the packet's dataSize, which
// iGetDilgPacket reports separately from the full packet length.
struct SBuiltPicture {
  int beginMs;
  int endMs;
  std::vector<uint8_t> packet;
  int dataLen;
};

// The two files' contents together with the answers expected from them. A test that edits idx or
// sub afterwards leaves en and ru as they were, so it has to check the changed pictures itself.
struct SBuiltPair {
  std::string idx;
  std::vector<uint8_t> sub;
  std::vector<SBuiltPicture> en, ru;
};

// 24 x 8 with rows 2 to 4, columns 10 to 19 in colour 1: cropped to 12 x 6 by the decoder.
SPicture TextPicture() {
  SPicture pic(24, 8, 0);
  for (int y = 2; y <= 4; ++y)
    for (int x = 10; x <= 19; ++x) pic.Set(x, y, 1);
  return pic;
}

// A picture of 160 x 60 whose rows change colour at every pixel: a packet of about 4.8 KB.
SPicture BusyPicture() {
  SPicture pic(160, 60, 0);
  // One step in x adds 7, which is 3 modulo 4, so neighbours in a row always differ: row 0 starts
  // 0, 3, 2, 1. Runs of one pixel keep the packet large.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 160; ++x) pic.Set(x, y, uint8_t((x * 7 + y * 3) % 4));
  return pic;
}

// "en" (sub-stream 0): three pictures, the second split over three packs; "ru" (sub-stream 1)
// after a delay of 0.5 s: two pictures without a stop, so their ends come from the next begin and
// from the last begin + 5 s. The pictures of both streams are interleaved in the .sub file.
SBuiltPair BuildPair(const std::string& lineEnd = "\n") {
  SBuiltPair pair;
  CPsWriter ps;
  SOptions stop;
  stop.stopDelay = kStopDelay;
  SOptions noStop;
  noStop.stopDelay = 0;
  const SPacket en0 = BuildPacket(TextPicture(), stop);
  const SPacket en1 = BuildPacket(BusyPicture(), stop);
  const SPacket en2 = BuildPacket(TextPicture(), stop);
  const SPacket ru0 = BuildPacket(TextPicture(), noStop);
  const SPacket ru1 = BuildPacket(TextPicture(), noStop);
  // These two bounds guard the three-pack split the tests rely on: more than 4000 bytes and fewer
  // than 6000, at about 2000 bytes a pack. A change to BusyPicture or the encoder that breaks the
  // split shows up here.
  EXPECT_GT(en1.size(), 2 * 2000);
  EXPECT_LT(en1.size(), 3 * 2000);
  ps.AddPaddingPack();
  // AddPacket's result is the file offset that the matching index line must carry as filepos. Its
  // last number is the time in 90 kHz ticks: 90000 is 1000 ms, 135000 is 1500 ms.
  const uint64_t pe0 = ps.AddPacket(en0.bytes, 0, 90000);
  const uint64_t pr0 = ps.AddPacket(ru0.bytes, 1, 135000);
  const uint64_t pe1 = ps.AddPacket(en1.bytes, 0, 360000, true);
  const uint64_t pr1 = ps.AddPacket(ru1.bytes, 1, 540000);
  const uint64_t pe2 = ps.AddPacket(en2.bytes, 0, 720000);
  pair.sub = ps.bytes;
  pair.en = {{1000, 1000 + kStopMs, en0.bytes, en0.dataSize},
             {4000, 4000 + kStopMs, en1.bytes, en1.dataSize},
             {8000, 8000 + kStopMs, en2.bytes, en2.dataSize}};
  // These times include the delay: the index lines below say 1000 and 5500, and 500 ms more gives
  // 1500 and 6000. The first picture ends at 6000 where the second begins, and the second at 6000
  // + 5000 = 11000.
  pair.ru = {{1500, 6000, ru0.bytes, ru0.dataSize}, {6000, 11000, ru1.bytes, ru1.dataSize}};
  using VobSubTest::IdxTimestamp;
  // langidx names the second stream, which ExpectBuiltPair checks before it selects anything
  // itself.
  std::string idx = "# VobSub index file, v7\nsize: 720x480\norg: 0, 0\n" + VobSubTest::PaletteLine() +
                    "custom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000\n"
                    "forced subs: OFF\nlangidx: 1\n\n# English\nid: en, index: 0\n" +
                    IdxTimestamp(1000, pe0) + IdxTimestamp(4000, pe1) + IdxTimestamp(8000, pe2) +
                    "\nid: ru, index: 1\ndelay: 00:00:00:500\n" + IdxTimestamp(1000, pr0) + IdxTimestamp(5500, pr1);
  // Only the index text changes. The filepos values are offsets into the .sub file, so longer
  // lines do not disturb them.
  if (lineEnd != "\n") {
    std::string crlf;
    for (char c : idx) crlf += c == '\n' ? lineEnd : std::string(1, c);
    idx = crlf;
  }
  pair.idx = idx;
  return pair;
}

// A RAR4 archive of stored entries, written byte by byte.
class CRar4Writer {
 public:
  CRar4Writer() {
    Put({0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00});
    // The 13 is the header size and counts the two CRC bytes that Block puts in front of these 11.
    std::vector<uint8_t> main = {0x73, 0x00, 0x00, 13, 0, 0, 0, 0, 0, 0, 0};
    Block(main);
  }
  // A broken entry claims to be compressed (method 3) over bytes that are no compressed data.
  void Add(const std::string& name, const std::vector<uint8_t>& data, bool broken = false) {
    const uint32_t size = uint32_t(data.size());
    // The CRC and both sizes describe the bytes as given, also for a broken entry, so the method
    // byte is the only thing that differs between the two kinds.
    const uint32_t crc = uint32_t(crc32(0, data.data(), uInt(data.size())));
    // 32 is the fixed part of the header, including the two CRC bytes added by Block; movie.idx
    // with its 9 characters gives 41. A field added below must be counted here too.
    const uint16_t headSize = uint16_t(32 + name.size());
    std::vector<uint8_t> h = {0x74, 0x00, 0x80, uint8_t(headSize), uint8_t(headSize >> 8)};
    Le32(h, size);           // packed size
    Le32(h, size);           // unpacked size
    h.push_back(3);          // host: Unix
    Le32(h, crc);
    Le32(h, 0x5A210000);     // DOS time
    h.push_back(20);         // version needed
    h.push_back(broken ? 0x33 : 0x30);  // method
    h.push_back(uint8_t(name.size()));
    h.push_back(uint8_t(name.size() >> 8));
    Le32(h, 0x81A4);         // attributes
    h.insert(h.end(), name.begin(), name.end());
    Block(h);
    // The data follows its header directly and is not covered by the header's CRC.
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  // Appends the end block to the archive itself, so call it once, after the last Add.
  std::vector<uint8_t> Finish() {
    // The size 7 is these five bytes plus the two of the CRC.
    std::vector<uint8_t> end = {0x7B, 0x00, 0x40, 7, 0};
    Block(end);
    return bytes;
  }

 private:
  void Put(std::initializer_list<uint8_t> b) { bytes.insert(bytes.end(), b); }
  // Lowest byte first: 0x81A4 becomes A4 81 00 00.
  static void Le32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  }
  // A header from its type byte on, behind the low 16 bits of its CRC32.
  void Block(const std::vector<uint8_t>& h) {
    // The CRC starts at the type byte and leaves out its own two bytes, although the size field
    // inside the header must already count them.
    const uint32_t crc = uint32_t(crc32(0, h.data(), uInt(h.size())));
    bytes.push_back(uint8_t(crc));
    bytes.push_back(uint8_t(crc >> 8));
    bytes.insert(bytes.end(), h.begin(), h.end());
  }
  std::vector<uint8_t> bytes;
};

// A RAR5 archive of stored entries, written byte by byte.
class CRar5Writer {
 public:
  CRar5Writer() {
    bytes = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
    std::vector<uint8_t> main;
    Vint(main, 1);  // main archive header
    Vint(main, 0);  // header flags
    Vint(main, 0);  // archive flags
    Block(main);
  }
  void Add(const std::string& name, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> h;
    Vint(h, 2);       // file header
    Vint(h, 0x0002);  // a data area follows
    // Packed size; the unpacked size written after the flags is the same number because the entry
    // is stored.
    Vint(h, data.size());
    Vint(h, 0x0004);  // a data CRC32 is present
    Vint(h, data.size());
    Vint(h, 0x81A4);  // attributes: a regular file, rw-r--r--
    const uint32_t crc = uint32_t(crc32(0, data.data(), uInt(data.size())));
    // The CRC is a fixed four-byte field, lowest byte first, unlike the variable-length numbers
    // around it.
    for (int i = 0; i < 4; ++i) h.push_back(uint8_t(crc >> (8 * i)));
    Vint(h, 0);  // version 0, method 0: stored
    Vint(h, 1);  // host: Unix
    Vint(h, name.size());
    h.insert(h.end(), name.begin(), name.end());
    Block(h);
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  // Like the RAR4 writer's, this adds the end header to the archive itself and belongs after the
  // last Add, once.
  std::vector<uint8_t> Finish() {
    std::vector<uint8_t> end;
    Vint(end, 5);
    Vint(end, 0);
    Vint(end, 0);
    Block(end);
    return bytes;
  }

 private:
  // Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
  // AC 02. The loop tests at its end so that zero still yields one byte.
  static void Vint(std::vector<uint8_t>& v, uint64_t x) {
    do {
      v.push_back(uint8_t((x & 0x7F) | (x > 0x7F ? 0x80 : 0)));
      x >>= 7;
    } while (x);
  }
  // CRC32 over the size and the header behind it.
  void Block(const std::vector<uint8_t>& h) {
    std::vector<uint8_t> sized;
    // The size counts the header from its type on, without the CRC and without the size field
    // itself; the CRC then covers both.
    Vint(sized, h.size());
    sized.insert(sized.end(), h.begin(), h.end());
    const uint32_t crc = uint32_t(crc32(0, sized.data(), uInt(sized.size())));
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(crc >> (8 * i)));
    bytes.insert(bytes.end(), sized.begin(), sized.end());
  }
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Loads the library once for the whole suite and gives each test its own temporary folder and an
// emptied log. Loader objects run code inside the library, so they must be gone before
// TearDownTestSuite unloads it; the tests hold them in local unique_ptrs for that.
class VobSubLoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = TELLIMOR_APP_DIR;
    s_handle = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("vobsub.dll", dir));
    ASSERT_NE(s_handle, nullptr) << NmPlatform::LastLibraryError();
    auto get = reinterpret_cast<PFnGetVobSubIntf>(NmPlatform::LibrarySymbol(s_handle, "GetIntf"));
    ASSERT_NE(get, nullptr);
    s_intf = get();
    ASSERT_NE(s_intf, nullptr);
    s_sink = new NmTest::CRecordingLog();
    ASSERT_EQ(s_intf->InitDll(s_sink), 0);
  }
  // The order matters: the library is shut down while its sink still exists, then the sink goes,
  // and the library is unloaded last. The null checks cover a set-up that stopped halfway.
  static void TearDownTestSuite() {
    if (s_intf) s_intf->UninitDll();
    delete s_sink;
    if (s_handle) NmPlatform::FreeLibraryFile(s_handle);
  }
  void SetUp() override {
    // Repeats the check of the suite's set-up, because a fatal failure here keeps the test body
    // from running with a null table.
    ASSERT_NE(s_intf, nullptr);
    // mkdtemp writes the final name into its argument, so this must be an array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/vobsub_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    s_sink->Clear();
  }
  void TearDown() override {
    // With an error code remove_all reports a failed clean-up there instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  // The caller owns the new loader, and the unique_ptr deletes it at the end of the scope.
  std::unique_ptr<IVobSubLoader> NewLoader() { return std::unique_ptr<IVobSubLoader>(s_intf->NewVobSubLoader()); }
  // base is a path without extension; the loader finds the .idx and .sub, or the .rar, from it.
  int Load(IVobSubLoader* l, const std::string& base) { return l->iLoad(NmPlatform::Utf8ToWide(base).c_str()); }
  // A failed ASSERT leaves only this helper, so the calling test goes on to its load, which then
  // fails as well.
  void WritePair(const std::string& base, const SBuiltPair& pair) {
    ASSERT_TRUE(VobSubTest::SaveText(base + ".idx", pair.idx));
    ASSERT_TRUE(VobSubTest::SaveText(base + ".sub", std::string(pair.sub.begin(), pair.sub.end())));
  }

  // Every answer the built pair must give.
  static void ExpectBuiltPair(IVobSubLoader* l, const SBuiltPair& pair) {
    // Call this straight after a load: the first checks need the selection made by langidx. It
    // leaves stream 0 selected.
    ASSERT_EQ(l->iGetLangIndxCount(), 2);
    EXPECT_EQ(l->iGetLangIndx(), 1) << "langidx selects";
    const char* codes[2] = {"en", "ru"};
    const wchar_t* names[2] = {L"English (en)", L"Russian (ru)"};
    for (int i = 0; i < 2; ++i) {
      // The starting texts differ from every expected answer, so a call that writes nothing is
      // noticed.
      char code[4] = "xyz";
      wchar_t name[32] = L"?";
      ASSERT_EQ(l->iGetLangIndxInfo(i, code, 4, name, 32), 0);
      EXPECT_STREQ(code, codes[i]);
      EXPECT_STREQ(name, names[i]);
    }
    const unsigned int* pal = l->iGetPalette();
    ASSERT_NE(pal, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pal[i], VobSubTest::PaletteColour(i)) << i;
    bool custom = true;
    const unsigned int* four = nullptr;
    // The index says OFF, yet the pointer to the four colours must still be set.
    EXPECT_EQ(l->iGetCustomColors(&custom, &four), 0);
    EXPECT_FALSE(custom);
    EXPECT_NE(four, nullptr);

    const std::vector<SBuiltPicture>* streams[2] = {&pair.en, &pair.ru};
    for (int s = 0; s < 2; ++s) {
      // The picture calls below take no stream number and answer for the stream selected here.
      ASSERT_EQ(l->iSetLangIndx(s), 0);
      EXPECT_EQ(l->iGetLangIndx(), s);
      const auto& pics = *streams[s];
      ASSERT_EQ(l->iGetDilgCount(), int(pics.size()));
      for (int i = 0; i < int(pics.size()); ++i) {
        EXPECT_EQ(l->iGetDilgBeginMs(i), pics[size_t(i)].beginMs) << s << "/" << i;
        EXPECT_EQ(l->iGetDilgEndMs(i), pics[size_t(i)].endMs) << s << "/" << i;
        const unsigned char* data = nullptr;
        int len = 0, dataLen = 0;
        ASSERT_EQ(l->iGetDilgPacket(i, &data, &len, &dataLen), 0);
        // Fatal on purpose: with a wrong length the memcmp below could read past the end of the
        // expected packet.
        ASSERT_EQ(len, int(pics[size_t(i)].packet.size()));
        EXPECT_EQ(dataLen, pics[size_t(i)].dataLen);
        EXPECT_EQ(std::memcmp(data, pics[size_t(i)].packet.data(), size_t(len)), 0) << s << "/" << i;
      }
    }
    // The text picture: 12 x 6 at the display area's origin (100, 400), columns 10 to 19 inside
    // the border; colour 1 takes palette entry 2, opaque; the background is transparent.
    ASSERT_EQ(l->iSetLangIndx(0), 0);
    int left = -1, top = -1, right = -1, bottom = -1;
    const unsigned int* px = nullptr;
    ASSERT_EQ(l->iGetDilgImage(0, &left, &top, &right, &bottom, &px), 0);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(right - left, 12);
    ASSERT_EQ(bottom - top, 6);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 400);
    // Pixels are indexed as row * width + column. Column 0 is the transparent border, so picture
    // column 10 is column 1 here and column 19 is column 10: index 25 is the first pixel of the
    // text in row 2, 58 its last in row 4, and 59 and 70 lie just outside it.
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(px[2 * 12 + 1], 0xFF000000u | VobSubTest::PaletteColour(2));
    EXPECT_EQ(px[4 * 12 + 10], 0xFF000000u | VobSubTest::PaletteColour(2));  // column 19
    EXPECT_EQ(px[4 * 12 + 11], 0u);
    EXPECT_EQ(px[5 * 12 + 10], 0u);
    // The busy picture decodes as well.
    ASSERT_EQ(l->iGetDilgImage(1, &left, &top, &right, &bottom, &px), 0);
    // Loose bounds, since cropping may trim the 160 x 60 picture.
    EXPECT_GT(right - left, 100);
    EXPECT_GT(bottom - top, 40);
  }

  static void* s_handle;
  static const SVobSubIntf* s_intf;
  static NmTest::CRecordingLog* s_sink;
  std::string m_dir;
};

void* VobSubLoaderTest::s_handle = nullptr;
const SVobSubIntf* VobSubLoaderTest::s_intf = nullptr;
NmTest::CRecordingLog* VobSubLoaderTest::s_sink = nullptr;

TEST_F(VobSubLoaderTest, TableAnswersVersionAndHoldsItsSink) {
  EXPECT_EQ(s_intf->GetIntfVersion(), 1);
  // A count of 2 after InitDll shows that the library took a reference to the sink.
  EXPECT_EQ(s_sink->Refs(), 2);
  auto l = NewLoader();
  std::unique_ptr<NiDll::NiDVDRipper::IDVDSubRipper> r(s_intf->NewDVDSubRipper());
  EXPECT_NE(l, nullptr);
  EXPECT_NE(r, nullptr);
  EXPECT_EQ(r->iReserved(), 0);
}

TEST_F(VobSubLoaderTest, BuiltPairReadsAsBuiltWithEitherLineEnd) {
  for (const std::string eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol.size() == 1 ? "LF" : "CR LF");
    const SBuiltPair pair = BuildPair(eol);
    WritePair(m_dir + "/movie", pair);
    auto l = NewLoader();
    ASSERT_EQ(Load(l.get(), m_dir + "/movie"), 0);
    ExpectBuiltPair(l.get(), pair);
    // A second load of the same object starts afresh.
    ASSERT_EQ(Load(l.get(), m_dir + "/movie"), 0);
    // Two and not four: the second load replaced the streams of the first.
    EXPECT_EQ(l->iGetLangIndxCount(), 2);
    EXPECT_EQ(l->iClear(), 0);
    EXPECT_EQ(l->iGetLangIndxCount(), 0);
    EXPECT_EQ(l->iGetDilgCount(), 0);
    // After iClear no stream is selected, which is reported as -1.
    EXPECT_EQ(l->iGetLangIndx(), -1);
  }
}

TEST_F(VobSubLoaderTest, StoredRar4ArchiveGivesTheSameAnswers) {
  const SBuiltPair pair = BuildPair();
  CRar4Writer rar;
  // Entries that are neither file of the pair must be passed over.
  rar.Add("notes.txt", Bytes("not a subtitle\n"));
  rar.Add("film/movie.sub", pair.sub);  // the .sub before its .idx
  rar.Add("film/movie.idx", Bytes(pair.idx));
  // A second .idx in the same folder; the answers must still come from movie.idx.
  rar.Add("film/other.idx", Bytes("palette: 0\n"));
  const std::vector<uint8_t> bytes = rar.Finish();
  ASSERT_TRUE(VobSubTest::SaveText(m_dir + "/movie.rar", std::string(bytes.begin(), bytes.end())));
  auto l = NewLoader();
  ASSERT_EQ(Load(l.get(), m_dir + "/movie"), 0);
  ExpectBuiltPair(l.get(), pair);
}

TEST_F(VobSubLoaderTest, StoredRar5ArchiveGivesTheSameAnswers) {
  const SBuiltPair pair = BuildPair();
  CRar5Writer rar;
  // The .idx comes first here and there is no folder, the reverse of the RAR4 test's layout.
  rar.Add("movie.idx", Bytes(pair.idx));
  rar.Add("movie.sub", pair.sub);
  const std::vector<uint8_t> bytes = rar.Finish();
  ASSERT_TRUE(VobSubTest::SaveText(m_dir + "/movie.rar", std::string(bytes.begin(), bytes.end())));
  auto l = NewLoader();
  ASSERT_EQ(Load(l.get(), m_dir + "/movie"), 0);
  ExpectBuiltPair(l.get(), pair);
}

TEST_F(VobSubLoaderTest, RefusedFilesGiveTheirCodes) {
  const SBuiltPair pair = BuildPair();
  const std::string sub(pair.sub.begin(), pair.sub.end());
  // Packs the entries into one RAR4 archive; broken applies to all of them. The truncated case
  // cuts such an archive at 100 bytes: signature 7, main header 13 and entry header 37 make 57, so
  // 43 bytes of the .idx data remain.
  auto rarOf = [&](const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries, bool broken) {
    CRar4Writer rar;
    for (const auto& e : entries) rar.Add(e.first, e.second, broken);
    const std::vector<uint8_t> b = rar.Finish();
    return std::string(b.begin(), b.end());
  };
  std::string noPalette = pair.idx;
  // The length is the position of the line's newline plus one, less its start, so the whole
  // palette line goes and no empty line stays behind.
  noPalette.erase(noPalette.find("palette:"), noPalette.find('\n', noPalette.find("palette:")) + 1 -
                                                  noPalette.find("palette:"));
  // Minute 61 is out of range. One bad line at the very end must refuse the whole index, although
  // all lines before it parse.
  std::string badTime = pair.idx + "timestamp: 00:61:00:000, filepos: 000000000\n";
  struct SCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name below the folder, content
    int code;
  } cases[] = {
      {"no file at all", {}, kVobSubErr_OpenIdx},
      {"a text file named .rar", {{"x.rar", "this is text\n"}}, kVobSubErr_OpenRar},
      {".idx without .sub", {{"x.idx", pair.idx}}, kVobSubErr_OpenSub},
      {".idx without a palette", {{"x.idx", noPalette}, {"x.sub", sub}}, kVobSubErr_ParseIdx},
      {"a timestamp that does not parse", {{"x.idx", badTime}, {"x.sub", sub}}, kVobSubErr_ParseIdx},
      {"an archive without .idx", {{"x.rar", rarOf({{"x.sub", pair.sub}}, false)}}, kVobSubErr_OpenIdx},
      {"an archive without the .sub", {{"x.rar", rarOf({{"x.idx", Bytes(pair.idx)}}, false)}}, kVobSubErr_OpenSub},
      {"an archive whose entries do not decompress", {{"x.rar", rarOf({{"x.idx", Bytes(pair.idx)}, {"x.sub", pair.sub}}, true)}},
       kVobSubErr_ReadRar},
      {"a truncated archive", {{"x.rar", rarOf({{"x.idx", Bytes(pair.idx)}}, false).substr(0, 100)}},
       kVobSubErr_ReadRar},
  };
  int n = 0;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case, so that no file of an earlier case can be found under the
    // shared base name x.
    const std::string dir = m_dir + "/c" + std::to_string(n++);
    fs::create_directory(dir);
    for (const auto& f : c.files) ASSERT_TRUE(VobSubTest::SaveText(dir + "/" + f.first, f.second));
    auto l = NewLoader();
    EXPECT_EQ(Load(l.get(), dir + "/x"), c.code);
    // A refused load must leave the object empty, without the streams parsed before the error.
    EXPECT_EQ(l->iGetLangIndxCount(), 0);
    EXPECT_EQ(l->iGetDilgCount(), 0);
  }
  auto l = NewLoader();
  EXPECT_EQ(l->iLoad(L""), kVobSubErr_NoInput);
  EXPECT_EQ(l->iLoad(nullptr), kVobSubErr_NoInput);
}

TEST_F(VobSubLoaderTest, PictureWithoutItsPacketKeepsItsTimes) {
  SBuiltPair pair = BuildPair();
  // The second "en" picture points beyond the file; a third stream's only packet is cut short.
  std::string idx = pair.idx;
  const size_t at = idx.find("timestamp: 00:00:04:000");
  // "filepos: " is 9 characters long, so the replacement starts at the digits, and 9 digits
  // replace 9, which keeps the line's form. Searching from the timestamp on makes sure that its
  // own filepos is hit.
  idx.replace(idx.find("filepos: ", at) + 9, 9, "0ffffffff");
  CPsWriter cut;
  SOptions o;
  const SPacket big = BuildPacket(BusyPicture(), o);
  // AddPacket counts from the start of its own buffer, so the length of the existing .sub is
  // added. This must be taken before the insertion below makes pair.sub longer.
  const uint64_t pos = pair.sub.size() + cut.AddPacket(big.bytes, 2, 90000);
  cut.bytes.resize(cut.bytes.size() - CPsWriter::kPack);  // its last pack is missing
  pair.sub.insert(pair.sub.end(), cut.bytes.begin(), cut.bytes.end());
  idx += "\nid: de, index: 2\n" + VobSubTest::IdxTimestamp(2000, pos);
  pair.idx = idx;
  WritePair(m_dir + "/m", pair);

  auto l = NewLoader();
  ASSERT_EQ(Load(l.get(), m_dir + "/m"), 0);
  ASSERT_EQ(l->iSetLangIndx(0), 0);
  ASSERT_EQ(l->iGetDilgCount(), 3);
  EXPECT_EQ(l->iGetDilgBeginMs(1), 4000);
  EXPECT_EQ(l->iGetDilgEndMs(1), 8000) << "no packet, so the next picture's begin";
  // Starting from a non-null pointer and lengths of -1 proves that the failing call resets all
  // three outputs.
  const unsigned char* data = reinterpret_cast<const unsigned char*>(1);
  int len = -1, dataLen = -1;
  EXPECT_EQ(l->iGetDilgPacket(1, &data, &len, &dataLen), -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(dataLen, 0);
  const unsigned int* px = reinterpret_cast<const unsigned int*>(1);
  int left, top, right, bottom;
  EXPECT_EQ(l->iGetDilgImage(1, &left, &top, &right, &bottom, &px), -1);
  EXPECT_EQ(px, nullptr);
  EXPECT_EQ(l->iGetDilgPacket(2, &data, &len, &dataLen), 0) << "the pictures around it keep theirs";
  // SetUp emptied the log, so only warnings from this test are counted.
  EXPECT_EQ(s_sink->Count(NmDbg::kDbgLvl_Wrn, "no sub-picture packet"), 2);

  ASSERT_EQ(l->iSetLangIndx(2), 0);
  ASSERT_EQ(l->iGetDilgCount(), 1);
  EXPECT_EQ(l->iGetDilgBeginMs(0), 2000);
  // Without a packet there is no stop time, and without a next picture the end is the begin plus 5
  // s: 2000 + 5000.
  EXPECT_EQ(l->iGetDilgEndMs(0), 7000);
  EXPECT_EQ(l->iGetDilgPacket(0, &data, &len, &dataLen), -1);
  // Indexes out of range.
  EXPECT_EQ(l->iGetDilgBeginMs(1), -1);
  EXPECT_EQ(l->iGetDilgEndMs(-1), -1);
  EXPECT_EQ(l->iGetDilgImage(5, &left, &top, &right, &bottom, &px), -1);
  EXPECT_NE(l->iSetLangIndx(3), 0);
  // The refused selection of stream 3 leaves the earlier one in place.
  EXPECT_EQ(l->iGetLangIndx(), 2);
}

TEST_F(VobSubLoaderTest, LanguageTextsAreCutToTheCallersBuffers) {
  SBuiltPair pair = BuildPair();
  // Streams are addressed by their order in the file and not by the index number on the id line:
  // zz with index 3 is entry 2, and the stream without a code is entry 3.
  pair.idx += "\nid: zz, index: 3\n\nid: , index: 4\n";
  WritePair(m_dir + "/m", pair);
  auto l = NewLoader();
  ASSERT_EQ(Load(l.get(), m_dir + "/m"), 0);
  ASSERT_EQ(l->iGetLangIndxCount(), 4);
  char code[4];
  // Filler that shows whether anything is written behind the given length.
  std::memset(code, 'x', sizeof code);
  wchar_t name[32];
  // Lengths count characters and include the terminator: 2 leaves room for one letter, 5 for four.
  EXPECT_EQ(l->iGetLangIndxInfo(0, code, 2, name, 5), 0);
  EXPECT_STREQ(code, "e");
  EXPECT_EQ(code[2], 'x') << "nothing written past the buffer";
  EXPECT_STREQ(name, L"Engl");
  // Null buffers of length 0 are accepted, and the call still succeeds.
  EXPECT_EQ(l->iGetLangIndxInfo(1, nullptr, 0, nullptr, 0), 0);
  ASSERT_EQ(l->iGetLangIndxInfo(2, code, 4, name, 32), 0);
  EXPECT_STREQ(code, "zz");
  EXPECT_STREQ(name, L"zz") << "a code without a language name";
  EXPECT_NE(l->iGetLangIndxInfo(3, code, 4, name, 32), 0) << "a stream without a code";
  // The call fails but still empties the code, so the zz of the previous call does not remain.
  EXPECT_STREQ(code, "");
  EXPECT_NE(l->iGetLangIndxInfo(4, code, 4, name, 32), 0);
  EXPECT_NE(l->iGetLangIndxInfo(-1, code, 4, name, 32), 0);
}

// Resident-set peak in bytes since the last ResetPeakRss (VmHWM).
long long PeakRssBytes(const char* key = "VmHWM:") {
  // Reads the status file word by word; key must include the colon. The kernel gives the value in
  // kB, hence the factor 1024. The result is -1 if the key is not there. Other keys work too: the
  // tests also ask for VmRSS and VmSize.
  std::ifstream f("/proc/self/status");
  std::string word;
  while (f >> word)
    if (word == key) {
      long long kb = 0;
      f >> kb;
      return kb * 1024;
    }
  return -1;
}

void ResetPeakRss() {
  // Writing 5 makes the kernel set the peak back to the current resident size, so that a later
  // reading covers only what came in between.
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

#if defined(__SANITIZE_ADDRESS__)
// The time limit is multiplied by this, as instrumented code runs slower.
const double kSlowFactor = 4;
#else
const double kSlowFactor = 1;
#endif

// A picture of 500 x 200 whose colours change at nearly every pixel: a packet of about 60 KB.
SPacket LargestPacket() {
  SPicture pic(500, 200, 0);
  // A step in x adds 5, or 6 at every third pixel. Neither is a multiple of 4, so neighbours in a
  // row differ and run-length coding gains nothing.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 500; ++x) pic.Set(x, y, uint8_t((x * 5 + y * 3 + x / 3) % 4));
  SOptions o;
  o.stopDelay = kStopDelay;
  return BuildPacket(pic, o);
}

// The callers append the id line and timestamps of the one stream that langidx 0 selects.
std::string IdxHead() { return "size: 720x480\n" + VobSubTest::PaletteLine() + "langidx: 0\n"; }

// Shapes that once cost a copy of one packet per index line, or a search through up to 16 MiB of
// the .sub file per index line.
struct SHeavyPair {
  // Shown in failure traces, and its first letter tells the test which shape it has: s is the
  // shared packet.
  const char* name;
  std::string idx;
  std::vector<uint8_t> sub;
};

SHeavyPair SharedPacketPair(int pictures) {
  SHeavyPair p{"shared packet", IdxHead() + "id: en, index: 0\n", {}};
  CPsWriter ps;
  const SPacket packet = LargestPacket();
  EXPECT_GT(packet.bytes.size(), 50000u);
  const uint64_t at = ps.AddPacket(packet.bytes, 0, 90000);
  // Every line carries the same filepos. With 5000 lines and over 50000 bytes a packet, one copy
  // per line would take more than 250 MB, well over the test's limit of 100 MiB.
  for (int i = 0; i < pictures; ++i) p.idx += VobSubTest::IdxTimestamp(1000 + int64_t(i) * 100, at);
  p.sub = ps.bytes;
  return p;
}

// 16 MiB of the smallest packets there are, and a stream whose pictures point at 2,000 of them:
// none is a sub-picture packet of that stream.
SHeavyPair LongSearchPair() {
  SHeavyPair p{"long search", IdxHead() + "id: en, index: 0\n", {}};
  const uint8_t tiny[6] = {0x00, 0x00, 0x01, 0xBE, 0x00, 0x00};
  p.sub.reserve(16u << 20);
  while (p.sub.size() + 6 <= (16u << 20)) p.sub.insert(p.sub.end(), tiny, tiny + 6);
  // Each offset is a multiple of 6 and so the start of a packet. Searching on to the end of the
  // file for every line would read about 31 GiB in all.
  for (int i = 0; i < 2000; ++i) p.idx += VobSubTest::IdxTimestamp(1000 + int64_t(i) * 100, uint64_t(i) * 6);
  return p;
}

TEST_F(VobSubLoaderTest, SharedAndUnfoundPacketsLoadInBoundedTimeAndMemory) {
  SHeavyPair shapes[] = {SharedPacketPair(5000), LongSearchPair()};
  for (const SHeavyPair& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // WritePair uses only idx and sub, so the expected pictures stay empty.
    WritePair(m_dir + "/h", SBuiltPair{shape.idx, shape.sub, {}, {}});
    auto l = NewLoader();
    // Taken once both shapes are in memory, and followed by the reset, so that the growth measured
    // is the load's and not that of building the input.
    const long long rssBefore = PeakRssBytes("VmRSS:");
    ResetPeakRss();
    const auto start = std::chrono::steady_clock::now();
    const int r = Load(l.get(), m_dir + "/h");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before the queries below, which may allocate memory themselves.
    const long long grown = PeakRssBytes() - rssBefore;
    // A refusal with one of the loader's codes is accepted too; the limits on time and memory hold
    // either way.
    EXPECT_TRUE(r == 0 || (r >= 0x40000 && r <= 0x4000A)) << std::hex << r;
    EXPECT_LT(seconds, 1.0 * kSlowFactor);
    EXPECT_LT(grown, 100ll << 20);
    if (r != 0) continue;
    // Every picture answers, and the packets handed out take no more than the .sub file.
    ASSERT_EQ(l->iSetLangIndx(0), 0);
    std::set<const unsigned char*> distinct;
    size_t bytes = 0;
    for (int i = 0; i < l->iGetDilgCount(); ++i) {
      const unsigned char* data = nullptr;
      int len = 0, dataLen = 0;
      // Pictures that share a packet return the same pointer, and the set counts its bytes once.
      if (l->iGetDilgPacket(i, &data, &len, &dataLen) == 0 && distinct.insert(data).second) bytes += size_t(len);
    }
    EXPECT_EQ(l->iGetDilgCount(), shape.name[0] == 's' ? 5000 : 2000);
    EXPECT_LE(bytes, shape.sub.size());
    if (shape.name[0] == 's') {
      EXPECT_EQ(distinct.size(), 1u);
      int left, top, right, bottom;
      const unsigned int* px = nullptr;
      // The last of the 5000 pictures must still decode from the shared packet.
      EXPECT_EQ(l->iGetDilgImage(4999, &left, &top, &right, &bottom, &px), 0);
      EXPECT_GE(right - left, 500);
    } else {
      EXPECT_TRUE(distinct.empty());
    }
  }
}

// Under an address-space limit, as a 32-bit or a crowded process has: the load answers and the
// process lives on (an exception crossing the table would end it).
TEST_F(VobSubLoaderTest, ManySharedPicturesUnderAMemoryLimitDoNotEndTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#else
  // 40000 pictures at over 50000 bytes each would need more than 2,000,000,000 bytes if copied,
  // above the 1536 MiB (1,610,612,736 bytes) of headroom given below.
  const SHeavyPair shape = SharedPacketPair(40000);
  WritePair(m_dir + "/h", SBuiltPair{shape.idx, shape.sub, {}, {}});
  // The limit counts the whole address space, so the child's headroom is added to what is already
  // mapped.
  const long long vm = PeakRssBytes("VmSize:");
  ASSERT_GT(vm, 0);
  std::string why;
  // The limit is set in a child, so the test process keeps its own address space, and a crash ends
  // only the child.
  const pid_t child = NmTestChild::ForkAlone(&why);
  ASSERT_GE(child, 0) << why;
  if (child == 0) {
    const rlimit lim{rlim_t(vm + (1536ll << 20)), rlim_t(vm + (1536ll << 20))};
    setrlimit(RLIMIT_AS, &lim);
    // Exit codes: 0 for a load, 1 for a refusal with a loader code, 2 for any other answer, and 3
    // if an exception gets here.
    int code = 3;  // an exception left the loader
    try {
      auto l = NewLoader();
      const int r = Load(l.get(), m_dir + "/h");
      code = r == 0 ? 0 : (r >= 0x40000 && r <= 0x4000A ? 1 : 2);
    } catch (...) {
    }
    // _exit ends the child without exit handlers or static destructors, so it never returns into
    // the test runner it was copied from.
    _exit(code);
  }
  int status = 0;
  ASSERT_TRUE(NmTestChild::WaitChild(child, &status, 300, "the load under a memory limit", &why)) << why;
  // Checked first, as the exit status has a meaning only for a child that exited by itself.
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  // Both a load and an orderly refusal pass; 2 and 3 do not.
  EXPECT_LE(WEXITSTATUS(status), 1);
#endif
}

}  // namespace

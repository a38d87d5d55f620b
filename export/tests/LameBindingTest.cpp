// The encoder library's binding over stand-ins: missing library, missing entries, the
// configuration handed to the stream.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "export/Mp3Encoder.h"
#include "shell/CLameDllWrapper.h"
#include "shell/tests/BindingTestSupport.h"

namespace {

using namespace NiDll::NiLameEnc;
using BindingTest::SAppFolder;

// Turns the outcome of a load into a string: the exception's text on failure, an empty string on
// success. After an empty result the library stays loaded, so the calling test must unload it.
std::string ThrownBy(const std::string& path) {
  try {
    NmExptMp3::LoadLameDll(path.c_str());
  } catch (const std::exception& e) {
    return e.what();
  }
  return std::string();
}

TEST(LameBinding, MissingLibraryThrowsAndTheNextCallTriesAgain) {
  SAppFolder app;
  const std::string path = app.path + "/lame_enc.dll";
  EXPECT_EQ(ThrownBy(path), "Error loading lame_enc.DLL");
  EXPECT_FALSE(NmExptMp3::IsLameDllLoaded());
  EXPECT_EQ(ThrownBy(path), "Error loading lame_enc.DLL");
  app.Add("fake_lame", "lame_enc.so");
  EXPECT_EQ(ThrownBy(path), "");
  EXPECT_TRUE(NmExptMp3::IsLameDllLoaded());
  NmExptMp3::UnloadLameDll();
  EXPECT_FALSE(NmExptMp3::IsLameDllLoaded());
}

TEST(LameBinding, AMissingEntryIsRefusedAndUnloadedButTheInfoTagIsOptional) {
  // Without the flush that ends each piece an export cannot splice its renditions.
  for (const char* fake : {"fake_lame_nodeinit", "fake_lame_noflush"}) {
    SAppFolder app;
    app.Add(fake, "lame_enc.so");
    const std::string file = app.path + "/lame_enc.so";
    EXPECT_EQ(ThrownBy(app.path + "/lame_enc.dll"), "Unable to get LAME interfaces") << fake;
    EXPECT_FALSE(NmExptMp3::IsLameDllLoaded()) << fake;
    // RTLD_NOLOAD opens nothing new and yields a handle only if the library is already resident,
    // so null shows that the refused library was really closed.
    EXPECT_EQ(::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << fake << " left loaded";
  }

  SAppFolder app2;
  app2.Add("fake_lame_noinfotag", "lame_enc.so");
  EXPECT_EQ(ThrownBy(app2.path + "/lame_enc.dll"), "");
  EXPECT_TRUE(NmExptMp3::IsLameDllLoaded());
  // The absent optional entry is left null, so code using it has to check first.
  EXPECT_EQ(NmExptMp3::LameEntries().writeInfoTag, nullptr);
  EXPECT_NE(NmExptMp3::LameEntries().deinit, nullptr);
  EXPECT_NE(NmExptMp3::LameEntries().flushNoGap, nullptr);
  NmExptMp3::UnloadLameDll();
}

TEST(LameBinding, StreamConfiguration) {
  NmExptMp3::NsEngine::CMp3Encoder notLoaded;
  // This relies on no earlier test leaving the library loaded, since the load state is shared by
  // the whole process.
  EXPECT_EQ(notLoaded.aInitStream(128, 44100, 0), -1);

  SAppFolder app;
  app.Add("fake_lame", "lame_enc.so");
  ASSERT_EQ(ThrownBy(app.path + "/lame_enc.dll"), "");
  // Gets a handle to the copy the loader opened, so the configuration read back is the one the
  // encoder passed in. It adds a reference, which the dlclose after the loop releases.
  void* lib = ::dlopen((app.path + "/lame_enc.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto last = reinterpret_cast<const unsigned char* (*)(int*)>(::dlsym(lib, "FakeLameLastConfig"));
  ASSERT_NE(last, nullptr);
  struct {
    // At the same 22050 sample rate, 32 expects version 0 and 33 expects 1, so the bitrate alone
    // moves the version and the switch lies between those two.
    uint32_t bitrate, wantVersion;
  } cases[] = {{128, 1}, {32, 0}, {33, 1}};
  for (const auto& c : cases) {
    NmExptMp3::NsEngine::CMp3Encoder enc;
    ASSERT_EQ(enc.aInitStream(c.bitrate, 22050, 0), 0);
    BE_CONFIG got;
    std::memcpy(&got, last(nullptr), sizeof got);
    const auto& v = got.format.LHV1;
    EXPECT_EQ(got.dwConfig, 256u);
    EXPECT_EQ(v.dwStructVersion, 1u);
    EXPECT_EQ(v.dwStructSize, 331u);
    EXPECT_EQ(v.dwSampleRate, 22050u);
    EXPECT_EQ(v.dwReSampleRate, 0u);
    EXPECT_EQ(v.nMode, 1);
    EXPECT_EQ(v.dwBitrate, c.bitrate);
    EXPECT_EQ(v.nPreset, 12);
    EXPECT_EQ(v.dwMpegVersion, c.wantVersion) << c.bitrate;
    EXPECT_EQ(v.bPrivate, 1);
    EXPECT_EQ(v.bCRC, 0);
    EXPECT_EQ(v.bCopyright, 1);
    EXPECT_EQ(v.bOriginal, 1);
    EXPECT_EQ(v.bWriteVBRHeader, 0);
    EXPECT_EQ(v.bEnableVBR, 0);
    EXPECT_EQ(v.bNoRes, 1);
    // Every other byte is zero: the fields named above are the only ones set.
    BE_CONFIG want;
    // Clearing with memset also zeroes padding and unused union bytes, which the memcmp below
    // compares too.
    std::memset(&want, 0, sizeof want);
    want.dwConfig = 256;
    auto& w = want.format.LHV1;
    w.dwStructVersion = 1;
    w.dwStructSize = 331;
    w.dwSampleRate = 22050;
    w.nMode = 1;
    w.dwBitrate = c.bitrate;
    w.nPreset = 12;
    w.dwMpegVersion = c.wantVersion;
    w.bPrivate = w.bCopyright = w.bOriginal = w.bNoRes = 1;
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
    enc.aCloseStream();
  }
  ::dlclose(lib);
  NmExptMp3::UnloadLameDll();
}

}  // namespace

// The library as the program binds it: its entry, version, factories and every slot's answer
// when nothing is open.
#include <memory>

#include "outside/Audio/tests/AudioLibFixture.h"
#include "outside/testmedia/TestMedia.h"

using namespace NiDll::NiAudioDll;
using namespace NmAudioTest;

// AudioIntf has already matched the version against kAudioIntfVersion, so the literal 3 pins that
// constant: raising it in step with the library still fails here.
TEST_F(AudioLib, TableAnswersVersionAndMakesEveryObject) {
  EXPECT_EQ(A->GetIntfVersion(), 3);
  std::unique_ptr<IAudioFilePlayer> player(A->NewAudioFilePlayer());
  std::unique_ptr<IAudioOut> out(A->NewAudioOut());
  std::unique_ptr<NiDll::NiAudioSplitter::IAudioSplitter> splitter(A->NewAudioSplitter());
  std::unique_ptr<NiDll::NiAudioIn::IAudioIn> in(A->NewAudioIn());
  EXPECT_TRUE(player && out && splitter && in);
  for (int mode : {0, 1, 2, 3, 4}) {
    std::unique_ptr<IAudioDecoder> dec(A->NewAudioDecoder(mode));
    EXPECT_NE(dec, nullptr) << mode;
  }
  // Modes 0 to 4 give a decoder; the values just outside must give null, not some default.
  EXPECT_EQ(A->NewAudioDecoder(5), nullptr);
  EXPECT_EQ(A->NewAudioDecoder(-1), nullptr);
}

// Opens a file that the decoder refuses, then looks in the log for the line about it. The log
// serves the whole process, so the search goes through all its lines for one that has both the
// module and the file name.
TEST_F(AudioLib, LogsThroughTheSinkGivenToInit) {
  std::unique_ptr<IAudioDecoder> dec(A->NewAudioDecoder(0));
  ASSERT_EQ(dec->Init(), 0);
  EXPECT_EQ(dec->Open(Wide(NmTestMedia::TextFilmAvi()).c_str()), kAudioDecoderErr_Unsupported);
  bool seen = false;
  for (const auto& l : AudioLog().Lines())
    if (l.module == 6 && l.text.find("film.avi") != std::string::npos)
      seen = true;
  EXPECT_TRUE(seen);
  dec->Uninit();
}

TEST_F(AudioLib, PlayerSlotsWithoutAFile) {
  std::unique_ptr<IAudioFilePlayer> p(A->NewAudioFilePlayer());
  ASSERT_EQ(p->Init(), 0);
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_None);
  EXPECT_EQ(p->Play(), kAudioPlayerErr_NotOpened);
  EXPECT_EQ(p->Pause(), kAudioPlayerErr_NotOpened);
  EXPECT_EQ(p->Resume(), kAudioPlayerErr_NotOpened);
  EXPECT_EQ(p->Stop(), kAudioPlayerErr_NotOpened);
  EXPECT_EQ(p->Seek(1.0), kAudioPlayerErr_NotOpened);
  EXPECT_EQ(p->GetPos(), 0.0);
  EXPECT_EQ(p->GetDuration(), 0.0);
  // Volume is clamped and the call still succeeds: 300 reads back as 255 and -4 as 0. A tempo of 0
  // is refused instead.
  EXPECT_EQ(p->SetVolume(300), 0);
  EXPECT_EQ(p->GetVolume(), 255);
  EXPECT_EQ(p->SetVolume(-4), 0);
  EXPECT_EQ(p->GetVolume(), 0);
  EXPECT_EQ(p->SetTempo(70), 0);
  EXPECT_NE(p->SetTempo(0), 0);
  CTempDir dir;
  EXPECT_EQ(p->Open(Wide(dir.Path() + "/missing.ogg").c_str()), kAudioPlayerErr_FileNotFound);
  EXPECT_EQ(p->Open(nullptr), kAudioPlayerErr_FileNotFound);
  EXPECT_EQ(p->Open(Wide(NmTestMedia::TextFilmAvi()).c_str()), kAudioPlayerErr_Unsupported);
  // The folder exists, so the answer is Unsupported, where the missing file and the null path give
  // FileNotFound.
  EXPECT_EQ(p->Open(Wide(dir.Path()).c_str()), kAudioPlayerErr_Unsupported);
  // None of the four refused opens may change the status.
  EXPECT_EQ(p->GetStatus(), kAudioPlayerStatus_None);
  EXPECT_EQ(p->Close(), 0);
  EXPECT_EQ(p->Uninit(), 0);
}

TEST_F(AudioLib, DecoderSlotsWithoutAFile) {
  std::unique_ptr<IAudioDecoder> d(A->NewAudioDecoder(3));
  ASSERT_EQ(d->Init(), 0);
  char buf[64];
  int rate = -1, ch = -1, bits = -1;
  EXPECT_LT(d->Read(buf, sizeof buf), 0);
  EXPECT_LT(d->GetFormat(&rate, &ch, &bits), 0);
  EXPECT_EQ(d->Seek(1.0), kAudioDecoderErr_NotOpened);
  EXPECT_EQ(d->GetPos(), 0.0);
  EXPECT_EQ(d->GetDuration(), 0.0);
  // The tempo is stored with no file open and reads back as 80; 5 is refused.
  EXPECT_EQ(d->SetTempo(80), 0);
  EXPECT_EQ(d->GetTempo(), 80);
  EXPECT_NE(d->SetTempo(5), 0);
  EXPECT_EQ(d->GetStreamCount(), 0);
  EXPECT_EQ(d->SelectStream(0), kAudioDecoderErr_NotOpened);
  // Each call has one value other than 0, so the refusal is due to that one: 12 in the third
  // place, then 3 in the second.
  EXPECT_EQ(d->SetOutFormat(0, 0, 12), kAudioDecoderErr_Unsupported);
  EXPECT_EQ(d->SetOutFormat(0, 3, 0), kAudioDecoderErr_Unsupported);
  CTempDir dir;
  EXPECT_EQ(d->Open(Wide(dir.Path() + "/missing.mp3").c_str()), kAudioDecoderErr_FileNotFound);
  EXPECT_EQ(d->Open(Wide(NmTestMedia::TextFilmAvi()).c_str()), kAudioDecoderErr_Unsupported);
  EXPECT_EQ(d->Close(), 0);
  EXPECT_EQ(d->Uninit(), 0);
}

TEST_F(AudioLib, OutputAndRecorderSlotsBeforeOpen) {
  std::unique_ptr<IAudioOut> out(A->NewAudioOut());
  ASSERT_EQ(out->Init(), 0);
  const char data[16] = {0};
  EXPECT_LT(out->Write(data, sizeof data), 0);
  EXPECT_EQ(out->GetFreeBytes(), 0);
  EXPECT_EQ(out->IsBusy(), 0);
  EXPECT_EQ(out->GetPos(), 0);
  EXPECT_EQ(out->Reset(0), kAudioPlayerErr_NotOpened);
  EXPECT_EQ(out->SetPos(0), kAudioPlayerErr_NotOpened);
  // The output does open with 22050, 1, 16, 100, 100 in AudioOutInTest; each call here changes one
  // value, 16 to 12 bits or the rate to 0.
  EXPECT_EQ(out->Open(22050, 1, 12, 100, 100), kAudioPlayerErr_Unsupported);
  EXPECT_EQ(out->Open(0, 1, 16, 100, 100), kAudioPlayerErr_Unsupported);
  EXPECT_EQ(out->GetVolume(), 255);
  EXPECT_EQ(out->Close(), 0);
  EXPECT_EQ(out->Uninit(), 0);

  std::unique_ptr<NiDll::NiAudioIn::IAudioIn> in(A->NewAudioIn());
  // With a real receiver passed, NotOpened from Start is due to the missing Open and not to a null
  // pointer.
  struct CNull : NiDll::NiAudioIn::IReceiver {
    int OnReceive(const void*, int) override { return 0; }
  } receiver;
  EXPECT_EQ(in->Start(&receiver), kAudioPlayerErr_NotOpened);
  EXPECT_EQ(in->Open(-1, 3, 22050, 16, 4096, 3), kAudioPlayerErr_Unsupported);
  EXPECT_EQ(in->Stop(), 0);
  // Starting from -1, the 255 below shows that GetVolume wrote through the pointer although no
  // device is open.
  int vol = -1;
  EXPECT_EQ(in->GetVolume(&vol), 0);
  EXPECT_EQ(vol, 255);
  EXPECT_EQ(in->SetVolume(128), 0);
  EXPECT_EQ(in->GetVolume(&vol), 0);
  EXPECT_EQ(vol, 128);
  EXPECT_EQ(in->Close(), 0);
}

/*
 * Gives the creation runs their surroundings and measures what they leave behind.
 * SetUpProgramFolder has to succeed first: it sets the program's folders, loads the options, binds
 * the libraries and roots the manager, then hands the paths to the caller. Media files come from
 * ffmpeg command lines, while subtitle and lyrics files are written from the same SCue lists that
 * the finished courseware is later compared with. ReadOgg turns an audio file into a few numbers
 * that can be checked with a tolerance. A failed step shows as false or as an empty or default
 * value.
 */
#include "creation/tests/CreationRunSupport.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/AppDirs.h"
#include "creation/VPageConclusion.h"
#include "creation/VPageConvertRuns.h"
#include "creation/VPageSelOutDir.h"
#include "manager/tests/StavikTestSupport.h"
#include "options/IOption.h"
#include "outside/testmedia/TestMedia.h"
#include "shell/AppSetting.h"
#include "shell/CAudioDllWrapper.h"
#include "shell/CFfmpegAudioWrapper.h"
#include "shell/CScribaLoaderDllWrapper.h"
#include "shell/CStavikDllWrapper.h"
#include "shell/CwIfoDlls.h"
#include "StavikWidgets.h"

namespace NmCreationTest {

namespace {

bool Fail(const char* what) {
  std::fprintf(stderr, "creation run support: %s failed\n", what);
  return false;
}

std::string Quote(const QString& path) { return NmTestMedia::ShellQuote(path.toStdString()); }

// 3723004 ms gives 01:02:03,004: each larger unit is divided out and the modulo drops what the
// unit before it already shows.
QString SrtTime(int ms) {
  return QString::asprintf("%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

bool SetUpProgramFolder(const QString& app, SProgramFolder* out) {
  // Static because the manager library is handed its address below and goes on using it after this
  // call returns.
  static StavikTest::CTestAppDirs dirs;
  const QString bin = QStringLiteral(TELLIMOR_APP_DIR);
  // Set before Audio.dll is bound further down, so that the library finds the choice at its start;
  // the 1 replaces an inherited value.
  setenv("TELLIMOR_AUDIO_DRIVER", "null", 1);
  // The folders come first, since the option file's path is built from GetUsrDir() in the next
  // step.
  if (NmAppBase::SetAppDirs(app) != 0) return Fail("SetAppDirs");
  if (NmOption::InitializeOption((GetUsrDir() + "CfgApp").toUtf8().constData()) != 0) return Fail("options");
  // Russian and German match the two texts that FilmCues produces.
  g_pOption->iSetText("Lang/Target Language", "ru");
  g_pOption->iSetText("Lang/Native Language", "de");
  InitAppSetting(nullptr);
  SetCwIfoDllPaths(L"", (bin + "/Norvel.dll").toStdWString().c_str(), nullptr);
  NiDll::NiScribasLoader::CScribaLoaderDllWrapper::SetDll((bin + "/Scriba.dll").toStdWString().c_str());
  NiDll::NiFFmpeg::CFfmpegAudioWrapper::SetDll((bin + "/Vandrel.dll").toStdWString().c_str());
  if (NiDll::NiAudioDll::CAudioDllWrapper::SetDll((bin + "/Audio.dll").toUtf8().constData(), true) != 0)
    return Fail("Audio.so");
  if (NiDll::NiStavik::CStavikDllWrapper::SetDll((bin + "/Stavik.dll").toUtf8().constData(), &dirs,
                                                  StavikTest::Norvel()) != 0)
    return Fail("Stavik.so");
  // out is filled only after the libraries are bound; when an earlier step fails, the caller's
  // struct is untouched.
  out->app = app;
  out->root = app + "/Courseware";
  out->lib = out->root + "/Lib";
  out->src = app + "/src";
  if (!QDir().mkpath(out->lib + "/Kept") || !QDir().mkpath(out->src)) return Fail("folders");
  // The manager lists a folder as a library only when it holds courseware.
  if (!StavikTest::MakeCw(out->lib + "/Kept/kept", {StavikTest::HashOf(1), "Kept", {}, {}, true}))
    return Fail("the kept courseware");
  NiDll::NiStavik::IStavik* stavik = NiDll::NiStavik::CStavikDllWrapper::GetStavik();
  if (!stavik || stavik->iSetRootDir(StavikTest::W(out->root).c_str()) != 0) return Fail("manager root");
  return true;
}

bool MakeFilm(const QString& path, int seconds, const QString& size, const QString& audioCodec) {
  const std::string t = std::to_string(seconds);
  // The map order fixes the track indexes the tests choose by: audio index 0 is 440 Hz, index 1 is
  // 880 Hz. The lavfi sources have no end of their own, so -t sets the length, and -ac 2 makes
  // stereo of the mono tones.
  return NmTestMedia::RunQuiet(
      "ffmpeg -nostdin -y -v error -f lavfi -i testsrc=size=" + size.toStdString() +
      ":rate=10 -f lavfi -i sine=frequency=440:sample_rate=44100 -f lavfi -i sine=frequency=880:sample_rate=44100"
      " -map 0:v -map 1:a -map 2:a -t " + t + " -c:v mpeg4 -q:v 12 -ac 2 -c:a " + audioCodec.toStdString() + " " +
      Quote(path));
}

bool MakeSongMp3(const QString& path, int seconds) {
  return NmTestMedia::RunQuiet("ffmpeg -nostdin -y -v error -f lavfi -i sine=frequency=660:sample_rate=44100 -t " +
                               std::to_string(seconds) + " -ac 2 -c:a libmp3lame -b:a 128k " + Quote(path));
}

bool WriteSrt(const QString& path, const QVector<SCue>& cues, const char* codec) {
  QString text;
  // The three strings go into one arg call, so a per cent sign and digit inside a cue's text is
  // not taken for a placeholder.
  for (int i = 0; i < cues.size(); ++i)
    text += QString("%1\r\n%2 --> %3\r\n%4\r\n\r\n")
                .arg(i + 1)
                .arg(SrtTime(cues[i].beginMs), SrtTime(cues[i].endMs), cues[i].text);
  // An unknown codec name gives null, and then no file is created.
  QTextCodec* c = QTextCodec::codecForName(codec);
  return c && WriteAll(path, c->fromUnicode(text));
}

bool WriteLrc(const QString& path, const QVector<SCue>& cues) {
  QString text = "[ti:Song]\n";
  // LRC times carry hundredths: 1500 ms becomes [00:01.50], and the last millisecond digit is cut
  // off, so only multiples of 10 ms survive a round trip.
  for (const SCue& cue : cues)
    text += QString::asprintf("[%02d:%02d.%02d]", cue.beginMs / 60000, cue.beginMs / 1000 % 60, cue.beginMs % 1000 / 10) +
            cue.text + "\n";
  return WriteAll(path, text.toUtf8());
}

QVector<SCue> FilmCues(int count, bool native) {
  QVector<SCue> cues;
  for (int i = 0; i < count; ++i) {
    // Five cues begin at 1, 3, 5, 7 and 9 s and the last ends at 10 s, well inside the 30 s film.
    const int begin = 1000 + 2000 * i;
    const QString text = native ? QString::fromUtf8("Grüße Nr. %1 – 5 €").arg(i + 1)
                                : QString::fromUtf8("Ёжик № %1: «Привет»").arg(i + 1);
    cues.push_back({begin, begin + 1000, text});
  }
  return cues;
}

// A sine rises through zero once per period, so crossingsPerSecond comes out near the tone's
// frequency and tells which track was converted.
SOggAudio ReadOgg(const QString& path) {
  SOggAudio info;
  OggVorbis_File vf;
  if (ov_fopen(QFile::encodeName(path).constData(), &vf) != 0) return info;
  const vorbis_info* vi = ov_info(&vf, -1);
  info.rate = vi->rate;
  info.channels = vi->channels;
  std::vector<int16_t> buf(8192);
  long long frames = 0, crossings = 0;
  int16_t prev = 0;
  int section = 0;
  for (;;) {
    const long n = ov_read(&vf, reinterpret_cast<char*>(buf.data()), long(buf.size() * 2), 0, 2, 1, &section);
    // A hole or damage in the stream discards everything counted so far; the caller sees seconds
    // of -1, not a partial length.
    if (n < 0) {
      ov_clear(&vf);
      return SOggAudio();
    }
    if (n == 0) break;
    // n is in bytes, with 2 per sample: 4096 bytes of stereo are 1024 frames.
    const long got = n / (2 * vi->channels);
    for (long i = 0; i < got; ++i) {
      const int16_t s = buf[size_t(i * vi->channels)];
      // prev lives across the blocks, so a crossing at a block's edge is counted too.
      if (prev < 0 && s >= 0) ++crossings;
      prev = s;
    }
    frames += got;
  }
  ov_clear(&vf);
  info.seconds = double(frames) / double(info.rate);
  info.crossingsPerSecond = info.seconds > 0 ? double(crossings) / info.seconds : 0;
  return info;
}

QStringList Listing(const QString& dir) {
  QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  names.removeAll("Stavik.dat");
  return names;
}

// A missing or unreadable file looks the same as an empty one.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

CSingleRunWizard::CSingleRunWizard() : WWizardBase(nullptr, NmCwCreate::NwCommon::kWizardFlags) {
  m_pPage = new NmCwCreate::NmConvert::VPageConvertSingle(this);
  aSetConvertPage(m_pPage);
  // QWizard numbers pages in the order they are added, which ChooseLibraryAndGoOn relies on when
  // it expects the next id.
  addPage(OutDirPage());
  addPage(m_pPage);
  addPage(ConclusionPage());
  m_pPage->SetSubType(1);
}

bool ChooseLibraryAndGoOn(NmCwCreate::NwCommon::WWizardBase& wizard, const QString& libDir) {
  wizard.show();
  NmCwCreate::NmCommon::VPageSelOutDir* page = wizard.OutDirPage();
  if (wizard.currentPage() != page || !page->ListLib()) return Fail("the output place page");
  page->ListLib()->iSetSelLibDir(libDir);
  if (page->aGetOutputPlace() != libDir) {
    std::fprintf(stderr, "output place %s, not %s\n", qPrintable(page->aGetOutputPlace()), qPrintable(libDir));
    return false;
  }
  // next() called from code does not go through the button that an incomplete page disables, so
  // completeness is asked for here.
  if (!page->isComplete()) return Fail("free space");
  const int id = wizard.currentId();
  wizard.next();
  return wizard.currentId() == id + 1;
}

}  // namespace NmCreationTest

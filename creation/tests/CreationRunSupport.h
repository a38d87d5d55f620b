// Support of the creation runs on the real libraries: the temporary program folder, generated
// media and subtitle files, a minimal wizard around the single conversion page, and checks of
// the Ogg files a run writes. Shared by the end-to-end tests and the creation benchmark.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "creation/WWizardBase.h"

class QByteArray;

namespace NmCwCreate {
namespace NmConvert {
class VPageConvertSingle;
}
}  // namespace NmCwCreate

namespace NmCreationTest {

// A program folder under app: the option file, the data, subtitle, audio, converter and
// courseware manager libraries of the build bound, the manager rooted at app/Courseware with
// an empty library Lib. Audio goes to the silent output. Call once per process after the
// application object exists; false when a step failed (the reason on stderr).
struct SProgramFolder {
  QString app, root, lib, src;
};
bool SetUpProgramFolder(const QString& app, SProgramFolder* out);

// A Matroska film: a small moving video (size as "WxH") and two 44.1 kHz stereo tracks,
// track 1 of 440 Hz and track 2 of 880 Hz, each `seconds` long. audioCodec is an ffmpeg
// encoder name ("flac", "aac", ...).
bool MakeFilm(const QString& path, int seconds, const QString& size, const QString& audioCodec);
// A 44.1 kHz stereo MP3 of a 660 Hz tone.
bool MakeSongMp3(const QString& path, int seconds);

struct SCue {
  int beginMs;
  int endMs;
  QString text;
};
// An SRT file of the cues, CR LF line ends, in the named code page.
bool WriteSrt(const QString& path, const QVector<SCue>& cues, const char* codec);
// An LRC file of the cues (begin times only), UTF-8 without a byte-order mark.
bool WriteLrc(const QString& path, const QVector<SCue>& cues);
// count cues of Russian text (Ё, the numero sign and guillemets, all in windows-1251), 1 s on
// and 1 s off from 1 s; the same times with native lines (German umlauts, an en dash, a euro
// sign) when native is set.
QVector<SCue> FilmCues(int count, bool native);

// What the decoding of an Ogg Vorbis file gives.
struct SOggAudio {
  long rate = 0;
  int channels = 0;
  double seconds = -1;
  // Rising zero crossings of the first channel per second of audio.
  double crossingsPerSecond = 0;
};
SOggAudio ReadOgg(const QString& path);

// Files of a folder, sorted, without the manager's index file.
QStringList Listing(const QString& dir);
QByteArray Bytes(const QString& path);

// Pages: 0 output place, 1 single conversion page, 2 conclusion. The conversion page takes text
// subtitles; the caller hands it a record.
class CSingleRunWizard : public NmCwCreate::NwCommon::WWizardBase {
 public:
  CSingleRunWizard();
  NmCwCreate::NmConvert::VPageConvertSingle* Page() const { return m_pPage; }

 private:
  NmCwCreate::NmConvert::VPageConvertSingle* m_pPage;
};

// Shows the wizard on its output place page (the current one), picks the library folder and
// moves to the next page; false when the page refused.
bool ChooseLibraryAndGoOn(NmCwCreate::NwCommon::WWizardBase& wizard, const QString& libDir);

}  // namespace NmCreationTest

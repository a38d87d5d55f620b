/*
 * Translates the DVD subtitle ripper's result codes into messages by searching a table of code and
 * text pairs. GetErrorText walks the table until a code matches and translates the text at that
 * moment, so the answer follows the language then installed.
 */
#include "shell/TDVDRipper.h"

#include <QCoreApplication>

#include "outside/VobSub.h"

namespace NiDll {
namespace NiDVDRipper {
namespace TDVDRipper {

namespace {

// One row of the table. The text is the untranslated source string, which also serves as the key
// for the translation.
struct SText {
  int code;
  const char* text;
};

// Each row carries its own code, so rows may stand in any order and the codes may have gaps; a new
// code needs just a new row. If a code were entered twice, the first row would win.
// QT_TRANSLATE_NOOP translates nothing: it marks the string for Qt's extraction tool under the
// context "TDVDRipper", which must stay equal to the context used in GetErrorText, or the
// translations are not found.
const SText kTexts[] = {
    {kDVDRipErr_Unknown, QT_TRANSLATE_NOOP("TDVDRipper", "Unknown error.")},
    {kDVDRipErr_Bug, QT_TRANSLATE_NOOP("TDVDRipper", "Programming bug.")},
    {kDVDRipErr_NoDisc,
     QT_TRANSLATE_NOOP("TDVDRipper",
                       "No disc found.\n Put a DVD disc into the drive and click the SearchDVD button again.")},
    {kDVDRipErr_NoFile, QT_TRANSLATE_NOOP("TDVDRipper", "Cannot find any file.")},
    {kDVDRipErr_BadPath, QT_TRANSLATE_NOOP("TDVDRipper", "Search path is not a valid dvd path.")},
    {kDVDRipErr_NoVtsPath, QT_TRANSLATE_NOOP("TDVDRipper", "No vts path. Please search dvd path first.")},
    {kDVDRipErr_IfoName, QT_TRANSLATE_NOOP("TDVDRipper", "Invalid ifo file name.")},
    {kDVDRipErr_OpenIfo, QT_TRANSLATE_NOOP("TDVDRipper", "Cannot open ifo file.")},
    {kDVDRipErr_IfoFormat, QT_TRANSLATE_NOOP("TDVDRipper", "Ifo file format error.")},
    {kDVDRipErr_NoVob, QT_TRANSLATE_NOOP("TDVDRipper", "No .vob file found under this folder.")},
    {kDVDRipErr_OpenVob, QT_TRANSLATE_NOOP("TDVDRipper", "Cannot open vob file.")},
    {kDVDRipErr_ReadVob, QT_TRANSLATE_NOOP("TDVDRipper", "Cannot read vob file. The disk might be corrupted.")},
    {kDVDRipErr_BadPgc, QT_TRANSLATE_NOOP("TDVDRipper", "Invalid PGC index for ripping.")},
    {kDVDRipErr_BadAngle, QT_TRANSLATE_NOOP("TDVDRipper", "Invalid angle index for ripping.")},
    {kDVDRipErr_NoLang, QT_TRANSLATE_NOOP("TDVDRipper", "No language ID selected.")},
    {kDVDRipErr_NoCell, QT_TRANSLATE_NOOP("TDVDRipper", "No vobcell selected.")},
    {kDVDRipErr_OpenAudio, QT_TRANSLATE_NOOP("TDVDRipper", "Cannot open the audio out file.")},
    {kDVDRipErr_WriteAudio, QT_TRANSLATE_NOOP("TDVDRipper", "Cannot write audio data to file.")},
    {kDVDRipErr_BadSector, QT_TRANSLATE_NOOP("TDVDRipper", "Bad sector header encountered. Disc is corrupted.")},
    {kDVDRipErr_NotVideo, QT_TRANSLATE_NOOP("TDVDRipper", "It is not a valid DVD-Video disk.")},
    {kDVDRipErr_SaveSub, QT_TRANSLATE_NOOP("TDVDRipper", "Cannot save idx/sub file.")},
    {kDVDRipErr_NoSubtitle, QT_TRANSLATE_NOOP("TDVDRipper", "No vob subtitles exist.")},
};

}  // namespace

QString GetErrorText(int code) {
  for (const SText& t : kTexts)
    if (t.code == code) return QCoreApplication::translate("TDVDRipper", t.text);
  // An empty string tells the caller that there is no message for this code, which is different
  // from the "Unknown error." text of kDVDRipErr_Unknown.
  return QString();
}

}  // namespace TDVDRipper
}  // namespace NiDVDRipper
}  // namespace NiDll

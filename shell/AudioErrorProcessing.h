// Messages for the audio library's player and decoder result codes.
#pragma once

#include <QString>

class QWidget;

namespace NiDll {
namespace NiAudioDll {

class CErrorProcessing {
 public:
  // The translated text of a player code (0x20000000..0x20000007) with %1 = fileName; "" otherwise.
  // A code that carries the system's error number (a file that could not be read) names the file
  // and the system's reason.
  static QString GetPlayerErrText(int code, const QString& fileName);
  // The same for decoder codes (0x20400000..0x20400005); 0x20400003 has no text.
  static QString GetDecoderErrText(int code, const QString& fileName);
  // A warning box "Error" over parent with the player text and one OK; nothing for other codes.
  static void ShowPlayerError(int code, const QString& fileName, QWidget* parent);
  // The same for decoder codes; 0x20400003, which has no text of its own, shows "Unknown error!".
  static void ShowDecoderError(int code, const QString& fileName, QWidget* parent);
};

}  // namespace NiAudioDll
}  // namespace NiDll

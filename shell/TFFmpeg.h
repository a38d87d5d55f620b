// Messages for the audio converter's result codes.
#pragma once

#include <QString>

namespace NiDll {
namespace NiFFmpeg {

class TFFmpeg {
 public:
  // The translated text of a converter code (0x3000001..0x3000013); "" for any other, 0 included.
  static QString GetErrorText(int code);
};

}  // namespace NiFFmpeg
}  // namespace NiDll

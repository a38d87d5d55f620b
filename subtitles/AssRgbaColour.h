// A style colour: red, green, blue and ASS alpha (0 opaque, 255 transparent), each 0-255.
#pragma once

#include <string>

// The platform colour of the typed values: alpha here is opacity (255 opaque).
struct SPlatformColour {
  int red = 0, green = 0, blue = 0, alpha = 255;
  bool operator==(const SPlatformColour& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

class AssRgbaColour {
 public:
  AssRgbaColour() = default;
  AssRgbaColour(int r, int g, int b, int a) : red(r), green(g), blue(b), alpha(a) {}

  void ParseColourText(const std::wstring& text);
  std::wstring ToAssStyleColourText() const;
  std::wstring ToSsaColourNumber() const;
  SPlatformColour ToPlatformColour() const;

  int red = 0, green = 0, blue = 0, alpha = 0;
};

// A "Style:" line of a script.
#pragma once

#include <string>

#include "subtitles/AssEntry.h"
#include "subtitles/AssRgbaColour.h"

class AssStyle : public AssEntry {
 public:
  AssStyle();
  // Reads a style line of script type 0 (v4), 1 (v4+) or 2 (v4++); throws a wide string on failure.
  AssStyle(const std::wstring& text, int version);

  AssEntry* Clone() const override;
  int GetKind() const override { return kEntryStyle; }
  std::wstring GetSsaLineText() override;

  bool ParseStyleLine(const std::wstring& text, int version);
  void UpdateStyleLine();
  void SetMarginText(const std::wstring& text, int index);

  std::wstring name = L"Default";
  std::wstring font = L"Arial";
  double fontsize = 20;
  AssRgbaColour primary{255, 255, 255, 0};
  AssRgbaColour secondary{255, 0, 0, 0};
  AssRgbaColour outline;
  AssRgbaColour shadow;
  bool bold = false, italic = false, underline = false, strikeout = false;
  double scalex = 100, scaley = 100;
  double spacing = 0;
  double angle = 0;
  int borderstyle = 1;
  double outline_w = 2;
  double shadow_w = 2;
  int alignment = 2;
  int margin[4] = {10, 10, 10, 10};
  int encoding = 1;
  int relativeTo = 1;
};

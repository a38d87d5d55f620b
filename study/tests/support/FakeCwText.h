// The in-memory courseware with what the text view needs beyond it: a target language and
// bitmap subtitles (colour numbers 0 to 3) per dialogue, and a dictionary look-up that records
// its calls.
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/Dict.h"
#include "playback/tests/support/FakeCw.h"

namespace NmStudyTest {

struct SFakeBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // colour numbers, row by row
};

class FakeCwText : public FakeCw {
 public:
  FakeCwText();
  ~FakeCwText() override;

  void SetTrgtLang(const std::string& lang) { m_Lang = lang; }
  // A bitmap of one language (1 target, 2 native): squares of colour numbers 1 to 3 and of 0
  // inside a frame of 0.
  void SetBitmap(int lang, int dilg, int width, int height);
  // The largest width asked for the last bitmap built.
  int LastMaxWidth() const { return m_nLastMaxWidth; }

  NiCwIfo::ICwIfoTrgt* getIntfTrgt() override;
  NiCwIfo::ICwIfoDilg* getIntfDilg() override;

 private:
  friend class FakeTextDilg;
  std::string m_Lang = "de";
  std::map<std::pair<int, int>, SFakeBitmap> m_Bitmaps;
  int m_nLastMaxWidth = -1;
  std::unique_ptr<NiCwIfo::ICwIfoTrgt> m_pTrgt;
  std::unique_ptr<NiCwIfo::ICwIfoDilg> m_pTextDilg;
};

struct SHoverCall {
  QString text;
  int pos;
  std::string lang;
};

class FakeDict : public NiDll::NiDict::IDict {
 public:
  int iEnablePopDict() override {
    m_bOn = true;
    return 0;
  }
  int iDisablePopDict() override {
    m_bOn = false;
    return 0;
  }
  bool jIsPopDictEnabled() override { return m_bOn; }
  void HoverReset() override { ++m_nResets; }
  void HoverLookup(const QString& text, int position, const char* lang) override {
    m_Lookups.push_back(SHoverCall{text, position, lang ? lang : ""});
  }
  ~FakeDict() override = default;

  bool m_bOn = false;
  int m_nResets = 0;
  std::vector<SHoverCall> m_Lookups;
};

}  // namespace NmStudyTest

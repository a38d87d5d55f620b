// What the player tests share: the fake player pool, scripted prompt and log, the global option
// object with the courseware-end choice, the hot-key table and a courseware in memory.
#pragma once

#include <QKeyEvent>
#include <QString>
#include <map>
#include <string>

#include "base/HotKeyTable.h"
#include "options/IOption.h"
#include "playback/tests/PlaybackTestEnv.h"
#include "playback/tests/support/FakeCw.h"

namespace NmStudyTest {

// Texts only: the one kind the players read.
class CFakeOption : public NmOption::IOption {
 public:
  NmOption::IOptionIntf* GetOptionIntf() override { return nullptr; }
  int iSetInt(const char*, int) override { return -1; }
  int iSetFloat(const char*, double) override { return -1; }
  int iSetBool(const char*, bool) override { return -1; }
  int iSetText(const char* key, const char* text) override {
    m_Texts[key] = text;
    return 0;
  }
  int iGetInt(const char*, int*) override { return -1; }
  int iGetFloat(const char*, double*) override { return -1; }
  int iGetBool(const char*, bool*) override { return -1; }
  int iGetText(const char* key, const char** out) override {
    auto it = m_Texts.find(key);
    if (it == m_Texts.end()) return -1;
    *out = it->second.c_str();
    return 0;
  }
  int iSaveToDisk() override { return 0; }
  void Remove(const char* key) { m_Texts.erase(key); }

 private:
  std::map<std::string, std::string> m_Texts;
};

struct CPlayerEnv {
  CPlayerEnv() : m_pPrevOption(g_pOption) {
    g_pOption = &option;
    NmAppBase::InitGlobalHotKey();
  }
  ~CPlayerEnv() { g_pOption = m_pPrevOption; }
  // An empty text removes the option.
  void SetCwEnded(const char* text) {
    if (text && *text)
      option.iSetText("Study/Cw Ended", text);
    else
      option.Remove("Study/Cw Ended");
  }
  NmPlayTest::FakeAudioFilePlayer* Fake() { return fakes.pool.Last(); }
  void Advance(int ms) { fakes.pool.Advance(ms); }

  NmPlayTest::CFakeEnv fakes;
  CFakeOption option;
  FakeCw cw;

 private:
  NmOption::IOption* m_pPrevOption;
};

inline QKeyEvent Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  return QKeyEvent(QEvent::KeyPress, key, mods);
}

}  // namespace NmStudyTest

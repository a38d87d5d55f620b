// Rule parts for tests: the repeat part of a dialogue rule and the extension rule, holding their
// values in plain fields and counting every setter call.
#pragma once

#include <map>
#include <string>

#include "AppCwSettingIntf.h"

namespace NmPlayTest {

// Counts calls by method name.
class CCallCounter {
 public:
  // Uses find rather than operator[], so asking about a method that was not called gives 0 and
  // adds no entry to the map.
  int Count(const std::string& op) const {
    auto it = m_Counts.find(op);
    return it == m_Counts.end() ? 0 : it->second;
  }
  // Adds up the calls of all setters: two of iSetTempo and one of iSetNoise give 3. A test can
  // expect 0 here to show that nothing was written.
  int Total() const {
    int n = 0;
    for (const auto& kv : m_Counts) n += kv.second;
    return n;
  }
  // Forgets the calls but leaves the rule's values alone, so a test can prepare a rule through its
  // setters, clear, and then count what follows.
  void ClearCounts() { m_Counts.clear(); }

 protected:
  // The text is the key a test must pass to Count, so it has to match the setter's name exactly. A
  // new key starts at 0 and the first call makes it 1.
  void aCount(const char* op) { ++m_Counts[op]; }

 private:
  std::map<std::string, int> m_Counts;
};

class FakePlayDilgRuleRepeat : public NiCwIfo::NiCwSetting::IPlayDilgRuleRepeat, public CCallCounter {
 public:
  FakePlayDilgRuleRepeat() = default;
  // Fills the fields directly instead of through the setters, so a rule built with values still
  // has a Total() of 0.
  FakePlayDilgRuleRepeat(int times, int pauseType, int pauseValue, int tempo, int noise = 0)
      : m_Times(times), m_Tempo(tempo), m_Noise(noise) {
    m_Pause.type = pauseType;
    m_Pause.value = pauseValue;
  }

  int iGetRptTms() override { return m_Times; }
  int iSetRptTms(int times) override {
    aCount("iSetRptTms");
    m_Times = times;
    return 0;
  }
  // Copies the pause into the caller's struct and returns that same pointer; a null pointer comes
  // back as null with nothing copied.
  SPlayPause* iGetPause(SPlayPause* out) override {
    if (out) *out = m_Pause;
    return out;
  }
  // Type and value change together and count as one call.
  int iSetPause(int type, int value) override {
    aCount("iSetPause");
    m_Pause.type = type;
    m_Pause.value = value;
    return 0;
  }
  int iGetTempo() override { return m_Tempo; }
  int iSetTempo(int percent) override {
    aCount("iSetTempo");
    m_Tempo = percent;
    return 0;
  }
  int iGetNoise() override { return m_Noise; }
  int iSetNoise(int noise) override {
    aCount("iSetNoise");
    m_Noise = noise;
    return 0;
  }

  // Plain reads for assertions.
  int Times() const { return m_Times; }
  SPlayPause Pause() const { return m_Pause; }
  int Tempo() const { return m_Tempo; }
  int Noise() const { return m_Noise; }

 private:
  int m_Times = 1;
  SPlayPause m_Pause{0, 0};
  int m_Tempo = 100;
  int m_Noise = 0;
};

class FakePlayExtnRule : public NiCwIfo::NiCwSetting::IPlayExtnRule, public CCallCounter {
 public:
  FakePlayExtnRule() = default;
  // Sets the tempo only; the other fields keep the initial values given at their declarations.
  explicit FakePlayExtnRule(int tempo) : m_Tempo(tempo) {}

  int iGetMtrlEnd() override { return m_MtrlEnd; }
  int iSetMtrlEnd(int value) override {
    aCount("iSetMtrlEnd");
    m_MtrlEnd = value;
    return 0;
  }
  int iGetPrgpEndOper() override { return m_PrgpEndOper; }
  int iSetPrgpEndOper(int value) override {
    aCount("iSetPrgpEndOper");
    m_PrgpEndOper = value;
    return 0;
  }
  int iGetNxtDlgOper() override { return m_NxtDlgOper; }
  int iSetNxtDlgOper(int value) override {
    aCount("iSetNxtDlgOper");
    m_NxtDlgOper = value;
    return 0;
  }
  bool iGetPrgpMode() override { return m_PrgpMode; }
  // The result is true whichever value is stored, so it does not echo the mode; the int setters
  // return 0 instead.
  bool iSetPrgpMode(bool value) override {
    aCount("iSetPrgpMode");
    m_PrgpMode = value;
    return true;
  }
  int iGetPrgpRepeatTimes() override { return m_PrgpRepeatTimes; }
  int iSetPrgpRepeatTimes(int value) override {
    aCount("iSetPrgpRepeatTimes");
    m_PrgpRepeatTimes = value;
    return 0;
  }
  int iGetTempo() override { return m_Tempo; }
  int iSetTempo(int percent) override {
    aCount("iSetTempo");
    m_Tempo = percent;
    return 0;
  }

  int Tempo() const { return m_Tempo; }

 private:
  int m_MtrlEnd = 0;
  int m_PrgpEndOper = 0;
  int m_NxtDlgOper = 0;
  bool m_PrgpMode = true;
  int m_PrgpRepeatTimes = 1;
  int m_Tempo = 100;
};

}  // namespace NmPlayTest

// Export rules: which dialogues go into the MP3 file and how each is played, the time rule of
// the time-based export, and what the LRC file holds. Plain data, read by the engines.
#pragma once

#include <vector>

#include "CwSettingTypes.h"

namespace NmExptMp3 {
namespace NsRule {

// One way of playing a selected dialogue. uAddDilg makes one operation from it, passing repeat
// times, tempo and noise through unchanged and turning the pause into milliseconds.
class IExptDilgRuleItemRepeat {
 public:
  virtual int iGetRptTms() = 0;
  virtual void iSetRptTms(int v) = 0;
  // Copies the pause into out and returns out, so a null out gives null back.
  virtual SPlayPause* iGetPause(SPlayPause* out) = 0;
  virtual void iSetPause(int type, int value) = 0;
  virtual int iGetTempo() = 0;
  virtual void iSetTempo(int v) = 0;
  virtual int iGetNoise() = 0;
  virtual void iSetNoise(int v) = 0;
  virtual ~IExptDilgRuleItemRepeat() {}
};

// A test on a dialogue's level plus the repeat entries to play when it holds. The order of items
// matters, since uAddDilg tries them from index 0.
class IExptDilgRuleItem {
 public:
  // 0 tests level kind 1, 1 tests the kind held in the option, and 2 takes any dialogue that
  // reaches it; other values select nothing.
  virtual int iGetType() = 0;
  virtual void iSetType(int v) = 0;
  virtual bool iIsEnable() = 0;
  virtual void iSetEnable(bool v) = 0;
  virtual int iGetOption() = 0;
  virtual void iSetOption(int v) = 0;
  // 0 to 4 mean >=, >, ==, <= and <, with the level on the left: relation 3 with number 2 takes
  // levels up to 2. Other relations match nothing.
  virtual int iGetCmpRltn() = 0;
  virtual void iSetCmpRltn(int v) = 0;
  virtual int iGetCmpNum() = 0;
  virtual void iSetCmpNum(int v) = 0;
  virtual int iGetRepeatCount() = 0;
  virtual IExptDilgRuleItemRepeat* iGetRepeat(int i) = 0;
  virtual IExptDilgRuleItemRepeat* iInsertRepeat(int i) = 0;
  virtual int iDeleteRepeat(int i) = 0;
  virtual ~IExptDilgRuleItem() {}
};

// In CPlayCtrlExptDilg, paragraph mode changes only how operations are grouped, not which
// dialogues are selected.
class IExptDilgRules {
 public:
  virtual bool iIsPrgpMode() = 0;
  virtual int iSetPrgpMode(bool v) = 0;
  virtual int iGetPrgpRptTms() = 0;
  virtual int iSetPrgpRptTms(int v) = 0;
  virtual int iGetItemCount() = 0;
  virtual IExptDilgRuleItem* iGetItem(int i) = 0;
  virtual IExptDilgRuleItem* iInsertItem(int i) = 0;
  virtual int iDeleteItem(int i) = 0;
  virtual int iClearItems() = 0;
  virtual ~IExptDilgRules() {}
};

// Has no items, as the time export takes stretches of audio whole. CPlayCtrlExptTime makes
// paragraph spans only with the mode on and at least 2 repeats.
class IExptTimeRule {
 public:
  virtual bool iIsPrgpMode() = 0;
  virtual int iSetPrgpMode(bool v) = 0;
  virtual int iGetPrgpRptTms() = 0;
  virtual int iSetPrgpRptTms(int v) = 0;
  virtual int iGetTempo() = 0;
  virtual void iSetTempo(int v) = 0;
  virtual int iGetOption() = 0;
  virtual void iSetOption(int v) = 0;
  virtual ~IExptTimeRule() {}
};

class CIExptDilgRuleItemRepeat : public IExptDilgRuleItemRepeat {
 public:
  int iGetRptTms() override { return m_RptTms; }
  void iSetRptTms(int v) override { m_RptTms = v; }
  SPlayPause* iGetPause(SPlayPause* out) override;
  void iSetPause(int type, int value) override { m_Pause = {type, value}; }
  int iGetTempo() override { return m_Tempo; }
  void iSetTempo(int v) override { m_Tempo = v; }
  int iGetNoise() override { return m_Noise; }
  void iSetNoise(int v) override { m_Noise = v; }

 private:
  int m_RptTms = 1;
  // A new entry pauses 2 seconds, which PauseMsOf turns into 2000 ms whatever the dialogue's
  // length.
  SPlayPause m_Pause{kPause_Seconds, 2};
  int m_Tempo = 100;
  int m_Noise = 0;
};

class CIExptDilgRuleItem : public IExptDilgRuleItem {
 public:
  ~CIExptDilgRuleItem() override;
  int iGetType() override { return m_Type; }
  void iSetType(int v) override { m_Type = v; }
  bool iIsEnable() override { return m_bEnable; }
  void iSetEnable(bool v) override { m_bEnable = v; }
  int iGetOption() override { return m_Option; }
  void iSetOption(int v) override { m_Option = v; }
  int iGetCmpRltn() override { return m_CmpRltn; }
  void iSetCmpRltn(int v) override { m_CmpRltn = v; }
  int iGetCmpNum() override { return m_CmpNum; }
  void iSetCmpNum(int v) override { m_CmpNum = v; }
  int iGetRepeatCount() override { return static_cast<int>(m_Repeats.size()); }
  IExptDilgRuleItemRepeat* iGetRepeat(int i) override;
  IExptDilgRuleItemRepeat* iInsertRepeat(int i) override;
  int iDeleteRepeat(int i) override;

 private:
  int m_Type = 1;
  bool m_bEnable = true;
  int m_Option = 2;
  // With relation 0 and number 0 a new item matches every level, since levels are read as 0 to
  // 255. It still adds no operation until a repeat entry is inserted.
  int m_CmpRltn = 0;
  int m_CmpNum = 0;
  // Owned: the destructor and iDeleteRepeat delete the entries.
  std::vector<IExptDilgRuleItemRepeat*> m_Repeats;
};

class CIExptDilgRule : public IExptDilgRules {
 public:
  ~CIExptDilgRule() override;
  bool iIsPrgpMode() override { return m_bPrgpMode; }
  int iSetPrgpMode(bool v) override {
    m_bPrgpMode = v;
    return 0;
  }
  int iGetPrgpRptTms() override { return m_PrgpRptTms; }
  int iSetPrgpRptTms(int v) override {
    m_PrgpRptTms = v;
    return 0;
  }
  int iGetItemCount() override { return static_cast<int>(m_Items.size()); }
  IExptDilgRuleItem* iGetItem(int i) override;
  IExptDilgRuleItem* iInsertItem(int i) override;
  int iDeleteItem(int i) override;
  int iClearItems() override;

 private:
  // Owned, and tried in this order by uAddDilg, so an item inserted before another can take
  // dialogues from it.
  std::vector<IExptDilgRuleItem*> m_Items;
  bool m_bPrgpMode = false;
  int m_PrgpRptTms = 1;
};

class CIExptTimeRule : public IExptTimeRule {
 public:
  bool iIsPrgpMode() override { return m_bPrgpMode; }
  int iSetPrgpMode(bool v) override {
    m_bPrgpMode = v;
    return 0;
  }
  int iGetPrgpRptTms() override { return m_PrgpRptTms; }
  int iSetPrgpRptTms(int v) override {
    m_PrgpRptTms = v;
    return 0;
  }
  int iGetTempo() override { return m_Tempo; }
  void iSetTempo(int v) override { m_Tempo = v; }
  int iGetOption() override { return m_Option; }
  void iSetOption(int v) override { m_Option = v; }

 private:
  bool m_bPrgpMode = false;
  // At 1, turning paragraph mode on still gives a single span over the whole audio.
  int m_PrgpRptTms = 1;
  int m_Tempo = 100;
  int m_Option = 0;
};

}  // namespace NsRule

namespace NsExptTxt {

// What the LRC file holds. The two text choices are stored apart from the LRC flag, so turning the
// flag off and on again brings them back.
class IExptTxtRule {
 public:
  // Set and at least one of the two texts chosen.
  virtual bool iIsExptLrc() = 0;
  virtual void iSetExptLrc(bool v) = 0;
  virtual bool iIsTrgtTxt() = 0;
  virtual void iSetTrgtTxt(bool v) = 0;
  virtual bool iIsNatvTxt() = 0;
  virtual void iSetNatvTxt(bool v) = 0;
  virtual bool iGetOption() = 0;
  virtual void iSetOption(bool v) = 0;
  virtual ~IExptTxtRule() {}
};

class CIExptTxtRule : public IExptTxtRule {
 public:
  // With the defaults iIsExptLrc is true: lrc is set and trgt alone is enough.
  CIExptTxtRule(bool lrc = true, bool trgt = true, bool natv = false, bool option = false)
      : m_bLrc(lrc), m_bTrgt(trgt), m_bNatv(natv), m_bOption(option) {}
  // Can read false right after iSetExptLrc(true), while both texts are off; the stored flag is
  // kept and counts again once one is on.
  bool iIsExptLrc() override { return m_bLrc && (m_bTrgt || m_bNatv); }
  void iSetExptLrc(bool v) override { m_bLrc = v; }
  bool iIsTrgtTxt() override { return m_bTrgt; }
  void iSetTrgtTxt(bool v) override { m_bTrgt = v; }
  bool iIsNatvTxt() override { return m_bNatv; }
  void iSetNatvTxt(bool v) override { m_bNatv = v; }
  bool iGetOption() override { return m_bOption; }
  void iSetOption(bool v) override { m_bOption = v; }

 private:
  bool m_bLrc, m_bTrgt, m_bNatv, m_bOption;
};

}  // namespace NsExptTxt
}  // namespace NmExptMp3

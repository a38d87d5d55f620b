// The editing part of the courseware object: every edit becomes a command that is applied to
// the file objects, counted on the script's current version entry and kept for undo and redo.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CwIfo.h"
#include "cwdata/CDilgMgrOne2One.h"

namespace NmCwFileV3 {
class CCwIfoTrgt;
class CCwIfoNatv;
class CDilgTrgt;
class CDilgInfoNatv;
class CPrgpInfo;
}  // namespace NmCwFileV3
namespace NmMtrlIfoV3 {
class IDilgMgr;
class CEvtIfo;
}  // namespace NmMtrlIfoV3

namespace NiiNorvel {

class CICwIfoModi : public NiCwIfo::NiV3::ICwIfoModi {
 public:
  struct SCommand {
    explicit SCommand(int type) : Type(type) {}
    virtual ~SCommand() {}
    int Type;
  };
  struct SCmdInsDilg : SCommand {
    SCmdInsDilg() : SCommand(0) {}
    int Indx = -1, BeginMs = -1, EndMs = -1;
    std::string Name;
  };
  struct SCmdConfTran : SCommand {
    SCmdConfTran() : SCommand(2) {}
    int Indx = -1, NatvIndx = -1, Kind = 0, NatvBegin = -1, NatvEnd = -1;
    std::string NatvName;
    bool NatvConfirmed = false;
    bool RememberPos = false;
  };
  struct SCmdSnglTrgtTime : SCommand {
    SCmdSnglTrgtTime() : SCommand(3) {}
    int Indx = -1;
    bool BeginChanged = false, EndChanged = false;
    int OldBegin = -1, OldEnd = -1, NewBegin = -1, NewEnd = -1;
  };
  struct SCmdGroupTime : SCommand {
    SCmdGroupTime() : SCommand(4) {}
    int First = 0, Last = -1, ShiftMs = 0;
    std::vector<int> OldTimes, NewTimes;  // begin, end per dialogue from First to Last
  };
  struct SCmdTimeBoundary : SCommand {
    SCmdTimeBoundary() : SCommand(5) {}
    int Indx = -1, NewMs = -1, OldMs = -1;
  };
  struct SCmdText : SCommand {
    explicit SCmdText(int type) : SCommand(type) {}
    int Indx = -1;
    bool Recorded = false;
    std::string OldTxt, NewTxt;
  };
  struct SCmdOrigText : SCmdText {
    SCmdOrigText() : SCmdText(6) {}
  };
  struct SCmdTranText : SCmdText {
    SCmdTranText() : SCmdText(7) {}
  };
  struct SCmdRmvTrgtVobSub : SCommand {
    SCmdRmvTrgtVobSub() : SCommand(8) {}
    int Indx = -1;
  };
  struct SCmdRmvNatvVobSub : SCommand {
    SCmdRmvNatvVobSub() : SCommand(9) {}
    int Indx = -1;
  };
  struct SCmdPrgpInsert : SCommand {
    SCmdPrgpInsert() : SCommand(10) {}
    int Indx = -1, Ms = -1;
  };
  struct SPrgpRecord {
    int Indx = -1, EndMs = -1;
    std::string Name;
  };
  struct SCmdPrgpMerge : SCommand {
    SCmdPrgpMerge() : SCommand(11) {}
    int First = 0, Last = 0;
    std::vector<SPrgpRecord> Prgps;
  };
  struct SCmdPrgpDlmtTime : SCommand {
    SCmdPrgpDlmtTime() : SCommand(12) {}
    int Indx = -1;
    bool Recorded = false;
    int OldMs = -1, NewMs = -1;
  };
  // Dialogues inserted or deleted as one command; the lines out of the scripts are kept in the
  // command while it is not applied (an insert undone, a delete applied), whole: names, texts,
  // roles, comments, pictures and words.
  struct SCmdInsDilgs : SCommand {
    SCmdInsDilgs() : SCommand(13) {}
    int Indx = -1, Count = 0;
    std::vector<int> BeginMs, EndMs;  // empty: -1 for every dialogue
    int TrgtAt = -1, NatvAt = -1, NatvCount = 0;
    NmMtrlIfoV3::STakenLines Taken;
  };
  // Type 1 deletes one dialogue (iDelDilg), type 14 many (iDelDilgs).
  struct SCmdDelDilgs : SCommand {
    explicit SCmdDelDilgs(int type) : SCommand(type) {}
    int First = -1, Count = 0;
    int ShowMs = -1;
    NmMtrlIfoV3::STakenLines Taken;
  };

  CICwIfoModi() {}
  ~CICwIfoModi() override;
  CICwIfoModi(const CICwIfoModi&) = delete;
  CICwIfoModi& operator=(const CICwIfoModi&) = delete;

  // Binds the part to a freshly loaded courseware; drops the lists, the group and the pending
  // command, whose indices belong to the previous load.
  void aInit(NmCwFileV3::CCwIfoTrgt* trgt, NmCwFileV3::CCwIfoNatv* natv,
             NmMtrlIfoV3::IDilgMgr* mgr, NmMtrlIfoV3::CEvtIfo* evt);
  void aReset();
  int aGetUndoCount() const { return static_cast<int>(m_Undo.size()); }
  int aGetRedoCount() const { return static_cast<int>(m_Redo.size()); }
  // Edits of the native script's lines applied since the load and not undone.
  int aGetNatvEditCount() const { return m_nNatvEdits; }

  int iUndo(bool* moreUndo, int* showMs) override;
  int iRedo(bool* moreRedo, int* showMs) override;
  int iClearUndoRedoList() override;
  int iBeginCommand() override;
  int iEndCommand() override;
  int iInsDilg(int i, int beginMs, int endMs, const char* name) override;
  int iDelDilg(int i) override;
  int iConfTranDilg(int i, bool rememberPos) override;
  int iSetDilgBeginMs(int i, int ms) override;
  int iSetDilgEndMs(int i, int ms) override;
  int iAdjustGroupTime(int first, int last, int shiftMs) override;
  int iSetDilgBoundaryMs(int i, int ms) override;
  int iSetDilgTrgtTxt(int i, const char* text) override;
  int iSetDilgNatvTxt(int i, const char* text) override;
  int iRmvDilgTrgtVobSub(int i) override;
  int iRmvDilgNatvVobSub(int i) override;
  int iInsertPrgp(int ms) override;
  int iMergePrgp(int first, int last) override;
  int iSetPrgpDlmtMs(int p, int ms) override;
  int iInsDilgs(int i, int count, const int* beginMs, const int* endMs) override;
  int iDelDilgs(int first, int count) override;

 private:
  typedef std::vector<std::unique_ptr<SCommand>> Step;

  bool uBound() const { return m_pTrgt && m_pMgr && m_pEvt; }
  void ProcessCurCmd();
  void AddToUndoListIfExist();
  void ClearRedoList() { m_Redo.clear(); }
  void ClearUndoList() { m_Undo.clear(); }
  void vBeginTmpBigCmd();
  void vEndTmpBigCmd() { m_bTmpGroup = false; m_TmpStage = 0; }
  void uSetPending(SCommand* cmd);
  int ExecuteCmd(SCommand* cmd);
  int UndoCmd(SCommand* cmd);
  void uCount(int type, bool add, int times = 1);
  static int uCountOf(const SCommand* cmd);
  NmMtrlIfoV3::CDilgMgrOne2One* uEditMgr();
  int uGetCurMs(SCommand* cmd);
  void uMergeInfo(int i, int* kind, int* trgt, int* natv);
  int uAuLenMs() const;
  static int uRefuse(const char* func, const char* what, int value);
  bool uDilgInRange(int i, bool insert);
  int uDelDilgs(int type, int first, int count);
  void uJoinEmptiedPrgps(const std::vector<bool>& hadDilgs);
  bool uDlmtInAudio(int ms) const;
  void uSetBoundary(int i, int ms);
  void uSetTimes(int i, int beginMs, int endMs);

  NmCwFileV3::CCwIfoTrgt* m_pTrgt = nullptr;
  NmCwFileV3::CCwIfoNatv* m_pNatv = nullptr;
  NmMtrlIfoV3::IDilgMgr* m_pMgr = nullptr;
  NmMtrlIfoV3::CEvtIfo* m_pEvt = nullptr;
  NmCwFileV3::CPrgpInfo* m_pPrgp = nullptr;
  NmCwFileV3::CDilgTrgt* m_pTrgtDilgs = nullptr;
  NmCwFileV3::CDilgInfoNatv* m_pNatvDilgs = nullptr;

  std::vector<Step> m_Undo;
  std::vector<Step> m_Redo;
  std::unique_ptr<SCommand> m_pCur;
  Step m_Group;
  bool m_bCompound = false;
  bool m_bTmpGroup = false;
  int m_TmpStage = 0;
  int m_nNatvEdits = 0;
};

}  // namespace NiiNorvel

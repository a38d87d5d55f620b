/*
 * Applies edits to a target script and an optional native script, and keeps them as commands that
 * can be undone and redone. An editing method checks its input, records old and new values in a
 * command, makes it the pending one in m_pCur and runs it through ExecuteCmd. For times and texts,
 * a repeated edit of the same item updates the pending command, so a drag or a burst of typing is
 * one command. ProcessCurCmd files the pending command before the next one starts, alone or with
 * others in m_Group, as a step of m_Undo. iUndo and iRedo move whole steps between m_Undo and
 * m_Redo.
 */
#include "cwdata/norvel/CICwIfoModi.h"

#include <algorithm>

#include "base/DbgGlobal.h"
#include "cwdata/CAuthorEditorItem.h"
#include "cwdata/CCwIfoNatv.h"
#include "cwdata/CCwIfoTrgt.h"
#include "cwdata/CDilgMgrOne2One.h"
#include "cwdata/CEvtIfo.h"
#include "cwdata/IDilgMgr.h"
#include "CwErr.h"

namespace NiiNorvel {

namespace {

const char* const kFuncExec = "NiiNorvel::CICwIfoModi::ExecuteCmd";
const char* const kFuncUndo = "NiiNorvel::CICwIfoModi::UndoCmd";

// The type numbers have gaps, so the name is searched for instead of being indexed. A number
// without an entry gives an empty string, not null, because the result goes straight into a %s.
const char* CmdName(int type) {
  static const struct {
    int type;
    const char* name;
  } kNames[] = {{0, "InsDilg"},   {1, "DelDilg"},   {2, "ConfTran"},  {3, "SingleTime"},
                {4, "GroupTime"}, {5, "TimeBound"}, {6, "OrigTxt"},   {7, "TranTxt"},
                {8, "RmvTrgtVs"}, {9, "RmvNatvVs"}, {13, "InsDilgs"}, {14, "DelDilgs"},
                {15, "None"}};
  for (const auto& n : kNames)
    if (n.type == type) return n.name;
  return "";
}

std::string Text(const char* s) { return s ? s : ""; }

// Times stay inside the audio; an unknown length (0 or below) sets no upper limit.
int AtMostAudio(int v, int lenMs) { return lenMs > 0 ? std::min(v, lenMs) : v; }
// With an audio length of 60000, -200 becomes 0 and 61000 becomes 60000; with a length of 0, 61000
// stays as it is.
int InAudio(int v, int lenMs) { return std::max(0, AtMostAudio(v, lenMs)); }

enum { kScriptTrgt = 0, kScriptNatv = 1 };

// Commands that change the native script's lines.
bool IsNatvEdit(int type) { return type == 2 || type == 7 || type == 9; }

// Entry and exit lines of one editing operation.
class CEntryLog {
 public:
  // The exit line comes from the destructor, so an early return in an editing method is logged
  // too. The pointer is stored and not copied: callers pass names with static lifetime.
  explicit CEntryLog(const char* func) : m_Func(func) {
    NM_LOG(NmDbg::kDbgLvl_Vrb, NmDbg::kDbgMod_Nrv, 1, m_Func, "++\n");
  }
  ~CEntryLog() { NM_LOG(NmDbg::kDbgLvl_Vrb, NmDbg::kDbgMod_Nrv, 1, m_Func, "--\n"); }
  CEntryLog(const CEntryLog&) = delete;
  CEntryLog& operator=(const CEntryLog&) = delete;

 private:
  const char* m_Func;
};

// True when ms lies strictly inside the span from the begin of paragraph first to the end of
// paragraph last (an end below 1 ms is the audio's end): a delimiter there makes no paragraph
// without length.
bool InsideSpan(const NmCwFileV3::CPrgpInfo& prgp, int first, int last, int ms, int auLenMs) {
  // For a paragraph from 0 to 10000, 9999 is inside but 0 and 10000 are not. A paragraph index for
  // which either time can't be read counts as outside.
  int begin = 0, end = 0;
  if (prgp.getPrgpBeginMs(first, &begin) != 0 || prgp.getPrgpEndMs(last, &end) != 0) return false;
  if (end < 1) end = auLenMs;
  return begin < ms && ms < end;
}

}  // namespace

CICwIfoModi::~CICwIfoModi() { aReset(); }

// Besides the history this drops the pending command, the open group and the group flags; a
// command left over would hold indices into the former scripts.
void CICwIfoModi::aReset() {
  ClearUndoList();
  ClearRedoList();
  m_Group.clear();
  m_pCur.reset();
  m_bCompound = false;
  vEndTmpBigCmd();
  m_nNatvEdits = 0;
}

// The reset comes first, so that no command recorded on the old models can be undone on the new
// ones. The pointers are borrowed, and the paragraph and dialogue pointers lead into trgt and
// natv, which must outlive their use here. Without natv, m_pNatvDilgs is null and the native text
// and picture edits do nothing.
void CICwIfoModi::aInit(NmCwFileV3::CCwIfoTrgt* trgt, NmCwFileV3::CCwIfoNatv* natv,
                        NmMtrlIfoV3::IDilgMgr* mgr, NmMtrlIfoV3::CEvtIfo* evt) {
  aReset();
  m_pTrgt = trgt;
  m_pNatv = natv;
  m_pMgr = mgr;
  m_pEvt = evt;
  m_pPrgp = trgt ? &trgt->aGetPrgp() : nullptr;
  m_pTrgtDilgs = trgt ? &trgt->aGetDilgs() : nullptr;
  m_pNatvDilgs = natv ? &natv->aGetDilgs() : nullptr;
}

// Reads m_pTrgt without a check, so callers test uBound() first.
int CICwIfoModi::uAuLenMs() const { return m_pTrgt->aGetBodyHdr().aGetAuLenMs(); }

// An edit the model would refuse is logged and answered with kCwErr_BadArg, before anything is
// recorded, applied or counted.
int CICwIfoModi::uRefuse(const char* func, const char* what, int value) {
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "%s %d out of range!\n", what, value);
  return kCwErr_BadArg;
}

bool CICwIfoModi::uDilgInRange(int i, bool insert) {
  // An insertion may name the place just after the last dialogue: with 5 dialogues, index 5 is
  // valid for an insertion but not for an edit.
  const int count = m_pMgr->iGetDilgCount();
  return i >= 0 && (insert ? i <= count : i < count);
}

// A paragraph delimiter lies strictly inside the audio.
bool CICwIfoModi::uDlmtInAudio(int ms) const { return ms > 0 && ms < uAuLenMs(); }

// Translates dialogue index i of the merged view into the line indices of the two scripts. -1
// stands for a side without a line, and a failed lookup is turned into -1 on both sides, so
// callers need just one test.
void CICwIfoModi::uMergeInfo(int i, int* kind, int* trgt, int* natv) {
  *kind = 0;
  *trgt = -1;
  *natv = -1;
  if (m_pMgr->iGetDilgMergInfo(i, kind, trgt, natv) != 0) {
    *trgt = -1;
    *natv = -1;
  }
}

// Opens a group that closes by itself. At stage 0 ProcessCurCmd collects commands in m_Group; once
// the stage is 1, the next command it files is the last of the group.
void CICwIfoModi::vBeginTmpBigCmd() {
  m_bTmpGroup = true;
  m_TmpStage = 0;
}

// The pending command goes to the end of the group, so a step keeps the order in which its
// commands ran. Filing a step empties the redo list, whose commands were recorded against a state
// that no longer exists. With nothing to file, the redo list stays, which lets several undos
// follow one another.
void CICwIfoModi::AddToUndoListIfExist() {
  if (m_pCur) m_Group.push_back(std::move(m_pCur));
  if (m_Group.empty()) return;
  m_Undo.push_back(std::move(m_Group));
  m_Group.clear();
  ClearRedoList();
}

// Must run before a new command becomes pending. Inside iBeginCommand and iEndCommand the command
// joins the group; otherwise it becomes a step of its own, unless a temporary group is open. That
// group takes it in at stage 0, and at stage 1 it is filed with it as one step.
void CICwIfoModi::ProcessCurCmd() {
  if (!m_pCur) return;
  if (m_bCompound) {
    m_Group.push_back(std::move(m_pCur));
  } else if (!m_bTmpGroup) {
    AddToUndoListIfExist();
  } else if (m_TmpStage == 1) {
    AddToUndoListIfExist();
    vEndTmpBigCmd();
  } else {
    m_Group.push_back(std::move(m_pCur));
  }
}

// Takes ownership and destroys a command still pending, whose edit could then not be undone;
// ProcessCurCmd has to file that one first. The caller's raw pointer stays usable while m_pCur
// owns the command.
void CICwIfoModi::uSetPending(SCommand* cmd) { m_pCur.reset(cmd); }

// Counter of each command type: script and kind.
void CICwIfoModi::uCount(int type, bool add, int times) {
  // The defaults cover the time, target text and target picture commands. Insertions and deletions
  // count as big changes of the target script, even where native lines go with them.
  int script = kScriptTrgt;
  int kind = NmCwFileV3::CAuthorEditorItem::kModi_Adj;
  switch (type) {
    case 0:
    case 1:
    case 13:
    case 14:
      kind = NmCwFileV3::CAuthorEditorItem::kModi_Big;
      break;
    case 2:
    case 7:
    case 9:
      script = kScriptNatv;
      break;
    case 10:
    case 11:
    case 12:
      kind = NmCwFileV3::CAuthorEditorItem::kModi_Msc;
      break;
    default:
      break;
  }
  NmCwFileV3::CAuthor* author = nullptr;
  if (script == kScriptTrgt) {
    author = &m_pTrgt->aGetAuthor();
  } else if (m_pNatv) {
    author = &m_pNatv->aGetAuthor();
  }
  // Without a native script, or without a current version to count in, nothing is counted and the
  // author isn't marked as changed.
  if (!author) return;
  NmCwFileV3::CAuthorEditorItem* item = author->aGetCurVerForModi();
  if (!item) return;
  for (int k = 0; k < times; ++k) {
    if (add)
      item->aAddModiCount(kind);
    else
      item->aSubModiCount(kind);
  }
  author->aSetChanged(true);
}

// A command of many dialogues counts one big modification for each, as single edits would.
int CICwIfoModi::uCountOf(const SCommand* cmd) {
  // Undo must subtract as much as the edit added: inserting five dialogues with one command adds 5
  // and its undo takes off 5. Types 1 and 14 share one struct, so both casts are valid.
  if (cmd->Type == 13) return static_cast<const SCmdInsDilgs*>(cmd)->Count;
  if (cmd->Type == 1 || cmd->Type == 14) return static_cast<const SCmdDelDilgs*>(cmd)->Count;
  return 1;
}

// The editing view; null under a learning load, which takes no insertions or deletions.
NmMtrlIfoV3::CDilgMgrOne2One* CICwIfoModi::uEditMgr() {
  return dynamic_cast<NmMtrlIfoV3::CDilgMgrOne2One*>(m_pMgr);
}

void CICwIfoModi::uSetTimes(int i, int beginMs, int endMs) {
  m_pMgr->iSetDilgBeginMs(i, beginMs);
  m_pMgr->iSetDilgEndMs(i, endMs);
}

// The end of dialogue i becomes ms; the next dialogue moves with it.
void CICwIfoModi::uSetBoundary(int i, int ms) {
  // The next dialogue's begin moves by the same distance, which keeps the gap between the two. If
  // dialogue i ends at 5000 and the next runs from 5200 to 7000, a boundary of 5500 gives d = 300
  // and a next begin of 5500, while its end stays at 7000.
  const int e = m_pMgr->iGetDilgEndMs(i);
  const int d = ms - e;
  // A boundary set before the begin pulls the begin along, so the dialogue shrinks to length 0
  // instead of ending before it starts.
  if (m_pMgr->iGetDilgBeginMs(i) > ms) m_pMgr->iSetDilgBeginMs(i, ms);
  m_pMgr->iSetDilgEndMs(i, ms);
  if (i + 1 < m_pMgr->iGetDilgCount()) {
    const int nb = m_pMgr->iGetDilgBeginMs(i + 1) + d;
    m_pMgr->iSetDilgBeginMs(i + 1, nb);
    // The next end moves only when the new begin has passed it: with the times above and a
    // boundary of 7500 the begin becomes 7700, and so does the end.
    if (m_pMgr->iGetDilgEndMs(i + 1) < nb) m_pMgr->iSetDilgEndMs(i + 1, nb);
  }
  m_pEvt->aRebuild();
}

// Applies a command's new values, for a first run and for a redo alike. Type decides which struct
// the command is cast to, so number and struct must match. Apart from m_nNatvEdits nothing is
// counted here; the editing methods call uCount themselves.
int CICwIfoModi::ExecuteCmd(SCommand* cmd) {
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Nrv, 1, kFuncExec, "%s\n", CmdName(cmd->Type));
  if (IsNatvEdit(cmd->Type)) ++m_nNatvEdits;
  switch (cmd->Type) {
    case 0: {
      auto* c = static_cast<SCmdInsDilg*>(cmd);
      m_pEvt->aInsDilg(c->Indx, c->BeginMs, c->EndMs, c->Name.c_str());
      break;
    }
    case 2: {
      auto* mgr = dynamic_cast<NmMtrlIfoV3::CDilgMgrOne2One*>(m_pMgr);
      if (mgr) mgr->aConfTranDilg(static_cast<SCmdConfTran*>(cmd)->Indx);
      m_pEvt->aRebuild();
      break;
    }
    case 3: {
      auto* c = static_cast<SCmdSnglTrgtTime*>(cmd);
      if (c->BeginChanged) m_pMgr->iSetDilgBeginMs(c->Indx, c->NewBegin);
      if (c->EndChanged) m_pMgr->iSetDilgEndMs(c->Indx, c->NewEnd);
      m_pEvt->aRebuild();
      break;
    }
    case 4: {
      auto* c = static_cast<SCmdGroupTime*>(cmd);
      // NewTimes holds begin and end in turn, so dialogue First + 2 has its begin at k = 4 and its
      // end at k = 5.
      for (int i = c->First, k = 0; i <= c->Last; ++i, k += 2)
        uSetTimes(i, c->NewTimes[k], c->NewTimes[k + 1]);
      m_pEvt->aRebuild();
      break;
    }
    case 5: {
      auto* c = static_cast<SCmdTimeBoundary*>(cmd);
      uSetBoundary(c->Indx, c->NewMs);
      break;
    }
    case 6: {
      auto* c = static_cast<SCmdText*>(cmd);
      m_pTrgtDilgs->aSetDilgOrigTxt(c->Indx, c->NewTxt.c_str());
      break;
    }
    case 7: {
      auto* c = static_cast<SCmdText*>(cmd);
      if (m_pNatvDilgs) m_pNatvDilgs->aSetDilgTranTxt(c->Indx, c->NewTxt.c_str());
      break;
    }
    case 8:
      m_pTrgtDilgs->aSetItemVobSubExist(static_cast<SCmdRmvTrgtVobSub*>(cmd)->Indx, false);
      break;
    case 9:
      if (m_pNatvDilgs)
        m_pNatvDilgs->aSetItemVobSubExist(static_cast<SCmdRmvNatvVobSub*>(cmd)->Indx, false);
      break;
    case 10: {
      auto* c = static_cast<SCmdPrgpInsert*>(cmd);
      m_pEvt->aSplitPrgp(c->Indx, c->Ms);
      break;
    }
    case 11: {
      auto* c = static_cast<SCmdPrgpMerge*>(cmd);
      m_pEvt->aMergePrgp(c->First, c->Last);
      break;
    }
    case 12: {
      auto* c = static_cast<SCmdPrgpDlmtTime*>(cmd);
      m_pEvt->aSetDlmtMs(c->Indx, c->NewMs);
      break;
    }
    case 13: {
      auto* c = static_cast<SCmdInsDilgs*>(cmd);
      NmMtrlIfoV3::CDilgMgrOne2One* mgr = uEditMgr();
      if (!mgr) break;
      // Taken is still empty on the first run, so lines are made new then, and the places where
      // they landed are kept for the undo.
      if (!c->Taken.aIsEmpty()) {
        // A redo puts back the lines the undo took out, names and texts as they were.
        mgr->aPutLines(&c->Taken);
      } else {
        mgr->aInsDilgs(c->Indx, c->Count, c->BeginMs.empty() ? nullptr : c->BeginMs.data(),
                       c->EndMs.empty() ? nullptr : c->EndMs.data(), &c->TrgtAt, &c->NatvAt);
        // A negative NatvAt means that no native lines were inserted, so the undo must take none
        // out of that script.
        c->NatvCount = c->NatvAt < 0 ? 0 : c->Count;
      }
      m_pEvt->aRebuild();
      break;
    }
    case 1:
    case 14: {
      auto* c = static_cast<SCmdDelDilgs*>(cmd);
      NmMtrlIfoV3::CDilgMgrOne2One* mgr = uEditMgr();
      // The removed lines are kept in the command itself, from where UndoCmd puts them back.
      if (mgr) mgr->aTakeDilgs(c->First, c->Count, &c->Taken);
      m_pEvt->aRebuild();
      break;
    }
    default:
      break;
  }
  return 0;
}

// Writes back what the command recorded before it ran, or takes the reverse action. The commands
// of a step have to come here last first, because a later one holds indices that are valid only
// while the earlier ones are still in effect.
int CICwIfoModi::UndoCmd(SCommand* cmd) {
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Nrv, 1, kFuncUndo, "%s\n", CmdName(cmd->Type));
  if (IsNatvEdit(cmd->Type) && m_nNatvEdits > 0) --m_nNatvEdits;
  switch (cmd->Type) {
    case 0:
      m_pEvt->aDelDilg(static_cast<SCmdInsDilg*>(cmd)->Indx);
      break;
    case 2: {
      auto* c = static_cast<SCmdConfTran*>(cmd);
      auto* mgr = dynamic_cast<NmMtrlIfoV3::CDilgMgrOne2One*>(m_pMgr);
      if (mgr) mgr->aCancelConfTranDilg(c->Indx, c->Kind);
      // Cancelling the confirmation may not be enough to bring back the native line, so its
      // recorded name, times and flag are written over it as well.
      if (m_pNatvDilgs && c->NatvIndx != -1) {
        m_pNatvDilgs->aSetDilgName(c->NatvIndx, c->NatvName.c_str());
        m_pNatvDilgs->aSetDilgBeginMs(c->NatvIndx, c->NatvBegin);
        m_pNatvDilgs->aSetDilgEndMs(c->NatvIndx, c->NatvEnd);
        // An unconfirmed line is fitted between its confirmed neighbours when it is saved.
        m_pNatvDilgs->aSetDilgConfirmed(c->NatvIndx, c->NatvConfirmed);
      }
      m_pEvt->aRebuild();
      break;
    }
    case 3: {
      auto* c = static_cast<SCmdSnglTrgtTime*>(cmd);
      if (c->BeginChanged) m_pMgr->iSetDilgBeginMs(c->Indx, c->OldBegin);
      if (c->EndChanged) m_pMgr->iSetDilgEndMs(c->Indx, c->OldEnd);
      m_pEvt->aRebuild();
      break;
    }
    case 4: {
      // The recorded times, not the shift taken back: a clamped time returns exactly.
      auto* c = static_cast<SCmdGroupTime*>(cmd);
      for (int i = c->First, k = 0; i <= c->Last; ++i, k += 2)
        uSetTimes(i, c->OldTimes[k], c->OldTimes[k + 1]);
      m_pEvt->aRebuild();
      break;
    }
    case 5: {
      auto* c = static_cast<SCmdTimeBoundary*>(cmd);
      if (c->OldMs != c->NewMs) uSetBoundary(c->Indx, c->OldMs);
      break;
    }
    case 6: {
      auto* c = static_cast<SCmdText*>(cmd);
      m_pTrgtDilgs->aSetDilgOrigTxt(c->Indx, c->OldTxt.c_str());
      break;
    }
    case 7: {
      auto* c = static_cast<SCmdText*>(cmd);
      if (m_pNatvDilgs) m_pNatvDilgs->aSetDilgTranTxt(c->Indx, c->OldTxt.c_str());
      break;
    }
    case 8:
      // Setting the flag to true is the exact reverse, since iRmvDilgTrgtVobSub records a command
      // only when the flag was set before; the native case below works the same way.
      m_pTrgtDilgs->aSetItemVobSubExist(static_cast<SCmdRmvTrgtVobSub*>(cmd)->Indx, true);
      break;
    case 9:
      if (m_pNatvDilgs)
        m_pNatvDilgs->aSetItemVobSubExist(static_cast<SCmdRmvNatvVobSub*>(cmd)->Indx, true);
      break;
    case 10: {
      auto* c = static_cast<SCmdPrgpInsert*>(cmd);
      // The split left its two halves at Indx and Indx + 1.
      m_pEvt->aMergePrgp(c->Indx, c->Indx + 1);
      break;
    }
    case 11: {
      auto* c = static_cast<SCmdPrgpMerge*>(cmd);
      // Splits from the front, since each split leaves the rest at the next index. For merged
      // paragraphs 2 to 4 ending at 10000, 20000 and 30000, paragraph 2 is split at 10000, then
      // paragraph 3 at 20000. The last end was no delimiter inside the merged span, so the loop
      // stops before it.
      for (size_t k = 0; k + 1 < c->Prgps.size(); ++k)
        m_pEvt->aSplitPrgp(c->Prgps[k].Indx, c->Prgps[k].EndMs);
      break;
    }
    case 12: {
      auto* c = static_cast<SCmdPrgpDlmtTime*>(cmd);
      m_pEvt->aSetDlmtMs(c->Indx, c->OldMs);
      break;
    }
    case 13: {
      auto* c = static_cast<SCmdInsDilgs*>(cmd);
      NmMtrlIfoV3::CDilgMgrOne2One* mgr = uEditMgr();
      // Filling Taken here is also what makes a later ExecuteCmd put these lines back instead of
      // making new ones.
      if (mgr) mgr->aTakeLines(c->TrgtAt, c->Count, c->NatvAt, c->NatvCount, &c->Taken);
      m_pEvt->aRebuild();
      break;
    }
    case 1:
    case 14: {
      auto* c = static_cast<SCmdDelDilgs*>(cmd);
      NmMtrlIfoV3::CDilgMgrOne2One* mgr = uEditMgr();
      if (mgr) mgr->aPutLines(&c->Taken);
      m_pEvt->aRebuild();
      break;
    }
    default:
      break;
  }
  uCount(cmd->Type, false, uCountOf(cmd));
  return 0;
}

// Gives the time a view should show after an undo or redo, or -1 for none, as with group shifts
// and paragraph merges. For a dialogue it is mostly the middle: 1000 to 3000 gives 2000. The text
// and picture cases read the times from the script now, so the command's index must be valid in
// its present state.
int CICwIfoModi::uGetCurMs(SCommand* cmd) {
  switch (cmd->Type) {
    case 0: {
      auto* c = static_cast<SCmdInsDilg*>(cmd);
      return (c->BeginMs + c->EndMs) / 2;
    }
    case 2: {
      auto* c = static_cast<SCmdConfTran*>(cmd);
      // The position comes from the native line as it was before the confirmation, and only if the
      // caller asked for it.
      return c->RememberPos ? (c->NatvBegin + c->NatvEnd) / 2 : -1;
    }
    case 3: {
      // A begin-only change shows its new begin.
      auto* c = static_cast<SCmdSnglTrgtTime*>(cmd);
      if (c->BeginChanged && c->EndChanged) return (c->NewBegin + c->NewEnd) / 2;
      return c->BeginChanged ? c->NewBegin : c->NewEnd;
    }
    case 5:
      return static_cast<SCmdTimeBoundary*>(cmd)->NewMs;
    case 6: {
      const int i = static_cast<SCmdText*>(cmd)->Indx;
      return (m_pTrgtDilgs->aGetDilgBeginMs(i) + m_pTrgtDilgs->aGetDilgEndMs(i)) / 2;
    }
    case 7: {
      if (!m_pNatvDilgs) return -1;
      const int i = static_cast<SCmdText*>(cmd)->Indx;
      return (m_pNatvDilgs->aGetDilgBeginMs(i) + m_pNatvDilgs->aGetDilgEndMs(i)) / 2;
    }
    case 8:
      return m_pTrgtDilgs->aGetDilgBeginMs(static_cast<SCmdRmvTrgtVobSub*>(cmd)->Indx);
    case 9:
      return m_pNatvDilgs
                 ? m_pNatvDilgs->aGetDilgBeginMs(static_cast<SCmdRmvNatvVobSub*>(cmd)->Indx)
                 : -1;
    case 10:
      return static_cast<SCmdPrgpInsert*>(cmd)->Ms;
    case 12:
      return static_cast<SCmdPrgpDlmtTime*>(cmd)->OldMs;
    case 13: {
      auto* c = static_cast<SCmdInsDilgs*>(cmd);
      // Both arrays are optional in iInsDilgs; without either of them the command knows no time to
      // show.
      if (c->BeginMs.empty() || c->EndMs.empty()) return -1;
      return (c->BeginMs.front() + c->EndMs.front()) / 2;
    }
    case 1:
    case 14:
      return static_cast<SCmdDelDilgs*>(cmd)->ShowMs;
    default:
      return -1;
  }
}

// Takes back the newest step and moves it to the redo list. A pending edit or an open group is
// filed first and is then the step that gets undone. An open compound command ends here, even when
// there was nothing to undo.
int CICwIfoModi::iUndo(bool* moreUndo, int* showMs) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iUndo";
  const CEntryLog log(kFunc);
  int ms = -1;
  if (uBound()) {
    AddToUndoListIfExist();
    if (!m_Undo.empty()) {
      m_Redo.push_back(std::move(m_Undo.back()));
      m_Undo.pop_back();
      Step& step = m_Redo.back();
      // Last command first, so that each one finds the state it left behind.
      for (auto it = step.rbegin(); it != step.rend(); ++it) UndoCmd(it->get());
      // The first command's indices belong to the state before the step, which is the present
      // state again. For a delete followed by paragraph merges this picks the delete and its
      // ShowMs.
      if (!step.empty()) ms = uGetCurMs(step.front().get());
    }
  }
  m_pCur.reset();
  m_bCompound = false;
  vEndTmpBigCmd();
  if (moreUndo) *moreUndo = !m_Undo.empty();
  if (showMs) *showMs = ms;
  return 0;
}

int CICwIfoModi::iRedo(bool* moreRedo, int* showMs) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iRedo";
  const CEntryLog log(kFunc);
  int ms = -1;
  if (uBound()) {
    // A pending edit is filed first; like any new edit it empties the redo list.
    AddToUndoListIfExist();
    if (!m_Redo.empty()) {
      m_Undo.push_back(std::move(m_Redo.back()));
      m_Redo.pop_back();
      Step& step = m_Undo.back();
      // The original order, because later commands rely on the indices the earlier ones produce.
      for (auto& cmd : step) ExecuteCmd(cmd.get());
      // After a redo it is the last command whose indices fit the present state.
      if (!step.empty()) ms = uGetCurMs(step.back().get());
    }
  }
  m_pCur.reset();
  m_bCompound = false;
  vEndTmpBigCmd();
  if (moreRedo) *moreRedo = !m_Redo.empty();
  if (showMs) *showMs = ms;
  return 0;
}

int CICwIfoModi::iClearUndoRedoList() {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iClearUndoRedoList";
  const CEntryLog log(kFunc);
  ClearUndoList();
  ClearRedoList();
  return 0;
}

// Files what came before as its own step, then gathers the following edits until iEndCommand.
// Groups don't nest: a second call files the commands gathered so far and starts a new group.
int CICwIfoModi::iBeginCommand() {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iBeginCommand";
  const CEntryLog log(kFunc);
  AddToUndoListIfExist();
  m_bCompound = true;
  vEndTmpBigCmd();
  return 0;
}

// Files the gathered commands and the pending one as a single step. If no edit was made in
// between, no step is added.
int CICwIfoModi::iEndCommand() {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iEndCommand";
  const CEntryLog log(kFunc);
  AddToUndoListIfExist();
  m_bCompound = false;
  vEndTmpBigCmd();
  return 0;
}

int CICwIfoModi::iInsDilg(int i, int beginMs, int endMs, const char* name) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iInsDilg";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (!uDilgInRange(i, true)) return uRefuse(kFunc, "dilg index", i);
  ProcessCurCmd();
  auto* c = new SCmdInsDilg;
  c->Indx = i;
  c->BeginMs = beginMs;
  c->EndMs = endMs;
  c->Name = Text(name);
  uSetPending(c);
  ExecuteCmd(c);
  {
    // A redo gives the dialogue the name it was made with (a given name as the script keeps it).
    int kind = 0, t = -1, n = -1;
    // This has to follow ExecuteCmd: by then i is the new dialogue, not the one that stood there
    // before.
    uMergeInfo(i, &kind, &t, &n);
    if (t != -1) c->Name = Text(m_pTrgtDilgs->aGetDilgName(t));
  }
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iDelDilg(int i) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iDelDilg";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (!uDilgInRange(i, false)) return uRefuse(kFunc, "dilg index", i);
  // A single delete takes the same path as a range of one, so it too can merge paragraphs; the
  // type number 1 keeps its own name in the log.
  return uDelDilgs(1, i, 1);
}

int CICwIfoModi::iConfTranDilg(int i, bool rememberPos) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iConfTranDilg";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (!uDilgInRange(i, false)) return uRefuse(kFunc, "dilg index", i);
  ProcessCurCmd();
  auto* c = new SCmdConfTran;
  c->Indx = i;
  c->RememberPos = rememberPos;
  int trgt = -1;
  // Kind and the native line are read before the confirmation runs, since the undo needs both as
  // they were.
  uMergeInfo(i, &c->Kind, &trgt, &c->NatvIndx);
  if (c->NatvIndx != -1 && m_pNatvDilgs) {
    c->NatvName = Text(m_pNatvDilgs->aGetDilgName(c->NatvIndx));
    c->NatvBegin = m_pNatvDilgs->aGetDilgBeginMs(c->NatvIndx);
    c->NatvEnd = m_pNatvDilgs->aGetDilgEndMs(c->NatvIndx);
    c->NatvConfirmed = m_pNatvDilgs->aGetDilgConfirmed(c->NatvIndx);
  }
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

// Works together with iSetDilgEndMs: begin and end changes of one dialogue made in a row share one
// command, are undone together and are counted once.
int CICwIfoModi::iSetDilgBeginMs(int i, int ms) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iSetDilgBeginMs";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (!uDilgInRange(i, false)) return uRefuse(kFunc, "dilg index", i);
  ms = InAudio(ms, uAuLenMs());
  auto* cur = m_pCur && m_pCur->Type == 3 ? static_cast<SCmdSnglTrgtTime*>(m_pCur.get()) : nullptr;
  if (cur && cur->Indx == i) {
    // The old begin is taken just before its first change. If the begin goes from 1000 to 1200 and
    // then to 1300, OldBegin stays 1000 and NewBegin is 1300. A pending command that so far held
    // just an end change gets its OldBegin here.
    if (!cur->BeginChanged) cur->OldBegin = m_pMgr->iGetDilgBeginMs(i);
    cur->NewBegin = ms;
    cur->BeginChanged = true;
    // A throwaway command with the begin alone applies this change without writing the end again.
    SCmdSnglTrgtTime tmp;
    tmp.Indx = i;
    tmp.BeginChanged = true;
    tmp.NewBegin = ms;
    ExecuteCmd(&tmp);
    return 0;
  }
  ProcessCurCmd();
  auto* c = new SCmdSnglTrgtTime;
  c->Indx = i;
  c->BeginChanged = true;
  c->OldBegin = m_pMgr->iGetDilgBeginMs(i);
  c->NewBegin = ms;
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iSetDilgEndMs(int i, int ms) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iSetDilgEndMs";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (!uDilgInRange(i, false)) return uRefuse(kFunc, "dilg index", i);
  // Just the upper limit is applied to an end, while a begin is also kept from going below 0.
  ms = AtMostAudio(ms, uAuLenMs());
  auto* cur = m_pCur && m_pCur->Type == 3 ? static_cast<SCmdSnglTrgtTime*>(m_pCur.get()) : nullptr;
  if (cur && cur->Indx == i) {
    if (!cur->EndChanged) cur->OldEnd = m_pMgr->iGetDilgEndMs(i);
    cur->NewEnd = ms;
    cur->EndChanged = true;
    SCmdSnglTrgtTime tmp;
    tmp.Indx = i;
    tmp.EndChanged = true;
    tmp.NewEnd = ms;
    ExecuteCmd(&tmp);
    return 0;
  }
  ProcessCurCmd();
  auto* c = new SCmdSnglTrgtTime;
  c->Indx = i;
  c->EndChanged = true;
  c->OldEnd = m_pMgr->iGetDilgEndMs(i);
  c->NewEnd = ms;
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

// Moves the dialogues first to last by shiftMs. Repeated shifts of the same range share one
// command that holds absolute times, so a redo sets the final result at once, however many shifts
// led to it.
int CICwIfoModi::iAdjustGroupTime(int first, int last, int shiftMs) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iAdjustGroupTime";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  const int count = m_pMgr->iGetDilgCount();
  // The range is cut to the dialogues that exist instead of being refused; with 10 dialogues, -3
  // to 50 becomes 0 to 9. The comparison with the pending command uses the cut range.
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  if (first > last) return 0;
  const int len = uAuLenMs();
  auto* cur = m_pCur && m_pCur->Type == 4 ? static_cast<SCmdGroupTime*>(m_pCur.get()) : nullptr;
  SCmdGroupTime* c = nullptr;
  if (cur && cur->First == first && cur->Last == last) {
    c = cur;
    c->ShiftMs += shiftMs;
  } else {
    ProcessCurCmd();
    c = new SCmdGroupTime;
    c->First = first;
    c->Last = last;
    c->ShiftMs = shiftMs;
    // Recorded once, before the first shift; later shifts in the same command leave these times
    // alone.
    for (int i = first; i <= last; ++i) {
      c->OldTimes.push_back(m_pMgr->iGetDilgBeginMs(i));
      c->OldTimes.push_back(m_pMgr->iGetDilgEndMs(i));
    }
    uSetPending(c);
    uCount(c->Type, true);
  }
  c->NewTimes.clear();
  for (int i = first; i <= last; ++i) {
    // A repeated shift starts from the present, already limited time: a begin of 300 shifted by
    // -500 becomes 0, and a further +500 makes it 500, not 300. The undo still returns to 300.
    c->NewTimes.push_back(InAudio(m_pMgr->iGetDilgBeginMs(i) + shiftMs, len));
    c->NewTimes.push_back(InAudio(m_pMgr->iGetDilgEndMs(i) + shiftMs, len));
  }
  ExecuteCmd(c);
  return 0;
}

int CICwIfoModi::iSetDilgBoundaryMs(int i, int ms) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iSetDilgBoundaryMs";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (!uDilgInRange(i, false)) return uRefuse(kFunc, "dilg index", i);
  auto* cur = m_pCur && m_pCur->Type == 5 ? static_cast<SCmdTimeBoundary*>(m_pCur.get()) : nullptr;
  // OldMs stays the end from before the first move, while the boundary follows each new value
  // without a further command or count.
  if (cur && cur->Indx == i) {
    cur->NewMs = ms;
    uSetBoundary(i, ms);
    return 0;
  }
  ProcessCurCmd();
  auto* c = new SCmdTimeBoundary;
  c->Indx = i;
  c->OldMs = m_pMgr->iGetDilgEndMs(i);
  c->NewMs = ms;
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iSetDilgTrgtTxt(int i, const char* text) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iSetDilgTrgtTxt";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  int kind = 0, trgt = -1, natv = -1;
  uMergeInfo(i, &kind, &trgt, &natv);
  // The command stores the line index in the target script, not i, because undo and redo address
  // that script directly. A dialogue without a target line has no text to set.
  if (trgt < 0) return 0;
  auto* cur = m_pCur && m_pCur->Type == 6 ? static_cast<SCmdText*>(m_pCur.get()) : nullptr;
  if (cur && cur->Indx == trgt) {
    if (!cur->Recorded) {
      cur->OldTxt = Text(m_pTrgtDilgs->aGetDilgOrigTxt(trgt));
      cur->Recorded = true;
    }
    // Only the newest text is kept, next to the text from before the first change, so typing
    // several letters is undone in one go.
    cur->NewTxt = Text(text);
    m_pTrgtDilgs->aSetDilgOrigTxt(trgt, cur->NewTxt.c_str());
    return 0;
  }
  ProcessCurCmd();
  auto* c = new SCmdOrigText;
  c->Indx = trgt;
  c->Recorded = true;
  c->OldTxt = Text(m_pTrgtDilgs->aGetDilgOrigTxt(trgt));
  c->NewTxt = Text(text);
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iSetDilgNatvTxt(int i, const char* text) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iSetDilgNatvTxt";
  const CEntryLog log(kFunc);
  if (!uBound() || !m_pNatvDilgs) return 0;
  int kind = 0, trgt = -1, natv = -1;
  uMergeInfo(i, &kind, &trgt, &natv);
  if (natv < 0) return 0;
  auto* cur = m_pCur && m_pCur->Type == 7 ? static_cast<SCmdText*>(m_pCur.get()) : nullptr;
  if (cur && cur->Indx == natv) {
    if (!cur->Recorded) {
      cur->OldTxt = Text(m_pNatvDilgs->aGetDilgTranTxt(natv));
      cur->Recorded = true;
    }
    cur->NewTxt = Text(text);
    // Written directly and not through ExecuteCmd, which would raise m_nNatvEdits for each change
    // although the undo of this command lowers it once.
    m_pNatvDilgs->aSetDilgTranTxt(natv, cur->NewTxt.c_str());
    return 0;
  }
  ProcessCurCmd();
  // For these two kinds the dialogue is confirmed before its text is set.
  if (kind == 2 || kind == 3) {
    // The confirmation and the text change become one step.
    if (!m_bCompound) vBeginTmpBigCmd();
    iConfTranDilg(i, true);
    // Moves the confirmation from pending into the group, still at stage 0. With the stage then at
    // 1, the text command set below stays open for further typing, and the next ProcessCurCmd
    // files both as one step. Inside a compound command both simply join its group.
    ProcessCurCmd();
    m_TmpStage = 1;
  }
  auto* c = new SCmdTranText;
  c->Indx = natv;
  c->Recorded = true;
  c->OldTxt = Text(m_pNatvDilgs->aGetDilgTranTxt(natv));
  c->NewTxt = Text(text);
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iRmvDilgTrgtVobSub(int i) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iRmvDilgTrgtVobSub";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  int kind = 0, trgt = -1, natv = -1;
  uMergeInfo(i, &kind, &trgt, &natv);
  if (trgt < 0) return 0;
  ProcessCurCmd();
  // Without the flag there is nothing to remove, and recording a command would let its undo set a
  // flag that was not there.
  if (!m_pTrgtDilgs->aGetItemVobSubExist(trgt)) return 0;
  auto* c = new SCmdRmvTrgtVobSub;
  c->Indx = trgt;
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iRmvDilgNatvVobSub(int i) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iRmvDilgNatvVobSub";
  const CEntryLog log(kFunc);
  if (!uBound() || !m_pNatvDilgs) return 0;
  int kind = 0, trgt = -1, natv = -1;
  uMergeInfo(i, &kind, &trgt, &natv);
  if (natv < 0) return 0;
  ProcessCurCmd();
  if (!m_pNatvDilgs->aGetItemVobSubExist(natv)) return 0;
  auto* c = new SCmdRmvNatvVobSub;
  c->Indx = natv;
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iInsertPrgp(int ms) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iInsertPrgp";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (!uDlmtInAudio(ms)) return uRefuse(kFunc, "prgp delimiter ms", ms);
  // At an existing delimiter, or outside every paragraph, the split would make an empty one.
  const int p = m_pPrgp->aGetPrgpIndxByMs(ms);
  if (!InsideSpan(*m_pPrgp, p, p, ms, uAuLenMs())) return uRefuse(kFunc, "prgp delimiter ms", ms);
  ProcessCurCmd();
  auto* c = new SCmdPrgpInsert;
  c->Indx = p;
  c->Ms = ms;
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iMergePrgp(int first, int last) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iMergePrgp";
  const CEntryLog log(kFunc);
  // A range of one paragraph or a reversed one is no error: nothing is merged and 0 is returned,
  // before the indices are checked.
  if (!uBound() || first >= last) return 0;
  if (first < 0) return uRefuse(kFunc, "prgp index", first);
  if (last >= m_pPrgp->aGetPrgpCount()) return uRefuse(kFunc, "prgp index", last);
  ProcessCurCmd();
  auto* c = new SCmdPrgpMerge;
  c->First = first;
  c->Last = last;
  // The ends must be read before the merge removes the delimiters, as UndoCmd splits again at
  // these times.
  for (int p = first; p <= last; ++p) {
    SPrgpRecord r;
    r.Indx = p;
    m_pPrgp->getPrgpEndMs(p, &r.EndMs);
    c->Prgps.push_back(r);
  }
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iSetPrgpDlmtMs(int p, int ms) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iSetPrgpDlmtMs";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  // The last paragraph ends with the audio: it has no delimiter to move.
  if (p < 0 || p + 1 >= m_pPrgp->aGetPrgpCount()) return uRefuse(kFunc, "prgp index", p);
  if (!uDlmtInAudio(ms)) return uRefuse(kFunc, "prgp delimiter ms", ms);
  // Onto or past a neighbouring delimiter the delimiter would leave a paragraph without length.
  if (!InsideSpan(*m_pPrgp, p, p + 1, ms, uAuLenMs())) return uRefuse(kFunc, "prgp delimiter ms", ms);
  auto* cur = m_pCur && m_pCur->Type == 12 ? static_cast<SCmdPrgpDlmtTime*>(m_pCur.get()) : nullptr;
  if (cur && cur->Indx == p) {
    if (!cur->Recorded) {
      m_pPrgp->getPrgpEndMs(p, &cur->OldMs);
      cur->Recorded = true;
    }
    cur->NewMs = ms;
    // While a delimiter is dragged, OldMs keeps its time from before the first move and NewMs
    // follows, so the drag is one step.
    m_pEvt->aSetDlmtMs(p, ms);
    return 0;
  }
  ProcessCurCmd();
  auto* c = new SCmdPrgpDlmtTime;
  c->Indx = p;
  c->Recorded = true;
  m_pPrgp->getPrgpEndMs(p, &c->OldMs);
  c->NewMs = ms;
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true);
  return 0;
}

int CICwIfoModi::iInsDilgs(int i, int count, const int* beginMs, const int* endMs) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iInsDilgs";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (!uDilgInRange(i, true)) return uRefuse(kFunc, "dilg index", i);
  if (count < 0) return uRefuse(kFunc, "dilg count", count);
  // Checked before anything is recorded, so that a command of this type exists only where the
  // editing view can carry it out.
  if (count == 0 || !uEditMgr()) return 0;
  ProcessCurCmd();
  auto* c = new SCmdInsDilgs;
  c->Indx = i;
  c->Count = count;
  // When given, beginMs and endMs must each hold count values. They are copied, since the command
  // outlives the call.
  if (beginMs) c->BeginMs.assign(beginMs, beginMs + count);
  if (endMs) c->EndMs.assign(endMs, endMs + count);
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true, count);
  return 0;
}

int CICwIfoModi::iDelDilgs(int first, int count) {
  static const char* const kFunc = "NiiNorvel::CICwIfoModi::iDelDilgs";
  const CEntryLog log(kFunc);
  if (!uBound()) return 0;
  if (count < 0) return uRefuse(kFunc, "dilg count", count);
  if (count == 0) return 0;
  if (!uDilgInRange(first, false)) return uRefuse(kFunc, "dilg index", first);
  // Checks the last dialogue of the range: with 10 dialogues, first 8 and count 3 give index 10
  // and are refused as a whole, not shortened.
  if (!uDilgInRange(first + count - 1, false)) return uRefuse(kFunc, "dilg count", count);
  return uDelDilgs(14, first, count);
}

// The delete of dialogues first..first+count-1 (checked by the caller) as a command of the
// given type; paragraphs it leaves without dialogues join a neighbour in the same undo step.
int CICwIfoModi::uDelDilgs(int type, int first, int count) {
  if (!uEditMgr()) return 0;
  ProcessCurCmd();
  auto* c = new SCmdDelDilgs(type);
  c->First = first;
  c->Count = count;
  // Shown after an undo: the middle of the first dialogue.
  int kind = 0, t = -1, n = -1;
  uMergeInfo(first, &kind, &t, &n);
  // The target line's times are preferred and the native line's are the fallback. They are read
  // now because the line is gone once the command has run.
  if (t != -1)
    c->ShowMs = (m_pTrgtDilgs->aGetDilgBeginMs(t) + m_pTrgtDilgs->aGetDilgEndMs(t)) / 2;
  else if (n != -1 && m_pNatvDilgs)
    c->ShowMs = (m_pNatvDilgs->aGetDilgBeginMs(n) + m_pNatvDilgs->aGetDilgEndMs(n)) / 2;
  // Notes which paragraphs have dialogues now, so that those already empty before the delete are
  // left alone afterwards.
  std::vector<bool> hadDilgs(static_cast<size_t>(m_pPrgp->aGetPrgpCount()));
  for (int p = 0; p < m_pPrgp->aGetPrgpCount(); ++p) {
    int f = -1, l = -1;
    hadDilgs[p] = m_pEvt->iGetPrgpDilgRange(p, &f, &l) == 0 && f != -1;
  }
  uSetPending(c);
  ExecuteCmd(c);
  uCount(c->Type, true, count);
  // Has to follow uSetPending, as the merges file the pending delete ahead of themselves in the
  // same group.
  uJoinEmptiedPrgps(hadDilgs);
  return 0;
}

// Each run of paragraphs that had dialogues before a delete and has none now joins the
// paragraph before it (the first run the one after it); all of them, when every paragraph
// emptied. The merges join the delete's undo step.
void CICwIfoModi::uJoinEmptiedPrgps(const std::vector<bool>& hadDilgs) {
  const int count = m_pPrgp->aGetPrgpCount();
  // A lone paragraph has no neighbour to join, and the flags can be matched by index only while
  // the number of paragraphs is unchanged.
  if (count < 2 || static_cast<int>(hadDilgs.size()) != count) return;
  std::vector<bool> emptied(static_cast<size_t>(count));
  bool any = false;
  for (int p = 0; p < count; ++p) {
    int f = -1, l = -1;
    emptied[p] = hadDilgs[p] && m_pEvt->iGetPrgpDilgRange(p, &f, &l) == 0 && f == -1;
    any = any || emptied[p];
  }
  if (!any) return;
  // Compound mode makes the first iMergePrgp put the pending delete into m_Group instead of filing
  // it as a step. If the caller already had a compound command open, it stays open and the merges
  // become part of it.
  const bool own = !m_bCompound;
  m_bCompound = true;
  // From the last run back, so that the indices of the runs before stay valid.
  for (int b = count - 1; b >= 0; --b) {
    if (!emptied[b]) continue;
    int a = b;
    while (a > 0 && emptied[a - 1]) --a;
    // With paragraphs 2 and 3 of 0 to 4 emptied, b is 3 and a is 2, so 1 to 3 are merged. A run of
    // 0 and 1 has nothing before it and takes in paragraph 2. If the run reaches the last
    // paragraph as well, the limit to the present count keeps the merge within the existing ones.
    if (a > 0)
      iMergePrgp(a - 1, b);
    else
      iMergePrgp(0, std::min(b + 1, m_pPrgp->aGetPrgpCount() - 1));
    // Goes on before the start of this run, whose paragraphs have been merged.
    b = a;
  }
  // Files the delete and its merges as one step and leaves compound mode, but only if it was
  // entered here.
  if (own) iEndCommand();
}

}  // namespace NiiNorvel

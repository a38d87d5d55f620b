/*
 * Carries out the edits of a material and keeps what is needed to undo and redo them. Each edit
 * becomes a command with old and new values, held in m_pending so that further edits of the same
 * item can fold into it. Close moves it into m_group and, outside group mode, pushes the group
 * onto m_undo as one step. Undo plays a step backwards and redo plays it forwards. Inserting or
 * deleting a dialogue goes to both m_fixed and m_hist, which keeps their indices in line.
 */
#include "material2/CMtrlInfoModifyV2.h"

#include <climits>

#include <algorithm>

namespace NmPellory {

// Edits already made stay in the material; they can just no longer be undone.
void CMtrlInfoModifyV2::Reset() {
  m_undo.clear();
  m_redo.clear();
  m_group.clear();
  m_pending.reset();
  m_groupMode = false;
}

int CMtrlInfoModifyV2::iClearHistory() {
  Reset();
  return 0;
}

// Gives the open command if the new edit may join it, else null. Typing three texts in a row into
// dialogue 4 thus makes one undo step. For time shifts the last index must match too, because one
// delta cannot describe both 2..5 and 2..7.
CMtrlInfoModifyV2::SCommand* CMtrlInfoModifyV2::Foldable(int type, int index, int last) {
  SCommand* p = m_pending.get();
  if (!p || p->type != type || p->index != index) return nullptr;
  if (type == kCmd_GroupTime && p->last != last) return nullptr;
  return p;
}

// With groupMode true the commands only gather in m_group. The redo steps are dropped only when a
// step is really pushed, so closing with nothing open leaves them usable.
void CMtrlInfoModifyV2::Close(bool groupMode) {
  if (m_pending) m_group.push_back(std::move(m_pending));
  if (groupMode || m_group.empty()) return;
  m_undo.push_back(std::move(m_group));
  // A moved-from vector has no guaranteed content, so it is emptied before its next use.
  m_group.clear();
  m_redo.clear();
}

// Ends the previous command and opens a new one. Outside a group the previous command becomes a
// step of its own; inside one it joins the others.
CMtrlInfoModifyV2::SCommand* CMtrlInfoModifyV2::Make(int type, int index) {
  Close(m_groupMode);
  m_pending.reset(new SCommand());
  m_pending->type = type;
  m_pending->index = index;
  return m_pending.get();
}

// Edits made before the group are closed as their own step. Groups do not nest: a second call ends
// the first group's step.
int CMtrlInfoModifyV2::iBeginGroup() {
  Close(false);
  m_groupMode = true;
  return 0;
}

int CMtrlInfoModifyV2::iEndGroup() {
  Close(false);
  m_groupMode = false;
  return 0;
}

// The open edit is closed first, so it is the first thing undone. The focus is that of the command
// undone last, or -1 when there was nothing to undo.
int CMtrlInfoModifyV2::iUndo(bool* more, int* focusMs) {
  int focus = -1;
  Close(false);
  m_groupMode = false;
  if (On() && !m_undo.empty()) {
    Group g = std::move(m_undo.back());
    m_undo.pop_back();
    // Backwards, because a command's index counts on the ones before it. After an insert at 2 and
    // a text set on 2, removing the dialogue first would put the old text on its neighbour.
    for (auto it = g.rbegin(); it != g.rend(); ++it) {
      Undo(**it);
      focus = Focus(**it);
    }
    m_redo.push_back(std::move(g));
  }
  if (more) *more = !m_undo.empty();
  if (focusMs) *focusMs = focus;
  return 0;
}

int CMtrlInfoModifyV2::iRedo(bool* more, int* focusMs) {
  int focus = -1;
  // If an edit is still open, this pushes it and empties m_redo, so nothing is redone over a new
  // edit.
  Close(false);
  m_groupMode = false;
  if (On() && !m_redo.empty()) {
    Group g = std::move(m_redo.back());
    m_redo.pop_back();
    for (auto& c : g) {
      Do(*c);
      focus = Focus(*c);
    }
    // Pushed directly and not through Close, which would throw away the remaining redo steps.
    m_undo.push_back(std::move(g));
  }
  if (more) *more = !m_redo.empty();
  if (focusMs) *focusMs = focus;
  return 0;
}

std::wstring CMtrlInfoModifyV2::uText(int type, int i) const {
  const CDilgMgrV2& d = m_fixed->Dilg();
  return type == kCmd_OrigText ? d.OrigText(i).str() : d.TranText(i).str();
}

void CMtrlInfoModifyV2::uSetTextNow(int type, int i, const std::wstring& text) {
  if (type == kCmd_OrigText)
    m_fixed->Dilg().SetOrigText(i, text);
  else
    m_fixed->Dilg().SetTranText(i, text);
  // The setters of the dialogue manager are called directly here, past the list operations of
  // m_fixed that recompute the map themselves.
  m_fixed->RecomputeMap();
}

int CMtrlInfoModifyV2::uBtmp(int i, bool orig) const {
  const CDilgMgrV2& d = m_fixed->Dilg();
  if (!d.Valid(i)) return -1;
  if (d.Type() != CDilgMgrV2::kType_VobSub) return 0;
  return d.VobSub().BtmpIndx(i, orig);
}

void CMtrlInfoModifyV2::uSetBtmpNow(int type, int i, int index) {
  m_fixed->Dilg().SetBtmpIndx(i, type == kCmd_OrigBtmpIndx, index);
  m_fixed->RecomputeMap();
}

// Goes straight to the dialogue manager so that the map is recomputed once, not twice per
// dialogue. Indices outside the list are skipped.
void CMtrlInfoModifyV2::uShift(int first, int last, int64_t delta) {
  CDilgMgrV2& d = m_fixed->Dilg();
  auto shifted = [delta](int ms) {
    return static_cast<int>(std::min<int64_t>(INT_MAX, std::max<int64_t>(INT_MIN, int64_t(ms) + delta)));
  };
  for (int i = std::max(first, 0); i <= last && i < d.Count(); ++i) {
    // Both times are read before either is set, so the new end cannot depend on what setting the
    // begin does.
    const int b = d.BeginMs(i), e = d.EndMs(i);
    d.SetBeginMs(i, shifted(b));
    d.SetEndMs(i, shifted(e));
  }
  m_fixed->RecomputeMap();
}

// Serves redo for all types, and also the first run of inserts, deletes, breaks and merges. The
// other edits apply their value themselves, since they may fold into an open command.
void CMtrlInfoModifyV2::Do(const SCommand& c) {
  switch (c.type) {
    case kCmd_InsertDilg:
      m_fixed->InsertDilg(c.index, c.beginMs, c.endMs);
      m_hist->InsertDilg(c.index);
      break;
    case kCmd_DelDilg:
      m_fixed->DeleteDilg(c.index);
      m_hist->DeleteDilg(c.index);
      break;
    case kCmd_SingleTime:
      if (c.beginSet) m_fixed->SetDilgBeginMs(c.index, c.newBegin);
      if (c.endSet) m_fixed->SetDilgEndMs(c.index, c.newEnd);
      break;
    case kCmd_GroupTime: uShift(c.index, c.last, c.delta); break;
    case kCmd_OrigText:
    case kCmd_TranText: uSetTextNow(c.type, c.index, c.newText); break;
    case kCmd_OrigBtmpIndx:
    case kCmd_TranBtmpIndx: uSetBtmpNow(c.type, c.index, c.newValue); break;
    case kCmd_PrgpInsert: m_fixed->InsertPrgpBreak(c.index, c.beginMs); break;
    case kCmd_PrgpMerge: m_fixed->MergePrgp(c.index, c.last); break;
    case kCmd_PrgpDlmtTime: m_fixed->SetPrgpDelimiter(c.index, c.newValue); break;
    default: break;
  }
}

void CMtrlInfoModifyV2::Undo(const SCommand& c) {
  switch (c.type) {
    case kCmd_InsertDilg:
      m_fixed->DeleteDilg(c.index);
      m_hist->DeleteDilg(c.index);
      break;
    case kCmd_DelDilg:
      // The dialogue must exist again before its contents can be set. For a deletion, oldText and
      // oldValue hold the original side, newText and newValue the translation side.
      m_fixed->InsertDilg(c.index, c.beginMs, c.endMs);
      m_hist->InsertDilg(c.index);
      m_fixed->Dilg().SetOrigText(c.index, c.oldText);
      m_fixed->Dilg().SetTranText(c.index, c.newText);
      m_fixed->Dilg().SetBtmpIndx(c.index, true, c.oldValue);
      m_fixed->Dilg().SetBtmpIndx(c.index, false, c.newValue);
      m_fixed->RecomputeMap();
      break;
    case kCmd_SingleTime:
      if (c.beginSet) m_fixed->SetDilgBeginMs(c.index, c.oldBegin);
      if (c.endSet) m_fixed->SetDilgEndMs(c.index, c.oldEnd);
      break;
    case kCmd_GroupTime: uShift(c.index, c.last, -c.delta); break;
    case kCmd_OrigText:
    case kCmd_TranText: uSetTextNow(c.type, c.index, c.oldText); break;
    case kCmd_OrigBtmpIndx:
    case kCmd_TranBtmpIndx: uSetBtmpNow(c.type, c.index, c.oldValue); break;
    // The break split paragraph index in two, so joining it with the next one takes it back.
    case kCmd_PrgpInsert: m_fixed->MergePrgp(c.index, c.index + 1); break;
    case kCmd_PrgpMerge:
      // After a merge of 2..4 the ends of 2, 3 and 4 are stored, and two breaks, at the ends of 2
      // and 3, make three paragraphs again. They go in ascending order because paragraph 3 exists
      // only once 2 has been split off.
      for (size_t k = 0; k + 1 < c.ends.size(); ++k) m_fixed->InsertPrgpBreak(c.ends[k].first, c.ends[k].second);
      break;
    case kCmd_PrgpDlmtTime: m_fixed->SetPrgpDelimiter(c.index, c.oldValue); break;
    default: break;
  }
}

// Gives the time to show after an undo or redo, or -1 when the command has no single one, as for
// shifts and merges.
int CMtrlInfoModifyV2::Focus(const SCommand& c) const {
  switch (c.type) {
    case kCmd_InsertDilg:
    case kCmd_DelDilg: return c.beginMs;
    case kCmd_SingleTime: return c.beginSet ? c.newBegin : -1;
    case kCmd_OrigText:
    case kCmd_TranText:
    case kCmd_OrigBtmpIndx:
    case kCmd_TranBtmpIndx: return m_fixed->Dilg().BeginMs(c.index);
    case kCmd_PrgpInsert: return c.beginMs;
    case kCmd_PrgpDlmtTime: return c.newValue;
    default: return -1;
  }
}

int CMtrlInfoModifyV2::iInsertDilg(int i, int beginMs, int endMs) {
  if (!On() || m_fixed->Dilg().Type() == CDilgMgrV2::kType_None) return -1;
  // The index is clamped before it is stored, so that undo later deletes the very slot that was
  // filled.
  SCommand* c = Make(kCmd_InsertDilg, std::max(0, std::min(i, m_fixed->Dilg().Count())));
  c->beginMs = beginMs;
  c->endMs = endMs;
  Do(*c);
  return 0;
}

int CMtrlInfoModifyV2::iDelDilg(int i) {
  if (!On() || m_fixed->Dilg().Count() == 0) return -1;
  const CDilgMgrV2& d = m_fixed->Dilg();
  SCommand* c = Make(kCmd_DelDilg, std::max(0, std::min(i, d.Count() - 1)));
  // Everything undo needs is copied before Do removes the dialogue.
  c->beginMs = d.BeginMs(c->index);
  c->endMs = d.EndMs(c->index);
  c->oldText = d.OrigText(c->index).str();
  c->newText = d.TranText(c->index).str();
  c->oldValue = uBtmp(c->index, true);
  c->newValue = uBtmp(c->index, false);
  Do(*c);
  return 0;
}

int CMtrlInfoModifyV2::uSetTime(int i, int ms, bool begin) {
  if (!On() || !m_fixed->Dilg().Valid(i)) return -1;
  SCommand* c = Foldable(kCmd_SingleTime, i);
  if (!c) c = Make(kCmd_SingleTime, i);
  if (begin) {
    // The old value is taken only at the first change of this side. Moving the begin from 1000 to
    // 1200 and then 1500 leaves oldBegin 1000 and newBegin 1500. Begin and end of one dialogue
    // share a command.
    if (!c->beginSet) c->oldBegin = m_fixed->Dilg().BeginMs(i);
    c->beginSet = true;
    c->newBegin = ms;
    m_fixed->SetDilgBeginMs(i, ms);
  } else {
    if (!c->endSet) c->oldEnd = m_fixed->Dilg().EndMs(i);
    c->endSet = true;
    c->newEnd = ms;
    m_fixed->SetDilgEndMs(i, ms);
  }
  return 0;
}

int CMtrlInfoModifyV2::iShiftDilgTime(int first, int last, int deltaMs) {
  if (!On()) return -1;
  // the shift is clamped so that every time it moves stays a valid int (and undo is exact)
  const CDilgMgrV2& d = m_fixed->Dilg();
  int64_t lo = 0, hi = 0;
  bool any = false;
  for (int i = std::max(first, 0); i <= last && i < d.Count(); ++i) {
    for (int ms : {d.BeginMs(i), d.EndMs(i)}) {
      lo = any ? std::min<int64_t>(lo, ms) : ms;
      hi = any ? std::max<int64_t>(hi, ms) : ms;
      any = true;
    }
  }
  int64_t delta = deltaMs;
  // Limits the shift by the smallest and largest time in the range. If the latest time is INT_MAX
  // - 100, a shift of 500 becomes 100 for all, which keeps the distances between them.
  if (any) delta = std::max<int64_t>(int64_t(INT_MIN) - lo, std::min<int64_t>(int64_t(INT_MAX) - hi, delta));
  SCommand* c = Foldable(kCmd_GroupTime, first, last);
  if (!c) {
    c = Make(kCmd_GroupTime, first);
    c->last = last;
  }
  // Adds the clamped shift, not the requested one, so that undo subtracts exactly what was
  // applied. Folded shifts of 300 and 200 are undone as 500.
  c->delta += delta;
  uShift(first, last, delta);
  return 0;
}

int CMtrlInfoModifyV2::uSetText(int type, int i, const wchar_t* text) {
  if (!On() || !m_fixed->Dilg().Valid(i)) return -1;
  SCommand* c = Foldable(type, i);
  if (!c) c = Make(type, i);
  // A separate flag is needed because an empty old text is a valid value.
  if (!c->oldSaved) c->oldText = uText(type, i);
  c->oldSaved = true;
  c->newText = text ? text : L"";
  uSetTextNow(type, i, c->newText);
  return 0;
}

int CMtrlInfoModifyV2::uSetBtmp(int type, int i, int index) {
  if (!On() || !m_fixed->Dilg().Valid(i)) return -1;
  SCommand* c = Foldable(type, i);
  if (!c) c = Make(type, i);
  if (!c->oldSaved) c->oldValue = uBtmp(i, type == kCmd_OrigBtmpIndx);
  c->oldSaved = true;
  c->newValue = index;
  uSetBtmpNow(type, i, index);
  return 0;
}

int CMtrlInfoModifyV2::iInsertPrgpBreak(int ms) {
  if (!On()) return -1;
  // The paragraph is looked up before the split and stored, since undo merges by index and not by
  // time.
  SCommand* c = Make(kCmd_PrgpInsert, m_fixed->Prgp().IndexAt(ms));
  c->beginMs = ms;
  Do(*c);
  return 0;
}

int CMtrlInfoModifyV2::iMergePrgp(int first, int last) {
  const CBlockPrgpV2& p = m_fixed->Prgp();
  // A range that cannot be merged returns 0 and leaves no undo step.
  if (!On() || first >= last || !p.Valid(first) || !p.Valid(last)) return 0;
  SCommand* c = Make(kCmd_PrgpMerge, first);
  c->last = last;
  for (int k = first; k <= last; ++k) c->ends.emplace_back(k, p.End(k));
  Do(*c);
  return 0;
}

int CMtrlInfoModifyV2::iGetPrgpDlmtMs(int i, int* ms) {
  const CBlockPrgpV2& p = m_fixed->Prgp();
  const bool ok = On() && p.Valid(i);
  // Out of range, the caller still gets the end of the last paragraph, or 0 without paragraphs,
  // together with -1.
  if (ms) *ms = ok ? p.End(i) : (On() && p.Count() > 0 ? p.End(p.Count() - 1) : 0);
  return ok ? 0 : -1;
}

int CMtrlInfoModifyV2::iSetPrgpDlmtMs(int i, int ms) {
  if (!On() || !m_fixed->Prgp().Valid(i)) return -1;
  SCommand* c = Foldable(kCmd_PrgpDlmtTime, i);
  if (!c) c = Make(kCmd_PrgpDlmtTime, i);
  // Only the delimiter from before the first folded change is kept, so one undo skips the values
  // in between.
  if (!c->oldSaved) c->oldValue = m_fixed->Prgp().End(i);
  c->oldSaved = true;
  c->newValue = ms;
  m_fixed->SetPrgpDelimiter(i, ms);
  return 0;
}

}  // namespace NmPellory

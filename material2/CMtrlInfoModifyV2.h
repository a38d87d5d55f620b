// The edit part of the editable material: every change is a command that can do and undo
// itself. Commands collect in groups on an undo and a redo list; repeated edits of one target
// fold into the newest command, and a caller can bracket several edits into one undo step.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "material2/CMtrlInfoFixedV2.h"
#include "material2/CMtrlInfoHistV2.h"
#include "material2/IMtrlInfoV2Parts.h"

namespace NmPellory {

class CMtrlInfoModifyV2 : public NiCwIfo::NmV2::IMtrlInfoModify {
 public:
  enum EnCmd {
    kCmd_InsertDilg = 0,
    kCmd_DelDilg = 1,
    kCmd_SingleTime = 2,
    kCmd_GroupTime = 3,
    kCmd_OrigText = 4,
    kCmd_TranText = 5,
    kCmd_OrigBtmpIndx = 6,
    kCmd_TranBtmpIndx = 7,
    kCmd_PrgpInsert = 8,
    kCmd_PrgpMerge = 9,
    kCmd_PrgpDlmtTime = 10,
  };

  // One edit; the fields a type does not use stay at their defaults.
  struct SCommand {
    int type = 0;
    int index = -1;       // dialogue or paragraph; the first one for types 3 and 9
    int last = -1;        // types 3 and 9
    int beginMs = -1, endMs = -1;             // types 0 and 1
    bool beginSet = false, endSet = false;    // type 2
    int oldBegin = -1, oldEnd = -1, newBegin = -1, newEnd = -1;
    int64_t delta = 0;                        // type 3
    bool oldSaved = false;                    // types 4 to 7 and 10
    std::wstring oldText, newText;            // types 4, 5; type 1 keeps both texts here
    int oldValue = -1, newValue = -1;         // types 6, 7, 10; type 1 keeps both bitmap indices
    std::vector<std::pair<int, int>> ends;    // type 9: {paragraph, its end}
  };

  // loaded: the owning object's flag; edits answer -1 while it is false.
  CMtrlInfoModifyV2(CMtrlInfoFixedV2* fixed, CMtrlInfoHistV2* hist, const bool* loaded)
      : m_fixed(fixed), m_hist(hist), m_loaded(loaded) {}

  int iUndo(bool* more, int* focusMs) override;
  int iRedo(bool* more, int* focusMs) override;
  int iClearHistory() override;
  int iBeginGroup() override;
  int iEndGroup() override;
  int iInsertDilg(int i, int beginMs, int endMs) override;
  int iDelDilg(int i) override;
  int iSetDilgBeginMs(int i, int ms) override { return uSetTime(i, ms, true); }
  int iSetDilgEndMs(int i, int ms) override { return uSetTime(i, ms, false); }
  int iShiftDilgTime(int first, int last, int deltaMs) override;
  int iSetDilgOrigTxt(int i, const wchar_t* text) override { return uSetText(kCmd_OrigText, i, text); }
  int iSetDilgTranTxt(int i, const wchar_t* text) override { return uSetText(kCmd_TranText, i, text); }
  int iSetDilgOrigBtmpIndx(int i, int index) override { return uSetBtmp(kCmd_OrigBtmpIndx, i, index); }
  int iSetDilgTranBtmpIndx(int i, int index) override { return uSetBtmp(kCmd_TranBtmpIndx, i, index); }
  int iGetDilgOrigBtmpIndx(int i) override { return uBtmp(i, true); }
  int iGetDilgTranBtmpIndx(int i) override { return uBtmp(i, false); }
  int iInsertPrgpBreak(int ms) override;
  int iMergePrgp(int first, int last) override;
  int iGetPrgpDlmtMs(int i, int* ms) override;
  int iSetPrgpDlmtMs(int i, int ms) override;

  // Both lists, the current group and the pending command go; group mode ends. Run at every
  // load and unload, so that no command of one material reaches another.
  void Reset();
  size_t UndoSize() const { return m_undo.size(); }
  size_t RedoSize() const { return m_redo.size(); }

 private:
  typedef std::vector<std::unique_ptr<SCommand>> Group;

  bool On() const { return *m_loaded; }
  // The pending command of this type and target, or null.
  SCommand* Foldable(int type, int index, int last = -1);
  // Closes the pending step; outside group mode the current group becomes one undo entry.
  void Close(bool groupMode);
  SCommand* Make(int type, int index);
  void Do(const SCommand& c);
  void Undo(const SCommand& c);
  int Focus(const SCommand& c) const;

  int uSetTime(int i, int ms, bool begin);
  int uSetText(int type, int i, const wchar_t* text);
  int uSetBtmp(int type, int i, int index);
  int uBtmp(int i, bool orig) const;
  std::wstring uText(int type, int i) const;
  void uSetTextNow(int type, int i, const std::wstring& text);
  void uSetBtmpNow(int type, int i, int index);
  void uShift(int first, int last, int64_t delta);

  CMtrlInfoFixedV2* m_fixed;
  CMtrlInfoHistV2* m_hist;
  const bool* m_loaded;
  std::vector<Group> m_undo;
  std::vector<Group> m_redo;
  Group m_group;
  std::unique_ptr<SCommand> m_pending;
  bool m_groupMode = false;
};

}  // namespace NmPellory

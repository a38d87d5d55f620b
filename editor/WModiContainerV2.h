// The editor page: Return, the four mode buttons and Undo, Redo, Reload and Save around one mode
// frame at a time; keeps the changed state, asks the save questions and handles the hotkeys.
#pragma once

#include <QString>
#include <functional>

#include "AppCwIfo.h"
#include "editor/IModiContainer.h"

class QButtonGroup;
class QHBoxLayout;
class QToolButton;

namespace NiDll {
namespace NiStavik {
class IStavik;
}
}  // namespace NiDll

namespace NmModiFrame {
class IModiFrame;
}

namespace NmModify {

// Where the page gets the courseware manager from after a save (null restores the library
// binding).
void SetStavikSource(NiDll::NiStavik::IStavik* (*source)());

class WModiContainerV2 : public NiModify::IModiContainer {
  Q_OBJECT

 public:
  struct SModeItem {
    int mode;
    NmModiFrame::IModiFrame* frame;
    QToolButton* button;
  };

  explicit WModiContainerV2(QWidget* parent);
  ~WModiContainerV2() override;

  int iOpenCw(const wchar_t* dirBaseName, int mode, int posMs) override;
  bool iIsCwSaved() override;

  // For the tests and the caller's look.
  int CurrentMode() const { return m_pCurMode ? m_pCurMode->mode : 0; }
  NmModiFrame::IModiFrame* CurrentFrame() const { return m_pCurMode ? m_pCurMode->frame : nullptr; }
  NmModiFrame::IModiFrame* Frame(int mode) const;
  QToolButton* ModeButton(int mode) const;
  QToolButton* ReturnButton() const { return mBttnReturn; }
  QToolButton* UndoButton() const { return mBttnUndo; }
  QToolButton* RedoButton() const { return mBttnRedo; }
  QToolButton* ReloadButton() const { return mBttnReload; }
  QToolButton* SaveButton() const { return mBttnSave; }
  bool IsChanged() const { return m_bChanged; }
  NiCwIfo::ICwIfo* Cw() const { return m_pCw; }
  QString DirBaseName() const { return m_Path; }

 public slots:
  void mBttnReturn_clicked();
  void mBttnMode_clicked(int aMode);
  void mModiFrame_sigCwChanged(bool a_bUndoable);
  // True when the courseware was written.
  bool mBttnSave_Clicked();
  void mBttnUndo_clicked();
  void mBttnRedo_clicked();
  void mBttnReload_Clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // 0, or the data library's code after the error box.
  int uSaveCw();
  // Runs a load, reload or save of the courseware on the kept worker, the GUI thread serving its
  // events meanwhile; its result.
  int uAside(std::function<int()> step);
  QString uWaitText() const;
  int uFindModeIndex(int mode) const;
  // Builds the frame of that table row if it has none; its index, or -1 when it had one.
  int uMakeFrame(int index);
  int uGetModeIndex(int mode);
  int uCheckPlainMode(int mode);
  void uInitModeBar();
  void uInitToolBar();
  void uInitModeTable();
  void uSetActions(bool on);
  // The undo and redo lists were emptied: from here an Undo to the start means unchanged.
  void uListsCleared();

  QHBoxLayout* m_pTopLayout = nullptr;
  class QVBoxLayout* m_pLeftLayout = nullptr;
  QToolButton* mBttnDilg = nullptr;
  QToolButton* mBttnPrgp = nullptr;
  QToolButton* mBttnTran = nullptr;
  QToolButton* mBttnPlain = nullptr;
  QToolButton* mBttnReload = nullptr;
  QToolButton* mBttnSave = nullptr;
  QToolButton* mBttnUndo = nullptr;
  QToolButton* mBttnRedo = nullptr;
  QWidget* m_pFrameArea = nullptr;
  QHBoxLayout* m_pFrameLayout = nullptr;
  int m_nModeCount = 4;
  SModeItem* m_pModeTable = nullptr;
  SModeItem* m_pCurMode = nullptr;
  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoModi* m_pModi = nullptr;
  QString m_Path;
  int m_nSaved = -1;
  bool m_bChanged = false;
  // No save, no failed save and no information change since the undo and redo lists were last
  // emptied.
  bool m_bHistoryClean = true;
  QToolButton* mBttnReturn = nullptr;
  QButtonGroup* m_pModeGroup = nullptr;
};

}  // namespace NmModify

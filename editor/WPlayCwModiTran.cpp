/*
 * Keeps one active line for the translation mode and runs the edits on it, with no playback of its
 * own. Buttons and hot keys move m_ActivePos through the seek slot, which announces the move,
 * while calls to iSeekToActvPos and iSetActvPos store the position without a signal. Edits go
 * through mTranDilgOper or m_pICwIfoModi, after which the position is looked up again by time and
 * sigCwChanged is sent. Each of these paths ends in uUpdateActvPosStts, which brings the button
 * bar in line with m_ActivePos.
 */
#include "editor/WPlayCwModiTran.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "cwdata/PosConvert.h"
#include "editor/ModiLog.h"
#include "editor/VBttnsTran.h"
#include "views/CTranDilgOper.h"

namespace NmPlayCwModi {
namespace NmTran {

using namespace NmGlblDef;

// The panel starts without a parent so that it can be placed outside this widget. The button bar
// is created as a child of this widget, but adding it to the panel's layout moves it to the panel.
WPlayCwModiTran::WPlayCwModiTran(QWidget* parent)
    : WPlayCwModiBaseSmpl(parent), mBttnPanel(new QWidget(nullptr)), mTranDilgOper(new CTranDilgOper) {
  mBttnsTran = new VBttnsTran(this);
  QHBoxLayout* panel = new QHBoxLayout(mBttnPanel);
  panel->setSpacing(1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(mBttnsTran);
  panel->addSpacing(20);
  panel->addStretch(1);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(5);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addSpacing(2);
  setMinimumHeight(40);
  setMaximumHeight(40);
  connect(mBttnsTran, &VBttnsTran::sigSeekBttnClicked, this, &WPlayCwModiTran::mBttnGroupSeekCtrl_clicked);
  connect(mBttnsTran, &VBttnsTran::sigCtrlBttnClicked, this, &WPlayCwModiTran::mBttnGroupCtrl_clicked);
  mBttnsTran->iSetDilgOper(mTranDilgOper);
  // With both states equal, the update skips iSetPlayStts and just disables the panel until a file
  // is open.
  m_nPlayStts = m_nPrevPlayStts = kPlayStts_Closed;
  uUpdatePlayStts();
}

WPlayCwModiTran::~WPlayCwModiTran() {
  delete mTranDilgOper;
  // Takes the button bar along, since the panel has become its parent.
  delete mBttnPanel;
}

int WPlayCwModiTran::uSetCwChild() {
  mTranDilgOper->iSetCw(m_pICwIfo);
  mBttnsTran->iSetCw(m_pICwIfo);
  return 0;
}

int WPlayCwModiTran::uUpdatePlayStts() {
  if (m_nPlayStts != m_nPrevPlayStts) mBttnsTran->iSetPlayStts(m_nPlayStts);
  // The panel is enabled again just on the step from one of these two states to kPlayStts_Stopped;
  // other changes leave it as it is.
  if (m_nPlayStts == kPlayStts_Closed || m_nPlayStts == kPlayStts_OpenNoAudio)
    mBttnPanel->setEnabled(false);
  else if (m_nPlayStts == kPlayStts_Stopped &&
           (m_nPrevPlayStts == kPlayStts_Closed || m_nPrevPlayStts == kPlayStts_OpenNoAudio))
    mBttnPanel->setEnabled(true);
  return uUpdateActvPosStts();
}

int WPlayCwModiTran::uUpdateActvPosStts() {
  // Relies on the order of the enum: states below kPlayStts_Stopped do not show a position.
  if (m_nPlayStts >= kPlayStts_Stopped)
    mBttnsTran->iUpdateActvPos(m_ActivePos.Type, m_ActivePos.Indx, m_ActivePos.BeginMs, m_ActivePos.EndMs);
  return 0;
}

// The play flag is ignored because this mode has no sound. A null pos keeps the old position and
// just refreshes the buttons.
int WPlayCwModiTran::iSeekToActvPos(const SActvPos* pos, bool) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmTran::WPlayCwModiTran::iSeekToActvPos");
  if (pos) m_ActivePos = *pos;
  return uUpdateActvPosStts();
}

int WPlayCwModiTran::iSetActvPos(const SActvPos* pos) {
  if (pos) m_ActivePos = *pos;
  return uUpdateActvPosStts();
}

bool WPlayCwModiTran::iKeyPressEvent(QKeyEvent* event) {
  // Key and modifiers are joined into one number, so the same key with Ctrl is a different code.
  const int code = int(event->key()) | int(event->modifiers());
  NmAppBase::IHotKey* keys = NmAppBase::g_pHotKeys;
  if (!keys) return false;
  // Each pair holds a hot key action and the seek button it stands for; the first match wins.
  const int map[][2] = {{14, VBttnsTran::kSeekPrev}, {15, VBttnsTran::kSeekNext},
                        {4, VBttnsTran::kSeekBegin}, {5, VBttnsTran::kSeekEnd}};
  for (const auto& m : map) {
    if (keys->IsHotKey(m[0], code)) {
      mBttnGroupSeekCtrl_clicked(m[1]);
      return true;
    }
  }
  return false;
}

void WPlayCwModiTran::mBttnGroupSeekCtrl_clicked(int button) {
  NmModi::CModiLogScope scope("NmPlayCwModi::NmTran::WPlayCwModiTran::mBttnGroupSeekCtrl_clicked");
  setFocus(Qt::OtherFocusReason);
  const int n = m_pICwIfoDilg ? m_pICwIfoDilg->iGetDilgCount() : 0;
  int target = -1;
  switch (button) {
    case VBttnsTran::kSeekBegin: target = 0; break;
    case VBttnsTran::kSeekEnd: target = n - 1; break;
    case VBttnsTran::kSeekPrev:
      target = m_ActivePos.Type == kActvPos_Dilg ? m_ActivePos.Indx - 1 : m_ActivePos.Indx;
      break;
    case VBttnsTran::kSeekNext: target = m_ActivePos.Indx + 1; break;
    default: return;
  }
  if (target < 0 || n <= 0) return;
  SActvPos pos;
  DilgToActvPos(target, m_pICwIfo, &pos);
  m_ActivePos = pos;
  emit sigActvPosChanged(pos);
  uUpdateActvPosStts();
}

void WPlayCwModiTran::mBttnGroupCtrl_clicked(int button) {
  setFocus(Qt::OtherFocusReason);
  // Every button here, kConfirmAll included, needs an active line.
  if (m_ActivePos.Type != kActvPos_Dilg || !m_pICwIfoDilg || !m_pICwIfoModi) return;
  const int i = m_ActivePos.Indx;
  // Taken before the edit, because deleting, splitting or merging can shift the indices. The time
  // is what finds the line again afterwards.
  const int mid = MiddleMs(m_pICwIfoDilg->iGetDilgBeginMs(i), m_pICwIfoDilg->iGetDilgEndMs(i));
  int result = 0;
  switch (button) {
    case VBttnsTran::kDel: mTranDilgOper->iDelDilg(i, &result); break;
    case VBttnsTran::kSplit: mTranDilgOper->iSplit(i, &result); break;
    case VBttnsTran::kMergePrev: mTranDilgOper->iMergePrev(i, &result); break;
    case VBttnsTran::kMergeNext: mTranDilgOper->iMergeNext(i, &result); break;
    case VBttnsTran::kConfirm:
      m_pICwIfoModi->iConfTranDilg(i, true);
      result = 2;
      break;
    case VBttnsTran::kConfirmAll: {
      NmPrompt::SBoxRequest box;
      box.parent = this;
      box.kind = QMessageBox::Question;
      box.text = "Confirm All Translations.";
      box.informativeText = "Do you want to confirm all the translations?";
      box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
      box.defaultButton = QMessageBox::Ok;
      box.escapeButton = QMessageBox::Cancel;
      // Cancelling leaves before iBeginCommand, so no command stays open.
      if (NmPrompt::ShowBox(box) != QMessageBox::Ok) return;
      m_pICwIfoModi->iBeginCommand();
      const int n = m_pICwIfoDilg->iGetDilgCount();
      for (int j = 0; j < n; ++j) {
        int kind = 0;
        m_pICwIfoDilg->iGetDilgMergInfo(j, &kind, nullptr, nullptr);
        // Lines of another kind are passed over, as are those whose kind stays at the preset 0.
        if (kind == 2 || kind == 3) m_pICwIfoModi->iConfTranDilg(j, false);
      }
      result = 2;
      m_pICwIfoModi->iEndCommand();
      break;
    }
    case VBttnsTran::kRmvVobSub: {
      int natv = -1;
      m_pICwIfoDilg->iGetDilgMergInfo(i, nullptr, nullptr, &natv);
      // If natv stays -1 there is nothing to remove; result stays 0 and no change is reported.
      if (natv != -1) {
        m_pICwIfoModi->iRmvDilgNatvVobSub(i);
        result = 2;
      }
      break;
    }
    default:
      break;
  }
  // With a result other than 1 or 2, the position stays and sigCwChanged is not sent.
  if (result != 1 && result != 2) return;
  SActvPos pos{0, -1, -1, -1};
  MsToDilgActvPos(mid, m_pICwIfo, &pos, -1);
  m_ActivePos = pos;
  uUpdateActvPosStts();
  emit sigCwChanged(pos);
}

}  // namespace NmTran
}  // namespace NmPlayCwModi

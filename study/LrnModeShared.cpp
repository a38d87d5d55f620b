/*
 * Free functions that build the side panel parts and carry out the actions the learning-mode
 * frames share. They keep no state: the frame passes in its widgets, courseware and settings, and
 * connects the signals itself. The level step reads its upper limit from the colour table through
 * UiDrawCw::LevelCount, and the dictionary switch gets its library object from
 * UiDrawCw::StudyDict, so both follow whatever StudyDraw supplies.
 */
#include "study/LrnModeShared.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QStyleFactory>
#include <QToolButton>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "AppCwIfo.h"
#include "base/HotKeyTable.h"
#include "base/PromptService.h"
#include "outside/Dict.h"
#include "study/ExptSnglCw.h"
#include "study/StudyDraw.h"
#include "study/StudyLog.h"

namespace NmLrnMode {

// The two boxes are children of tool, tool and the export button are children of left, and left is
// a child of frame, so deleting the frame frees them all.
SSideWidgets BuildSideWidgets(QWidget* frame, const char* ctx) {
  SSideWidgets w;
  w.left = new QFrame(frame);
  w.left->setFrameShape(QFrame::StyledPanel);
  w.left->setFrameShadow(QFrame::Raised);
  w.left->setMinimumSize(96, 16);
  w.tool = new QFrame(w.left);
  w.showOrig = new QCheckBox(QCoreApplication::translate(ctx, "Target"), w.tool);
  w.showOrig->setToolTip(QCoreApplication::translate(ctx, "Show the target language"));
  w.showTran = new QCheckBox(QCoreApplication::translate(ctx, "Native"), w.tool);
  w.showTran->setToolTip(QCoreApplication::translate(ctx, "Show the native language"));
  w.exportBttn = new QPushButton(QCoreApplication::translate("TLrnMode", "ExportMp3"), w.left);
  w.exportBttn->setToolTip(QCoreApplication::translate("TLrnMode", "Export to Mp3 file"));
  // The factory returns null for a style it does not know, and the button then keeps its default.
  // A widget does not own the style set on it, so the button is made its parent to free it.
  if (QStyle* style = QStyleFactory::create("Fusion")) {
    style->setParent(w.exportBttn);
    w.exportBttn->setStyle(style);
  }
  for (QWidget* x : {static_cast<QWidget*>(w.showOrig), static_cast<QWidget*>(w.showTran),
                     static_cast<QWidget*>(w.exportBttn)})
    x->setFocusPolicy(Qt::NoFocus);
  // Disabling the panel disables its children too; the frame enables it once a courseware is open.
  w.left->setEnabled(false);
  return w;
}

QToolButton* LevelButton(const char* text, const char* tip, int action1, int action2, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(QCoreApplication::translate("TLrnModeBaseV2", text));
  QString full = QCoreApplication::translate("TLrnModeBaseV2", tip) + QCoreApplication::translate("QtAppBase", "Hotkey: ");
  // Without a hot key table the tooltip ends after the "Hotkey: " label.
  if (NmAppBase::g_pHotKeys)
    full += NmAppBase::g_pHotKeys->GetHotKeyText(action1) + " " + NmAppBase::g_pHotKeys->GetHotKeyText(action2);
  b->setToolTip(full);
  b->setMinimumSize(75, 26);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QHBoxLayout* SideRow(QWidget* w, int left, int right) {
  auto* row = new QHBoxLayout;
  row->addSpacing(left);
  row->addWidget(w);
  if (right >= 0)
    row->addSpacing(right);
  else
    row->addStretch();
  return row;
}

bool StepDilgLevel(NiCwIfo::ICwIfoDilg* dilg, int indx, int kind, bool raise) {
  if (!dilg || indx < 0 || indx >= dilg->iGetDilgCount()) return false;
  const int count = UiDrawCw::LevelCount();
  // The stored level is read as an unsigned byte, so a stored -1 counts as 255. With six levels a
  // raise turns it into 5, and a lowering first caps it to 5 and stores 4.
  const int level = static_cast<uint8_t>(dilg->iGetDilgDiff(kind, indx));
  int next = level;
  if (raise) {
    if (level < count - 1)
      next = level + 1;
    else if (level >= count)
      next = count - 1;
  } else {
    const int shown = std::min(level, count - 1);
    if (shown > 0) next = shown - 1;
  }
  // At either end of the range nothing is written, and false spares the caller a repaint: with six
  // levels, raising 5 or lowering 0 stops here.
  if (next == level) return false;
  dilg->iSetDilgDiff(kind, indx, static_cast<uint8_t>(next));
  return true;
}

bool SwitchPopDict(QCheckBox* box) {
  NiDll::NiDict::IDict* dict = UiDrawCw::StudyDict();
  if (!dict) {
    box->hide();
    return false;
  }
  if (box->isChecked())
    dict->iEnablePopDict();
  else
    dict->iDisablePopDict();
  return true;
}

void RunExportWindow(int lrnMode, QWidget* frame, NiCwIfo::ICwIfo* cw, const char* func) {
  // The window is deleted on return although it also has the frame as parent; its destructor takes
  // it off the parent's list, so it is not deleted twice.
  std::unique_ptr<IExptSnglCw> window;
  QString failure;
  // A text thrown by the encoder binding must not leave the slot.
  try {
    window.reset(CreateExptSnglCw(lrnMode, frame));
  } catch (const char* text) {
    // A null or empty text becomes "?", because a non-empty failure is what marks the error below.
    failure = QString::fromUtf8(text ? text : "");
    if (failure.isEmpty()) failure = QStringLiteral("?");
  } catch (const QString& text) {
    failure = text.isEmpty() ? QStringLiteral("?") : text;
  }
  if (!failure.isEmpty()) {
    STUDY_LOG(NmDbg::kDbgLvl_Err, func, "No export window: %s\n", failure.toUtf8().constData());
    NmPrompt::ShowBox(frame, QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Error"), failure);
    return;
  }
  if (!window) return;
  window->iSetCw(cw);
  NmPrompt::ExecDialog(window.get());
}

}  // namespace NmLrnMode

// What both frame generations do alike: the side panel with its text switches and export button,
// the level buttons and rows of the tool panel, the difficulty and importance steps, the pop-up
// dictionary switch and the export window.
#pragma once

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class QWidget;

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
}  // namespace NiCwIfo

namespace NmLrnMode {

struct SSideWidgets {
  QFrame* left = nullptr;
  QFrame* tool = nullptr;
  QCheckBox* showOrig = nullptr;
  QCheckBox* showTran = nullptr;
  QPushButton* exportBttn = nullptr;
};

// The side panel (child of frame) with its tool panel, "Target" and "Native" (translation context
// ctx) and the export button; no keyboard focus; the panel starts disabled. Not connected.
SSideWidgets BuildSideWidgets(QWidget* frame, const char* ctx);

// A level button (minimum 75 x 26, no focus) whose tooltip names the hot keys of both actions.
QToolButton* LevelButton(const char* text, const char* tip, int action1, int action2, QWidget* parent);
// w with left pixels before it and right pixels after it, or a stretch when right is negative.
QHBoxLayout* SideRow(QWidget* w, int left, int right);

// One level step of dialogue dilg for level kind: a raise stores level + 1 below count - 1 and
// brings a level at or above count down to count - 1; a lowering stores level - 1 above 0 (a level
// beyond the table counts as the top one). True when a new level was stored.
bool StepDilgLevel(NiCwIfo::ICwIfoDilg* dilg, int indx, int kind, bool raise);

// Switches the dictionary library's pop-up look-up as the box says; without the library the box
// is hidden and false returned.
bool SwitchPopDict(QCheckBox* box);

// Asks for the export window of lrnMode over cw and runs it. A text thrown by the encoder binding
// is logged under func and shown to the learner; nothing else changes.
void RunExportWindow(int lrnMode, QWidget* frame, NiCwIfo::ICwIfo* cw, const char* func);

}  // namespace NmLrnMode

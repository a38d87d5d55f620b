// The "Study Mode" box of the export windows: the extensive and the listen mode side by side.
#pragma once

class QGroupBox;
class QRadioButton;
class QWidget;

namespace NmExptMp3 {
namespace NmCommon {

// The box in parent, its two buttons given back through extensive and listen (neither checked).
QGroupBox* NewStudyModeBox(QWidget* parent, QRadioButton** extensive, QRadioButton** listen);

}  // namespace NmCommon
}  // namespace NmExptMp3

// The paragraph settings of an export rule: paragraph mode and how often a paragraph repeats
// (2 to 6). Style 0 shows the mode as a checkable group box, style 1 as a check box.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace NmExptMp3 {
namespace NsRuleEdit {

class VExptRulePrgp : public QWidget {
  Q_OBJECT

 public:
  VExptRulePrgp(int style, QWidget* parent = nullptr);
  // While not on screen: mode off, count 1.
  int GetPrgp(bool* mode, int* count) const;
  int SetPrgp(bool mode, int count);

  int Style() const { return m_nStyle; }
  QCheckBox* CheckPrgp() const { return mCheckPrgp; }
  QGroupBox* GroupPrgp() const { return mGroupPrgp; }
  QComboBox* ComboRepeat() const { return mComboRepeat; }

 private slots:
  void mCheckPrgp_stateChanged(int state);

 private:
  int m_nStyle;
  QCheckBox* mCheckPrgp = nullptr;
  QGroupBox* mGroupPrgp = nullptr;
  QComboBox* mComboRepeat = nullptr;
};

}  // namespace NsRuleEdit
}  // namespace NmExptMp3

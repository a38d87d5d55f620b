// The yes/no question box with a "never show" check box bound to a boolean option whose true
// means "ask". A caller binds the key first and skips the question when told to.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QCheckBox;
class QLabel;

namespace UIBase {

class TMessageBox : public QDialog {
  Q_OBJECT

 public:
  explicit TMessageBox(QWidget* parent = nullptr);

  // Binds the check box to the option; 1 when the option exists and is false (do not ask), else 0.
  int aSetOptionKey(const char* key);
  void aSetText(QString text);

  QLabel* TextLabel() const { return m_pText; }
  QCheckBox* NeverShowBox() const { return m_pCheckHideDlg; }
  QLabel* IconLabel() const { return m_pIcon; }

 public slots:
  // Stores the check box in the option when the user toggled it, then accepts.
  void accept() override;
  void mCheckHideDlg_stateChanged(int state);

 private:
  QLabel* m_pText;
  QCheckBox* m_pCheckHideDlg;
  QLabel* m_pIcon;
  std::string m_sOptionKey;
  bool m_bChanged = false;
};

}  // namespace UIBase

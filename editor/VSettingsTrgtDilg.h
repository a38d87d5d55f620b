// The options of the editor's dialogue mode ("ModiTrgt/..."), written through the global option
// object when the user applies.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace NmModiFrame {

class VSettingsTrgtDilg : public QDialog {
  Q_OBJECT

 public:
  VSettingsTrgtDilg(QWidget* parent, Qt::WindowFlags flags);

  // Turns true at the first edit and is not reset, so it stays true after Apply and also after a
  // Cancel that wrote nothing.
  bool IsChanged() const { return m_bChanged; }
  // These return the dialog's own live widgets; changing one from outside runs the same change
  // handling as a user's edit.
  QCheckBox* ChkPopWindowAdd() const { return mChkPopWindowAdd; }
  QCheckBox* ChkAddAuto() const { return mChkAddAuto; }
  QCheckBox* ChkRepeatContin() const { return mChkRepeatContin; }
  QComboBox* CmbRepeatCount() const { return mCmbRepeatCount; }
  QPushButton* BttnOk() const { return mBttnOk; }
  QPushButton* BttnApply() const { return mBttnApply; }
  QPushButton* BttnCancel() const { return mBttnCancel; }

 public slots:
  void mSignalMapper_mapped(const QString& name);
  void mBttnOk_clicked();
  void mBttnApply_clicked();

 private:
  // Without initial values: the constructor creates the widgets before it reads the options or
  // connects a signal.
  QCheckBox* mChkPopWindowAdd;
  QCheckBox* mChkAddAuto;
  QCheckBox* mChkRepeatContin;
  QComboBox* mCmbRepeatCount;
  QPushButton* mBttnOk;
  QPushButton* mBttnApply;
  QPushButton* mBttnCancel;
  bool m_bChanged = false;
};

}  // namespace NmModiFrame

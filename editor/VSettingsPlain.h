// The options of the plain-text binding mode ("Plain/..."), written through the global option
// object when the user applies.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace NmModiFrame {

class VSettingsPlain : public QDialog {
  Q_OBJECT

 public:
  VSettingsPlain(QWidget* parent, Qt::WindowFlags flags);

  // Reports the flag alone; the widgets are not compared with the stored options here.
  bool IsChanged() const { return m_bChanged; }
  // The accessors return the live widgets, not their values, so a caller can both read and change
  // what the dialog shows. The widgets stay part of the dialog, so callers must not delete them.
  QCheckBox* ChkClickPlay() const { return mChkClickPlay; }
  QCheckBox* ChkContinuePlay() const { return mChkContinuePlay; }
  QLineEdit* EditPause() const { return mEditPause; }
  QLineEdit* EditOverlap() const { return mEditOverlap; }
  QGroupBox* GrpOffset() const { return mGrpOffset; }
  QLineEdit* EditOffsetBegin() const { return mEditOffsetBegin; }
  QLineEdit* EditOffsetEnd() const { return mEditOffsetEnd; }
  QPushButton* BttnOk() const { return mBttnOk; }
  QPushButton* BttnApply() const { return mBttnApply; }
  QPushButton* BttnCancel() const { return mBttnCancel; }

 public slots:
  void mSignalMapper_mapped(const QString& name);
  void mBttnOk_clicked();
  void mBttnApply_clicked();

 private:
  void aFill();
  void aConnectChanges();

  // The widget pointers have no initial value: the constructor must set each one before an
  // accessor or a slot uses it.
  QCheckBox* mChkClickPlay;
  QCheckBox* mChkContinuePlay;
  QLineEdit* mEditPause;
  QLineEdit* mEditOverlap;
  QGroupBox* mGrpOffset;
  QLineEdit* mEditOffsetBegin;
  QLineEdit* mEditOffsetEnd;
  QPushButton* mBttnOk;
  QPushButton* mBttnApply;
  QPushButton* mBttnCancel;
  // Starts false, so a new dialog counts as unchanged.
  bool m_bChanged = false;
};

}  // namespace NmModiFrame

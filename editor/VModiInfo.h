// The editor's information dialogs: the target script's group, index, language, proficiency and
// description, and the native script's language and description.
#pragma once

#include <QDialog>

#include "AppCwIfo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSignalMapper;
class QTextEdit;

namespace NmAppBase {
namespace NmLang {
class TPickLang;
class TLangProfcy;
}  // namespace NmLang
}  // namespace NmAppBase

namespace NmModiFrame {

// The shared part: the changed flag, the apply result and the done override.
class VModiInfoBase : public QDialog {
  Q_OBJECT

 public:
  VModiInfoBase(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}
  void done(int r) override;
  bool Changed() const { return m_bChanged; }
  QPushButton* OkButton() const { return mBttnOk; }
  QPushButton* ApplyButton() const { return mBttnApply; }
  QPushButton* CancelButton() const { return mBttnCancel; }
  QLabel* LangLabel() const { return mLabelLang; }
  QTextEdit* DscrEdit() const { return mEditDscr; }
  NmAppBase::NmLang::TPickLang* LangPicker() const { return mPickLang; }

 public slots:
  void mLang_sigLangIDChanged(const char*);
  void mSignalMapper_mapped(const QString&);
  void mBttnApply_clicked();
  void mBttnOk_clicked();

 protected:
  virtual void uApply() = 0;
  void uUpdateLangLabel();
  // Description block, gaps and buttons; connections of the shared fields.
  void uFinishLayout(class QVBoxLayout* box, const QString& dscr);

  bool m_bChanged = false;
  int m_nResult = -1;
  bool m_bTarget = true;
  NmAppBase::NmLang::TPickLang* mPickLang = nullptr;
  QTextEdit* mEditDscr = nullptr;
  QLabel* mLabelLang = nullptr;
  QSignalMapper* mSignalMapper = nullptr;
  QPushButton* mBttnOk = nullptr;
  QPushButton* mBttnApply = nullptr;
  QPushButton* mBttnCancel = nullptr;
};

class VModiTrgtInfo : public VModiInfoBase {
  Q_OBJECT

 public:
  VModiTrgtInfo(NiCwIfo::ICwIfo* cw, QWidget* parent, Qt::WindowFlags flags);
  QLineEdit* GroupEdit() const { return mEditGroup; }
  QLineEdit* SubGroupEdit() const { return mEditSubGroup; }
  QComboBox* IndexBox() const { return mComboIdx; }
  NmAppBase::NmLang::TLangProfcy* ProfcyPicker() const { return mPickProfcy; }

 protected:
  void uApply() override;

 private:
  NiCwIfo::ICwIfo* m_pCw;
  NiCwIfo::ICwIfoTrgt* m_pTrgt;
  QLineEdit* mEditGroup;
  QLineEdit* mEditSubGroup;
  QComboBox* mComboIdx;
  NmAppBase::NmLang::TLangProfcy* mPickProfcy;
};

class VModiNatvInfo : public VModiInfoBase {
  Q_OBJECT

 public:
  VModiNatvInfo(NiCwIfo::ICwIfo* cw, QWidget* parent, Qt::WindowFlags flags);

 protected:
  void uApply() override;

 private:
  NiCwIfo::ICwIfo* m_pCw;
  NiCwIfo::ICwIfoNatv* m_pNatv;
};

}  // namespace NmModiFrame

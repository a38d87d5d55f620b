// The start-up tips: a welcome page and four tips, paged back and forth, with the quick-start
// help page and a check box, enabled on the last page, that switches the dialog off.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace UIMain {

class FIntroTips : public QDialog {
  Q_OBJECT

 public:
  explicit FIntroTips(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  bool IsNeverShowChecked() const;
  void ShowTip();

  int CurrentIndex() const { return m_iCurIndex; }
  QLabel* TitleLabel() const { return m_pTitle; }
  QLabel* TextLabel() const { return m_pText; }
  QCheckBox* NeverShowBox() const { return m_pNeverShow; }
  QPushButton* PrevButton() const { return mBttnPrevTips; }
  QPushButton* NextButton() const { return mBttnNextTips; }
  QPushButton* QuickHelpButton() const { return m_pQuickHelp; }
  QPushButton* CancelButton() const { return m_pCancel; }

 public slots:
  void mBttnPrevTips_clicked();
  void mBttnNextTips_clicked();
  void mBttnQuickHelp_clicked();
  void WWWLink_clicked(QString aURL);

 private:
  QLabel* m_pTitle;
  QLabel* m_pText;
  QCheckBox* m_pNeverShow;
  QPushButton* mBttnPrevTips;
  QPushButton* mBttnNextTips;
  int m_iCurIndex = 0;
  int m_iCount = 5;
  QPushButton* m_pQuickHelp;
  QPushButton* m_pCancel;
};

}  // namespace UIMain

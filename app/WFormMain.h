// The program's only top-level window: a bar of tool buttons, a stack of pages, the status bar.
#pragma once

#include <QWidget>
#include <vector>

class QFrame;
class QIcon;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace NiDll {
namespace NiNetwork {
class IWNetCw;
}
namespace NiStavik {
class ICwTreeItem;
}
}  // namespace NiDll
namespace NmCwCreate {
class IWCwCreate;
}
namespace UiBase {
class TPauseProgress;
}

namespace UIMain {

class VStatusBar;
class VStudyMain;

class WFormMain : public QWidget {
  Q_OBJECT

 public:
  explicit WFormMain(QWidget* parent = nullptr);
  ~WFormMain() override;

  void uSwitchPage(int page);
  int uOpenUsr();
  // 1 when the learner stays after the quit's learning save failed, else 0.
  int uCloseUsr();
  // Whether the start's open (the library's first reading waited for, then the last courseware
  // or the courseware page) has ended; it runs at the first pass of the event loop.
  bool StartEnded() const { return m_bStartEnded; }
  // Shows the window where it was when last closed, kept on the screen; at a first start at two
  // thirds of the screen, centred.
  void uShowAtPlace();
  // Remembers the window's normal geometry and whether it is maximized.
  void uSavePlace();
  // The file in Usr/ that keeps the window's place.
  static QString WindowPlaceFile();
  // The program's icon from the images folder, at the sizes a window manager asks for; null
  // when the picture is missing.
  static QIcon ProgramIcon();
  // "<courseware> – Tellimor" while a courseware is open, else "Tellimor".
  static QString TitleFor(const QString& cwName);

  int CurrentPage() const { return m_iCurPage; }
  int PreviousPage() const { return m_iPrevPage; }
  // Page numbers in the order the pages were made.
  std::vector<int> PageNumbers() const;
  VStudyMain* StudyPage() const { return m_pStudyMain; }
  VStatusBar* StatusBar() const { return m_pStatusBar; }
  QFrame* TopBar() const { return m_pTopBar; }
  QStackedWidget* PageStack() const { return m_pStack; }
  QTimer* TipsTimer() const { return m_pTimerShowIntro; }
  QToolButton* CoursewareButton() const { return m_pBttnCourseware; }
  QToolButton* StudyButton() const { return m_pBttnStudy; }
  QToolButton* CreateButton() const { return m_pBttnCreateCw; }
  QToolButton* DictButton() const { return m_pBttnDict; }
  QToolButton* AboutButton() const { return m_pBttnAbout; }

 signals:
  void sigStartEnded();

 public slots:
  void mStudyMain_sigCwOpened(QString a_CwDirBaseName, QString a_CwName);
  void mStudyMain_sigEnterLeaveModification(bool a_bEnter);
  // The title names the courseware the study page holds now.
  void uRefreshTitle();
  void mBttnCourseware_clicked();
  void mBttnStudy_clicked();
  void mBttnNetwork_clicked();
  void mBttnCreateCw_clicked();
  void mCwCreate_sigReturn();
  void mBttnDict_clicked();
  void mDictUi_sigReturn();
  void mNetwork_sigReturn();
  void mBttnOption_clicked();
  void mBttnHome_Click();
  void mBttnHelp_Click();
  void mBttnAbout_Click();
  void mTimerShowIntro_timeout();
  void mListCwAll_sigOpenNewCw(QString aCwDirBaseName);
  void mListCwLrn_sigExptCws(NiDll::NiStavik::ICwTreeItem* a_ExptItem);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct SPageItem {
    int page;
    int stackPos;
  };
  QWidget* aMakePage(int page);
  void uStartUsr();
  void uStartTips();

  QFrame* m_pTopBar;
  QToolButton* m_pBttnCourseware;
  QToolButton* m_pBttnStudy;
  QToolButton* m_pBttnNetwork;
  QToolButton* m_pBttnCreateCw;
  QToolButton* m_pBttnDict;
  QToolButton* m_pBttnOption;
  QToolButton* m_pBttnHelp;
  QToolButton* m_pBttnAbout;
  VStatusBar* m_pStatusBar;
  QStackedWidget* m_pStack;
  QScrollArea* m_pPageArea;
  std::vector<SPageItem>* m_pPages;
  VStudyMain* m_pStudyMain;
  NiDll::NiNetwork::IWNetCw* m_pNetCw = nullptr;
  NmCwCreate::IWCwCreate* m_pCwCreate = nullptr;
  QTimer* m_pTimerShowIntro;
  bool m_bShownOnce = false;
  bool m_bStartEnded = false;
  int m_iCurPage = 0;
  int m_iPrevPage = 0;
};

}  // namespace UIMain

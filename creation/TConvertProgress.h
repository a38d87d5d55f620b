// Progress of a conversion run: a status line, the current courseware's bar, elapsed and
// remaining time and, over a group, a count line with its own bar.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace NmCwCreate {
namespace NmConvert {

class VPageConvertBase;

class TConvertProgress : public QWidget {
  Q_OBJECT

 public:
  // groupMode 1: a run over a group; 0: one courseware. page is not owned.
  TConvertProgress(VPageConvertBase* page, int groupMode, QWidget* parent);

  // A run of total courseware (below 1 counts as 1).
  int aInitialize(int total);
  int aStart();
  int aStopElapsed();
  int aSetStatus(int step, int index);

  QLabel* GroupLabel() const { return m_pLabelGroup; }
  QProgressBar* GroupBar() const { return m_pBarGroup; }
  QLabel* StatusLabel() const { return m_pLabelStatus; }
  QProgressBar* ItemBar() const { return m_pBarItem; }
  QLabel* TimeLabel() const { return m_pLabelTime; }
  QTimer* ProgressTimer() const { return m_pTimerProgress; }
  QTimer* ElapsedTimer() const { return m_pTimerElapsed; }

 public slots:
  void mTimerProgress_Tick();
  void mTimerElapsed_tick();

 private:
  void uReset(const QString& status);
  void uSetGroupCount(int finished);

  int m_GroupMode;
  int m_LastStep = 0;
  int m_Total = 1;
  int m_Finished = 0;
  QLabel* m_pLabelGroup = nullptr;
  QProgressBar* m_pBarGroup = nullptr;
  QLabel* m_pLabelStatus = nullptr;
  QProgressBar* m_pBarItem = nullptr;
  QLabel* m_pLabelTime = nullptr;
  QTimer* m_pTimerProgress = nullptr;
  int m_OverRunCount = 0;
  QTimer* m_pTimerElapsed = nullptr;
  int m_Elapsed = 0;
  VPageConvertBase* m_pPage;
};

}  // namespace NmConvert
}  // namespace NmCwCreate

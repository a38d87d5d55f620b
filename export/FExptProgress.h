// The progress of a group export: how many coursewares are done, the time spent and left, the
// current file's share (its line and bar stay hidden), and the coursewares that were not
// exported, each with its reason (shown from the first one on).
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "export/ExptGroupTypes.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

namespace NmExptMp3 {
namespace NsEngine {
class IExptEngine;
}
namespace NsExptGroup {

class FExptProgress : public QWidget {
  Q_OBJECT

 public:
  FExptProgress(NsEngine::IExptEngine* engine, QWidget* parent = nullptr);
  int aSetTotal(int n);
  int aStart();
  int aSetCurFileName(const QString& name);
  int aSetStts(int status, int index);
  // Adds a courseware that was not exported, and why, to the list under the bars.
  int aAddFailure(const QString& cw, const QString& reason);

  int Stts() const { return m_Stts; }
  int Total() const { return m_Total; }
  int Finished() const { return m_Finished; }
  int Elapsed() const { return m_Elapsed; }
  QString CurFileName() const { return m_CurFileName; }
  QLabel* SttsLine() const { return mLabelStts; }
  QLabel* TimeLine() const { return mLabelTime; }
  QProgressBar* TotalBar() const { return mBarTotal; }
  QLabel* ItemLine() const { return mLabelItem; }
  QProgressBar* ItemBar() const { return mBarItem; }
  QTimer* ItemTimer() const { return mTimerOneExpt; }
  QTimer* TotalTimer() const { return mTimerTotal; }
  // One line per courseware not exported since the start: "<courseware>: <reason>".
  QStringList Failures() const { return m_Failures; }
  QLabel* FailedLine() const { return mLabelFailed; }
  QPlainTextEdit* FailedList() const { return mListFailed; }

 public slots:
  void mTimerOneExpt_tick();
  void mTimerTotal_tick();

 private:
  int m_Stts = kGroupCtrl_Idle;
  int m_Total = 1;
  int m_Finished = 0;
  int m_Failed = 0;  // items that ended with an error since the start
  void uClearFailures();
  QString m_CurFileName;
  QLabel* mLabelStts;
  QLabel* mLabelTime;
  QProgressBar* mBarTotal;
  QLabel* mLabelItem;
  QProgressBar* mBarItem;
  QTimer* mTimerOneExpt;
  QTimer* mTimerTotal;
  QLabel* mLabelFailed;
  QPlainTextEdit* mListFailed;
  QStringList m_Failures;
  int m_Elapsed = 0;
  NsEngine::IExptEngine* m_pEngine;
};

}  // namespace NsExptGroup
}  // namespace NmExptMp3

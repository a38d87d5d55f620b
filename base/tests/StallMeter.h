// Measures how long the GUI thread's event loop goes without turning: a 5 ms timer beats on the
// thread that makes the meter, and every gap between two beats is a time the loop was held up
// (a gap of about 5 ms is no stall). The driver names what it is doing with SetPhase; each gap
// counts for the phase in force while it lasted.
#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

namespace NmTest {

class CStallMeter : public QObject {
  Q_OBJECT

 public:
  explicit CStallMeter(int beatMs = 5, QObject* parent = nullptr);

  // Starts beating (and clears what was measured); Stop ends the gap in hand and the beats.
  void Start();
  void Stop();
  bool IsRunning() const { return m_Timer.isActive(); }
  // Closes the gap in hand for the phase so far, so that what follows counts for the new one.
  // Call it from the driver between actions, outside any handler of the measured widgets.
  void SetPhase(const QString& phase);
  QString Phase() const { return m_Phase; }

  // The longest gap, in milliseconds, and the phase it fell in ("" before any gap).
  double LongestMs() const { return m_LongestMs; }
  QString LongestPhase() const { return m_LongestPhase; }
  // Milliseconds from Start to the end of the longest gap.
  double LongestAtMs() const { return m_LongestAtMs; }
  // The longest gap of one phase; -1 for a phase that saw no beat.
  double PhaseLongestMs(const QString& phase) const { return m_PerPhase.value(phase, -1.0); }
  QMap<QString, double> PerPhase() const { return m_PerPhase; }
  // Gaps above the limit, in milliseconds.
  int CountAbove(double limitMs) const;
  long long Beats() const { return m_Beats; }
  // One line: the longest gap, its phase and the longest gap of each phase.
  QString Summary() const;

 private:
  void aBeat();
  void aRecord(double gapMs);

  QTimer m_Timer;
  QElapsedTimer m_Clock;
  qint64 m_LastNs = 0;
  QString m_Phase;
  double m_LongestMs = 0;
  double m_LongestAtMs = 0;
  QString m_LongestPhase;
  QMap<QString, double> m_PerPhase;
  QList<double> m_Gaps;
  long long m_Beats = 0;
};

}  // namespace NmTest

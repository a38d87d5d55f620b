/*
 * Measures gaps between timer beats: a held-up event loop delivers the beat late, and the delay
 * shows as a long gap. Timer beats, Stop and SetPhase all close a gap through aBeat, and aRecord
 * files it under the current phase.
 */
#include "base/tests/StallMeter.h"

#include <QStringList>

namespace NmTest {

CStallMeter::CStallMeter(int beatMs, QObject* parent) : QObject(parent) {
  m_Timer.setTimerType(Qt::PreciseTimer);
  m_Timer.setInterval(beatMs);
  connect(&m_Timer, &QTimer::timeout, this, &CStallMeter::aBeat);
}

// The phase name survives a restart, so gaps count for it until SetPhase changes it.
void CStallMeter::Start() {
  m_LongestMs = 0;
  m_LongestAtMs = 0;
  m_LongestPhase.clear();
  m_PerPhase.clear();
  m_Gaps.clear();
  m_Beats = 0;
  m_Clock.start();
  m_LastNs = 0;
  m_Timer.start();
}

void CStallMeter::Stop() {
  if (!m_Timer.isActive()) return;
  aBeat();
  m_Timer.stop();
}

void CStallMeter::SetPhase(const QString& phase) {
  if (m_Timer.isActive()) aBeat();
  m_Phase = phase;
}

void CStallMeter::aBeat() {
  const qint64 now = m_Clock.nsecsElapsed();
  // From 10,000,000 to 310,000,000 ns is a gap of 300 ms.
  const double gapMs = double(now - m_LastNs) / 1e6;
  m_LastNs = now;
  ++m_Beats;
  aRecord(gapMs);
}

void CStallMeter::aRecord(double gapMs) {
  m_Gaps << gapMs;
  double& phaseMax = m_PerPhase[m_Phase];
  if (gapMs > phaseMax) phaseMax = gapMs;
  if (gapMs > m_LongestMs) {
    m_LongestMs = gapMs;
    m_LongestPhase = m_Phase;
    // aBeat has already moved m_LastNs on, so this is the gap's end, not its start.
    m_LongestAtMs = double(m_LastNs) / 1e6;
  }
}

int CStallMeter::CountAbove(double limitMs) const {
  int n = 0;
  for (double g : m_Gaps)
    if (g > limitMs) ++n;
  return n;
}

QString CStallMeter::Summary() const {
  QStringList parts;
  for (auto it = m_PerPhase.constBegin(); it != m_PerPhase.constEnd(); ++it)
    parts << QString("%1 %2").arg(it.key().isEmpty() ? QString("-") : it.key()).arg(it.value(), 0, 'f', 1);
  return QString("longest %1 ms in \"%2\" at %3 ms; %4")
      .arg(m_LongestMs, 0, 'f', 1)
      .arg(m_LongestPhase)
      .arg(m_LongestAtMs, 0, 'f', 0)
      .arg(parts.join(", "));
}

}  // namespace NmTest

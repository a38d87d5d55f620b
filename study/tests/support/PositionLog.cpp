/*
 * Logs when dialogue audio starts and when the player announces a dialogue, then tests that log
 * against an expected run of repeats. Watch routes both signals into Add, which stores each event
 * with the dialogue it belongs to. CheckRepeatedStarts looks first at the order and spacing of the
 * starts alone, then walks the mixed events for the announcements. Give the log and the check the
 * same spans, since the check indexes its list with dialogue numbers found in the log's list.
 */
#include "study/tests/support/PositionLog.h"

#include <QFile>
#include <algorithm>

#include "playback/TIPlaySoundDilgLstnV2.h"
#include "study/WPlayCwBaseDilg.h"

namespace NmStudyTest {

CPositionLog::CPositionLog(std::vector<SDilgSpan> dilgs, QObject* parent)
    : QObject(parent), m_Dilgs(std::move(dilgs)) {
  // Wall times count from construction, not from the call to Watch.
  m_Clock.start();
}

void CPositionLog::Watch(NmPlaySoundV2::TIPlaySoundDilgLstnV2* driver, NmPlayCw::WPlayCwBaseDilg* player) {
  // Naming this object as the context makes Qt drop both connections when the log is destroyed.
  // The clock is read inside the lambda, so the time is that of delivery.
  connect(driver, &NmPlaySoundV2::TIPlaySoundDilgLstnV2::sigPlayPosChanged, this,
          [this](int ms) { Add(SPosEvent::kStart, m_Clock.elapsed(), ms); });
  connect(player, &NmPlayCw::WPlayCwBaseDilg::sigPlayDilgIndx, this,
          [this](int index) { Add(SPosEvent::kDilg, m_Clock.elapsed(), index); });
}

void CPositionLog::Add(SPosEvent::EnKind kind, qint64 wallMs, int value) {
  m_Events.push_back({kind, wallMs, value, kind == SPosEvent::kStart ? DilgAt(value) : value});
}

// Spans are half-open: with 0-1000 and 1000-2000, position 1000 belongs to dialogue 1. Where spans
// overlap, the earlier one wins.
int CPositionLog::DilgAt(int ms) const {
  for (size_t i = 0; i < m_Dilgs.size(); ++i)
    if (ms >= m_Dilgs[i].beginMs && ms < m_Dilgs[i].endMs) return static_cast<int>(i);
  return -1;
}

std::vector<SPosEvent> CPositionLog::Starts() const {
  std::vector<SPosEvent> out;
  for (const SPosEvent& e : m_Events)
    if (e.kind == SPosEvent::kStart) out.push_back(e);
  return out;
}

int CPositionLog::StartCount() const { return static_cast<int>(Starts().size()); }

QString CPositionLog::Text() const {
  QString text;
  for (size_t i = 0; i < m_Dilgs.size(); ++i)
    text += QString("# dialogue %1: %2-%3 ms\n").arg(i).arg(m_Dilgs[i].beginMs).arg(m_Dilgs[i].endMs);
  text += "# wall_ms kind value dialogue\n";
  for (const SPosEvent& e : m_Events)
    text += QString("%1 %2 %3 %4\n")
                .arg(e.wallMs, 7)
                .arg(e.kind == SPosEvent::kStart ? "start" : "dialogue")
                .arg(e.value)
                .arg(e.dilg);
  return text;
}

bool CPositionLog::Save(const QString& path) const {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Text().toUtf8()) >= 0;
}

namespace {

// A report comes on the driver's next poll: the audio began as far before it as the reported
// position lies past the dialogue's begin.
qint64 AudioStartMs(const SPosEvent& start, const std::vector<SDilgSpan>& dilgs) {
  // With a dialogue beginning at 5000, a report of 5030 at wall time 9000 puts the audio start at
  // 8970. start.dilg must be a valid index, which the caller checks first.
  return start.wallMs - std::max(0, start.value - dilgs[start.dilg].beginMs);
}

}  // namespace

QString CheckRepeatedStarts(const CPositionLog& log, const std::vector<SDilgSpan>& dilgs, const SRepeatCheck& check) {
  const std::vector<SPosEvent> starts = log.Starts();
  const int want = check.dilgCount * check.repeats;
  if (static_cast<int>(starts.size()) < want)
    return QString("%1 starts, %2 wanted").arg(starts.size()).arg(want);
  for (int k = 0; k < want; ++k) {
    // With firstDilg 2 and repeats 3, starts 0 to 2 must be in dialogue 2 and starts 3 to 5 in
    // dialogue 3.
    const int dilg = check.firstDilg + k / check.repeats;
    if (starts[k].dilg != dilg)
      return QString("start %1 at %2 ms is in dialogue %3, not %4").arg(k).arg(starts[k].value).arg(starts[k].dilg).arg(dilg);
    // This must precede the indexing below. The start before this one passed the same test on the
    // previous round, so its index is good as well.
    if (dilg < 0 || dilg >= static_cast<int>(dilgs.size())) return QString("dialogue %1 is not in the courseware").arg(dilg);
    if (k == 0) continue;
    const SDilgSpan& before = dilgs[starts[k - 1].dilg];
    // Starts at 1000 and 3500 around a dialogue of 2000 ms give an extra of 500 ms.
    const qint64 extra = AudioStartMs(starts[k], dilgs) - AudioStartMs(starts[k - 1], dilgs) -
                         (before.endMs - before.beginMs);
    if (extra < check.minExtraMs || extra > check.maxExtraMs)
      return QString("start %1 follows the one before by its length plus %2 ms, not %3..%4 ms")
          .arg(k)
          .arg(extra)
          .arg(check.minExtraMs)
          .arg(check.maxExtraMs);
  }
  // The announcements: each dialogue after the first, in order, before its first start (an
  // announcement may repeat; the first dialogue is reached by a seek, which announces nothing).
  int next = check.firstDilg + 1;
  // Starts() keeps the log's order, so s, raised at each start event, is also that event's index
  // in starts. next is the dialogue whose announcement is still awaited.
  size_t s = 0;
  for (const SPosEvent& e : log.Events()) {
    if (next >= check.firstDilg + check.dilgCount) break;
    if (e.kind == SPosEvent::kStart) {
      // An index divisible by repeats is the first play of a dialogue, so meeting it while that
      // dialogue is still awaited means the announcement is late. Starts past the wanted number
      // are ignored.
      if (s < static_cast<size_t>(want) && starts[s].dilg == next && (s % check.repeats) == 0)
        return QString("dialogue %1 started before the player announced it").arg(next);
      ++s;
      continue;
    }
    // While 4 is awaited, 4 moves on to 5, another 3 is tolerated as a repeat, and any other index
    // is a breach.
    if (e.value == next) {
      ++next;
    } else if (e.value != next - 1) {
      return QString("the player announced dialogue %1 where %2 was due").arg(e.value).arg(next);
    }
  }
  if (next < check.firstDilg + check.dilgCount) return QString("the player never announced dialogue %1").arg(next);
  return QString();
}

}  // namespace NmStudyTest

// The position log of a listen study: the sound driver's start reports (one for every play of a
// dialogue range) and the player's dialogue announcements, each with its wall time, and the
// checks of a repeated study run over them.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <vector>

namespace NmPlaySoundV2 {
class TIPlaySoundDilgLstnV2;
}
namespace NmPlayCw {
class WPlayCwBaseDilg;
}

namespace NmStudyTest {

struct SDilgSpan {
  int beginMs;
  int endMs;
};

struct SPosEvent {
  enum EnKind { kStart, kDilg };
  EnKind kind;
  qint64 wallMs;  // since the log began
  int value;      // a start: the reported position in ms; a dialogue: its index
  int dilg;       // the dialogue index (a start: the dialogue holding the position, -1 in a gap)
};

class CPositionLog : public QObject {
  Q_OBJECT

 public:
  explicit CPositionLog(std::vector<SDilgSpan> dilgs, QObject* parent = nullptr);

  void Watch(NmPlaySoundV2::TIPlaySoundDilgLstnV2* driver, NmPlayCw::WPlayCwBaseDilg* player);
  // Adds an event as the watched objects do; for the checks' own tests.
  void Add(SPosEvent::EnKind kind, qint64 wallMs, int value);

  const std::vector<SPosEvent>& Events() const { return m_Events; }
  std::vector<SPosEvent> Starts() const;
  int StartCount() const;
  // One line an event: wall time, kind, value, dialogue.
  QString Text() const;
  bool Save(const QString& path) const;

 private:
  int DilgAt(int ms) const;

  std::vector<SDilgSpan> m_Dilgs;
  std::vector<SPosEvent> m_Events;
  QElapsedTimer m_Clock;
};

struct SRepeatCheck {
  int firstDilg = 0;
  int dilgCount = 1;
  int repeats = 1;
  // Consecutive starts lie the earlier dialogue's length plus this much apart; a start is taken
  // as its report's wall time less how far the reported position lies past the dialogue's begin.
  int minExtraMs = 0;
  int maxExtraMs = 0;
};

// Empty when the log's first starts are the dialogues from firstDilg on, in order, each started
// `repeats` times, at the spacing asked, and the player announced each after the first, in order,
// before its first start; else the first breach.
QString CheckRepeatedStarts(const CPositionLog& log, const std::vector<SDilgSpan>& dilgs, const SRepeatCheck& check);

}  // namespace NmStudyTest

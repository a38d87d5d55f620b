// A file player for tests: no sound, no file, a clock that the test moves by hand.
//
// While playing, the position is the last seek point plus the clock time since then, scaled by
// the tempo (position = anchor + elapsed × tempo / 100). When the position reaches the length the
// player stops there by itself (GetStatus 1). Seek beyond the length answers non-zero and leaves
// the position. Every call is recorded with its argument and the clock time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/Audio.h"

namespace NmPlayTest {

// Milliseconds that only the test moves. Several players may share one clock.
class CFakeClock {
 public:
  int64_t Now() const { return m_Now; }
  void Advance(int64_t ms) { m_Now += ms; }

 private:
  int64_t m_Now = 0;
};

struct SPlayerCall {
  std::string op;       // the method name: "Seek", "Play", "SetTempo", ...
  double arg = 0;       // its numeric argument (seconds for Seek), 0 when it has none
  std::wstring path;    // the path of Open
  int64_t atMs = 0;     // clock time of the call
};

class FakeAudioFilePlayer : public NiDll::NiAudioDll::IAudioFilePlayer {
 public:
  // Without a clock the player keeps one of its own (reach it through Clock()).
  explicit FakeAudioFilePlayer(CFakeClock* clock = nullptr);
  ~FakeAudioFilePlayer() override;
  FakeAudioFilePlayer(const FakeAudioFilePlayer&) = delete;
  FakeAudioFilePlayer& operator=(const FakeAudioFilePlayer&) = delete;

  int Init() override;
  int Uninit() override;
  int Open(const wchar_t* path) override;
  int Close() override;
  int Play() override;
  int Pause() override;
  int Resume() override;
  int Stop() override;
  int GetStatus() override;
  int Seek(double seconds) override;
  double GetPos() override;
  int SetVolume(int volume) override;
  int GetVolume() override;
  int SetTempo(int percent) override;
  double GetDuration() override;

  // --- test controls ---
  CFakeClock& Clock() { return *m_pClock; }
  void Advance(int64_t ms) { m_pClock->Advance(ms); }
  // Length of every file opened from now on, and of the open one (seconds).
  void SetLength(double seconds);
  // Answers of the next calls; 0 by default. Open and Play with a non-zero answer change nothing.
  void SetOpenResult(int code) { m_OpenResult = code; }
  void SetPlayResult(int code) { m_PlayResult = code; }
  // Called from the destructor (a pool learns that its player is gone).
  void SetOnDelete(std::function<void()> onDelete) { m_OnDelete = std::move(onDelete); }

  // --- what happened ---
  const std::vector<SPlayerCall>& Calls() const { return m_Calls; }
  int Count(const std::string& op) const;
  std::vector<SPlayerCall> CallsOf(const std::string& op) const;
  void ClearCalls() { m_Calls.clear(); }
  bool IsInited() const { return m_bInited; }
  bool IsOpen() const { return m_bOpen; }
  int Tempo() const { return m_Tempo; }
  int Volume() const { return m_Volume; }
  std::wstring OpenPath() const { return m_Path; }
  // Position in ms without recording a call.
  double PeekPosMs();
  int PeekStatus();

 private:
  void aRecord(const char* op, double arg = 0, const std::wstring& path = std::wstring());
  // Brings the anchor up to the clock: accumulates the played time and stops at the length.
  void aCatchUp();

  std::unique_ptr<CFakeClock> m_pOwnClock;
  CFakeClock* m_pClock;
  std::vector<SPlayerCall> m_Calls;
  std::function<void()> m_OnDelete;
  std::wstring m_Path;
  bool m_bInited = false;
  bool m_bOpen = false;
  int m_Status = NiDll::NiAudioDll::kAudioPlayerStatus_None;
  double m_PosMs = 0;      // position at m_AnchorMs
  int64_t m_AnchorMs = 0;  // clock time at which m_PosMs was true
  double m_LengthMs = 600000;
  int m_Tempo = 100;
  int m_Volume = 255;
  int m_OpenResult = 0;
  int m_PlayResult = 0;
};

// Makes players on one shared clock and keeps track of them; its Create fits the audio object's
// player factory. Players are handed out Init'ed, as the program's binding does. The pool owns the
// clock, so it must outlive its players; it never deletes them.
class CFakePlayerPool {
 public:
  CFakePlayerPool() = default;
  ~CFakePlayerPool();
  CFakePlayerPool(const CFakePlayerPool&) = delete;
  CFakePlayerPool& operator=(const CFakePlayerPool&) = delete;

  NiDll::NiAudioDll::IAudioFilePlayer* Create();
  // The settings given to each new player.
  void SetLength(double seconds) { m_LengthSec = seconds; }
  // When set, Create answers null (no audio library).
  void SetFailCreate(bool fail) { m_bFail = fail; }

  CFakeClock& Clock() { return m_Clock; }
  void Advance(int64_t ms) { m_Clock.Advance(ms); }
  int Created() const { return static_cast<int>(m_Players.size()); }
  // The i-th player made, null once its owner deleted it.
  FakeAudioFilePlayer* Player(int i = 0) const;
  FakeAudioFilePlayer* Last() const { return m_Players.empty() ? nullptr : Player(Created() - 1); }
  bool Deleted(int i) const;
  // The calls of the i-th player as they stood when it was deleted (empty while it lives).
  std::vector<SPlayerCall> CallsAtDelete(int i) const;

 private:
  struct SEntry {
    FakeAudioFilePlayer* player = nullptr;
    std::shared_ptr<bool> alive;
    std::shared_ptr<std::vector<SPlayerCall>> lastCalls;
  };
  CFakeClock m_Clock;
  std::vector<SEntry> m_Players;
  double m_LengthSec = 600;
  bool m_bFail = false;
};

}  // namespace NmPlayTest

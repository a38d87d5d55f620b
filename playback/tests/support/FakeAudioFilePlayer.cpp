/*
 * Works out playback on demand from a hand-moved clock: nothing runs in the background, so
 * position and status move on only when a call settles the time elapsed since the anchor. Pause,
 * Resume and Stop log themselves, refuse when nothing is open, settle the elapsed time under the
 * old state and only then switch state. The pool half puts its players on one clock and uses their
 * delete hook to save each call log, so a test can still read it after the owner has deleted the
 * player.
 */
#include "playback/tests/support/FakeAudioFilePlayer.h"

#include <algorithm>
#include <cmath>

namespace NmPlayTest {

using namespace NiDll::NiAudioDll;

FakeAudioFilePlayer::FakeAudioFilePlayer(CFakeClock* clock) : m_pClock(clock) {
  if (!m_pClock) {
    m_pOwnClock.reset(new CFakeClock);
    m_pClock = m_pOwnClock.get();
  }
  // A shared clock may already have moved, so counting starts from its present time and not from
  // 0.
  m_AnchorMs = m_pClock->Now();
}

FakeAudioFilePlayer::~FakeAudioFilePlayer() {
  if (m_OnDelete) m_OnDelete();
}

void FakeAudioFilePlayer::aRecord(const char* op, double arg, const std::wstring& path) {
  SPlayerCall call;
  call.op = op;
  call.arg = arg;
  call.path = path;
  call.atMs = m_pClock->Now();
  m_Calls.push_back(call);
}

// Must run before any change of status, tempo, length or position, because it charges the whole
// elapsed span at the current values. At tempo 150, 2000 ms on the clock add 3000 ms to the
// position.
void FakeAudioFilePlayer::aCatchUp() {
  const int64_t now = m_pClock->Now();
  if (m_Status == kAudioPlayerStatus_Playing) {
    m_PosMs += static_cast<double>(now - m_AnchorMs) * m_Tempo / 100.0;
    if (m_PosMs >= m_LengthMs) {
      m_PosMs = m_LengthMs;
      m_Status = kAudioPlayerStatus_Stopped;
    }
  }
  // Moved in every status, so time spent paused or stopped is not counted as played later.
  m_AnchorMs = now;
}

int FakeAudioFilePlayer::Init() {
  aRecord("Init");
  m_bInited = true;
  return 0;
}

int FakeAudioFilePlayer::Uninit() {
  aRecord("Uninit");
  m_bInited = false;
  return 0;
}

int FakeAudioFilePlayer::Open(const wchar_t* path) {
  const std::wstring p = path ? path : L"";
  aRecord("Open", 0, p);
  // A refused Open is still in the log, and a file opened earlier stays open with its position.
  if (m_OpenResult != 0) return m_OpenResult;
  m_Path = p;
  m_bOpen = true;
  m_Status = kAudioPlayerStatus_Stopped;
  m_PosMs = 0;
  m_AnchorMs = m_pClock->Now();
  return 0;
}

int FakeAudioFilePlayer::Close() {
  aRecord("Close");
  m_bOpen = false;
  m_Status = kAudioPlayerStatus_None;
  m_PosMs = 0;
  m_Path.clear();
  return 0;
}

int FakeAudioFilePlayer::Play() {
  aRecord("Play");
  if (!m_bOpen) return kAudioPlayerErr_NotOpened;
  if (m_PlayResult != 0) return m_PlayResult;
  // The position is not rewound. Play at the very end returns 0, and the next settling turns the
  // status back to Stopped.
  aCatchUp();
  m_Status = kAudioPlayerStatus_Playing;
  return 0;
}

int FakeAudioFilePlayer::Pause() {
  aRecord("Pause");
  if (!m_bOpen) return kAudioPlayerErr_NotOpened;
  aCatchUp();
  if (m_Status == kAudioPlayerStatus_Playing) m_Status = kAudioPlayerStatus_Paused;
  return 0;
}

int FakeAudioFilePlayer::Resume() {
  aRecord("Resume");
  if (!m_bOpen) return kAudioPlayerErr_NotOpened;
  aCatchUp();
  if (m_Status == kAudioPlayerStatus_Paused) m_Status = kAudioPlayerStatus_Playing;
  return 0;
}

int FakeAudioFilePlayer::Stop() {
  aRecord("Stop");
  if (!m_bOpen) return kAudioPlayerErr_NotOpened;
  aCatchUp();
  // Stop keeps the position reached, so a later Play goes on from there.
  m_Status = kAudioPlayerStatus_Stopped;
  return 0;
}

int FakeAudioFilePlayer::GetStatus() {
  aRecord("GetStatus");
  aCatchUp();
  return m_Status;
}

int FakeAudioFilePlayer::Seek(double seconds) {
  aRecord("Seek", seconds);
  if (!m_bOpen) return kAudioPlayerErr_NotOpened;
  // Kept to the microsecond, so that 1.001 s stays 1001 ms.
  const double ms = std::round(seconds * 1e6) / 1e3;
  if (ms < 0 || ms > m_LengthMs) return kAudioPlayerErr_CannotPlay;
  // Moves the anchor to now, so that time before the seek is not added to the new position. If the
  // end is reached here the player becomes Stopped, and seeking back does not start it again.
  aCatchUp();
  m_PosMs = ms;
  return 0;
}

double FakeAudioFilePlayer::GetPos() {
  aRecord("GetPos");
  aCatchUp();
  return m_PosMs / 1000.0;
}

int FakeAudioFilePlayer::SetVolume(int volume) {
  aRecord("SetVolume", volume);
  // The log keeps the requested value and the field the limited one: 300 is logged as 300 and
  // stored as 255.
  m_Volume = std::clamp(volume, 0, 255);
  return 0;
}

int FakeAudioFilePlayer::GetVolume() {
  aRecord("GetVolume");
  return m_Volume;
}

int FakeAudioFilePlayer::SetTempo(int percent) {
  aRecord("SetTempo", percent);
  // Charges the time so far at the old tempo: 1000 ms at 100 and then 1000 ms at 200 give a
  // position of 3000 ms.
  aCatchUp();
  m_Tempo = percent;
  return 0;
}

double FakeAudioFilePlayer::GetDuration() {
  aRecord("GetDuration");
  return m_bOpen ? m_LengthMs / 1000.0 : 0.0;
}

void FakeAudioFilePlayer::SetLength(double seconds) {
  aCatchUp();
  m_LengthMs = seconds * 1000.0;
}

int FakeAudioFilePlayer::Count(const std::string& op) const {
  return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(),
                                        [&](const SPlayerCall& c) { return c.op == op; }));
}

std::vector<SPlayerCall> FakeAudioFilePlayer::CallsOf(const std::string& op) const {
  std::vector<SPlayerCall> out;
  for (const SPlayerCall& c : m_Calls)
    if (c.op == op) out.push_back(c);
  return out;
}

double FakeAudioFilePlayer::PeekPosMs() {
  aCatchUp();
  return m_PosMs;
}

int FakeAudioFilePlayer::PeekStatus() {
  aCatchUp();
  return m_Status;
}

// --- pool ---

CFakePlayerPool::~CFakePlayerPool() {
  // Players still alive belong to whoever took them; only the notice is cut.
  for (SEntry& e : m_Players)
    if (*e.alive) e.player->SetOnDelete(nullptr);
}

IAudioFilePlayer* CFakePlayerPool::Create() {
  if (m_bFail) return nullptr;
  SEntry e;
  e.player = new FakeAudioFilePlayer(&m_Clock);
  e.alive = std::make_shared<bool>(true);
  e.lastCalls = std::make_shared<std::vector<SPlayerCall>>();
  // The hook captures these shared pointers by value, so it needs neither the local entry nor a
  // fixed place in m_Players, whose elements move as it grows.
  std::shared_ptr<bool> alive = e.alive;
  std::shared_ptr<std::vector<SPlayerCall>> lastCalls = e.lastCalls;
  FakeAudioFilePlayer* player = e.player;
  // Runs in the player's destructor, while its members still stand.
  e.player->SetOnDelete([alive, lastCalls, player] {
    *alive = false;
    *lastCalls = player->Calls();
  });
  e.player->SetLength(m_LengthSec);
  // Init is logged like any other call, so the log of a pool player begins with it.
  e.player->Init();
  m_Players.push_back(e);
  return e.player;
}

FakeAudioFilePlayer* CFakePlayerPool::Player(int i) const {
  if (i < 0 || i >= Created()) return nullptr;
  // Entries are never removed, so an index keeps meaning the same player after others are deleted.
  return *m_Players[i].alive ? m_Players[i].player : nullptr;
}

std::vector<SPlayerCall> CFakePlayerPool::CallsAtDelete(int i) const {
  if (i < 0 || i >= Created()) return {};
  return *m_Players[i].lastCalls;
}

// False is also the answer for an index out of range, so it does not prove that the player lives.
bool CFakePlayerPool::Deleted(int i) const {
  return i >= 0 && i < Created() && !*m_Players[i].alive;
}

}  // namespace NmPlayTest

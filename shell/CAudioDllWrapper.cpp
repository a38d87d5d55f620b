#include "shell/CAudioDllWrapper.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "platform/PlatformLibrary.h"

namespace NiDll {
namespace NiAudioDll {

namespace {

std::atomic<bool> s_bOwned{true};
// Set by uLoadModule when the library was in the process before this load: it is then taken
// without InitDll.
std::atomic<bool> s_bFoundLoaded{false};

int InitAudio(CDllBinding& binding) {
  if (s_bFoundLoaded.load()) return 0;
  auto* table = static_cast<const SAudioIntf*>(binding.LockedTable());
  // An owned library gets a sink of its own; one the program does not own logs to the global log.
  if (!s_bOwned.load()) return table->InitDll(NmDbg::CurrentDbgLog());
  return table->InitDll(binding.LockedSink());
}

const SDllBindingDesc kAudioDesc = {
    "Audio.dll", kDllLoader_8Bit, "GetIntf", kAudioIntfVersion, NmDbg::kDbgMod_Aud,
    kDllLoadTime_FirstUse, kDllAttempt_AfterInit, kDllReport_All,
    "NiDll::NiAudioDll::CAudioDllWrapper::uLoadModule", 0,
    false /* uLoadModule asks whether the module is in the process */, 2, false, InitAudio, nullptr};

// A load left for later: waiting, then running (on one thread), then over.
struct SLaterLoad {
  enum EnState { kNone, kWaiting, kRunning };
  std::mutex mutex;
  std::condition_variable over;
  EnState state = kNone;
  std::string path;
  void (*done)(int) = nullptr;
  std::thread worker;

  ~SLaterLoad() { Join(); }
  void Join() {
    std::thread t;
    {
      std::lock_guard<std::mutex> lock(mutex);
      t.swap(worker);
    }
    if (t.joinable()) t.join();
  }
  void WaitNotRunning(std::unique_lock<std::mutex>& lock) {
    over.wait(lock, [this] { return state != kRunning; });
  }
};

SLaterLoad& Later() {
  CAudioDllWrapper::Binding();  // made first, so that it outlives the worker
  static SLaterLoad s_Later;
  return s_Later;
}

// The boxes of the load and the caller's answer to its result, on the GUI thread.
void Deliver(const CDllBinding::SLoadReport& report, int result, void (*done)(int)) {
  auto show = [report, result, done] {
    CAudioDllWrapper::Binding().Report(report);
    if (done) done(result);
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (NmPrompt::IsGuiThread() || !app)
    show();
  else
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
}

// Runs the waiting load on this thread, after waiting for one that is running elsewhere.
void RunLaterLoad() {
  SLaterLoad& later = Later();
  std::string path;
  void (*done)(int) = nullptr;
  {
    std::unique_lock<std::mutex> lock(later.mutex);
    later.WaitNotRunning(lock);
    if (later.state != SLaterLoad::kWaiting) return;
    later.state = SLaterLoad::kRunning;
    path = later.path;
    done = later.done;
  }
  CDllBinding::SLoadReport report;
  const int result = CAudioDllWrapper::uLoadModule(path.c_str(), &report);
  {
    std::lock_guard<std::mutex> lock(later.mutex);
    later.state = SLaterLoad::kNone;
  }
  later.over.notify_all();
  Deliver(report, result, done);
}

// Forgets a load left for later, after waiting for one that is running.
void CancelLaterLoad() {
  SLaterLoad& later = Later();
  {
    std::unique_lock<std::mutex> lock(later.mutex);
    later.WaitNotRunning(lock);
    later.state = SLaterLoad::kNone;
  }
  later.Join();
}

// The table, only once the library counts as loaded; never loads but a load left for later.
const SAudioIntf* Table() {
  CAudioDllWrapper::EnsureLoadAttempted();
  CDllBinding& binding = CAudioDllWrapper::Binding();
  if (!binding.Attempted()) return nullptr;
  // Counted as attempted, the frame hands out its table without loading.
  return static_cast<const SAudioIntf*>(binding.Table());
}

// A player of the library, initialised; null when the library is not available.
IAudioFilePlayer* NewLoadedPlayer() {
  const SAudioIntf* t = Table();
  if (!t) return nullptr;
  IAudioFilePlayer* player = t->NewAudioFilePlayer();
  if (player) player->Init();
  return player;
}

std::mutex& FactoryLock() {
  static std::mutex s_Lock;
  return s_Lock;
}

FnNewAudioDecoder& DecoderFactory() {
  static FnNewAudioDecoder s_Factory;
  return s_Factory;
}

bool InProcess(const std::string& path) {
  if (path.empty()) return false;  // "" would name the program itself
  void* handle = NmPlatform::FindLoadedLibrary(path);
  if (!handle) return false;
  NmPlatform::FreeLibraryFile(handle);
  return true;
}

// The library's player for a caller that has no use for the library yet: a file player whose
// library is loaded at its first real use (Open, playing, seeking). What needs no file (status,
// position, length, volume, tempo) is answered without it and handed on once it is loaded.
class CLaterFilePlayer : public IAudioFilePlayer {
 public:
  ~CLaterFilePlayer() override { delete m_pReal; }
  int Init() override { return m_bResolved && m_pReal ? m_pReal->Init() : 0; }
  int Uninit() override { return m_pReal ? m_pReal->Uninit() : 0; }
  int Open(const wchar_t* path) override { return Real() ? m_pReal->Open(path) : -1; }
  int Close() override { return m_pReal ? m_pReal->Close() : 0; }
  int Play() override { return Real() ? m_pReal->Play() : -1; }
  int Pause() override { return Real() ? m_pReal->Pause() : -1; }
  int Resume() override { return Real() ? m_pReal->Resume() : -1; }
  int Stop() override { return Real() ? m_pReal->Stop() : -1; }
  int GetStatus() override { return m_pReal ? m_pReal->GetStatus() : kAudioPlayerStatus_None; }
  int Seek(double seconds) override { return Real() ? m_pReal->Seek(seconds) : -1; }
  double GetPos() override { return m_pReal ? m_pReal->GetPos() : 0.0; }
  int SetVolume(int volume) override {
    if (m_pReal) return m_pReal->SetVolume(volume);
    m_nVolume = std::max(0, std::min(255, volume));
    m_bVolumeSet = true;
    return 0;
  }
  int GetVolume() override { return m_pReal ? m_pReal->GetVolume() : m_nVolume; }
  int SetTempo(int percent) override {
    if (m_pReal) return m_pReal->SetTempo(percent);
    m_nTempo = percent;
    return 0;
  }
  double GetDuration() override { return m_pReal ? m_pReal->GetDuration() : 0.0; }

 private:
  IAudioFilePlayer* Real() {
    if (m_bResolved) return m_pReal;
    m_bResolved = true;
    m_pReal = NewLoadedPlayer();
    if (m_pReal && m_bVolumeSet) m_pReal->SetVolume(m_nVolume);
    if (m_pReal && m_nTempo >= 0) m_pReal->SetTempo(m_nTempo);
    return m_pReal;
  }

  bool m_bResolved = false;
  IAudioFilePlayer* m_pReal = nullptr;
  int m_nVolume = 255;  // a new player's: full volume
  bool m_bVolumeSet = false;
  int m_nTempo = -1;
};

// Whether a load left for later has not ended yet.
bool LaterLoadPending() {
  SLaterLoad& later = Later();
  std::lock_guard<std::mutex> lock(later.mutex);
  return later.state != SLaterLoad::kNone;
}

}  // namespace

CDllBinding& CAudioDllWrapper::Binding() {
  static CDllBinding s_Binding(kAudioDesc);
  return s_Binding;
}

int CAudioDllWrapper::SetDll(const char* path, bool owned) {
  CancelLaterLoad();
  s_bOwned.store(owned);
  return uLoadModule(path);
}

void CAudioDllWrapper::SetDllLater(const char* path, bool owned, void (*done)(int)) {
  CancelLaterLoad();
  s_bOwned.store(owned);
  SLaterLoad& later = Later();
  std::lock_guard<std::mutex> lock(later.mutex);
  later.path = path ? path : "";
  later.done = done;
  later.state = SLaterLoad::kWaiting;
}

void CAudioDllWrapper::LoadInBackground() {
  SLaterLoad& later = Later();
  std::thread previous;
  {
    std::lock_guard<std::mutex> lock(later.mutex);
    if (later.state != SLaterLoad::kWaiting) return;
    previous.swap(later.worker);
    later.worker = std::thread(RunLaterLoad);
  }
  if (previous.joinable()) previous.join();
}

void CAudioDllWrapper::EnsureLoadAttempted() {
  SLaterLoad& later = Later();
  {
    std::lock_guard<std::mutex> lock(later.mutex);
    if (later.state == SLaterLoad::kNone) return;
  }
  RunLaterLoad();
}

int CAudioDllWrapper::uLoadModule(const char* path) { return uLoadModule(path, nullptr); }

int CAudioDllWrapper::uLoadModule(const char* path, CDllBinding::SLoadReport* report) {
  CDllBinding& binding = Binding();
  // A module this binding loaded whose initialisation failed is initialised again, not taken as
  // loaded by someone else.
  const bool ownFailedLoad = binding.HasModule() && !binding.Attempted();
  // A module of ours stays mapped and may still log through the sink it was handed: that sink is
  // kept, handed again if the library is initialised again, and released by FreeDll.
  NmDbg::IDbgLog* keep = binding.HasModule() ? binding.HeldSink() : nullptr;
  binding.SetDll(path ? path : "", keep);  // records only; the load follows here
  // The frame took a reference of its own and left the library's one to it: one is given back.
  if (keep) keep->Release();
  s_bFoundLoaded.store(!ownFailedLoad && InProcess(binding.Path()));
  const int result = report ? binding.Load(report) : binding.Load();
  s_bFoundLoaded.store(false);
  return result;
}

IAudioFilePlayer* CAudioDllWrapper::NewAudioFilePlayer() {
  if (LaterLoadPending()) return new CLaterFilePlayer;
  return NewLoadedPlayer();
}

FnNewAudioDecoder SetAudioDecoderFactory(FnNewAudioDecoder factory) {
  std::lock_guard<std::mutex> g(FactoryLock());
  FnNewAudioDecoder previous = std::move(DecoderFactory());
  DecoderFactory() = std::move(factory);
  return previous;
}

IAudioDecoder* CAudioDllWrapper::NewAudioDecoder(int mode) {
  FnNewAudioDecoder factory;
  {
    std::lock_guard<std::mutex> g(FactoryLock());
    factory = DecoderFactory();
  }
  if (factory) return factory(mode);
  const SAudioIntf* t = Table();
  return t ? t->NewAudioDecoder(mode) : nullptr;
}

IAudioOut* CAudioDllWrapper::NewAudioOut() {
  const SAudioIntf* t = Table();
  return t ? t->NewAudioOut() : nullptr;
}

NiAudioSplitter::IAudioSplitter* CAudioDllWrapper::NewAudioSplitter() {
  const SAudioIntf* t = Table();
  return t ? t->NewAudioSplitter() : nullptr;
}

NiAudioIn::IAudioIn* CAudioDllWrapper::NewAudioIn() {
  const SAudioIntf* t = Table();
  return t ? t->NewAudioIn() : nullptr;
}

int CAudioDllWrapper::FreeDll() {
  CancelLaterLoad();
  CDllBinding& binding = Binding();
  // A library the program does not own stays mapped: one reference is left to its owner.
  if (!s_bOwned.load() && binding.HasModule()) {
    const std::string path = binding.Path();
    (void)NmPlatform::FindLoadedLibrary(path);
  }
  return binding.FreeDll();
}

bool CAudioDllWrapper::IsLoaded() { return Table() != nullptr; }

bool CAudioDllWrapper::IsOwned() { return s_bOwned.load(); }

int GetAudioLenMs(const wchar_t* path) {
  IAudioDecoder* decoder = CAudioDllWrapper::NewAudioDecoder(kAudioDecoderMode_Native16);
  if (!decoder) return -1;
  decoder->Init();
  int length = -1;
  if (decoder->Open(path ? path : L"") == 0) {
    const double ms = decoder->GetDuration() * 1000.0;
    // A length an int of milliseconds cannot hold (about 24.8 days) is no length of a recording:
    // the decoder guessed it, from a file that goes on far past its audio.
    if (ms >= 0.0 && ms < 2147483648.0) {
      length = static_cast<int>(ms);
    } else {
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Aud, 1, "NiDll::NiAudioDll::GetAudioLenMs",
             "Length out of range, file refused: %s (%.0f s)\n",
             QString::fromWCharArray(path ? path : L"").toUtf8().constData(), ms / 1000.0);
    }
    decoder->Close();
  }
  decoder->Uninit();
  delete decoder;
  return length;
}

}  // namespace NiAudioDll
}  // namespace NiDll

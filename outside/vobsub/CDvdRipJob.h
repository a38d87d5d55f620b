// One rip of one angle: reads its cells in order on a thread of its own and writes the audio
// packs to base.vob, the sub-picture packs to base.sub and their index to base.idx.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outside/VobSub.h"
#include "outside/vobsub/CDvdTitleSets.h"

namespace NmVobSub {

struct SRipPlan {
  std::string openPath;
  int vtsNumber = 1;
  int width = 720;
  int height = 480;
  std::vector<SDvdCell> cells;
  std::vector<SDvdSubStream> subStreams;
  uint32_t paletteYCrCb[16] = {};
  std::string outBase;  // without extension
};

class CDvdRipJob {
 public:
  using Callback = NiDll::NiDVDRipper::IDVDSubRipper::IDVDSubRipperCallback;

  CDvdRipJob(const SRipPlan& plan, Callback* callback);
  ~CDvdRipJob();  // stops and joins

  void Start();
  // Asks the thread to end and waits for it. True when it ended without its final report (the
  // caller then reports the stop).
  bool Stop();
  // The rip has made its final report or its thread has ended: nothing more will be reported.
  bool Done();

  // 0x00RRGGBB of a palette entry 0x00YYCrCb.
  static uint32_t YCrCbToRgb(uint32_t ycrcb);

 private:
  struct SSubEntry {
    int64_t ms;
    uint64_t filePos;
  };

  void Run();
  int Rip();
  // The pack's audio and sub-picture data; 0 or a code.
  int ProcessPack(const uint8_t* pack, const SDvdCell& cell, int64_t* cellBase);
  int WriteIdx();
  void Log(int level, const char* text);
  void Progress(double fraction);
  bool Stopping() const { return m_stop.load(std::memory_order_relaxed); }

  SRipPlan m_plan;
  Callback* m_callback;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_done{false};
  std::mutex m_endMutex;
  bool m_reported = false;  // the final report was made (under m_endMutex)

  FILE* m_vob = nullptr;
  FILE* m_sub = nullptr;
  uint64_t m_subPos = 0;
  int m_remaining[32] = {};  // bytes still due of each sub-stream's current packet
  std::vector<std::vector<SSubEntry>> m_entries;  // per sub-stream of the plan
  bool m_warnedBadPack = false;
};

}  // namespace NmVobSub

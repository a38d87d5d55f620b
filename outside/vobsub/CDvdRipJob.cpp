#include "outside/vobsub/CDvdRipJob.h"

#include <dvdread/dvd_reader.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/DbgGlobal.h"
#include "outside/vobsub/CDvdDisc.h"
#include "platform/PlatformFile.h"

namespace NmVobSub {

using namespace NiDll::NiDVDRipper;

namespace {

const char kFunc[] = "NmVobSub::CDvdRipJob::Rip";
const size_t kPack = 2048;
const int kChunkBlocks = 512;
const char kEncrypted[] = "The disc is encrypted; only unencrypted discs can be read.";

int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

int64_t Pts(const uint8_t* p) {
  return (int64_t((p[0] >> 1) & 7) << 30) | (int64_t(p[1]) << 22) | (int64_t(p[2] >> 1) << 15) |
         (int64_t(p[3]) << 7) | (p[4] >> 1);
}

// A new file of the rip: whatever stands at the name (a link, a FIFO, a device) is replaced by it,
// never written through.
FILE* CreateFresh(const std::string& path) {
  const int fd = NmPlatform::CreateFreshFile(path);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

struct SDvdCloser {
  void operator()(dvd_reader_t* d) const { DVDClose(d); }
  void operator()(dvd_file_t* f) const { DVDCloseFile(f); }
};

}  // namespace

uint32_t CDvdRipJob::YCrCbToRgb(uint32_t v) {
  // ITU-R BT.601 with studio range (Y 16 to 235), as DVD palettes store it.
  const double y = 1.164383 * (double((v >> 16) & 0xff) - 16.0), cr = ((v >> 8) & 0xff) - 128.0,
               cb = (v & 0xff) - 128.0;
  auto clamp = [](double x) { return static_cast<uint32_t>(std::lround(std::min(255.0, std::max(0.0, x)))); };
  const uint32_t r = clamp(y + 1.596027 * cr);
  const uint32_t g = clamp(y - 0.391762 * cb - 0.812968 * cr);
  const uint32_t b = clamp(y + 2.017232 * cb);
  return (r << 16) | (g << 8) | b;
}

CDvdRipJob::CDvdRipJob(const SRipPlan& plan, Callback* callback)
    : m_plan(plan), m_callback(callback), m_entries(plan.subStreams.size()) {}

CDvdRipJob::~CDvdRipJob() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}

void CDvdRipJob::Start() { m_thread = std::thread(&CDvdRipJob::Run, this); }

bool CDvdRipJob::Stop() {
  bool reported;
  {
    std::lock_guard<std::mutex> lock(m_endMutex);
    m_stop = true;
    reported = m_reported;
  }
  if (m_thread.joinable()) m_thread.join();
  return !reported;
}

bool CDvdRipJob::Done() {
  std::lock_guard<std::mutex> lock(m_endMutex);
  return m_reported || m_done.load();
}

void CDvdRipJob::Log(int level, const char* text) {
  NM_LOG(level == 2 ? NmDbg::kDbgLvl_Err : NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_DvR, 1, kFunc, "%s\n", text);
  if (m_callback && !Stopping()) m_callback->OnLog(level, 0, text);
}

void CDvdRipJob::Progress(double fraction) {
  if (m_callback && !Stopping()) m_callback->OnProgress(fraction);
}

void CDvdRipJob::Run() {
  struct SDone {
    std::atomic<bool>& done;
    ~SDone() { done = true; }
  } markDone{m_done};
  const int code = Rip();
  if (m_vob) std::fclose(m_vob);
  if (m_sub) std::fclose(m_sub);
  m_vob = m_sub = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_endMutex);
    if (m_stop) return;  // stopped: the stopper reports
    m_reported = true;
  }
  if (code == 0) Progress(1.0);
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_DvR, 1, kFunc, "Ripping ended with 0x%x\n", code);
  if (m_callback) m_callback->OnError(code);
}

int CDvdRipJob::Rip() {
  Progress(0.0);
  std::unique_ptr<dvd_reader_t, SDvdCloser> dvd(OpenDvd(m_plan.openPath));
  if (!dvd) return kDVDRipErr_OpenVob;
  std::unique_ptr<dvd_file_t, SDvdCloser> file(DVDOpenFile(dvd.get(), m_plan.vtsNumber, DVD_READ_TITLE_VOBS));
  if (!file) return kDVDRipErr_OpenVob;
  const ssize_t fileBlocks = DVDFileSize(file.get());

  m_vob = CreateFresh(m_plan.outBase + ".vob");
  if (!m_vob) return kDVDRipErr_OpenAudio;
  m_sub = CreateFresh(m_plan.outBase + ".sub");
  if (!m_sub) return kDVDRipErr_SaveSub;

  uint64_t total = 0, done = 0;
  for (const SDvdCell& c : m_plan.cells) total += uint64_t(c.lastSector) - c.firstSector + 1;
  std::vector<uint8_t> buf(kPack * kChunkBlocks);
  for (const SDvdCell& cell : m_plan.cells) {
    if (fileBlocks < 0 || cell.lastSector >= static_cast<uint64_t>(fileBlocks)) return kDVDRipErr_ReadVob;
    int64_t cellBase = -1;
    std::fill(std::begin(m_remaining), std::end(m_remaining), 0);
    for (uint32_t at = cell.firstSector; at <= cell.lastSector;) {
      if (Stopping()) return kDVDRipErr_Ready;
      const size_t n = std::min<uint64_t>(kChunkBlocks, uint64_t(cell.lastSector) - at + 1);
      if (DVDReadBlocks(file.get(), static_cast<int>(at), n, buf.data()) != static_cast<ssize_t>(n)) {
        Log(2, "Cannot read the disc's VOB file.");
        return kDVDRipErr_ReadVob;
      }
      for (size_t k = 0; k < n; ++k) {
        const int r = ProcessPack(buf.data() + k * kPack, cell, &cellBase);
        if (r != 0) return r;
      }
      at += static_cast<uint32_t>(n);
      done += n;
      Progress(total ? double(done) / double(total) : 1.0);
    }
  }
  if (std::fclose(m_vob) != 0) {
    m_vob = nullptr;
    return kDVDRipErr_WriteAudio;
  }
  m_vob = nullptr;
  const int closeSub = std::fclose(m_sub);
  m_sub = nullptr;
  if (closeSub != 0) return kDVDRipErr_SaveSub;
  bool any = false;
  for (const auto& e : m_entries) any = any || !e.empty();
  if (!any) NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_DvR, 1, kFunc, "No sub-picture was found in the angle\n");
  return WriteIdx();
}

int CDvdRipJob::ProcessPack(const uint8_t* pack, const SDvdCell& cell, int64_t* cellBase) {
  if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) {
    if (!m_warnedBadPack) {
      m_warnedBadPack = true;
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_DvR, 1, kFunc, "A sector without a pack header was skipped\n");
    }
    return 0;
  }
  size_t p;
  if ((pack[4] & 0xC0) == 0x40)
    p = 14 + (pack[13] & 7);
  else if ((pack[4] & 0xF0) == 0x20)
    p = 12;
  else
    return 0;
  bool audio = false;
  int subId = -1;
  int64_t subPts = -1;
  const uint8_t* subData = nullptr;
  size_t subLen = 0;
  while (p + 9 <= kPack && pack[p] == 0 && pack[p + 1] == 0 && pack[p + 2] == 1) {
    const int id = pack[p + 3];
    const size_t next = p + 6 + static_cast<size_t>(Be16(pack + p + 4));
    if (next > kPack) break;
    if (id == 0xBF && *cellBase < 0 && p + 6 + 1 + 16 <= next && pack[p + 6] == 0x00) {
      // Presentation control of a navigation pack: the start time of its VOBU.
      const uint8_t* s = pack + p + 6 + 1 + 12;
      *cellBase = (int64_t(s[0]) << 24) | (int64_t(s[1]) << 16) | (int64_t(s[2]) << 8) | s[3];
    } else if ((id == 0xBD || (id >= 0xC0 && id <= 0xEF)) && (pack[p + 6] & 0xC0) == 0x80) {
      if (pack[p + 6] & 0x30) {
        Log(2, kEncrypted);
        return kDVDRipErr_ReadVob;
      }
      const size_t payload = p + 9 + pack[p + 8];
      const bool hasPts = (pack[p + 7] & 0x80) && p + 14 <= next;
      const int64_t pts = hasPts ? Pts(pack + p + 9) : -1;
      if (hasPts && *cellBase < 0) *cellBase = pts;
      if (id >= 0xC0 && id <= 0xDF) audio = true;
      if (id == 0xBD && payload < next) {
        const int sub = pack[payload];
        if ((sub >= 0x80 && sub <= 0x8F) || (sub >= 0xA0 && sub <= 0xAF)) audio = true;
        if (sub >= 0x20 && sub <= 0x3F) {
          subId = sub - 0x20;
          subPts = pts;
          subData = pack + payload + 1;
          subLen = next - payload - 1;
        }
      }
    }
    p = next;
  }
  if (audio && std::fwrite(pack, 1, kPack, m_vob) != kPack) return kDVDRipErr_WriteAudio;
  if (subId >= 0) {
    int& remaining = m_remaining[subId];
    if (remaining == 0 && subPts >= 0 && subLen >= 2) {
      const int size = Be16(subData);
      remaining = size > static_cast<int>(subLen) ? size - static_cast<int>(subLen) : 0;
      int64_t delta = subPts - (*cellBase >= 0 ? *cellBase : subPts);
      if (delta < -(int64_t(1) << 32)) delta += int64_t(1) << 33;  // the 33-bit clock wrapped
      const int64_t ms = std::max<int64_t>(0, cell.startMs + delta / 90);
      for (size_t s = 0; s < m_plan.subStreams.size(); ++s)
        if (m_plan.subStreams[s].id == subId) m_entries[s].push_back(SSubEntry{ms, m_subPos});
    } else if (remaining > 0) {
      remaining -= std::min(remaining, static_cast<int>(subLen));
    }
    if (std::fwrite(pack, 1, kPack, m_sub) != kPack) return kDVDRipErr_SaveSub;
    m_subPos += kPack;
  }
  return 0;
}

int CDvdRipJob::WriteIdx() {
  FILE* f = CreateFresh(m_plan.outBase + ".idx");
  if (!f) return kDVDRipErr_SaveSub;
  bool ok = std::fprintf(f, "# VobSub index file, v7\n# Ripped by Tellimor\nsize: %dx%d\npalette: ", m_plan.width,
                         m_plan.height) > 0;
  for (int i = 0; i < 16 && ok; ++i)
    ok = std::fprintf(f, "%s%06x", i ? ", " : "", YCrCbToRgb(m_plan.paletteYCrCb[i])) > 0;
  ok = ok && std::fprintf(f, "\ncustom colors: OFF, tridx: 0000, colors: 000000, 000000, 000000, 000000\n"
                             "langidx: 0\n") > 0;
  for (size_t s = 0; s < m_plan.subStreams.size() && ok; ++s) {
    ok = std::fprintf(f, "\nid: %s, index: %d\n", m_plan.subStreams[s].lang.c_str(), m_plan.subStreams[s].id) > 0;
    for (const SSubEntry& e : m_entries[s]) {
      if (!ok) break;
      const int64_t ms = e.ms;
      ok = std::fprintf(f, "timestamp: %02d:%02d:%02d:%03d, filepos: %09llx\n", int(ms / 3600000),
                        int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000),
                        static_cast<unsigned long long>(e.filePos)) > 0;
    }
  }
  if (std::fclose(f) != 0) ok = false;
  return ok ? 0 : kDVDRipErr_SaveSub;
}

}  // namespace NmVobSub

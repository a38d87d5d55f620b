#include "outside/vobsub/CDvdDisc.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <mntent.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/DbgGlobal.h"
#include "outside/VobSub.h"
#include "platform/PlatformText.h"

namespace NmVobSub {

using namespace NiDll::NiDVDRipper;

namespace {

const char kFunc[] = "NmVobSub::SearchDvd";

void DvdLog(void*, dvd_logger_level_t level, const char* fmt, va_list args) {
  char buf[512];
  std::vsnprintf(buf, sizeof buf, fmt, args);
  NM_LOG(level == DVD_LOGGER_LEVEL_ERROR ? NmDbg::kDbgLvl_Wrn : NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_DvR, 2,
         "libdvdread", "%s\n", buf);
}

const dvd_logger_cb kLogger = {&DvdLog};

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s.empty() ? "/" : s;
}

std::string BaseName(const std::string& p) {
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string Parent(const std::string& p) {
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

// The VIDEO_TS folder below root (either letter case), or "".
std::string VideoTsBelow(const std::string& root) {
  const std::string base = root == "/" ? "" : root;
  if (IsFile(base + "/VIDEO_TS/VIDEO_TS.IFO")) return base + "/VIDEO_TS";
  if (IsFile(base + "/video_ts/video_ts.ifo")) return base + "/video_ts";
  return std::string();
}

std::wstring Latin1(const char* s) {
  std::wstring w;
  for (; *s; ++s) w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*s)));
  while (!w.empty() && w.back() == L' ') w.pop_back();
  return w;
}

// A disc that DVDOpen reads and whose video manager IFO opens.
bool HoldsDisc(const std::string& openPath) {
  dvd_reader_t* dvd = OpenDvd(openPath);
  if (!dvd) return false;
  ifo_handle_t* vmg = ifoOpen(dvd, 0);
  const bool ok = vmg && vmg->vmgi_mat;
  if (vmg) ifoClose(vmg);
  DVDClose(dvd);
  return ok;
}

std::wstring VolumeName(const std::string& openPath) {
  dvd_reader_t* dvd = OpenDvd(openPath);
  if (!dvd) return std::wstring();
  char volid[64] = {};
  unsigned char setid[128];
  std::wstring name;
  if (DVDUDFVolumeInfo(dvd, volid, sizeof volid, setid, sizeof setid) == 0 && volid[0]) {
    volid[sizeof volid - 1] = 0;
    name = Latin1(volid);
  } else if (DVDISOVolumeInfo(dvd, volid, sizeof volid, setid, sizeof setid) == 0 && volid[0]) {
    volid[sizeof volid - 1] = 0;
    name = Latin1(volid);
  }
  DVDClose(dvd);
  return name;
}

// Fills found for a folder holding VIDEO_TS, the VIDEO_TS folder itself, an image or a device.
bool Probe(const std::string& place, SDvdFound* found) {
  const std::string p = Trimmed(place);
  SDvdFound f;
  if (IsDir(p)) {
    std::string vts = VideoTsBelow(p);
    std::string root = p;
    if (vts.empty() && (IsFile(p + "/VIDEO_TS.IFO") || IsFile(p + "/video_ts.ifo"))) {
      vts = p;
      root = Parent(p);
    }
    if (vts.empty() || !HoldsDisc(root)) return false;
    f.openPath = root;
    f.vtsPath = vts;
    f.name = VolumeName(root);
    if (f.name.empty()) f.name = NmPlatform::Utf8ToWide(BaseName(Trimmed(root)));
  } else {
    if (!HoldsDisc(p)) return false;
    f.openPath = p;
    f.vtsPath = p;
    f.name = VolumeName(p);
    if (f.name.empty()) {
      std::string n = BaseName(p);
      const size_t dot = n.rfind('.');
      if (dot != std::string::npos && dot > 0) n.resize(dot);
      f.name = NmPlatform::Utf8ToWide(n);
    }
  }
  *found = f;
  return true;
}

}  // namespace

dvd_reader_s* OpenDvd(const std::string& openPath) {
  return DVDOpen2(nullptr, &kLogger, openPath.c_str());
}

int SearchDvd(SDvdFound* found) {
  *found = SDvdFound();
  if (const char* env = std::getenv("TELLIMOR_DVD_PATH"); env && *env) {
    if (Probe(env, found)) return 0;
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_DvR, 1, kFunc, "No DVD-Video disc at %s\n", env);
    return kDVDRipErr_NoDisc;
  }
  if (FILE* mounts = setmntent("/proc/self/mounts", "r")) {
    bool hit = false;
    while (mntent* m = getmntent(mounts)) {
      if (m->mnt_dir && !VideoTsBelow(m->mnt_dir).empty() && Probe(m->mnt_dir, found)) {
        hit = true;
        break;
      }
    }
    endmntent(mounts);
    if (hit) return 0;
  }
  for (int i = 0; i < 10; ++i) {
    const std::string dev = "/dev/sr" + std::to_string(i);
    struct stat st;
    if (::stat(dev.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && Probe(dev, found)) return 0;
  }
  return kDVDRipErr_NoDisc;
}

}  // namespace NmVobSub

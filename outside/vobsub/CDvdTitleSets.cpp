/*
 * Opens a DVD with libdvdread and turns its IFO tables into the ripper's list objects.
 * ReadDvdTitleSets takes the number of title sets from the disc-wide IFO and calls ReadVts for
 * each; that one reads picture size, streams and palettes and leaves the cells to BuildAngles. The
 * values are copied out, so the lists stay valid after the IFO handles and the reader are closed.
 * Lengths and sizes are later summed from the cells alone, without the disc.
 */
#include "outside/vobsub/CDvdTitleSets.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <algorithm>

#include "base/DbgGlobal.h"
#include "outside/vobsub/CDvdDisc.h"

namespace NmVobSub {

using namespace NiDll::NiDVDRipper;

namespace {

const char kFunc[] = "NmVobSub::ReadDvdTitleSets";

// Two decimal digits packed in one byte: 0x59 gives 5 * 10 + 9 = 59.
int Bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0f); }

int64_t TimeMs(const dvd_time_t& t) {
  // The top two bits of frame_u hold the frame rate, the low six the frame count in BCD. With
  // 00:01:30 and frame_u 0x52 (25 fps, frame 12) the result is 90000 + 12 * 1000 / 25 = 90480 ms.
  const int fps = ((t.frame_u >> 6) & 3) == 1 ? 25 : 30;
  return ((int64_t(Bcd(t.hour)) * 60 + Bcd(t.minute)) * 60 + Bcd(t.second)) * 1000 +
         int64_t(Bcd(t.frame_u & 0x3f)) * 1000 / fps;
}

// The first letter is in the high byte: 0x656e gives "en". Capitals are lowered; a mixed pair or
// any other value, 0 included, gives "--".
std::string LangOf(uint16_t code) {
  const char a = static_cast<char>(code >> 8), b = static_cast<char>(code & 0xff);
  if (a >= 'a' && a <= 'z' && b >= 'a' && b <= 'z') return std::string{a, b};
  if (a >= 'A' && a <= 'Z' && b >= 'A' && b <= 'Z')
    return std::string{static_cast<char>(a - 'A' + 'a'), static_cast<char>(b - 'A' + 'a')};
  return "--";
}

const char* AudioFormat(int format) {
  switch (format) {
    case 0: return "AC3";
    case 2: return "MPEG1";
    case 3: return "MPEG2";
    case 4: return "LPCM";
    case 6: return "DTS";
    default: return "audio";
  }
}

// The angles of a chain: cells outside angle blocks belong to every angle; of a block, angle k
// takes its k-th cell (its first when the block is shorter).
void BuildAngles(const pgc_t* pgc, uint32_t vobBlocks, CDvdPgc* out) {
  struct SBlock {
    std::vector<int> cells;
  };
  std::vector<SBlock> parts;  // one per cell outside a block, one per block
  size_t angles = 1;
  bool open = false;
  for (int c = 0; c < pgc->nr_of_cells; ++c) {
    const cell_playback_t& cell = pgc->cell_playback[c];
    // lastSector is inclusive, so it must be below the block count. A dropped cell does not touch
    // open, so an angle block goes on across it.
    if (cell.first_sector > cell.last_sector || cell.last_sector >= vobBlocks) {
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_DvR, 1, kFunc, "Cell %d lies outside the title's VOB files\n", c);
      continue;
    }
    const bool angleCell = cell.block_type == 1;
    // block_mode 1 starts a block and 3 ends it. Cells A, then a block of B1 and B2, then C make
    // three parts and two angles: A B1 C and A B2 C.
    if (angleCell && open && cell.block_mode != 1)
      parts.back().cells.push_back(c);
    else
      parts.push_back(SBlock{{c}});
    open = angleCell && cell.block_mode != 3;
    angles = std::max(angles, parts.back().cells.size());
  }
  // There is at least one angle, which stays without cells when all of them were dropped.
  out->angles.resize(angles);
  for (size_t k = 0; k < angles; ++k) {
    int64_t at = 0;
    for (const SBlock& part : parts) {
      const int c = part.cells[k < part.cells.size() ? k : 0];
      const cell_playback_t& cell = pgc->cell_playback[c];
      SDvdCell d;
      d.firstSector = cell.first_sector;
      d.lastSector = cell.last_sector;
      // The start is summed per angle, since the cells of a block may differ in length from angle
      // to angle.
      d.startMs = at;
      d.lengthMs = TimeMs(cell.playback_time);
      at += d.lengthMs;
      out->angles[k].cells.push_back(d);
    }
  }
}

int ReadVts(dvd_reader_t* dvd, int number, CDvdVts* out) {
  ifo_handle_t* ifo = ifoOpen(dvd, number);
  if (!ifo) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_DvR, 1, kFunc, "Cannot open the IFO file of title set %d\n", number);
    return kDVDRipErr_OpenIfo;
  }
  int result = 0;
  const vtsi_mat_t* mat = ifo->vtsi_mat;
  const pgcit_t* pgcit = ifo->vts_pgcit;
  // The VOB files are opened only to learn their size in blocks, against which BuildAngles checks
  // the cells.
  dvd_file_t* vob = DVDOpenFile(dvd, number, DVD_READ_TITLE_VOBS);
  const ssize_t blocks = vob ? DVDFileSize(vob) : -1;
  if (vob) DVDCloseFile(vob);
  if (!mat || !pgcit || (pgcit->nr_of_pgci_srp > 0 && !pgcit->pgci_srp)) {
    result = kDVDRipErr_IfoFormat;
  } else if (blocks < 0) {
    result = kDVDRipErr_NoVob;
  } else {
    out->number = number;
    const video_attr_t& v = mat->vts_video_attr;
    static const int kWidths[4] = {720, 704, 352, 352};
    out->width = kWidths[v.picture_size & 3];
    // picture_size 3 has half the lines: 352 x 288 when video_format is 1, else 352 x 240.
    out->height = (v.video_format == 1 ? 576 : 480) / (v.picture_size == 3 ? 2 : 1);
    const bool wide = v.display_aspect_ratio == 3;
    // The counts come from the disc; the caps are the sizes of the fixed tables indexed below.
    const int nAudio = std::min<int>(mat->nr_of_vts_audio_streams, 8);
    const int nSubp = std::min<int>(mat->nr_of_vts_subp_streams, 32);
    for (int i = 0; i < pgcit->nr_of_pgci_srp; ++i) {
      const pgc_t* pgc = pgcit->pgci_srp[i].pgc;
      CDvdPgc p;
      if (pgc && (pgc->nr_of_cells == 0 || pgc->cell_playback)) {
        BuildAngles(pgc, static_cast<uint32_t>(blocks), &p);
        for (int k = 0; k < 16; ++k) p.paletteYCrCb[k] = pgc->palette[k];
        for (int a = 0; a < nAudio; ++a) {
          if (!(pgc->audio_control[a] & 0x8000)) continue;
          const audio_attr_t& at = mat->vts_audio_attr[a];
          p.streams.items.emplace_back(1, LangOf(at.lang_code) + " " + AudioFormat(at.audio_format) + " " +
                                              std::to_string(at.channels + 1) + "ch");
        }
        for (int s = 0; s < nSubp; ++s) {
          const uint32_t ctl = pgc->subp_control[s];
          if (!(ctl & 0x80000000u)) continue;
          SDvdSubStream sub;
          sub.lang = LangOf(mat->vts_subp_attr[s].lang_code);
          // The sub-stream number depends on the display shape. A control word of 0x81020000 means
          // 1 for a 4:3 title and 2 for a wide one.
          sub.id = static_cast<int>((wide ? ctl >> 16 : ctl >> 24) & 0x1f);
          p.subStreams.push_back(sub);
          p.streams.items.emplace_back(2, sub.lang);
        }
      } else {
        NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_DvR, 1, kFunc, "Title set %d: program chain %d is empty\n", number,
               i);
        // An empty chain is still added, so that an index into pgcs equals the chain's index in
        // the IFO.
        p.angles.resize(1);
      }
      out->pgcs.push_back(std::move(p));
    }
  }
  ifoClose(ifo);
  return result;
}

}  // namespace

int CDvdAngle::iGetLength() {
  int64_t ms = 0;
  // Milliseconds are summed before the division: cells of 1500 and 1600 ms give 3 s, not 2.
  for (const SDvdCell& c : cells) ms += c.lengthMs;
  return static_cast<int>(std::min<int64_t>(ms / 1000, INT32_MAX));
}

int CDvdAngle::iGetSize() {
  int64_t kb = 0;
  // A sector is 2 KB and both ends count: sectors 0 to 99 give 200.
  for (const SDvdCell& c : cells) kb += (int64_t(c.lastSector) - c.firstSector + 1) * 2;
  return static_cast<int>(std::min<int64_t>(kb, INT32_MAX));
}

int ReadDvdTitleSets(const std::string& path, CDvdVtsList* out) {
  out->items.clear();
  dvd_reader_t* dvd = OpenDvd(path);
  if (!dvd) return kDVDRipErr_BadPath;
  ifo_handle_t* vmg = ifoOpen(dvd, 0);
  if (!vmg || !vmg->vmgi_mat) {
    if (vmg) ifoClose(vmg);
    DVDClose(dvd);
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_DvR, 1, kFunc, "Cannot open VIDEO_TS.IFO of %s\n", path.c_str());
    return kDVDRipErr_OpenIfo;
  }
  const int count = std::min<int>(vmg->vmgi_mat->vmg_nr_of_title_sets, 99);
  // The count was copied first because vmgi_mat goes away with the handle.
  ifoClose(vmg);
  // A title set that cannot be read is left out; the first failure is the answer when none is read.
  int firstError = count > 0 ? 0 : kDVDRipErr_NotVideo;
  for (int n = 1; n <= count; ++n) {
    CDvdVts vts;
    const int r = ReadVts(dvd, n, &vts);
    if (r == 0)
      out->items.push_back(std::move(vts));
    else if (firstError == 0)
      firstError = r;
  }
  DVDClose(dvd);
  return out->items.empty() ? (firstError ? firstError : kDVDRipErr_NotVideo) : 0;
}

}  // namespace NmVobSub

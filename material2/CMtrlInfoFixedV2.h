// The material-file part of a version-2 material: the file header, the paragraph list, the
// dialogue manager, the map of paragraphs to dialogues and the file name; its loads and saves.
//
// Loads check every offset, length and count of the file before it sizes a buffer or a read, and
// leave the part unloaded on any failure. Saves build every block in memory first, then write the
// whole file to a temporary file beside it and rename that over the old one, so a failed save
// leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "material2/CBlockPrgpV2.h"
#include "material2/CDilgMgrV2.h"
#include "material2/MtrlHdrV2.h"

namespace NmPlatform {
class CRegularFileReader;
}

namespace NmPellory {

class CMtrlInfoFixedV2 {
 public:
  static constexpr int kPrgpOffset = 1024;

  // Where a new file puts its dialogue block: after the paragraph block at 1024, rounded up to
  // a KiB, and one spare KiB.
  static int64_t NewDilgOffset(int64_t prgpLength) { return kPrgpOffset + RoundUp1024(prgpLength) + 1024; }
  // base + ".mf2"
  static std::wstring FileNameOf(const std::wstring& base);

  // The editing load: the file is probed first (missing, not readable, not writable and not
  // made writable), then read; the map is computed and open paragraph ends filled.
  uint32_t LoadForEdit(const std::wstring& fileName);
  // The read-only load: no probe, no map; paragraphs stay as stored.
  uint32_t LoadReadOnly(const std::wstring& fileName);
  // A new material in memory: prgpCount paragraphs from 0 to -1, dilgCount empty dialogues of
  // the type. Nothing is written until SaveNew.
  void CreateNew(const std::wstring& fileName, int prgpCount, int dilgCount, const std::wstring& audioExt,
                 int dilgType);
  // The whole file: the paragraph block at 1024, the dialogue block after it and one spare KiB.
  uint32_t SaveNew();
  // The edited file: the changed blocks over the old file's bytes, the paragraph block at its
  // offset and the dialogue block moved only when it no longer fits. 0 when nothing changed.
  uint32_t SaveInPlace();
  void Unload();

  bool Loaded() const { return m_loaded; }
  const std::wstring& FileName() const { return m_fileName; }
  const SMtrlFileHdrV2& Header() const { return m_hdr; }
  CBlockPrgpV2& Prgp() { return m_prgp; }
  const CBlockPrgpV2& Prgp() const { return m_prgp; }
  CDilgMgrV2& Dilg() { return m_dilg; }
  const CDilgMgrV2& Dilg() const { return m_dilg; }
  bool Changed() const { return m_hdrChanged || m_prgp.Changed() || m_dilg.Changed(); }

  int TotalMs() const { return m_hdr.totalMs; }
  void SetTotalMs(int ms);

  // One {first, last} pair per paragraph, (-1, -1) for an empty one.
  const std::vector<std::pair<int, int>>& Map() const { return m_map; }
  // 0 with the pair; -1 with zeros out of range.
  int PrgpDilgRange(int i, int* first, int* last) const;
  void RecomputeMap();

  // List operations of the edits, each followed by a map recompute.
  int InsertDilg(int i, int beginMs, int endMs);
  int DeleteDilg(int i);
  int SetDilgBeginMs(int i, int ms);
  int SetDilgEndMs(int i, int ms);
  int InsertPrgpBreak(int i, int ms);
  int MergePrgp(int first, int last);
  int SetPrgpDelimiter(int i, int ms);

 private:
  uint32_t uLoad(const std::wstring& fileName, bool editing);
  void uRead(NmPlatform::CRegularFileReader& in);
  uint32_t uWrite(const std::vector<uint8_t>& image) const;
  int uAfterEdit(int result) {
    if (result == 0) RecomputeMap();
    return result;
  }

  SMtrlFileHdrV2 m_hdr;
  bool m_hdrChanged = false;
  CBlockPrgpV2 m_prgp;
  CDilgMgrV2 m_dilg;
  std::vector<std::pair<int, int>> m_map;
  std::wstring m_fileName;
  bool m_loaded = false;
};

}  // namespace NmPellory

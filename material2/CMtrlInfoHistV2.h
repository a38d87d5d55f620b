// The learning history of a version-2 material: four mode records with the running mode, and
// one record of flags and texts per dialogue; read from and written to its XML file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NmPellory {

struct SLrnModeV2 {
  int32_t frstTime = 0;
  int32_t lastTime = 0;
  int32_t totalDurS = 0;
  int32_t lastPos = 0;
};

// Modes 0 Extn, 1 Listen, 2 Imit, 3 Modify; 5 is "no mode runs".
class CMtrlInfoPrivLrnMode {
 public:
  enum { kModeCount = 4, kNoMode = 5 };

  void Reset() { *this = CMtrlInfoPrivLrnMode(); }
  SLrnModeV2& Mode(int m) { return m_modes[m]; }
  const SLrnModeV2& Mode(int m) const { return m_modes[m]; }
  int Running() const { return m_running; }
  int StartTime() const { return m_start; }
  void SetRunning(int mode, int start) {
    m_running = mode;
    m_start = start;
  }

 private:
  SLrnModeV2 m_modes[kModeCount];
  int m_running = kNoMode;
  int m_start = 0;
};

struct SHistDilgV2 {
  int32_t flag[5] = {0, 0, 0, 0, 0};  // kinds 1 Im, 2 Ls, 3 Pr, 4 Vo, 5 Wr
  std::string cmnt;  // bytes as read
  std::string wrd;
};

class CMtrlInfoHistDilgV2 {
 public:
  int Count() const { return static_cast<int>(m_list.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  SHistDilgV2& At(int i) { return m_list[static_cast<size_t>(i)]; }
  const SHistDilgV2& At(int i) const { return m_list[static_cast<size_t>(i)]; }
  void Reset(int count) { m_list.assign(static_cast<size_t>(count < 0 ? 0 : count), SHistDilgV2()); }
  // i clamped to 0..count; later records move up.
  void Insert(int i);
  // i clamped to 0..count-1; nothing on an empty list.
  void Delete(int i);

 private:
  std::vector<SHistDilgV2> m_list;
};

class CMtrlInfoHistV2 {
 public:
  // Reads the file at path (UTF-8) for a material of expectedCount dialogues. A missing file,
  // one of another dialogue count, or one without its header or dialogue set starts the
  // history anew (changed, so the next write replaces it). repairAccess: a read-only file is
  // made writable first (the editing load); without it the file is only read.
  uint32_t Load(const std::string& path, int expectedCount, bool repairAccess);
  // Writes the file when the model changed: 0, no path 0x10000001, open 0x10000017,
  // write / close / rename 0x10000018 (the old file then stays as it was).
  uint32_t Write();
  // All modes zero, no mode running, count empty records.
  void Reset(int count);
  // Empty and without path, as made.
  void Clear() { *this = CMtrlInfoHistV2(); }

  bool Loaded() const { return m_loaded; }
  // Loaded, or started anew for the material (missing or mismatching file): the model then
  // belongs to the material's dialogues and may be used and written.
  bool Usable() const { return m_loaded || m_fresh; }
  bool Changed() const { return m_changed; }
  void MarkChanged() { m_changed = true; }
  const std::string& Path() const { return m_path; }
  bool PathSet() const { return m_pathSet; }
  const CMtrlInfoPrivLrnMode& Modes() const { return m_modes; }
  const CMtrlInfoHistDilgV2& Dilgs() const { return m_dilgs; }

  int BeginLrn(int mode, int time);
  int EndLrn(int mode, int time);
  int LrnTotalS(int mode) const;  // modes 0 to 2, else 0
  int LrnFrst(int mode) const;
  int LrnLast(int mode) const;
  int LrnPos(int mode, int* pos) const;  // modes 0 to 3 (0 for another); 0
  int SetLrnPos(int mode, int pos);      // -1 for another mode
  // Modes 0 to 2; others ignored. 0.
  int SetLrnTotalS(int mode, int seconds);
  int SetLrnFrst(int mode, int time);
  int SetLrnLast(int mode, int time);
  // Kinds 1 to 5 keep the low byte of value; -1 when dilg is out of range.
  int SetDilgLrnFlag(int kind, int dilg, int value);
  bool DilgLrnFlag(int kind, int dilg) const;
  // Texts; -1 out of range.
  int SetDilgTexts(int dilg, const std::string& cmnt, const std::string& wrd);

  // Records move with the dialogues only while the model belongs to the material; a file of
  // another version is left as it is.
  void InsertDilg(int i) {
    if (!Usable()) return;
    m_dilgs.Insert(i);
    m_changed = true;
  }
  void DeleteDilg(int i) {
    if (!Usable() || m_dilgs.Count() == 0) return;
    m_dilgs.Delete(i);
    m_changed = true;
  }

 private:
  static bool TimedMode(int mode) { return mode >= 0 && mode <= 2; }

  CMtrlInfoPrivLrnMode m_modes;
  CMtrlInfoHistDilgV2 m_dilgs;
  std::string m_path;
  bool m_pathSet = false;
  bool m_loaded = false;
  bool m_fresh = false;
  bool m_changed = false;
};

}  // namespace NmPellory

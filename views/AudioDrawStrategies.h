// What a waveform view knows of dialogues and paragraph delimiters: the coloured waveform
// pictures of the window, the marks, and which mark lies under a pixel column.
#pragma once

#include <QColor>
#include <cstdint>
#include <memory>
#include <vector>

#include "AppCwIfo.h"
#include "views/AudioDrawWaveform.h"

class QPainter;

namespace NmDrawAudioWave {

// Column of t and time of column x for a window starting at begin.
inline int MsToColumn(int64_t t, int begin, int zoom) { return static_cast<int>((t - begin) / (zoom / 100.0)); }
inline int ColumnToMs(int x, int begin, int zoom) { return static_cast<int>(zoom / 100.0 * x) + begin; }

struct SAudioDrawHit {
  enum { kBegin = 0, kEnd = 1, kBody = 2, kBoundary = 3, kNoneDilg = 4, kNonePlain = 5 };
  int What = kNonePlain;
  int Type = 0;
  bool bActive = false;
  int Indx = -1;
};

// One dialogue or span of the window; x1, x2 are not clipped.
struct SAudioDrawMark {
  int x1;
  int x2;
  int Type;
  int Indx;
  bool bActive;
};

class IAudioDrawDilg {
 public:
  virtual int iSetSize(int width, int height) = 0;
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iClear() = 0;
  virtual ~IAudioDrawDilg() {}
};

// Shared part: the courseware, the sampler and the colour classes of the columns.
class CAudioDrawDilgBase : public IAudioDrawDilg {
 public:
  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iClear() override;
  // Decodes the window; composing then draws its wave.
  int aReadWindow(int begin, int zoom);
  int jWidth() const { return m_nWidth; }
  int jHeight() const { return m_nHeight; }
  int jBegin() const { return m_nBegin; }
  int jZoom() const { return m_nZoom; }
  const std::vector<SAudioDrawMark>& jMarks() const { return m_Marks; }
  NmComm::CAudioDrawWaveform& Sampler() { return m_Sampler; }

  // The dialogues [first, last] that lie in [wb, we] by bisection over count dialogues; false
  // when none does. A dialogue that covers the window counts; with minusOne a dialogue without
  // times yet sends the search to lower indices.
  template <class TGet>
  static bool FindDilgsInWindow(TGet get, int count, int wb, int we, bool minusOne, int* first, int* last);

 protected:
  CAudioDrawDilgBase() = default;
  // A new size: until the next read the columns show their background only.
  void uSizeChanged() { m_bWaveRead = false; }
  // Columns [x1, x2) of buffer in colour class cls (0 normal, 1 dialogue, 2 active): the class's
  // background and the wave of the window last read.
  void uPaintColumns(uint32_t* buffer, int cls, int x1, int x2) const;
  // Records of the window's dialogues with the active one marked.
  void uCollectDilgs(const NmGlblDef::SActvPos* active, bool minusOne);

  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NmComm::CAudioDrawWaveform m_Sampler;
  int m_nZoom = 2000;
  int m_nBegin = -1;
  int m_nWidth = -1;
  int m_nHeight = -1;
  bool m_bWaveRead = false;
  std::vector<SAudioDrawMark> m_Marks;
};

// The two editing variants: colour segments, hit lists.
class CAudioDrawDilgEdit : public CAudioDrawDilgBase {
 public:
  struct SSegment {
    int cls;
    int x1;
    int x2;
  };
  struct SColHit {
    int What;
    int Type;
    bool bActive;
    int x1;
    int x2;
    int Indx;
  };

  int iSetSize(int width, int height) override;
  int iClear() override;
  // Takes the records of the window and builds segments and hit lists from them.
  void aSetMarks(const std::vector<SAudioDrawMark>& marks);
  int aCompose(uint32_t* buffer) const;
  void aDrawMarks(QPainter* painter) const;
  // -1 when x lies outside [0, width).
  int aHitTest(int x, SAudioDrawHit* hit, bool ctrl) const;
  const std::vector<SSegment>& jSegments() const { return m_Segments; }

 protected:
  CAudioDrawDilgEdit(bool plain) : m_bPlain(plain) {}
  bool m_bPlain;
  std::vector<SSegment> m_Segments;
  std::vector<std::vector<SColHit>> m_Hits;
};

class CAudioDrawDilgModiPlain : public CAudioDrawDilgEdit {
 public:
  CAudioDrawDilgModiPlain() : CAudioDrawDilgEdit(true) {}
  // -1 when the width is below 1.
  int aPrepareMarks(const NmGlblDef::SActvPos& active, bool marking, int markBeginMs, int playingMs);
};

class CAudioDrawDilgModiDilg : public CAudioDrawDilgEdit {
 public:
  CAudioDrawDilgModiDilg() : CAudioDrawDilgEdit(false) {}
  int aPrepareMarks(const NmGlblDef::SActvPos& active, bool newSpan, int newBeginMs, int newEndMs);
};

// The paragraph view's variant: dialogues shown, not hit.
class CAudioDrawDilg : public CAudioDrawDilgBase {
 public:
  CAudioDrawDilg() = default;
  int iSetSize(int width, int height) override;
  int aPrepareMarks();
  int aCompose(uint32_t* buffer) const;
  void aDrawMarks(QPainter* painter) const;
};

// ---- paragraph delimiters ----

struct SDlmtHit {
  int Type = 0;
  bool bActive = false;
  int Ms = 0;
  int Indx = 0;
};

class IAudioDrawPrgpDlmt {
 public:
  virtual int iSetSize(int width, int height) = 0;
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iClear() = 0;
  virtual ~IAudioDrawPrgpDlmt() {}
};

class CAudioDrawPrgpDlmt : public IAudioDrawPrgpDlmt {
 public:
  struct SRecord {
    int Type;
    int Indx;
    int Ms;
    int x;
    bool bActive;
  };

  int iSetSize(int width, int height) override;
  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iClear() override { return 0; }
  int aRebuild(int begin, int zoom);
  int aRebuild(int begin, int zoom, const NmGlblDef::SActvPos& active, bool timePoint, int timePointMs);
  // Same, from delimiter times given directly (index i at dlmts[i]).
  int aRebuildFrom(const std::vector<int>& dlmts, int begin, int zoom, const NmGlblDef::SActvPos* active,
                   bool timePoint, int timePointMs);
  int aHitTest(int x, SDlmtHit* hit) const;
  void aDraw(QPainter* painter) const;
  const std::vector<SRecord>& jRecords() const { return m_Records; }

 private:
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoPrgp* m_pIPrgp = nullptr;
  int m_nZoom = 2000;
  int m_nBegin = -1;
  int m_nWidth = -1;
  int m_nHeight = -1;
  std::vector<SRecord> m_Records;
  std::vector<SDlmtHit> m_Columns;
};

template <class TGet>
bool CAudioDrawDilgBase::FindDilgsInWindow(TGet get, int count, int wb, int we, bool minusOne, int* first,
                                           int* last) {
  if (count <= 0) return false;
  auto touches = [&](int b, int e) { return (b >= wb && b <= we) || (e >= wb && e <= we); };
  int lo = 0, hi = count, mid = count / 2, found = -1;
  for (int step = 0; step < 30; ++step) {
    int b = 0, e = 0;
    get(mid, &b, &e);
    if (touches(b, e) || (b <= wb && e >= we && !(minusOne && (b == -1 || e == -1)))) {
      found = mid;
      break;
    }
    if (minusOne && (b == -1 || e == -1)) {
      hi = mid;
      mid = (mid + lo) / 2;
    } else if (b > wb) {
      hi = mid;
      mid = (lo + mid) / 2;
    } else {
      lo = mid;
      mid = (mid + hi) / 2;
    }
    if (mid == lo && mid == hi) break;
    if (mid >= count) break;
  }
  if (found < 0) return false;
  int f = found, l = found;
  for (;;) {
    if (f - 1 < 0) break;
    int b = 0, e = 0;
    get(f - 1, &b, &e);
    if (!touches(b, e)) break;
    --f;
  }
  for (;;) {
    if (l + 1 >= count) break;
    int b = 0, e = 0;
    get(l + 1, &b, &e);
    if (!touches(b, e)) break;
    ++l;
  }
  *first = f;
  *last = l;
  return true;
}

}  // namespace NmDrawAudioWave

// The dialogue drawers of the study strips: short marks in the pixel columns that dialogues
// cover. The simple one (time strip) draws into the background image; the complex one (dialogue
// strip) also keeps, per column, which dialogue covers it.
#pragma once

#include <memory>
#include <vector>

#include "playback/TThumbDrawOps.h"

class QPainter;

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
}  // namespace NiCwIfo

namespace NmPlayCw {
namespace NmThumbnail {

struct SThumbPixelDilg {
  int state;     // 2 a dialogue covers the column, 4 a gap
  int dilgIndx;  // -1 in a gap
};

enum { kThumbPixel_Dilg = 2, kThumbPixel_Gap = 4 };

class CThumbDrawDilgBase {
 public:
  CThumbDrawDilgBase();
  virtual ~CThumbDrawDilgBase();
  virtual void SetWidth(int width);

  void SetCw(NiCwIfo::ICwIfo* cw);
  // Refills the list, one item per dialogue in dialogue order.
  void LoadDilgs();
  const std::vector<SThumbDilgItem>& Items() const { return m_Items; }

  // Columns x1 .. x2 - 1 that a dialogue covers on a strip of width w; x2 may reach w.
  static void CoveredColumns(int beginMs, int endMs, double scale, int w, int* x1, int* x2);

 protected:
  bool uLoaded() const;
  // Fills states (w entries) with 4, then 2 for every covered column, indices into dilgs when given.
  void uMap(double scale, int w, SThumbPixelDilg* map) const;
  // One pass of lines per colour: covered columns, then the others.
  static void uDrawColumns(QPainter* painter, const SThumbPixelDilg* map, int w, int h);

  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  std::vector<SThumbDilgItem> m_Items;
};

class CThumbDrawDilgSimple : public CThumbDrawDilgBase {
 public:
  void SetWidth(int width) override;
  // -1 when the courseware is not loaded, else 0.
  int Draw(QPainter* painter, int w, int h, double scale);
  // -1 before the first Draw; otherwise the millisecond of column x. 0.
  int PixelToMs(int x, int* ms) const;

 private:
  int m_nWidth = 0;
  double m_dScale = 0.0;
};

class CThumbDrawDilgComplex : public CThumbDrawDilgBase {
 public:
  CThumbDrawDilgComplex();
  ~CThumbDrawDilgComplex() override;
  void SetWidth(int width) override;
  void MapDilgs(double scale);
  // -1 when the courseware is not loaded, else 0.
  int Draw(QPainter* painter, int h);
  // Copies entry x; -1 for a column outside the map.
  int GetPixelDilg(int x, SThumbPixelDilg* out) const;
  int Width() const { return m_nWidth; }

 private:
  std::unique_ptr<SThumbPixelDilg[]> m_pMap;
  int m_nWidth = -1;
};

}  // namespace NmThumbnail
}  // namespace NmPlayCw

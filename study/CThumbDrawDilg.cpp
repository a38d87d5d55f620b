/*
 * Turns dialogue times into pixel columns and paints those columns in one colour and the gaps in
 * another. SetCw only stores the interfaces, so LoadDilgs has to follow it before new dialogues
 * appear. The simple drawer builds a temporary map in each Draw and remembers width and scale for
 * PixelToMs. The complex drawer keeps its map: SetWidth sizes it, MapDilgs fills it, and Draw and
 * GetPixelDilg read it.
 */
#include "study/CThumbDrawDilg.h"

#include <QLine>
#include <QPainter>
#include <QVector>

#include "AppCwIfo.h"

namespace NmPlayCw {
namespace NmThumbnail {

namespace {

const QColor kCoveredColour(173, 207, 232);

// x * scale + 0.5 truncated towards zero, kept inside int.
int ToColumn(int ms, double scale) {
  // Clamped before the cast because converting a double outside the int range is undefined.
  double v = ms * scale + 0.5;
  if (v > 2.0e9) v = 2.0e9;
  if (v < -2.0e9) v = -2.0e9;
  return static_cast<int>(v);
}

}  // namespace

CThumbDrawDilgBase::CThumbDrawDilgBase() {}

CThumbDrawDilgBase::~CThumbDrawDilgBase() {}

void CThumbDrawDilgBase::SetWidth(int) {}

void CThumbDrawDilgBase::SetCw(NiCwIfo::ICwIfo* cw) {
  m_pICw = cw;
  m_pIDilg = cw ? cw->getIntfDilg() : nullptr;
}

bool CThumbDrawDilgBase::uLoaded() const { return m_pICw && m_pICw->iGetIsLoaded() && m_pIDilg; }

void CThumbDrawDilgBase::LoadDilgs() {
  LoadDilgItems(m_pIDilg, &m_Items);
}

void CThumbDrawDilgBase::CoveredColumns(int beginMs, int endMs, double scale, int w, int* x1, int* x2) {
  int a = ToColumn(beginMs, scale);
  int b = ToColumn(endMs, scale);
  // A dialogue shorter than a column still gets one: at scale 0.1, 1000 to 1003 ms gives 100 and
  // 100, widened to 100 and 101, which covers column 100.
  if (a == b) ++b;
  if (a < 0) a = 0;
  if (a > w - 1) a = w - 1;
  // The exclusive end may reach w, so the last column is covered like the others.
  if (b > w) b = w;
  *x1 = a;
  *x2 = b;
}

void CThumbDrawDilgBase::uMap(double scale, int w, SThumbPixelDilg* map) const {
  for (int x = 0; x < w; ++x) map[x] = {kThumbPixel_Gap, -1};
  // Where dialogues share a column, the later one in the list overwrites the earlier and owns it.
  for (const SThumbDilgItem& it : m_Items) {
    int x1 = 0, x2 = 0;
    CoveredColumns(it.beginMs, it.endMs, scale, w, &x1, &x2);
    for (int x = x1; x < x2; ++x) map[x] = {kThumbPixel_Dilg, it.dilgIndx};
  }
}

void CThumbDrawDilgBase::uDrawColumns(QPainter* painter, const SThumbPixelDilg* map, int w, int h) {
  // Lines are collected per colour so that the pen changes twice, not once per column.
  QVector<QLine> covered;
  QVector<QLine> others;
  const int bottom = h / 2;
  for (int x = 0; x < w; ++x) (map[x].state == kThumbPixel_Dilg ? covered : others).append(QLine(x, 4, x, bottom));
  painter->setPen(QPen(kCoveredColour, 1, Qt::SolidLine));
  painter->drawLines(covered);
  painter->setPen(QPen(QColor(Qt::lightGray), 1, Qt::SolidLine));
  painter->drawLines(others);
}

void CThumbDrawDilgSimple::SetWidth(int) {}

int CThumbDrawDilgSimple::Draw(QPainter* painter, int w, int h, double scale) {
  if (!uLoaded()) return -1;
  // Stored only after the load check, so a refused Draw leaves PixelToMs working with the previous
  // width and scale.
  m_nWidth = w;
  m_dScale = scale;
  if (w <= 0) return 0;
  std::unique_ptr<SThumbPixelDilg[]> states(new SThumbPixelDilg[w]);
  uMap(scale, w, states.get());
  uDrawColumns(painter, states.get(), w, h);
  return 0;
}

int CThumbDrawDilgSimple::PixelToMs(int x, int* ms) const {
  if (m_nWidth == 0 || m_dScale <= 0.0) return -1;
  *ms = static_cast<int>(x / m_dScale);
  return 0;
}

CThumbDrawDilgComplex::CThumbDrawDilgComplex() {}

CThumbDrawDilgComplex::~CThumbDrawDilgComplex() {}

void CThumbDrawDilgComplex::SetWidth(int width) {
  // An unchanged width keeps the filled map; a new one discards it, so MapDilgs must run again.
  if (width == m_nWidth) return;
  m_pMap.reset(width > 0 ? new SThumbPixelDilg[width] : nullptr);
  // Gaps until the next MapDilgs, so that a look-up before it finds no dialogue.
  for (int x = 0; x < width; ++x) m_pMap[x] = {kThumbPixel_Gap, -1};
  m_nWidth = width;
}

void CThumbDrawDilgComplex::MapDilgs(double scale) {
  if (m_nWidth <= 0) return;
  if (!m_pMap) m_pMap.reset(new SThumbPixelDilg[m_nWidth]);
  uMap(scale, m_nWidth, m_pMap.get());
}

int CThumbDrawDilgComplex::Draw(QPainter* painter, int h) {
  if (!uLoaded()) return -1;
  if (m_nWidth <= 0 || !m_pMap) return 0;
  uDrawColumns(painter, m_pMap.get(), m_nWidth, h);
  return 0;
}

int CThumbDrawDilgComplex::GetPixelDilg(int x, SThumbPixelDilg* out) const {
  if (!m_pMap || x < 0 || x >= m_nWidth) return -1;
  *out = m_pMap[x];
  return 0;
}

}  // namespace NmThumbnail
}  // namespace NmPlayCw

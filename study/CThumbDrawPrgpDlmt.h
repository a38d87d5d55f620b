// The paragraph delimiters of the study strips: a blue line with small triangles where two
// paragraphs meet.
#pragma once

#include <vector>

#include "playback/TThumbDrawOps.h"

class QPainter;

namespace NiCwIfo {
class ICwIfo;
}

namespace NmPlayCw {
namespace NmThumbnail {

class CThumbDrawPrgpDlmtBase {
 public:
  CThumbDrawPrgpDlmtBase();
  virtual ~CThumbDrawPrgpDlmtBase();
  virtual void SetWidth(int width);

  void SetCw(NiCwIfo::ICwIfo* cw) { m_pICw = cw; }
  // One delimiter between each two paragraphs: the ends of paragraphs 0 .. count - 2.
  void LoadPrgpDlmts();
  // Draws the delimiters that fall inside 0 .. w - 1; the number drawn.
  int Draw(QPainter* painter, int w, int h, double scale);
  const std::vector<SThumbPrgpDlmt>& Dlmts() const { return m_Dlmts; }

 protected:
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  std::vector<SThumbPrgpDlmt> m_Dlmts;
};

class CThumbDrawPrgpDlmt : public CThumbDrawPrgpDlmtBase {};

}  // namespace NmThumbnail
}  // namespace NmPlayCw

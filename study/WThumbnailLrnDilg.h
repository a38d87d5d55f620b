// The strip of the dialogue players: the mark is the current dialogue; a click on a dialogue
// gives its index.
#pragma once

#include "study/WThumbnailLrnBase.h"

namespace NmPlayCw {
namespace NmThumbnail {

class CThumbDrawDilgComplex;
class CThumbDrawPrgpDlmt;

class WThumbnailLrnDilg : public WThumbnailLrnBase {
  Q_OBJECT

 public:
  explicit WThumbnailLrnDilg(QWidget* parent);
  ~WThumbnailLrnDilg() override;
  int vRedraw(int layer) override;
  const CThumbDrawDilgComplex* jGetDilgDrawer() const { return m_pDilgs; }

 signals:
  void sigThumbnailDilgIndxClicked(int a_DilgIdx);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  CThumbDrawDilgComplex* m_pDilgs;
  CThumbDrawPrgpDlmt* m_pPrgps;
};

}  // namespace NmThumbnail
}  // namespace NmPlayCw

// The strip of the time player: the mark is a position in ms; a click gives a position.
#pragma once

#include "study/WThumbnailLrnBase.h"

namespace NmPlayCw {
namespace NmThumbnail {

class CThumbDrawDilgSimple;
class CThumbDrawPrgpDlmt;

class WThumbnailLrnTime : public WThumbnailLrnBase {
  Q_OBJECT

 public:
  explicit WThumbnailLrnTime(QWidget* parent);
  ~WThumbnailLrnTime() override;
  int vRedraw(int layer) override;

 signals:
  void sigThumbnailPosMsClicked(int a_PosMs);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  CThumbDrawDilgSimple* m_pDilgs;
  CThumbDrawPrgpDlmt* m_pPrgps;
};

}  // namespace NmThumbnail
}  // namespace NmPlayCw

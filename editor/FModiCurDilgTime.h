// The caption "Current Dialogue No.n" of the active dialogue in the dialogue and plain modes.
#pragma once

#include <QWidget>

#include "AppCwIfo.h"
#include "base/GlblDef.h"

class QLabel;

namespace NmPlayCwModi {
namespace NmDilg {

class FModiCurDilgTime : public QWidget {
  Q_OBJECT
 public:
  explicit FModiCurDilgTime(QWidget* parent = nullptr);

  int iSetCw(NiCwIfo::ICwIfo* cw);
  // Takes the audio length.
  int iOpenCw();
  // A dialogue position enables the caption and is kept; any other disables and empties it.
  int iSetActvPos(const NmGlblDef::SActvPos* pos);
  // Reads the kept dialogue's times again.
  int iRefreshTimes();

  QString jCaption() const;
  const NmGlblDef::SActvPos& jActvPos() const { return m_ActvPos; }
  int jAuLenMs() const { return m_AuLenMs; }

 private:
  NiCwIfo::ICwIfo* m_pICw = nullptr;
  NiCwIfo::ICwIfoModi* m_pIModi = nullptr;
  NiCwIfo::ICwIfoDilg* m_pIDilg = nullptr;
  NmGlblDef::SActvPos m_ActvPos;
  QLabel* m_pLabel;
  int m_AuLenMs = 0;
};

}  // namespace NmDilg
}  // namespace NmPlayCwModi

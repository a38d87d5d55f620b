// The play controller base of the editor's translation mode: no sound and no audio page, only the
// courseware and its play state.
#pragma once

#include "editor/IPlayCwModi.h"
#include "playback/EnPlayStts.h"

namespace NmPlayCwModi {

class WPlayCwModiBaseSmpl : public IPlayCwModi {
  Q_OBJECT

 public:
  explicit WPlayCwModiBaseSmpl(QWidget* parent);
  ~WPlayCwModiBaseSmpl() override;

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iSetTag(int tag) override;
  int iActivate() override;
  int iDeActivate() override;
  int iOpenCw() override;
  int iCloseCw() override;
  int iCtrlStop() override;

  EnPlayStts PlayStts() const { return m_nPlayStts; }
  EnPlayStts PrevPlayStts() const { return m_nPrevPlayStts; }
  int Tag() const { return m_nTag; }

 protected:
  int uSetCwChild() override { return 0; }
  int uOpenCwChild() override { return 0; }
  int uCloseCwChild() override { return 0; }
  void aChangePlayStts(EnPlayStts stts);

  NiCwIfo::ICwIfo* m_pICwIfo = nullptr;
  NiCwIfo::ICwIfoDilg* m_pICwIfoDilg = nullptr;
  NiCwIfo::ICwIfoModi* m_pICwIfoModi = nullptr;
  EnPlayStts m_nPlayStts = kPlayStts_Closed;
  EnPlayStts m_nPrevPlayStts = kPlayStts_Closed;
  int m_nTag = 0;
};

}  // namespace NmPlayCwModi

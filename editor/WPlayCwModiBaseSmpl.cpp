#include "editor/WPlayCwModiBaseSmpl.h"

#include "editor/ModiLog.h"

namespace NmPlayCwModi {

namespace {

bool IsAudioOpen(EnPlayStts s) { return s == kPlayStts_Stopped || s == kPlayStts_Playing || s == kPlayStts_Paused; }

}  // namespace

WPlayCwModiBaseSmpl::WPlayCwModiBaseSmpl(QWidget* parent) : IPlayCwModi(parent) {
  setMinimumHeight(350);
  setMaximumHeight(600);
}

WPlayCwModiBaseSmpl::~WPlayCwModiBaseSmpl() {}

void WPlayCwModiBaseSmpl::aChangePlayStts(EnPlayStts stts) {
  m_nPrevPlayStts = m_nPlayStts;
  m_nPlayStts = stts;
  uUpdatePlayStts();
}

int WPlayCwModiBaseSmpl::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pICwIfo = cw;
  m_pICwIfoDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pICwIfoModi = cw ? cw->getIntfModi() : nullptr;
  uSetCwChild();
  return 0;
}

int WPlayCwModiBaseSmpl::iSetTag(int tag) {
  m_nTag = tag;
  return 0;
}

int WPlayCwModiBaseSmpl::iActivate() { return 0; }

int WPlayCwModiBaseSmpl::iDeActivate() {
  if (IsAudioOpen(m_nPlayStts)) iCloseCw();
  return 0;
}

int WPlayCwModiBaseSmpl::iOpenCw() {
  NmModi::CModiLogScope scope("NmPlayCwModi::WPlayCwModiBaseSmpl::iOpenCw");
  if (IsAudioOpen(m_nPlayStts)) iCloseCw();
  uOpenCwChild();
  aChangePlayStts(kPlayStts_Stopped);
  return 0;
}

int WPlayCwModiBaseSmpl::iCloseCw() {
  if (!m_pICwIfo || !m_pICwIfo->iGetIsLoaded()) return -1;
  uCloseCwChild();
  aChangePlayStts(kPlayStts_Closed);
  return 0;
}

int WPlayCwModiBaseSmpl::iCtrlStop() { return 0; }

}  // namespace NmPlayCwModi

/*
 * Stands in for a study frame: it follows the same life cycle but only records the calls and shows
 * a text. Opening, closing and stopping need a loaded courseware and give -1 without one. Most
 * state changes end in aShow, which rebuilds the whole label from the current members.
 */
#include "study/WLrnModePlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

#include "AppCwIfo.h"

namespace NmLrnMode {

ILrnModeFrame* CreateLrnModeFrame(int kind, QWidget* parent) {
  // The check relies on kLrnMode_Extn and kLrnMode_Imit being the ends of the range; for a kind
  // outside it the caller has to handle null.
  if (kind < kLrnMode_Extn || kind > kLrnMode_Imit) return nullptr;
  return new WLrnModePlaceholder(kind, parent);
}

WLrnModePlaceholder::WLrnModePlaceholder(int kind, QWidget* parent)
    : ILrnModeFrame(parent), m_iKind(kind), m_pLabel(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  m_pLabel->setAlignment(Qt::AlignCenter);
  m_pLabel->setWordWrap(true);
  layout->addWidget(m_pLabel);
  aShow();
}

int WLrnModePlaceholder::iSetCw(NiCwIfo::ICwIfo* cw) {
  // Only the pointer is stored, and the label changes at the next activation, opening, closing or
  // refresh.
  m_pCw = cw;
  return 0;
}

int WLrnModePlaceholder::iSetSetting(NmSetting::ISetting* setting) {
  m_pSetting = setting;
  return 0;
}

int WLrnModePlaceholder::jGetActvPosMs() { return 0; }

int WLrnModePlaceholder::iActivate() {
  m_bActive = true;
  int result = 0;
  // Activation also opens a loaded courseware and so raises m_nOpen; without one it still succeeds
  // with 0.
  if (m_pCw && m_pCw->iGetIsLoaded()) result = iOpenCw();
  aShow();
  return result;
}

int WLrnModePlaceholder::iDeActivate() {
  m_bActive = false;
  if (m_pCw && m_pCw->iGetIsLoaded()) iCloseCw();
  aShow();
  return 0;
}

int WLrnModePlaceholder::iOpenCw() {
  if (!m_pCw || !m_pCw->iGetIsLoaded()) return -1;
  m_bOpen = true;
  ++m_nOpen;
  aShow();
  return 0;
}

int WLrnModePlaceholder::iCloseCw() {
  if (!m_pCw || !m_pCw->iGetIsLoaded()) return -1;
  m_bOpen = false;
  aShow();
  return 0;
}

int WLrnModePlaceholder::iCtrlPlay(bool fromBegin) {
  ++m_nPlay;
  // A play from the start counts twice over: one call with true and one with false leave m_nPlay
  // at 2 and m_nPlayFromBegin at 1.
  if (fromBegin) ++m_nPlayFromBegin;
  return 0;
}

int WLrnModePlaceholder::iCtrlStop() {
  if (!m_pCw || !m_pCw->iGetIsLoaded()) return -1;
  return 0;
}

int WLrnModePlaceholder::iRefreshCwChanged() {
  ++m_nRefresh;
  aShow();
  return 0;
}

// Declines every key, leaving it to the caller.
bool WLrnModePlaceholder::iKeyPressEvent(QKeyEvent*) { return false; }

QString WLrnModePlaceholder::ShownText() const { return m_pLabel->text(); }

void WLrnModePlaceholder::aShow() {
  const QString mode = m_iKind == kLrnMode_Extn ? tr("Extensive listening")
                       : m_iKind == kLrnMode_Listen ? tr("Intensive listening")
                                                    : tr("Imitation");
  QString text = mode + "\n" + tr("This study mode is not built yet.");
  if (m_pCw && m_pCw->iGetIsLoaded()) {
    const wchar_t* base = m_pCw->iGetBaseName();
    NiCwIfo::ICwIfoDilg* dilg = m_pCw->getIntfDilg();
    // The merged list also holds the gaps between dialogues: count the target dialogues.
    int count = 0;
    // Without a dialogue interface n is 0, and the text reports no dialogues.
    for (int i = 0, n = dilg ? dilg->iGetDilgCount() : 0; i < n; ++i) {
      int kind = 0, trgt = -1, natv = -1;
      // Entries with trgt 0, -1 and 1 count as two dialogues; an entry whose info cannot be read
      // is left out.
      if (dilg->iGetDilgMergInfo(i, &kind, &trgt, &natv) == 0 && trgt >= 0) ++count;
    }
    text += "\n\n" + QString::fromWCharArray(base ? base : L"") + "\n" +
            tr("%n dialogue(s)", "", count);
  }
  m_pLabel->setText(text);
}

}  // namespace NmLrnMode

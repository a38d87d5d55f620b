// The line-number column beside a script view: one row per drawn line, the active position
// marked by a translucent band, clicks turned into signals.
#pragma once

#include <QVector>
#include <QWidget>

#include "AppCwIfo.h"
#include "base/GlblDefMeta.h"
#include "playback/TScriptLabelOps.h"

namespace UiDrawCwModi {
namespace UiDrawLabel {

class IDrawLabelModi {
 public:
  virtual int iSetCw(NiCwIfo::ICwIfo* cw) = 0;
  virtual int iClear() = 0;
  virtual int iReset() = 0;
  // True when the label is shorter than bottom.
  virtual bool iAddEntry(int line, int y, int bottom) = 0;
  virtual int iUpdate() = 0;
  virtual int iSetDrawPos(const NmGlblDef::SDrawPos& pos) = 0;

 protected:
  ~IDrawLabelModi() = default;
};

using SLabelEntry = NmPlayCw::NmScriptLabel::SLabelEntry;

class WDrawLabelBase : public QWidget, public IDrawLabelModi {
  Q_OBJECT

 public:
  explicit WDrawLabelBase(QWidget* parent = nullptr);

  int iSetCw(NiCwIfo::ICwIfo* cw) override;
  int iClear() override;
  int iReset() override { return iClear(); }
  bool iAddEntry(int line, int y, int bottom) override;
  int iUpdate() override;

  const QVector<SLabelEntry>& jGetEntries() const { return m_Entries; }

 protected:
  // The first entry with top < y < bottom, dialogues only when dilgOnly; null for none.
  const SLabelEntry* aEntryAt(int y, bool dilgOnly) const {
    return NmPlayCw::NmScriptLabel::EntryAt(m_Entries, y, dilgOnly);
  }

  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoEvt* m_pEvt = nullptr;
  QVector<SLabelEntry> m_Entries;
};

class WDrawLabelPosBase : public WDrawLabelBase {
  Q_OBJECT

 public:
  explicit WDrawLabelPosBase(QWidget* parent = nullptr);

  int iClear() override;
  int iReset() override { return iClear(); }
  int iUpdate() override;
  int iSetDrawPos(const NmGlblDef::SDrawPos& pos) override;

  bool jMarkShown() const { return m_bMarkShown; }
  int jMarkTop() const { return m_nMarkTop; }
  int jMarkBottom() const { return m_nMarkBottom; }
  // The number written beside a dialogue entry.
  QString jNumberText(const SLabelEntry& e) const { return QString::asprintf("%d", e.index + m_nNumberBase); }

 signals:
  void sigLabelDilgClicked(int a_DilgIdx);

 protected:
  void uCalcMark();
  void aPaint();

  NmGlblDef::SDrawPos m_ActvPos;
  int m_nMarkTop = 0;
  int m_nMarkBottom = 0;
  bool m_bMarkShown = false;
  int m_nNumberBase = 1;
};

class WDrawLabelDilgIndx : public WDrawLabelPosBase {
  Q_OBJECT

 public:
  explicit WDrawLabelDilgIndx(QWidget* parent = nullptr) : WDrawLabelPosBase(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class WDrawLabelAllEvt : public WDrawLabelPosBase {
  Q_OBJECT

 public:
  // Counts from 1, as the other modes and the waveform do.
  explicit WDrawLabelAllEvt(QWidget* parent = nullptr) : WDrawLabelPosBase(parent) {}

 signals:
  void sigActvPosClicked(NmGlblDef::SDrawPos a_DrawPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace UiDrawLabel
}  // namespace UiDrawCwModi

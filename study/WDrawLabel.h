// The narrow columns beside the study script views: the position column (rows shaded, paragraph
// ends marked, the played position boxed) and the level columns (one digit per dialogue, a menu
// to change it).
#pragma once

#include <QVector>
#include <QWidget>

#include "base/GlblDef.h"
#include "playback/TScriptLabelOps.h"

class QAction;
class QMenu;

namespace NiCwIfo {
class ICwIfo;
class ICwIfoDilg;
class ICwIfoEvt;
}  // namespace NiCwIfo

namespace UiDrawCw {
namespace UiDrawLabel {

using SLabelEntry = NmPlayCw::NmScriptLabel::SLabelEntry;

class WDrawLabelBase : public QWidget {
  Q_OBJECT

 public:
  explicit WDrawLabelBase(QWidget* parent);

  virtual int iSetCw(NiCwIfo::ICwIfo* cw);
  virtual int iClear();
  virtual int iReset() { return iClear(); }
  // True when the label is shorter than bottom.
  virtual bool iAddEntry(int evt, int y, int bottom);
  virtual int iUpdate();

  const QVector<SLabelEntry>& jGetEntries() const { return m_Entries; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  // The first dialogue entry strictly around y, or null.
  const SLabelEntry* aDilgEntryAt(int y) const { return NmPlayCw::NmScriptLabel::EntryAt(m_Entries, y, true); }

  NiCwIfo::ICwIfo* m_pCw = nullptr;
  NiCwIfo::ICwIfoDilg* m_pDilg = nullptr;
  NiCwIfo::ICwIfoEvt* m_pEvt = nullptr;
  QVector<SLabelEntry> m_Entries;
};

class WDrawLabelPosBase : public WDrawLabelBase {
  Q_OBJECT

 public:
  explicit WDrawLabelPosBase(QWidget* parent);

  int iClear() override;
  int iUpdate() override;
  virtual int iSetDrawPos(const NmGlblDef::SDrawPos& pos);

  bool jGetMarkValid() const { return m_bMarkValid; }
  int jGetMarkTop() const { return m_nMarkTop; }
  int jGetMarkBottom() const { return m_nMarkBottom; }

 signals:
  void sigLabelDilgClicked(int a_DilgIdx);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void uCalcMark();

  NmGlblDef::SDrawPos m_PlayPos;
  int m_nMarkTop = 0;
  int m_nMarkBottom = 0;
  bool m_bMarkValid = false;
};

class WDrawLabelLrnPos : public WDrawLabelPosBase {
  Q_OBJECT

 public:
  explicit WDrawLabelLrnPos(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class WDrawLabelDiff : public WDrawLabelBase {
  Q_OBJECT

 public:
  // kind 1 importance, otherwise a difficulty kind.
  WDrawLabelDiff(int kind, QWidget* parent);
  ~WDrawLabelDiff() override;

  int jGetKind() const { return m_nKind; }
  QMenu* jGetMenu() const { return m_pMenu; }

 signals:
  void sigSetDiff(int a_DilgIdx);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int m_nKind;
  QMenu* m_pMenu;
  int m_nActionCount;
  QAction** m_ppActions;
};

}  // namespace UiDrawLabel
}  // namespace UiDrawCw

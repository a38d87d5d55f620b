/*
 * Draws the narrow columns beside the script rows and answers clicks on them. A column is cleared,
 * given its entries with their top and bottom, and then updated; painting and hit tests work from
 * these stored entries. The position column derives a marked band from the entries and the played
 * position, so it has to be updated after the last entry. The level column keeps no levels of its
 * own: it reads them from the courseware while painting and writes the menu choice back there.
 */
#include "study/WDrawLabel.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "AppCwIfo.h"
#include "study/StudyDraw.h"

namespace UiDrawCw {
namespace UiDrawLabel {

WDrawLabelBase::WDrawLabelBase(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_MouseTracking); }

// A null courseware clears all three pointers. The entries stay, so a caller that changes the
// courseware has to clear and refill the column.
int WDrawLabelBase::iSetCw(NiCwIfo::ICwIfo* cw) {
  m_pCw = cw;
  m_pDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pEvt = cw ? cw->getIntfEvt() : nullptr;
  return 0;
}

int WDrawLabelBase::iClear() {
  m_Entries.clear();
  update();
  return 0;
}

// The entry is added whatever the result. With a height of 400, a row ending at 400 gives false
// and one ending at 401 gives true.
bool WDrawLabelBase::iAddEntry(int evt, int y, int bottom) {
  NmPlayCw::NmScriptLabel::AddEntry(&m_Entries, m_pEvt, NmPlayCw::NmScriptLabel::TypeDilgIfKind1, evt, y, bottom);
  return height() < bottom;
}

int WDrawLabelBase::iUpdate() {
  update();
  return 0;
}

void WDrawLabelBase::mouseMoveEvent(QMouseEvent* event) {
  setCursor(aDilgEntryAt(event->pos().y()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// ---- position columns ----

WDrawLabelPosBase::WDrawLabelPosBase(QWidget* parent) : WDrawLabelBase(parent) {}

// The band was computed from the entries that are dropped here. m_PlayPos is kept, so iUpdate can
// find the band again once the column is refilled.
int WDrawLabelPosBase::iClear() {
  m_bMarkValid = false;
  return WDrawLabelBase::iClear();
}

// The rows may have moved although the played position has not, so the band is computed again.
int WDrawLabelPosBase::iUpdate() {
  uCalcMark();
  update();
  return 0;
}

int WDrawLabelPosBase::iSetDrawPos(const NmGlblDef::SDrawPos& pos) {
  m_PlayPos.Kind = pos.Kind;
  m_PlayPos.EvtIndx = pos.EvtIndx;
  m_PlayPos.Ms = pos.Ms;
  uCalcMark();
  update();
  return 0;
}

void WDrawLabelPosBase::uCalcMark() {
  m_bMarkValid = NmPlayCw::NmScriptLabel::CalcMark(m_Entries, m_pEvt, m_PlayPos.Kind, m_PlayPos.EvtIndx, &m_nMarkTop,
                                                   &m_nMarkBottom);
}

void WDrawLabelPosBase::mouseReleaseEvent(QMouseEvent* event) {
  const SLabelEntry* e = aDilgEntryAt(event->pos().y());
  if (e && e->index != -1) emit sigLabelDilgClicked(e->index);
}

WDrawLabelLrnPos::WDrawLabelLrnPos(QWidget* parent) : WDrawLabelPosBase(parent) {}

void WDrawLabelLrnPos::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  const QColor shade = MarkColor().lighter(180);
  p.setOpacity(0.2);
  p.setPen(shade);
  p.setBrush(QBrush(shade, Qt::SolidPattern));
  // QRect counts both corner points as inside, hence the - 1: a row from 10 to 30 gives a
  // rectangle 20 high.
  for (const SLabelEntry& e : m_Entries)
    if (e.type == 0) p.drawRect(QRect(QPoint(0, e.top), QPoint(w - 1, e.bottom - 1)));

  p.setOpacity(0.8);
  p.setPen(Qt::black);
  for (const SLabelEntry& e : m_Entries) {
    if (e.type == 1) NmPlayCw::NmScriptLabel::DrawDlmtSign(&p, e, w);
  }

  // Painted last so that the band lies over the row shades and paragraph signs.
  if (m_bMarkValid) {
    const QColor mark = MarkColor().lighter(140);
    p.setOpacity(0.8);
    p.setPen(mark);
    p.setBrush(QBrush(mark, Qt::SolidPattern));
    p.drawRect(QRect(QPoint(0, m_nMarkTop), QPoint(w - 1, m_nMarkBottom - 1)));
  }
}

// ---- level columns ----

WDrawLabelDiff::WDrawLabelDiff(int kind, QWidget* parent)
    : WDrawLabelBase(parent), m_nKind(kind), m_pMenu(new QMenu(this)), m_nActionCount(LevelCount()),
      m_ppActions(new QAction*[m_nActionCount]) {
  setToolTip(kind == 1 ? QCoreApplication::translate("DrawMtrl", "Click to Set Important Level. ")
                       : QCoreApplication::translate("DrawMtrl", "Click to Set Difficulty Level. "));
  // The position in m_ppActions is also the level that gets stored, so the actions have to stay in
  // this order.
  for (int i = 0; i < m_nActionCount; ++i) {
    m_ppActions[i] = new QAction(QString::number(i), this);
    m_ppActions[i]->setCheckable(true);
    m_pMenu->addAction(m_ppActions[i]);
  }
}

// Frees just the array; the actions are children of this widget and Qt deletes them.
WDrawLabelDiff::~WDrawLabelDiff() { delete[] m_ppActions; }

void WDrawLabelDiff::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  p.setFont(QFont(QStringLiteral("Times"), 14));
  p.drawText(QRect(QPoint(0, 2), QPoint(w - 1, 17)), Qt::AlignCenter,
             m_nKind == 1 ? QStringLiteral("I") : QStringLiteral("D"));
  if (!m_pDilg) return;
  for (const SLabelEntry& e : m_Entries) {
    if (e.type != 0) continue;
    const int level = ClampLevel(m_pDilg->iGetDilgDiff(m_nKind, e.index));
    p.setPen(LevelColor(level));
    // Both edges are moved down by 2, so the digit's box keeps the row's height: a row from 10 to
    // 30 is drawn in 12 to 31 inclusive.
    p.drawText(QRect(QPoint(0, e.top + 2), QPoint(w - 1, e.bottom + 1)), Qt::AlignCenter, QString::asprintf("%d", level));
  }
}

void WDrawLabelDiff::mouseReleaseEvent(QMouseEvent* event) {
  const SLabelEntry* e = aDilgEntryAt(event->pos().y());
  if (!e || e->index == -1 || !m_pDilg) return;
  // Copied before the menu opens, because exec runs its own event loop. A rebuild during it could
  // change m_Entries and leave e dangling.
  const int dilg = e->index;
  const int current = ClampLevel(m_pDilg->iGetDilgDiff(m_nKind, dilg));
  for (int i = 0; i < m_nActionCount; ++i) m_ppActions[i]->setChecked(false);
  if (current < m_nActionCount) m_ppActions[current]->setChecked(true);
  // Null when the menu is dismissed. No action matches then, and nothing is stored or sent.
  QAction* chosen = m_pMenu->exec(event->globalPos());
  for (int i = 0; i < m_nActionCount; ++i) {
    if (chosen != m_ppActions[i]) continue;
    // Choosing the level already set neither writes nor signals.
    if (i != current) {
      m_pDilg->iSetDilgDiff(m_nKind, dilg, static_cast<uint8_t>(i));
      emit sigSetDiff(dilg);
    }
    return;
  }
}

}  // namespace UiDrawLabel
}  // namespace UiDrawCw

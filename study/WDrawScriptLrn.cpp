/*
 * Lays out one language of the courseware rows as graphics items and turns mouse input into
 * signals. A fill begins with bReload at a first event and goes on with bAddEvtItem for the events
 * that follow, each call returning the row's lower edge and whether the window is full. The
 * dialogues from m_nFirstDilg up to, but not including, m_nNextDilg are those in the window; this
 * holds only if events are added in order and without gaps. Level refresh and highlighting both
 * test that range before they search the scene.
 */
#include "study/WDrawScriptLrn.h"

#include <QCoreApplication>
#include <QFont>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPen>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>

#include "AppCwIfo.h"
#include "study/DrawDilgItemLrn.h"

namespace UiDrawCw {
namespace UiDrawScriptLrn {

using namespace UiDrawDilgItemLrn;

WDrawScriptLrnBase::WDrawScriptLrnBase(QWidget* parent) : QGraphicsView(parent), m_pScene(new QGraphicsScene(this)) {
  setScene(m_pScene);
  setFrameShape(QFrame::WinPanel);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A placeholder until the first resize. At this size plan.w - 7 is -6, so a dialogue row gets no
  // items yet.
  m_pScene->setSceneRect(0, 0, 1, 1);
}

int WDrawScriptLrnBase::bSetCw(NiCwIfo::ICwIfo* cw) {
  m_pCw = cw;
  m_pDilg = cw ? cw->getIntfDilg() : nullptr;
  m_pEvt = cw ? cw->getIntfEvt() : nullptr;
  return 0;
}

int WDrawScriptLrnBase::bSetLang(int lang) {
  m_nLang = lang;
  return 0;
}

int WDrawScriptLrnBase::bClear() {
  m_pScene->clear();
  return 0;
}

int WDrawScriptLrnBase::bReload(int firstEvt) {
  m_pScene->clear();
  if (!m_pEvt) return 0;
  const int n = m_pEvt->iGetEvtCount();
  // Paragraph events at the start are passed over. If the first dialogue found is 7, the range
  // starts empty as 7 to 7 and each dialogue added moves its end by one.
  for (int e = std::max(firstEvt, 0); e < n; ++e) {
    int kind = 0;
    int index = -1;
    m_pEvt->iGetEvtInfo(e, &kind, &index);
    if (kind == 1) {
      m_nFirstDilg = index;
      m_nNextDilg = index;
      break;
    }
  }
  return 0;
}

// Any kind other than 1 or 2 gives -1 and leaves *bottom as it was.
int WDrawScriptLrnBase::bAddEvtItem(int evt, int y, int* bottom) {
  if (!m_pEvt) return -1;
  int kind = 0;
  int index = -1;
  m_pEvt->iGetEvtInfo(evt, &kind, &index);
  if (kind == 1) return vAddDilgItem(index, y, bottom);
  if (kind == 2) return uAddPrgpItem(index, y, bottom);
  return -1;
}

// Language 1 reads the target text and 2 the native text; another value yields an empty text and
// no bitmap. A null text counts as empty.
WDrawScriptLrnBase::SRowPlan WDrawScriptLrnBase::aPlanRow(int dilgIndx) const {
  SRowPlan plan{};
  plan.w = static_cast<int>(m_pScene->sceneRect().width());
  plan.h = static_cast<int>(m_pScene->sceneRect().height());
  plan.bitmap = false;
  if (m_pDilg && m_nLang == 1) {
    const char* t = m_pDilg->iGetDilgTrgtTxt(dilgIndx);
    plan.text = QString::fromUtf8(t ? t : "");
    plan.bitmap = m_pDilg->iGetDilgTrgtVobSubExist(dilgIndx);
  } else if (m_pDilg && m_nLang == 2) {
    const char* t = m_pDilg->iGetDilgNatvTxt(dilgIndx);
    plan.text = QString::fromUtf8(t ? t : "");
    plan.bitmap = m_pDilg->iGetDilgNatvVobSubExist(dilgIndx);
  }
  const bool hasText = !plan.text.isEmpty();
  // A bitmap below text is indented, and the right edge is the same either way: at width 400 it is
  // 20 + 378 or 5 + 393, both 398.
  plan.bmpX = hasText ? 20 : 5;
  plan.bmpW = hasText ? plan.w - 22 : plan.w - 7;
  return plan;
}

// Draws the border between two paragraphs: index 0 puts No.1 above the line and No.2 below it.
// Index -1 stands before the first paragraph and shows only No.1, below the line.
int WDrawScriptLrnBase::uAddPrgpItem(int prgpIndx, int y, int* bottom) {
  const int w = static_cast<int>(m_pScene->sceneRect().width());
  const int h = static_cast<int>(m_pScene->sceneRect().height());
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(15);
  font.setWeight(75);

  QGraphicsLineItem* line = new QGraphicsLineItem(5.0, y + 18, w - 5, y + 18);
  QPen pen = line->pen();
  pen.setStyle(Qt::DashDotDotLine);
  line->setPen(pen);
  m_pScene->addItem(line);

  auto addText = [&](int number, int atY) {
    auto* item = new UIBase::TGraphicsTextItemCorrectBoundRect;
    item->setFont(font);
    item->setDefaultTextColor(Qt::black);
    item->setPlainText(QCoreApplication::translate("DrawMtrl", "Paragraph No.%1").arg(number));
    item->setTextWidth(w);
    const int x = (w - static_cast<int>(item->boundingRect().width())) / 2;
    item->setPos(x, atY);
    m_pScene->addItem(item);
  };
  if (prgpIndx >= 0) addText(prgpIndx + 1, y - 3);
  addText(prgpIndx + 2, y + 18);
  *bottom = y + 36;
  // With a height of 400, y = 344 still returns 0 and y = 345 returns 1.
  return y + 36 + 20 > h ? 1 : 0;
}

void WDrawScriptLrnBase::mousePressEvent(QMouseEvent* event) {
  // The widget position serves directly as a scene position. That works because the scene starts
  // at 0,0, is aligned top left, has the viewport's size and is not scaled or scrolled.
  const QList<QGraphicsItem*> hit = m_pScene->items(QPointF(event->pos()));
  for (QGraphicsItem* item : hit) {
    if (auto* dilg = dynamic_cast<CDilgItemBase*>(item)) {
      emit sigDilgClicked(dilg->jGetDilgIndx());
      return;
    }
  }
}

void WDrawScriptLrnBase::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  // Small deltas add up until they make a notch of 120. Two of 80 give no step with 80 kept, then
  // one step with 40 kept. Division truncates towards zero and the remainder keeps its sign, so
  // turning back works alike.
  const int sum = delta + m_nWheelRemain;
  const int steps = sum / 120;
  m_nWheelRemain = sum % 120;
  if (steps != 0) emit sigMouseWheeled(steps);
}

// Ignored so that the key goes on to the parent widget instead of scrolling this view.
void WDrawScriptLrnBase::keyPressEvent(QKeyEvent* event) { event->ignore(); }

void WDrawScriptLrnBase::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  const QSize s = event->size();
  // aPlanRow takes its width and height from the scene, so the scene follows the viewport. A size
  // below 1 is skipped and the last usable one stays.
  if (s != event->oldSize() && s.width() >= 1 && s.height() >= 1) m_pScene->setSceneRect(0, 0, s.width(), s.height());
}

// ---- the dialogue variant ----

WDrawScriptLrnDilg::WDrawScriptLrnDilg(int diffKind, QWidget* parent) : WDrawScriptLrnBase(parent), m_nDiffKind(diffKind) {}

int WDrawScriptLrnDilg::iSetShowMarks(bool showImpt, bool showDiff) {
  m_bShowImpt = showImpt;
  m_bShowDiff = showDiff;
  return 0;
}

int WDrawScriptLrnDilg::iRefreshDilg(int dilgIndx) {
  if (dilgIndx < m_nFirstDilg || dilgIndx >= m_nNextDilg) return 1;
  if (m_nDiffKind == 0) return 0;
  // The loop does not stop at the first match, because a dialogue can have both a text and a
  // bitmap item.
  for (QGraphicsItem* item : m_pScene->items()) {
    auto* base = dynamic_cast<CDilgItemBase*>(item);
    if (!base || base->jGetDilgIndx() != dilgIndx) continue;
    if (auto* diff = dynamic_cast<IDilgItemDiffBase*>(item)) diff->RefreshLevel();
  }
  return 0;
}

// Text comes first and the bitmap 10 pixels below it: at y = 100, a text 40 high ends at 140, the
// bitmap starts at 150 and, if 60 high, ends the row at 210. If neither is built, *bottom keeps
// the caller's value, so it must be set beforehand.
int WDrawScriptLrnDilg::vAddDilgItem(int dilgIndx, int y, int* bottom) {
  const SRowPlan plan = aPlanRow(dilgIndx);
  int bmpY = y;
  if (!plan.text.isEmpty() && plan.w - 7 > 0) {
    auto* text = new TDilgTextItemDilg(m_nDiffKind, m_nLang, m_pCw, dilgIndx, plan.w - 7, m_bShowImpt, m_bShowDiff, nullptr);
    m_pScene->addItem(text);
    text->setPos(5, y);
    *bottom = y + static_cast<int>(text->boundingRect().height());
    bmpY = *bottom + 10;
  }
  if (plan.bitmap && plan.bmpW >= 1) {
    auto* bmp = new TDilgPixmapItemDiff(m_nDiffKind, m_nLang, m_pCw, dilgIndx, plan.bmpW, nullptr);
    m_pScene->addItem(bmp);
    bmp->setPos(plan.bmpX, bmpY);
    *bottom = bmpY + std::max(bmp->jGetImgHeight(), 25);
  }
  // Counted even when the row got no items, so that the range stays in step with the events.
  ++m_nNextDilg;
  return *bottom + 20 > plan.h ? 1 : 0;
}

// ---- the time variant ----

WDrawScriptLrnTime::WDrawScriptLrnTime(QWidget* parent) : WDrawScriptLrnBase(parent) {}

// Same layout steps as in the dialogue variant, so a change to the spacing belongs in both.
int WDrawScriptLrnTime::vAddDilgItem(int dilgIndx, int y, int* bottom) {
  const SRowPlan plan = aPlanRow(dilgIndx);
  int bmpY = y;
  if (!plan.text.isEmpty() && plan.w - 7 > 0) {
    auto* text = new TDilgTextItemTime(m_nLang, m_pCw, dilgIndx, plan.w - 7, nullptr);
    m_pScene->addItem(text);
    text->setPos(5, y);
    *bottom = y + static_cast<int>(text->boundingRect().height());
    bmpY = *bottom + 10;
  }
  if (plan.bitmap && plan.bmpW >= 1) {
    auto* bmp = new TDilgPixmapItemTime(m_nLang, m_pCw, dilgIndx, plan.bmpW, nullptr);
    m_pScene->addItem(bmp);
    bmp->setPos(plan.bmpX, bmpY);
    *bottom = bmpY + std::max(bmp->jGetImgHeight(), 25);
  }
  ++m_nNextDilg;
  return *bottom + 20 > plan.h ? 1 : 0;
}

void WDrawScriptLrnTime::uHighlight(int dilgIndx, bool on) {
  for (QGraphicsItem* item : m_pScene->items()) {
    auto* base = dynamic_cast<CDilgItemBase*>(item);
    if (!base || base->jGetDilgIndx() != dilgIndx) continue;
    if (auto* time = dynamic_cast<IDilgItemTimeBase*>(item)) time->SetHighlight(on);
  }
}

// Stores the dialogue even when it is outside the window, so that iRefreshCur can highlight it
// after a later fill. A paragraph, or a position not on an event, gives -1, which removes the
// highlight and returns 1.
int WDrawScriptLrnTime::iSetPlayPos(const NmGlblDef::SDrawPos& pos) {
  int next = -1;
  if (pos.Kind == NmGlblDef::kEvtPos_OnEvt && m_pEvt) {
    int kind = 0;
    int index = -1;
    m_pEvt->iGetEvtInfo(pos.EvtIndx, &kind, &index);
    if (kind == 1) next = index;
  }
  if (uInWindow(m_nPlayDilg)) uHighlight(m_nPlayDilg, false);
  m_nPlayDilg = next;
  if (!uInWindow(next)) return 1;
  uHighlight(next, true);
  return 0;
}

// New items are added without a highlight, so this is needed after each fill of the window.
int WDrawScriptLrnTime::iRefreshCur() {
  if (uInWindow(m_nPlayDilg)) uHighlight(m_nPlayDilg, true);
  return 0;
}

}  // namespace UiDrawScriptLrn
}  // namespace UiDrawCw

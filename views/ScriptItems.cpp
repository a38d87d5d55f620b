/*
 * Draws the parts of a script row in a graphics scene: dialogue texts that can be edited in place,
 * subtitle bitmaps, clickable buttons and the arrow linking two texts. Texts and bitmaps are read
 * from the courseware by merged dialogue index; a text edit goes back through the modify interface
 * and is announced by a signal carrying that index. A long text shows only its start, and the
 * hidden rest is joined on again when an edit is written. An arrow holds plain pointers to its two
 * texts and reads their geometry and confirmation state, so they must live as long as the arrow is
 * in use.
 */
#include "views/ScriptItems.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "base/AppDirs.h"
#include "base/DbgGlobal.h"

namespace UiDrawCwModi {
namespace UiScriptModi {
namespace UiDilgItemModi {

namespace {

QPen BorderPen(const QColor& c) {
  QPen pen(c);
  pen.setWidth(1);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// A text is laid out whole only up to these bounds; a longer one shows its start.
const int kShownMaxChars = 1000;
const int kShownMaxLines = 20;

// How much of text is shown: at most kShownMaxChars characters and kShownMaxLines lines, never
// cutting a surrogate pair.
int ShownLength(const QString& text) {
  const int n = std::min<int>(text.size(), kShownMaxChars);
  int lines = 1;
  int end = n;
  for (int i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      if (++lines > kShownMaxLines) {
        end = i;
        break;
      }
    }
  }
  // A cut at 1000 that falls behind a high surrogate moves back to 999, so the whole pair goes to
  // the hidden rest. Both parts can then be encoded to UTF-8 separately and joined.
  if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate()) --end;
  return end;
}

}  // namespace

// With a null cw the interface pointers stay null, which is why the items test m_pDilg before they
// use it.
TDilgItemBase::TDilgItemBase(EnLangType lang, NiCwIfo::ICwIfo* cw, int dilg)
    : m_Lang(lang),
      m_nMergDilgIdx(dilg),
      m_pCw(cw),
      m_pDilg(cw ? cw->getIntfDilg() : nullptr),
      m_pTrgt(cw ? cw->getIntfTrgt() : nullptr),
      m_pNatv(cw ? cw->getIntfNatv() : nullptr) {}

// Confirmed means merge kind 1. A failed query (non-zero result) or a missing interface counts as
// not confirmed.
bool TDilgItemBase::jIsTranConfirmed() const {
  int kind = 0;
  if (!m_pDilg || m_pDilg->iGetDilgMergInfo(m_nMergDilgIdx, &kind, nullptr, nullptr) != 0) return false;
  return kind == 1;
}

// Without a dialogue interface the item counts as invalid, and a text item is then painted red.
bool TDilgItemBase::jIsValid() const { return m_pDilg && m_pDilg->iGetDilgIsValid(m_nMergDilgIdx); }

// ---- text ----

TDilgTextItem::TDilgTextItem(EnLangType lang, NiCwIfo::ICwIfo* cw, int dilg, int textWidth, QGraphicsItem* parent)
    : QGraphicsTextItem(parent), TDilgItemBase(lang, cw, dilg) {
  setTextWidth(textWidth);
  aLoadText();
  aSetEditable(false);
  // Connected after the first load, so that filling the document during construction emits no
  // sigDilgTxtChanged.
  connect(document(), &QTextDocument::contentsChanged, this, &TDilgTextItem::doc_contentsChanged);
}

// Reads the text of the item's own language and splits it if it is too long. For 1500 characters
// on one line, m_Committed gets the first 1000, m_nRestFrom becomes 1000 and m_Loaded keeps all
// 1500. A null text is shown as empty.
void TDilgTextItem::aLoadText() {
  setDefaultTextColor(Qt::black);
  setFont(QFont("Times New Roman", 14));
  const char* t = nullptr;
  if (m_pDilg) t = m_Lang == kLang_Trgt ? m_pDilg->iGetDilgTrgtTxt(m_nMergDilgIdx) : m_pDilg->iGetDilgNatvTxt(m_nMergDilgIdx);
  const QString text = QString::fromUtf8(t ? t : "");
  const int shown = ShownLength(text);
  // m_nRestFrom decides whether boundingRect has the extra mark line, so the scene must be told
  // before it changes.
  prepareGeometryChange();
  if (shown < text.size()) {
    m_Loaded = text;
    m_nRestFrom = shown;
    m_Committed = text.left(shown);
  } else {
    m_Loaded.clear();
    m_nRestFrom = -1;
    m_Committed = text;
  }
  // m_Committed has to be set by now: setPlainText fires contentsChanged, and the slot compares
  // the document with m_Committed to tell a load from an edit.
  setPlainText(m_Committed);
}

qreal TDilgTextItem::aMarkHeight() const { return jIsElided() ? QFontMetricsF(font()).height() : 0; }

QRectF TDilgTextItem::boundingRect() const {
  QRectF r = QGraphicsTextItem::boundingRect();
  if (jIsElided()) r.setHeight(r.height() + aMarkHeight());
  return r;
}

// The whole bounding rectangle, mark line included, takes the mouse. TDilgItemArrow::paint also
// depends on it when it tests whether its two texts collide.
QPainterPath TDilgTextItem::shape() const {
  QPainterPath p;
  p.addRect(boundingRect());
  return p;
}

bool TDilgTextItem::contains(const QPointF& point) const { return boundingRect().contains(point); }

void TDilgTextItem::aSetEditable(bool on) {
  if (on) {
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setCursor(Qt::IBeamCursor);
    m_bInEditMode = true;
  } else {
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsFocusable, false);
    setCursor(Qt::ArrowCursor);
    m_bInEditMode = false;
    // A selection left from editing would otherwise remain in the text cursor after interaction is
    // switched off.
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
  }
}

// Writes an edit back to the courseware. The comparison with m_Committed filters out changes that
// touch only the formatting, and a reload whose text comes back the same.
void TDilgTextItem::doc_contentsChanged() {
  const QString text = toPlainText();
  if (text == m_Committed) return;
  m_Committed = text;
  bool confirmChanged = false;
  int kind = 0, trgt = -1, natv = -1;
  // Read before the text is written, so that confirmChanged reflects the state the dialogue had
  // before the edit.
  if (m_pDilg) m_pDilg->iGetDilgMergInfo(m_nMergDilgIdx, &kind, &trgt, &natv);
  NiCwIfo::ICwIfoModi* modi = m_pCw ? m_pCw->getIntfModi() : nullptr;
  // An edit of the shown start keeps the hidden rest behind it.
  const QByteArray utf8 = jIsElided() ? text.toUtf8() + m_Loaded.midRef(m_nRestFrom).toUtf8() : text.toUtf8();
  if (m_Lang == kLang_Trgt) {
    // A target text is written only when the merge info gave a target index; the signal below goes
    // out in either case.
    if (trgt != -1 && modi) modi->iSetDilgTrgtTxt(m_nMergDilgIdx, utf8.constData());
  } else {
    // Only a native edit can report a changed confirmation, and only for merge kinds 2 and 3.
    confirmChanged = kind == 2 || kind == 3;
    if (modi) modi->iSetDilgNatvTxt(m_nMergDilgIdx, utf8.constData());
  }
  emit sigDilgTxtChanged(m_nMergDilgIdx, confirmChanged);
}

void TDilgTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  QRectF r = boundingRect();
  // One pixel smaller, so that the right and bottom border lines fall inside the bounds. Drawing
  // outside them could leave traces when the item moves.
  r.setWidth(r.width() - 1);
  r.setHeight(r.height() - 1);
  const bool valid = jIsValid();
  const bool editing = textInteractionFlags() & Qt::TextEditable;
  painter->save();
  painter->setPen(BorderPen(valid ? QColor(0, 0, 0, 128) : QColor(255, 0, 0, 128)));
  painter->drawRoundedRect(r, 2.0, 2.0);
  QColor fill;
  if (valid)
    fill = editing ? QColor(225, 225, 225, 100) : QColor(200, 200, 200, 150);
  else
    fill = editing ? QColor(225, 0, 0, 20) : QColor(200, 0, 0, 60);
  // The fill goes over the border, but both are translucent; the base class paints the text last,
  // on top of them.
  painter->fillRect(r, fill);
  if (jIsElided()) {
    // The mark of the hidden rest, in the line below the shown start.
    const qreal h = aMarkHeight();
    // The document margin lines the mark up with the left edge of the text. The width is held at 0
    // for an item narrower than two margins.
    const qreal m = document()->documentMargin();
    painter->setFont(font());
    painter->setPen(QColor(80, 80, 80));
    painter->drawText(QRectF(r.left() + m, r.bottom() - h, std::max<qreal>(0, r.width() - 2 * m), h),
                      Qt::AlignLeft | Qt::AlignVCenter, QString(QChar(0x2026)));
  }
  painter->restore();
  QGraphicsTextItem::paint(painter, option, widget);
}

void TDilgTextItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  // Set before the signal, so that its receiver can read it. The base handler is not called, so
  // Qt's own text menu does not open.
  m_bHasSelection = !textCursor().selectedText().isEmpty();
  emit sigContextMenu(this, event);
}

void TDilgTextItem::focusOutEvent(QFocusEvent* event) {
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Mdi, 1, "TDilgTextItem::focusOutEvent", "+++\n");
  // In edit mode the selection survives a loss of focus; otherwise it is dropped.
  if (!m_bInEditMode) {
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
  }
  QGraphicsTextItem::focusOutEvent(event);
  NM_LOG(NmDbg::kDbgLvl_Dbg, NmDbg::kDbgMod_Mdi, 1, "TDilgTextItem::focusOutEvent", "---\n");
}

// ---- bitmap ----

TDilgPixmapItem::TDilgPixmapItem(EnLangType lang, NiCwIfo::ICwIfo* cw, int dilg, int maxWidth, QGraphicsItem* parent)
    : TDilgItemBase(lang, cw, dilg), QGraphicsPixmapItem(parent), m_nMaxWidth(maxWidth) {
  setCursor(Qt::PointingHandCursor);
  aLoadPixmap();
}

// The interface fills in the pixels and the size for this language and maximum width. If there is
// no interface, or the size is not positive, the earlier pixmap and the stored width and height
// stay as they were.
void TDilgPixmapItem::aLoadPixmap() {
  uint32_t* pixels = nullptr;
  int w = 0, h = 0;
  if (!m_pDilg) return;
  if (m_Lang == kLang_Trgt)
    m_pDilg->iGetDilgTrgtVobSub(m_nMergDilgIdx, m_nMaxWidth, &pixels, &w, &h, 1.0);
  else
    m_pDilg->iGetDilgNatvVobSub(m_nMergDilgIdx, m_nMaxWidth, &pixels, &w, &h, 1.0);
  if (w <= 0 || h <= 0) return;
  if (pixels) {
    // The pixels stay the library's; the pixmap is made from them at once.
    const QImage img(reinterpret_cast<const uchar*>(pixels), w, h, w * 4, QImage::Format_ARGB32);
    setPixmap(QPixmap::fromImage(img));
  } else {
    // No bitmap: the size the courseware answers, blank.
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    img.fill(Qt::transparent);
    setPixmap(QPixmap::fromImage(img));
  }
  m_nWidth = w;
  m_nHeight = h;
}

void TDilgPixmapItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  const QRectF b = boundingRect();
  painter->save();
  painter->setPen(BorderPen(QColor(0, 0, 0, 128)));
  painter->drawRoundedRect(QRectF(b.x() + 1, b.y() + 1, b.width() - 1, b.height() - 1), 2.0, 2.0);
  painter->restore();
  QGraphicsPixmapItem::paint(painter, option, widget);
}

// ---- buttons ----

TGraphicsBttnBase::TGraphicsBttnBase(int dilg, QGraphicsItem* parentItem, QObject* parent)
    : QObject(parent), QGraphicsPixmapItem(parentItem), m_nMergDilgIdx(dilg) {
  setCursor(Qt::PointingHandCursor);
  setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}

// An ellipse, so that the corners of the pixmap do not react to the mouse.
QPainterPath TGraphicsBttnBase::shape() const {
  QPainterPath p;
  p.addEllipse(boundingRect());
  return p;
}

void TGraphicsBttnBase::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  painter->save();
  painter->setPen(BorderPen(QColor(0, 0, 0, 128)));
  painter->drawRoundedRect(boundingRect(), 2.0, 2.0);
  painter->restore();
  QGraphicsPixmapItem::paint(painter, option, widget);
}

TGraphicsBttnDelete::TGraphicsBttnDelete(EnLangType lang, int dilg, QGraphicsItem* parentItem, QObject* parent)
    : TGraphicsBttnBase(dilg, parentItem, parent), m_Lang(lang) {
  setToolTip(QApplication::translate("DrawMtrlModi", "Delete this bitmap subtitle."));
  setPixmap(QPixmap(GetImagesDir() + "modi_tran_rmvs.png"));
}

// Reports on the press, without waiting for the release.
void TGraphicsBttnDelete::mousePressEvent(QGraphicsSceneMouseEvent*) { emit sigClicked(m_Lang, m_nMergDilgIdx); }

TGraphicsBttnConfirm::TGraphicsBttnConfirm(int dilg, QGraphicsItem* parentItem, QObject* parent)
    : TGraphicsBttnBase(dilg, parentItem, parent) {
  setToolTip(QApplication::translate("DrawMtrlModi", "Confirm this translation."));
  QPixmap pix(GetImagesDir() + "modi_tran_confirm.png");
  // An image that fails to load stays a null pixmap and is not scaled; the button then has no size
  // and cannot be clicked.
  if (!pix.isNull()) pix = pix.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  setPixmap(pix);
}

void TGraphicsBttnConfirm::mousePressEvent(QGraphicsSceneMouseEvent*) { emit sigClicked(m_nMergDilgIdx); }

// ---- arrow ----

TDilgItemArrow::TDilgItemArrow(TDilgTextItem* start, TDilgTextItem* end, QGraphicsItem* parent, QGraphicsScene* scene)
    : QGraphicsLineItem(parent), m_pStart(start), m_pEnd(end), m_Color(255, 0, 255, 255) {
  setFlag(QGraphicsItem::ItemIsSelectable, false);
  setPen(QPen(m_Color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Only the style is set here. The line and both heads stay empty until aUpdatePosition runs,
  // which needs the two texts in their places.
  aUpdateStyle();
  if (scene) scene->addItem(this);
}

// Solid for a confirmed translation, dotted otherwise; width and caps of the pen are kept. The
// state is not watched, so this must be called again after a confirmation changes.
void TDilgItemArrow::aUpdateStyle() {
  QPen p = pen();
  p.setStyle(m_pStart && m_pStart->jIsTranConfirmed() ? Qt::SolidLine : Qt::DotLine);
  p.setColor(m_Color);
  setPen(p);
}

// The line runs from the native text's right edge to the target text's left edge, both at
// their middles. Called when a text moves or changes size, never from paint.
void TDilgItemArrow::aUpdatePosition() {
  if (!m_pStart || !m_pEnd) return;
  const QRectF nb = m_pStart->boundingRect();
  const QRectF tb = m_pEnd->boundingRect();
  const QLineF l(mapFromItem(m_pStart, QPointF(nb.right(), nb.center().y())),
                 mapFromItem(m_pEnd, QPointF(tb.left(), tb.center().y())));
  // An unchanged line needs no work. The test for an empty head lets the first call through even
  // if the line equals the default one.
  if (l == line() && !m_Head1.isEmpty()) return;
  const double dx = l.x2() - l.x1();
  const double dy = l.y2() - l.y1();
  const double len = l.length();
  // The direction of the line as an angle. acos cannot tell up from down, so a line going down on
  // the screen (dy >= 0) is mirrored to a full turn minus a. A length of 0 would divide by zero
  // and takes angle 0.
  double a = len > 0 ? std::acos(dx / len) : 0.0;
  if (dy >= 0) a = 6.28318 - a;
  // Both offsets are 15 long and lie about 0.25 radians to either side of the line. For a level
  // line to the right they are about (14.5, 3.7) and (14.5, -3.7). Added at p1 and subtracted at
  // p2, they give two heads with their tips on the line's ends, pointing outwards.
  const QPointF o1(std::sin(a + 1.3194678) * 15, std::cos(a + 1.3194678) * 15);
  const QPointF o2(std::sin(a + 3.14159 - 1.3194678) * 15, std::cos(a + 3.14159 - 1.3194678) * 15);
  // Heads and line change together, so the scene hears of the new geometry before either does.
  prepareGeometryChange();
  m_Head1 = QPolygonF() << l.p1() << l.p1() + o1 << l.p1() + o2;
  m_Head2 = QPolygonF() << l.p2() << l.p2() - o1 << l.p2() - o2;
  setLine(l);
}

int TDilgItemArrow::jGetDilgIdx() const { return m_pStart ? m_pStart->m_nMergDilgIdx : -1; }

QRectF TDilgItemArrow::boundingRect() const {
  const qreal extra = (pen().width() + 20) / 2.0;
  const QLineF l = line();
  return QRectF(l.p1(), QSizeF(l.p2().x() - l.p1().x(), l.p2().y() - l.p1().y()))
      .normalized()
      .adjusted(-extra, -extra, extra, extra);
}

QPainterPath TDilgItemArrow::shape() const {
  QPainterPath p = QGraphicsLineItem::shape();
  p.addPolygon(m_Head1);
  p.addPolygon(m_Head2);
  return p;
}

void TDilgItemArrow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  // Reset first, so that jDrawn is false after a paint that draws nothing. Texts that touch or
  // overlap get no arrow.
  m_bDrawn = false;
  if (!m_pStart || !m_pEnd || m_pEnd->collidesWithItem(m_pStart)) return;
  // The heads keep a thin solid outline even when pen() is dotted; only the line itself uses
  // pen().
  painter->setPen(QPen(m_Color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter->setBrush(m_Color);
  painter->drawPolygon(m_Head1);
  painter->drawPolygon(m_Head2);
  painter->setPen(pen());
  painter->drawLine(line());
  m_bDrawn = true;
}

}  // namespace UiDilgItemModi
}  // namespace UiScriptModi
}  // namespace UiDrawCwModi

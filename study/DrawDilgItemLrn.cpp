/*
 * Builds the text and bitmap items that show one dialogue in one language, where 1 selects the
 * target text and 2 the native one. Text items fetch their string once and afterwards change only
 * colour. Bitmap items have the colour baked into their pixels, so a new highlight or level
 * rebuilds the image through BuildDilgBitmap. Target-language texts also report pointer movement
 * to the study dictionary. SetHighlight and RefreshLevel are the entry points for recolouring an
 * existing item.
 */
#include "study/DrawDilgItemLrn.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QFont>
#include <QGraphicsSceneHoverEvent>
#include <QTextDocument>
#include <algorithm>

#include "AppCwIfo.h"
#include "outside/Dict.h"
#include "study/StudyDraw.h"

namespace UiDrawCw {
namespace UiDrawScriptLrn {
namespace UiDrawDilgItemLrn {

CDilgItemBase::CDilgItemBase(int lang, NiCwIfo::ICwIfo* cw, int dilgIndx)
    : m_nLang(lang), m_nDilgIndx(dilgIndx), m_pCw(cw), m_pDilg(cw ? cw->getIntfDilg() : nullptr) {}

TTxtDilgItemBase::TTxtDilgItemBase(int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, QGraphicsItem* parent)
    : UIBase::TGraphicsTextItem(parent), CDilgItemBase(lang, cw, dilgIndx) {
  setCursor(Qt::PointingHandCursor);
  setAcceptHoverEvents(true);
}

void TTxtDilgItemBase::aSetUpText(int textWidth) {
  setFont(QFont(QStringLiteral("Times New Roman"), 14));
  const char* txt = nullptr;
  if (m_pDilg && m_nLang == 1) txt = m_pDilg->iGetDilgTrgtTxt(m_nDilgIndx);
  if (m_pDilg && m_nLang == 2) txt = m_pDilg->iGetDilgNatvTxt(m_nDilgIndx);
  // A null text, or a language other than 1 and 2, leaves just the blank.
  setPlainText(QStringLiteral(" ") + QString::fromUtf8(txt ? txt : ""));
  setTextWidth(textWidth);
}

// Resets on entry as well as on leaving, so a word looked up earlier does not linger when the
// pointer arrives here.
void TTxtDilgItemBase::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  if (m_nLang == 1)
    if (NiDll::NiDict::IDict* dict = StudyDict()) dict->HoverReset();
  UIBase::TGraphicsTextItem::hoverEnterEvent(event);
}

void TTxtDilgItemBase::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
  if (m_nLang == 1) {
    const QString text = toPlainText();
    // The position counts the leading blank, and so does the text taken from the same item, so the
    // two agree. FuzzyHit accepts a pointer that is near a character but not exactly on it.
    const int pos = document()->documentLayout()->hitTest(event->pos(), Qt::FuzzyHit);
    if (NiDll::NiDict::IDict* dict = StudyDict()) dict->HoverLookup(text, pos, TargetLangCode(m_pCw));
  }
  UIBase::TGraphicsTextItem::hoverMoveEvent(event);
}

void TTxtDilgItemBase::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
  if (m_nLang == 1)
    if (NiDll::NiDict::IDict* dict = StudyDict()) dict->HoverReset();
  UIBase::TGraphicsTextItem::hoverLeaveEvent(event);
}

TDilgTextItemTime::TDilgTextItemTime(int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, int textWidth,
                                     QGraphicsItem* parent)
    : TTxtDilgItemBase(lang, cw, dilgIndx, parent) {
  aSetUpText(textWidth);
  setDefaultTextColor(Qt::black);
}

void TDilgTextItemTime::SetHighlight(bool on) {
  setDefaultTextColor(on ? MarkColor() : QColor(Qt::black));
  update();
}

TDilgTextItemDilg::TDilgTextItemDilg(int diffKind, int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, int textWidth,
                                     bool showImpt, bool showDiff, QGraphicsItem* parent)
    : TTxtDilgItemBase(lang, cw, dilgIndx, parent), m_nDiffKind(diffKind), m_bShowImpt(showImpt), m_bShowDiff(showDiff) {
  // Kind 0 leaves the item bare; the views always pass a difficulty kind.
  if (m_nDiffKind == 0) return;
  aSetUpText(textWidth);
  uApplyLevel();
}

// Returns false, leaving the colour alone, for kind 0 or a missing dialogue interface, and
// RefreshLevel then skips the repaint.
bool TDilgTextItemDilg::uApplyLevel() {
  if (m_nDiffKind == 0 || !m_pDilg) return false;
  int level = 0;
  // The cast keeps a byte of 128 or more from turning negative; 0xFF counts as 255 and is cut down
  // below.
  if (m_bShowImpt) level = static_cast<unsigned char>(m_pDilg->iGetDilgDiff(1, m_nDilgIndx));
  if (m_bShowDiff)
    level = std::max(level, static_cast<int>(static_cast<unsigned char>(m_pDilg->iGetDilgDiff(m_nDiffKind, m_nDilgIndx))));
  // The higher of the enabled levels wins and is then capped: with a LevelCount() of 5, levels 2
  // and 7 give 7, then 4. With both flags off the level stays 0.
  level = std::min(level, LevelCount() - 1);
  setDefaultTextColor(LevelColor(level));
  return true;
}

void TDilgTextItemDilg::RefreshLevel() {
  if (uApplyLevel()) update();
}

QImage BuildDilgBitmap(NiCwIfo::ICwIfoDilg* dilg, int lang, int dilgIndx, int maxWidth, const QColor& colour) {
  // Packed as alpha, red, green, blue from the top byte down, the layout of Format_ARGB32: opaque
  // red becomes 0xFFFF0000.
  const uint32_t argb = (static_cast<uint32_t>(colour.alpha()) << 24) | (static_cast<uint32_t>(colour.red()) << 16) |
                        (static_cast<uint32_t>(colour.green()) << 8) | static_cast<uint32_t>(colour.blue());
  uint8_t* pixels = nullptr;
  int w = 0;
  int h = 0;
  if (dilg && lang == 1) dilg->iGetDilgTrgtVobSubDiff(dilgIndx, maxWidth, 0, &pixels, &w, &h, 1.0);
  if (dilg && lang == 2) dilg->iGetDilgNatvVobSubDiff(dilgIndx, maxWidth, 0, &pixels, &w, &h, 1.0);
  // Also reached with no interface or another language, since no call then sets the buffer.
  if (!pixels || w <= 0 || h <= 0) return QImage();
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    // The source holds one byte per pixel and rows of exactly w bytes: with w 320, row 2 starts at
    // byte 640. Widening to size_t first keeps the product from overflowing int.
    const uint8_t* src = pixels + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) line[x] = src[x] ? argb : 0u;
  }
  return img;
}

TDilgPixmapItemTime::TDilgPixmapItemTime(int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, int maxWidth,
                                         QGraphicsItem* parent)
    : CDilgItemBase(lang, cw, dilgIndx), QGraphicsPixmapItem(parent), m_nMaxWidth(maxWidth) {
  setCursor(Qt::PointingHandCursor);
  uBuild(Qt::black);
}

void TDilgPixmapItemTime::uBuild(const QColor& colour) {
  const QImage img = BuildDilgBitmap(m_pDilg, m_nLang, m_nDilgIndx, m_nMaxWidth, colour);
  setPixmap(QPixmap::fromImage(img));
  // An empty image has size 0 by 0, so the stored sizes drop to 0 when no bitmap was built.
  m_nImgHeight = img.height();
  m_nImgWidth = img.width();
}

void TDilgPixmapItemTime::SetHighlight(bool on) { uBuild(on ? MarkColor() : QColor(Qt::black)); }

TDilgPixmapItemDiff::TDilgPixmapItemDiff(int diffKind, int lang, NiCwIfo::ICwIfo* cw, int dilgIndx, int maxWidth,
                                         QGraphicsItem* parent)
    : CDilgItemBase(lang, cw, dilgIndx), QGraphicsPixmapItem(parent), m_nMaxWidth(maxWidth), m_nDiffKind(diffKind) {
  setCursor(Qt::PointingHandCursor);
  // Kind 0 is drawn black once, and RefreshLevel leaves it that way.
  if (m_nDiffKind == 0) {
    uBuild(Qt::black);
    return;
  }
  // Although virtual, this call resolves to this class's own version while the constructor runs.
  RefreshLevel();
}

void TDilgPixmapItemDiff::uBuild(const QColor& colour) {
  const QImage img = BuildDilgBitmap(m_pDilg, m_nLang, m_nDilgIndx, m_nMaxWidth, colour);
  setPixmap(QPixmap::fromImage(img));
  m_nImgHeight = img.height();
  m_nImgWidth = img.width();
}

void TDilgPixmapItemDiff::RefreshLevel() {
  if (m_nDiffKind == 0 || !m_pDilg) return;
  // Only the item's own kind counts here; the text item can also take kind 1 into account.
  uBuild(LevelColor(ClampLevel(m_pDilg->iGetDilgDiff(m_nDiffKind, m_nDilgIndx))));
}

}  // namespace UiDrawDilgItemLrn
}  // namespace UiDrawScriptLrn
}  // namespace UiDrawCw

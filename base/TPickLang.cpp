/*
 * Lets the user pick a language from a popup grid, and a proficiency from a plain combo box. A
 * press on TPickLang's box places the popup, hands it the current level and code, and shows it;
 * showing is what computes the columns and fills the grid. A click on a name travels back as a
 * signal from TDrawLang through TPickLangDilg, which hides first, to TPickLang, which stores the
 * code and reports the change. The level selects one of the language lists and is 2 for the small,
 * 1 for the medium and 0 for the large one. The code "--" stands for no language.
 */
#include "base/TPickLang.h"

#include <QCoreApplication>
#include <QAbstractItemView>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace NmAppBase {
namespace NmLang {

namespace {

const int kCellW = 90;
const int kCellH = 28;
const QColor kItemColour(0, 0, 204);

// Rounds up: 10 names in 4 columns need (10 + 3) / 4 = 3 rows.
int CeilDiv(int n, int d) { return d > 0 ? (n + d - 1) / d : n; }

QFont ItemFont(bool bold) {
  QFont font("Times New Roman", 10);
  if (bold) font.setWeight(75);
  return font;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
TLangProfcy::TLangProfcy(QWidget* parent, const char* profcyId)
    : QWidget(parent), mComboLang(new QComboBox(this)), m_bUpdating(false) {
  mComboLang->setFocusPolicy(Qt::NoFocus);
  mComboLang->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  mComboLang->setMaximumHeight(28);
  mComboLang->setToolTip(QCoreApplication::translate("TLangCombox", "Select the proficiency of the language"));
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addSpacing(0);
  layout->addWidget(mComboLang);
  layout->addSpacing(0);

  m_bUpdating = true;
  mComboLang->clear();
  m_Items.clear();
  m_Rows.clear();
  // Stays -1 for a null or unknown profcyId; the box then keeps the row it selected itself when
  // the first item went in.
  int found = -1;
  for (int i = 0; i < CLangProfcyTable::Count(); ++i) {
    SItem item;
    item.row = i;
    CLangProfcyTable::GetAt(i, &item.code, &item.name);
    m_Rows[item.code] = i;
    m_Items.push_back(item);
    m_bUpdating = true;
    mComboLang->insertItem(mComboLang->count(), item.name);
    if (profcyId && item.code == profcyId) found = i;
  }
  if (found >= 0) mComboLang->setCurrentIndex(found);
  m_bUpdating = false;
  // The open list is at least as wide as its longest level, whatever the box's width.
  int widest = 0;
  for (const SItem& item : m_Items) widest = std::max(widest, mComboLang->fontMetrics().horizontalAdvance(item.name));
  const int frame = 2 * mComboLang->view()->frameWidth() + mComboLang->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  mComboLang->view()->setMinimumWidth(widest + frame + 16);
  connect(mComboLang, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TLangProfcy::mComboLang_currentIndexChanged);
}

// The pointer leads into m_Items, which is filled in the constructor only, so it stays good as
// long as the widget lives.
const char* TLangProfcy::GetProfcyID() {
  const int row = mComboLang->currentIndex();
  if (row < 0 || row >= static_cast<int>(m_Items.size())) return "";
  return m_Items[row].code.c_str();
}

// A set m_bUpdating swallows a single change, since the slot clears it on every call.
void TLangProfcy::mComboLang_currentIndexChanged(int index) {
  if (!m_bUpdating && index >= 0 && index < static_cast<int>(m_Items.size()))
    emit sigLangProfcyChanged(m_Items[index].code.c_str());
  m_bUpdating = false;
}

// ---------------------------------------------------------------------------------------------
void TSimpleComboBox::mousePressEvent(QMouseEvent* event) {
  // The base handler is left out because it would open the combo box's own list.
  event->accept();
  emit sigClicked();
}

// ---------------------------------------------------------------------------------------------
TLangItem::TLangItem(const char* code, const QString& name, bool current, int width, QGraphicsItem* parent)
    : QGraphicsTextItem(parent), m_sCode(code ? code : ""), m_bCurrent(current), m_bHovered(false), m_nWidth(width) {
  setFont(ItemFont(current));
  setPlainText(name);
  setToolTip(name);
  setTextWidth(m_nWidth);
  setCursor(Qt::PointingHandCursor);
  setAcceptHoverEvents(true);
  setDefaultTextColor(current ? QColor(Qt::black) : kItemColour);
}

QRectF TLangItem::boundingRect() const { return QRectF(0, 0, m_nWidth, 24); }

void TLangItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  if (m_bHovered) {
    QRectF r = boundingRect();
    // One pixel less each way keeps the outline's right and bottom edges inside the bounding
    // rectangle, so that repainting after the hover clears it completely.
    r.setWidth(r.width() - 1);
    r.setHeight(r.height() - 1);
    const QPen oldPen = painter->pen();
    painter->setPen(QPen(QColor(0, 0, 0, 128), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawRoundedRect(r, 2, 2, Qt::AbsoluteSize);
    painter->setPen(oldPen);
    painter->fillRect(r, QColor(85, 139, 227));
  }
  QGraphicsTextItem::paint(painter, option, widget);
}

void TLangItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
  // The current language does not react to the mouse and keeps its black text, so hoverLeaveEvent
  // has nothing to undo for it.
  if (!m_bCurrent) {
    m_bHovered = true;
    setDefaultTextColor(Qt::white);
    update();
  }
  QGraphicsTextItem::hoverEnterEvent(event);
}

void TLangItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
  if (!m_bCurrent) {
    m_bHovered = false;
    setDefaultTextColor(kItemColour);
    update();
  }
  QGraphicsTextItem::hoverLeaveEvent(event);
}

// ---------------------------------------------------------------------------------------------
TDrawLang::TDrawLang(QWidget* parent) : QGraphicsView(parent), m_pScene(new QGraphicsScene(this)), m_nLevel(1) {
  setFrameShape(QFrame::NoFrame);
  setScene(m_pScene);
}

// Fill and aLayoutForLevel both take the cell width from here, so the columns the popup is sized
// for match the grid. Bold is measured because the current name is drawn bold and may be the
// longest. A widest name of 100 with a margin of 4 gives 108 + 2 = 110; short names end at the
// minimum of 90.
int TDrawLang::CellWidth(int level) {
  const QFontMetricsF metrics(ItemFont(true));
  qreal widest = 0;
  const int n = CLangCodeTable::Count(level);
  for (int i = 0; i < n; ++i) {
    std::string code;
    QString name;
    CLangCodeTable::GetAt(level, i, &code, &name);
    widest = std::max(widest, metrics.horizontalAdvance(name));
  }
  // The text document's margin on both sides, and a pixel of rounding on each.
  const qreal margin = QTextDocument().documentMargin();
  return std::max(kCellW, static_cast<int>(std::ceil(widest + 2 * margin)) + 2);
}

// Rebuilds the whole grid. A null current marks no name, and columns below 1 count as 1, which
// also keeps the divisions below valid.
void TDrawLang::Fill(int level, const char* current, int columns) {
  m_nLevel = level;
  columns = std::max(1, columns);
  const int n = CLangCodeTable::Count(level);
  const int rows = CeilDiv(n, columns);
  const int cellW = CellWidth(level);
  m_pScene->setSceneRect(0, 0, columns * cellW, rows * kCellH);
  // Deletes the former items, so pointers to them must not be kept across a Fill. The new ones
  // belong to the scene from addItem on.
  m_pScene->clear();
  for (int i = 0; i < n; ++i) {
    std::string code;
    QString name;
    CLangCodeTable::GetAt(level, i, &code, &name);
    TLangItem* item = new TLangItem(code.c_str(), name, current && code == current, cellW);
    if (i == 0 && level == 0) item->setFont(ItemFont(true));
    m_pScene->addItem(item);
    // With 4 columns, item 6 goes to column 2 of row 1, both counted from 0.
    item->setPos((i % columns) * cellW, (i / columns) * kCellH);
  }
}

void TDrawLang::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QList<QGraphicsItem*> hit = m_pScene->items(mapToScene(event->pos()));
    for (QGraphicsItem* item : hit) {
      if (item->type() == TLangItem::Type) {
        // Copied, since a receiver that refills the grid deletes the item together with its
        // string. For the same reason the loop ends after the emission: the rest of hit could
        // point to deleted items.
        const std::string code = static_cast<TLangItem*>(item)->Code();
        emit sigLangIDClicked(code.c_str());
        break;
      }
    }
  }
  QGraphicsView::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------
TPickLangDilg::TPickLangDilg(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags),
      mBttnSmall(new QToolButton(this)),
      mBttnMedium(new QToolButton(this)),
      mBttnLarge(new QToolButton(this)),
      mDrawLang(new TDrawLang(this)),
      m_nLevel(1),
      m_sLangID("--") {
  setFrameShape(QFrame::StyledPanel);
  struct {
    QToolButton* button;
    const char* text;
    const char* tip;
  } const buttons[] = {
      {mBttnSmall, "Small", "Show the most common languages only"},
      {mBttnMedium, "Medium", "Show common languages only"},
      {mBttnLarge, "Large", "Show all languages"},
  };
  QHBoxLayout* row = new QHBoxLayout;
  row->setSpacing(4);
  row->setContentsMargins(4, 4, 1, 1);
  for (const auto& b : buttons) {
    b.button->setText(QCoreApplication::translate("LangCombox", b.text));
    b.button->setToolTip(QCoreApplication::translate("LangCombox", b.tip));
    b.button->setMinimumHeight(22);
    row->addWidget(b.button);
    // The three buttons share one slot, which tells them apart by sender().
    connect(b.button, &QToolButton::clicked, this, &TPickLangDilg::mBttnRange_clicked);
  }
  row->addStretch();
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(row);
  layout->addWidget(mDrawLang);
  connect(mDrawLang, &TDrawLang::sigLangIDClicked, this, &TPickLangDilg::mDrawLang_sigLangIDClicked);
}

QToolButton* TPickLangDilg::RangeButton(int level) const {
  return level == 2 ? mBttnSmall : level == 1 ? mBttnMedium : mBttnLarge;
}

// Stores the values only. The grid takes them over at the next showEvent or range click, so call
// this before show().
void TPickLangDilg::SetLang(int level, const char* code) {
  m_nLevel = level;
  m_sLangID = code ? code : "--";
}

// Laid out anew at each showing, because the free room depends on where the popup was moved to.
void TPickLangDilg::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  aLayoutForLevel(m_nLevel);
}

// The chosen range lasts until the popup is opened again, when TPickLang passes the level of its
// own language.
void TPickLangDilg::mBttnRange_clicked() {
  const QObject* s = sender();
  m_nLevel = s == mBttnSmall ? 2 : s == mBttnMedium ? 1 : 0;
  aLayoutForLevel(m_nLevel);
}

void TPickLangDilg::mDrawLang_sigLangIDClicked(const char* code) {
  hide();
  emit sigLangIDClicked(code);
}

void TPickLangDilg::aLayoutForLevel(int level) {
  // What the popup needs around the grid, such as the button row; it is added back when the popup
  // is resized.
  const int extraW = std::max(0, width() - mDrawLang->width());
  const int extraH = std::max(0, height() - mDrawLang->height());

  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  // Room from the popup's top left corner to the right and lower screen edges, less a reserve of
  // 20 and 40 pixels.
  const int availW = screenRect.width() - topLeft.x() - extraW - 20;
  const int availH = screenRect.height() - topLeft.y() - extraH - 40;

  const int n = CLangCodeTable::Count(level);
  const int cellW = TDrawLang::CellWidth(level);
  // Widened before multiplying, so that the product is not computed in int.
  const long long area = static_cast<long long>(n) * cellW * kCellH;
  int cols;
  if (availW > 0 && availH > 0 && area < static_cast<long long>(availW) * availH) {
    const int maxCols = std::max(1, availW / cellW);
    // Aims at a grid of 16 to 9: a width of 16k and a height of 9k make an area of 144k². For 40
    // names in cells of 90 by 28 the area is 100800, k is about 26.5 and the width 423, which
    // rounds up to 5 columns and gives 8 rows.
    cols = (static_cast<int>(std::sqrt(area / 144.0) * 16.0) + cellW - 1) / cellW;
    cols = std::max(1, cols);
    int rows = CeilDiv(n, cols);
    // Too tall for the screen: trade rows for columns until the grid fits or the width is used up.
    while (rows * kCellH >= availH) {
      ++cols;
      if (cols >= maxCols) break;
      rows = CeilDiv(n, cols);
    }
  } else {
    // The names cannot all fit, so take every column the width allows and leave the rest to
    // scrolling.
    cols = availW / cellW;
  }
  // At least one column, even when nothing fits to the right.
  cols = std::max(1, cols);

  const int rows = CeilDiv(n, cols);
  int w = cols * cellW + extraW + 5;
  int h = extraH + rows * kCellH + 5;
  // The rows exceed the free height. The popup is cut to that height, though never below one row,
  // and gets 20 pixels more width for the vertical scroll bar.
  if (h > availH + extraH) {
    w += 20;
    h = std::max(availH, kCellH) + extraH;
  }
  resize(w, h);
  mDrawLang->Fill(level, m_sLangID.c_str(), cols);
}

// ---------------------------------------------------------------------------------------------
TPickLang::TPickLang(QWidget* parent, const char* code)
    : QWidget(parent), mComboShowLang(new TSimpleComboBox(this)), m_sLangID("--"), m_nLevel(1), mPickLangDilg(nullptr) {
  mComboShowLang->setFocusPolicy(Qt::NoFocus);
  // Never narrower than the name it shows: a layout short of room grows its window instead.
  mComboShowLang->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  mComboShowLang->setToolTip(QCoreApplication::translate("TPickLang", "Click to Select the Language"));
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(mComboShowLang);
  SetLangID(code);
  connect(mComboShowLang, &TSimpleComboBox::sigClicked, this, &TPickLang::mComboShowLang_sigClicked);
}

// Points into m_sLangID, so the next SetLangID may invalidate it; copy the text to keep it longer.
const char* TPickLang::GetLangID() { return m_sLangID.c_str(); }

// Emits nothing; sigLangIDChanged is kept for picks in the popup. A null code, or one for which
// GetLevel reports no level, resets the picker to "--" and level 1 with a red text. The result is
// 0 in both cases.
int TPickLang::SetLangID(const char* code) {
  int level = 0;
  if (code && CLangCodeTable::GetLevel(code, &level) == 0) {
    m_sLangID = code;
    m_nLevel = level;
    QString name;
    CLangCodeTable::GetName(level, code, &name);
    aShowText(name);
    mComboShowLang->setStyleSheet("QComboBox {  color: black;}");
  } else {
    m_nLevel = 1;
    m_sLangID = "--";
    aShowText(QCoreApplication::translate("Lang", "Not set"));
    mComboShowLang->setStyleSheet("QComboBox {  color: red;}");
  }
  return 0;
}

// The box holds a single entry: inserted into an emptied combo box, it becomes the current one and
// is shown.
void TPickLang::aShowText(const QString& text) {
  mComboShowLang->clear();
  mComboShowLang->insertItem(0, text);
}

void TPickLang::mComboShowLang_sigClicked() {
  const QPoint pos = mapToGlobal(QPoint(0, height()));
  if (!mPickLangDilg) {
    mPickLangDilg = new TPickLangDilg(this, Qt::Popup | Qt::FramelessWindowHint);
    connect(mPickLangDilg, &TPickLangDilg::sigLangIDClicked, this, &TPickLang::mPickLangDilg_sigLangIDClicked);
  }
  // Position and language must be set before show(), as showEvent computes the columns from both
  // the popup's place and its level.
  mPickLangDilg->move(pos);
  mPickLangDilg->SetLang(m_nLevel, m_sLangID.c_str());
  mPickLangDilg->show();
}

void TPickLang::mPickLangDilg_sigLangIDClicked(const char* code) {
  // Picking the language already set closes the popup without a signal.
  if (!code || m_sLangID == code) return;
  // A copy of its own, so the emitted text stays intact even if a receiver calls SetLangID and
  // changes m_sLangID.
  const std::string picked(code);
  SetLangID(picked.c_str());
  emit sigLangIDChanged(picked.c_str());
}

}  // namespace NmLang
}  // namespace NmAppBase

/*
 * Lays out and paints a long plain text piece by piece. SetText only resets the state and starts
 * the idle timer; Measure, painting and the idle turns then each push the layout further through
 * LayOutPiece. m_Next is the shared cursor into the text and m_Height the height reached, and the
 * scroll range is updated from that height as it grows.
 */
#include "outside/dict/WPopupText.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace NmDict {

namespace {
const int kPieceChars = 2048;   // laid out at once, of one paragraph
const int kIdlePieces = 4;      // laid out on each idle turn
}  // namespace

WPopupText::WPopupText(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  m_Idle.setSingleShot(true);
  // A zero interval fires once the event loop has handled what is waiting, so input and painting
  // go first.
  m_Idle.setInterval(0);
  connect(&m_Idle, &QTimer::timeout, this, &WPopupText::LayOutWhileIdle);
}

WPopupText::~WPopupText() = default;

void WPopupText::SetText(const QString& text, int width) {
  m_Text = text;
  m_Width = std::max(1, width);
  m_Next = 0;
  m_Height = 0;
  m_Widest = 0;
  m_Pieces.clear();
  verticalScrollBar()->setValue(0);
  UpdateRange();
  viewport()->update();
  m_Idle.start();
}

// The height returned can exceed the one asked for, as whole pieces are laid out, and falls short
// of it only when the text ends first.
QSize WPopupText::Measure(int height) {
  LayOutTo(height);
  return QSize(int(std::ceil(m_Widest)), LaidOutHeight());
}

int WPopupText::LaidOutHeight() const { return int(std::ceil(m_Height)); }

void WPopupText::LayOutTo(qreal height) {
  while (m_Next >= 0 && m_Height < height)
    LayOutPiece();
  UpdateRange();
}

// Takes one paragraph, or its next 2048 characters, and appends it as a piece. Of a 5000-character
// paragraph the first piece covers 0 to 2047; if its last line starts at 2010, that line is
// dropped and the next piece begins at 2010, so the wrap shows no seam.
void WPopupText::LayOutPiece() {
  const int end = [&] {
    const int at = m_Text.indexOf('\n', m_Next);
    return at < 0 ? m_Text.size() : at;
  }();
  const bool last = end - m_Next <= kPieceChars;  // the paragraph's last piece
  SPiece piece;
  piece.top = m_Height;
  piece.layout = std::make_unique<QTextLayout>(m_Text.mid(m_Next, last ? end - m_Next : kPieceChars), font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  piece.layout->setTextOption(option);
  piece.layout->setCacheEnabled(true);
  piece.layout->beginLayout();
  qreal y = 0;
  for (QTextLine line = piece.layout->createLine(); line.isValid(); line = piece.layout->createLine()) {
    line.setLineWidth(m_Width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  piece.layout->endLayout();
  // A piece cut inside a paragraph ends before its last line, which the next piece lays out with
  // the text after it.
  piece.lines = piece.layout->lineCount();
  int taken = last ? end - m_Next : kPieceChars;
  // A piece of a single line keeps it and takes all its characters; dropping it would leave m_Next
  // where it was and LayOutTo would loop forever.
  if (!last && piece.lines > 1) {
    --piece.lines;
    taken = piece.layout->lineAt(piece.lines).textStart();
  }
  for (int i = 0; i < piece.lines; ++i)
    m_Widest = std::max(m_Widest, piece.layout->lineAt(i).naturalTextWidth());
  if (piece.lines > 0) {
    const QTextLine bottom = piece.layout->lineAt(piece.lines - 1);
    m_Height += bottom.y() + bottom.height();
  }
  m_Next += taken;
  if (last)
    m_Next = end < m_Text.size() ? end + 1 : -1;
  m_Pieces.push_back(std::move(piece));
}

void WPopupText::LayOutWhileIdle() {
  for (int i = 0; i < kIdlePieces && m_Next >= 0; ++i)
    LayOutPiece();
  UpdateRange();
  if (m_Next >= 0)
    m_Idle.start();
}

void WPopupText::UpdateRange() {
  QScrollBar* bar = verticalScrollBar();
  const int page = viewport()->height();
  bar->setPageStep(std::max(1, page));
  bar->setSingleStep(std::max(1, fontMetrics().height()));
  bar->setRange(0, std::max(0, LaidOutHeight() - page));
}

void WPopupText::paintEvent(QPaintEvent* event) {
  const int top = verticalScrollBar()->value();
  // The user may scroll faster than the idle turns lay out, so the part in view is completed
  // first.
  LayOutTo(top + viewport()->height());
  QPainter painter(viewport());
  painter.setPen(palette().color(foregroundRole()));
  const QRect shown = event->rect().translated(0, top);
  // Tops never decrease from piece to piece, so a binary search works. It finds the first piece
  // that starts below the shown top; the one before it may still reach into view.
  auto from = std::upper_bound(m_Pieces.begin(), m_Pieces.end(), qreal(shown.top()),
                               [](qreal y, const SPiece& p) { return y < p.top; });
  if (from != m_Pieces.begin())
    --from;
  for (auto p = from; p != m_Pieces.end() && p->top <= shown.bottom(); ++p)
    for (int i = 0; i < p->lines; ++i) {
      // A line's position is relative to its piece, and draw() adds it to the point given, so that
      // point holds only the piece's top less the scroll offset.
      const QTextLine line = p->layout->lineAt(i);
      const qreal y = p->top + line.y();
      if (y + line.height() >= shown.top() && y <= shown.bottom() + 1)
        line.draw(&painter, QPointF(0, p->top - top));
    }
}

void WPopupText::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateRange();
}

void WPopupText::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace NmDict

/*
 * Shows a status text that gives way to the window's width, and keeps added widgets in order
 * behind it. The label keeps the whole text and works out the cut form from its present width, so
 * painting and tooltip both follow a resize. The bar counts normal and permanent widgets
 * separately, and a removal has to lower the matching counter or later insertions land in the
 * wrong place.
 */
#include "shell/VStatusBar.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace UIMain {

void TStatusIndicator::SetText(const QString& text) {
  setText(text);
  uTip();
}

void TStatusIndicator::ClearText() { SetText(QString()); }

// Asks for the width of ten "x" plus margins at most, so a long text cannot force the window
// wider.
QSize TStatusIndicator::minimumSizeHint() const {
  const QSize full = QLabel::minimumSizeHint();
  const QMargins m = contentsMargins();
  return QSize(std::min(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("xxxxxxxxxx")) + m.left() + m.right()),
               full.height());
}

QString TStatusIndicator::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(0, contentsRect().width() - 2 * margin()));
}

void TStatusIndicator::paintEvent(QPaintEvent* event) {
  const QString shown = ShownText();
  // A fitting text is left to QLabel; a cut one is drawn here, because setting it on the label
  // would lose the whole text.
  if (shown == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                        isEnabled(), shown, foregroundRole());
}

void TStatusIndicator::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  uTip();
}

void TStatusIndicator::uTip() { setToolTip(ShownText() == text() ? QString() : text()); }

VStatusBar::VStatusBar(QWidget* parent) : QStatusBar(parent), m_pIndicator(new TStatusIndicator(this)) {
  addWidget(m_pIndicator, 4);
}

// Both counters start at 1 because the indicator holds index 0. With one normal and two permanent
// widgets added they are 2 and 3, so the next permanent one goes to 2 - 1 + 3 = 4, the end.
void VStatusBar::aAddWidget(QWidget* widget, bool permanent) {
  if (!widget) return;
  if (permanent)
    // Permanent widgets sit after every normal one; their position counts among themselves.
    insertPermanentWidget(m_iNormalPos - 1 + m_iPermanentPos++, widget, 0);
  else
    insertWidget(m_iNormalPos++, widget, 0);
  widget->show();
  m_Added.append({widget, permanent});
}

void VStatusBar::aRemoveWidget(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  removeWidget(widget);
  // A widget that was not added through aAddWidget is still hidden, but changes no counter.
  for (int i = 0; i < m_Added.size(); ++i) {
    if (m_Added[i].widget != widget) continue;
    if (m_Added[i].permanent)
      --m_iPermanentPos;
    else
      --m_iNormalPos;
    m_Added.removeAt(i);
    break;
  }
}

IStatusIndicator* VStatusBar::GetStatusIndicator() { return m_pIndicator; }

}  // namespace UIMain

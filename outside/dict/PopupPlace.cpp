/*
 * Works out the pop-up's rectangle from plain geometry, without touching any widget: WordRowsAt
 * gives the rows to keep free and PopupPlace fits the pop-up around them.
 */
#include "outside/dict/PopupPlace.h"

#include <algorithm>

namespace NmDict {

namespace {
const int kGap = 4;  // between the word and the pop-up
}  // namespace

QRect PopupPlace(const QSize& size, const QRect& word, const QRect& area) {
  const int width = std::min(size.width(), area.width());
  const int x = std::max(area.left(), std::min(word.left(), area.right() + 1 - width));
  // QRect's bottom() is the last row inside. With the area's last row 739 and the word's 27, the
  // pop-up gets rows 32 to 739, which is 739 - 27 - 4 = 708.
  const int below = area.bottom() - word.bottom() - kGap;
  const int above = word.top() - area.top() - kGap;
  if (size.height() <= below) return QRect(x, word.bottom() + 1 + kGap, width, size.height());
  if (size.height() <= above) return QRect(x, word.top() - kGap - size.height(), width, size.height());
  if (below >= above) return QRect(x, word.bottom() + 1 + kGap, width, std::max(0, below));
  const int height = std::max(0, above);
  return QRect(x, word.top() - kGap - height, width, height);
}

QRect WordRowsAt(const QPoint& pointer, int lineHeight) {
  return QRect(pointer.x(), pointer.y() - lineHeight, 1, 2 * lineHeight + 1);
}

}  // namespace NmDict

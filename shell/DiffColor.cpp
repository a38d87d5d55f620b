/*
 * Keeps one table of level colours behind a mutex: a build replaces its entries and count
 * together, and lookups read them under the same lock.
 */
#include "shell/DiffColor.h"

#include <mutex>

namespace {

const int kMaxLevels = 7;

std::mutex g_Mutex;
QColor g_Colors[kMaxLevels];
int g_nCount = 0;  // 0 until the table is built

}  // namespace

void InitDiffColorTable(int n) {
  const int count = n < 1 ? 1 : (n > kMaxLevels ? kMaxLevels : n);
  QColor colors[kMaxLevels];
  if (count == 1) {
    colors[0] = QColor(0, 0, 0);
  } else if (count == 2) {
    colors[0] = QColor(0, 0, 0);
    colors[1] = QColor(255, 0, 0);
  } else if (count == 3) {
    colors[0] = QColor(0, 0, 0);
    colors[1] = QColor(255, 0, 0);
    colors[2] = QColor(255, 0, 255);
  } else {
    const int half = count / 2;
    // For 7 levels half is 3: levels 0 to 3 get red 0, 85, 170, 255, then levels 4 to 6 add blue
    // 85, 170, 255.
    for (int i = 0; i <= half; ++i) colors[i] = QColor(i * 255 / half, 0, 0);
    for (int i = half + 1; i < count; ++i) colors[i] = QColor(255, 0, (i - half) * 255 / (count - 1 - half));
  }
  std::lock_guard<std::mutex> lock(g_Mutex);
  for (int i = 0; i < count; ++i) g_Colors[i] = colors[i];
  g_nCount = count;
}

QColor GetDiffColor(short level) {
  std::lock_guard<std::mutex> lock(g_Mutex);
  if (level >= 0 && level < g_nCount) return g_Colors[level];
  return QColor(0, 0, 0);
}

int GetDiffColorCount() {
  std::lock_guard<std::mutex> lock(g_Mutex);
  return g_nCount;
}

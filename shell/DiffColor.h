// Colours by which the views paint a dialogue's difficulty level: black through dark reds to
// pure red, then through purples to magenta.
#pragma once

#include <QColor>

// Builds the table for n levels (n kept within 1 to 7).
void InitDiffColorTable(int n);
// The colour of a level; black before the table is built and for a level it does not hold.
QColor GetDiffColor(short level);
// The number of levels the table holds; 0 before it is built.
int GetDiffColorCount();

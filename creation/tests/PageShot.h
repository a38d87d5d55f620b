// Pictures of the creation pages and wizards drawn by a real X server, kept to be looked at by eye.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace NmCreationTest {

// Lets pending events and drawing settle, grabs the widget as it stands and writes it as a PNG
// file to path; prints "wrote <path> (<w>x<h>, <n>+ colours)" or "FAIL: <why>". Fails when the
// file cannot be written, when the picture is blank (fewer than 8 colours) or smaller than minimum.
bool SavePage(QWidget& page, const QString& path, const QSize& minimum = QSize());

}  // namespace NmCreationTest

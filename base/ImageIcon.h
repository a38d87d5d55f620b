// Icons of the program's images folder, one object per file for the whole process: a page
// that builds forty buttons reads each picture once, not once per button. GUI thread only.
#pragma once

#include <QIcon>
#include <QString>

// The icon of GetImagesDir() + fileName, as QIcon(path) would make it.
QIcon ImageIcon(const QString& fileName);
inline QIcon ImageIcon(const char* fileName) { return ImageIcon(QString::fromLatin1(fileName)); }

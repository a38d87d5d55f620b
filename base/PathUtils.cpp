/*
 * Cuts paths at the last separator or dot by plain text search, without asking the file system
 * whether anything exists.
 */
#include "base/PathUtils.h"

#include <algorithm>

namespace NmUtils {

namespace {

// A missing separator counts as -1, so the larger position wins in mixed paths, and -1 is left
// only when both are missing.
int LastSeparator(const QString& path) {
  return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

}  // namespace

std::string QStrToStdStr(const QString& s) {
  return s.toUtf8().toStdString();
}

std::wstring QStrToStdWStr(const QString& s) {
  return s.toStdWString();
}

// For "/a" the separator is at 0, so the result is empty, just as without one.
QString GetPathDir(const QString& path) {
  const int sep = LastSeparator(path);
  return sep < 0 ? QString() : path.left(sep);
}

QString GetPathFileName(const QString& path) {
  const int sep = LastSeparator(path);
  return sep < 0 ? QString() : path.mid(sep + 1);
}

QString GetPathNoExt(const QString& path) {
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : path.left(dot);
}

// Only the last dot counts: "a.tar.gz" gives "gz" here and "a.tar" from GetPathNoExt.
QString GetPathExt(const QString& path) {
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : path.mid(dot + 1);
}

int ToSlashes(QString& path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return 0;
}

void AddTrailingSlash(QString& path) {
  if (path.isEmpty()) {
    path = QStringLiteral("/");
    return;
  }
  const QChar last = path.at(path.size() - 1);
  if (last == QLatin1Char('\\'))
    path[path.size() - 1] = QLatin1Char('/');
  else if (last != QLatin1Char('/'))
    path += QLatin1Char('/');
}

}  // namespace NmUtils

// Path parts, separator normalisers and string conversions.
// Splitting accepts both "/" and "\"; everything that adds or converts separators writes "/".
#pragma once

#include <QString>
#include <string>

namespace NmUtils {

// UTF-8: the local 8-bit code page of this system.
std::string QStrToStdStr(const QString& s);
// wchar_t string (UTF-32 here); characters beyond the BMP are kept.
std::wstring QStrToStdWStr(const QString& s);

// Text before the last separator, without it; empty when there is none.
QString GetPathDir(const QString& path);
// Text after the last separator; empty when there is none (a bare name gives an empty result).
QString GetPathFileName(const QString& path);
// Text before the last "."; empty when there is no dot. The dot is searched in the whole string.
QString GetPathNoExt(const QString& path);
// Text after the last "." without the dot; empty when there is no dot.
QString GetPathExt(const QString& path);

// Every "\" becomes "/"; returns 0.
int ToSlashes(QString& path);
// An empty string becomes "/"; otherwise "/" is appended unless the string ends in a separator
// (a trailing "\" is turned into "/").
void AddTrailingSlash(QString& path);

// The names the rest of the program calls; they write the program's separator "/".
inline int ToBackslashes(QString& path) { return ToSlashes(path); }
inline void AddTrailingBackslash(QString& path) { AddTrailingSlash(path); }

}  // namespace NmUtils

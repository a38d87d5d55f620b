// The system code page answers of a Windows system, from the user's locale.
#pragma once

#include <string>

namespace NmPlatform {

// The legacy "ANSI" code page a Windows system of the user's locale language would report
// (1251 for Russian, 932 for Japanese, ..., 1252 otherwise).
int AnsiCodePage();
// The same, for a given locale name such as "ru_RU.UTF-8" (tests and tools).
int AnsiCodePageForLocale(const std::string& locale);
// Charset name of that code page, as iconv spells it ("WINDOWS-1251", "SHIFT_JIS", "CP936", ...).
std::string AnsiCharsetName(int codePage);
// The local 8-bit code page: always UTF-8 here.
const char* LocalCharset();

}  // namespace NmPlatform

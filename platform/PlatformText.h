// Wide strings (UTF-32 wchar_t), UTF-16 and UTF-8; characters beyond the BMP survive every conversion.
#pragma once

#include <string>

namespace NmPlatform {

std::string WideToUtf8(const std::wstring& s);
std::string WideToUtf8(const wchar_t* s);
// Invalid UTF-8 bytes become U+FFFD.
std::wstring Utf8ToWide(const std::string& s);
std::wstring Utf8ToWide(const char* s);

std::u16string WideToUtf16(const std::wstring& s);
std::wstring Utf16ToWide(const std::u16string& s);

// Case-insensitive compare of ASCII letters (file-name extensions and the like).
int CompareNoCaseAscii(const std::string& a, const std::string& b);

}  // namespace NmPlatform

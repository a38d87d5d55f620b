// The build version texts that the script load and the plain-text writer put into files.
#pragma once

#include <string>

std::wstring GetLongVersionText();
std::wstring GetShortVersionText();

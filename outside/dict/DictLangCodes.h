// Which dictionary names belong to a language: the ISO 639-1 code the program passes is turned into
// the three-letter codes that dictd dictionary names start with ("en" -> "eng" for "eng-deu").
#pragma once

#include <string>
#include <vector>

namespace NmDict {

// Three-letter prefixes for a two-letter code (any letter case); a three-letter code is taken as it is.
// Empty for anything else.
std::vector<std::string> DictNamePrefixes(const std::string& langCode);

// The two-letter codes the table knows, in alphabetical order.
std::vector<std::string> KnownLangCodes();

}  // namespace NmDict

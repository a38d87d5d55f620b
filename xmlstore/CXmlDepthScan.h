// Element nesting of XML bytes, counted without recursion before TinyXML parses them: TinyXML
// descends one call level per element and runs out of stack on documents nested some ten
// thousand levels deep.
#pragma once

#include <cstddef>

namespace NmXml {

// Deeper documents are refused by the load; the system's own files nest a few levels.
constexpr int kXmlMaxDepth = 256;

// The deepest element nesting (a lone root is 1) of the bytes read the way TinyXML reads them:
// its encoding rule (a byte-order mark or the first declaration's encoding makes UTF-8 lead
// bytes take their whole sequence), character references, comments, CDATA sections, unknown
// markup ending at the first '>', declarations, quoted and bare attribute values, self-closing
// tags and end tags. Counting stops where TinyXML's parse would end; once the depth passes
// limit the result is limit + 1.
int XmlNestingDepth(const char* data, size_t size, int limit);

}  // namespace NmXml

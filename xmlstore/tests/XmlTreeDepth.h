// Element nesting of a tree TinyXML built, counted with an explicit stack (a deep tree would
// overflow a recursive walk).
#pragma once

#include <tinyxml.h>

#include <utility>
#include <vector>

namespace NmTest {

inline int XmlTreeDepth(const TiXmlNode* top) {
  int deepest = 0;
  std::vector<std::pair<const TiXmlNode*, int>> todo{{top, 0}};
  while (!todo.empty()) {
    const auto [node, depth] = todo.back();
    todo.pop_back();
    if (depth > deepest) deepest = depth;
    for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling())
      todo.push_back({c, depth + (c->ToElement() ? 1 : 0)});
  }
  return deepest;
}

}  // namespace NmTest

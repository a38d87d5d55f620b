// One override tag with its parameters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "subtitles/AssOverrideParameter.h"

class AssOverrideTagItem {
 public:
  // Identifies the tag and parses its parameters; depth is the nesting of \t blocks.
  void ParseTagText(const std::wstring& text, int depth = 0);
  std::wstring ToTagText() const;
  void ClearParameters();
  bool IsKnown() const { return m_known; }
  const std::wstring& GetName() const { return m_name; }
  const std::vector<std::unique_ptr<AssOverrideParameter>>& GetParams() const { return m_params; }

 private:
  void ParseParameters(const std::wstring& rest, int depth);

  bool m_known = false;
  std::wstring m_name;
  std::vector<std::unique_ptr<AssOverrideParameter>> m_params;
};

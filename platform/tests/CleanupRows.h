// The rows of a table of failing saves: the calls a save made as the seam's hold log names them,
// the seam's rule that fails one of them, and the cleanup steps after a first failure.
#pragma once

#include <string>
#include <vector>

namespace NmTestVictims {

struct SCall {
  std::string kind, path;
};

// The calls of the hold log's lines ("<pid> KIND PATH").
inline std::vector<SCall> CallsOfLog(const std::vector<std::string>& lines) {
  std::vector<SCall> out;
  for (const std::string& line : lines) {
    const size_t kind = line.find(' ') + 1, path = line.find(' ', kind);
    out.push_back(SCall{line.substr(kind, path - kind), path == std::string::npos ? "" : line.substr(path + 1)});
  }
  return out;
}

inline bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The rule that fails calls[i] (once, or from it on), counted among the calls of its kind.
inline std::string RuleFor(const std::vector<SCall>& calls, size_t i, bool onward = false) {
  int n = 0;
  for (size_t j = 0; j <= i; ++j) n += calls[j].kind == calls[i].kind;
  return calls[i].kind + ":" + std::to_string(n) + (onward ? "+" : "") + ":eio";
}

// What to fail besides the first failure first of failing (found among its calls): nothing, each
// later call of its cleanup once, and every removal from the first one on. Empty when first is
// not among the calls.
inline std::vector<std::string> CleanupRules(const std::vector<SCall>& failing, const std::string& first) {
  size_t at = 0;
  while (at < failing.size() && RuleFor(failing, at) != first) ++at;
  if (at == failing.size()) return {};
  std::vector<std::string> extras = {""};
  bool onward = false;
  for (size_t i = at + 1; i < failing.size(); ++i) {
    const std::string& k = failing[i].kind;
    if (k != "remove" && k != "rename" && k != "sync" && k != "write" && k != "open" && k != "close" && k != "link")
      continue;
    extras.push_back(RuleFor(failing, i));
    // A medium that refuses every removal from the first one on.
    if (k == "remove" && !onward) {
      extras.push_back(RuleFor(failing, i, true));
      onward = true;
    }
  }
  return extras;
}

}  // namespace NmTestVictims

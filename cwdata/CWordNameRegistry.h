// Word names of a courseware being created: 6 random letters, unique among all names handed out.
#pragma once

#include <set>
#include <string>

namespace NmCwFileV3 {

class CWordNameRegistry {
 public:
  CWordNameRegistry() {}
  virtual ~CWordNameRegistry() {}

  // A new name, redrawn until the registry does not hold it; the registry keeps it.
  std::string aMakeName();
  bool aHasName(const std::string& name) const { return m_Names.count(name) != 0; }
  void aAddName(const std::string& name) { m_Names.insert(name); }
  size_t aGetCount() const { return m_Names.size(); }

 private:
  std::set<std::string> m_Names;
};

}  // namespace NmCwFileV3

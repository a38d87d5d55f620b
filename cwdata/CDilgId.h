// Who a dialogue is to the learner's history: its name as a courseware file keeps it (control
// characters other than tab, line feed and carriage return left out, bytes that are no UTF-8
// replaced), or its times where no name is left. The script's names, the history's entries, the
// change set, the join and the merge all tell dialogues apart by it.
#pragma once

#include <cstddef>
#include <string>

namespace NmCwFileV3 {

class CDilgId {
 public:
  CDilgId(const std::string& nm, int bms, int ems);

  // nm as a courseware file keeps it: two names of one written form are one dialogue's.
  static std::string aWrittenName(const std::string& nm);

  bool aHasName() const { return !m_Name.empty(); }
  const std::string& aGetName() const { return m_Name; }
  bool operator==(const CDilgId& o) const { return m_BMs == o.m_BMs && m_EMs == o.m_EMs && m_Name == o.m_Name; }
  bool operator!=(const CDilgId& o) const { return !(*this == o); }

  struct SHash {
    size_t operator()(const CDilgId& id) const;
  };

 private:
  std::string m_Name;
  int m_BMs = 0;  // the times only where the name is empty
  int m_EMs = 0;
};

}  // namespace NmCwFileV3

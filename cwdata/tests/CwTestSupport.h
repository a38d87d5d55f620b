// Helpers of the courseware data tests: a temporary folder per test, file bytes, XML fixtures.
#pragma once

#include <string>

namespace CwTest {

// A fresh folder under the system's temporary folder, removed by the destructor.
class CTempDir {
 public:
  CTempDir();
  ~CTempDir();
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }
  std::wstring WFile(const std::string& name) const;

 private:
  std::string m_Path;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Replaces the first occurrence of what in the file; false when it is not there.
bool ReplaceInFile(const std::string& path, const std::string& what, const std::string& with);

std::wstring W(const std::string& s);

}  // namespace CwTest

/*
 * Gives a test its own folder on disk and reads, writes or patches whole files as raw bytes, so
 * that line ends stay as they were written.
 */
#include "CwTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/PlatformText.h"

namespace CwTest {

CTempDir::CTempDir() {
  // mkdtemp overwrites the six X characters in place, so the template needs a writable buffer.
  std::string tmpl = (std::filesystem::temp_directory_path() / "cwdata-XXXXXX").string();
  if (!mkdtemp(&tmpl[0])) throw std::runtime_error("mkdtemp failed");
  m_Path = tmpl;
}

CTempDir::~CTempDir() {
  // The error code takes a failed removal, which would otherwise throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_Path, ec);
}

std::wstring CTempDir::WFile(const std::string& name) const { return W(File(name)); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool ReplaceInFile(const std::string& path, const std::string& what, const std::string& with) {
  std::string bytes = ReadBytes(path);
  const size_t at = bytes.find(what);
  if (at == std::string::npos) return false;
  bytes.replace(at, what.size(), with);
  WriteBytes(path, bytes);
  return true;
}

std::wstring W(const std::string& s) { return NmPlatform::Utf8ToWide(s); }

}  // namespace CwTest

#include "BindingTestSupport.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>

#include "platform/PlatformText.h"

namespace BindingTest {

SAppFolder::SAppFolder() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/shell-bind-XXXXXX";
  path = mkdtemp(tmpl);
}

SAppFolder::~SAppFolder() { std::system(("rm -rf '" + path + "'").c_str()); }

void SAppFolder::Add(const std::string& fakeName, const std::string& file) const {
  std::ifstream in(std::string(SHELL_FAKE_DIR) + "/" + fakeName + ".so", std::ios::binary);
  std::ofstream out(path + "/" + file, std::ios::binary);
  out << in.rdbuf();
}

CFakeCalls::CFakeCalls(const std::string& libPath) {
  // RTLD_NOLOAD never loads the library: it yields a handle, and a reference, only if the library
  // is already in the process.
  m_hLib = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!m_hLib) return;
  auto get = reinterpret_cast<PfnFakeCalls>(dlsym(m_hLib, "FakeCalls"));
  m_pCalls = get ? get() : nullptr;
}

CFakeCalls::~CFakeCalls() {
  if (m_hLib) dlclose(m_hLib);
}

// Needs Loaded() to be true, as m_pCalls is used unchecked.
int CFakeCalls::OthersThan(int entry) const {
  int n = 0;
  for (int i = 0; i < kFakeEntryCount; ++i)
    if (i != entry) n += m_pCalls->entry[i].load();
  return n;
}

std::wstring W(const std::string& s) { return NmPlatform::Utf8ToWide(s); }

}  // namespace BindingTest

// Helpers of the binding tests: a program folder of their own with stand-in libraries copied in
// under the names the bindings look for, and the call counters of a loaded stand-in.
#pragma once

#include <string>

#include "FakeLibraryCalls.h"

namespace BindingTest {

// A fresh folder, removed with its content.
struct SAppFolder {
  SAppFolder();
  ~SAppFolder();
  // Copies the built stand-in fakeName (e.g. "fake_norvel_v2") in as file (e.g. "Norvel.so").
  void Add(const std::string& fakeName, const std::string& file) const;
  std::string path;
};

// The counters of a library the process has loaded; holds it loaded until destroyed.
class CFakeCalls {
 public:
  explicit CFakeCalls(const std::string& libPath);
  ~CFakeCalls();
  CFakeCalls(const CFakeCalls&) = delete;
  CFakeCalls& operator=(const CFakeCalls&) = delete;
  SFakeCalls* operator->() const { return m_pCalls; }
  bool Loaded() const { return m_pCalls != nullptr; }
  // Calls of every entry but entry.
  int OthersThan(int entry) const;

 private:
  void* m_hLib = nullptr;
  SFakeCalls* m_pCalls = nullptr;
};

std::wstring W(const std::string& s);

}  // namespace BindingTest

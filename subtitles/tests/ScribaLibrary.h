// The library as the program uses it: Scriba.so loaded with dlopen from the program folder and
// reached through its table, with a recording log sink and one loader per test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDbgLog.h"
#include "ScribaIntf.h"
#include "base/tests/RecordingLog.h"
#include "platform/PlatformLibrary.h"
#include "platform/PlatformText.h"

// Opens the shared library once per suite and gives each test its own loader, made through the
// function table. Handle and table are static, so all tests of a suite share them, while log and
// loader belong to one test. InitDll gets the log before the loader is made and null after the
// loader is deleted, so the log is withdrawn before the fixture that owns it is destroyed.
inline std::wstring Data(const char* name) {
  return NmPlatform::Utf8ToWide(std::string(TELLIMOR_TEST_DATA "/") + name);
}

class CScribaLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = TELLIMOR_APP_DIR;
    s_handle = NmPlatform::LoadLibraryFile(dir + "/" + NmPlatform::LibraryFileName("Scriba.dll", dir));
    ASSERT_NE(nullptr, s_handle) << NmPlatform::LastLibraryError();
    auto get = reinterpret_cast<NiDll::NiScribasLoader::PfnGetScribaIntf>(NmPlatform::LibrarySymbol(s_handle, "GetIntf"));
    ASSERT_NE(nullptr, get);
    s_table = get();
  }
  static void TearDownTestSuite() {
    // This call runs code inside the library, so it has to come before the library is unloaded.
    if (s_table) s_table->InitDll(nullptr);
    if (s_handle) NmPlatform::FreeLibraryFile(s_handle);
    s_handle = nullptr;
    s_table = nullptr;
  }
  void SetUp() override {
    // A failed assertion in SetUpTestSuite only leaves that function, with the table still null.
    ASSERT_NE(nullptr, s_table);
    s_table->InitDll(&m_log);
    m_loader = s_table->NewScribaLoader();
    ASSERT_NE(nullptr, m_loader);
  }
  void TearDown() override {
    if (s_table) {
      s_table->DeleteScribaLoader(m_loader);
      s_table->InitDll(nullptr);
    }
  }
  std::vector<std::wstring> AllTexts() {
    std::vector<std::wstring> out;
    for (int i = 0; i < m_loader->iGetDilgCount(); ++i) out.push_back(m_loader->iGetDilgTxt(i));
    return out;
  }

  static inline void* s_handle = nullptr;
  static inline NiDll::NiScribasLoader::SScribaIntf* s_table = nullptr;
  NmTest::CRecordingLog m_log;
  NiDll::NiScribasLoader::IScribaLoader* m_loader = nullptr;
};

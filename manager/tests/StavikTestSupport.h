// Helpers of the tests that use the courseware manager library through dlopen of its file, with
// the program's binding object of the courseware data library over the built Norvel.so.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "AppServices.h"
#include "IDllNorvel.h"
#include "StavikIntf.h"

namespace StavikTest {

// The application object of the tests, made once.
void EnsureApp();
// The program's binding object of the courseware data library, bound to the built library.
NiDll::NiNorvelDll::IDllNorvel* Norvel();
// The table of the built Stavik.so, loaded once; null when it cannot be loaded.
NiDll::NiStavik::SStavikIntf* Table();

class CTestAppDirs : public NiDll::NiStavik::IAppDirs {
 public:
  QString GetDllDir() override { return QString(TELLIMOR_APP_DIR); }
  QString GetImagesDir() override { return QString(TELLIMOR_APP_DIR) + "/images/"; }
};

// 32 upper-case hexadecimal digits made from n.
QString HashOf(int n);

struct SCwDesc {
  QString hash;
  QString cwName;
  QString group;
  QString subGroup;
  bool natv = true;
};
// Writes base.mt1 (and base.mn1) through the data library's creator; false when a step failed.
bool MakeCw(const QString& base, const SCwDesc& desc);

QByteArray ReadFile(const QString& path);
bool WriteFile(const QString& path, const QByteArray& bytes);
// Runs the event loop until pred holds or ms passed; whether it held.
bool WaitUntil(const std::function<bool()>& pred, int ms = 20000);

// The element tree of an XML file as text: Name(attr=value,...)[children] with text as "=text".
QString XmlOutline(const QString& path, bool withText = false);
// Number of threads of this process.
int ThreadCount();

std::wstring W(const QString& s);
QString Q(const wchar_t* s);

}  // namespace StavikTest

/*
 * Gives tests access to two shared libraries in the application directory, Norvel.so and
 * Stavik.so, and to small tools for building input and checking results. Norvel() and Table() each
 * load their library on the first call and keep that outcome, null included, for the rest of the
 * process. MakeCw creates its files through Norvel(), so that library has to load first. The file,
 * wait and outline helpers share no state and can be called in any order.
 */
#include "manager/tests/StavikTestSupport.h"

#include "platform/tests/BlockedThread.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QXmlStreamReader>
#include <memory>

#include "NorvelIntf.h"
#include "platform/PlatformLibrary.h"

using namespace NiCwIfo::NiV3;

namespace StavikTest {

void EnsureApp() {
  // Static because QCoreApplication keeps a reference to argc and the argv pointer, so both must
  // live as long as the application object.
  static int argc = 1;
  static char name[] = "test_stavik";
  static char* argv[] = {name, nullptr};
  // The manager needs an event loop and a GUI thread, not a screen. Kept until the process ends.
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

namespace {

// The data library's table behind the interface the manager takes. The library is the same loaded
// file as the program's binding uses when a test also binds it, so it is initialised only once.
class CNorvelTable : public NiDll::NiNorvelDll::IDllNorvel {
 public:
  // The table is borrowed: calls are passed on to it and it is never freed here.
  explicit CNorvelTable(NiDll::NiNorvelDll::SNorvelIntf* t) : m_t(t) {}
  ICwFmtGlbl* GetCwFmtGlbl() override { return m_t->GetCwFmtGlbl(); }
  ICwIfo* NewCwIfo() override { return m_t->NewCwIfo(); }
  ICwCreate* NewCwCreate() override { return m_t->NewCwCreate(); }
  ICwGet* NewCwGet() override { return m_t->NewCwGet(); }
  ICwNet* NewCwNet() override { return m_t->NewCwNet(); }
  ICwFiles* NewCwFiles() override { return m_t->NewCwFiles(); }

 private:
  NiDll::NiNorvelDll::SNorvelIntf* m_t;
};

}  // namespace

NiDll::NiNorvelDll::IDllNorvel* Norvel() {
  // The lambda runs once; a failed load is not tried again by later calls.
  static NiDll::NiNorvelDll::IDllNorvel* s_Norvel = []() -> NiDll::NiNorvelDll::IDllNorvel* {
    void* lib = NmPlatform::LoadLibraryFile(std::string(TELLIMOR_APP_DIR) + "/Norvel.so");
    if (!lib) return nullptr;
    auto get = reinterpret_cast<NiDll::NiNorvelDll::PfnGetIntf>(NmPlatform::LibrarySymbol(lib, "GetIntf"));
    NiDll::NiNorvelDll::SNorvelIntf* t = get ? get() : nullptr;
    // Another binding of the same loaded file may have initialised it already, so InitDll runs
    // only when needed; a result other than 0 counts as a failed load.
    if (!t || (!t->IsInited() && t->InitDll(nullptr) != 0)) return nullptr;
    return new CNorvelTable(t);
  }();
  return s_Norvel;
}

NiDll::NiStavik::SStavikIntf* Table() {
  static NiDll::NiStavik::SStavikIntf* s_Table = [] {
    const std::string path = std::string(TELLIMOR_APP_DIR) + "/Stavik.so";
    // RTLD_NOW resolves function symbols here, so a missing one gives a null table instead of
    // failing at a later call. RTLD_LOCAL keeps the library's names out of the lookup for
    // libraries loaded afterwards.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return static_cast<NiDll::NiStavik::SStavikIntf*>(nullptr);
    auto get = reinterpret_cast<NiDll::NiStavik::PfnGetStavikIntf>(dlsym(lib, "GetIntf"));
    return get ? get() : nullptr;
  }();
  return s_Table;
}

// Pads on the left with zeros to 32 digits: 26 gives thirty zeros and then 1A.
QString HashOf(int n) { return QString("%1").arg(n, 32, 16, QChar('0')).toUpper(); }

bool MakeCw(const QString& base, const SCwDesc& desc) {
  // Deletes the creator on every return path. The target and native interfaces are obtained from
  // it and not deleted here.
  std::unique_ptr<ICwCreate> cr(Norvel()->NewCwCreate());
  if (!cr) return false;
  const std::wstring b = W(base);
  const QByteArray hash = desc.hash.toLatin1();
  ICwCreateTrgt* t = cr->getIntfTrgtCreate();
  if (t->iCreateTrgtFile(b.c_str(), 1, 2, "ogg", 6000) != 0) return false;
  t->iSetHash(hash.constData());
  t->iSetLang("en");
  // The test is for null, not for empty: a null string leaves the field unset, while an empty one
  // is passed on.
  if (!desc.cwName.isNull()) t->iSetCwNm(desc.cwName.toUtf8().constData());
  if (!desc.group.isNull()) t->iSetGroupNm(desc.group.toUtf8().constData());
  if (!desc.subGroup.isNull()) t->iSetSubGroupNm(desc.subGroup.toUtf8().constData());
  for (int i = 0; i < 2; ++i) {
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    t->iSetDilgOrigTxt(i, "line");
  }
  if (t->iUpdateTrgtFile() != 0) return false;
  if (desc.natv) {
    ICwCreateNatv* n = cr->getIntfNatvCreate();
    if (n->iCreateNatvFile(b.c_str(), 2) != 0) return false;
    n->iSetHash(hash.constData());
    n->iSetLang("de");
    for (int i = 0; i < 2; ++i) {
      // The names are taken from the target side, so that both files name their lines alike.
      n->iSetDilgName(i, t->iGetDilgName(i));
      n->iSetDilgBeginMs(i, 1000 + 2000 * i);
      n->iSetDilgEndMs(i, 2000 + 2000 * i);
      n->iSetDilgTranTxt(i, "Zeile");
    }
    if (n->iUpdateNatvFile() != 0) return false;
  }
  return true;
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Events are processed before each test, so queued work can make pred true. Only the sleeps are
// counted: with ms = 10 pred is tested at 0, 5 and 10, and slow handlers make the real wait
// longer. Even ms = 0 tests it once.
bool WaitUntil(const std::function<bool()>& pred, int ms) {
  for (int waited = 0;; waited += 5) {
    QCoreApplication::processEvents();
    if (pred()) return true;
    if (waited >= ms) return false;
    QThread::msleep(5);
  }
}

QString XmlOutline(const QString& path, bool withText) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  QXmlStreamReader r(&f);
  QString out;
  // One flag for each open element, telling whether a child has been written. For a root a holding
  // b and c, b finds false and writes the opening bracket, c finds true and writes a comma, giving
  // a[b,c].
  std::vector<bool> hasChild;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      if (!hasChild.empty()) {
        out += hasChild.back() ? "," : "[";
        hasChild.back() = true;
      }
      out += r.name().toString();
      QStringList attrs;
      // Attributes keep their order in the file, so a changed order changes the outline.
      for (const QXmlStreamAttribute& a : r.attributes())
        attrs << a.name().toString() + "=" + a.value().toString();
      if (!attrs.isEmpty()) out += "(" + attrs.join(",") + ")";
      hasChild.push_back(false);
    } else if (r.isEndElement()) {
      if (hasChild.back()) out += "]";
      hasChild.pop_back();
    } else if (withText && r.isCharacters() && !r.isWhitespace()) {
      // Whitespace between elements is skipped, so indentation does not show up in the outline.
      out += "=" + r.text().toString();
    }
  }
  // A parse error also ends the loop; what was read up to then stays in front of the mark.
  if (r.hasError()) out += "<error>";
  return out;
}

int ThreadCount() { return NmTestVictims::ThreadCount(); }

std::wstring W(const QString& s) { return s.toStdWString(); }
// The visible mark keeps a null pointer apart from an empty string in comparisons.
QString Q(const wchar_t* s) { return s ? QString::fromWCharArray(s) : QString("<null>"); }

}  // namespace StavikTest

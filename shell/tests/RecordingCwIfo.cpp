/*
 * Passes courseware calls on to a real object while recording them, and writes a small courseware
 * to disk for tests to open. Each call is first put into the shared hub's list as text, then made
 * on the real object; a part pointer in the answer is swapped for a pass-through part that reports
 * to the same hub. The hub owns these parts, so they live only as long as the CRecordingCwIfo that
 * handed them out. One mutex guards both the list and the parts, and it is not held while the real
 * call runs.
 */
#include "shell/tests/RecordingCwIfo.h"

#include <QString>
#include <QThread>
#include <map>
#include <mutex>
#include <type_traits>
#include <utility>

#include "shell/CwIfoDlls.h"

namespace NmTestCw {

namespace {

std::string Show(const char* v) { return v ? std::string("\"") + v + "\"" : "null"; }
std::string Show(const wchar_t* v) {
  return v ? "L\"" + QString::fromWCharArray(v).toStdString() + "\"" : "null";
}
// Takes whatever the two text overloads above do not match exactly. A writable char* also lands
// here and shows as "ptr", because the template fits it without a const conversion.
template <class T>
std::string Show(const T& v) {
  // bool has to come before the integral branch: it is an integral type too and would show as 1 or
  // 0.
  if constexpr (std::is_same<T, bool>::value) {
    return v ? "true" : "false";
  } else if constexpr (std::is_enum<T>::value || std::is_integral<T>::value) {
    return std::to_string(static_cast<long long>(v));
  } else if constexpr (std::is_floating_point<T>::value) {
    return std::to_string(v);
  } else if constexpr (std::is_pointer<T>::value) {
    return v ? "ptr" : "null";
  } else {
    return "?";
  }
}

// A slot without parameters expands to ShowArgs(), which the template below cannot match because
// it needs at least one argument.
std::string ShowArgs() { return std::string(); }
// Peels off one argument per call; the comma is added only while others follow, so (1, "zwei")
// becomes 1, "zwei" with the text in quotes.
template <class A, class... R>
std::string ShowArgs(const A& a, const R&... r) {
  std::string s = Show(a);
  if constexpr (sizeof...(R) > 0) s += ", " + ShowArgs(r...);
  return s;
}

}  // namespace

// What every pass-through part shares: the call list and the parts made so far, one per real part.
struct SRecHub {
  mutable std::mutex mutex;
  std::vector<SCwCall> calls;
  // The int is a tag for the interface. It keeps the pass-through parts distinct when one real
  // object answers for several interfaces at the same address. shared_ptr<void> still destroys
  // each part as the class it was made as.
  std::map<std::pair<const void*, int>, std::shared_ptr<void>> parts;

  // The slots call this before forwarding, so an operation is listed even if it fails, and one
  // that calls back into a recorder is listed ahead of the calls it causes.
  void Record(const char* ifc, const char* name, std::string args) {
    SCwCall c{ifc, name, std::move(args), std::this_thread::get_id(), QThread::currentThread()};
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(std::move(c));
  }

  // Values pass unchanged; part pointers are handed out as their pass-through parts.
  template <class T>
  T Wrap(T v) {
    // For a part pointer the non-template overloads below win over this one, so a new part
    // interface needs its own overload or its real pointer would slip through unrecorded.
    return v;
  }
  IAuthor* Wrap(IAuthor* p);
  ICwIfoTrgt* Wrap(ICwIfoTrgt* p);
  ICwIfoNatv* Wrap(ICwIfoNatv* p);
  ICwIfoPriv* Wrap(ICwIfoPriv* p);
  ICwIfoModi* Wrap(ICwIfoModi* p);
  ICwIfoGlbl* Wrap(ICwIfoGlbl* p);
  ICwIfoPrgp* Wrap(ICwIfoPrgp* p);
  ICwIfoEvt* Wrap(ICwIfoEvt* p);
  ICwIfoDilg* Wrap(ICwIfoDilg* p);

  template <class W, class I>
  I* Part(I* real, int tag);
};

// The args list is used twice, for the text and for the call. Output parameters are shown before
// the real call fills them, hence only as "ptr". A slot returning void would not compile, since
// its result is passed to Wrap.
#define NM_REC_SLOT(kind, target, result, name, params, args) \
  result name params override {                               \
    m_pHub->Record(m_pIfc, #name, ShowArgs args);             \
    return m_pHub->Wrap(target->name args);                   \
  }

namespace {

template <class I>
class TRecPart : public I {
 public:
  TRecPart(I* real, SRecHub* hub, const char* ifc) : m_pReal(real), m_pHub(hub), m_pIfc(ifc) {}

 protected:
  I* m_pReal;
  SRecHub* m_pHub;
  const char* m_pIfc;
};

#define NM_REC_PART(cls, ifc, slots)                                       \
  class cls final : public TRecPart<ifc> {                                 \
   public:                                                                 \
    cls(ifc* real, SRecHub* hub) : TRecPart<ifc>(real, hub, #ifc) {}       \
    slots(NM_REC_SLOT, m_pReal)                                            \
  };

NM_REC_PART(CRecAuthor, IAuthor, NM_SLOTS_AUTHOR)
NM_REC_PART(CRecTrgt, ICwIfoTrgt, NM_SLOTS_CW_IFO_TRGT)
NM_REC_PART(CRecNatv, ICwIfoNatv, NM_SLOTS_CW_IFO_NATV)
NM_REC_PART(CRecPriv, ICwIfoPriv, NM_SLOTS_CW_IFO_PRIV)
#define NM_REC_MODI_SLOTS(X, T) NM_SLOTS_CW_IFO_MODI(X, T) NM_SLOTS_CW_IFO_MODI_AFTER_DTOR(X, T)
NM_REC_PART(CRecModi, ICwIfoModi, NM_REC_MODI_SLOTS)
#undef NM_REC_MODI_SLOTS
#define NM_REC_GLBL_SLOTS(X, T) NM_SLOTS_CW_IFO_GLBL(X, T) NM_SLOTS_CW_IFO_GLBL_AFTER_DTOR(X, T)
NM_REC_PART(CRecGlbl, ICwIfoGlbl, NM_REC_GLBL_SLOTS)
#undef NM_REC_GLBL_SLOTS
NM_REC_PART(CRecPrgp, ICwIfoPrgp, NM_SLOTS_CW_IFO_PRGP)
NM_REC_PART(CRecEvt, ICwIfoEvt, NM_SLOTS_CW_IFO_EVT)
NM_REC_PART(CRecDilg, ICwIfoDilg, NM_SLOTS_CW_IFO_DILG)

#undef NM_REC_PART

}  // namespace

template <class W, class I>
I* SRecHub::Part(I* real, int tag) {
  // A part the real object does not have stays null for the caller, and no entry is made for it.
  if (!real) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  // The first request creates an empty slot that the next line fills; later ones find it filled,
  // so a caller gets the same pointer each time.
  std::shared_ptr<void>& slot = parts[{real, tag}];
  if (!slot) slot = std::make_shared<W>(real, this);
  // The cast from void* is right only if the slot was made as this same W, so each class below
  // must keep a tag of its own.
  return static_cast<W*>(slot.get());
}

IAuthor* SRecHub::Wrap(IAuthor* p) { return Part<CRecAuthor>(p, 0); }
ICwIfoTrgt* SRecHub::Wrap(ICwIfoTrgt* p) { return Part<CRecTrgt>(p, 1); }
ICwIfoNatv* SRecHub::Wrap(ICwIfoNatv* p) { return Part<CRecNatv>(p, 2); }
ICwIfoPriv* SRecHub::Wrap(ICwIfoPriv* p) { return Part<CRecPriv>(p, 3); }
ICwIfoModi* SRecHub::Wrap(ICwIfoModi* p) { return Part<CRecModi>(p, 4); }
ICwIfoGlbl* SRecHub::Wrap(ICwIfoGlbl* p) { return Part<CRecGlbl>(p, 5); }
ICwIfoPrgp* SRecHub::Wrap(ICwIfoPrgp* p) { return Part<CRecPrgp>(p, 6); }
ICwIfoEvt* SRecHub::Wrap(ICwIfoEvt* p) { return Part<CRecEvt>(p, 7); }
ICwIfoDilg* SRecHub::Wrap(ICwIfoDilg* p) { return Part<CRecDilg>(p, 8); }

CRecordingCwIfo::CRecordingCwIfo(NiCwIfo::ICwIfo* real, bool own)
    : m_pReal(real), m_bOwn(own), m_pHub(new SRecHub) {}

CRecordingCwIfo::~CRecordingCwIfo() {
  // Destroys the pass-through parts while the real object they point into still exists.
  m_pHub.reset();
  if (m_bOwn) delete m_pReal;
}

// The top level records as its parts do.
#define NM_REC_TOP(kind, target, result, name, params, args) \
  result CRecordingCwIfo::name params {                      \
    m_pHub->Record("ICwIfo", #name, ShowArgs args);          \
    return m_pHub->Wrap(target->name args);                  \
  }
NM_SLOTS_CW_IFO(NM_REC_TOP, m_pReal)
NM_SLOTS_CW_IFO_AFTER_DTOR(NM_REC_TOP, m_pReal)
#undef NM_REC_TOP

std::vector<SCwCall> CRecordingCwIfo::Calls() const {
  // Copies the list under the lock, so a test can walk its copy while other threads go on
  // recording.
  std::lock_guard<std::mutex> lock(m_pHub->mutex);
  return m_pHub->calls;
}

void CRecordingCwIfo::ClearCalls() {
  std::lock_guard<std::mutex> lock(m_pHub->mutex);
  m_pHub->calls.clear();
}

std::vector<SCwCall> CRecordingCwIfo::CallsNotOn(std::thread::id t) const {
  std::vector<SCwCall> out;
  for (const SCwCall& c : Calls())
    if (c.thread != t) out.push_back(c);
  return out;
}

// Compares the operation name only; operations of the same name on different interfaces are
// counted together.
int CRecordingCwIfo::Count(const std::string& name) const {
  int n = 0;
  for (const SCwCall& c : Calls())
    if (c.name == name) ++n;
  return n;
}

std::string MakeTextCw(const std::wstring& dirBaseName, const std::vector<std::string>& targets,
                       const std::vector<std::string>& natives, const char* trgtLang, const char* natvLang) {
  static const char kHash[] = "0123456789ABCDEF0123456789ABCDEF";
  std::unique_ptr<ICwCreate> cr(NewCwCreate());
  ICwCreateTrgt* t = cr ? cr->getIntfTrgtCreate() : nullptr;
  ICwCreateNatv* n = cr ? cr->getIntfNatvCreate() : nullptr;
  ICwCreatePriv* p = cr ? cr->getIntfPrivCreate() : nullptr;
  if (!t || !n || !p) return "no creator (is the courseware library bound?)";
  const int count = static_cast<int>(targets.size());
  // Leaves one second after the last dialogue: three targets give 7000 ms, and the third dialogue
  // runs from 5000 to 6000.
  const int lenMs = 2000 * count + 1000;
  if (t->iCreateTrgtFile(dirBaseName.c_str(), 1, count, "ogg", lenMs) != 0) return "target file not created";
  t->iSetHash(kHash);
  t->iSetLang(trgtLang);
  t->iSetCwNm("Text");
  for (int i = 0; i < count; ++i) {
    t->iSetDilgBeginMs(i, 1000 + 2000 * i);
    t->iSetDilgEndMs(i, 2000 + 2000 * i);
    t->iSetDilgOrigTxt(i, targets[i].c_str());
  }
  if (t->iUpdateTrgtFile() != 0) return "target file not written";
  if (n->iCreateNatvFile(dirBaseName.c_str(), count) != 0) return "native file not created";
  n->iSetHash(kHash);
  n->iSetLang(natvLang);
  for (int i = 0; i < count; ++i) {
    // Takes the name from the target side, so dialogue i is called the same in both files; the
    // target file must therefore be created first.
    n->iSetDilgName(i, t->iGetDilgName(i));
    n->iSetDilgBeginMs(i, 1000 + 2000 * i);
    n->iSetDilgEndMs(i, 2000 + 2000 * i);
    // natives may be shorter than targets; entries beyond the number of targets are ignored.
    n->iSetDilgTranTxt(i, i < static_cast<int>(natives.size()) ? natives[i].c_str() : "");
  }
  if (n->iUpdateNatvFile() != 0) return "native file not written";
  if (p->iCreatePrivFile(dirBaseName.c_str(), count) != 0) return "history file not created";
  p->iSetHash(kHash);
  if (p->iUpdatePrivFile() != 0) return "history file not written";
  return std::string();
}

}  // namespace NmTestCw

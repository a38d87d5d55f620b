// A pass-through courseware for tests: forwards every call to a real courseware object and
// records each call (interface, operation, cheap arguments, calling thread). Its parts are
// pass-through objects too, so calls through getIntfDilg() and the like are recorded as well.
// Every operation is expanded from the slot lists, so a new slot cannot be left out.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppCwIfo.h"

class QThread;

namespace NmTestCw {

// The slot lists name the program's interfaces unqualified.
using namespace NiCwIfo;

struct SCwCall {
  std::string ifc;   // "ICwIfo", "ICwIfoDilg", ...
  std::string name;  // the operation
  std::string args;  // numbers and texts in full; other pointers as "ptr" or "null"
  std::thread::id thread;
  QThread* qthread;  // QThread::currentThread() of the call
};

struct SRecHub;

#define NM_REC_DECLARE(kind, target, result, name, params, args) result name params override;

class CRecordingCwIfo : public NiCwIfo::ICwIfo {
 public:
  // Wraps real (not null); deletes it with itself when own is true.
  CRecordingCwIfo(NiCwIfo::ICwIfo* real, bool own);
  ~CRecordingCwIfo() override;
  CRecordingCwIfo(const CRecordingCwIfo&) = delete;
  CRecordingCwIfo& operator=(const CRecordingCwIfo&) = delete;

  NM_SLOTS_CW_IFO(NM_REC_DECLARE, _)
  NM_SLOTS_CW_IFO_AFTER_DTOR(NM_REC_DECLARE, _)

  NiCwIfo::ICwIfo* Real() const { return m_pReal; }
  std::vector<SCwCall> Calls() const;
  void ClearCalls();
  // The calls made on another thread than t.
  std::vector<SCwCall> CallsNotOn(std::thread::id t) const;
  // How many calls of that operation were recorded.
  int Count(const std::string& name) const;

 private:
  NiCwIfo::ICwIfo* m_pReal;
  bool m_bOwn;
  std::unique_ptr<SRecHub> m_pHub;
};

// Writes a courseware without audio through the program's creators: one paragraph, one dialogue
// per target text (1 s each, 1 s apart), the native texts given (missing ones empty). Empty on
// success, else what failed.
std::string MakeTextCw(const std::wstring& dirBaseName, const std::vector<std::string>& targets,
                       const std::vector<std::string>& natives, const char* trgtLang = "en",
                       const char* natvLang = "de");

}  // namespace NmTestCw

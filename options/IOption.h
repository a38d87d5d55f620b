// Typed option access by "Section/Member" key for the program's code, and the learner's
// language settings. Every operation answers with a status; no exception reaches the caller.
#pragma once

#include <string>

namespace NmOption {

class IOptionIntf {
 public:
  // 0 when *out is a known language code, else -1 (*out "--" or the stored text).
  virtual int iGetTrgtLang(const char** out) = 0;
  // Always 0; *out is a proficiency code or "".
  virtual int iGetTrgtLangProfcy(const char** out) = 0;
  virtual int iGetNatvLang(const char** out) = 0;
  // Lets the learner set the languages when a window of the calling thread is active; 0.
  virtual int iAskLangSetting() = 0;
};

class IOption {
 public:
  virtual IOptionIntf* GetOptionIntf() = 0;
  // Setters create a missing key with their own kind and change only memory; a key of another
  // kind gives -1.
  virtual int iSetInt(const char* key, int value) = 0;
  virtual int iSetFloat(const char* key, double value) = 0;
  virtual int iSetBool(const char* key, bool value) = 0;
  virtual int iSetText(const char* key, const char* text) = 0;
  // Getters give -1 for a missing key or another kind and leave *out unchanged then. A missing
  // key is absent, no fault: an optional key that nobody set is read without a report.
  virtual int iGetInt(const char* key, int* out) = 0;
  virtual int iGetFloat(const char* key, double* out) = 0;
  virtual int iGetBool(const char* key, bool* out) = 0;
  // *out is a copy kept by the option manager: it stays valid and unchanged while the manager
  // lives, on any thread, also after the option is set again or the reading thread has ended.
  virtual int iGetText(const char* key, const char** out) = 0;
  // Writes the option file; -1 (logged) when it could not be written.
  virtual int iSaveToDisk() = 0;
  virtual ~IOption() {}
};

// Builds the option core: the typed access object, the option library's log sink and the
// option manager with the built-in defaults and the option file (UTF-8 path). 0, or -1 when an
// unexpected error reached it.
int InitializeOption(const char* optionFile);

// The error met reading the option file at the start (an error number, a short read as EIO), or
// 0 when it was read, missing or damaged, or there is no option core. While it is set nothing is
// written over the option file.
int OptionFileReadError();

// The copy kept at the start of an option file that was read but could not be used whole
// ("<file>.bad", UTF-8), or empty when none was kept.
std::string OptionFileKeptAsBad();

}  // namespace NmOption

// The program's one typed access object; set by NmOption::InitializeOption, never deleted.
extern NmOption::IOption* g_pOption;

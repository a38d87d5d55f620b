// The subtitle loader library Scriba: its entry table and the objects it hands out.
// Texts cross as null-terminated wchar_t strings (UTF-32 here); a null argument counts as empty.
// A returned text belongs to the object and stays valid until its next load, clear or destruction.
#pragma once

namespace NmDbg {
class IDbgLog;
}

namespace NiDll {
namespace NiScribasLoader {

// Results of the loaders.
enum EnScribaLoaderErr {
  kScribaErr_Ok = 0,
  kScribaErr_NoInputFile = 0x40001,
  kScribaErr_LoadFailed = 0x40002,
};

// One subtitle file (ASS/SSA, SRT, LRC, plain text) as its timed lines. Destroyed only
// through the table's DeleteScribaLoader.
class IScribaLoader {
 public:
  virtual int iLoad(const wchar_t* path, const wchar_t* charset) = 0;
  virtual int iClear() = 0;
  virtual int iGetDilgCount() = 0;
  virtual int iGetDilgBeginMs(int index) = 0;        // -1 outside the list
  virtual int iGetDilgEndMs(int index) = 0;          // -1 outside the list
  virtual const wchar_t* iGetDilgTxt(int index) = 0;  // override blocks removed; "" outside
  virtual bool iIsDilgComment(int index) = 0;
  virtual const wchar_t* iGetDilgActor(int index) = 0;
  virtual int iGetDilgLayer(int index) = 0;
  // Of the last load: the lines read from the file (the stand-in line of a file without any is
  // none), and the lines or blocks that looked like subtitle lines but could not be read. Both 0
  // after a failed load or a clear.
  virtual int iGetReadLineCount() = 0;
  virtual int iGetUnreadLineCount() = 0;
  virtual ~IScribaLoader() {}
};

// A transcript whose lines are split into speaker and text at the first of the separators.
class IPlainTxtLoader {
 public:
  virtual int iSetSeparators(const wchar_t* list) = 0;  // joined by ";"
  virtual int iLoad(const wchar_t* path, const wchar_t* charset) = 0;
  virtual int iClear() = 0;
  virtual int iGetLineCount() = 0;
  virtual const wchar_t* iGetLineTxt(int index) = 0;
  virtual const wchar_t* iGetLineSpeaker(int index) = 0;
  virtual ~IPlainTxtLoader() {}
};

// The candidate character sets of a file with their confidences, and its text in one of them.
class ICharsetDetector {
 public:
  virtual int iDetect(const wchar_t* path) = 0;
  virtual int iGetCandidateCount() = 0;
  // 0, or -1 with "unknown" and 0.0 outside the list
  virtual int iGetCandidate(int index, const wchar_t** name, double* confidence) = 0;
  virtual int iLoadContent(const wchar_t* charset) = 0;
  virtual const wchar_t* iGetContent() = 0;
  virtual int iClear() = 0;
  virtual bool iIsSupported(const wchar_t* charset) = 0;
  virtual ~ICharsetDetector() {}
};

class ITxtLoaderUtil {
 public:
  virtual bool iCanRead(const wchar_t* path) = 0;  // a plain-text subtitle file name (".txt")
  virtual ~ITxtLoaderUtil() {}
};

// The table that the export "GetIntf" returns.
struct SScribaIntf {
  int (*GetIntfVersion)();                      // 1
  int (*InitDll)(NmDbg::IDbgLog* log);          // keeps the log sink; 0
  int (*UninitDll)();                           // 0
  IScribaLoader* (*NewScribaLoader)();
  int (*DeleteScribaLoader)(IScribaLoader* loader);
  IPlainTxtLoader* (*NewPlainTxtLoader)();      // deleted through its destructor
  ICharsetDetector* (*NewCharsetDetector)();    // deleted through its destructor
  ITxtLoaderUtil* (*NewTxtLoaderUtil)();        // deleted through its destructor
};

typedef SScribaIntf* (*PfnGetScribaIntf)();

const int kScribaIntfVersion = 1;

}  // namespace NiScribasLoader
}  // namespace NiDll

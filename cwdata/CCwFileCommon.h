// Steps that the three courseware files share: the access check before a load and the hash of
// a printed element.
#pragma once

#include <functional>
#include <string>

namespace NmXml {
class CXmlStreamPart;
class IXmlDocument;
class IXmlElement;
}

namespace NmCwFileV3 {

class CAuthor;
class CFileMainHdr;

class CCwFileCommon {
 public:
  struct SCheckCodes {
    int notExist;
    int notWritable;
    int unreadable;
  };

  // Runs the access check and maps its result: 0 to go on, else the code to return. A missing
  // file is logged once: as an error when missingIsError, else at debug level only (a courseware
  // without its native script or history is normal), and other faults then as information; hist
  // selects the history file's texts. Only a regular file that its owner will write back
  // (willWrite) is given the access it lacks, and each such change is logged as a warning; a file
  // that is only read needs no write access and keeps its mode. A link, FIFO or device at the
  // name keeps its mode too: the save replaces the name, so its folder decides whether it can be
  // written. Only a regular file of at most NmPlatform::kMaxInputFileBytes passes; anything else
  // is unreadable.
  static int aCheckBeforeLoad(const std::wstring& path, const SCheckCodes& codes,
                              bool missingIsError, bool hist, bool willWrite, const char* func);
  // A file that is only read: opened once, checked on the open file, and read whole. The
  // results and log lines are those of aCheckBeforeLoad without willWrite: a folder, FIFO,
  // device or file above the bound is unreadable, and nothing waits for a writer. A read that
  // fails (an error, a short read, a file that changed while read) is tried once more; when it
  // fails again the file is unreadable, never damaged, and the log says why. *readErr, when
  // given, receives the error of the read (0 when it read). *bytes holds the file; it stays
  // empty for an empty file, and parsing it fails.
  static int aReadBeforeLoad(const std::wstring& path, const SCheckCodes& codes,
                             bool missingIsError, bool hist, const char* func, std::string* bytes,
                             int* readErr = nullptr);
  // The read of a load: with willWrite the access check of aCheckBeforeLoad first, then
  // aReadBeforeLoad.
  static int aReadForLoad(const std::wstring& path, const SCheckCodes& codes, bool missingIsError,
                          bool hist, bool willWrite, const char* func, std::string* bytes,
                          int* readErr);
  // Parses what aReadBeforeLoad read into a new document of the store; null when the bytes are
  // no document.
  static NmXml::IXmlDocument* aParseRead(const std::string& bytes);
  // A new child holding the text; an empty text gives a child without a text node, which prints
  // as it reads back ("<Name />"), so that a reloaded body hashes as it was written. Failure
  // arguments as the item helpers take them.
  static int aAddChildText(NmXml::IXmlElement* elem, const char* name, const char* text,
                           bool bThrow, int errCode, const char* errText, int* pErrCode);

  // Sets *code to value and throws text, for the load and save frames below.
  [[noreturn]] static void aFail(int* code, int value, const char* text);
  // Runs a load or save body: a thrown text is logged under func and gives the code the body
  // set (defaultCode unless changed), anything else thrown gives kCwErr_Unknown; otherwise the
  // body's own result.
  static int aRunGuarded(const char* func, int defaultCode,
                         const std::function<int(int* code)>& body);
  // Inside aRunGuarded: reads root's "MainHdr" and "Versions" of a script. A missing element
  // fails with formatCode; the version list's own codes become formatCode and openCode.
  static int aLoadScriptHead(NmXml::IXmlElement* root, CFileMainHdr& hdr, CAuthor& author,
                             int formatCode, int openCode, int* code);
  // Stamps the current version with the body's digest and writes the version list to vers; the
  // version list's own codes become saveCode and openCode.
  static int aSaveScriptVersions(NmXml::IXmlElement* vers, const std::string& bodyDigest,
                                 CAuthor& author, int saveCode, int openCode);

  // The codes and log texts of a script's save.
  struct SScriptSave {
    int formatCode;
    int saveCode;
    int openCode;
    const char* noRootText;
    const char* mainHdrText;
    const char* noVersionsText;
    const char* versionsText;
    const char* writeText;
  };
  // A part holding a script's "Body", printed where the file has it, CR LF line ends. Like every
  // document of a courseware file, it is given well-formed text (SetWellFormedText) before
  // anything is added, so that no text makes the file unreadable.
  static NmXml::CXmlStreamPart aNewScriptBody();
  // Inside aRunGuarded: prints the script file straight into a temporary file renamed over path:
  // the declaration, the root with "MainHdr", "Versions" stamped with the digest of body (a
  // finished part from aNewScriptBody), then body.
  static int aWriteScript(const std::wstring& path, CFileMainHdr& hdr, CAuthor& author,
                          const NmXml::CXmlStreamPart& body, const SScriptSave& save, int* code);

  static const char* const kRootName;  // "Tellimor"
};

}  // namespace NmCwFileV3

/*
 * Provides the steps that loading and saving a script file have in common. A load checks the
 * file's mode if it will be written later, reads the bytes, parses them, and takes the main header
 * and the versions from the root. A save builds the same head again, stores the digest of the
 * finished body in it, adds the body and commits. Callers pass in their own error codes and texts,
 * so one routine can report for different kinds of files. aFail throws out of a nested step, and
 * aRunGuarded turns the throw into a log line and a return code.
 */
#include "cwdata/CCwFileCommon.h"

#include <cerrno>
#include <memory>

#include "base/DbgGlobal.h"
#include "cwdata/CAuthor.h"
#include "cwdata/CFileMainHdr.h"
#include "cwdata/vobsub/CFileMode.h"
#include "CwErr.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"
#include "platform/PlatformText.h"
#include "xmlstore/CIXmlParser.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/CXmlStreamDocument.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

const char* const CCwFileCommon::kRootName = "Tellimor";

namespace {

// Both texts are printf formats that take the path as their single argument.
const char* UnreadableText(bool hist) {
  return hist ? "hist file %s is not readable.\n" : "file %s is not readable.\n";
}

// A missing file that the caller can do without (a native script, a history) is normal: it is
// logged for debugging only.
int MissingLevel(bool missingIsError) { return missingIsError ? NmDbg::kDbgLvl_Err : NmDbg::kDbgLvl_Dbg; }

// A name that is a link, FIFO or device: the save replaces the name with a new file, so what the
// load needs is the file it leads to for reading and the folder for writing. Its mode is never
// changed.
int NamedFileMode(const std::string& path, int found) {
  using NmMtrlCommon::NmBaseFileOper::CFileMode;
  const bool readable = found == CFileMode::kMode_ReadWrite || found == CFileMode::kMode_ReadOnly;
  const bool writable = NmPlatform::AccessError(NmPlatform::FolderOf(path), NmPlatform::kAccessWrite) == 0;
  // A readable target in a folder that cannot be written gives ReadOnly. An unreadable one in a
  // writable folder gives WriteOnly, which the check then reports as unreadable.
  if (readable) return writable ? CFileMode::kMode_ReadWrite : CFileMode::kMode_ReadOnly;
  return writable ? CFileMode::kMode_WriteOnly : CFileMode::kMode_None;
}

}  // namespace

// Returns 0 when the load may go on, otherwise one of the caller's codes or kCwErr_BadArg. It can
// change the file's permissions, but only for a plain file and only when willWrite is set.
int CCwFileCommon::aCheckBeforeLoad(const std::wstring& path, const SCheckCodes& codes,
                                    bool missingIsError, bool hist, bool willWrite,
                                    const char* func) {
  using NmMtrlCommon::NmBaseFileOper::CFileMode;
  const std::string file = NmPlatform::WideToUtf8(path);
  // The shortened path is for log lines only; the tests use the full one.
  const std::string p = file.substr(0, 255);
  // A missing file gets its one line below, not a second one from the mode test.
  NmPlatform::SFileStat st0;
  int mode = NmPlatform::StatFile(file, &st0) == NmPlatform::kStatNotFound
                 ? static_cast<int>(CFileMode::kMode_Missing)
                 : CFileMode::GetFileMode(path.c_str(), missingIsError);
  const bool known = mode != CFileMode::kMode_Missing && mode != CFileMode::kMode_Failed;
  // Folders keep the mode found for them and are turned away by the regular file check at the end.
  if (known && !NmPlatform::IsPlainFile(file) && !NmPlatform::IsDirectory(file))
    mode = NamedFileMode(file, mode);
  const bool lacking = mode == CFileMode::kMode_ReadOnly || mode == CFileMode::kMode_WriteOnly ||
                       mode == CFileMode::kMode_None;
  if (lacking && willWrite && NmPlatform::IsPlainFile(file)) {
    const int found = mode;
    // The mode after the attempt replaces the old one, so if the change did not work the switch
    // below reports what is still lacking.
    mode = CFileMode::CheckChangeToRW(path.c_str(), missingIsError);
    if (mode == CFileMode::kMode_ReadWrite)
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
             hist ? "hist file %s made readable and writable (mode %d before).\n"
                  : "file %s made readable and writable (mode %d before).\n",
             p.c_str(), found);
  } else if (mode == CFileMode::kMode_ReadOnly && !willWrite) {
    mode = CFileMode::kMode_ReadWrite;  // reading is all this load needs
  }
  const int level = missingIsError ? NmDbg::kDbgLvl_Err : NmDbg::kDbgLvl_Ifo;
  switch (mode) {
    case CFileMode::kMode_Missing:
      NM_LOG(MissingLevel(missingIsError), NmDbg::kDbgMod_Nrv, 1, func,
             hist ? "hist file %s not exist!\n" : "file %s not exist!\n", p.c_str());
      return codes.notExist;
    // Reached only when willWrite is set, because a read-only file that will just be read was
    // turned into ReadWrite above.
    case CFileMode::kMode_ReadOnly:
      NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func,
             hist ? "hist file %s is not writable.\n" : "file %s is not writable.\n", p.c_str());
      return codes.notWritable;
    // A file that can be written but not read is of no more use to a load than one with no access.
    case CFileMode::kMode_WriteOnly:
    case CFileMode::kMode_None:
      NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func, UnreadableText(hist), p.c_str());
      return codes.unreadable;
    case CFileMode::kMode_Failed:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "prog bug!\n");
      return kCwErr_BadArg;
    default:
      break;
  }
  // Only a regular file within the bound is read: a folder, FIFO, device or huge file is not,
  // and the open does not wait for a writer.
  if (NmPlatform::CheckRegularFile(file, NmPlatform::kMaxInputFileBytes) != 0) {
    NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func, UnreadableText(hist), p.c_str());
    return codes.unreadable;
  }
  return 0;
}

// A read fault and a refused file both return codes.unreadable; readErr carries the system error
// so that the caller can tell them apart.
int CCwFileCommon::aReadBeforeLoad(const std::wstring& path, const SCheckCodes& codes,
                                   bool missingIsError, bool hist, const char* func,
                                   std::string* bytes, int* readErr) {
  bytes->clear();
  if (readErr) *readErr = 0;
  const std::string file = NmPlatform::WideToUtf8(path);
  const std::string p = file.substr(0, 255);
  const int level = missingIsError ? NmDbg::kDbgLvl_Err : NmDbg::kDbgLvl_Ifo;
  // A read that fails is tried once more: a flaky medium often reads the second time.
  const int err = NmPlatform::ReadRegularFileTwice(file, NmPlatform::kMaxInputFileBytes, bytes);
  if (err == 0) return 0;
  if (readErr) *readErr = err;
  switch (err) {
    case ENOENT:
    // ENOTDIR means that a part of the path is not a folder, so the file cannot exist and counts
    // as missing.
    case ENOTDIR:
      NM_LOG(MissingLevel(missingIsError), NmDbg::kDbgMod_Nrv, 1, func,
             hist ? "hist file %s not exist!\n" : "file %s not exist!\n", p.c_str());
      return codes.notExist;
    // A name that is too long is treated as a mistake of the caller and logged as an error, even
    // when a missing file would be acceptable.
    case ENAMETOOLONG:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "prog bug!\n");
      return kCwErr_BadArg;
    default:
      if (NmPlatform::IsReadFault(err)) {
        // Not damage: the file stays as it is and the load fails.
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "%s could not be read: %s\n", p.c_str(),
               NmPlatform::SystemErrorText(err).c_str());
        return codes.unreadable;
      }
      // A folder, FIFO or device, a file above the bound, or one this user may not read.
      NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func, UnreadableText(hist), p.c_str());
      return codes.unreadable;
  }
}

int CCwFileCommon::aReadForLoad(const std::wstring& path, const SCheckCodes& codes,
                                bool missingIsError, bool hist, bool willWrite, const char* func,
                                std::string* bytes, int* readErr) {
  bytes->clear();
  if (readErr) *readErr = 0;
  // The check comes before the read because it may first have to make the file readable. A load
  // that will not write skips it and learns of problems from the read itself.
  if (willWrite) {
    const int r = aCheckBeforeLoad(path, codes, missingIsError, hist, willWrite, func);
    if (r != 0) return r;
  }
  return aReadBeforeLoad(path, codes, missingIsError, hist, func, bytes, readErr);
}

// Returns null for empty input or bytes that do not parse. Otherwise the caller owns the document
// and must free it.
NmXml::IXmlDocument* CCwFileCommon::aParseRead(const std::string& bytes) {
  std::unique_ptr<NmXml::CIXmlDocument> doc(new NmXml::CIXmlDocument(1));
  if (bytes.empty() || !doc->LoadFromMemory(bytes.data(), bytes.size())) return nullptr;
  return doc.release();
}

int CCwFileCommon::aAddChildText(NmXml::IXmlElement* elem, const char* name, const char* text,
                                 bool bThrow, int errCode, const char* errText, int* pErrCode) {
  if (text && *text)
    return CXmlItemUtils::AddChildText(elem, name, text, bThrow, errCode, errText, pErrCode);
  // A null or empty text still produces an element, just without content. A null elem or a failed
  // add gives -1, or a throw when bThrow is set.
  if (elem && elem->AddChildElement(name)) return 0;
  if (!bThrow) return -1;
  if (pErrCode) *pErrCode = errCode;
  // Both branches are const char*, the type that the catch blocks around these calls expect.
  throw errText ? errText : "Cannot add xml elem!";
}

// Does not return, so callers may use a pointer right after testing it for null. Only the pointer
// is thrown, so the text must outlive the call, as a string literal does.
void CCwFileCommon::aFail(int* code, int value, const char* text) {
  *code = value;
  throw text;
}

// A body that returns normally has its value passed on. After a thrown text the result is whatever
// code holds, which is defaultCode unless a step such as aFail changed it; any other exception
// gives kCwErr_Unknown.
int CCwFileCommon::aRunGuarded(const char* func, int defaultCode,
                               const std::function<int(int* code)>& body) {
  int code = defaultCode;
  try {
    return body(&code);
  } catch (const char* text) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "%s\n", text);
    return code;
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "unexpected error!\n");
    return kCwErr_Unknown;
  }
}

int CCwFileCommon::aLoadScriptHead(NmXml::IXmlElement* root, CFileMainHdr& hdr, CAuthor& author,
                                   int formatCode, int openCode, int* code) {
  NmXml::IXmlElement* main = root->FirstChildElement("MainHdr");
  if (!main) aFail(code, formatCode, "Cannot get the trgt file header!\n");
  int r = hdr.aLoadFromXmlElem(main);
  if (r != 0) return r;
  NmXml::IXmlElement* vers = root->FirstChildElement("Versions");
  if (!vers) {
    // Emptied before the throw so that versions from an earlier load do not stay behind.
    author.aClear();
    aFail(code, formatCode, "Cannot get the authoring information!\n");
  }
  r = author.aLoadFromXmlElem(vers);
  // The author's general codes are replaced by the caller's own for this kind of file; other
  // values pass through unchanged.
  if (r == kCwErr_AuthorFormat) return formatCode;
  if (r == kCwErr_AuthorLoad) return openCode;
  return r;
}

int CCwFileCommon::aSaveScriptVersions(NmXml::IXmlElement* vers, const std::string& bodyDigest,
                                       CAuthor& author, int saveCode, int openCode) {
  // The digest must be set before the save, which writes it out with the last entry. On an empty
  // list this call also creates that entry, so at least one version is written.
  author.aSetCurVerContMd(bodyDigest);
  const int r = author.aSaveToXmlElem(vers);
  if (r == kCwErr_AuthorSave) return saveCode;
  if (r == kCwErr_AuthorLoad) return openCode;
  return r;
}

NmXml::CXmlStreamPart CCwFileCommon::aNewScriptBody() {
  return NmXml::CXmlStreamPart(1, NmXml::CXmlWriter::kLineEnd_CrLf);
}

// The body must be complete before this call, since its digest goes into the versions, which stand
// ahead of it in the file. A failure at any step throws before Commit is reached.
int CCwFileCommon::aWriteScript(const std::wstring& path, CFileMainHdr& hdr, CAuthor& author,
                                const NmXml::CXmlStreamPart& body, const SScriptSave& save,
                                int* code) {
  NmXml::CXmlStreamFile doc(path.c_str());
  doc.SetWellFormedText(true);
  doc.NewDocument();
  NmXml::IXmlElement* root = doc.AddRootElement(kRootName);
  if (!root) aFail(code, save.formatCode, save.noRootText);
  int r = hdr.aSaveToXmlElem(root->AddChildElement("MainHdr"));
  if (r != 0) aFail(code, r, save.mainHdrText);
  NmXml::IXmlElement* vers = root->AddChildElement("Versions");
  if (!vers) aFail(code, save.formatCode, save.noVersionsText);
  r = aSaveScriptVersions(vers, body.Digest(), author, save.saveCode, save.openCode);
  if (r != 0) aFail(code, r, save.versionsText);
  // Commit runs only if the body was added, so a document without its body is not committed.
  if (!doc.AddPart(root, body) || !doc.Commit()) aFail(code, save.saveCode, save.writeText);
  return 0;
}

}  // namespace NmCwFileV3

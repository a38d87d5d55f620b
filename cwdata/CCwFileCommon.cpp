#include "cwdata/CCwFileCommon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "base/DbgGlobal.h"
#include "cwdata/CAuthor.h"
#include "cwdata/CFileMainHdr.h"
#include "cwdata/vobsub/CFileMode.h"
#include "CwErr.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"
#include "xmlstore/CIXmlParser.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/CXmlStreamDocument.h"
#include "xmlstore/IXmlParser.h"

namespace NmCwFileV3 {

const char* const CCwFileCommon::kRootName = "Tellimor";

int CCwFileCommon::aCheckBeforeLoad(const std::wstring& path, const SCheckCodes& codes,
                                    bool missingIsError, bool hist, bool willWrite,
                                    const char* func) {
  using NmMtrlCommon::NmBaseFileOper::CFileMode;
  const std::string p = NmPlatform::WideToUtf8(path).substr(0, 255);
  int mode = CFileMode::GetFileMode(path.c_str(), missingIsError);
  const bool lacking = mode == CFileMode::kMode_ReadOnly || mode == CFileMode::kMode_WriteOnly ||
                       mode == CFileMode::kMode_None;
  if (lacking && willWrite) {
    const int found = mode;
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
      NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func,
             hist ? "hist file %s not exist!\n" : "file %s not exist!\n", p.c_str());
      return codes.notExist;
    case CFileMode::kMode_ReadOnly:
      NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func,
             hist ? "hist file %s is not writable.\n" : "file %s is not writable.\n", p.c_str());
      return codes.notWritable;
    case CFileMode::kMode_WriteOnly:
    case CFileMode::kMode_None:
      NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func,
             hist ? "hist file %s is not readable.\n" : "file %s is not readable.\n", p.c_str());
      return codes.unreadable;
    case CFileMode::kMode_Failed:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "prog bug!\n");
      return kCwErr_BadArg;
    default:
      break;
  }
  // A folder of that name is no file that could be read.
  if (NmPlatform::IsDirectory(NmPlatform::WideToUtf8(path))) {
    NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func,
           hist ? "hist file %s is not readable.\n" : "file %s is not readable.\n", p.c_str());
    return codes.unreadable;
  }
  return 0;
}

int CCwFileCommon::aReadBeforeLoad(const std::wstring& path, const SCheckCodes& codes,
                                   bool missingIsError, bool hist, const char* func,
                                   std::string* bytes) {
  bytes->clear();
  const std::string p = NmPlatform::WideToUtf8(path).substr(0, 255);
  const int level = missingIsError ? NmDbg::kDbgLvl_Err : NmDbg::kDbgLvl_Ifo;
  const int fd = ::open(NmPlatform::ToFsPath(NmPlatform::WideToUtf8(path)).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func, hist ? "hist file %s not exist!\n" : "file %s not exist!\n",
             p.c_str());
      return codes.notExist;
    }
    if (err == EINVAL || err == ENAMETOOLONG) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "prog bug!\n");
      return kCwErr_BadArg;
    }
    NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func, hist ? "hist file %s is not readable.\n" : "file %s is not readable.\n",
           p.c_str());
    return codes.unreadable;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    NM_LOG(level, NmDbg::kDbgMod_Nrv, 1, func, hist ? "hist file %s is not readable.\n" : "file %s is not readable.\n",
           p.c_str());
    return codes.unreadable;
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes->size()) {
      const ssize_t n = ::read(fd, &(*bytes)[got], bytes->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // A file that shrank or failed while read is not parsed.
    if (got != bytes->size()) bytes->clear();
  }
  ::close(fd);
  return 0;
}

NmXml::IXmlDocument* CCwFileCommon::aParseRead(const std::string& bytes) {
  std::unique_ptr<NmXml::CIXmlDocument> doc(new NmXml::CIXmlDocument(1));
  if (bytes.empty() || !doc->LoadFromMemory(bytes.data(), bytes.size())) return nullptr;
  return doc.release();
}

int CCwFileCommon::aAddChildText(NmXml::IXmlElement* elem, const char* name, const char* text,
                                 bool bThrow, int errCode, const char* errText, int* pErrCode) {
  if (text && *text)
    return CXmlItemUtils::AddChildText(elem, name, text, bThrow, errCode, errText, pErrCode);
  if (elem && elem->AddChildElement(name)) return 0;
  if (!bThrow) return -1;
  if (pErrCode) *pErrCode = errCode;
  throw errText ? errText : "Cannot add xml elem!";
}

void CCwFileCommon::aFail(int* code, int value, const char* text) {
  *code = value;
  throw text;
}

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
    author.aClear();
    aFail(code, formatCode, "Cannot get the authoring information!\n");
  }
  r = author.aLoadFromXmlElem(vers);
  if (r == kCwErr_AuthorFormat) return formatCode;
  if (r == kCwErr_AuthorLoad) return openCode;
  return r;
}

int CCwFileCommon::aSaveScriptVersions(NmXml::IXmlElement* vers, const std::string& bodyDigest,
                                       CAuthor& author, int saveCode, int openCode) {
  author.aSetCurVerContMd(bodyDigest);
  const int r = author.aSaveToXmlElem(vers);
  if (r == kCwErr_AuthorSave) return saveCode;
  if (r == kCwErr_AuthorLoad) return openCode;
  return r;
}

NmXml::CXmlStreamPart CCwFileCommon::aNewScriptBody() {
  return NmXml::CXmlStreamPart(1, NmXml::CXmlWriter::kLineEnd_CrLf);
}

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
  if (!doc.AddPart(root, body) || !doc.Commit()) aFail(code, save.saveCode, save.writeText);
  return 0;
}

}  // namespace NmCwFileV3

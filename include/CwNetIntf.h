// Network preparation objects of the courseware data library: read a courseware's scripts,
// change version and upload marks, write them back. The declaration order is the slot order.
#pragma once

#include <string>

namespace NiCwIfo {
namespace NiV3 {

// Callers reach these methods through their slot, so inserting, removing or reordering a virtual
// shifts the ones after it and breaks any binary built against the old order. New methods are
// safest for existing slots when added after the last one.
class ICwNetUploadCw {
 public:
  virtual int iLoadCw(const wchar_t* dirBaseName) = 0;
  // Takes no path, so the destination has to come from state the object already holds; iLoadCw is
  // the method here that supplies a location.
  virtual int iUpdateToFiles() = 0;
  virtual bool iGetCwIsUploaded() = 0;
  virtual const char* iGetHash() = 0;
  virtual const char* iGetCID() = 0;
  virtual int iSetCID(const char* cid) = 0;
  virtual const char* iGetTrgtCurVerContMd() = 0;
  virtual const char* iGetNatvCurVerContMd() = 0;
  virtual int iFillEmptyAuthor(const char* groupNm, const char* subGroupNm, int idx,
                               const char* cwNm) = 0;
  virtual const char* iGetTrgtLang() = 0;
  virtual const char* iGetNatvLang() = 0;
  virtual int iSetTrgtLang(const char* lang) = 0;
  virtual int iSetNatvLang(const char* lang) = 0;
  virtual int iAddEditor(const char* userName, int userId) = 0;
  // Both versions are plain strings in adjacent parameters, target first and native second;
  // swapping them compiles without a warning.
  virtual int iSetUploaded(const char* trgtVer, const char* natvVer) = 0;
  // The path comes back through the out parameter and the bool is a separate result, so check it
  // before using the pointer.
  virtual bool iGetAudioFile(const wchar_t** path) = 0;
  virtual bool iGetTrgtFile(const wchar_t** path) = 0;
  virtual bool iGetNatvFile(const wchar_t** path) = 0;
  virtual ~ICwNetUploadCw() {}
};

class ICwNetUploadTrgt {
 public:
  // The destructor comes first here but last in ICwNetUploadCw; moving it to match would shift the
  // slots of the methods below.
  virtual ~ICwNetUploadTrgt() {}
  virtual int iLoadTrgtFile(const wchar_t* dirBaseName) = 0;
  virtual int iLoadFromFile(const wchar_t* path) = 0;
  virtual int iUpdateTrgtFile() = 0;
  virtual const char* iGetCID() = 0;
  virtual const char* iGetLang() = 0;
  virtual int iSetLang(const char* lang) = 0;
  virtual const char* iGetCurVerContMd() = 0;
  virtual bool iGetCurVerIsUploaded() = 0;
  virtual int iAddVersion(const char* userName, int userId, int versionId) = 0;
  // The version is text here, while iAddVersion takes an integer id, so the two arguments are not
  // interchangeable.
  virtual int iSetVerUploaded(const char* ver) = 0;
  virtual int iSetAllUploaded(bool alsoCw) = 0;
  virtual bool iGetTrgtFile(const wchar_t** path) = 0;
};

class ICwNetUploadNatv {
 public:
  virtual ~ICwNetUploadNatv() {}
  virtual int iLoadNatvFile(const wchar_t* dirBaseName) = 0;
  virtual int iLoadFromFile(const wchar_t* path) = 0;
  virtual int iUpdateNatvFile() = 0;
  // iGetLang precedes iGetCID, the reverse of ICwNetUploadTrgt. The signatures match, so treating
  // one interface as the other would silently return the wrong string.
  virtual const char* iGetLang() = 0;
  virtual const char* iGetCID() = 0;
  virtual const char* iGetCurVerContMd() = 0;
  virtual int iSetLang(const char* lang) = 0;
  virtual int iAddVersion(const char* userName, int userId, int versionId) = 0;
  virtual bool iGetCurVerIsUploaded() = 0;
  virtual int iSetVerUploaded(const char* ver) = 0;
  virtual int iSetAllUploaded() = 0;
  virtual bool iGetNatvFile(const wchar_t** path) = 0;
};

class ICwNetDownload {
 public:
  virtual int iLoadCw_BaseName(const wchar_t* dirBaseName) = 0;
  virtual int iUpdateToFiles() = 0;
  virtual const char* iGetCID() = 0;
  virtual const char* iGetHash() = 0;
  virtual bool iGetCwIsUploaded() = 0;
  virtual const char* iGetNatvLang() = 0;
  // Current versions are integers on the download side, whereas the upload interfaces expose a
  // ContMd string for them.
  virtual int iGetTrgtCurVID() = 0;
  virtual int iGetNatvCurVID() = 0;
  virtual bool iGetNatvFile(const wchar_t** path) = 0;
  virtual ~ICwNetDownload() {}
};

// Offers loading and getters only; unlike ICwNetDownload it has no method that writes back.
class ICwNetDownloadTrgt {
 public:
  virtual ~ICwNetDownloadTrgt() {}
  virtual int iLoadTrgtFile(const wchar_t* dirBaseName) = 0;
  virtual int iLoadFromFile(const wchar_t* path) = 0;
  virtual const char* iGetGroupNm() = 0;
  virtual const char* iGetSubGroupNm() = 0;
  virtual const char* iGetCwNm() = 0;
  virtual const char* iGetCID() = 0;
  virtual int iGetCurVID() = 0;
  virtual bool iGetTrgtFile(const wchar_t** path) = 0;
};

class ICwNetDownloadNatv {
 public:
  virtual ~ICwNetDownloadNatv() {}
  virtual int iLoadNatvFile(const wchar_t* dirBaseName) = 0;
  virtual int iLoadFromFile(const wchar_t* path) = 0;
  virtual const char* iGetCID() = 0;
  virtual const char* iGetLang() = 0;
  virtual int iGetCurVID() = 0;
  virtual bool iGetNatvFile(const wchar_t** path) = 0;
};

class ICwNet {
 public:
  // Returns a raw pointer to an abstract type; its virtual destructor lets a delete through the
  // interface run the implementation's cleanup.
  virtual ICwNetUploadCw* createIntfUploadCw() = 0;
  virtual ICwNetUploadTrgt* createIntfUploadTrgt() = 0;
  virtual ICwNetUploadNatv* createIntfUploadNatv() = 0;
  virtual ICwNetDownload* createIntfDownload() = 0;
  virtual ICwNetDownloadTrgt* createIntfDownloadTrgt() = 0;
  virtual ICwNetDownloadNatv* createIntfDownloadNatv() = 0;
  virtual ~ICwNet() {}
};

}  // namespace NiV3
}  // namespace NiCwIfo

#include "outside/fennick/CZipUnpacker.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/DbgGlobal.h"
#include "outside/fennick/ZipEntryName.h"

namespace NmFennick {

using namespace NiDll::NiFennick;

namespace {

const char* const kFunc = "NmFennick::CZipUnpacker";

struct SReadArchive {
  archive* a = archive_read_new();
  ~SReadArchive() {
    if (a) archive_read_free(a);
  }
};

// Opens path for reading as zip; 0 or a code.
int OpenRead(SReadArchive* r, const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0)
    return kFennickErr_OpenArchive;
  if (!r->a || archive_read_support_format_zip(r->a) != ARCHIVE_OK ||
      archive_read_open_filename(r->a, path.c_str(), 1 << 16) != ARCHIVE_OK)
    return kFennickErr_BadArchive;
  return 0;
}

std::string EntryName(archive_entry* e) {
  const char* utf8 = archive_entry_pathname_utf8(e);
  const char* raw = utf8 ? utf8 : archive_entry_pathname(e);
  return raw ? std::string(raw) : std::string();
}

// Makes each folder of rel below base, one part at a time; a part that exists must be a real
// folder (a link there could lead out of base). 0 or a code.
int MakeFolders(const std::string& base, const std::string& rel) {
  std::string path = base;
  size_t begin = 0;
  while (begin < rel.size()) {
    size_t end = rel.find('/', begin);
    if (end == std::string::npos)
      end = rel.size();
    path += "/" + rel.substr(begin, end - begin);
    begin = end + 1;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "%s is in the way (not a folder).\n", path.c_str());
        return kFennickErr_WriteFile;
      }
      continue;
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot make %s: %s\n", path.c_str(),
             std::strerror(errno));
      return kFennickErr_WriteFile;
    }
  }
  return 0;
}

}  // namespace

int CZipUnpacker::iOpen(const char* archivePath) {
  if (m_bOpen)
    return kFennickErr_AlreadyOpen;
  if (!archivePath || !*archivePath)
    return kFennickErr_BadArgument;
  SReadArchive r;
  int rc = OpenRead(&r, archivePath);
  std::vector<SEntry> entries;
  archive_entry* e = nullptr;
  while (rc == 0) {
    const int h = archive_read_next_header(r.a, &e);
    if (h == ARCHIVE_EOF)
      break;
    if (h != ARCHIVE_OK && h != ARCHIVE_WARN) {
      rc = kFennickErr_BadArchive;
      break;
    }
    const mode_t type = archive_entry_filetype(e);
    entries.push_back(SEntry{EntryName(e), archive_entry_size_is_set(e) ? (long long)archive_entry_size(e) : -1,
                             type == AE_IFDIR, type == AE_IFREG});
    if (archive_read_data_skip(r.a) != ARCHIVE_OK)
      rc = kFennickErr_BadArchive;
  }
  if (rc != 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot read %s: %s\n", archivePath,
           rc == kFennickErr_OpenArchive ? "cannot open it"
                                         : (archive_error_string(r.a) ? archive_error_string(r.a) : "not a zip archive"));
    return rc;
  }
  m_Path = archivePath;
  m_Entries = std::move(entries);
  m_bOpen = true;
  return 0;
}

int CZipUnpacker::iGetCount() { return m_bOpen ? int(m_Entries.size()) : 0; }

const char* CZipUnpacker::iGetName(int index) {
  return m_bOpen && index >= 0 && size_t(index) < m_Entries.size() ? m_Entries[size_t(index)].name.c_str() : nullptr;
}

long long CZipUnpacker::iGetSize(int index) {
  return m_bOpen && index >= 0 && size_t(index) < m_Entries.size() ? m_Entries[size_t(index)].size : -1;
}

int CZipUnpacker::iClose() {
  m_bOpen = false;
  m_Entries.clear();
  m_Path.clear();
  return 0;
}

int CZipUnpacker::CheckEntry(const SEntry& e) {
  if (!IsSafeEntryName(e.name) || !(e.isFile || e.isDir)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "%s: entry \"%s\" refused (%s).\n", m_Path.c_str(),
           e.name.c_str(), e.isFile || e.isDir ? "it would land outside the folder" : "not a file or folder");
    return kFennickErr_BadEntryName;
  }
  return 0;
}

int CZipUnpacker::iExtract(int index, const char* folder) {
  if (!m_bOpen)
    return kFennickErr_NotOpen;
  if (index < 0 || size_t(index) >= m_Entries.size() || !folder || !*folder)
    return kFennickErr_BadArgument;
  return Extract(index, folder);
}

int CZipUnpacker::iExtractAll(const char* folder) {
  if (!m_bOpen)
    return kFennickErr_NotOpen;
  if (!folder || !*folder)
    return kFennickErr_BadArgument;
  return Extract(-1, folder);
}

int CZipUnpacker::Extract(int index, const std::string& folderIn) {
  std::string folder = folderIn;
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (index < 0 || size_t(index) == i)
      if (int rc = CheckEntry(m_Entries[i]))
        return rc;
  // the folder and the folders above it are made when missing (the caller's path, links and all)
  for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot make %s: %s\n", part.c_str(),
             std::strerror(errno));
      return kFennickErr_WriteFile;
    }
    if (at == std::string::npos)
      break;
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return kFennickErr_WriteFile;

  SReadArchive r;
  if (int rc = OpenRead(&r, m_Path))
    return rc;
  archive_entry* e = nullptr;
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    const int h = archive_read_next_header(r.a, &e);
    if (h != ARCHIVE_OK && h != ARCHIVE_WARN)
      return kFennickErr_BadArchive;
    // the archive changed since iOpen
    if (EntryName(e) != m_Entries[i].name)
      return kFennickErr_BadArchive;
    if (index >= 0 && size_t(index) != i) {
      if (archive_read_data_skip(r.a) != ARCHIVE_OK)
        return kFennickErr_BadArchive;
      continue;
    }
    if (int rc = WriteEntry(r.a, m_Entries[i], folder))
      return rc;
    if (index >= 0)
      break;
  }
  return 0;
}

int CZipUnpacker::WriteEntry(archive* a, const SEntry& e, const std::string& folder) {
  std::string rel = e.name;
  for (char& c : rel)
    if (c == '\\') c = '/';
  if (!rel.empty() && rel.back() == '/')
    rel.pop_back();
  if (e.isDir)
    return MakeFolders(folder, rel);

  const size_t slash = rel.rfind('/');
  const std::string parentRel = slash == std::string::npos ? std::string() : rel.substr(0, slash);
  if (int rc = MakeFolders(folder, parentRel))
    return rc;
  const std::string target = folder + "/" + rel;
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "%s is a folder.\n", target.c_str());
    return kFennickErr_WriteFile;
  }
  // written beside the target, then renamed over it: a link at the target is replaced, not followed
  std::string temp = target + ".XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot write %s: %s\n", target.c_str(),
           std::strerror(errno));
    return kFennickErr_WriteFile;
  }
  temp = templ.data();
  ::fchmod(fd, 0644);
  bool ok = true;
  int rcData = kFennickErr_WriteFile;
  std::vector<char> buf(1 << 16);
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buf.data(), buf.size());
    if (n == 0)
      break;
    if (n < 0) {
      ok = false;
      rcData = kFennickErr_BadArchive;
      break;
    }
    const char* p = buf.data();
    size_t left = size_t(n);
    while (ok && left > 0) {
      const ssize_t w = ::write(fd, p, left);
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0)
        ok = false;
      else {
        p += w;
        left -= size_t(w);
      }
    }
    if (!ok)
      break;
  }
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0)
    ok = false;
  if (!ok) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "extracting \"%s\" failed: %s\n", e.name.c_str(),
           rcData == kFennickErr_BadArchive && archive_error_string(a) ? archive_error_string(a) : std::strerror(errno));
    ::unlink(temp.c_str());
    return rcData;
  }
  return 0;
}

}  // namespace NmFennick

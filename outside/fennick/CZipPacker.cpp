/*
 * Packs regular files into a zip archive that appears under its name only once it is complete.
 * iOpen starts a temporary file next to the target, iAddFile streams one file after another into
 * it, and iClose finishes, syncs and renames it. A failed entry sets m_bBroken, after which
 * nothing more can be added and iClose removes the temporary file instead of renaming it.
 */
#include "outside/fennick/CZipPacker.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/DbgGlobal.h"
#include "outside/fennick/ZipEntryName.h"

namespace NmFennick {

using namespace NiDll::NiFennick;

namespace {
const char* const kFunc = "NmFennick::CZipPacker";
}

// A packer destroyed while open goes through iClose, so an archive without a failed entry is still
// finished and renamed into place.
CZipPacker::~CZipPacker() {
  if (m_pArchive)
    iClose();
}

int CZipPacker::iOpen(const char* archivePath) {
  if (m_pArchive)
    return kFennickErr_AlreadyOpen;
  if (!archivePath || !*archivePath)
    return kFennickErr_BadArgument;
  m_Path = archivePath;
  // In the same folder as the target, so the rename in iClose stays within one file system and
  // replaces an old archive in one step.
  m_TempPath = m_Path + ".XXXXXX";
  // mkostemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> templ(m_TempPath.begin(), m_TempPath.end());
  templ.push_back('\0');
  m_Fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (m_Fd < 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot create %s: %s\n", m_TempPath.c_str(),
           std::strerror(errno));
    m_TempPath.clear();
    return kFennickErr_OpenArchive;
  }
  // From here m_TempPath is the real name, which iClose and Abandon use for unlinking.
  m_TempPath = templ.data();
  ::fchmod(m_Fd, 0644);  // not the 0600 of a temporary file
  m_pArchive = archive_write_new();
  if (!m_pArchive || archive_write_set_format_zip(m_pArchive) != ARCHIVE_OK ||
      archive_write_zip_set_compression_deflate(m_pArchive) != ARCHIVE_OK ||
      archive_write_open_fd(m_pArchive, m_Fd) != ARCHIVE_OK) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot start %s: %s\n", m_Path.c_str(),
           m_pArchive ? archive_error_string(m_pArchive) : "no memory");
    Abandon();
    return kFennickErr_OpenArchive;
  }
  m_bBroken = false;
  m_Names.clear();
  return 0;
}

int CZipPacker::iAddFile(const char* filePath, const char* entryName) {
  if (!m_pArchive)
    return kFennickErr_NotOpen;
  if (!filePath || !*filePath || !entryName || !*entryName)
    return kFennickErr_BadArgument;
  const std::string name = entryName;
  // Only regular files are packed, so a name ending in "/", which would mean a folder, is refused
  // as well.
  if (!IsSafeEntryName(name) || name.back() == '/') {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "entry name \"%s\" refused.\n", entryName);
    return kFennickErr_BadEntryName;
  }
  if (m_Names.count(name))
    return kFennickErr_DuplicateName;
  if (m_bBroken)
    return kFennickErr_WriteArchive;

  const int fd = ::open(filePath, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot read %s: %s\n", filePath,
           fd < 0 ? std::strerror(errno) : "not a regular file");
    if (fd >= 0) ::close(fd);
    return kFennickErr_OpenFile;
  }

  archive_entry* e = archive_entry_new();
  archive_entry_set_pathname_utf8(e, entryName);
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  // The size goes into the header before the data is read; the bytes copied are compared with it
  // after the loop.
  archive_entry_set_size(e, st.st_size);
  archive_entry_set_mtime(e, st.st_mtim.tv_sec, 0);
  bool ok = archive_write_header(m_pArchive, e) == ARCHIVE_OK;
  archive_entry_free(e);
  int64_t written = 0;
  std::vector<char> buf(1 << 16);
  while (ok) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0)
      break;
    // A short write counts as a failure too, since the rest of the block would be missing from the
    // entry.
    if (archive_write_data(m_pArchive, buf.data(), size_t(n)) != n)
      ok = false;
    written += n;
  }
  ::close(fd);
  // a file that changed its length while read would leave a wrong entry
  ok = ok && written == int64_t(st.st_size) && archive_write_finish_entry(m_pArchive) == ARCHIVE_OK;
  if (!ok) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "adding %s as \"%s\" failed: %s\n", filePath, entryName,
           archive_error_string(m_pArchive) ? archive_error_string(m_pArchive) : "read error");
    // Part of the entry may already be in the output and cannot be taken back, so the whole
    // archive is given up.
    m_bBroken = true;
    return kFennickErr_WriteArchive;
  }
  // Recorded only after success, so m_Names holds just the finished entries. iOpen clears it for
  // the next archive.
  m_Names.insert(name);
  return 0;
}

int CZipPacker::iClose() {
  if (!m_pArchive)
    return kFennickErr_NotOpen;
  // Closing writes the zip directory at the end of the file, which is pointless after a broken
  // entry. m_Fd stays open until the archive object is freed, as libarchive writes through it.
  bool ok = !m_bBroken && archive_write_close(m_pArchive) == ARCHIVE_OK;
  if (!ok)
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "%s not finished: %s\n", m_Path.c_str(),
           m_bBroken ? "an entry failed" : archive_error_string(m_pArchive));
  archive_write_free(m_pArchive);
  m_pArchive = nullptr;
  // Synced before the rename, so that the final name does not come to stand for contents that have
  // not reached the disk.
  ok = ok && ::fsync(m_Fd) == 0;
  const int fd = m_Fd;
  m_Fd = -1;
  // close stands first in the condition so that the descriptor is released even when an earlier
  // step failed.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(m_TempPath.c_str(), m_Path.c_str()) != 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot name the archive %s: %s\n", m_Path.c_str(),
           std::strerror(errno));
    ok = false;
  }
  if (!ok) {
    ::unlink(m_TempPath.c_str());
    m_TempPath.clear();
    return kFennickErr_WriteArchive;
  }
  m_TempPath.clear();
  return 0;
}

// Drops a half-started archive without finishing it. Each member is tested on its own and reset,
// so it works from whatever point iOpen had reached.
void CZipPacker::Abandon() {
  if (m_pArchive) {
    archive_write_free(m_pArchive);
    m_pArchive = nullptr;
  }
  if (m_Fd >= 0) {
    ::close(m_Fd);
    m_Fd = -1;
  }
  if (!m_TempPath.empty()) {
    ::unlink(m_TempPath.c_str());
    m_TempPath.clear();
  }
}

}  // namespace NmFennick

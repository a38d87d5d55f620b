/*
 * Lists a zip archive and extracts one entry or all of them, replacing target files only after the
 * wanted entries have been read in full. iOpen reads the headers into m_Entries and closes the
 * file again; iGetName, iGetSize and the extraction calls use that list by index. Extract checks
 * names, duplicates and declared sizes before anything is written. ExtractRun then reopens the
 * archive, walks it in step with m_Entries and has WriteEntry fill temporary files, which are
 * renamed at the end. SRun records what was made, so that a failed run can be undone.
 */
#include "outside/fennick/CZipUnpacker.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "base/DbgGlobal.h"
#include "outside/fennick/ZipEntryName.h"

namespace NmFennick {

using namespace NiDll::NiFennick;

namespace {

const char* const kFunc = "NmFennick::CZipUnpacker";

// Frees the reader on every return path. The pointer is null when libarchive could not allocate
// it, which OpenRead tests before use.
struct SReadArchive {
  archive* a = archive_read_new();
  ~SReadArchive() {
    if (a) archive_read_free(a);
  }
};

// Opens path for reading as zip; 0 or a code.
int OpenRead(SReadArchive* r, const std::string& path) {
  struct stat st;
  // Tested before libarchive sees the path, so that a missing or unreadable file gives
  // kFennickErr_OpenArchive and only a problem with the contents gives kFennickErr_BadArchive.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0)
    return kFennickErr_OpenArchive;
  if (!r->a || archive_read_support_format_zip(r->a) != ARCHIVE_OK ||
      archive_read_open_filename(r->a, path.c_str(), 1 << 16) != ARCHIVE_OK)
    return kFennickErr_BadArchive;
  return 0;
}

// Prefers the UTF-8 name, falls back to the raw one, and gives an empty string when there is
// neither. iOpen and ExtractRun both take names from here, so their comparison is like with like.
std::string EntryName(archive_entry* e) {
  const char* utf8 = archive_entry_pathname_utf8(e);
  const char* raw = utf8 ? utf8 : archive_entry_pathname(e);
  return raw ? std::string(raw) : std::string();
}

// Makes each folder of rel below base, one part at a time; a part that exists must be a real
// folder (a link there could lead out of base). 0 or a code.
int MakeFolders(const std::string& base, const std::string& rel, std::vector<std::string>* made) {
  // With rel "a/b" this visits base/a and then base/a/b. An empty rel, from a file at the top
  // level, makes nothing and returns 0.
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
    if (::mkdir(path.c_str(), 0755) == 0) {
      // Only folders made by this run are recorded, parents before children, so Undo leaves
      // folders that were there before alone.
      made->push_back(path);
    } else if (errno != EEXIST) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot make %s: %s\n", path.c_str(),
             std::strerror(errno));
      return kFennickErr_WriteFile;
    }
  }
  return 0;
}

}  // namespace

// Reads the whole list into a local vector and sets the members only on success, so a failed call
// leaves the object closed. Entries that are neither file nor folder, such as links, are listed
// too; they are refused only when extracted.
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
    // A warning still comes with a usable header, so only worse results end the listing.
    if (h != ARCHIVE_OK && h != ARCHIVE_WARN) {
      rc = kFennickErr_BadArchive;
      break;
    }
    const mode_t type = archive_entry_filetype(e);
    // A size the header does not give is kept as -1, which iGetSize passes on and WriteEntry takes
    // as "no declared limit".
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

// The pointer refers to the string in m_Entries and is valid only until iClose clears the list. An
// index out of range, or a closed archive, gives null.
const char* CZipUnpacker::iGetName(int index) {
  return m_bOpen && index >= 0 && size_t(index) < m_Entries.size() ? m_Entries[size_t(index)].name.c_str() : nullptr;
}

long long CZipUnpacker::iGetSize(int index) {
  return m_bOpen && index >= 0 && size_t(index) < m_Entries.size() ? m_Entries[size_t(index)].size : -1;
}

// There is no file handle to release, as iOpen keeps only the list, so closing twice is harmless
// and returns 0.
int CZipUnpacker::iClose() {
  m_bOpen = false;
  m_Entries.clear();
  m_Path.clear();
  return 0;
}

// Refuses names that IsSafeEntryName rejects and types other than file and folder: a link written
// to disk could redirect later entries.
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
  // An index of -1 stands for all entries throughout Extract and ExtractRun.
  return Extract(-1, folder);
}

// What a run has written so far: folders it made and files waiting beside their targets. Nothing
// replaces a target until every entry has been read; a failed run removes all of it.
struct CZipUnpacker::SRun {
  std::vector<std::string> madeFolders;                   // in the order they were made
  std::vector<std::pair<std::string, std::string>> files;  // temp file, target
  // Bytes of all entries of the run together, counted against kMaxExtractBytes in WriteEntry.
  unsigned long long written = 0;

  void Undo() {
    // Files go first, because rmdir removes only empty folders, and folders go in reverse so that
    // children precede parents. A folder that holds anything else stays.
    for (const auto& f : files) ::unlink(f.first.c_str());
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) ::rmdir(it->c_str());
    files.clear();
    madeFolders.clear();
  }
};

namespace {

// The name as it lands on disk: "/" separators, no trailing "/".
std::string DiskName(const std::string& name) {
  std::string rel = name;
  for (char& c : rel)
    if (c == '\\') c = '/';
  while (!rel.empty() && rel.back() == '/')
    rel.pop_back();
  return rel;
}

}  // namespace

// Settles whatever can be refused from the list alone before the disk is touched, then runs the
// extraction and undoes it on any error.
int CZipUnpacker::Extract(int index, const std::string& folderIn) {
  std::string folder = folderIn;
  // Trailing slashes go, but a lone "/" is kept as the root.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  unsigned long long declared = 0;
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    if (index < 0 || size_t(index) == i)
      if (int rc = CheckEntry(m_Entries[i]))
        return rc;
    // An unknown size adds nothing here; such an entry is limited only while it is being written.
    if (index < 0 || size_t(index) == i) declared += m_Entries[i].size > 0 ? (unsigned long long)m_Entries[i].size : 0;
    // Names are counted as they land on disk and over all entries, even when one is extracted.
    // "docs/" and "docs" both count as "docs", so asking for either is refused as a duplicate.
    seen.emplace(DiskName(m_Entries[i].name), 0).first->second++;
  }
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    if ((index < 0 || size_t(index) == i) && seen[DiskName(m_Entries[i].name)] > 1) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "%s: entry \"%s\" refused (the name is there twice).\n",
             m_Path.c_str(), m_Entries[i].name.c_str());
      return kFennickErr_DuplicateName;
    }
  }
  if (declared > kMaxExtractBytes) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "%s: %llu bytes refused (more than %llu).\n",
           m_Path.c_str(), declared, (unsigned long long)kMaxExtractBytes);
    return kFennickErr_BadArchive;
  }
  SRun run;
  const int rc = ExtractRun(index, folder, &run);
  if (rc != 0) run.Undo();
  return rc;
}

int CZipUnpacker::ExtractRun(int index, const std::string& folder, SRun* run) {
  // the folder and the folders above it are made when missing (the caller's path, links and all)
  for (size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    // For "/tmp/a/b" the parts are "/tmp", "/tmp/a" and "/tmp/a/b". Searching from position 1
    // avoids an empty first part, and npos yields the whole path and ends the loop.
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0755) == 0) {
      run->madeFolders.push_back(part);
    } else if (errno != EEXIST) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot make %s: %s\n", part.c_str(),
             std::strerror(errno));
      return kFennickErr_WriteFile;
    }
    if (at == std::string::npos)
      break;
  }
  struct stat st;
  // EEXIST above also covers a plain file, so the last part is checked here. stat follows links,
  // unlike the lstat used for folders inside the target.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return kFennickErr_WriteFile;

  SReadArchive r;
  if (int rc = OpenRead(&r, m_Path))
    return rc;
  archive_entry* e = nullptr;
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    // Headers must be read in the same order as in iOpen, since position i is the only tie between
    // the archive and m_Entries.
    const int h = archive_read_next_header(r.a, &e);
    if (h != ARCHIVE_OK && h != ARCHIVE_WARN)
      return kFennickErr_BadArchive;
    // the archive changed since iOpen
    if (EntryName(e) != m_Entries[i].name)
      return kFennickErr_BadArchive;
    if (index >= 0 && size_t(index) != i) {
      // An entry that is not wanted is skipped, but its header has been matched, so the walk stays
      // in step up to the wanted one.
      if (archive_read_data_skip(r.a) != ARCHIVE_OK)
        return kFennickErr_BadArchive;
      continue;
    }
    if (int rc = WriteEntry(r.a, m_Entries[i], folder, run))
      return rc;
    if (index >= 0)
      break;
  }
  // every entry is in: the files take their places
  for (size_t k = 0; k < run->files.size(); ++k) {
    const auto& f = run->files[k];
    if (::lstat(f.second.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "%s is a folder.\n", f.second.c_str());
      return kFennickErr_WriteFile;
    }
  }
  for (size_t k = 0; k < run->files.size(); ++k) {
    const auto& f = run->files[k];
    if (::rename(f.first.c_str(), f.second.c_str()) != 0) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "cannot write %s: %s\n", f.second.c_str(),
             std::strerror(errno));
      // The first k files have already moved, so their temporary names are dropped from the list.
      // With k = 2, Undo unlinks from the third file on, and the first two remain at their
      // targets.
      run->files.erase(run->files.begin(), run->files.begin() + long(k));
      return kFennickErr_WriteFile;
    }
  }
  // No temporary file is left to remove; the new folders stay.
  run->files.clear();
  return 0;
}

// Folders are made at once, while a file is only written under a temporary name next to its target
// and left in run->files for ExtractRun to rename. It reads the data of the entry whose header was
// read last, so it must directly follow that header.
int CZipUnpacker::WriteEntry(archive* a, const SEntry& e, const std::string& folder, SRun* run) {
  const std::string rel = DiskName(e.name);
  if (e.isDir)
    return MakeFolders(folder, rel, &run->madeFolders);

  const size_t slash = rel.rfind('/');
  const std::string parentRel = slash == std::string::npos ? std::string() : rel.substr(0, slash);
  if (int rc = MakeFolders(folder, parentRel, &run->madeFolders))
    return rc;
  const std::string target = folder + "/" + rel;
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "%s is a folder.\n", target.c_str());
    return kFennickErr_WriteFile;
  }
  // written beside the target, renamed over it at the end: a link at the target is replaced, not
  // followed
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
  // Recorded before the first byte is written, so Undo also removes a file that fails halfway.
  run->files.emplace_back(temp, target);
  ::fchmod(fd, 0644);
  // no more than the entry declares, and no more than the run may write
  const unsigned long long room = kMaxExtractBytes - std::min<unsigned long long>(run->written, kMaxExtractBytes);
  // A declared size of 10 with room for 4 gives a cap of 4; a size of -1 leaves just the room.
  const unsigned long long cap = e.size >= 0 ? std::min<unsigned long long>((unsigned long long)e.size, room) : room;
  unsigned long long entryBytes = 0;
  bool ok = true;
  // Failures are taken as write errors unless the reading side sets another code and a reason in
  // why.
  int rcData = kFennickErr_WriteFile;
  const char* why = nullptr;
  std::vector<char> buf(1 << 16);
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buf.data(), buf.size());
    if (n == 0)
      break;
    if (n < 0) {
      ok = false;
      rcData = kFennickErr_BadArchive;
      why = archive_error_string(a) ? archive_error_string(a) : "damaged data";
      break;
    }
    // entryBytes never exceeds cap, so the difference cannot wrap. With a cap of 70000 and 65536
    // bytes written, 4464 remain and a block of 5000 is refused before any of it reaches the disk.
    if ((unsigned long long)n > cap - entryBytes) {
      ok = false;
      rcData = kFennickErr_BadArchive;
      why = "more data than the entry declares or the limit allows";
      break;
    }
    entryBytes += (unsigned long long)n;
    const char* p = buf.data();
    size_t left = size_t(n);
    // write may take only part of the block, so p and left move on by what it took. A result of 0
    // counts as failure, which keeps the loop from spinning.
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
  run->written += entryBytes;
  // close comes first so that the descriptor is released after a failure too, and an error it
  // reports fails the entry.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Zip, 1, kFunc, "extracting \"%s\" failed: %s\n", e.name.c_str(),
           why ? why : std::strerror(errno));
    return rcData;
  }
  return 0;
}

}  // namespace NmFennick

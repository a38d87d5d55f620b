/*
 * Finds a subtitle pair inside a RAR archive and unpacks both halves into memory through
 * libarchive. Read goes through the archive twice, because entries are read in forward order and
 * the .sub entry may lie before the .idx entry that decides its name. The handle is freed on each
 * way out by its unique_ptr.
 */
#include "outside/vobsub/CRarPair.h"

#include <archive.h>
#include <archive_entry.h>
#include <strings.h>

#include <memory>

#include "base/DbgGlobal.h"
#include "outside/VobSub.h"

namespace NmVobSub {

using namespace NiDll::NiVobSubDll;

namespace {

const char kFunc[] = "NmVobSub::CRarPair::Read";

struct SArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, SArchiveCloser>;

ArchivePtr Open(const std::string& path) {
  ArchivePtr a(archive_read_new());
  if (!a) return nullptr;
  // Only the two RAR formats are enabled, so another kind of archive is not recognised whatever
  // its name.
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_VoS, 1, kFunc, "Cannot open the archive %s: %s\n", path.c_str(),
           archive_error_string(a.get()) ? archive_error_string(a.get()) : "");
    return nullptr;
  }
  return a;
}

bool HasExtension(const std::string& name, const char* ext) {
  const size_t n = std::char_traits<char>::length(ext);
  // The name must be longer than the extension: a bare ".idx" does not match, "a.IDX" does.
  return name.size() > n && strcasecmp(name.c_str() + name.size() - n, ext) == 0;
}

// The entry's data, grown as it is read, never beyond max bytes.
template <class T>
bool ReadData(archive* a, size_t max, std::vector<T>* out) {
  out->clear();
  char buf[64 * 1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buf, sizeof buf);
    if (n == 0) return true;
    // The limit is checked before the chunk is added; an entry of exactly max bytes passes. T must
    // be one byte wide, as char and uint8_t are.
    if (n < 0 || out->size() + static_cast<size_t>(n) > max) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_VoS, 1, kFunc, "Cannot read an archive entry: %s\n",
             n < 0 && archive_error_string(a) ? archive_error_string(a) : "too large");
      return false;
    }
    out->insert(out->end(), reinterpret_cast<const T*>(buf), reinterpret_cast<const T*>(buf + n));
  }
}

}  // namespace

int CRarPair::Read(const std::string& path, std::vector<char>* idx, std::vector<uint8_t>* sub) {
  idx->clear();
  sub->clear();
  // First pass: the first .idx entry.
  ArchivePtr a = Open(path);
  if (!a) return kVobSubErr_OpenRar;
  std::string idxName;
  archive_entry* entry = nullptr;
  int r;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    if (!name || archive_entry_filetype(entry) != AE_IFREG || !HasExtension(name, ".idx")) continue;
    idxName = name;
    if (!ReadData(a.get(), kMaxIdxBytes, idx)) return kVobSubErr_ReadRar;
    break;
  }
  // After the break r is still ARCHIVE_OK, so this catches only a loop that a read error ended.
  if (r != ARCHIVE_OK && r != ARCHIVE_EOF) return kVobSubErr_ReadRar;
  if (idxName.empty()) return kVobSubErr_OpenIdx;

  // Second pass: the .sub entry of the same name.
  const std::string stem = idxName.substr(0, idxName.size() - 4);
  // The old handle is released here and the new one begins at the first entry again.
  a = Open(path);
  if (!a) return kVobSubErr_OpenRar;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    if (!name || archive_entry_filetype(entry) != AE_IFREG) continue;
    const std::string n(name);
    // Folder and stem must match exactly, the extension in any case: "x/Film.idx" goes with
    // "x/Film.SUB", not with "x/film.sub".
    if (n.size() != stem.size() + 4 || n.compare(0, stem.size(), stem) != 0 || !HasExtension(n, ".sub")) continue;
    if (!ReadData(a.get(), kMaxSubBytes, sub)) return kVobSubErr_ReadRar;
    return 0;
  }
  if (r != ARCHIVE_OK && r != ARCHIVE_EOF) return kVobSubErr_ReadRar;
  return kVobSubErr_OpenSub;
}

}  // namespace NmVobSub

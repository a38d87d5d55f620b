/*
 * Settles and lands the saves of a courseware's files under one lock. KeyOf and FilesOf turn a
 * script's path into the lock's key and the list of files, and the constructor asks for the lock
 * on the first of them. Settle has to give 0 before Save runs, so that the leftovers of a cut-off
 * save are dealt with before new files go in. Save hands the writer's result to uLand, which
 * commits the set and turns a failure into one file's error code, while m_Err and m_Landed keep
 * the details for the caller.
 */
#include "cwdata/norvel/NorvelCwSave.h"

#include <cerrno>
#include <utility>

#include "CwErr.h"
#include "base/DbgGlobal.h"
#include "platform/PlatformText.h"
#include "platform/SaveJournal.h"

namespace NiiNorvel {

namespace {

// The strict comparison means that a name made of nothing but the tail does not match: ".mt1"
// alone counts as a plain file without siblings.
bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

int SettleUnfinishedSave(const NmPlatform::CSaveLock& lock, const std::vector<std::string>& files,
                         const char* func, bool load, int* err) {
  // Set before the early returns, so that the caller gets the lock's error with either code; a
  // failed Recover replaces it below.
  if (err) *err = lock.Held() ? 0 : lock.Error();
  if (!lock.Held()) {
    if (load && lock.Error() == EWOULDBLOCK) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
             "Cannot read %s: a save of it did not end in %d ms; the courseware's files stay as "
             "they were.\n", lock.Key().c_str(), lock.WaitedMs());
      return kCwErr_Busy;
    }
    const std::string why = lock.Error() == EWOULDBLOCK ? "another save of it did not end in time"
                                                        : NmPlatform::SystemErrorText(lock.Error());
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
           "Cannot write %s: %s; the courseware's files stay as they were.\n", lock.Key().c_str(),
           why.c_str());
    // Held by another save: busy, not a file that cannot be written.
    return lock.Error() == EWOULDBLOCK ? kCwErr_Busy : kCwErr_TrgtSave;
  }
  if (load && lock.Waited())
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, func,
           "Waited %d ms for a save of %s to end before reading it.\n", lock.WaitedMs(), lock.Key().c_str());
  NmPlatform::CSaveJournal::SForeign foreign;
  int recovered = 0;
  if (!NmPlatform::CSaveJournal::Recover(lock, files, &foreign, &recovered)) {
    if (err) *err = recovered;
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
           "Cannot finish the unfinished save of %s (%s)!\n", lock.Key().c_str(),
           NmPlatform::SystemErrorText(recovered).c_str());
    return kCwErr_TrgtSave;
  }
  // A journal that names other files came with the folder: nothing of it is done.
  if (foreign.found) {
    const std::string journal = NmPlatform::CSaveJournal::JournalPath(lock.Key());
    if (foreign.setAside.empty())
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
             "%s is no journal of a save of this courseware; it could not be set aside, nothing of "
             "it is done.\n", journal.c_str());
    else
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
             "%s is no journal of a save of this courseware: set aside as %s, nothing of it is "
             "done.\n", journal.c_str(), foreign.setAside.c_str());
  }
  // A foreign journal ends here too: it is warned about but still counts as settled, so the save
  // or load goes on.
  return 0;
}

// The lock reads m_Files, not the moved-from parameter, so m_Files must stay declared before
// m_Lock in the class.
CCwSave::CCwSave(std::vector<SFile> files, const char* func)
    : m_Func(func),
      m_Files(std::move(files)),
      m_Lock(m_Files.empty() ? std::string() : m_Files.front().path) {}

CCwSave::CCwSave(const std::wstring& scriptPath, const char* func)
    : CCwSave(FilesOf(KeyOf(scriptPath)), func) {}

std::vector<std::string> CCwSave::uPaths() const {
  std::vector<std::string> out;
  for (const SFile& f : m_Files) out.push_back(f.path);
  return out;
}

int CCwSave::Settle() { return SettleUnfinishedSave(m_Lock, uPaths(), m_Func, false, &m_Err); }

int CCwSave::SettleForLoad() {
  // A lock that failed for another reason than the wait gives 0 with nothing settled; EWOULDBLOCK
  // goes on to Settle and comes back as kCwErr_Busy.
  if (!m_Lock.Held() && m_Lock.Error() != EWOULDBLOCK) return 0;
  return Settle();
}

int CCwSave::uLand(NmPlatform::CReplaceFileSet& set, int first) {
  m_Landed = NmPlatform::CReplaceFileSet::kLandedNone;
  // A failed write returns before Commit, so m_Landed stays kLandedNone and the writer's own code
  // reaches the caller.
  if (first != 0) {
    // The error of the file that failed while it was written, when one did.
    m_Err = set.FailedError();
    return first;
  }
  if (set.Commit()) {
    m_Err = 0;
    return 0;
  }
  const std::string& target = set.FailedTarget();
  m_Err = set.FailedError();
  m_Landed = set.Landed();
  const std::string why = m_Err ? NmPlatform::SystemErrorText(m_Err) : "it was not written whole";
  switch (set.Landed()) {
    case NmPlatform::CReplaceFileSet::kLandedAll:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, m_Func,
             "Cannot flush the folder of %s (%s): the courseware's new files are in place but may "
             "not be on the disk yet.\n", target.c_str(), why.c_str());
      break;
    case NmPlatform::CReplaceFileSet::kLandedSome:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, m_Func,
             "Cannot replace %s (%s), and not every old file could be put back: the next save or "
             "load of the courseware puts them back.\n", target.c_str(), why.c_str());
      break;
    case NmPlatform::CReplaceFileSet::kLandedNone:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, m_Func,
             "Cannot replace %s (%s): the courseware's files stay as they were.\n", target.c_str(),
             why.c_str());
      break;
  }
  // A failure not of one file (the lock, the journal) counts against the first.
  const std::string fsTarget = NmPlatform::ToFsPath(target);
  // Both names are compared in their file system form. When the ".mh1" file is the one that
  // failed, its entry gives kCwErr_PrivSave.
  for (const SFile& f : m_Files)
    if (NmPlatform::ToFsPath(f.path) == fsTarget) return f.saveCode;
  return m_Files.empty() ? kCwErr_TrgtSave : m_Files.front().saveCode;
}

std::string CCwSave::KeyOf(const std::wstring& scriptPath) {
  std::string key = NmPlatform::WideToUtf8(scriptPath);
  // The three scripts of a courseware must share one lock: "a/b.mn1" and "a/b.mh1" both give
  // "a/b.mt1", and other names stay as they are.
  if (EndsWith(key, ".mn1") || EndsWith(key, ".mh1")) key.replace(key.size() - 4, 4, ".mt1");
  return key;
}

std::vector<CCwSave::SFile> CCwSave::FilesOf(const std::string& key) {
  // The key must stay first, as the constructor locks the first entry and uLand falls back to its
  // code.
  if (!EndsWith(key, ".mt1")) return {{key, kCwErr_TrgtSave}};
  const std::string base = key.substr(0, key.size() - 4);
  return {{key, kCwErr_TrgtSave}, {base + ".mn1", kCwErr_NatvSave}, {base + ".mh1", kCwErr_PrivSave}};
}

}  // namespace NiiNorvel

#include "cwdata/norvel/NorvelCwSave.h"

#include <cerrno>

#include "CwErr.h"
#include "base/DbgGlobal.h"
#include "platform/PlatformText.h"
#include "platform/SaveJournal.h"

namespace NiiNorvel {

namespace {

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

int SettleUnfinishedSave(const NmPlatform::CSaveLock& lock, const std::vector<std::string>& files,
                         const char* func, bool load) {
  if (!lock.Held()) {
    if (load && lock.Error() == EWOULDBLOCK) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
             "Cannot read %s: a save of it did not end in %d ms; the courseware's files stay as "
             "they were.\n", lock.Key().c_str(), lock.WaitedMs());
      return kCwErr_TrgtUnreadable;
    }
    const std::string why = lock.Error() == EWOULDBLOCK ? "another save of it did not end in time"
                                                        : NmPlatform::SystemErrorText(lock.Error());
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
           "Cannot write %s: %s; the courseware's files stay as they were.\n", lock.Key().c_str(),
           why.c_str());
    return kCwErr_TrgtSave;
  }
  if (load && lock.Waited())
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, func,
           "Waited %d ms for a save of %s to end before reading it.\n", lock.WaitedMs(), lock.Key().c_str());
  NmPlatform::CSaveJournal::SForeign foreign;
  if (!NmPlatform::CSaveJournal::Recover(lock, files, &foreign)) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
           "Cannot finish the unfinished save of %s!\n", lock.Key().c_str());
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
  return 0;
}

CCwSaveLock::CCwSaveLock(const std::wstring& scriptPath, const char* func)
    : m_Func(func), m_Key(KeyOf(scriptPath)), m_Lock(m_Key) {}

int CCwSaveLock::Settle() { return SettleUnfinishedSave(m_Lock, FilesOf(m_Key), m_Func); }

int CCwSaveLock::SettleForLoad() {
  if (!m_Lock.Held() && m_Lock.Error() != EWOULDBLOCK) return 0;
  return Settle();
}

int CCwSaveLock::Commit(NmPlatform::CReplaceFileSet& files, int first) const {
  if (first != 0) return first;
  if (files.Commit()) return 0;
  const std::string& target = files.FailedTarget();
  const int err = files.FailedError();
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, m_Func,
         "Cannot replace %s (%s): the courseware's files stay as they were.\n", target.c_str(),
         err ? NmPlatform::SystemErrorText(err).c_str() : "it was not written whole");
  // The caller may tell the system's reason from errno.
  if (err) errno = err;
  if (EndsWith(target, ".mn1")) return kCwErr_NatvSave;
  if (EndsWith(target, ".mh1")) return kCwErr_PrivSave;
  return kCwErr_TrgtSave;
}

std::string CCwSaveLock::KeyOf(const std::wstring& scriptPath) {
  std::string key = NmPlatform::WideToUtf8(scriptPath);
  if (EndsWith(key, ".mn1") || EndsWith(key, ".mh1")) key.replace(key.size() - 4, 4, ".mt1");
  return key;
}

std::vector<std::string> CCwSaveLock::FilesOf(const std::string& key) {
  if (!EndsWith(key, ".mt1")) return {key};
  const std::string base = key.substr(0, key.size() - 4);
  return {key, base + ".mn1", base + ".mh1"};
}

}  // namespace NiiNorvel

// What one learning opening changed that no save landed yet, and the learning that unloads kept:
// one slot per history, for the whole run, shared by every opening of this library.
//
// The marks stand in the history's change set (the modes studied, the seconds added, the levels
// set, the setting blocks to write); this object alone keeps, merges, clears and takes them over.
// Of each history it also keeps, for the run, when the levels its landed saves wrote were set.
#pragma once

#include <string>
#include <vector>

namespace NmCwFileV3 {
class CCwIfoPriv;
}
namespace NmMtrlIfoV3 {
class IDilgMgr;
}

namespace NiiNorvel {

class CLrnChanges {
 public:
  // A new load: nothing of this opening is pending.
  void aReset();
  // A learning save that did not land, whatever step failed: everything this opening changed
  // stays to be written (trgtPending: its target script too), and an unload keeps it.
  void aSaveFailed(bool trgtPending);
  // A failed save whose files all stand: the seconds added are in them (the marks stay), and so is
  // the target script when trgtWritten.
  void aLandedAnyway(NmCwFileV3::CCwIfoPriv& priv, bool trgtWritten);
  // A learning save landed: nothing of this opening is pending any more.
  void aClear(NmCwFileV3::CCwIfoPriv& priv, bool trgtWritten);
  // disk (the history saved elsewhere since it was read) taken into priv (of the courseware of
  // hash): this opening's changes stay over it, but for a level set before one that a save of this
  // run landed since (that one stands).
  void aMerge(NmCwFileV3::CCwIfoPriv& priv, NmCwFileV3::CCwIfoPriv& disk, NmMtrlIfoV3::IDilgMgr* mgr,
              const std::string& hash);
  // A save wrote priv's history (of the courseware of hash) with the levels its change set holds:
  // for the rest of the run no level set before one of them, whichever opening carries or keeps it,
  // goes over it at a merge, a join or a take.
  static void aLanded(const NmCwFileV3::CCwIfoPriv& priv, const std::string& hash);
  // At an unload, after a save that did not land: the changes of priv kept for the next load of
  // its history (hash: its courseware, base: the name a load opens it by). func names the caller
  // in the log.
  void aKeep(NmCwFileV3::CCwIfoPriv& priv, NmMtrlIfoV3::IDilgMgr* mgr, const std::string& hash,
             const std::wstring& base, const char* func);
  // The coursewares (the names a load opens them by) whose learning is kept, each once, in the
  // order of their histories' paths.
  static std::vector<std::wstring> aKeptBases();
  // What keeps the learning kept for the courseware of base from being written (an EnKeptLrnBar:
  // the first bar other than kKeptLrn_Waits among its slots); kKeptLrn_None when none is kept.
  static int aBarOf(const std::wstring& base);
  // A learning load of path that failed: the learning kept for it stays kept, barred by bar
  // (logged).
  static void aBar(const std::wstring& path, int bar, const char* func);
  // The learning kept for the courseware of base dropped, each history's logged with its bar (a
  // save that failed: the learner quit without saving it). False when none was kept.
  static bool aDrop(const std::wstring& base, const char* func);
  // At the end of a learning load of path: the changes kept for it taken into priv (the history
  // just read, privLoaded when one was). Those kept for a courseware of another hash name (made
  // anew since) are never taken into it, and those of a history that cannot be written not now:
  // both stay kept with their bar (logged). True when they were taken.
  bool aTake(NmCwFileV3::CCwIfoPriv& priv, const std::wstring& path, bool privLoaded, bool writable,
             const std::string& hash, const char* func);

  // The target script was saved elsewhere since this opening read it: its change of it is never
  // written (the one on disk is another's from now on).
  void aTrgtSkipped();
  // A change of the target script to write: trgtChanged (the script's own flags) or one no save
  // landed, unless the script was found saved elsewhere.
  bool aGetTrgtPending(bool trgtChanged) const;
  // Written from memory whole: a change no save landed.
  bool aGetTrgtUnsaved() const { return m_bTrgtUnsaved; }
  // A save was tried and did not land.
  bool aGetUnsaved() const { return m_bUnsaved; }
  // The next save writes the history whole (it took in changes kept over an unload).
  bool aGetForce() const { return m_bForce; }

 private:
  bool m_bUnsaved = false;
  bool m_bForce = false;
  bool m_bTrgtUnsaved = false;
  bool m_bTrgtSkipped = false;
};

}  // namespace NiiNorvel

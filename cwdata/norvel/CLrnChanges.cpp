#include "cwdata/norvel/CLrnChanges.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "base/DbgGlobal.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/IDilgMgr.h"
#include "platform/PlatformText.h"

namespace NiiNorvel {

namespace {

// A history's learning that no save wrote, the hash name of its courseware and the name a load
// opens it by.
struct SKept {
  std::unique_ptr<NmCwFileV3::CCwIfoPriv> priv;
  std::string hash;
  std::wstring base;
};

// Every opening of this library keeps into the same slots, one per history path.
struct SKeptStore {
  std::mutex lock;
  std::map<std::wstring, SKept> slots;
};

SKeptStore& Store() {
  static SKeptStore* store = new SKeptStore;
  return *store;
}

}  // namespace

void CLrnChanges::aReset() { *this = CLrnChanges(); }

void CLrnChanges::aSaveFailed(bool trgtPending) {
  m_bUnsaved = true;
  if (trgtPending) m_bTrgtUnsaved = true;
}

void CLrnChanges::aLandedAnyway(NmCwFileV3::CCwIfoPriv& priv, bool trgtWritten) {
  if (trgtWritten) m_bTrgtUnsaved = false;
  priv.aClearAddedS();
}

void CLrnChanges::aClear(NmCwFileV3::CCwIfoPriv& priv, bool trgtWritten) {
  priv.aClearChangeSet();
  if (trgtWritten) m_bTrgtUnsaved = false;
  m_bUnsaved = false;
  m_bForce = false;
}

void CLrnChanges::aMerge(NmCwFileV3::CCwIfoPriv& priv, NmCwFileV3::CCwIfoPriv& disk,
                         NmMtrlIfoV3::IDilgMgr* mgr) {
  // What the manager holds goes onto the files' objects first; the levels set stand in the change set.
  if (mgr) mgr->iSaveDilgs();
  priv.aMergeFrom(disk);
  if (mgr) mgr->iRelinkLevels();
}

void CLrnChanges::aKeep(NmCwFileV3::CCwIfoPriv& priv, NmMtrlIfoV3::IDilgMgr* mgr, const std::string& hash,
                        const std::wstring& base, const char* func) {
  if (mgr) mgr->iSaveDilgs();
  if (!priv.aHasChangeSet()) return;
  const std::wstring path = priv.aGetPath();
  const std::string name = NmPlatform::WideToUtf8(path);
  std::unique_ptr<NmCwFileV3::CCwIfoPriv> kept(new NmCwFileV3::CCwIfoPriv);
  kept->aTakeFrom(priv);
  SKeptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  auto it = store.slots.find(path);
  if (it != store.slots.end()) {
    // Another opening of the same history kept its learning meanwhile: both stay, this one's
    // over the other's where both changed the same.
    if (it->second.hash == hash) {
      kept->aJoin(*it->second.priv);
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
             "The learning of %s that no save wrote is joined with that another opening kept.\n",
             name.c_str());
    } else {
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
             "The learning of %s that no save wrote is dropped: the courseware was replaced since.\n",
             name.c_str());
    }
    store.slots.erase(it);
  }
  store.slots[path] = SKept{std::move(kept), hash, base};
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, func,
         "The learning of %s that no save wrote is kept for its next load.\n", name.c_str());
}

std::vector<std::wstring> CLrnChanges::aKeptBases() {
  SKeptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  std::vector<std::wstring> out;
  for (const auto& slot : store.slots)
    if (!slot.second.base.empty()) out.push_back(slot.second.base);
  return out;
}

bool CLrnChanges::aDrop(const std::wstring& base, const char* func) {
  SKeptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  bool dropped = false;
  for (auto it = store.slots.begin(); it != store.slots.end();) {
    if (it->second.base != base) {
      ++it;
      continue;
    }
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func,
           "The learning of %s that no save wrote is dropped: the learner quit without saving it.\n",
           NmPlatform::WideToUtf8(it->first).c_str());
    it = store.slots.erase(it);
    dropped = true;
  }
  return dropped;
}

bool CLrnChanges::aTake(NmCwFileV3::CCwIfoPriv& priv, const std::wstring& path, bool privLoaded,
                        bool writable, const std::string& hash, const char* func) {
  if (path.empty()) return false;
  SKeptStore& store = Store();
  std::unique_ptr<NmCwFileV3::CCwIfoPriv> kept;
  {
    std::lock_guard<std::mutex> hold(store.lock);
    auto it = store.slots.find(path);
    if (it == store.slots.end()) return false;
    const std::string name = NmPlatform::WideToUtf8(path);
    if (it->second.hash != hash) {
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
             "The learning of %s that no save wrote is dropped: the courseware was replaced since.\n",
             name.c_str());
      store.slots.erase(it);
      return false;
    }
    if (!writable) {
      // Waits for a load that can write it.
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
             "The learning of %s that no save wrote stays kept: its history cannot be written now.\n",
             name.c_str());
      return false;
    }
    kept = std::move(it->second.priv);
    store.slots.erase(it);
  }
  // The history just read is the one on disk; what the learner changed stays.
  if (privLoaded) kept->aMergeFrom(priv);
  priv.aTakeFrom(*kept);
  // Still to be written: the next save writes the history whole.
  m_bUnsaved = true;
  m_bForce = true;
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, func,
         "The learning of %s that no save wrote is taken into the history read.\n",
         NmPlatform::WideToUtf8(path).c_str());
  return true;
}

void CLrnChanges::aTrgtSkipped() {
  m_bTrgtSkipped = true;
  m_bTrgtUnsaved = false;
}

bool CLrnChanges::aGetTrgtPending(bool trgtChanged) const {
  return !m_bTrgtSkipped && (m_bTrgtUnsaved || trgtChanged);
}

}  // namespace NiiNorvel

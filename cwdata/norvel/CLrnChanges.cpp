#include "cwdata/norvel/CLrnChanges.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "CwErr.h"
#include "base/DbgGlobal.h"
#include "cwdata/CCwIfoPriv.h"
#include "cwdata/IDilgMgr.h"
#include "platform/PlatformText.h"

namespace NiiNorvel {

namespace {

// A history's learning that no save wrote, the hash name of its courseware, the name a load
// opens it by, and what kept the last learning load of it from taking it (an EnKeptLrnBar).
struct SKept {
  std::unique_ptr<NmCwFileV3::CCwIfoPriv> priv;
  std::string hash;
  std::wstring base;
  int bar = kKeptLrn_Waits;
};

// A slot's history path and the hash name of its courseware: the learning of a courseware made
// anew since stays beside that of the one now at the path.
using SKeptKey = std::pair<std::wstring, std::string>;

// Every opening of this library keeps into the same slots, one per history path and courseware.
struct SKeptStore {
  std::mutex lock;
  std::map<SKeptKey, SKept> slots;
  // Of each history, the levels this run's saves landed, each kind with the moment it was set.
  std::map<SKeptKey, NmCwFileV3::SLrnChangeSet> landed;
};

// Why a slot's learning goes unwritten, for the log.
const char* BarText(int bar) {
  switch (bar) {
    case kKeptLrn_MadeAnew: return "the courseware was made anew since, and it cannot go into it";
    case kKeptLrn_ReadOnly: return "its history cannot be written where it lies";
    case kKeptLrn_Missing: return "its courseware is not there any more";
    case kKeptLrn_Unloadable: return "its courseware cannot be loaded";
    default: return "the learner quit without saving it";
  }
}

SKeptStore& Store() {
  static SKeptStore* store = new SKeptStore;
  return *store;
}

// The store held: the levels of priv set before one a save of this run landed for the history of
// key are no change any more.
void DropBeaten(SKeptStore& store, NmCwFileV3::CCwIfoPriv& priv, const SKeptKey& key) {
  const auto it = store.landed.find(key);
  if (it != store.landed.end()) priv.aDropLevelsBefore(it->second);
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
                         NmMtrlIfoV3::IDilgMgr* mgr, const std::string& hash) {
  // What the manager holds goes onto the files' objects first; the levels set stand in the change set.
  if (mgr) mgr->iSaveDilgs();
  {
    SKeptStore& store = Store();
    std::lock_guard<std::mutex> hold(store.lock);
    DropBeaten(store, priv, SKeptKey(priv.aGetPath(), hash));
  }
  priv.aMergeFrom(disk);
  if (mgr) mgr->iRelinkLevels();
}

void CLrnChanges::aKeep(NmCwFileV3::CCwIfoPriv& priv, NmMtrlIfoV3::IDilgMgr* mgr, const std::string& hash,
                        const std::wstring& base, const char* func) {
  if (mgr) mgr->iSaveDilgs();
  const std::wstring path = priv.aGetPath();
  const SKeptKey key(path, hash);
  SKeptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  DropBeaten(store, priv, key);
  if (!priv.aHasChangeSet()) return;
  const std::string name = NmPlatform::WideToUtf8(path);
  std::unique_ptr<NmCwFileV3::CCwIfoPriv> kept(new NmCwFileV3::CCwIfoPriv);
  kept->aTakeFrom(priv);
  auto it = store.slots.find(key);
  if (it != store.slots.end()) {
    // Another opening of the same history kept its learning meanwhile: both stay, of each kind
    // of level of a dialogue the one set last, this one's setting blocks where both changed one.
    DropBeaten(store, *it->second.priv, key);
    kept->aJoin(*it->second.priv);
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
           "The learning of %s that no save wrote is joined with that another opening kept.\n",
           name.c_str());
    store.slots.erase(it);
  }
  store.slots[key] = SKept{std::move(kept), hash, base, kKeptLrn_Waits};
  NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Nrv, 1, func,
         "The learning of %s that no save wrote is kept for its next load.\n", name.c_str());
}

void CLrnChanges::aLanded(const NmCwFileV3::CCwIfoPriv& priv, const std::string& hash) {
  if (priv.aGetChanges().Levels.empty() || priv.aGetPath().empty()) return;
  SKeptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  store.landed[SKeptKey(priv.aGetPath(), hash)].aMergeLevels(priv.aGetChanges());
}

std::vector<std::wstring> CLrnChanges::aKeptBases() {
  SKeptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  std::vector<std::wstring> out;
  for (const auto& slot : store.slots)
    if (!slot.second.base.empty() && (out.empty() || out.back() != slot.second.base))
      out.push_back(slot.second.base);
  return out;
}

int CLrnChanges::aBarOf(const std::wstring& base) {
  SKeptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  int bar = kKeptLrn_None;
  for (const auto& slot : store.slots) {
    if (slot.second.base != base) continue;
    if (slot.second.bar != kKeptLrn_Waits) return slot.second.bar;
    bar = kKeptLrn_Waits;
  }
  return bar;
}

void CLrnChanges::aBar(const std::wstring& path, int bar, const char* func) {
  SKeptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  for (auto it = store.slots.lower_bound(SKeptKey(path, std::string()));
       it != store.slots.end() && it->first.first == path; ++it) {
    it->second.bar = bar;
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
           "The learning of %s that no save wrote stays kept: %s.\n", NmPlatform::WideToUtf8(path).c_str(),
           BarText(bar));
  }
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
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Nrv, 1, func, "The learning of %s that no save wrote is dropped: %s.\n",
           NmPlatform::WideToUtf8(it->first.first).c_str(), BarText(it->second.bar));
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
    const std::string name = NmPlatform::WideToUtf8(path);
    auto mine = store.slots.end();
    for (auto it = store.slots.lower_bound(SKeptKey(path, std::string()));
         it != store.slots.end() && it->first.first == path; ++it) {
      // Kept for the courseware that was at the path before it was made anew: never taken into
      // this one, and kept until it is dropped, the reason told.
      if (it->first.second != hash) {
        it->second.bar = kKeptLrn_MadeAnew;
      } else if (!writable) {
        // Waits for a load that can write it.
        it->second.bar = kKeptLrn_ReadOnly;
      } else {
        mine = it;
        continue;
      }
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Nrv, 1, func,
             "The learning of %s that no save wrote stays kept: %s.\n", name.c_str(), BarText(it->second.bar));
    }
    if (mine == store.slots.end()) return false;
    kept = std::move(mine->second.priv);
    store.slots.erase(mine);
    DropBeaten(store, *kept, SKeptKey(path, hash));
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

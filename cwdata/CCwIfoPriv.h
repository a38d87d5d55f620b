// The history file (.mh1): main header, learning history, settings and dialogue levels.
#pragma once

#include <string>

#include "cwdata/CCwIfoPrivLrnMode.h"
#include "cwdata/CDilgInfoPriv.h"
#include "cwdata/CFileMainHdr.h"
#include "cwdata/SLrnChangeSet.h"
#include "cwdata/setting/CSetting.h"

namespace NmCwFileV3 {

class CCwIfoPriv {
 public:
  struct SFileMainHdr : CFileMainHdr {
    SFileMainHdr();
  };

  static const char* const kFingerprint;  // "Tellimor.History"

  CCwIfoPriv() {
    m_LrnMode.aBindMarks(&m_Changes);
    m_Dilgs.aBindMarks(&m_Changes);
  }
  virtual ~CCwIfoPriv() {}
  CCwIfoPriv(const CCwIfoPriv&) = delete;
  CCwIfoPriv& operator=(const CCwIfoPriv&) = delete;

  // willWrite as for the target script.
  int aLoadFromCwHistFile(const std::wstring& path, bool willWrite = true);
  int aUpdateToCwHistFile(bool force);
  int aUpdateForced() { return aUpdateToCwHistFile(true); }
  int aCreateNew(const std::wstring& path);
  void aUnload();

  bool aGetIsLoaded() const { return m_bLoaded; }
  // The error of the read that failed the last load (an error number); 0 when the file read.
  int aGetReadError() const { return m_nReadErr; }
  bool aGetIsChanged() const;
  const std::wstring& aGetPath() const { return m_Path; }

  SFileMainHdr& aGetMainHdr() { return m_MainHdr; }
  void aSetHash(const std::string& hash);
  void aSetCID(const std::string& cid);
  bool aGetMainHdrChanged() const { return m_bMainHdrChanged; }
  CCwIfoPrivLrnMode& aGetLrnMode() { return m_LrnMode; }
  CDilgInfoPriv& aGetDilgs() { return m_Dilgs; }
  NmMtrlHistSetting::CSetting& aGetSetting() { return m_Setting; }

  // What this object's learner changed since the last save that succeeded: the setting blocks,
  // the learning modes and the levels, in one change set.
  bool aHasChangeSet() const;
  // The change set: the modes studied, the seconds added, the levels set, the setting blocks
  // written by a save not known to have succeeded (those changed since are the blocks' own).
  const SLrnChangeSet& aGetChanges() const { return m_Changes; }
  // The seconds added count as written (a file holding them stands); the rest stays.
  void aClearAddedS() { m_Changes.aClearAddedS(); }
  void aClearChangeSet();
  // Of each kind of a dialogue, a level set before the one later holds is no change any more: a
  // merge or a join never writes it over the later one.
  void aDropLevelsBefore(const SLrnChangeSet& later) { m_Changes.aDropLevelsBefore(later); }
  // The defaults of a history just made count as no change of the learner's.
  void aStartChangeSet();
  // Takes disk (another copy of this history, read since) in: what the learner changed here
  // stays, everything else is disk's (its entries are taken from it). The header stays this
  // object's.
  void aMergeFrom(CCwIfoPriv& disk);
  // Joins other (a copy of this history that another opening changed, none of it saved; its
  // entries are taken from it): both change sets stay, this one's setting blocks where both
  // changed one, and of each kind of level of a dialogue the one set last.
  void aJoin(CCwIfoPriv& other);
  // Everything other holds, its change set and file name included, taken over; other's setting
  // blocks count as unmodified afterwards.
  void aTakeFrom(CCwIfoPriv& other);

 private:
  int uWrite();
  // The setting blocks changed, one bit each.
  unsigned uSettingChanges() const;

  SFileMainHdr m_MainHdr;
  CCwIfoPrivLrnMode m_LrnMode;
  CDilgInfoPriv m_Dilgs;
  NmMtrlHistSetting::CSetting m_Setting;
  std::wstring m_Path;
  bool m_bLoaded = false;
  int m_nReadErr = 0;
  bool m_bMainHdrChanged = false;
  bool m_bSettingUnsaved = false;  // the settings' last write failed
  SLrnChangeSet m_Changes;
};

}  // namespace NmCwFileV3

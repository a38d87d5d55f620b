/*
 * Holds the settings in three parts and moves them between memory and one XML file. A load first
 * puts each part at its defaults, then checks the file's access, parses it, checks its version and
 * hands each root element to the part that owns it. The file name and the read error recorded by
 * the load are kept for the save. The save builds a new document from the parts and writes it only
 * when a name is known and no read error is recorded, so a load has to come first for anything to
 * reach the disk.
 */
#include "settings/CSetting.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/BadFileCopy.h"
#include "base/DbgGlobal.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"
#include "settings/CFileMode.h"
#include "xmlstore/CIXmlParser.h"
#include "xmlstore/CXmlItemUtils.h"
#include "xmlstore/IXmlParser.h"

namespace NmSetting {

namespace {

// The position in this table is the quality number, and the text is what the AudioQ element
// stores. Moving an entry changes the number a saved name is read back as.
const char* const kAudioQNames[] = {"CD", "Tape", "FM", "FMMono", "AM", "Phone"};
// Has to equal the number of names above, because both lookups use it as their bound.
const int kAudioQCount = 6;

// The settings file is printed with two spaces per level.
const int kSettingIndent = 2;

}  // namespace

// A number outside 0 to 5 gives "Err!". That text is not in the table, so after a save and a load
// it comes back as kAudioQ_FM.
const char* AudioQualityName(int quality) {
  return quality >= 0 && quality < kAudioQCount ? kAudioQNames[quality] : "Err!";
}

// The match is exact, including case: "Tape" gives 1, while "tape", an unknown name or null gives
// kAudioQ_FM.
int AudioQualityFromName(const char* name) {
  if (name)
    for (int i = 0; i < kAudioQCount; ++i)
      if (std::strcmp(name, kAudioQNames[i]) == 0) return i;
  return kAudioQ_FM;
}

// The caller owns the returned object; the virtual destructor allows it to be deleted through
// ISetting.
ISetting* CreateSetting() { return new CSetting; }

// ---------------------------------------------------------------------------------------------
void CSettingGlbl::Reset() {
  m_bShowTips = true;
  m_nLrnMode = 0;
  m_sLrnMtrl.clear();
}

// A null element means defaults and counts as success. A text thrown while reading is logged and
// turned into -1, and nothing already read is rolled back.
int CSettingGlbl::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) {
    Reset();
    return 0;
  }
  try {
    // Comes first, so a throw here skips the two reads below and their fields keep the values they
    // had before the call.
    CXmlItemUtils::GetChildBool(elem, "ShowTips", m_bShowTips, true, -1, "Cannot get show tips xml elem!", nullptr);
    CXmlItemUtils::GetChildInt(elem, "LrnMode", m_nLrnMode, false, 0, nullptr, nullptr);
    CXmlItemUtils::GetChildText(elem, "LrnMtrl", m_sLrnMtrl, false, 0, nullptr, nullptr);
  } catch (const char* message) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, "NmSetting::CSettingGlbl::aLoadFromXmlElem", "%s\n", message);
    return -1;
  }
  return 0;
}

// The element names have to stay the same as in aLoadFromXmlElem, or the next load will not find
// the values.
int CSettingGlbl::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  try {
    CXmlItemUtils::AddChildBool(elem, "ShowTips", m_bShowTips, true, -1, "Cannot save show tips xml elem!", nullptr);
    CXmlItemUtils::AddChildInt(elem, "LrnMode", m_nLrnMode, false, 0, nullptr, nullptr);
    CXmlItemUtils::AddChildText(elem, "LrnMtrl", m_sLrnMtrl.c_str(), false, 0, nullptr, nullptr);
  } catch (const char* message) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, "NmSetting::CSettingGlbl::aSaveToXmlElem", "%s\n", message);
    return -1;
  }
  return 0;
}

void CSettingMtrlMake::Reset() {
  m_nAudioQ = kAudioQ_FM;
  m_sRawStffDir.clear();
}

int CSettingMtrlMake::aLoadFromXmlElem(NmXml::IXmlElement* elem) {
  if (!elem) {
    Reset();
    return 0;
  }
  // A missing element is no failure here: it selects kAudioQ_FM, as does a null or unknown text.
  NmXml::IXmlElement* audioQ = elem->FirstChildElement("AudioQ");
  m_nAudioQ = audioQ ? AudioQualityFromName(audioQ->GetText()) : kAudioQ_FM;
  // Emptied before the read, so that a read that stores nothing does not leave the directory of an
  // earlier load.
  m_sRawStffDir.clear();
  try {
    CXmlItemUtils::GetChildText(elem, "RawStffDir", m_sRawStffDir, true, -1, "Cannot get raw stff dir xml elem!", nullptr);
  } catch (const char* message) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, "NmSetting::CSettingMtrlMake::aLoadFromXmlElem", "%s\n",
           message);
    return -1;
  }
  return 0;
}

int CSettingMtrlMake::aSaveToXmlElem(NmXml::IXmlElement* elem) {
  // The results are joined with |= so that the second element is still added when the first fails;
  // one nonzero result is enough for -1.
  int r = CXmlItemUtils::AddChildText(elem, "AudioQ", AudioQualityName(m_nAudioQ), false, 0, nullptr, nullptr);
  r |= CXmlItemUtils::AddChildText(elem, "RawStffDir", m_sRawStffDir.c_str(), false, 0, nullptr, nullptr);
  if (r != 0) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, "NmSetting::CSettingMtrlMake::aSaveToXmlElem",
           "Cannot save the mtrl make!\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
CSetting::CSetting()
    : m_pGlbl(new CSettingGlbl), m_pMtrlMake(new CSettingMtrlMake), m_pRuleMgr(new CISettingPlayRepeatRuleMgr) {}

// Frees the parts in the order global, creation, rules, whereas the members' own destructors would
// run in the reverse order of declaration. Pointers obtained from the getters end here.
CSetting::~CSetting() {
  m_pGlbl.reset();
  m_pMtrlMake.reset();
  m_pRuleMgr.reset();
}

// Called just before a file that was read but cannot be used is rejected. A failed copy is only
// logged, since the load ends with -1 in either case.
void CSetting::aKeepBadFile(const std::string& path) {
  const std::string bad = path + ".bad";
  if (NmDbg::KeepBadFileCopy(path))
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Set, 0, "NmSetting::CSetting::LoadFromSettingFile",
           "The settings file %s cannot be used; a copy is kept as %s\n", path.c_str(), bad.c_str());
  else
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, "NmSetting::CSetting::LoadFromSettingFile",
           "Cannot keep a copy of the settings file %s as %s\n", path.c_str(), bad.c_str());
}

// Returns -1 for a missing file as well as for a failed read or an unusable file; GetReadError
// tells the failed read apart, being nonzero only then.
int CSetting::LoadFromSettingFile(const wchar_t* fileName) {
  static const char kFunc[] = "NmSetting::CSetting::LoadFromSettingFile";
  m_SettingFileName = fileName ? fileName : L"";
  // Drops the error of an earlier load, which would otherwise keep blocking the save.
  m_nReadError = 0;
  const std::string path = NmPlatform::WideToUtf8(m_SettingFileName);

  // The defaults go in before the first check, so each early return below leaves all three parts
  // filled.
  m_pGlbl->Reset();
  m_pMtrlMake->Reset();
  m_pRuleMgr->LoadDefaultRules();

  // A first start has no settings file yet: the defaults hold and the first save writes it. Any
  // other failure before the parse is a read error: the file is left as it is.
  const int found = NmPlatform::PathKind(path, nullptr);
  // ENOTDIR, where a folder in the path is not a folder, counts as missing too. m_nReadError stays
  // 0 here, which is what allows the later save to create the file.
  if (found == ENOENT || found == ENOTDIR) {
    NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Set, 0, kFunc, "file %s not exist!\n", path.c_str());
    return -1;
  }
  int statError = found;
  // Starting from StatFailed sends an error of PathKind straight to that case: with EACCES the
  // access check is skipped and EACCES becomes the read error.
  NmUtils::NmFile::EnFileMode mode = NmUtils::NmFile::kFileMode_StatFailed;
  if (statError == 0) mode = NmUtils::NmFile::CFileMode::CheckChangeToRW(m_SettingFileName.c_str(), &statError);
  switch (mode) {
    case NmUtils::NmFile::kFileMode_ReadWrite:
      break;
    case NmUtils::NmFile::kFileMode_NotExist:
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "file %s not exist!\n", path.c_str());
      return -1;
    case NmUtils::NmFile::kFileMode_StatFailed:
      // EIO stands in when no error number came back, because a 0 would let the save overwrite a
      // file that was not read.
      m_nReadError = statError != 0 ? statError : EIO;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc,
             "The settings file %s could not be read (%s); it is left as it is and not written this run\n",
             path.c_str(), NmPlatform::SystemErrorText(m_nReadError).c_str());
      return -1;
    // Its modes may not be changed (another owner, a mount that refuses modes): the read decides.
    case NmUtils::NmFile::kFileMode_ReadOnly:
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Set, 0, kFunc, "file %s is not writable.\n", path.c_str());
      break;
    default:
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Set, 0, kFunc, "file %s is not readable.\n", path.c_str());
      break;
  }

  std::unique_ptr<NmXml::CIXmlDocument> doc(new NmXml::CIXmlDocument(kSettingIndent));
  try {
    // A file that could not be read is left as it is: the run keeps to the defaults and writes
    // nothing over it. One read whole that cannot be used is kept as "<name>.bad" before the
    // defaults overwrite it.
    const int loaded = doc->LoadFileResult(m_SettingFileName.c_str());
    // A positive result is a system error number and blocks later saves; any other nonzero result
    // means the content was unusable, and the save may then replace the file.
    if (loaded > 0) {
      m_nReadError = loaded;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc,
             "The settings file %s could not be read (%s); it is left as it is and not written this run\n",
             path.c_str(), NmPlatform::SystemErrorText(loaded).c_str());
      return -1;
    }
    if (loaded != 0) {
      aKeepBadFile(path);
      throw "Version error\n";
    }
    // Starts at a value that fails the check below, so a file without a Ver element is rejected
    // like one with a wrong version.
    int version = -1;
    if (NmXml::IXmlElement* ver = doc->RootElement("Ver")) ver->GetTextInt(&version);
    if (version != 1) {
      aKeepBadFile(path);
      throw "Version error\n";
    }
    NmXml::IXmlElement* glbl = doc->RootElement("Glbl");
    if (!glbl) {
      aKeepBadFile(path);
      throw "Cannot get the global element!\n";
    }
    // Applied before MtrlMake is looked up: a file lacking that element still supplies its global
    // values, while the other two parts stay at their defaults.
    m_pGlbl->aLoadFromXmlElem(glbl);
    NmXml::IXmlElement* mtrlMake = doc->RootElement("MtrlMake");
    if (!mtrlMake) {
      aKeepBadFile(path);
      throw "Cannot get the mtrl make!\n";
    }
    m_pMtrlMake->aLoadFromXmlElem(mtrlMake);
    // This element is optional: for null the rule manager keeps the default rules loaded above.
    m_pRuleMgr->aLoadFromXmlElem(doc->RootElement("PlayRule"));
  } catch (const char* message) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "%s", message);
    return -1;
  } catch (...) {
    return -1;
  }
  return 0;
}

int CSetting::UpdateToSettingFile() {
  static const char kFunc[] = "NmSetting::CSetting::UpdateToSettingFile";
  try {
    std::unique_ptr<NmXml::IXmlDocument> doc(NmXml::CreateXmlDocument(kSettingIndent));
    doc->NewDocument();
    // Has to be the number that LoadFromSettingFile accepts.
    doc->AddRootElement("Ver")->SetTextInt(1);
    m_pGlbl->aSaveToXmlElem(doc->AddRootElement("Glbl"));
    m_pMtrlMake->aSaveToXmlElem(doc->AddRootElement("MtrlMake"));
    m_pRuleMgr->aSaveToXmlElem(doc->AddRootElement("PlayRule"));
    // Without a file name the settings live in memory only, and that counts as success.
    if (m_SettingFileName.empty()) return 0;
    if (m_nReadError != 0) {
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Set, 0, kFunc,
             "The settings file %s was not read at the load; it is not written\n",
             NmPlatform::WideToUtf8(m_SettingFileName).c_str());
      return -1;
    }

    // A read-only settings file is made writable before it is replaced; a link the learner made
    // to it is followed, as for the option file.
    const std::string path = NmPlatform::SaveTargetPath(NmPlatform::WideToUtf8(m_SettingFileName));
    const std::wstring target = NmPlatform::Utf8ToWide(path);
    // Done only for an existing file, as a new one has no mode to change. The result is not
    // needed: SaveFile decides whether the write succeeds.
    if (NmPlatform::FileExists(path)) NmUtils::NmFile::CFileMode::CheckChangeToRW(target.c_str());
    if (!doc->SaveFile(target.c_str())) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "Cannot write the settings file %s\n", path.c_str());
      return -1;
    }
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Set, 0, kFunc, "unexpected error!\n");
    return -1;
  }
  return 0;
}

}  // namespace NmSetting

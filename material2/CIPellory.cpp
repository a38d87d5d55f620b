/*
 * Ties one material model, one history model and the edit part together under a single loaded
 * flag. A load clears everything, remembers the paths, then reads the material before the history,
 * because the history load needs its dialogue count. The flag goes up last, so a failure at any
 * step leaves the object reported as not loaded.
 */
#include "material2/CIPellory.h"

#include "material2/MtrlErrV2.h"

namespace NmPellory {

CIPellory::CIPellory()
    : m_modify(&m_fixed, &m_hist, &m_loaded), m_fixedIntf(&m_fixed, &m_loaded), m_histIntf(&m_hist) {}

int CIPellory::iSetHistExtn(const char* ext) {
  m_histExtn = ext ? ext : "";
  return 0;
}

int CIPellory::iUnload() {
  m_fixed.Unload();
  m_hist.Clear();
  // Commands of the old content must not reach the next one.
  m_modify.Reset();
  m_loaded = false;
  return 0;
}

uint32_t CIPellory::iLoadFromFiles(const wchar_t* mtrlBase, const char* histBase) {
  iUnload();
  m_mtrlBase = mtrlBase ? mtrlBase : L"";
  m_histBase = histBase ? histBase : "";
  size_t sep = m_mtrlBase.rfind(L'\\');
  // A slash counts only when there is no backslash at all: a\b/c gives the name b/c.
  if (sep == std::wstring::npos) sep = m_mtrlBase.rfind(L'/');
  if (sep == std::wstring::npos) return kMtrlV2Err_BadDirName;
  m_name = m_mtrlBase.substr(sep + 1);
  try {
    uint32_t code = m_fixed.LoadForEdit(CMtrlInfoFixedV2::FileNameOf(m_mtrlBase));
    if (code != 0) return code;
    code = m_hist.Load(m_histBase + "." + m_histExtn, m_fixed.Dilg().Count(), true);
    if (code != 0) return code;
  } catch (...) {
    return kMtrlV2Err_Unknown;
  }
  m_loaded = true;
  return 0;
}

uint32_t CIPellory::iReload() {
  // Copies, because the load assigns the members these pointers would otherwise lead into.
  const std::wstring mtrlBase = m_mtrlBase;
  const std::string histBase = m_histBase;
  return iLoadFromFiles(mtrlBase.c_str(), histBase.c_str());
}

uint32_t CIPellory::iSaveToFiles() {
  if (!m_loaded) return kMtrlV2Err_Internal;
  // Both saves are attempted; the material's code comes first.
  const uint32_t mtrl = m_fixed.SaveInPlace();
  const uint32_t hist = m_hist.Write();
  return mtrl != 0 ? mtrl : hist;
}

const wchar_t* CIPellory::iGetAuFileName() {
  // Kept in a member so that the pointer lasts until the next call.
  m_auFileName = m_loaded ? m_mtrlBase + L"." + m_fixed.Header().audioExt : std::wstring();
  return m_auFileName.c_str();
}

}  // namespace NmPellory

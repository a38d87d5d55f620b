/*
 * Passes format and file-reader requests on to the object behind g_pIDllNorvel. Create wraps the
 * factory it gets from there, and that factory's two create methods wrap each reader they hand
 * out, so callers hold adapters and never the wrapped objects.
 */
#include "manager/CICwFiles.h"

#include <new>

#include "IDllNorvel.h"
#include "manager/StavikGlobal.h"

namespace NmCwIfo {

namespace {
NiCwIfo::NiV3::ICwFmtGlbl* Format() {
  return NmStavik::g_pIDllNorvel ? NmStavik::g_pIDllNorvel->GetCwFmtGlbl() : nullptr;
}
}  // namespace

const wchar_t* CICwIfoFmtGlbl::iGetTrgtExtn() {
  NiCwIfo::NiV3::ICwFmtGlbl* f = Format();
  return f ? f->iGetTrgtExtn() : L"";
}

const wchar_t* CICwIfoFmtGlbl::iGetNatvExtn() {
  NiCwIfo::NiV3::ICwFmtGlbl* f = Format();
  return f ? f->iGetNatvExtn() : L"";
}

const wchar_t* CICwIfoFmtGlbl::iGetPrivExtn() {
  NiCwIfo::NiV3::ICwFmtGlbl* f = Format();
  return f ? f->iGetPrivExtn() : L"";
}

CICwIfoFmtGlbl* GetFmtGlbl() {
  // Built on the first call and shared by later ones, so callers must not delete it.
  static CICwIfoFmtGlbl s_Fmt;
  return &s_Fmt;
}

CICwFiles* CICwFiles::Create() {
  if (!NmStavik::g_pIDllNorvel) return nullptr;
  NiCwIfo::NiV3::ICwFiles* files = NmStavik::g_pIDllNorvel->NewCwFiles();
  if (!files) return nullptr;
  CICwFiles* out = new (std::nothrow) CICwFiles(files);
  // Ownership passes only to a constructed adapter; when its allocation fails, the wrapped object
  // has no other owner and is deleted here.
  if (!out) delete files;
  return out;
}

NiCwIfo::NiV3::ICwFilesTrgt* CICwFiles::createIntfTrgt() {
  NiCwIfo::NiV3::ICwFilesTrgt* t = m_p->createIntfTrgt();
  if (!t) return nullptr;
  CICwFilesTrgt* out = new (std::nothrow) CICwFilesTrgt(t);
  if (!out) delete t;
  return out;
}

NiCwIfo::NiV3::ICwFilesNatv* CICwFiles::createIntfNatv() {
  NiCwIfo::NiV3::ICwFilesNatv* n = m_p->createIntfNatv();
  if (!n) return nullptr;
  CICwFilesNatv* out = new (std::nothrow) CICwFilesNatv(n);
  if (!out) delete n;
  return out;
}

}  // namespace NmCwIfo

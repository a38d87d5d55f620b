// Adapters of the courseware objects: the program's declaration over the library's objects. Part
// adapters are made once, when the top-level adapter is built, and handed out from then on.
#pragma once

#include <QString>
#include <string>

#include "shell/CICwSetting.h"
#include "shell/CwAdapterSlots.h"

namespace NmCwIfo {

// The slot lists name the program's interfaces unqualified.
using namespace NiCwIfo;
namespace Lib = NiCwIfo::NiV3;

class CIAuthor : public TCwAdapter<IAuthor, Lib::IAuthor> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_AUTHOR(NM_ADAPT_SLOT, m_pLib)
};

// A part with a version list: holds the adapter of its author part.
template <class App, class L>
class TCwAuthorPart : public TCwAdapter<App, L> {
 public:
  explicit TCwAuthorPart(L* lib) : TCwAdapter<App, L>(lib), m_pAuthor(MakeAdapter<CIAuthor>(lib->getIntfAuthor())) {}
  ~TCwAuthorPart() override { delete m_pAuthor; }
  IAuthor* getIntfAuthor() override { return m_pAuthor; }

 private:
  CIAuthor* m_pAuthor;
};

class CICwIfoGlbl : public TCwAdapter<ICwIfoGlbl, Lib::ICwIfoGlbl> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_CW_IFO_GLBL(NM_ADAPT_SLOT, m_pLib)
  NM_SLOTS_CW_IFO_GLBL_AFTER_DTOR(NM_ADAPT_SLOT, m_pLib)
};

class CICwIfoPrgp : public TCwAdapter<ICwIfoPrgp, Lib::ICwIfoPrgp> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_CW_IFO_PRGP(NM_ADAPT_SLOT, m_pLib)
};

class CICwIfoEvt : public TCwAdapter<ICwIfoEvt, Lib::ICwIfoEvt> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_CW_IFO_EVT(NM_ADAPT_SLOT, m_pLib)
};

class CICwIfoDilg : public TCwAdapter<ICwIfoDilg, Lib::ICwIfoDilg> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_CW_IFO_DILG(NM_ADAPT_SLOT, m_pLib)
};

class CICwIfoModi : public TCwAdapter<ICwIfoModi, Lib::ICwIfoModi> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_CW_IFO_MODI(NM_ADAPT_SLOT, m_pLib)
  NM_SLOTS_CW_IFO_MODI_AFTER_DTOR(NM_ADAPT_SLOT, m_pLib)
};

// getIntfAuthor comes from TCwAuthorPart; the lists' S entry of it is declared there.
#define NM_ADAPT_AUTHOR_PART_F(target, result, name, params, args) NM_ADAPT_F(target, result, name, params, args)
#define NM_ADAPT_AUTHOR_PART_S(target, result, name, params, args)
#define NM_ADAPT_AUTHOR_PART(kind, target, result, name, params, args) \
  NM_ADAPT_AUTHOR_PART_##kind(target, result, name, params, args)

class CICwIfoTrgt : public TCwAuthorPart<ICwIfoTrgt, Lib::ICwIfoTrgt> {
 public:
  using TCwAuthorPart::TCwAuthorPart;
  NM_SLOTS_CW_IFO_TRGT(NM_ADAPT_AUTHOR_PART, m_pLib)
};

class CICwIfoNatv : public TCwAuthorPart<ICwIfoNatv, Lib::ICwIfoNatv> {
 public:
  using TCwAuthorPart::TCwAuthorPart;
  NM_SLOTS_CW_IFO_NATV(NM_ADAPT_AUTHOR_PART, m_pLib)
};

class CICwGetTrgt : public TCwAuthorPart<ICwGetTrgt, Lib::ICwGetTrgt> {
 public:
  using TCwAuthorPart::TCwAuthorPart;
  NM_SLOTS_CW_GET_TRGT(NM_ADAPT_AUTHOR_PART, m_pLib)
};

class CICwGetNatv : public TCwAuthorPart<ICwGetNatv, Lib::ICwGetNatv> {
 public:
  using TCwAuthorPart::TCwAuthorPart;
  NM_SLOTS_CW_GET_NATV(NM_ADAPT_AUTHOR_PART, m_pLib)
};

class CICwIfoCreateTrgt : public TCwAuthorPart<ICwCreateTrgt, Lib::ICwCreateTrgt> {
 public:
  using TCwAuthorPart::TCwAuthorPart;
  NM_SLOTS_CW_CREATE_TRGT(NM_ADAPT_AUTHOR_PART, m_pLib)
  NM_SLOTS_CW_CREATE_TRGT_AFTER_DTOR(NM_ADAPT_SLOT, m_pLib)
};

class CICwIfoCreateNatv : public TCwAuthorPart<ICwCreateNatv, Lib::ICwCreateNatv> {
 public:
  using TCwAuthorPart::TCwAuthorPart;
  NM_SLOTS_CW_CREATE_NATV(NM_ADAPT_AUTHOR_PART, m_pLib)
  NM_SLOTS_CW_CREATE_NATV_AFTER_DTOR(NM_ADAPT_SLOT, m_pLib)
};

class CICwGetPriv : public TCwAdapter<ICwGetPriv, Lib::ICwGetPriv> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_CW_GET_PRIV(NM_ADAPT_SLOT, m_pLib)
};

class CICwIfoCreatePriv : public TCwAdapter<ICwCreatePriv, Lib::ICwCreatePriv> {
 public:
  using TCwAdapter::TCwAdapter;
  NM_SLOTS_CW_CREATE_PRIV(NM_ADAPT_SLOT, m_pLib)
  NM_SLOTS_CW_CREATE_PRIV_AFTER_DTOR(NM_ADAPT_SLOT, m_pLib)
};

// The history part: builds the tree of setting adapters. It has no destructor slot; its owner
// deletes it as this class.
class CICwIfoPriv final : public TCwAdapter<ICwIfoPriv, Lib::ICwIfoPriv> {
 public:
  explicit CICwIfoPriv(Lib::ICwIfoPriv* lib);
  ~CICwIfoPriv();
  NM_SLOTS_CW_IFO_PRIV(NM_ADAPT_SLOT, m_pLib)
  void ClearItemWrappers();

 private:
  NiiCwSetting::CICwIfoSetting* m_pSetting;
};

// The open courseware. Owns its library object; without one it answers fixed defaults.
class CICwIfo : public TCwAdapter<ICwIfo, Lib::ICwIfo> {
 public:
  CICwIfo();
  ~CICwIfo() override;
  NM_SLOTS_CW_IFO(NM_ADAPT_SLOT, m_pLib)
  NM_SLOTS_CW_IFO_AFTER_DTOR(NM_ADAPT_SLOT, m_pLib)

 private:
  int aRefuseUnreadFolder();

  CICwIfoGlbl* m_pGlbl = nullptr;
  CICwIfoPrgp* m_pPrgp = nullptr;
  CICwIfoDilg* m_pDilg = nullptr;
  CICwIfoEvt* m_pEvt = nullptr;
  CICwIfoTrgt* m_pTrgt = nullptr;
  CICwIfoNatv* m_pNatv = nullptr;
  CICwIfoPriv* m_pPriv = nullptr;
  CICwIfoModi* m_pModi = nullptr;
  // Studied in a folder that cannot be written, m_ShownFolder: the audio is read from the name
  // its records show.
  bool m_bShownByRecord = false;
  QString m_ShownFolder;
  std::wstring m_AudioShown;
  // The last load found its folder unreadable (its runs could not be looked at): the error, and
  // the folder's path ending in "/".
  int m_nFolderErr = 0;
  std::wstring m_FolderUnread;
};

// Reads the three files of a courseware without opening it for study.
class CICwGet : public TCwAdapter<ICwGet, Lib::ICwGet> {
 public:
  CICwGet();
  ~CICwGet() override;
  NM_SLOTS_CW_GET(NM_ADAPT_SLOT, m_pLib)

 private:
  CICwGetTrgt* m_pTrgt = nullptr;
  CICwGetNatv* m_pNatv = nullptr;
  CICwGetPriv* m_pPriv = nullptr;
};

// Writes the files of a new courseware.
class CICwIfoCreate : public TCwAdapter<ICwCreate, Lib::ICwCreate> {
 public:
  CICwIfoCreate();
  ~CICwIfoCreate() override;
  NM_SLOTS_CW_CREATE(NM_ADAPT_SLOT, m_pLib)

 private:
  CICwIfoCreateTrgt* m_pTrgt = nullptr;
  CICwIfoCreateNatv* m_pNatv = nullptr;
  CICwIfoCreatePriv* m_pPriv = nullptr;
};

// The file-name extensions; asks the binding for the library's object at every call.
class CICwIfoFmtGlbl final : public ICwFmtGlbl {
 public:
  constexpr CICwIfoFmtGlbl() = default;
  NM_SLOTS_CW_FMT_GLBL(NM_ADAPT_SLOT, _)
};

}  // namespace NmCwIfo

// A script's version list as the courseware interfaces show it.
#pragma once

#include "CwIfo.h"
#include "cwdata/CAuthor.h"

namespace NiiNorvel {

class CIAuthor : public NiCwIfo::NiV3::IAuthor {
 public:
  CIAuthor() {}
  virtual ~CIAuthor() {}
  void aSetAuthor(NmCwFileV3::CAuthor* author) { m_pAuthor = author; }
  int iGetVerCount() override;
  int iGetVerVID(int i) override;
  bool iGetVerIsValid(int i) override;
  const char* iGetVerUsrNm(int i) override;
  const char* iGetVerDscr(int i) override;

 private:
  NmCwFileV3::CAuthorEditorItem* uItem(int i);
  NmCwFileV3::CAuthor* m_pAuthor = nullptr;
};

}  // namespace NiiNorvel

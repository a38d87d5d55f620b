// The update wizard: turns old courseware files and folders into courseware of the current
// version in a library. Pages: intro, input, output place, conversion, conclusion.
#pragma once

#include "creation/WWizardBase.h"

namespace NmCwCreate {
namespace NwUpdate {

class CUpdateMtrlListing;
class TUpdateConclusionPage;
class VPageUpdateConvert;
class VPageUpdateInput;
class VPageUpdateIntro;

class WWizardUpdate : public NwCommon::WWizardBaseV2 {
  Q_OBJECT

 public:
  explicit WWizardUpdate(QWidget* parent = nullptr);
  ~WWizardUpdate() override;

  VPageUpdateIntro* IntroPage() const { return m_pPageIntro; }
  VPageUpdateInput* InputPage() const { return m_pPageInput; }
  VPageUpdateConvert* ConvertPage() const { return m_pPageConvert; }
  TUpdateConclusionPage* ConclusionPage() const { return m_pPageConclusion; }
  CUpdateMtrlListing* Listing() const { return m_pListing; }

 private:
  VPageUpdateIntro* m_pPageIntro;
  VPageUpdateInput* m_pPageInput;
  VPageUpdateConvert* m_pPageConvert;
  TUpdateConclusionPage* m_pPageConclusion;
  CUpdateMtrlListing* m_pListing;
};

}  // namespace NwUpdate
}  // namespace NmCwCreate

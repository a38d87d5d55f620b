/*
 * Sets up the update wizard and joins its pages through one listing, which the wizard owns. The
 * input and conversion pages get the same listing pointer, so what one puts there the other can
 * read. The conversion page reports back to the wizard by signals.
 */
#include "creation/WWizardUpdate.h"

#include <QCoreApplication>

#include "creation/CUpdateMtrlListing.h"
#include "creation/TUpdateConclusionPage.h"
#include "creation/VPageSelOutDir.h"
#include "creation/VPageUpdateConvert.h"
#include "creation/VPageUpdateInput.h"
#include "creation/VPageUpdateIntro.h"

namespace NmCwCreate {
namespace NwUpdate {

WWizardUpdate::WWizardUpdate(QWidget* parent) : NwCommon::WWizardBaseV2(parent, NwCommon::kWizardFlags) {
  m_pPageInput = new VPageUpdateInput(this);
  m_pPageIntro = new VPageUpdateIntro(this);
  // The introduction is added first and so comes first, although the input page was constructed
  // before it.
  addPage(m_pPageIntro);
  addPage(m_pPageInput);
  addPage(m_pPageSelOutDir);
  m_pPageConvert = new VPageUpdateConvert(this);
  addPage(m_pPageConvert);
  m_pPageConclusion = new TUpdateConclusionPage(this);
  addPage(m_pPageConclusion);

  const QString title = QCoreApplication::translate("CreateCw", "Convert old courseware into the current version");
  setWindowTitle(title);
  // Covers only pages already added, so it stays below the last addPage.
  for (int id : pageIds()) page(id)->setTitle(title);

  m_pListing = new CUpdateMtrlListing;
  m_pPageInput->SetListing(m_pListing);
  m_pPageConvert->SetListing(m_pListing);

  connect(m_pPageConvert, &VPageUpdateConvert::sigConvertingStateChanged, this,
          &WWizardUpdate::mConvertPage_sigConvertingStateChanged);
  // Relayed from signal to signal, so that a listener needs to know only the wizard.
  connect(m_pPageConvert, &VPageUpdateConvert::quendelChanged, this, &WWizardUpdate::sigMtrlLibChanged);
}

WWizardUpdate::~WWizardUpdate() {
  // The pages go with the wizard's children, after this; none reads the listing while dying.
  delete m_pListing;
}

}  // namespace NwUpdate
}  // namespace NmCwCreate

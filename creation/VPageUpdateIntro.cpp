/*
 * Builds the wizard's opening page, a watermark picture beside one wrapped text; it takes no input
 * and leaves completeness and validation to QWizardPage.
 */
#include "creation/VPageUpdateIntro.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWizard>

namespace NmCwCreate {
namespace NwUpdate {

VPageUpdateIntro::VPageUpdateIntro(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(QCoreApplication::translate("AppBase", "Introduction"));
  setPixmap(QWizard::WatermarkPixmap, QPixmap(":/images/watermark1.png"));
  m_pLabel = new QLabel(
      QCoreApplication::translate("CreateCw",
                                  "This wizard is used to convert courseware of an old version into the current "
                                  "version.\n\n"),
      this);
  // Without wrapping, the long sentence would stay on one line and force the page wide.
  m_pLabel->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pLabel);
}

}  // namespace NwUpdate
}  // namespace NmCwCreate

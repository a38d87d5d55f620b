#include "creation/VPageConclusion.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWizard>

namespace NmCwCreate {
namespace NmCommon {

namespace {
QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }
QString TrApp(const char* text) { return QCoreApplication::translate("QtAppBase", text); }
}  // namespace

VPageConclusion::VPageConclusion(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(TrApp("Conclusion"));
  setPixmap(QWizard::WatermarkPixmap, QPixmap(":/images/watermark2.png"));
  m_pLabel = new QLabel(this);
  m_pLabel->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pLabel);
}

void VPageConclusion::initializePage() {
  QString finish = wizard() ? wizard()->buttonText(QWizard::FinishButton) : QString();
  finish.remove('&');
  m_pLabel->setText(
      TrCw("  Congratulations!\n    Converting process finished successfully.\n\n  Click %1 to exit.").arg(finish));
}

}  // namespace NmCommon
}  // namespace NmCwCreate

/*
 * Shows a wizard's closing text. The constructor only lays out an empty label; initializePage
 * fills it when the wizard enters the page, as the button's caption and the run's notes are known
 * only then.
 */
#include "creation/VPageConclusion.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWizard>

#include "creation/VPageConvertBase.h"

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
  // The caption may carry a shortcut marker: "&Finish" has to read "Finish" in the sentence.
  finish.remove('&');
  QString text = TrCw("  Congratulations!\n    Converting process finished successfully.\n\n  Click %1 to exit.").arg(finish);
  // The run's page tells, per file, the lines that could not be read.
  QStringList notes;
  if (QWizard* w = wizard()) {
    const QList<int> visited = w->visitedIds();
    // Newest page first, so the conversion page visited last supplies the notes. The cast yields
    // null for other kinds of page, which are passed over.
    for (int i = visited.size() - 1; i >= 0; --i) {
      if (auto* run = qobject_cast<NmConvert::VPageConvertBase*>(w->page(visited[i]))) {
        notes = run->aGetNotes();
        break;
      }
    }
  }
  if (!notes.isEmpty()) text += "\n\n  " + notes.join("\n  ");
  m_pLabel->setText(text);
}

}  // namespace NmCommon
}  // namespace NmCwCreate

/*
 * Displays the two courseware languages as plain text. Refresh reads a language code from the
 * options, turns it into a name through the language table and puts it in a label; the constructor
 * calls it once, and an owner calls it again when the options may have changed. The box also
 * adjusts its own minimum height to its wrapped text.
 */
#include "creation/VCwLangsNote.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "base/LangTable.h"
#include "options/IOption.h"

namespace NmCwCreate {
namespace NmCommon {

namespace {

QString TrCw(const char* text) { return QCoreApplication::translate("CreateCw", text); }

// The code the conversion writes for the key: the option's text, "--" without one.
std::string OptionCode(const char* key) {
  const char* text = nullptr;
  // A failed read and a null text both end in "--". The text is copied into the returned string.
  if (g_pOption && g_pOption->iGetText(key, &text) == 0 && text) return text;
  return "--";
}

QLabel* ShownLine(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFocusPolicy(Qt::NoFocus);
  label->setWordWrap(true);
  return label;
}

}  // namespace

VCwLangsNote::VCwLangsNote(QWidget* parent) : QGroupBox(TrCw("Languages of the courseware"), parent) {
  setFocusPolicy(Qt::NoFocus);
  m_pLabelTrgt = ShownLine(this);
  m_pLabelNatv = ShownLine(this);
  m_pLabelHint = ShownLine(this);
  m_pLabelHint->setText(TrCw("These come from the options. To change them, close this wizard, click \"Option\" "
                             "in the main window and choose \"Language\"."));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(2);
  layout->addWidget(m_pLabelTrgt);
  layout->addWidget(m_pLabelNatv);
  layout->addWidget(m_pLabelHint);
  Refresh();
}

QString VCwLangsNote::LangName(const char* code) {
  int level = 0;
  QString name;
  // The table needs the code's level before it can give the name, so a failure of either lookup
  // ends in "Not set".
  if (code && NmAppBase::NmLang::CLangCodeTable::GetLevel(code, &level) == 0 &&
      NmAppBase::NmLang::CLangCodeTable::GetName(level, code, &name) == 0)
    return name;
  return QCoreApplication::translate("Lang", "Not set");
}

bool VCwLangsNote::event(QEvent* event) {
  const bool done = QGroupBox::event(event);
  // Events can arrive before the constructor has made the layout, hence the check for one.
  if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && layout()) {
    const int need = layout()->totalHeightForWidth(width());
    // Setting the height can cause another LayoutRequest; comparing first ends that cycle once the
    // height fits. A layout without height-for-width reports -1 and is ignored.
    if (need > 0 && need != minimumHeight()) setMinimumHeight(need);
  }
  return done;
}

void VCwLangsNote::Refresh() {
  m_pLabelTrgt->setText(TrCw("Target language: %1").arg(LangName(OptionCode("Lang/Target Language").c_str())));
  m_pLabelNatv->setText(TrCw("Native language: %1").arg(LangName(OptionCode("Lang/Native Language").c_str())));
}

}  // namespace NmCommon
}  // namespace NmCwCreate

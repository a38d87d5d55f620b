/*
 * Builds the option pages and ties their controls to option keys. A page reads the stored values
 * while it is constructed and afterwards hands edits to the dialog through iSetBool or iSetText;
 * it does not write them into the options itself. Check boxes and the study combo report through
 * one signal mapper in the base class, the language pickers through a map from sender to key, and
 * the two service fields through slots of their own. Each control receives its stored value before
 * its signal is connected, so filling a page does not count as editing it.
 */
#include "options/VOptionPages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSignalMapper>
#include <mutex>

#include "base/TPickLang.h"
#include "options/ServiceUrl.h"
#include "options/mrv/OptionMgr.h"

namespace NmOption {

namespace {

// Looks the text up in the context "Option", the same one that QT_TRANSLATE_NOOP marks the group
// titles with. A text without a translation comes back unchanged.
QString TrOption(const char* text) { return QCoreApplication::translate("Option", text); }

// The option of the key, created with the kind when missing; null when there is no option
// manager or it raised an error.
mrv::COptionValue* OptionOf(const char* key, mrv::EnOptionValueType kind) {
  if (!g_pOptionMgr) return nullptr;
  try {
    // The kind of the result is not checked here, so callers that read the value compare GetType()
    // first.
    return g_pOptionMgr->aGetOrNewOption(key, kind);
  } catch (const mrv::Exception&) {
    return nullptr;
  }
}

// The title arrives untranslated and is translated here. The page becomes the parent only; the
// caller still has to add the group to a layout.
QGroupBox* NewGroup(QWidget* page, const char* title, bool titleAsTip) {
  QGroupBox* group = new QGroupBox(TrOption(title), page);
  group->setFocusPolicy(Qt::NoFocus);
  if (titleAsTip) group->setToolTip(TrOption(title));
  return group;
}

}  // namespace

// The mapper is a child of the page and goes with it. The dialog is kept as a plain pointer and
// may be null, which is why the slots test it before they report an edit.
VOptionPageBase::VOptionPageBase(IConfigDialog* dialog, QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_pDialog(dialog), mSignalMapper(new QSignalMapper(this)) {
  setFrameShape(QFrame::StyledPanel);
  // The mapper delivers the key given to setMapping, so one slot serves every mapped control.
  connect(mSignalMapper, &QSignalMapper::mappedString, this, &VOptionPageBase::mSignalMapper_mapped);
}

// Asking for the option creates a missing one, so merely building a page can add keys to the
// option manager.
int VOptionPageBase::aAddCheckBox(QBoxLayout* layout, const QString& text, const char* key) {
  mrv::COptionValue* option = OptionOf(key, mrv::Bool);
  if (!option || option->GetType() != mrv::Bool) return 0;
  QCheckBox* box = new QCheckBox(text, this);
  box->setFocusPolicy(Qt::NoFocus);
  // The stored value goes in while neither connection nor mapping exists, so it does not reach the
  // dialog as an edit.
  box->setChecked(option->GetBool());
  connect(box, &QCheckBox::stateChanged, mSignalMapper, qOverload<>(&QSignalMapper::map));
  layout->addWidget(box, 0);
  // The lookup key is lower case, but the mapper gets the original spelling, and that spelling is
  // what the dialog receives.
  m_BoundControls[QString::fromUtf8(key).toLower()] = box;
  mSignalMapper->setMapping(box, QString::fromUtf8(key));
  return 0;
}

// Finds the check boxes and the study combo; language pickers and service fields are not entered
// in this map.
QWidget* VOptionPageBase::BoundControl(const QString& key) const { return m_BoundControls.value(key.toLower()); }

// Turns the key back into its control and picks the dialog call by the control's class. An unknown
// key or a missing dialog ends it silently.
void VOptionPageBase::mSignalMapper_mapped(const QString& key) {
  QWidget* control = m_BoundControls.value(key.toLower());
  if (!control || !m_pDialog) return;
  const std::string key8 = key.toUtf8().toStdString();
  if (QCheckBox* box = qobject_cast<QCheckBox*>(control)) {
    m_pDialog->iSetBool(key8, box->checkState() == Qt::Checked);
  } else if (QComboBox* combo = qobject_cast<QComboBox*>(control)) {
    // The visible text is itself the value sent, so the combo's items must be spelled as the
    // option stores them.
    m_pDialog->iSetText(key8, combo->currentText().toUtf8().constData());
  }
}

// ---------------------------------------------------------------------------------------------
VOptionGeneral::VOptionGeneral(IConfigDialog* dialog, QWidget* parent) : VOptionPageBase(dialog, parent) {
  QVBoxLayout* page = new QVBoxLayout(this);

  QGroupBox* close = NewGroup(this, QT_TRANSLATE_NOOP("Option", "Close Window"), false);
  QVBoxLayout* closeLayout = new QVBoxLayout(close);
  aAddCheckBox(closeLayout, TrOption("Ask before closing the main window"), "App/Ask Before Exit");
  aAddCheckBox(closeLayout, TrOption("Ask before closing the main window of the courseware creation"),
               "App/Ask Before Close MtrlCreate Main");
  aAddCheckBox(closeLayout, TrOption("Ask before closing the courseware creation wizard"),
               "App/Ask Before Close MtrlCreate Wizard");
  page->addWidget(close);

  QGroupBox* tips = NewGroup(this, QT_TRANSLATE_NOOP("Option", "Tips"), false);
  QVBoxLayout* tipsLayout = new QVBoxLayout(tips);
  aAddCheckBox(tipsLayout, TrOption("Show tips at start-up"), "App/Show Tips When Start");
  page->addWidget(tips);
  // The stretch takes the spare height and keeps the groups at the top.
  page->addStretch(1);
}

// ---------------------------------------------------------------------------------------------
VOptionLanguage::VOptionLanguage(IConfigDialog* dialog, QWidget* parent) : VOptionPageBase(dialog, parent) {
  QVBoxLayout* page = new QVBoxLayout(this);

  QGroupBox* target = NewGroup(this, QT_TRANSLATE_NOOP("Option", "Target Language"), true);
  QHBoxLayout* targetLayout = new QHBoxLayout(target);
  targetLayout->addSpacing(15);
  aAddLangPicker(targetLayout, "Lang/Target Language");
  targetLayout->addSpacing(15);
  targetLayout->addWidget(new QLabel(TrOption("Proficiency"), this));

  static const char kProfcyKey[] = "Lang/Target Language Proficiency";
  mrv::COptionValue* profcy = OptionOf(kProfcyKey, mrv::String);
  // The local copy keeps the characters alive while the picker's constructor reads them. A missing
  // option, or one that is not text, gives the picker null rather than an empty text.
  const std::string code = profcy && profcy->GetType() == mrv::String ? profcy->GetString() : std::string();
  NmAppBase::NmLang::TLangProfcy* profcyPicker =
      new NmAppBase::NmLang::TLangProfcy(this, profcy && profcy->GetType() == mrv::String ? code.c_str() : nullptr);
  profcyPicker->Combo()->setMinimumContentsLength(12);
  profcyPicker->setFocusPolicy(Qt::NoFocus);
  m_PickerKeys[profcyPicker] = kProfcyKey;
  // The proficiency picker shares the slot of the language pickers; the slot tells them apart by
  // the sender, so the entry in m_PickerKeys is what routes the edit.
  connect(profcyPicker, &NmAppBase::NmLang::TLangProfcy::sigLangProfcyChanged, this,
          &VOptionLanguage::mLangCombox_sigLangIDChanged);
  targetLayout->addWidget(profcyPicker);
  targetLayout->addStretch(1);
  page->addWidget(target);
  page->addSpacing(15);

  QGroupBox* native = NewGroup(this, QT_TRANSLATE_NOOP("Option", "Native Language"), true);
  QHBoxLayout* nativeLayout = new QHBoxLayout(native);
  nativeLayout->addSpacing(15);
  aAddLangPicker(nativeLayout, "Lang/Native Language");
  nativeLayout->addStretch(1);
  page->addWidget(native);
  page->addStretch(1);
}

int VOptionLanguage::aAddLangPicker(QBoxLayout* layout, const char* key) {
  mrv::COptionValue* option = OptionOf(key, mrv::String);
  if (!option || option->GetType() != mrv::String) return -1;
  NmAppBase::NmLang::TPickLang* picker = new NmAppBase::NmLang::TPickLang(this, option->GetString().c_str());
  // No fixed width: the box is at least a dozen characters wide and grows to show a long name whole.
  picker->Combo()->setMinimumContentsLength(12);
  picker->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(picker);
  // The slot finds the key by this pointer, so a picker without an entry here would report
  // nothing.
  m_PickerKeys[picker] = key;
  connect(picker, &NmAppBase::NmLang::TPickLang::sigLangIDChanged, this, &VOptionLanguage::mLangCombox_sigLangIDChanged);
  return 0;
}

// Searches the map by value, since it is ordered by picker. Keys must match in case too, unlike in
// BoundControl.
QWidget* VOptionLanguage::Picker(const std::string& key) const {
  for (const auto& entry : m_PickerKeys)
    if (entry.second == key) return const_cast<QWidget*>(qobject_cast<const QWidget*>(entry.first));
  return nullptr;
}

// Relies on sender(), so it has to run as a slot. Called directly outside a signal, it finds no
// picker and reports nothing.
void VOptionLanguage::mLangCombox_sigLangIDChanged(const char* a_pLangID) {
  const auto it = m_PickerKeys.find(sender());
  if (it != m_PickerKeys.end() && m_pDialog) m_pDialog->iSetText(it->second, a_pLangID);
}

// ---------------------------------------------------------------------------------------------
VOptionStudy::VOptionStudy(IConfigDialog* dialog, QWidget* parent) : VOptionPageBase(dialog, parent) {
  QVBoxLayout* page = new QVBoxLayout(this);
  QGroupBox* play = NewGroup(this, QT_TRANSLATE_NOOP("Option", "Play Option"), false);
  QVBoxLayout* playLayout = new QVBoxLayout(play);
  aAddCheckBox(playLayout, TrOption("Automatically play when the application starts, the mode changes, etc."),
               "Study/Auto Play When App Run");
  aAddCheckBox(playLayout, TrOption("Automatically play when one courseware is opened"), "Study/Auto Play When Opened");
  aAddCwEndedCombo(playLayout, TrOption("When a courseware ends"), "Study/Cw Ended");
  page->addWidget(play);
  page->addStretch(1);
}

int VOptionStudy::aAddCwEndedCombo(QBoxLayout* layout, const QString& label, const char* key) {
  mrv::COptionValue* option = OptionOf(key, mrv::String);
  if (!option || option->GetType() != mrv::String) return -1;
  QComboBox* combo = new QComboBox(this);
  combo->setFocusPolicy(Qt::NoFocus);
  combo->setEditable(false);
  // These texts are left untranslated because mSignalMapper_mapped sends the chosen one as the
  // option's value.
  combo->addItem("Repeat Current");
  combo->addItem("Repeat Lib");
  combo->addItem("No Repeat");
  const std::string& text = option->GetString();
  // The match is exact and anything unknown shows as the last choice: "Repeat Lib" gives index 1,
  // while "repeat lib" or an empty text gives 2. The stored text stays as it is until another item
  // is picked.
  combo->setCurrentIndex(text == "Repeat Current" ? 0 : text == "Repeat Lib" ? 1 : 2);
  connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), mSignalMapper, qOverload<>(&QSignalMapper::map));
  QHBoxLayout* row = new QHBoxLayout;
  row->addWidget(new QLabel(label, this));
  row->addWidget(combo);
  layout->addLayout(row);
  m_BoundControls[QString::fromUtf8(key).toLower()] = combo;
  mSignalMapper->setMapping(combo, QString::fromUtf8(key));
  return 0;
}

// ---------------------------------------------------------------------------------------------
namespace {

// Shared by the constructor, which reads the two options, and the slots, which report them.
const char kServiceUrlKey[] = "Translate/Service Url";
const char kTimeoutKey[] = "Translate/Timeout Ms";
// Shown when the option is missing, is not an Int or lies outside 1 to 600000.
const int kDefaultTimeoutMs = 20000;

}  // namespace

VOptionGoogle::VOptionGoogle(IConfigDialog* dialog, QWidget* parent) : VOptionPageBase(dialog, parent) {
  QVBoxLayout* page = new QVBoxLayout(this);
  QGroupBox* translate = NewGroup(this, QT_TRANSLATE_NOOP("Option", "Translate Option"), false);
  QVBoxLayout* translateLayout = new QVBoxLayout(translate);
  aAddCheckBox(translateLayout, TrOption("Automatically translate the courseware when opened."),
               "Google/Auto Translate");
  page->addWidget(translate);

  // The two keys are read without creating them; they are made when the learner edits them.
  std::string url;
  int timeoutMs = kDefaultTimeoutMs;
  if (g_pOptionMgr) {
    // Held across both lookups because the iterators point into the manager's table. It is
    // released at the end of this block, before the service controls are built.
    std::lock_guard<std::recursive_mutex> lock(g_pOptionMgr->Mutex());
    const mrv::OptionTable& options = g_pOptionMgr->Options();
    auto at = options.find(kServiceUrlKey);
    if (at != options.end() && at->second->GetType() == mrv::String) url = at->second->GetString();
    at = options.find(kTimeoutKey);
    // The upper bound is tested before the cast to int. A stored 700000 is refused and shows as
    // 20000; a stored 500 passes here, and the spin box then raises it to its minimum of 1000.
    if (at != options.end() && at->second->GetType() == mrv::Int && at->second->GetInt() > 0 &&
        at->second->GetInt() <= 600000)
      timeoutMs = static_cast<int>(at->second->GetInt());
  }
  // Starts as the stored text, whether or not it passes the check, so that text is not sent back
  // as a change.
  m_UsableUrl = QString::fromStdString(url).trimmed();

  QGroupBox* service = NewGroup(this, QT_TRANSLATE_NOOP("Option", "Translation Service"), false);
  QVBoxLayout* serviceLayout = new QVBoxLayout(service);
  QLabel* none = new QLabel(TrOption("No translation service is built in: enter the address of one that you may "
                                     "use, as http://host or https://host:port."),
                            this);
  // Wrapping makes the needed height depend on the width, which aAskForHeight takes into account.
  none->setWordWrap(true);
  serviceLayout->addWidget(none);
  QHBoxLayout* urlRow = new QHBoxLayout;
  urlRow->addWidget(new QLabel(TrOption("Service address"), this));
  m_pServiceUrl = new QLineEdit(QString::fromStdString(url), this);
  m_pServiceUrl->setPlaceholderText("https://host:port");
  urlRow->addWidget(m_pServiceUrl, 1);
  serviceLayout->addLayout(urlRow);
  m_pServiceUrlError = new QLabel(this);
  m_pServiceUrlError->setWordWrap(true);
  m_pServiceUrlError->setStyleSheet("color: #b00000;");
  serviceLayout->addWidget(m_pServiceUrlError);
  QHBoxLayout* timeoutRow = new QHBoxLayout;
  timeoutRow->addWidget(new QLabel(TrOption("Time limit of a translation"), this));
  m_pTimeout = new QSpinBox(this);
  m_pTimeout->setRange(1000, 600000);
  m_pTimeout->setSingleStep(1000);
  m_pTimeout->setSuffix(" ms");
  m_pTimeout->setValue(timeoutMs);
  timeoutRow->addWidget(m_pTimeout);
  timeoutRow->addStretch(1);
  serviceLayout->addLayout(timeoutRow);
  page->addWidget(service);
  page->addStretch(1);

  // Called by hand so that a bad stored address shows its message at once. The error label and
  // m_UsableUrl must be set by now, as the slot uses both.
  mServiceUrl_textChanged(m_pServiceUrl->text());
  connect(m_pServiceUrl, &QLineEdit::textChanged, this, &VOptionGoogle::mServiceUrl_textChanged);
  connect(m_pTimeout, qOverload<int>(&QSpinBox::valueChanged), this, &VOptionGoogle::mTimeout_valueChanged);
}

// Runs on every change of the text. An empty address counts as usable and is reported like any
// other, which lets the learner clear the setting.
void VOptionGoogle::mServiceUrl_textChanged(const QString& text) {
  QString why;
  const bool usable = text.trimmed().isEmpty() || CheckServiceUrl(text, nullptr, &why);
  m_pServiceUrlError->setText(usable ? QString() : why);
  m_pServiceUrlError->setVisible(!usable);
  // Compares trimmed texts, so a blank typed after the address sends nothing.
  if (!usable || text.trimmed() == m_UsableUrl) return;
  // An address that is not usable is not kept: the last usable one stays.
  m_UsableUrl = text.trimmed();
  // OptionOf creates the text option when it is missing; when it gives null, nothing is sent.
  if (m_pDialog && OptionOf(kServiceUrlKey, mrv::String)) m_pDialog->iSetText(kServiceUrlKey, m_UsableUrl.toUtf8().constData());
}

// The base class handles the event first and its result is returned unchanged. A resize alters the
// width; a layout request follows changes in the content, such as the error line appearing.
bool VOptionGoogle::event(QEvent* event) {
  const bool done = VOptionPageBase::event(event);
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) aAskForHeight();
  return done;
}

void VOptionGoogle::aAskForHeight() {
  if (!layout()) return;
  const int need = layout()->totalHeightForWidth(width());
  // A layout whose height does not depend on its width answers -1, which the first test drops. A
  // new minimum can cause another resize event; once it equals the need, the second test ends the
  // round.
  if (need > 0 && need != minimumHeight()) setMinimumHeight(need);
}

// Creates the option as an Int first, so that the decimal text sent below, such as "15000", has a
// number option to be applied to.
void VOptionGoogle::mTimeout_valueChanged(int ms) {
  if (!m_pDialog || !OptionOf(kTimeoutKey, mrv::Int)) return;
  // The pending value is applied to the option in the option's own kind.
  m_pDialog->iSetText(kTimeoutKey, QByteArray::number(ms).constData());
}

}  // namespace NmOption

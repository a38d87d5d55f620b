/*
 * Builds the page from which the creation wizards are started and runs the one the user picks.
 * Each entry appears twice, as a button in the bar and as an element in the scroll area, and both
 * report the same id to one slot. That id also indexes the texts and the wizard factories, so the
 * tables must keep the same order. The slot makes the wizard, listens for a library change, runs
 * it and deletes it. A reported change is kept in the page state, where iIsMtrlLibChanged finds
 * it.
 */
#include "creation/WMtrlCreateMain.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <new>

#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "creation/WElement.h"
#include "creation/WGroup2SubsWizard.h"
#include "creation/WSingle2SubsWizard.h"
#include "creation/WWizardDVD.h"
#include "creation/WWizardGroupMusic.h"
#include "creation/WWizardSnglMusic.h"
#include "creation/WWizardUpdate.h"
#include "creation/WWizardVobSub.h"

namespace NmCwCreate {

namespace {

const char kClickFunc[] = "NmCwCreate::WMtrlCreateMain::mBttnGroupCtrl_clicked";

QString TrMaterial(const char* text) { return QCoreApplication::translate("CreateMaterial", text); }

// Title and description are untranslated source texts; icon is a file name to be put after the
// images folder.
struct SEntryText {
  const char* title;
  const char* icon;
  const char* description;
};

// The position is the entry id: index 4 is the Group entry, and factory 4 makes WGroup2SubsWizard.
// QT_TRANSLATE_NOOP only marks a text for the translation tools; the constructor does the
// translating through TrMaterial, whose context must match the one named here.
const SEntryText kEntryTexts[WMtrlCreateMain::kEntryCount] = {
    {QT_TRANSLATE_NOOP("CreateMaterial", "General"), "create_sing2subs.png",
     QT_TRANSLATE_NOOP("CreateMaterial",
                       "This wizard is used to create one courseware from a text subtitle and a multimedia file.\n"
                       "Requirement: \n    Subtitle file and multimedia file must be time synchronized.\n")},
    {QT_TRANSLATE_NOOP("CreateMaterial", "Music"), "create_snglmusic.png",
     QT_TRANSLATE_NOOP("CreateMaterial",
                       "This wizard is used to create one courseware from a song with lyrics.\n"
                       "Requirement: \n    Lyrics file and audio file must be time synchronized.\n")},
    {QT_TRANSLATE_NOOP("CreateMaterial", "DVD"), "create_DVD.png",
     QT_TRANSLATE_NOOP("CreateMaterial",
                       "This wizard is used to create one courseware from DVD-Video.\n"
                       "Requirement: \n    The DVD-Video disc must contain subtitles.\n"
                       "    It may need more than 2 GB of disk space for temporary files.\n")},
    {QT_TRANSLATE_NOOP("CreateMaterial", "VobSub"), "create_vobsub.png",
     QT_TRANSLATE_NOOP("CreateMaterial",
                       "This wizard is used to create one courseware from a vobsub subtitle and a multimedia file.\n"
                       "Requirement: \n    Subtitle file and multimedia file must be time synchronized.\n")},
    {QT_TRANSLATE_NOOP("CreateMaterial", "Group"), "create_group2subs.png",
     QT_TRANSLATE_NOOP("CreateMaterial",
                       "This wizard is used to create a group of courseware from text subtitles and multimedia files.\n"
                       "Requirement: \n    1. Subtitle & multimedia files must have the same base name.\n"
                       "    2. For each courseware, there is at least one subtitle file and one multimedia file.\n"
                       "    3. The subtitle files and the multimedia file must be time synchronized.")},
    {QT_TRANSLATE_NOOP("CreateMaterial", "Group Music"), "create_groupmusic.png",
     QT_TRANSLATE_NOOP("CreateMaterial",
                       "This wizard is used to create a group of courseware from songs with lyrics.\n"
                       "Requirement: \n    1. Lyrics & song files must have the same base name.\n"
                       "    2. The lyrics file and song file must be time synchronized.")},
    {QT_TRANSLATE_NOOP("CreateMaterial", "Import"), "create_update.png",
     QT_TRANSLATE_NOOP("CreateMaterial",
                       "This wizard is used to convert courseware of an old version into the current version.\n\n")},
    {QT_TRANSLATE_NOOP("CreateMaterial", "Load"), "create_load.png",
     QT_TRANSLATE_NOOP("CreateMaterial",
                       "This wizard is used to load unfinished courseware\n and to continue creating it.")},
};

// Gives all wizard classes one function type, so they fit in one factory table. If there is no
// memory for the wizard object the result is null, which the click slot checks; an exception from
// the wizard's constructor still gets through.
template <class W>
QDialog* Make(QWidget* parent) {
  return new (std::nothrow) W(parent);
}

QFrame* SunkenLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// Ids outside 0 to 6 get an empty factory, which the click slot treats as no wizard. A new case
// here also needs its row in kEntryTexts and its place in the layouts.
WMtrlCreateMain::WizardFactory WMtrlCreateMain::DefaultWizardFactory(int id) {
  switch (id) {
    case 0:
      return &Make<NwSngl2SubsV4::WSingle2SubsWizard>;
    case 1:
      return &Make<NwSnglMusic::WWizardSnglMusic>;
    case 2:
      return &Make<NwDVD::WWizardDVD>;
    case 3:
      return &Make<NwVobSub::WWizardVobSub>;
    case 4:
      return &Make<NwGroup2Subs::WGroup2SubsWizard>;
    case 5:
      return &Make<NwGroupMusic::WWizardGroupMusic>;
    case 6:
      return &Make<NwUpdate::WWizardUpdate>;
    default:
      return WizardFactory();
  }
}

// The page is the parent only at first; adding the button to the bar's layout makes it a child of
// the bar.
QToolButton* WMtrlCreateMain::uNewBarButton() {
  auto* button = new QToolButton(this);
  QFont font = button->font();
  font.setPointSize(12);
  font.setWeight(QFont::Normal);
  button->setFont(font);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(QSize(36, 36));
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  return button;
}

WMtrlCreateMain::WMtrlCreateMain(QWidget* parent) : IWCwCreate(parent) {
  setWindowTitle(TrMaterial("Create Courseware"));
  setMinimumSize(600, 400);
  // The defaults can be exchanged one by one later through SetWizardFactory.
  for (int id = 0; id < kWizardCount; ++id) m_Factories[id] = DefaultWizardFactory(id);

  // The bar: Return, the creation entries, the tools, and the hidden entry at the far end.
  auto* bar = new QFrame(this);
  bar->setMinimumSize(16, 40);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setSpacing(1);
  barLayout->setContentsMargins(0, 0, 0, 0);
  m_pBttnReturn = uNewBarButton();
  std::array<QToolButton*, kEntryCount> buttons{};
  for (auto& b : buttons) b = uNewBarButton();
  barLayout->addWidget(m_pBttnReturn);
  barLayout->addSpacing(20);
  barLayout->addWidget(SunkenLine(bar));
  // Ids 0 to 5 make new courseware, 6 is a tool, and 7 stands alone beyond the stretch. The scroll
  // area below splits the ids the same way under its headings.
  for (int id = 0; id <= 5; ++id) barLayout->addWidget(buttons[id]);
  barLayout->addWidget(SunkenLine(bar));
  barLayout->addWidget(buttons[6]);
  barLayout->addStretch();
  barLayout->addWidget(buttons[7]);

  // The entries in a scroll area, under their two headings.
  auto* scroll = new QScrollArea(this);
  // Lets the inner widget follow the width of the view, so the wrapped descriptions adapt to it.
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget(scroll);
  auto* innerLayout = new QVBoxLayout(inner);
  innerLayout->setContentsMargins(6, 6, 6, 6);
  innerLayout->setSpacing(6);
  std::array<WElement*, kEntryCount> elements{};
  for (auto& e : elements) e = new WElement(inner);
  innerLayout->addSpacing(10);
  innerLayout->addWidget(
      new QLabel(TrMaterial("<font size =\"5\" color=\"blue\"><b>Create New Courseware</b></font>"), inner));
  for (int id = 0; id <= 5; ++id) innerLayout->addWidget(elements[id]);
  innerLayout->addWidget(new QLabel(TrMaterial("<font size =\"5\" color=\"blue\"><b>Tools</b></font>"), inner));
  innerLayout->addWidget(elements[6]);
  innerLayout->addWidget(elements[7]);
  innerLayout->addStretch();
  // Comes after the inner layout is filled; from here on the scroll area owns the widget.
  scroll->setWidget(inner);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(bar);
  layout->addWidget(scroll, 1);

  // Entry 7 is only hidden. It is still given its texts, its id and its connections below, so the
  // loops need no exception for it.
  buttons[7]->hide();
  elements[7]->hide();

  const QString images = GetImagesDir();
  m_pBttnReturn->setText(QCoreApplication::translate("Main", "Return"));
  m_pBttnReturn->setToolTip(QCoreApplication::translate("Main", "Return to the main window "));
  m_pBttnReturn->setIcon(QIcon(images + "main_return.png"));
  connect(m_pBttnReturn, &QToolButton::clicked, this, &IWCwCreate::sigReturn);

  // m_pEntries points into m_Entries, which holds the ids and widget pointers; the widgets
  // themselves belong to their Qt parents. The loops below depend on both being filled.
  for (int id = 0; id < kEntryCount; ++id) {
    m_Entries[id] = SEntry{id, buttons[id], elements[id]};
    m_pEntries[id] = &m_Entries[id];
  }

  for (SEntry* entry : m_pEntries) {
    const SEntryText& text = kEntryTexts[entry->id];
    const QString title = TrMaterial(text.title);
    const QString icon = images + text.icon;
    entry->button->setText(title);
    entry->element->SetTitle(title);
    entry->button->setIcon(QIcon(icon));
    entry->element->SetIcon(icon);
    entry->element->SetDescription(TrMaterial(text.description));
  }

  m_pBttnGroup = new QButtonGroup(this);
  // The id must be given, as QButtonGroup otherwise hands out negative ids, and the click slot
  // ignores those.
  for (SEntry* entry : m_pEntries) m_pBttnGroup->addButton(entry->button, entry->id);
  connect(m_pBttnGroup, &QButtonGroup::idClicked, this,
          &WMtrlCreateMain::mBttnGroupCtrl_clicked);

  for (SEntry* entry : m_pEntries) {
    // An element reports -1 until its id is set, and the click slot would drop that.
    entry->element->SetId(entry->id);
    connect(entry->element, &WElement::sigClicked, this, &WMtrlCreateMain::mBttnGroupCtrl_clicked);
  }
}

WMtrlCreateMain::~WMtrlCreateMain() = default;

// State 2 is set by mChild_sigMtrlLibChanged. Running another wizard that changes nothing does not
// take it back, so one change is enough for the answer to stay true.
bool WMtrlCreateMain::iIsMtrlLibChanged() { return m_nPageState == 2; }

// The swap leaves the former factory in the parameter, so the caller gets it back and can restore
// it later. An id out of range changes nothing and returns an empty factory; an empty result can
// also mean that the entry had none.
WMtrlCreateMain::WizardFactory WMtrlCreateMain::SetWizardFactory(int id, WizardFactory factory) {
  if (id < 0 || id >= kWizardCount) return WizardFactory();
  std::swap(m_Factories[id], factory);
  return factory;
}

// The limit is kEntryCount and not kWizardCount, so the hidden entry can be reached as well. Other
// ids give null.
QToolButton* WMtrlCreateMain::BarButton(int id) const {
  return id >= 0 && id < kEntryCount ? m_Entries[id].button : nullptr;
}

WElement* WMtrlCreateMain::Element(int id) const {
  return id >= 0 && id < kEntryCount ? m_Entries[id].element : nullptr;
}

void WMtrlCreateMain::mChild_sigMtrlLibChanged() { m_nPageState = 2; }

// Both the bar and the elements end up here. The wizard lives only for the length of this call,
// with the page as its parent.
void WMtrlCreateMain::mBttnGroupCtrl_clicked(int id) {
  if (id < 0 || id >= kWizardCount) return;
  QDialog* wizard = m_Factories[id] ? m_Factories[id](this) : nullptr;
  // Null comes from an empty factory or a failed allocation. Either way the click is logged and
  // nothing opens.
  if (!wizard) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_CwC, 1, kClickFunc, "no wizard for entry %d.\n", id);
    return;
  }
  // The wizard is known only as a QDialog, which has no such signal, so the connection is made by
  // name at run time. A class without the signal makes connect return false; that is logged and
  // the wizard still runs, but its changes go unnoticed. It must be connected before the dialog
  // runs.
  if (!connect(wizard, SIGNAL(sigMtrlLibChanged()), this, SLOT(mChild_sigMtrlLibChanged())))
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_CwC, 1, kClickFunc, "wizard of entry %d reports no library change.\n",
           id);
  NmPrompt::ExecDialog(wizard);
  // Left to its parent, each finished wizard would stay in memory until the page is destroyed.
  delete wizard;
}

// Key presses end here, so none of them reaches the main window.
void WMtrlCreateMain::keyPressEvent(QKeyEvent* event) { event->accept(); }

// Returns null if there is no memory for the page, so the caller must check.
// WCwCreatePlaceholder.cpp defines the same function, so only one of the two files can be linked
// into a program.
IWCwCreate* CreateMtrlCreateMain(QWidget* parent) { return new (std::nothrow) WMtrlCreateMain(parent); }

}  // namespace NmCwCreate

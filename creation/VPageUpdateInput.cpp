/*
 * Collects rows of old courseware files and folders and turns them into the wizard's listing when
 * the learner presses Next. The text of the list rows is the page's only record: the slots add or
 * delete rows, and validatePage reads them back and tells files from folders by the extension. The
 * listing is not owned here and has to be set before Next, since validatePage refuses to go on
 * without it. Each slot that changes the rows emits completeChanged, because QWizard asks
 * isComplete again only on that signal.
 */
#include "creation/VPageUpdateInput.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizard>

#include <memory>

#include "QuendelIntf.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "creation/CUpdateMtrlListing.h"
#include "shell/CQuendelUtils.h"
#include "shell/CwIfoDlls.h"

namespace NmCwCreate {
namespace NwUpdate {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Create", text); }
QString TrApp(const char* text) { return QCoreApplication::translate("QtAppBase", text); }

QString MtrlExt() { return QString::fromWCharArray(GetMtrlV2Ext()); }

// A row is a file when the text after its last "." is the old courseware's extension.
bool IsFileRow(const QString& row) {
  // Only the last dot counts. "D:/old/unit" has none, so it is a folder; in "D:/v1.2/unit" the
  // text after it is "2/unit", which does not match the extension, so that is a folder too.
  const int dot = row.lastIndexOf('.');
  return dot >= 0 && row.mid(dot + 1).compare(MtrlExt(), Qt::CaseInsensitive) == 0;
}

// Old courseware below the folder; 0 when the courseware manager gives no lister.
int CountMtrlIn(const QString& folder) {
  // The caller of NewLister owns the lister, so the unique_ptr frees it on both ways out.
  std::unique_ptr<NiDll::NiQuendel::IQuendel> lister(CUpdateMtrlListing::NewLister(folder));
  return lister ? NiDll::NiQuendel::CQuendelUtils::GetTotalMtrlCount(lister.get()) : 0;
}

QPushButton* NewButton(QWidget* parent, const char* text, const char* tip) {
  auto* b = new QPushButton(TrApp(text), parent);
  b->setToolTip(TrApp(tip));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

VPageUpdateInput::VPageUpdateInput(QWidget* parent) : QWizardPage(parent) {
  setSubTitle(Tr("Add old courseware files"));
  setPixmap(QWizard::LogoPixmap, QPixmap(":/images/logo1.png"));
  m_pLabelCaption = new QLabel(Tr("Add folders or old courseware files"), this);
  mList = new QListWidget(this);
  mList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mList->setFocusPolicy(Qt::NoFocus);
  mBttnAddMtrl = NewButton(this, "Add Courseware", "Add one old courseware file");
  mBttnAddDir = NewButton(this, "Add Dir", "Add one directory");
  mBttnRemove = NewButton(this, "Remove", "Remove files");
  mBttnRemoveAll = NewButton(this, "RemoveAll", "Remove all files");
  // Nothing is selected yet; mList_itemSelectionChanged enables the button with the first
  // selection.
  mBttnRemove->setEnabled(false);
  m_pDispMsgs = new NmUtils::UiBase::TDispMsgs(this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {mBttnAddMtrl, mBttnAddDir, mBttnRemove, mBttnRemoveAll}) {
    buttons->addWidget(b);
    buttons->addStretch();
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pLabelCaption);
  layout->addLayout(buttons);
  layout->addWidget(mList);
  layout->addWidget(m_pDispMsgs);

  connect(mBttnAddMtrl, &QPushButton::clicked, this, &VPageUpdateInput::mBttnAddMtrl_clicked);
  connect(mBttnAddDir, &QPushButton::clicked, this, &VPageUpdateInput::mBttnAddDir_clicked);
  connect(mBttnRemove, &QPushButton::clicked, this, &VPageUpdateInput::mBttnRemove_clicked);
  connect(mBttnRemoveAll, &QPushButton::clicked, this, &VPageUpdateInput::mBttnRemoveAll_clicked);
  connect(mList, &QListWidget::itemSelectionChanged, this, &VPageUpdateInput::mList_itemSelectionChanged);
}

bool VPageUpdateInput::isComplete() const { return mList->count() > 0; }

void VPageUpdateInput::mBttnAddMtrl_clicked() {
  const QStringList files =
      NmPrompt::GetOpenFileNames(this, QString(), QString(), QString("courseware v1 files (*.%1)").arg(MtrlExt()));
  if (!files.isEmpty()) {
    // The loop variable is a copy because replace edits the string in place. Rows hold forward
    // slashes only, as folder rows do.
    for (QString f : files) mList->addItem(f.replace('\\', '/'));
    // Sorts the whole list, folder rows included. A folder added afterwards stays at the end until
    // files are added again.
    mList->sortItems(Qt::AscendingOrder);
  }
  emit completeChanged();
}

void VPageUpdateInput::mBttnAddDir_clicked() {
  QString folder = NmPrompt::GetExistingDirectory(this, QString());
  if (!folder.isEmpty()) {
    folder.replace('\\', '/');
    // Counting first keeps a folder without old courseware out of the list, so it cannot make the
    // page complete by itself.
    if (CountMtrlIn(folder) > 0)
      mList->addItem(folder);
    else
      m_pDispMsgs->AddErrMsg(Tr("The selected folder does not contain any old courseware."));
  }
  emit completeChanged();
}

void VPageUpdateInput::mBttnRemove_clicked() {
  // Deleting a QListWidgetItem also takes it out of its list. selectedItems returns a list of its
  // own, so the deletions do not disturb the loop over it.
  qDeleteAll(mList->selectedItems());
  mList_itemSelectionChanged();
  emit completeChanged();
}

void VPageUpdateInput::mBttnRemoveAll_clicked() {
  if (mList->count() > 0) mList->clear();
  emit completeChanged();
}

void VPageUpdateInput::mList_itemSelectionChanged() { mBttnRemove->setEnabled(!mList->selectedItems().isEmpty()); }

// Rebuilds the listing from the rows. Two file rows and a folder in which AddMtrlDir reports 3
// give a total of 5, and the wizard moves on.
bool VPageUpdateInput::validatePage() {
  if (!m_pListing) return false;
  // Next can be pressed again after Back; without this the entries of the earlier pass would stay
  // beside the new ones.
  m_pListing->Clear();
  int total = 0;
  for (int i = 0; i < mList->count(); ++i) {
    const QString row = mList->item(i)->text();
    if (IsFileRow(row)) {
      m_pListing->AddMtrlFile(row);
      ++total;
    } else {
      int n = 0;
      m_pListing->AddMtrlDir(row, &n);
      total += n;
    }
  }
  // Every file row adds one, so with rows present a total of zero means that they are all folders,
  // which is why the message speaks of folders only. A folder can have lost its files since its
  // row was added.
  if (total > 0) return true;
  m_pDispMsgs->AddErrMsg(Tr("The added folders do not contain any old courseware."));
  return false;
}

}  // namespace NwUpdate
}  // namespace NmCwCreate

/*
 * Builds the widgets with which the creation pages choose one file or a sorted list of files. A
 * button click goes through a slot to a virtual browse method, which opens the file dialog, turns
 * the result into backslash paths, remembers the folder and hands the paths to oInputOneFile or
 * oAddFileList. Those two are virtual as well, so a subclass can examine files before they are
 * shown. The widgets themselves hold the chosen paths: the text of the path field or the items of
 * the list.
 */
#include "creation/TInputRaw.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/PathUtils.h"
#include "base/PromptService.h"
#include "shell/AppSetting.h"

namespace NmCwCreate {
namespace NsInputRaw {

namespace {

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// Makes a button that neither a click nor Tab gives the keyboard focus to.
QPushButton* Button(QWidget* parent, const QString& text, const QString& tip) {
  auto* b = new QPushButton(text, parent);
  b->setToolTip(tip);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Returns the box it was given, so a layout can be created and tightened in one expression.
QBoxLayout* Tight(QBoxLayout* box) {
  box->setContentsMargins(1, 1, 1, 1);
  box->setSpacing(2);
  return box;
}

}  // namespace

// The caption gets a parent here but no place: each subclass constructor puts it into its own
// layout.
TInputRawBase::TInputRawBase(QWidget* parent) : QWidget(parent), m_Filters({Tr("CreateCw", "Any files (*)")}) {
  m_pLabelCaption = new QLabel(Tr("CreateCw", "Input file name"), this);
}

// Each entry is one dialog filter; the browse methods join them with ";;", the separator Qt's file
// dialogs expect.
void TInputRawBase::oSetFilters(QStringList filters) { m_Filters = filters; }

void TInputRawBase::aSetCaption(const QString& text) { m_pLabelCaption->setText(text); }

// The first source that has a value wins: the remembered folder, then the folder of the current
// file, then the stored setting. The settings object may be null, and with no source left the
// result is an empty string.
QString TInputRawBase::uGetDialogDefDir(bool hasFile, const QString& firstPath) const {
  if (!m_DialogDir.isEmpty()) return m_DialogDir;
  if (hasFile) return NmUtils::GetPathDir(firstPath);
  const char* stored = g_pSettingMtrlMake ? g_pSettingMtrlMake->GetRawStffDir() : nullptr;
  if (stored && *stored) return QString::fromUtf8(stored);
  return QString();
}

// From now on m_DialogDir is set, so uGetDialogDefDir no longer looks at the current file or the
// setting. aSetDialogDefDir emits nothing, so a listener can pass the folder on to another input
// without starting a chain of signals.
void TInputRawBase::uAcceptedFolder(const QString& firstPath) {
  m_DialogDir = QFileInfo(firstPath).path();
  if (g_pSettingMtrlMake) g_pSettingMtrlMake->SetRawStffDir(m_DialogDir.toUtf8().constData());
  emit sigChangeDialogDefDir(m_DialogDir);
}

TInputRawSngl::TInputRawSngl(QWidget* parent) : TInputRawBase(parent) {
  m_pBttnBrowse = Button(this, Tr("QtAppBase", "Browse"), Tr("CreateMaterial", "Find the file"));
  m_pEditPath = new QLineEdit(this);
  // The path cannot be typed in; it changes through oInputOneFile.
  m_pEditPath->setReadOnly(true);
  m_pEditPath->setFocusPolicy(Qt::NoFocus);
  QBoxLayout* layout = Tight(new QVBoxLayout(this));
  QBoxLayout* top = Tight(new QHBoxLayout);
  top->addWidget(m_pLabelCaption);
  top->addStretch();
  top->addWidget(m_pBttnBrowse);
  layout->addLayout(top);
  QBoxLayout* second = Tight(new QHBoxLayout);
  second->addSpacing(5);
  second->addWidget(m_pEditPath);
  layout->addLayout(second);
  connect(m_pBttnBrowse, &QPushButton::clicked, this, &TInputRawSngl::mBttnBrowse_clicked);
}

void TInputRawSngl::mBttnBrowse_clicked() { oBrowseFile(); }

QString TInputRawSngl::aGetFile() const { return m_pEditPath->isEnabled() ? m_pEditPath->text() : QString(""); }

// A cancelled dialog leaves path and the remembered folder as they were. The folder is remembered
// before oInputOneFile sees the file, so it changes even if a subclass then refuses that file.
int TInputRawSngl::uGetFileByDialog(QString& path) {
  const QString text = m_pEditPath->text();
  const QString dir = uGetDialogDefDir(!text.isEmpty(), text);
  const QString chosen = NmPrompt::GetOpenFileName(this, QString(), dir, m_Filters.join(";;"));
  if (chosen.isEmpty()) return -1;
  path = chosen;
  NmUtils::ToBackslashes(path);
  uAcceptedFolder(path);
  return 0;
}

void TInputRawSngl::oBrowseFile() {
  QString path;
  if (uGetFileByDialog(path) == 0) oInputOneFile(path);
}

// Takes the path unchecked and signals even when it equals the old one.
int TInputRawSngl::oInputOneFile(QString path) {
  m_pEditPath->setText(path);
  emit sigContainChanged();
  return 0;
}

TInputRawGroup::TInputRawGroup(QWidget* parent) : TInputRawBase(parent) {
  m_pList = new QListWidget(this);
  m_pList->setFocusPolicy(Qt::NoFocus);
  m_pBttnAdd = Button(this, Tr("QtAppBase", "Add"), Tr("QtAppBase", "Add files"));
  m_pBttnRemove = Button(this, Tr("QtAppBase", "Remove"), Tr("QtAppBase", "Remove files"));
  // Nothing is selected yet; mList_itemSelectionChanged switches the button from here on.
  m_pBttnRemove->setEnabled(false);
  m_pBttnRemoveAll = Button(this, Tr("QtAppBase", "RemoveAll"), Tr("QtAppBase", "Remove all files"));
  QBoxLayout* layout = Tight(new QVBoxLayout(this));
  layout->addWidget(m_pLabelCaption);
  QBoxLayout* buttons = Tight(new QHBoxLayout);
  buttons->addSpacing(20);
  buttons->addWidget(m_pBttnAdd);
  buttons->addStretch();
  buttons->addWidget(m_pBttnRemove);
  buttons->addStretch();
  buttons->addWidget(m_pBttnRemoveAll);
  buttons->addSpacing(20);
  layout->addLayout(buttons);
  QBoxLayout* list = Tight(new QHBoxLayout);
  list->addSpacing(20);
  list->addWidget(m_pList);
  list->addSpacing(20);
  layout->addLayout(list);
  connect(m_pBttnAdd, &QPushButton::clicked, this, &TInputRawGroup::mBttnAdd_clicked);
  connect(m_pBttnRemove, &QPushButton::clicked, this, &TInputRawGroup::mBttnRemove_clicked);
  connect(m_pBttnRemoveAll, &QPushButton::clicked, this, &TInputRawGroup::mBttnRemoveAll_clicked);
  connect(m_pList, &QListWidget::itemSelectionChanged, this, &TInputRawGroup::mList_itemSelectionChanged);
}

void TInputRawGroup::mBttnAdd_clicked() { oBrowseFiles(); }
void TInputRawGroup::mBttnRemove_clicked() { oRemoveSelFiles(); }
void TInputRawGroup::mBttnRemoveAll_clicked() { oRemoveAllFiles(); }
void TInputRawGroup::mList_itemSelectionChanged() { m_pBttnRemove->setEnabled(!m_pList->selectedItems().isEmpty()); }

int TInputRawGroup::aGetFileCount() const { return m_pList->count(); }

QStringList TInputRawGroup::aGetFileList() const {
  QStringList out;
  for (int i = 0; i < m_pList->count(); ++i) out << m_pList->item(i)->text();
  return out;
}

void TInputRawGroup::aClear() { m_pList->clear(); }

// Colours every entry whose text equals path exactly, including case; an unknown path changes
// nothing.
void TInputRawGroup::aMarkFile(const QString& path) {
  for (int i = 0; i < m_pList->count(); ++i) {
    if (m_pList->item(i)->text() == path) m_pList->item(i)->setForeground(Qt::red);
  }
}

void TInputRawGroup::aUnmarkAll() {
  for (int i = 0; i < m_pList->count(); ++i) m_pList->item(i)->setForeground(Qt::black);
}

// Keeps duplicates and checks no file. The whole batch gives one signal, after sorting, so
// listeners read the list in its final order.
int TInputRawGroup::oAddFileList(QStringList files) {
  if (files.isEmpty()) return 0;
  m_pList->addItems(files);
  m_pList->sortItems(Qt::AscendingOrder);
  emit sigContainChanged();
  return 0;
}

// Takes out the first selected entry. takeItem hands the item over to the caller, so it must be
// deleted here, after its text has been copied.
QString TInputRawGroup::uTakeSelected() {
  const QList<QListWidgetItem*> selected = m_pList->selectedItems();
  if (selected.isEmpty()) return QString();
  QListWidgetItem* item = m_pList->takeItem(m_pList->row(selected.first()));
  const QString text = item->text();
  delete item;
  // Null is reserved for "nothing selected", so an entry with a null text comes back as an empty
  // string instead.
  return text.isNull() ? QString("") : text;
}

int TInputRawGroup::oRemoveSelFiles() {
  if (!uTakeSelected().isNull()) emit sigContainChanged();
  return 0;
}

// An empty list gives no signal. aClear is virtual, so a subclass that keeps data beside the list
// drops it here too.
int TInputRawGroup::oRemoveAllFiles() {
  if (m_pList->count() == 0) return 0;
  aClear();
  emit sigContainChanged();
  return 0;
}

// The first entry stands for the current file when the start folder is looked up. On cancel, files
// stays untouched and -1 is returned.
int TInputRawGroup::uGetFilesByDialog(QStringList& files) {
  const QString dir = uGetDialogDefDir(m_pList->count() > 0, m_pList->count() > 0 ? m_pList->item(0)->text() : QString());
  QStringList chosen = NmPrompt::GetOpenFileNames(this, QString(), dir, m_Filters.join(";;"));
  if (chosen.isEmpty()) return -1;
  for (QString& p : chosen) NmUtils::ToBackslashes(p);
  files = chosen;
  uAcceptedFolder(files.first());
  return 0;
}

void TInputRawGroup::oBrowseFiles() {
  QStringList files;
  if (uGetFilesByDialog(files) == 0) oAddFileList(files);
}

}  // namespace NsInputRaw
}  // namespace NmCwCreate

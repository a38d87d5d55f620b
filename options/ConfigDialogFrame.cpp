/*
 * Builds the dialog frame and carries edits from the pages to the option file. SetPending collects
 * edits in a map that the caller owns; Apply passes this map to ApplyPendingChanges, which writes
 * the values into the option manager and then flushes the file. Only a successful flush empties
 * the map, so a failed save can be repeated.
 */
#include "options/ConfigDialogFrame.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <mutex>

#include "base/AppDirs.h"
#include "base/DbgGlobal.h"
#include "base/PromptService.h"
#include "base/TDispMsg.h"
#include "options/json/JsonElements.h"
#include "options/mrv/OptionMgr.h"
#include "platform/PlatformFile.h"

namespace NmOption {

// The dialog is the Qt parent of the widgets and deletes them, so the returned struct holds plain
// pointers that are valid only while the dialog lives. Only Cancel is connected here; the caller
// connects OK, Apply and the group list.
SConfigDialogFrame BuildConfigDialogFrame(QDialog* dialog) {
  SConfigDialogFrame f;
  dialog->setWindowTitle(QCoreApplication::translate("Config", "Options"));

  f.listGroups = new QListWidget(dialog);
  f.listGroups->setViewMode(QListView::ListMode);
  f.listGroups->setIconSize(QSize(24, 24));
  f.listGroups->setMovement(QListView::Static);
  // As wide as the names of the groups need, also when the window is at its smallest.
  f.listGroups->setFixedWidth(128);
  f.listGroups->setSpacing(2);

  f.pageStack = new QStackedWidget(dialog);

  f.bttnOk = new QPushButton(QCoreApplication::translate("AppBase", "OK"), dialog);
  f.bttnCancel = new QPushButton(QCoreApplication::translate("AppBase", "Cancel"), dialog);
  f.bttnApply = new QPushButton(QCoreApplication::translate("AppBase", "Apply"), dialog);
  f.saveError = new UIBase::TDispSingleErrorWidget(dialog);

  QHBoxLayout* top = new QHBoxLayout;
  top->addWidget(f.listGroups, 0);
  top->addWidget(f.pageStack, 1);
  QHBoxLayout* buttons = new QHBoxLayout;
  buttons->addWidget(f.saveError);
  // The stretch keeps the error line at the left and the buttons at the right.
  buttons->addStretch(1);
  buttons->addWidget(f.bttnOk);
  buttons->addWidget(f.bttnCancel);
  buttons->addWidget(f.bttnApply);
  // Becomes the dialog's own layout. AddReason in COption.cpp needs a box layout there to insert
  // its line on top.
  QVBoxLayout* main = new QVBoxLayout(dialog);
  main->addLayout(top);
  main->addSpacing(12);
  main->addLayout(buttons);

  f.bttnApply->setEnabled(false);
  f.bttnOk->setDefault(true);
  QObject::connect(f.bttnCancel, &QPushButton::clicked, dialog, &QDialog::close);
  return f;
}

// Passing the list to the constructor appends the item and gives the list ownership. The order of
// calls sets the rows, and ShowGroupPage uses the row as page index, so pages must be added to the
// stack in the same order.
QListWidgetItem* AddGroupItem(QListWidget* list, const char* text, const char* iconFile) {
  QListWidgetItem* item = new QListWidgetItem(QIcon(GetImagesDir() + QString::fromLatin1(iconFile)),
                                              QCoreApplication::translate("Config", text), list);
  item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Replaces the default flags, which would also allow dragging.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

namespace {

// The kind of the stored option, not that of the QVariant, decides the conversion: the text "12"
// becomes the number 12 for an Int option. A key for which the manager returns null is skipped.
// The caller must hold the manager's lock.
void ApplyOne(const std::string& key, const QVariant& value) {
  mrv::COptionValue* option = g_pOptionMgr->aGetOption(key);
  if (!option) return;
  switch (option->GetType()) {
    case mrv::String:
      option->SetString(value.toString().toUtf8().toStdString());
      break;
    case mrv::Int:
      option->SetInt(static_cast<int64_t>(value.toLongLong()));
      break;
    case mrv::Double:
      option->SetDouble(value.toDouble());
      break;
    case mrv::Bool:
      option->SetBool(value.toBool());
      break;
    default:
      break;  // colours and lists are not edited here
  }
}

}  // namespace

bool ApplyPendingChanges(PendingChanges& pending, const char* method, QString* error) {
  if (!g_pOptionMgr) {
    if (error) *error = QCoreApplication::translate("Config", "The options are not available.");
    return false;
  }
  // Held over all writes and the flush, so code that takes the same mutex, as Guarded does, cannot
  // read or save a half-applied set.
  std::lock_guard<std::recursive_mutex> lock(g_pOptionMgr->Mutex());
  for (const auto& change : pending) {
    // The handlers sit inside the loop so that one failing value does not keep the later ones from
    // being applied.
    try {
      ApplyOne(change.first, change.second);
    } catch (const mrv::Exception& e) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, method, "%s\n", e.GetChainedMessage().c_str());
    } catch (const json::Exception& e) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, method, "json::Exception: %s\n", e.what());
    } catch (...) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, method, "unexpected error!\n");
    }
  }

  // An option file that could not be read at the start is not written over: the changes hold
  // for this run only.
  if (const int unread = g_pOptionMgr->ReadError()) {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Opt, 0, method, "The option file %s was not read; nothing is saved\n",
           g_pOptionMgr->OptionFile().c_str());
    if (error)
      *error = QCoreApplication::translate("Config",
                                           "The options file could not be read (%1): the options are not saved this "
                                           "time.")
                   .arg(QString::fromStdString(NmPlatform::SystemErrorText(unread)));
    return false;
  }

  // The whole file at once; when it cannot be written the changes stay pending.
  std::string reason;
  try {
    g_pOptionMgr->aFlush();
    // Comes after the flush on purpose: when aFlush throws, this line is skipped and the map stays
    // whole for the next try.
    pending.clear();
    return true;
  } catch (const mrv::Exception& e) {
    reason = e.GetChainedMessage();
  } catch (const json::Exception& e) {
    reason = std::string("json::Exception: ") + e.what();
  } catch (...) {
    reason = "unexpected error!";
  }
  NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, method, "%s\n", reason.c_str());
  if (error)
    *error = QCoreApplication::translate("Config", "The options could not be saved: %1")
                 .arg(QString::fromStdString(reason));
  return false;
}

void SConfigDialogFrame::SetPending(PendingChanges& pending, const std::string& key, const QVariant& value) {
  // A later edit of the same key replaces the earlier one: true followed by false leaves one
  // entry, false. Setting the old value again still counts as a change.
  pending[key] = value;
  bttnOk->setEnabled(true);
  bttnApply->setEnabled(true);
}

void SConfigDialogFrame::ShowGroupPage(QListWidgetItem* current, QListWidgetItem* previous) {
  // With no current item the page shown before stays; with neither item there is nothing to do.
  QListWidgetItem* item = current ? current : previous;
  if (!item) return;
  const int row = listGroups->row(item);
  // row() gives -1 for an item that is not in this list.
  if (row >= 0) pageStack->setCurrentIndex(row);
}

bool SConfigDialogFrame::Apply(PendingChanges& pending, const char* method) {
  QString error;
  // The option lock is released when this returns, so the warning box below does not block other
  // threads' option access.
  const bool saved = ApplyPendingChanges(pending, method, &error);
  // On failure the changes stay pending and Apply can try again.
  bttnApply->setEnabled(!saved);
  if (saved)
    saveError->ClearText();
  else {
    // Set before the box opens, so the reason remains readable in the dialog after the box is
    // closed.
    saveError->SetErrText(error);
    NmPrompt::ShowBox(bttnApply->window(), QMessageBox::Warning, QCoreApplication::translate("QtAppBase", "Warning"),
                      error);
  }
  return saved;
}

}  // namespace NmOption

/*
 * Shows the subtree of one item with check boxes and tells which courseware is ticked. A click
 * goes to the model's toggle, and the model's sigDataChanged updates m_haveChecked before the
 * widget passes it on. The count and the list of folders are collected anew from the model on each
 * call.
 */
#include "manager/WCwListCheckable.h"

#include <QTreeView>
#include <QVBoxLayout>

#include "manager/CListCheckable.h"

namespace UiStavik {

WCwListCheckable::WCwListCheckable(QWidget* parent) : IListCheckable(parent) {
  setFrameStyle(0);
  setFocusPolicy(Qt::NoFocus);
  m_model = new CListCheckable(this);
  m_view = new QTreeView(this);
  m_view->setHeaderHidden(true);
  m_view->setFocusPolicy(Qt::NoFocus);
  m_view->setFrameStyle(0);
  m_view->setContextMenuPolicy(Qt::CustomContextMenu);
  m_view->setModel(m_model);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
  connect(m_model, &CListCheckable::sigDataChanged, this, &WCwListCheckable::mModel_sigCheckChanged);
  connect(m_view, &QTreeView::clicked, this, &WCwListCheckable::mView_clicked);
}

void WCwListCheckable::iSetCwTreeItem(NiDll::NiStavik::ICwTreeItem* item) {
  m_model->aSetIStavikItem(item);
  // Comes after the model has its item, since expandAll opens only rows that exist.
  m_view->expandAll();
}

bool WCwListCheckable::iHaveChecked() { return m_haveChecked; }

int WCwListCheckable::iGetCheckedCwCount() {
  CListCheckableTreeNode* top = m_model->topNode();
  if (!top) return 0;
  QList<CListCheckableTreeNode*> checked;
  m_model->collectChecked(top, checked);
  return checked.size();
}

// Writes at most count pointers, so ask iGetCheckedCwCount for the size first. With 3 ticked and
// count 5, out[3] and out[4] keep what the caller put there.
void WCwListCheckable::iGetCheckedCws(const ushort** out, int count) {
  CListCheckableTreeNode* top = m_model->topNode();
  if (!top || !out) return;
  QList<CListCheckableTreeNode*> checked;
  m_model->collectChecked(top, checked);
  for (int i = 0; i < checked.size() && i < count; ++i) out[i] = checked.at(i)->fullName().utf16();
}

void WCwListCheckable::mView_clicked(const QModelIndex& index) { m_model->toggle(index); }

void WCwListCheckable::mModel_sigCheckChanged(bool b) {
  m_haveChecked = b;
  emit sigCheckChanged(b);
}

}  // namespace UiStavik

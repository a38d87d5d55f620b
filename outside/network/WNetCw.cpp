/*
 * Shows the manager's courseware list inside a page, or a label when there is no manager or it
 * gives no list. The constructor makes that choice once; the other methods pass their calls on to
 * the list and do nothing without one.
 */
#include "outside/network/WNetCw.h"

#include <QLabel>
#include <QVBoxLayout>

#include "StavikIntf.h"
#include "StavikWidgets.h"
#include "base/DbgGlobal.h"
#include "outside/network/NetState.h"

namespace NmNetwork {

WNetCw::WNetCw(QWidget* parent) : IWNetCw(parent) {
  setObjectName("netCw");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  NiDll::NiStavik::IDllStavik* stavik = Init().dllStavik;
  NiDll::NiStavik::IListAllLrn* list = stavik ? stavik->GetListAllLrn(this) : nullptr;
  if (list) {
    // the manager keeps one shared list: a later page takes it over from an earlier one
    if (list->parentWidget() != this)
      list->setParent(this);
    m_pList = list;
    layout->addWidget(list);
    list->show();
    connect(list, SIGNAL(sigOpenNewCw(QString)), this, SIGNAL(sigOpenNewCw(QString)));
  } else {
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Net, 1, "NmNetwork::WNetCw::WNetCw",
           "no courseware list (%s).\n", stavik ? "the manager gave none" : "no courseware manager");
    m_pMissing = new QLabel(tr("The courseware list is not available."), this);
    m_pMissing->setObjectName("labelNoList");
    m_pMissing->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pMissing);
  }
}

void WNetCw::iSetCurCw(const wchar_t* cwDirBaseName) {
  // The guarded pointer turns null when the list is destroyed, so this covers a list deleted since
  // as well as one never given.
  if (!m_pList)
    return;
  if (!cwDirBaseName || !*cwDirBaseName)
    m_pList->iClearCurCw();
  else
    m_pList->iSetCurCw(cwDirBaseName);
}

void WNetCw::iRefresh() {
  if (m_pList)
    m_pList->iRefresh();
}

// m_pList stays set after another page has taken the list over, so the parent is compared as well.
NiDll::NiStavik::IListAllLrn* WNetCw::iGetListAllLrn() {
  // only while it is still this page's
  return m_pList && m_pList->parentWidget() == this ? m_pList.data() : nullptr;
}

}  // namespace NmNetwork

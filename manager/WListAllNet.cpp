/*
 * Both widgets are shells around a CListNetCtl, which gets a label text, a model, a delegate and a
 * name from the constructor and receives the forwarded interface calls. The body's sigItemCommand
 * is connected signal to signal, so a command leaves through the shell with its two arguments
 * unchanged.
 */
#include "manager/WListAllNet.h"

#include <QCoreApplication>

#include "manager/CListAllNetModel.h"
#include "manager/CListNetCtl.h"
#include "manager/CListNetCwSttsDelegate.h"

namespace UiStavik {

WListAllNetMain::WListAllNetMain(QWidget* parent) : IListAllNetMain(parent) {
  m_body = new CListNetCtl(this, QCoreApplication::translate("CourseList", "List all courseware"),
                           new CListAllNetMainModel, new CListNetMainCwSttsDelegate, "WListAllNetMain");
  // Matched as text at run time, so both signatures have to stay (int,QString).
  connect(m_body, SIGNAL(sigItemCommand(int,QString)), this, SIGNAL(sigItemCommand(int,QString)));
}

void WListAllNetMain::iSetStavik(NiDll::NiStavik::IStavik* stavik) { m_body->iSetStavik(stavik); }

void WListAllNetMain::iRefresh() { m_body->iRefresh(); }

WListAllNetwork::WListAllNetwork(QWidget* parent) : IListAllNetwork(parent) {
  m_body = new CListNetCtl(this,
                           QCoreApplication::translate("CourseList", "Right Click To Upload or Update Courseware"),
                           new CListAllNetworkModel, new CListNetworkCwSttsDelegate, "WListAllNetwork");
  connect(m_body, SIGNAL(sigItemCommand(int,QString)), this, SIGNAL(sigItemCommand(int,QString)));
}

void WListAllNetwork::iSetStavik(NiDll::NiStavik::IStavik* stavik) { m_body->iSetStavik(stavik); }

void WListAllNetwork::iRefresh() { m_body->iRefresh(); }

}  // namespace UiStavik

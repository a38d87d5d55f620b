// The editor page until it is built: a notice and a Return button; it never saves.
#include "editor/WModiPlaceholder.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace NiModify {

WModiPlaceholder::WModiPlaceholder(QWidget* parent) : IModiContainer(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(tr("Not built yet."), this);
  label->setAlignment(Qt::AlignCenter);
  m_pReturn = new QPushButton(tr("Return"), this);
  layout->addWidget(label);
  layout->addWidget(m_pReturn, 0, Qt::AlignHCenter);
  connect(m_pReturn, &QPushButton::clicked, this, &IModiContainer::sigReturn);
}

int WModiPlaceholder::iOpenCw(const wchar_t* dirBaseName, int mode, int) {
  m_DirBaseName = QString::fromWCharArray(dirBaseName ? dirBaseName : L"");
  m_iMode = mode;
  return 0;
}

bool WModiPlaceholder::iIsCwSaved() { return false; }

IModiContainer* CreateModiContainer(QWidget* parent) { return new WModiPlaceholder(parent); }

}  // namespace NiModify

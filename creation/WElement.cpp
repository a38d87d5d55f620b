/*
 * Builds one clickable entry of the creation page and turns a click on its icon or title into one
 * signal that carries the entry id. Both controls lead to the same slot, so they cannot differ in
 * what they report. The owner fills in title, description and icon and sets the id; until then the
 * signal carries -1.
 */
#include "creation/WElement.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/TCommonWidgets.h"

namespace NmCwCreate {

namespace {

// Starts from the widget's own font, so the family stays and only size and weight change.
QFont EntryFont(const QWidget* w) {
  QFont font = w->font();
  font.setPointSize(11);
  font.setWeight(QFont::Normal);
  return font;
}

}  // namespace

WElement::WElement(QWidget* parent) : QWidget(parent) {
  const QString tip = QCoreApplication::translate("CreateMaterial", "Click to Open the Wizard");

  m_pBttnIcon = new QToolButton(this);
  m_pBttnIcon->setMinimumWidth(80);
  m_pBttnIcon->setMaximumWidth(80);
  m_pBttnIcon->setMaximumHeight(44);
  m_pBttnIcon->setIconSize(QSize(44, 44));
  m_pBttnIcon->setFocusPolicy(Qt::NoFocus);
  m_pBttnIcon->setAutoRaise(true);
  m_pBttnIcon->setCursor(Qt::PointingHandCursor);
  m_pBttnIcon->setToolTip(tip);

  m_pLabelTitle = new UIBase::TClickableLabel(this);
  m_pLabelTitle->setAlignment(Qt::AlignCenter);
  m_pLabelTitle->setMinimumWidth(80);
  m_pLabelTitle->setMaximumWidth(80);
  m_pLabelTitle->setWordWrap(true);
  m_pLabelTitle->setFont(EntryFont(this));
  m_pLabelTitle->setToolTip(tip);

  m_pLabelDesc = new QLabel(this);
  m_pLabelDesc->setWordWrap(true);
  m_pLabelDesc->setFont(EntryFont(this));

  auto* left = new QVBoxLayout;
  left->addSpacing(4);
  left->addWidget(m_pBttnIcon);
  left->addWidget(m_pLabelTitle);
  left->addStretch();
  auto* row = new QHBoxLayout(this);
  row->addLayout(left);
  row->addSpacing(4);
  row->addWidget(m_pLabelDesc, 1);

  connect(m_pBttnIcon, &QToolButton::clicked, this, &WElement::mLabel_clicked);
  connect(m_pLabelTitle, &UIBase::TClickableLabel::sigClicked, this, &WElement::mLabel_clicked);
}

int WElement::SetTitle(const QString& text) {
  m_pLabelTitle->setText(text);
  return 0;
}

int WElement::SetDescription(const QString& text) {
  m_pLabelDesc->setText(text);
  return 0;
}

int WElement::SetIcon(const QString& path) {
  const QImage image(path);
  // Scaling to a width keeps the proportions: an 88 by 60 image becomes 44 by 30. An image that
  // cannot be loaded clears the former icon, and the result is still 0.
  if (!image.isNull()) m_pBttnIcon->setIcon(QPixmap::fromImage(image.scaledToWidth(44, Qt::SmoothTransformation)));
  else m_pBttnIcon->setIcon(QIcon());
  return 0;
}

void WElement::mLabel_clicked() { emit sigClicked(m_nId); }

}  // namespace NmCwCreate

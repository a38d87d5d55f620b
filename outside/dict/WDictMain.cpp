/*
 * Builds the dictionary page and connects its controls to one action. Return in the word field,
 * the button and a change of language all run Lookup, which hands the current word and language
 * code to the article view. The Return button only passes its click on as sigReturn.
 */
#include "outside/dict/WDictMain.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "outside/dict/DictLangCodes.h"
#include "outside/dict/DictState.h"
#include "outside/dict/WArticleView.h"

namespace NmDict {

WDictMain::WDictMain(QWidget* parent) : IWDictMain(parent) {
  setObjectName("dictMain");
  // Drops the top-level window flag, so the page can sit inside its parent.
  setWindowFlags(Qt::Widget);
  auto* central = new QWidget(this);
  auto* top = new QHBoxLayout;
  m_pWord = new QLineEdit(central);
  m_pWord->setObjectName("editWord");
  m_pWord->setPlaceholderText(tr("Word"));
  m_pWord->setClearButtonEnabled(true);
  m_pLang = new QComboBox(central);
  m_pLang->setObjectName("comboLang");
  auto* lookup = new QPushButton(tr("Look up"), central);
  lookup->setObjectName("btnLookup");
  auto* ret = new QPushButton(tr("Return"), central);
  ret->setObjectName("btnReturn");
  top->addWidget(new QLabel(tr("Word:"), central));
  top->addWidget(m_pWord, 1);
  top->addWidget(new QLabel(tr("Language:"), central));
  top->addWidget(m_pLang);
  top->addWidget(lookup);
  top->addStretch(0);
  top->addWidget(ret);

  m_pView = new WArticleView(central);
  auto* layout = new QVBoxLayout(central);
  layout->addLayout(top);
  layout->addWidget(m_pView, 1);
  setCentralWidget(central);

  // The list is filled before the signals are connected, and the Lookup at the end gives the view
  // its first content.
  FillLanguages();
  connect(m_pWord, &QLineEdit::returnPressed, this, &WDictMain::Lookup);
  connect(lookup, &QPushButton::clicked, this, &WDictMain::Lookup);
  connect(m_pLang, qOverload<int>(&QComboBox::currentIndexChanged), this, &WDictMain::Lookup);
  connect(ret, &QPushButton::clicked, this, &WDictMain::sigReturn);
  Lookup();
}

void WDictMain::FillLanguages() {
  CDictCatalog& catalog = CDictState::Get().Catalog();
  // Adding the first item to an empty combo box makes it current and would emit
  // currentIndexChanged.
  const QSignalBlocker block(m_pLang);
  for (const std::string& code : KnownLangCodes()) {
    // The names go into the label only; the item's data holds the bare code, which Lookup reads.
    // Languages without a dictionary stay in the list, and the view explains them when chosen.
    const std::vector<std::string> names = catalog.NamesFor(code);
    QString label = QString::fromStdString(code);
    if (!names.empty()) {
      QStringList list;
      for (const std::string& n : names)
        list << QString::fromStdString(n);
      label += " (" + list.join(", ") + ")";
    }
    m_pLang->addItem(label, QString::fromStdString(code));
  }
  // the demo courseware's language
  m_pLang->setCurrentIndex(std::max(0, m_pLang->findData(QStringLiteral("en"))));
}

void WDictMain::Lookup() { m_pView->ShowLookup(m_pWord->text(), m_pLang->currentData().toString()); }

}  // namespace NmDict

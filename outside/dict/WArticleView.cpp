/*
 * Shows the outcome of one look-up as plain text in a read-only browser. ShowLookup takes the
 * catalog from CDictState, runs LookupWord and sets either the joined articles or a message, so
 * each call replaces what was shown before.
 */
#include "outside/dict/WArticleView.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "outside/dict/DictState.h"

namespace NmDict {

WArticleView::WArticleView(QWidget* parent) : IArticleView(parent) {
  setObjectName("articleView");
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  m_pText = new QTextBrowser(this);
  m_pText->setObjectName("articleText");
  m_pText->setFrameStyle(QFrame::NoFrame);
  m_pText->setOpenLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pText);
}

void WArticleView::ShowLookup(const QString& word, const QString& langCode) {
  CDictCatalog& catalog = CDictState::Get().Catalog();
  const QString w = word.trimmed();
  // Checked before the empty word, so a language without dictionaries says so even while the word
  // field is blank.
  if (catalog.NamesFor(langCode.toStdString()).empty()) {
    ShowMessage(CDictState::NoDictionaryText(langCode));
    return;
  }
  if (w.isEmpty()) {
    ShowMessage(QString());
    return;
  }
  // A dictionary can be listed by name and still prove unreadable here, hence the second check on
  // haveDictionary.
  const SLookupResult r = LookupWord(catalog, w, langCode.toStdString());
  if (!r.haveDictionary)
    ShowMessage(CDictState::UnavailableText(r, langCode));
  else if (r.articles.empty() && !r.leftOut)
    ShowMessage(tr("No article for \"%1\".").arg(w));
  else
    m_pText->setPlainText(ArticlesText(r.articles, r.leftOut));
}

void WArticleView::ShowMessage(const QString& text) { m_pText->setPlainText(text); }

QString WArticleView::PlainText() const { return m_pText->toPlainText(); }

}  // namespace NmDict

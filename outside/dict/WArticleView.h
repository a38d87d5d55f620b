// The article view: the articles of one look-up, or why there are none.
#pragma once

#include "DictWidgets.h"
#include "outside/dict/CDictCatalog.h"

class QTextBrowser;

namespace NmDict {

class WArticleView : public NiDll::NiDict::IArticleView {
  Q_OBJECT
 public:
  explicit WArticleView(QWidget* parent = nullptr);

  // Looks the word up in the language's dictionaries and shows the outcome.
  void ShowLookup(const QString& word, const QString& langCode);
  void ShowMessage(const QString& text);
  QString PlainText() const;

 private:
  QTextBrowser* m_pText;
};

}  // namespace NmDict

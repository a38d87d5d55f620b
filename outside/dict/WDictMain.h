// The dictionary page: a word field, a language choice, the article view and a Return button.
#pragma once

#include "DictWidgets.h"

class QComboBox;
class QLineEdit;

namespace NmDict {

class WArticleView;

class WDictMain : public NiDll::NiDict::IWDictMain {
  Q_OBJECT
 public:
  explicit WDictMain(QWidget* parent = nullptr);

 private slots:
  void Lookup();

 private:
  void FillLanguages();

  QLineEdit* m_pWord;
  QComboBox* m_pLang;
  WArticleView* m_pView;
};

}  // namespace NmDict

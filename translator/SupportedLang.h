// The language codes that the translation service is asked to translate between.
#pragma once

#include <QString>
#include <QVector>

struct TransLangRow {
  QString code;
  QString name;
};

namespace NmTranslator {

class CSupportedLang {
 public:
  CSupportedLang();
  virtual ~CSupportedLang();
  // True when some code contains the given one, letter case ignored. The empty code is not
  // supported: it names no language.
  bool IsSupported(const char* code) const;

 private:
  QVector<TransLangRow> m_Rows;
};

}  // namespace NmTranslator

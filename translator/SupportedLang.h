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
  // True when the given code is one of the table's whole codes, letter case ignored ("zh-cn" is
  // supported, "cn" and "zh" are not). The empty code names no language.
  bool IsSupported(const char* code) const;

 private:
  QVector<TransLangRow> m_Rows;
};

}  // namespace NmTranslator

// The language codes that the translation service is asked to translate between.
#pragma once

#include <QByteArray>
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
  // The table's code for the language the given code names, letter case ignored: a whole code of
  // the table ("zh-cn" gives "zh-CN"), or a code of the program's language list that the table
  // holds in another form ("zh" is sent as "zh-CN", "he" as "iw", "nb" as "no"). Empty when the
  // table has no such language ("cn", "pt-BR", "jv"); the empty code names no language.
  QByteArray ServiceCode(const char* code) const;
  bool IsSupported(const char* code) const { return !ServiceCode(code).isEmpty(); }
  const QVector<TransLangRow>& Rows() const { return m_Rows; }

 private:
  QVector<TransLangRow> m_Rows;
};

}  // namespace NmTranslator

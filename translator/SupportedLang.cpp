/*
 * Holds a fixed table of language codes and names and maps a caller's code to the spelling that
 * the table uses. The constructor copies the table into rows, and a lookup first swaps a code that
 * the table holds in another form, then scans the rows for a whole match. Nothing changes the rows
 * after construction, so lookups only read them.
 */
#include "translator/SupportedLang.h"

namespace NmTranslator {

namespace {

const char* const kLangs[][2] = {
    {"af", "Afrikaans"}, {"sq", "Albanian"}, {"ar", "Arabic"}, {"az", "Azerbaijani"},
    {"eu", "Basque"}, {"bn", "Bengali"}, {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"}, {"zh-CN", "Chinese Simplified"}, {"zh-TW", "Chinese Traditional"},
    {"hr", "Croatian"}, {"cs", "Czech"}, {"da", "Danish"}, {"nl", "Dutch"}, {"en", "English"},
    {"eo", "Esperanto"}, {"et", "Estonian"}, {"tl", "Filipino"}, {"fi", "Finnish"},
    {"fr", "French"}, {"gl", "Galician"}, {"ka", "Georgian"}, {"de", "German"}, {"el", "Greek"},
    {"gu", "Gujarati"}, {"ht", "Haitian Creole"}, {"iw", "Hebrew"}, {"hi", "Hindi"},
    {"hu", "Hungarian"}, {"is", "Icelandic"}, {"id", "Indonesian"}, {"ga", "Irish"},
    {"it", "Italian"}, {"ja", "Japanese"}, {"kn", "Kannada"}, {"ko", "Korean"}, {"la", "Latin"},
    {"lv", "Latvian"}, {"lt", "Lithuanian"}, {"mk", "Macedonian"}, {"ms", "Malay"},
    {"mt", "Maltese"}, {"no", "Norwegian"}, {"fa", "Persian"}, {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"}, {"sr", "Serbian"},
    {"sk", "Slovak"}, {"sl", "Slovenian"}, {"es", "Spanish"}, {"sw", "Swahili"},
    {"sv", "Swedish"}, {"ta", "Tamil"}, {"te", "Telugu"}, {"th", "Thai"}, {"tr", "Turkish"},
    {"uk", "Ukrainian"}, {"ur", "Urdu"}, {"vi", "Vietnamese"}, {"cy", "Welsh"}, {"yi", "Yiddish"},
};

// Codes of the program's language list whose language the table holds under another code.
const char* const kOtherForms[][2] = {{"zh", "zh-CN"}, {"he", "iw"}, {"nb", "no"}};

}  // namespace

CSupportedLang::CSupportedLang() {
  m_Rows.reserve(static_cast<int>(sizeof kLangs / sizeof kLangs[0]));
  for (const auto& row : kLangs) m_Rows.push_back({QString::fromLatin1(row[0]), QString::fromLatin1(row[1])});
}

CSupportedLang::~CSupportedLang() = default;

QByteArray CSupportedLang::ServiceCode(const char* code) const {
  if (!code || !*code) return QByteArray();
  QString wanted = QString::fromLatin1(code);
  // Runs before the scan because the rows have no "zh", "he" or "nb": "HE" becomes "iw" here and
  // is then found as a row. No replacement is itself a key of this list, so going on through the
  // loop after a match changes nothing more.
  for (const auto& form : kOtherForms)
    if (wanted.compare(QLatin1String(form[0]), Qt::CaseInsensitive) == 0) wanted = QLatin1String(form[1]);
  for (const TransLangRow& row : m_Rows)
    if (row.code.compare(wanted, Qt::CaseInsensitive) == 0) return row.code.toLatin1();
  return QByteArray();
}

}  // namespace NmTranslator

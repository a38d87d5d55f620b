// The address of the translation service as the settings hold it: http or https, a host, an
// optional port, nothing after them. The reader of the setting and the options page check it
// with the same function.
#pragma once

#include <QString>

class QUrl;

namespace NmOption {

// True when the trimmed text is a usable service address; *url (when given) is it parsed.
// Otherwise *why (when given) tells the learner what is wrong, translated.
bool CheckServiceUrl(const QString& text, QUrl* url, QString* why);

}  // namespace NmOption

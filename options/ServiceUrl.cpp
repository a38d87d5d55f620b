/*
 * Accepts a service address only as scheme, host and optional port, and otherwise gives a
 * translated reason. The checks run in order and the first that fails picks the message.
 */
#include "options/ServiceUrl.h"

#include <QCoreApplication>
#include <QUrl>

namespace NmOption {

namespace {

// Returns false in every case, so a check can set its reason and leave in one statement.
bool Refuse(QString* why, const char* text) {
  if (why) *why = QCoreApplication::translate("Option", text);
  return false;
}

}  // namespace

bool CheckServiceUrl(const QString& text, QUrl* url, QString* why) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return Refuse(why, QT_TRANSLATE_NOOP("Option", "No translation service address is set."));
  const QUrl parsed(trimmed, QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  // An address typed as host:8080 stops here, because "host" is parsed as its scheme.
  if (!parsed.isValid() || (scheme != "http" && scheme != "https"))
    return Refuse(why, QT_TRANSLATE_NOOP("Option", "The address must begin with http:// or https://."));
  if (parsed.host().isEmpty()) return Refuse(why, QT_TRANSLATE_NOOP("Option", "The address names no host."));
  if (!parsed.userInfo().isEmpty())
    return Refuse(why, QT_TRANSLATE_NOOP("Option", "The address may not hold a user name or password."));
  // A single closing "/" already makes the path non-empty.
  if (!parsed.path().isEmpty() || parsed.hasQuery() || parsed.hasFragment())
    return Refuse(why, QT_TRANSLATE_NOOP("Option",
                                         "The address may hold only http or https, the host and a port: no path, "
                                         "no closing \"/\", no query."));
  // Written only on success; a refused address leaves *url unchanged.
  if (url) *url = parsed;
  if (why) why->clear();
  return true;
}

}  // namespace NmOption

/*
 * Masks two token keys' values by splitting the query at "&" and comparing whole keys, so
 * "mytoken=1" stays readable; text without a matching item is returned as it came.
 */
#include "channel/requestsecrets.h"

#include <QStringList>

QString maskRequestSecrets(const QString& text) {
  const int query = text.indexOf(QLatin1Char('?'));
  if (query < 0) return text;
  QStringList items = text.mid(query + 1).split(QLatin1Char('&'));
  bool changed = false;
  for (QString& item : items) {
    const int eq = item.indexOf(QLatin1Char('='));
    const QStringRef key = item.leftRef(eq < 0 ? item.size() : eq);
    if (eq >= 0 && (key == QLatin1String("yoxtoken") || key == QLatin1String("token"))) {
      item = key.toString() + QLatin1String("=***");
      changed = true;
    }
  }
  if (!changed) return text;
  return text.left(query + 1) + items.join(QLatin1Char('&'));
}

/*
 * Keeps one process-wide map from a trimmed qid to the request text last recorded for it. Text
 * goes through redaction before it is stored, and a cancel request removes its entry instead of
 * replacing it. Recording and lookup trim the qid alike and take the same mutex.
 */
#include "qidregistry.h"

#include <QHash>
#include <QStringList>

#include <mutex>

namespace {

struct Registry {
  std::mutex lock;                // guards texts; visible to ThreadSanitizer, unlike QMutex
  QHash<QString, QString> texts;  // qid -> request text
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

// Only the part after the first '?' is split at '&', and keys must match exactly: "/a?token=x&b=1"
// becomes "/a?token=***&b=1".
QString QidRegistry::redactRequestText(const QString& text) {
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

void QidRegistry::record(const QString& qid, const QString& text) {
  if (qid.isEmpty()) return;
  const QString key = qid.trimmed();
  const bool cancel = text.startsWith(QLatin1String("/cancel"));
  const QString stored = cancel ? QString() : redactRequestText(text);
  Registry& r = registry();
  std::lock_guard<std::mutex> locker(r.lock);
  if (cancel)
    r.texts.remove(key);
  else
    r.texts.insert(key, stored);
}

// A qid that was not recorded, or was cancelled since, gives an empty string.
QString QidRegistry::lookup(const QString& qid) {
  const QString key = qid.trimmed();
  Registry& r = registry();
  std::lock_guard<std::mutex> locker(r.lock);
  return r.texts.value(key);
}

#include "channel/qidregistry.h"

#include <QHash>

#include <mutex>

namespace {

struct Registry {
  std::mutex lock;                // guards texts; visible to ThreadSanitizer, unlike QMutex
  QHash<QString, QString> texts;  // qid -> request text
};

// Made at the first request and never destroyed: the decoding workers look up in it until the
// process ends, also while an exit that does not stop them destroys the statics.
Registry& registry() {
  static Registry& instance = *new Registry;
  return instance;
}

}  // namespace

void QidRegistry::record(const QString& qid, const QString& text) {
  if (qid.isEmpty()) return;
  const QString key = qid.trimmed();
  const bool cancel = text.startsWith(QLatin1String("/cancel"));
  Registry& r = registry();
  std::lock_guard<std::mutex> locker(r.lock);
  if (cancel)
    r.texts.remove(key);
  else
    r.texts.insert(key, text);
}

QString QidRegistry::lookup(const QString& qid) {
  const QString key = qid.trimmed();
  Registry& r = registry();
  std::lock_guard<std::mutex> locker(r.lock);
  return r.texts.value(key);
}

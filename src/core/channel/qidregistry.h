// QidRegistry: the request text last sent with each request number, so that a decoding worker
// can name the request in its warnings. Process-wide; the WebSocket transport records on the
// GUI thread and the decoding workers look up on theirs. Every access holds the registry's own
// lock, so a lookup sees a text either before or after a concurrent record, never a part.
#ifndef ZUD_QIDREGISTRY_H
#define ZUD_QIDREGISTRY_H

#include <QString>

class QidRegistry {
 public:
  // Stores text as the request of qid (trimmed), or forgets qid when text is a "/cancel"
  // request. text is kept as given, so it must already have its secrets masked
  // (maskRequestSecrets). An empty qid is ignored.
  static void record(const QString& qid, const QString& text);

  // Returns the text recorded for qid (trimmed), or an empty text. Never adds an entry.
  static QString lookup(const QString& qid);
};

#endif  // ZUD_QIDREGISTRY_H

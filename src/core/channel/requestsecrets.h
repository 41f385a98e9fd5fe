#ifndef REQUESTSECRETS_H
#define REQUESTSECRETS_H

#include <QString>

// Returns the request text (a path, then "?" and items joined by "&", values percent-encoded as
// on the wire) with the values of its "yoxtoken" and "token" items written as "***", so that it
// can be logged or kept.
QString maskRequestSecrets(const QString& text);

#endif  // REQUESTSECRETS_H

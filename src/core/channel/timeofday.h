#ifndef TIMEOFDAY_H
#define TIMEOFDAY_H

#include <QString>
#include <QTime>

// The local time of day as the transports' log lines show it: "hh:mm:ss.zzz".
inline QString timeOfDay() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")); }

#endif  // TIMEOFDAY_H

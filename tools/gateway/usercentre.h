// The stand-in user centre of local runs and tests, on the gateway's HTTP port: the session
// probe, the QQ and WeChat sign-in requests and a sign-in page that hands the demo account
// over. Plain functions without state.
#ifndef GATEWAY_USERCENTRE_H
#define GATEWAY_USERCENTRE_H

#include <QByteArray>
#include <QString>

#include "httpmessage.h"

namespace gateway {

// The session identifier the stand-in shows in its addresses.
extern const char kUserCentreSession[];

// Returns true iff the request's target is a user-centre address; then *response holds the
// whole response. The account (a name and its password digest) is the one the sign-in page
// hands over; without one the page says so.
bool answerUserCentre(const HttpHead& request, const QString& userName, const QString& passwordMd5,
                      QByteArray* response);

}  // namespace gateway

#endif  // GATEWAY_USERCENTRE_H

// The HTTP side of the simulated market for the client's web hosts: the mobile news feed of
// every instrument (chained JSON pages, item texts, morning reports and their PDFs) and small
// stand-in pages for the news pages, community, fundamentals, announcement files, search,
// topic investing and stock-picking hosts. Every host of a local run is the gateway itself.
// Not thread-safe: runs on the gateway's thread.
#ifndef GATEWAY_SERVICES_WEBPAGES_H
#define GATEWAY_SERVICES_WEBPAGES_H

#include <QByteArray>
#include <QUrl>

#include "market.h"

namespace services {

struct WebPage {
  QByteArray body;
  QByteArray contentType;
};

// Pages of a mobile news file: each chains to the next up to this one.
constexpr int kNewsPagesPerFile = 4;
constexpr int kNewsItemsPerPage = 10;

// Returns true iff url names a page; page receives it. selfHost ("127.0.0.1:<port>") is
// written into the addresses the pages hand on.
bool webPage(market::Market& m, const QString& selfHost, const QUrl& url, WebPage* page);

}  // namespace services

#endif  // GATEWAY_SERVICES_WEBPAGES_H

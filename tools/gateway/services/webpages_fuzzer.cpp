// Request targets of arbitrary bytes into the web side of the simulated market.
#include <cstddef>
#include <cstdint>

#include "webpages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static market::Market* m = new market::Market(3, market::MarketClock(QDate(2026, 3, 2), 1800));
  if (size > 4096) return 0;
  const QString target = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  services::WebPage page;
  services::webPage(*m, QStringLiteral("127.0.0.1:8000"),
                    QUrl(QStringLiteral("http://gateway") + target), &page);
  return 0;
}

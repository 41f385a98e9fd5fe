// Request lines of arbitrary bytes into the simulated market, once asked and once
// subscribed, with the market stepped between them.
#include <cstddef>
#include <cstdint>

#include "marketservice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static services::MarketService* service =
      new services::MarketService(3, market::MarketClock(QDate(2026, 3, 2), 1800));
  static const QByteArray token = service->login(QStringLiteral("demo"), nullptr).toUtf8();
  if (size > 4096) return 0;
  const QByteArray line = QByteArray(reinterpret_cast<const char*>(data), int(size));
  const QByteArray withToken = line + (line.contains('?') ? "&" : "?") + "yoxtoken=" + token;
  service->answer(services::ServiceRequest::parse(withToken));
  service->answer(services::ServiceRequest::parse(withToken + "&sub=1"), 1);
  service->advance(3);
  service->cancel(1);
  return 0;
}

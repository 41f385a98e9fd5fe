// Pieces shared by the services: the one-instrument lookup, time parameters and the
// serialising of a finished MSG or of one answer message in its MSG.
#ifndef GATEWAY_SERVICES_REPLYHELPERS_H
#define GATEWAY_SERVICES_REPLYHELPERS_H

#include <QDate>
#include <QString>
#include <cstring>

#include "MSG.pb.h"
#include "market.h"
#include "packeddecimal.h"
#include "servicerequest.h"
#include "wirewriter.h"

namespace services {

// A reply under construction: the MSG and every row in it come from one arena, given back at
// once when the reply is done instead of row by row.
struct ReplyMessage {
  static google::protobuf::ArenaOptions options() {
    google::protobuf::ArenaOptions o;
    o.start_block_size = 4096;
    o.max_block_size = 256 * 1024;
    return o;
  }
  google::protobuf::Arena arena{options()};
  zuzavu::MSG& msg = *google::protobuf::Arena::CreateMessage<zuzavu::MSG>(&arena);
};

// One answer message of a reply under construction, on an arena like ReplyMessage's.
template <typename Single>
struct ReplySingle {
  google::protobuf::Arena arena{ReplyMessage::options()};
  Single& single = *google::protobuf::Arena::CreateMessage<Single>(&arena);
};

// The serialised MSG of id that holds single as the one entry of its repeated field of
// number field: the bytes the schema's MSG gives, without building one.
inline ServiceReply singleReply(int id, int field, const google::protobuf::MessageLite& single) {
  const size_t size = single.ByteSizeLong();
  WireWriter head;
  head.intField(zuzavu::MSG::kIdFieldNumber, id);
  head.messageHeader(field, size);
  ServiceReply reply;
  reply.data.resize(int(head.size() + size));
  std::memcpy(reply.data.data(), head.data(), head.size());
  single.SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(reply.data.data()) +
                                         head.size());
  return reply;
}

// The serialised MSG, written straight into the reply's bytes.
inline ServiceReply msgReply(const zuzavu::MSG& msg) {
  ServiceReply reply;
  const size_t size = msg.ByteSizeLong();
  reply.data.resize(int(size));
  msg.SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(reply.data.data()));
  return reply;
}

// The instrument that obj names; -1 with an error reply when obj is missing or unknown.
inline int oneInstrument(market::Market& m, const ServiceRequest& r, ServiceReply* error) {
  const QString obj = r.value(QStringLiteral("obj")).trimmed();
  if (obj.isEmpty()) {
    *error = errorReply(1, QStringLiteral("obj is required"));
    return -1;
  }
  const int i = m.universe().find(obj);
  if (i < 0) *error = errorReply(1, QStringLiteral("unknown code: ") + obj);
  return i;
}

// Unix seconds of begin_time ("YYYYMMDD-HHmmss", exchange time); 0 when absent, -1 when
// malformed.
inline int64_t beginTime(const ServiceRequest& r) {
  if (!r.has(QStringLiteral("begin_time")) || r.value(QStringLiteral("begin_time")).isEmpty())
    return 0;
  const QString text = r.value(QStringLiteral("begin_time"));
  if (text.size() != 15) return -1;
  const QDateTime t = market::MarketClock::parseExchangeTime(text);
  return t.isValid() ? t.toSecsSinceEpoch() : -1;
}

inline int64_t yyyymmdd(const QDate& day) {
  return int64_t(day.year()) * 10000 + day.month() * 100 + day.day();
}

}  // namespace services

#endif  // GATEWAY_SERVICES_REPLYHELPERS_H

// /stkdata: rows of instruments picked by code list and/or block selector, with the fields
// asked for, sorted and cut into a page.
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "MSG.pb.h"
#include "packeddecimal.h"
#include "replyhelpers.h"
#include "services.h"
#include "stkfields.h"

namespace services {

bool selectInstruments(market::Market& m, const ServiceRequest& r, QVector<int>* out,
                       QString* problem) {
  const QString gql = r.value(QStringLiteral("gql"));
  QVector<int> fromBlock;
  bool haveBlock = false;
  if (!gql.isEmpty()) {
    if (!gql.startsWith(QLatin1String("block="))) {
      *problem = QStringLiteral("gql must be block=<path>: ") + gql;
      return false;
    }
    const QString path = gql.mid(6);
    if (!m.universe().list(path, &fromBlock)) {
      *problem = QStringLiteral("unknown block path: ") + path;
      return false;
    }
    haveBlock = true;
  }
  // Each instrument once: the block's members first, then the codes asked for.
  std::vector<bool> taken(size_t(m.universe().all().size()), false);
  out->clear();
  out->reserve(fromBlock.size());
  auto take = [&](int i) {
    if (taken[size_t(i)]) return;
    taken[size_t(i)] = true;
    *out << i;
  };
  for (int i : fromBlock) take(i);
  const QString objs = r.value(QStringLiteral("obj"));
  for (const QString& obj : objs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int i = m.universe().find(obj.trimmed());
    if (i >= 0) take(i);  // unknown codes are left out
  }
  if (!haveBlock && objs.isEmpty()) {
    *problem = QStringLiteral("obj or gql is required");
    return false;
  }
  return true;
}

ServiceReply stkData(ServiceContext& ctx, const ServiceRequest& r, PushState*) {
  QVector<int> picked;
  QString problem;
  if (!selectInstruments(ctx.market, r, &picked, &problem)) return errorReply(1, problem);

  QString orderBy = r.value(QStringLiteral("orderBy"));
  if (orderBy.isEmpty()) orderBy = r.value(QStringLiteral("orderby"));
  QVector<const StkField*> fields;
  for (const QString& name :
       r.value(QStringLiteral("field")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const StkField* f = stkField(name.trimmed());
    if (!f) return errorReply(1, QStringLiteral("unknown field: ") + name.trimmed());
    fields << f;
  }
  const StkField* sortField = orderBy.isEmpty() ? nullptr : stkField(orderBy);
  if (!orderBy.isEmpty() && !sortField)
    return errorReply(1, QStringLiteral("unknown orderBy field: ") + orderBy);
  if (fields.isEmpty() && sortField) fields << sortField;

  StkRowContext rowContext(ctx.market);
  const int total = picked.size();
  bool startOk = true, countOk = true;
  int start = r.integer(QStringLiteral("start"), 0, &startOk);
  const int count = r.integer(QStringLiteral("count"), total, &countOk);
  if (!startOk || !countOk)
    return errorReply(1, QStringLiteral("start and count must be integers"));
  if (start < 0) start = std::max(0, total + start);
  const int end = std::min(total, start + std::max(0, count));
  if (sortField && end > start) {
    const bool desc = r.value(QStringLiteral("desc")) == QLatin1String("true") ||
                      r.value(QStringLiteral("desc")) == QLatin1String("1");
    const market::Universe& universe = ctx.market.universe();
    // Ties go by obj, so the order is total and only the rows up to the page's end need it.
    std::vector<StkValue> values(static_cast<size_t>(total));
    bool text = false;
    for (int k = 0; k < total; ++k) {
      values[size_t(k)] = rowContext.value(picked[k], *sortField);
      text = text || values[size_t(k)].isText;
    }
    struct Key {
      double number;  // numbers compare inline; texts through their values
      bool valid;
      int order;  // of obj
      int row;    // in picked and values
    };
    std::vector<Key> keys(static_cast<size_t>(total));
    for (int k = 0; k < total; ++k) {
      const StkValue& v = values[size_t(k)];
      keys[size_t(k)] = Key{v.number, v.valid, universe.objOrder(picked[k]), k};
    }
    auto before = [desc, text, &values](const Key& a, const Key& b) {
      int c;
      if (text)
        c = compareStkValues(values[size_t(a.row)], values[size_t(b.row)]);
      else if (a.valid != b.valid)
        c = a.valid ? -1 : 1;
      else
        c = !a.valid ? 0 : a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
      if (c != 0) return desc ? c > 0 : c < 0;
      return a.order < b.order;
    };
    if (end < total) std::nth_element(keys.begin(), keys.begin() + end, keys.end(), before);
    std::sort(keys.begin(), keys.begin() + end, before);
    QVector<int> sorted(end);
    for (int k = start; k < end; ++k) sorted[k] = picked[keys[size_t(k)].row];
    picked = sorted;
  }

  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDStkData);
  msg.set_objcount(total);
  for (int k = start; k < end; ++k) {
    zuzavu::StkData* row = msg.add_repdatastkdata();
    row->set_obj(ctx.market.universe().at(picked[k]).objUtf8);
    for (const StkField* f : fields) rowContext.fill(picked[k], *f, row);
  }
  return msgReply(msg);
}

}  // namespace services

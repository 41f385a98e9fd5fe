// /stkdata: rows of instruments picked by code list and/or block selector, with the fields
// asked for, sorted and cut into a page.
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "MSG.pb.h"
#include "packeddecimal.h"
#include "replyhelpers.h"
#include "services.h"
#include "stkfields.h"
#include "wirewriter.h"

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
  // A block names the rows on its own: the paged member list sends the codes of the list it
  // was opened from beside the block of the shown instrument, and wants the block's members.
  const QString objs = r.value(QStringLiteral("obj"));
  if (!haveBlock && objs.isEmpty()) {
    *problem = QStringLiteral("obj or gql is required");
    return false;
  }
  std::vector<char> taken(size_t(m.universe().all().size()), 0);
  out->clear();
  auto take = [&](int i) {
    if (taken[size_t(i)]) return;
    taken[size_t(i)] = 1;
    *out << i;
  };
  if (haveBlock) {
    out->reserve(fromBlock.size());
    for (int i : fromBlock) take(i);
    return true;
  }
  for (const QString& obj : objs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int i = m.universe().find(obj.trimmed());
    if (i >= 0) take(i);  // unknown codes are left out
  }
  return true;
}

// What a request asks, read once: a subscription keeps it for its later answers, as the
// instruments and fields of a request never change.
struct StkPlan {
  QVector<int> picked;               // each instrument once, unsorted
  QVector<const StkField*> written;  // the fields of a row, from rowFields
  const StkField* sortField = nullptr;
  bool desc = false;
  int start = 0;  // the page: rows start to end - 1 of the sorted ones
  int end = 0;
};

namespace {

// Reads the request; false with the problem named when it is bad.
bool readPlan(market::Market& m, const ServiceRequest& r, StkPlan* plan, QString* problem) {
  if (!selectInstruments(m, r, &plan->picked, problem)) return false;
  QString orderBy = r.value(QStringLiteral("orderBy"));
  if (orderBy.isEmpty()) orderBy = r.value(QStringLiteral("orderby"));
  QVector<const StkField*> fields;
  for (const QString& name :
       r.value(QStringLiteral("field")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const StkField* f = stkField(name.trimmed());
    if (!f) {
      *problem = QStringLiteral("unknown field: ") + name.trimmed();
      return false;
    }
    fields << f;
  }
  plan->sortField = orderBy.isEmpty() ? nullptr : stkField(orderBy);
  if (!orderBy.isEmpty() && !plan->sortField) {
    *problem = QStringLiteral("unknown orderBy field: ") + orderBy;
    return false;
  }
  if (fields.isEmpty() && plan->sortField) fields << plan->sortField;
  plan->written = rowFields(fields);
  const int total = plan->picked.size();
  bool startOk = true, countOk = true;
  int start = r.integer(QStringLiteral("start"), 0, &startOk);
  const int count = r.integer(QStringLiteral("count"), total, &countOk);
  if (!startOk || !countOk) {
    *problem = QStringLiteral("start and count must be integers");
    return false;
  }
  if (start < 0) start = std::max(0, total + start);
  plan->start = start;
  plan->end = std::min(total, start + std::max(0, count));
  plan->desc = r.value(QStringLiteral("desc")) == QLatin1String("true") ||
               r.value(QStringLiteral("desc")) == QLatin1String("1");
  return true;
}

}  // namespace

ServiceReply stkData(ServiceContext& ctx, const ServiceRequest& r, PushState* state) {
  std::shared_ptr<const StkPlan> plan = state ? state->stkPlan : nullptr;
  if (!plan) {
    auto read = std::make_shared<StkPlan>();
    QString problem;
    if (!readPlan(ctx.market, r, read.get(), &problem)) return errorReply(1, problem);
    plan = read;
    if (state) state->stkPlan = plan;
  }
  QVector<int> picked = plan->picked;
  const StkField* const sortField = plan->sortField;
  const int total = picked.size();
  const int start = plan->start, end = plan->end;
  StkRowContext rowContext(ctx.market);
  if (sortField && end > start) {
    const bool desc = plan->desc;
    const market::Universe& universe = ctx.market.universe();
    // Ties go by obj, so the order is total and only the rows up to the page's end need it.
    // Numbers compare as one key: descending as negated numbers, rows without a value last
    // when ascending and first when descending, as compareStkValues turned round for a
    // descending sort orders them.
    struct Key {
      double number;
      int order;  // of obj
      int row;    // in picked
    };
    std::vector<Key> keys(static_cast<size_t>(total));
    std::vector<StkValue> values;  // every row's value, once one of them is a text
    const double none = desc ? -HUGE_VAL : HUGE_VAL;
    for (int k = 0; k < total; ++k) {
      StkValue v = rowContext.value(picked[k], *sortField);
      keys[size_t(k)] =
          Key{v.valid ? (desc ? -v.number : v.number) : none, universe.objOrder(picked[k]), k};
      if (v.isText && values.empty()) {
        values.reserve(size_t(total));
        for (int j = 0; j < k; ++j) values.push_back(rowContext.value(picked[j], *sortField));
      }
      if (!values.empty()) values.push_back(std::move(v));
    }
    const bool text = !values.empty();
    auto before = [desc, text, &values](const Key& a, const Key& b) {
      if (text) {
        const int c = compareStkValues(values[size_t(a.row)], values[size_t(b.row)]);
        if (c != 0) return desc ? c > 0 : c < 0;
      } else if (a.number != b.number) {
        return a.number < b.number;
      }
      return a.order < b.order;
    };
    if (end < total) std::nth_element(keys.begin(), keys.begin() + end, keys.end(), before);
    std::sort(keys.begin(), keys.begin() + end, before);
    QVector<int> sorted(end);
    for (int k = start; k < end; ++k) sorted[k] = picked[keys[size_t(k)].row];
    picked = sorted;
  }

  WireWriter out;
  out.intField(zuzavu::MSG::kIdFieldNumber, zuzavu::IDStkData);
  out.intField(zuzavu::MSG::kObjCountFieldNumber, total);
  WireWriter row;
  for (int k = start; k < end; ++k) {
    row.clear();
    row.bytesField(zuzavu::StkData::kObjFieldNumber, ctx.market.universe().at(picked[k]).objUtf8);
    for (const StkField* f : plan->written) rowContext.write(picked[k], *f, &row);
    out.bytesField(zuzavu::MSG::kRepDataStkDataFieldNumber, row);
  }
  return ServiceReply{0, QByteArray(out.data(), int(out.size()))};
}

}  // namespace services

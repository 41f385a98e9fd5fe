#include "tabletojson.h"

#include "pb2json.h"
#include "pb2json_p.h"

#include "MSG.pb.h"
#include "yoxpbtable.pb.h"

#include <QJsonObject>

#include <cmath>
#include <limits>
#include <vector>

namespace zud {

namespace {

enum ColumnType { kInt = 105, kString = 115, kTable = 116, kDelta = 120 };

// The number of values column data holds in the array that a column of type selects.
int valueCount(const zuzavu::CData& data, int type) {
  switch (type) {
    case kInt:
      return data.ivalues_size();
    case kString:
      return data.svalues_size();
    case kTable:
      return data.tvalues_size();
    case kDelta:
      return data.xvalues_size();
    default:
      return 0;
  }
}

int rowCount(const zuzavu::Table& columns, const zuzavu::Table& data) {
  if (columns.info_size() == 0 || data.data_size() == 0) return 0;
  return valueCount(data.data(0), columns.info(0).type());
}

// Cells a malformed table does not hold come back undefined and are left out of the row.
QJsonValue packedCell(const zuzavu::CData* data, int row) {
  if (!data || row >= data->ivalues_size()) return QJsonValue(QJsonValue::Undefined);
  return QJsonValue(pb2json_internal::decodePacked(data->ivalues(row)));
}

QJsonValue stringCell(const zuzavu::CData* data, int row) {
  if (!data || row >= data->svalues_size()) return QJsonValue(QJsonValue::Undefined);
  const std::string& s = data->svalues(row);
  return QJsonValue(textUpToNul(s.data(), static_cast<int>(s.size())));
}

// One column as the row loop sees it: its key and where its values lie.
struct Column {
  QString key;
  int type = 0;
  int64_t ratio = 1;
  const zuzavu::CData* data = nullptr;  // null when the table holds no data for the column
  double accumulator = 0;
  double divisor = 1;
  bool deltaValid = false;
};

// The columns that produce keys, in column order.
std::vector<Column> keyedColumns(const zuzavu::Table& columns, const zuzavu::Table& data,
                                 bool expandNested) {
  std::vector<Column> result;
  result.reserve(static_cast<size_t>(columns.info_size()));
  for (int c = 0; c < columns.info_size(); ++c) {
    const zuzavu::CInfo& info = columns.info(c);
    const int type = info.type();
    if (type != kInt && type != kString && !(expandNested && (type == kTable || type == kDelta)))
      continue;
    Column column;
    column.key = textUpToNul(info.name().data(), static_cast<int>(info.name().size()));
    column.type = type;
    column.ratio = info.ratio() == 0 ? 1 : info.ratio();
    column.data = c < data.data_size() ? &data.data(c) : nullptr;
    result.push_back(std::move(column));
  }
  return result;
}

// True iff every column holds a value for every row, as the gateway's tables do.
bool complete(const std::vector<Column>& columns, int rows) {
  for (const Column& c : columns) {
    if (!c.data || valueCount(*c.data, c.type) < rows) return false;
  }
  return true;
}

std::vector<QString> keysOf(const std::vector<Column>& columns) {
  std::vector<QString> keys;
  keys.reserve(columns.size());
  for (const Column& c : columns) keys.push_back(c.key);
  return keys;
}

// A delta-coded cell: the first row sets the signed mantissa, later rows add ratio-scaled steps.
QJsonValue deltaCell(Column& column, int row) {
  const zuzavu::CData* data = column.data;
  if (!data || row >= data->xvalues_size()) return QJsonValue(QJsonValue::Undefined);
  if (row == 0) {
    double divisor = 1;
    const double first = pb2json_internal::decodePacked(data->xvalues(0), &divisor);
    column.deltaValid = !std::isnan(first);
    column.divisor = divisor;
    column.accumulator = column.deltaValid ? std::floor(first * divisor + 0.5) : 0;
  } else if (column.deltaValid) {
    // Wrapping multiply: a hostile ratio must not be undefined behaviour.
    const uint64_t step =
        static_cast<uint64_t>(data->xvalues(row)) * static_cast<uint64_t>(column.ratio);
    column.accumulator += static_cast<double>(static_cast<int64_t>(step));
  }
  if (!column.deltaValid) return QJsonValue(std::numeric_limits<double>::quiet_NaN());
  return QJsonValue(column.accumulator / column.divisor);
}

void remember(const zuzavu::Table& table, TableConversionContext& context) {
  const std::string& name = table.name();
  if (name == "FenShiLishi") context.historySeen = true;
  if (!context.historySeen) return;
  if (name == "FenShi") {
    if (!context.rememberedFenShi) context.rememberedFenShi = &table;
  } else if (name == "JiaoYiShiJianDuanJieGou") {
    if (!context.rememberedTradingPeriods) context.rememberedTradingPeriods = &table;
  }
}

QJsonValue nestedCell(const Column& column, int row, TableConversionContext& context) {
  const zuzavu::CData* data = column.data;
  if (!data || row >= data->tvalues_size()) return QJsonValue(QJsonValue::Undefined);
  const zuzavu::Table& nested = data->tvalues(row);
  if (nested.info_size() > 0) return tableToJson(nested, context);
  if (context.rememberedTradingPeriods && column.key == QLatin1String("JiaoYiShiJianDuan"))
    return headlessTableToJson(nested, *context.rememberedTradingPeriods);
  if (context.rememberedFenShi && column.key == QLatin1String("Rows"))
    return headlessTableToJson(nested, *context.rememberedFenShi);
  return QJsonArray();
}

}  // namespace

QJsonArray tableToJson(const zuzavu::Table& table, TableConversionContext& context) {
  if (table.info_size() == 0) return QJsonArray();
  const int rows = rowCount(table, table);
  remember(table, context);

  std::vector<Column> columns = keyedColumns(table, table, true);
  bool hasNested = false;
  for (const Column& c : columns) hasNested = hasNested || c.type == kTable;
  // Nested tables are converted in row-then-column order, which decides what is remembered
  // first, so each row's nested cells are made before its object is filled.
  std::vector<QJsonValue> nestedValues(hasNested ? columns.size() : 0);
  const auto cell = [&](size_t c, int r) {
    Column& column = columns[c];
    switch (column.type) {
      case kInt:
        return packedCell(column.data, r);
      case kString:
        return stringCell(column.data, r);
      case kDelta:
        return deltaCell(column, r);
      default:
        return nestedValues[c];
    }
  };

  QJsonArray result;
  if (complete(columns, rows)) {
    const pb2json_internal::ObjectTemplate shape(keysOf(columns));
    const std::vector<int>& order = shape.order();
    for (int r = 0; r < rows; ++r) {
      for (size_t c = 0; hasNested && c < columns.size(); ++c) {
        if (columns[c].type == kTable) nestedValues[c] = nestedCell(columns[c], r, context);
      }
      QJsonObject row = shape.instance();
      QJsonObject::iterator it = row.begin();
      for (size_t i = 0; i < order.size(); ++i)
        (it + static_cast<int>(i)).value() = cell(static_cast<size_t>(order[i]), r);
      result.append(row);
    }
    return result;
  }
  // A malformed table: key by key, leaving out the cells it does not hold, so a short table
  // never grows into more cells than it carries.
  for (int r = 0; r < rows; ++r) {
    for (size_t c = 0; hasNested && c < columns.size(); ++c) {
      if (columns[c].type == kTable) nestedValues[c] = nestedCell(columns[c], r, context);
    }
    QJsonObject row;
    for (size_t c = 0; c < columns.size(); ++c) {
      const QJsonValue v = cell(c, r);
      if (!v.isUndefined()) row.insert(columns[c].key, v);
    }
    result.append(row);
  }
  return result;
}

QJsonArray headlessTableToJson(const zuzavu::Table& table, const zuzavu::Table& remembered) {
  if (remembered.info_size() == 0) return QJsonArray();
  const int rows = rowCount(remembered, table);
  const std::vector<Column> columns = keyedColumns(remembered, table, false);
  const auto cell = [&](const Column& c, int r) {
    return c.type == kInt ? packedCell(c.data, r) : stringCell(c.data, r);
  };
  QJsonArray result;
  if (complete(columns, rows)) {
    const pb2json_internal::ObjectTemplate shape(keysOf(columns));
    const std::vector<int>& order = shape.order();
    for (int r = 0; r < rows; ++r) {
      QJsonObject row = shape.instance();
      QJsonObject::iterator it = row.begin();
      for (size_t i = 0; i < order.size(); ++i)
        (it + static_cast<int>(i)).value() = cell(columns[static_cast<size_t>(order[i])], r);
      result.append(row);
    }
    return result;
  }
  for (int r = 0; r < rows; ++r) {
    QJsonObject row;
    for (const Column& c : columns) {
      const QJsonValue v = cell(c, r);
      if (!v.isUndefined()) row.insert(c.key, v);
    }
    result.append(row);
  }
  return result;
}

QJsonValue msgTableToJson(const zuzavu::MSG& msg) {
  TableConversionContext context;
  const zuzavu::Table& wrapper = msg.tbl();
  if (wrapper.data_size() == 0 || wrapper.data(0).tvalues_size() == 0) return QJsonArray();
  return tableToJson(wrapper.data(0).tvalues(0), context);
}

}  // namespace zud

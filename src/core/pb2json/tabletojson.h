// Conversion of a columnar result table into an array of row objects keyed by column name.
//
// A reply that names "FenShiLishi" lends the columns of its first "FenShi" and
// "JiaoYiShiJianDuanJieGou" tables to later nested tables that come without column
// descriptions. That memory lives in a TableConversionContext that belongs to one conversion:
// nothing is shared between replies or threads. Cells that a malformed table does not hold
// (columns shorter than the row count, fewer data columns than descriptions) are left out of
// their rows; nothing outside the table is read.
#ifndef ZUD_PB2JSON_TABLETOJSON_H
#define ZUD_PB2JSON_TABLETOJSON_H

#include <QJsonArray>
#include <QJsonValue>

namespace zuzavu {
class MSG;
class Table;
}  // namespace zuzavu

namespace zud {

// The bookkeeping of one table conversion. The remembered tables point into the reply being
// converted and are valid only while that conversion runs.
struct TableConversionContext {
  bool historySeen = false;
  const zuzavu::Table* rememberedFenShi = nullptr;
  const zuzavu::Table* rememberedTradingPeriods = nullptr;
};

// Returns the row objects of the first nested table of msg.Tbl(), or [] when there is none.
QJsonValue msgTableToJson(const zuzavu::MSG& msg);

// Returns the row objects of table, remembering named tables in context.
QJsonArray tableToJson(const zuzavu::Table& table, TableConversionContext& context);

// Returns the row objects of a table without column descriptions, read with the columns of
// remembered.
QJsonArray headlessTableToJson(const zuzavu::Table& table, const zuzavu::Table& remembered);

}  // namespace zud

#endif  // ZUD_PB2JSON_TABLETOJSON_H

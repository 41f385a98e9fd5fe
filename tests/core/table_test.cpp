// Result tables as row objects: column pairing, delta series, the reply's remembered tables and
// tables that break the layout invariant.
#include "pb2json/tabletojson.h"

#include "MSG.pb.h"
#include "yoxpbtable.pb.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

using zuzavu::CData;
using zuzavu::Table;

// A value that is no array becomes an empty array here, so a missing key or a null also prints
// "[]"; callers that care must check isArray() themselves. QJsonObject keeps its keys sorted, so
// expected texts list keys alphabetically and not in column order.
std::string compact(const QJsonValue& v) {
  return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString();
}

// A ratio of 0 leaves the field unset, which is how the delta tests reach the default.
void addColumn(Table* t, const std::string& name, int type, int ratio = 0) {
  auto* info = t->add_info();
  info->set_name(name);
  info->set_type(type);
  if (ratio) info->set_ratio(ratio);
}

// The index is the entry's own position, read after the entry was added, so the first one gets 0.
// The table owns the entry, and the pointer stays valid when more entries are added, which lets
// callers hold several columns at once and fill them in turns.
CData* addData(Table* t) {
  CData* d = t->add_data();
  d->set_index(t->data_size() - 1);
  return d;
}

void ints(CData* d, std::initializer_list<int64_t> v) {
  for (int64_t x : v) d->add_ivalues(x);
}

void strings(CData* d, std::initializer_list<const char*> v) {
  for (const char* x : v) d->add_svalues(x);
}

// A reply MSG whose Tbl wraps the answer table as element 0 of its first column.
zuzavu::MSG replyWith(const Table& answer) {
  // The answer is copied into the message, so changing the table afterwards does not change the
  // reply.
  zuzavu::MSG msg;
  msg.set_id(3);
  addColumn(msg.mutable_tbl(), "wrapper", 116);
  *addData(msg.mutable_tbl())->add_tvalues() = answer;
  return msg;
}

TEST(TableToJsonTest, ColumnsPairByPosition) {
  Table t;
  addColumn(&t, "ZuiXinJia", 105);
  addColumn(&t, "Obj", 115);
  addColumn(&t, "Skipped", 102);
  // Column 0 sets the row count, three here. 1234 reads as 12.34, 131072 as no number and 655402
  // as the whole number 42.
  ints(addData(&t), {1234, 131072, 655402});
  strings(addData(&t), {"SH600000", std::string("a\0b", 3).c_str(), "x"});
  addData(&t)->add_fvalues(1.0f);
  const QJsonValue rows = zud::msgTableToJson(replyWith(t));
  ASSERT_TRUE(rows.isArray());
  const QJsonArray a = rows.toArray();
  ASSERT_EQ(a.size(), 3);
  EXPECT_DOUBLE_EQ(a.at(0).toObject().value("ZuiXinJia").toDouble(), 12.34);
  EXPECT_EQ(a.at(0).toObject().value("Obj").toString(), QStringLiteral("SH600000"));
  EXPECT_FALSE(a.at(0).toObject().contains("Skipped")) << "type 102 gives no key";
  // A missing key would give an undefined value and a null cell would not be a double either, so
  // isDouble() has to hold before the NaN check means anything.
  const QJsonValue noValue = a.at(1).toObject().value("ZuiXinJia");
  EXPECT_TRUE(noValue.isDouble() && std::isnan(noValue.toDouble()))
      << "a table cell keeps NaN, not null";
  EXPECT_EQ(a.at(1).toObject().value("Obj").toString(), QStringLiteral("a"));
  EXPECT_EQ(a.at(2).toObject().value("ZuiXinJia").toDouble(), 42);
}

TEST(TableToJsonTest, EmptyShapes) {
  struct Case {
    const char* why;
    zuzavu::MSG msg;
  };
  std::vector<Case> cases;
  {
    // mutable_tbl() is not called, since calling it would already create the table.
    zuzavu::MSG m;
    m.set_id(3);
    cases.push_back({"no Tbl at all", m});
  }
  {
    zuzavu::MSG m;
    m.set_id(3);
    // The wrapper has its column and its data entry, but the entry has no table inside to unwrap.
    addColumn(m.mutable_tbl(), "wrapper", 116);
    addData(m.mutable_tbl());
    cases.push_back({"first column holds no nested table", m});
  }
  {
    Table t;
    t.set_name("FenShi");
    cases.push_back({"a table with no column descriptions", replyWith(t)});
  }
  {
    // The second column has two usable values, yet they add no rows: the row count comes from
    // column 0 alone and does not fall back to the next column.
    Table t;
    addColumn(&t, "F", 102);
    addColumn(&t, "I", 105);
    addData(&t)->add_fvalues(1.0f);
    ints(addData(&t), {1, 2});
    cases.push_back({"column 0 of type 102 gives no rows", replyWith(t)});
  }
  {
    // Here the data entry exists and is empty; in the next case there is no entry at all.
    Table t;
    addColumn(&t, "I", 105);
    addData(&t);
    cases.push_back({"described but no rows", replyWith(t)});
  }
  {
    Table t;
    addColumn(&t, "I", 105);
    cases.push_back({"described but no column data", replyWith(t)});
  }
  for (const Case& c : cases) {
    const QJsonValue v = zud::msgTableToJson(c.msg);
    // Checked apart from the text below, because compact() would print "[]" for a null as well.
    EXPECT_TRUE(v.isArray()) << c.why;
    EXPECT_EQ(compact(v), "[]") << c.why;
  }
}

TEST(TableToJsonTest, DeltaSeries) {
  struct Case {
    const char* why;
    std::vector<int64_t> values;
    int ratio;
    std::vector<double> expected;
  };
  const double nan = std::nan("");
  // Each value after the first is a delta added to a running sum, in the unit of the first value.
  // With hundredths, 1000 + 5 * 0.01 = 1000.05, then - 3 * 0.01 = 1000.02; a ratio of 10 makes the
  // steps 0.5 and -0.3. With tenths, -5.5 + 0.5 = -5.0. In whole units at ratio 3, 42 - 2 * 3 =
  // 36. A first value without a number leaves nothing to add to, so the whole series is NaN.
  const Case cases[] = {
      {"ratio 0 counts as 1", {16811680, 5, -3}, 0, {1000, 1000.05, 1000.02}},
      {"ratio scales the deltas only", {16811680, 5, -3}, 10, {1000, 1000.5, 1000.2}},
      {"negative first value, index 1", {1114167, 5}, 0, {-5.5, -5.0}},
      {"first value without a number", {131072, 5, 6}, 0, {nan, nan, nan}},
      {"whole units", {655402, -2}, 3, {42, 36}},
  };
  for (const Case& c : cases) {
    Table t;
    addColumn(&t, "P", 120, c.ratio);
    CData* d = addData(&t);
    for (int64_t v : c.values) d->add_xvalues(v);
    Table copy = t;
    // A fresh context for each case keeps tables remembered by one conversion out of the next.
    zud::TableConversionContext context;
    const QJsonArray a = zud::tableToJson(copy, context);
    ASSERT_EQ(a.size(), static_cast<int>(c.expected.size())) << c.why;
    for (int i = 0; i < a.size(); ++i) {
      const double v = a.at(i).toObject().value("P").toDouble();
      // NaN equals nothing, itself included, so EXPECT_NEAR could not accept it.
      if (std::isnan(c.expected[static_cast<size_t>(i)]))
        EXPECT_TRUE(std::isnan(v)) << c.why << " row " << i;
      else
        EXPECT_NEAR(v, c.expected[static_cast<size_t>(i)], 1e-9) << c.why << " row " << i;
    }
  }
}

// A history-minute reply: the outer table "FenShiLishi" lists days; the first day's "FenShi"
// carries the columns, later days' "Rows" come without them.
Table historyTable(const char* outerName, bool laterDaysDescribed = false) {
  Table outer;
  outer.set_name(outerName);
  addColumn(&outer, "RiQi", 105);
  addColumn(&outer, "Rows", 116);
  CData* dates = addData(&outer);
  CData* days = addData(&outer);
  // The numbers shift with the day, so a test can tell whose rows it got: day 2 has the times 932
  // and 933. Days without columns still carry both data entries, in the order of day 0's columns.
  for (int day = 0; day < 3; ++day) {
    dates->add_ivalues(1000 + day);
    Table* rows = days->add_tvalues();
    if (day == 0 || laterDaysDescribed) {
      rows->set_name(day == 0 ? "FenShi" : "Own");
      addColumn(rows, day == 0 ? "ShiJian" : "OwnTime", 105);
      addColumn(rows, day == 0 ? "ChengJiaoJia" : "OwnPrice", 115);
    }
    ints(addData(rows), {930 + day, 931 + day});
    strings(addData(rows), {"a", "b"});
  }
  return outer;
}

TEST(TableToJsonTest, HistoryRowsBorrowTheFirstFenShiColumns) {
  const QJsonArray days = zud::msgTableToJson(replyWith(historyTable("FenShiLishi"))).toArray();
  ASSERT_EQ(days.size(), 3);
  for (int day = 0; day < 3; ++day) {
    const QJsonArray rows = days.at(day).toObject().value("Rows").toArray();
    ASSERT_EQ(rows.size(), 2) << "day " << day;
    // Day 1 has 932 in its second row, which reads 9.32 under the name that only day 0 describes.
    EXPECT_EQ(rows.at(1).toObject().value("ShiJian").toDouble(), (931 + day) / 100.0);
    EXPECT_EQ(rows.at(1).toObject().value("ChengJiaoJia").toString(), QStringLiteral("b"));
  }
}

// The reply differs from the previous test's in the outer name alone, so that name is what allows
// later days to borrow columns.
TEST(TableToJsonTest, RowsStayEmptyWithoutTheHistoryName) {
  const QJsonArray days = zud::msgTableToJson(replyWith(historyTable("Other"))).toArray();
  ASSERT_EQ(days.size(), 3);
  EXPECT_EQ(days.at(0).toObject().value("Rows").toArray().size(), 2)
      << "described day converts itself";
  EXPECT_EQ(compact(days.at(1).toObject().value("Rows")), "[]");
  EXPECT_EQ(compact(days.at(2).toObject().value("Rows")), "[]");
}

TEST(TableToJsonTest, DescribedRowsKeepTheirOwnColumns) {
  const QJsonArray days =
      zud::msgTableToJson(replyWith(historyTable("FenShiLishi", true))).toArray();
  ASSERT_EQ(days.size(), 3);
  // Day 2 comes after "FenShi" was met, so its own column names must win over the remembered ones.
  const QJsonObject row = days.at(2).toObject().value("Rows").toArray().at(0).toObject();
  EXPECT_TRUE(row.contains("OwnTime"));
  EXPECT_FALSE(row.contains("ShiJian"));
}

TEST(TableToJsonTest, RepliesDoNotShareRememberedTables) {
  EXPECT_EQ(zud::msgTableToJson(replyWith(historyTable("FenShiLishi"))).toArray().size(), 3);
  // A reply whose only described day comes later must not see the previous reply's FenShi.
  Table outer = historyTable("FenShiLishi");
  // Data entry 1 is the "Rows" column and its element 0 is day 0, the only described day. With its
  // columns and name cleared, no day can be converted, unless tables from the conversion above
  // were still remembered.
  Table* first = outer.mutable_data(1)->mutable_tvalues(0);
  first->clear_info();
  first->clear_name();
  const QJsonArray days = zud::msgTableToJson(replyWith(outer)).toArray();
  for (int day = 0; day < 3; ++day)
    EXPECT_EQ(compact(days.at(day).toObject().value("Rows")), "[]") << "day " << day;
}

TEST(TableToJsonTest, TradingPeriodsBorrowTheirColumns) {
  Table outer;
  outer.set_name("FenShiLishi");
  addColumn(&outer, "JieGou", 116);
  addColumn(&outer, "JiaoYiShiJianDuan", 116);
  CData* structs = addData(&outer);
  CData* periods = addData(&outer);
  for (int day = 0; day < 2; ++day) {
    Table* s = structs->add_tvalues();
    // Only day 0 describes the structure. On day 1 both cells lack columns, and the period must
    // still find those remembered from the row before.
    if (day == 0) {
      s->set_name("JiaoYiShiJianDuanJieGou");
      addColumn(s, "KaiShi", 105);
      addColumn(s, "JieShu", 105);
    }
    ints(addData(s), {930});
    ints(addData(s), {1130});
    Table* p = periods->add_tvalues();
    ints(addData(p), {1300 + day});
    ints(addData(p), {1500});
  }
  // This relies on cells being converted row by row and, within a row, from left to right.
  const QJsonArray rows = zud::msgTableToJson(replyWith(outer)).toArray();
  ASSERT_EQ(rows.size(), 2);
  // Row 0: the structure table is converted (and remembered) before the period cell.
  EXPECT_EQ(compact(rows.at(0).toObject().value("JiaoYiShiJianDuan")),
            R"([{"JieShu":15,"KaiShi":13}])");
  EXPECT_EQ(compact(rows.at(1).toObject().value("JiaoYiShiJianDuan")),
            R"([{"JieShu":15,"KaiShi":13.01}])");
}

TEST(TableToJsonTest, MalformedTablesNeverReadOutside) {
  // Columns shorter than the row count, fewer data entries than descriptions, a headless
  // table shorter than its borrowed columns: the cells they lack are left out of the rows.
  Table t;
  addColumn(&t, "A", 105);
  addColumn(&t, "B", 115);
  addColumn(&t, "C", 120);
  addColumn(&t, "D", 116);
  addColumn(&t, "E", 105);
  ints(addData(&t), {1, 2, 3});
  strings(addData(&t), {"only"});
  addData(&t)->add_xvalues(16811680);
  // "D" gets an entry without a nested table and "E" gets no entry at all; neither may leave a key
  // in a row.
  addData(&t);
  EXPECT_EQ(compact(zud::msgTableToJson(replyWith(t))),
            R"([{"A":0.01,"B":"only","C":1000},{"A":0.02},{"A":0.03}])");

  Table remembered;
  addColumn(&remembered, "X", 105);
  addColumn(&remembered, "Y", 115);
  addColumn(&remembered, "Z", 105);
  Table headless;
  ints(addData(&headless), {1, 2});
  strings(addData(&headless), {"s"});
  EXPECT_EQ(compact(zud::headlessTableToJson(headless, remembered)),
            R"([{"X":0.01,"Y":"s"},{"X":0.02}])");
  // Without remembered columns there are no names to pair the data with, so its two rows are
  // dropped.
  EXPECT_EQ(compact(zud::headlessTableToJson(headless, Table())), "[]");

  // Many column descriptions over one short column do not multiply into empty cells.
  Table wide;
  // Only "K0" has data, so the result holds 2 cells and not 1000 * 2.
  for (int c = 0; c < 1000; ++c) addColumn(&wide, "K" + std::to_string(c), 105);
  ints(addData(&wide), {5, 6});
  EXPECT_EQ(compact(zud::msgTableToJson(replyWith(wide))), R"([{"K0":0.05},{"K0":0.06}])");
}

TEST(TableToJsonTest, DuplicateNamesInAMalformedTable) {
  Table t;
  addColumn(&t, "K", 105);
  addColumn(&t, "K", 115);
  ints(addData(&t), {1, 2});
  strings(addData(&t), {"later"});
  // In row 0 the later column overwrites the number. In row 1 it has no cell, and that lack must
  // not remove the 0.02 already set under the same key.
  EXPECT_EQ(compact(zud::msgTableToJson(replyWith(t))), R"([{"K":"later"},{"K":0.02}])");
}

// Both columns are full here, so the later one wins without any cell missing.
TEST(TableToJsonTest, DuplicateColumnNamesKeepTheLaterColumn) {
  Table t;
  addColumn(&t, "K", 105);
  addColumn(&t, "K", 115);
  ints(addData(&t), {1});
  strings(addData(&t), {"later"});
  EXPECT_EQ(compact(zud::msgTableToJson(replyWith(t))), R"([{"K":"later"}])");
}

}  // namespace

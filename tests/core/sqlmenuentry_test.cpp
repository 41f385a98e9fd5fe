/*
 * Exercises a two-level list model of blocks and their members, which takes JSON arrays and is
 * read back through getters, flat windows, model indexes and two signals. The first argument of an
 * update is a sort flag: 0 fills an empty block list or replaces the values of rows matched by
 * Obj, while 1 passes the order of the rows. Values are stored as they arrive, and their display
 * texts appear once showRows has covered the row. Reading a row's update flag clears it, so
 * several tests read it once before the step they check. The last test routes Qt's messages into a
 * log file and examines the line an update writes there.
 */
#include "bridge/sqlmenuentry.h"
#include "settings/logfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Builds the JSON for a fill or a sort. The order of the list becomes the order of the array, and
// duplicates and unknown names pass through unchanged, which the sort tests rely on.
QString blocks(const QStringList& objs) {
  QJsonArray array;
  for (const QString& obj : objs)
    array.append(QJsonObject{{"Obj", obj}, {"ZhongWenJianCheng", obj + "-name"}});
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Takes whole row objects, for updates that carry values or leave out fields that blocks() would
// add.
QString rows(const QJsonArray& array) {
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Counts the model's two signals.
struct SignalCounts {
  // The lambdas capture this and the connections have no context object, so the counter must stay
  // at its address and the model must not emit once the counter is gone. Signals from before
  // construction, such as those of SetUp, are not counted.
  explicit SignalCounts(SqlMenuEntry& model) {
    QObject::connect(&model, &SqlMenuEntry::updateBlockDataSignal, [this] { ++blockSignals; });
    QObject::connect(&model, &SqlMenuEntry::updateBlockChildDataSignal,
                     [this](const QVariant& obj) { childSignals.append(obj.toString()); });
  }
  int blockSignals = 0;
  QStringList childSignals;
};

// Four blocks B0..B3; block 1 has the members M0 and M1 and is the expanded one.
class BlockTree : public ::testing::Test {
 protected:
  void SetUp() override {
    model.updateBlockDataSlots(0, blocks({"B0", "B1", "B2", "B3"}));
    // The sort flag is needed here: this slot refuses to fill a block without members when the
    // flag is 0. With 1 it also sets expandPosition to 1. The blocks must exist first, since a
    // parent position outside the list is refused.
    model.updateBlockChildDataSlots(1, 1, blocks({"M0", "M1"}));
  }

  // Despite its name, count is the exclusive end of the window and not a length: 3 and 5 give the
  // flat rows 3 and 4. The call also has the side effect of writing the display texts of the rows
  // it shows.
  QStringList shownObjs(int start, int count, int parent) {
    QStringList objs;
    for (const QJsonValue& row : model.showRows(start, count, parent))
      objs.append(row["Obj"].toString());
    return objs;
  }

  SqlMenuEntry model;
};

TEST(SqlMenuEntry, FirstBlockUpdateCreatesNumberedRowsAndSignalsOnce) {
  SqlMenuEntry model;
  SignalCounts counts(model);
  model.updateBlockDataSlots(0, blocks({"B0", "B1", "B2"}));
  EXPECT_EQ(counts.blockSignals, 1);
  ASSERT_EQ(model.rowCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const QModelIndex index = model.index(i, 0);
    EXPECT_EQ(model.data(index, SqlMenuEntry::Head).toString(), "+");
    EXPECT_EQ(model.data(index, SqlMenuEntry::XuHao).toString(), QString::number(i + 1));
    EXPECT_EQ(model.data(index, SqlMenuEntry::Obj).toString(), QString("B%1").arg(i));
    // Only Obj is taken when a row is built; the rest waits for display.
    EXPECT_EQ(model.data(index, SqlMenuEntry::ZhongWenJianCheng).toString(), "");
  }
  // The roles run without a gap from 257, which is Qt::UserRole + 1, to 289: 257 + 33 - 1 = 289.
  // Adding or removing a role changes the count and the last number together.
  EXPECT_EQ(model.columnCount(), 33);
  EXPECT_EQ(model.roleNames().size(), 33);
  EXPECT_EQ(model.roleNames().value(257), "Head");
  EXPECT_EQ(model.roleNames().value(289), "LiuTongShiZhi");
}

TEST(SqlMenuEntry, SortReversesTheBlocksAndTheirIndex) {
  SqlMenuEntry model;
  model.updateBlockDataSlots(0, blocks({"B0", "B1", "B2"}));
  // Flag 1 on a filled model moves the existing rows into the order of the array. B0 goes from
  // position 0 to 2, and the lookup by name has to follow, or later value updates would land on
  // the wrong row.
  model.updateBlockDataSlots(1, blocks({"B2", "B1", "B0"}));
  EXPECT_EQ(model.get(0, -1, SqlMenuEntry::Obj).toString(), "B2");
  EXPECT_EQ(model.get(2, -1, SqlMenuEntry::Obj).toString(), "B0");
  EXPECT_EQ(model.getExpandPosition("B0"), 2);
  EXPECT_EQ(model.getExpandPosition("B2"), 0);
  // XuHao travels with its row.
  EXPECT_EQ(model.get(0, -1, SqlMenuEntry::XuHao).toString(), "3");
}

TEST(SqlMenuEntry, ValueUpdateReplacesTheRowAndItsTextsWaitForDisplay) {
  SqlMenuEntry model;
  model.updateBlockDataSlots(0, blocks({"B0", "B1"}));
  // A freshly built row starts with its flag set. The first read returns 1 and resets it, so the
  // second returns 0.
  EXPECT_EQ(model.getRowDataUpdateFlag(1, -1), 1);
  EXPECT_EQ(model.getRowDataUpdateFlag(1, -1), 0);
  // Clears the flag of B0, so that the 0 expected after the update proves that changing B1 left
  // this row alone.
  model.getRowDataUpdateFlag(0, -1);

  model.updateBlockDataSlots(0, rows({QJsonObject{{"Obj", "B1"}, {"ZuiXinJia", 12.3}}}));
  EXPECT_EQ(model.getRowDataUpdateFlag(1, -1), 1);
  EXPECT_EQ(model.getRowDataUpdateFlag(1, -1), 0);
  EXPECT_EQ(model.getRowDataUpdateFlag(0, -1), 0);
  EXPECT_EQ(model.getRowData(1, -1).toJsonObject().value("ZuiXinJia").toDouble(), 12.3);
  // The incoming object has neither Head nor XuHao, yet both survive: this slot carries them over
  // to the new row. updateData with the sort flag set does not, as a later test shows.
  EXPECT_EQ(model.get(1, -1, SqlMenuEntry::Head).toString(), "+");
  EXPECT_EQ(model.get(1, -1, SqlMenuEntry::XuHao).toString(), "2");
  EXPECT_EQ(model.get(1, -1, SqlMenuEntry::ZuiXinJia).toString(), "");
  // Displaying the rows turns the stored number 12.3 into the text "12.30". Until then get()
  // answers with an empty text, although getRowData already holds the number.
  model.showRows(0, 10, -1);
  EXPECT_EQ(model.get(1, -1, SqlMenuEntry::ZuiXinJia).toString(), "12.30");
}

TEST_F(BlockTree, ShowsBlocksThenTheExpandedMembersThenTheRest) {
  const QJsonArray shown = model.showRows(0, 10, 1);
  ASSERT_EQ(shown.size(), 6);
  struct Expected {
    const char* obj;
    const char* head;
    int color;
    // Members are numbered from 1 within their block and don't shift the blocks after them: B2
    // sits at flat position 4 but keeps number 3.
    int xuHao;
  } expected[] = {{"B0", "+", 0, 1},  {"B1", "-", 0, 2}, {"M0", "  ", 1, 1},
                  {"M1", "  ", 1, 2}, {"B2", "+", 0, 3}, {"B3", "+", 0, 4}};
  for (int i = 0; i < 6; ++i) {
    const QJsonObject row = shown[i].toObject();
    EXPECT_EQ(row["Obj"].toString(), expected[i].obj) << i;
    EXPECT_EQ(row["Head"].toString(), expected[i].head) << i;
    EXPECT_EQ(row["Color"].toInt(), expected[i].color) << i;
    EXPECT_EQ(row["XuHao"].toInt(), expected[i].xuHao) << i;
    // Head, Color, XuHao and the 31 texts from Obj on.
    EXPECT_EQ(row.size(), 34) << i;
  }
}

TEST_F(BlockTree, WindowsOfTheFlatTree) {
  struct Case {
    // start and count are flat positions with the expanded members counted in. With parent 1 the
    // order is B0, B1, M0, M1, B2, B3 at 0 to 5, so {3, 5} yields M1 and B2, and {3, 3} is empty.
    // A negative start is raised to 0 and an end past the last row is cut.
    int start, count, parent;
    QStringList objs;
    const char* why;
  } cases[] = {
      {3, 5, 1, {"M1", "B2"}, "starts inside the members"},
      {2, 3, 1, {"M0"}, "the first member alone"},
      {4, 6, 1, {"B2", "B3"}, "after the members"},
      {0, 2, 1, {"B0", "B1"}, "before the members"},
      {5, 100, 1, {"B3"}, "ends at the last block"},
      {0, 10, -1, {"B0", "B1", "B2", "B3"}, "nothing expanded"},
      {0, 10, 0, {"B0", "B1", "B2", "B3"}, "an expanded block without members"},
      {0, 10, 9, {"B0", "B1", "B2", "B3"}, "an expanded block that does not exist"},
      {-3, 2, 1, {"B0", "B1"}, "a negative start counts from the top"},
      {7, 10, 1, {}, "a start past the end"},
      {3, 3, 1, {}, "an empty window"},
  };
  for (const Case& c : cases) EXPECT_EQ(shownObjs(c.start, c.count, c.parent), c.objs) << c.why;
}

TEST_F(BlockTree, DisplayTextsFollowTheirFormats) {
  // Prices and percentages get two decimals and volumes none: 12.3 becomes "12.30", 1234.6 becomes
  // "1235" and 9.5 becomes "10". The tiny negative -0.004 rounds to zero but keeps its sign,
  // giving "-0.00".
  model.updateBlockChildDataSlots(0, 1,
                                  rows({QJsonObject{{"Obj", "M1"},
                                                    {"ZhongWenJianCheng", "浦发银行"},
                                                    {"HangYe", "银行"},
                                                    {"ZuiXinJia", 12.3},
                                                    {"ChengJiaoLiang", 1234.6},
                                                    {"ZuoShou", 9.5},
                                                    {"ZhangFu", "not a number"},
                                                    {"ChengJiaoFangXiang", -0.004}}}));
  // B0, B1 and M0 take the flat positions 0 to 2, so the window from 3 to 4 holds M1 alone.
  const QJsonObject row = model.showRows(3, 4, 1)[0].toObject();
  EXPECT_EQ(row["Obj"].toString(), "M1");
  EXPECT_EQ(row["ZhongWenJianCheng"].toString(), "浦发银行");
  EXPECT_EQ(row["HangYe"].toString(), "银行");
  EXPECT_EQ(row["ZuiXinJia"].toString(), "12.30");
  EXPECT_EQ(row["ChengJiaoLiang"].toString(), "1235");
  EXPECT_EQ(row["ZuoShou"].toString(), "10");
  EXPECT_EQ(row["ZhenFu"].toString(), "0.00") << "missing counts as 0";
  EXPECT_EQ(row["ZhangFu"].toString(), "0.00") << "non-numeric counts as 0";
  EXPECT_EQ(row["NeiPan"].toString(), "0");
  EXPECT_EQ(row["ChengJiaoFangXiang"].toString(), "-0.00");
  EXPECT_EQ(row["XuHao"].toInt(), 2) << "the member keeps its number";
  EXPECT_EQ(model.get(1, 1, SqlMenuEntry::ZuiXinJia).toString(), "12.30");
}

TEST_F(BlockTree, MemberUpdateOfAnotherBlockChangesNothing) {
  model.updateBlockChildDataSlots(1, 2, blocks({"N0"}));  // fills block 2, leaves expandPosition
  // The fill with the sort flag moved the expansion from block 1 to block 2. Block 1 still has its
  // members but is no longer the expanded one, which is what makes the next member update a
  // foreign one.
  ASSERT_EQ(model.expandPosition(), 2);
  SignalCounts counts(model);
  model.getRowDataUpdateFlag(1, 0);
  model.updateBlockChildDataSlots(0, 1, rows({QJsonObject{{"Obj", "M0"}, {"ZuiXinJia", 5}}}));
  EXPECT_TRUE(counts.childSignals.isEmpty());
  EXPECT_EQ(model.getRowDataUpdateFlag(1, 0), 0);
  EXPECT_FALSE(model.getRowData(1, 0).toJsonObject().contains("ZuiXinJia"));
}

// The signal carries the Obj of the parent block, B1, and not that of the changed member M0.
TEST_F(BlockTree, MemberUpdateOfTheExpandedBlockSignalsWithItsObj) {
  SignalCounts counts(model);
  model.updateBlockChildDataSlots(0, 1, rows({QJsonObject{{"Obj", "M0"}, {"ZuiXinJia", 5}}}));
  EXPECT_EQ(counts.childSignals, QStringList{"B1"});
  EXPECT_EQ(model.getRowDataUpdateFlag(1, 0), 1);
}

TEST_F(BlockTree, MemberFillWithoutSortFlagIsRefused) {
  SignalCounts counts(model);
  // Block 3 has no members yet, so with flag 0 there is nothing to match and the slot adds
  // nothing. updateChildData does fill in the same situation.
  model.updateBlockChildDataSlots(0, 3, blocks({"X0"}));
  EXPECT_EQ(model.getParentChildsCount(3), 0);
  EXPECT_TRUE(counts.childSignals.isEmpty());
  EXPECT_EQ(model.expandPosition(), 1);
}

TEST_F(BlockTree, MalformedDocumentsEmitNothingOrKeepTheRows) {
  SignalCounts counts(model);
  // Text that doesn't parse ends the update before the signal. Valid JSON of the wrong shape,
  // further down, gets as far as the signal.
  model.updateBlockDataSlots(0, "[{\"Obj\":");
  model.updateBlockChildDataSlots(1, 1, "{bad");
  EXPECT_EQ(counts.blockSignals, 0);
  EXPECT_TRUE(counts.childSignals.isEmpty());

  // Not arrays: logged, the rows stay, and the signal still tells QML to look again.
  model.updateBlockDataSlots(0, "{\"Obj\":\"B0\"}");
  model.updateBlockChildDataSlots(0, 1, "{\"Obj\":\"M0\"}");
  EXPECT_EQ(counts.blockSignals, 1);
  EXPECT_EQ(counts.childSignals, QStringList{"B1"});

  // Elements that are no objects or name nobody are skipped.
  model.updateBlockDataSlots(0, "[1, \"x\", null, [], {\"Obj\":\"nobody\"}, {}]");
  model.updateBlockChildDataSlots(0, 1, "[1, {\"Obj\":\"nobody\"}]");
  EXPECT_EQ(shownObjs(0, 10, 1), (QStringList{"B0", "B1", "M0", "M1", "B2", "B3"}));
  EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(BlockTree, PositionsFromQmlThatNameNoRowAnswerEmpty) {
  // Each pair is a block position and a member position, where member -1 means the block itself.
  // The pairs sit just outside the valid ranges: 4 is one past B3, 2 is one past M1, and block 0
  // has no members at all.
  const int bad[][2] = {{-1, -1}, {4, -1}, {1, 2}, {1, -2}, {0, 0}, {99, 0}, {-5, 3}};
  for (const auto& at : bad) {
    EXPECT_FALSE(model.get(at[0], at[1], SqlMenuEntry::Obj).isValid()) << at[0] << "," << at[1];
    EXPECT_EQ(model.getRowDataUpdateFlag(at[0], at[1]), 0);
    EXPECT_TRUE(model.getRowData(at[0], at[1]).toJsonObject().isEmpty());
  }
  EXPECT_EQ(model.getParentChildsCount(7), 0);
  EXPECT_EQ(model.getParentChildsCount(-1), 0);
  // An unknown name answers 0, which is also the position of the first block. A caller can't tell
  // the two apart from this value alone.
  EXPECT_EQ(model.getExpandPosition("nobody"), 0);
  EXPECT_EQ(model.getExpandPositionChildCount("B1"), 2);
  EXPECT_FALSE(model.get(1, -1).isValid()) << "role 0 is no role of the model";
  EXPECT_FALSE(model.get(1, -1, 999).isValid());
  SignalCounts counts(model);
  model.updateBlockChildDataSlots(1, 17, blocks({"M0"}));
  model.updateBlockChildDataSlots(1, -1, blocks({"M0"}));
  EXPECT_TRUE(counts.childSignals.isEmpty());

  EXPECT_FALSE(model.index(4, 0).isValid());
  EXPECT_FALSE(model.index(-1, 0).isValid());
  EXPECT_FALSE(model.index(0, 33).isValid());
  EXPECT_FALSE(model.index(2, 0, model.index(1, 0)).isValid());
  // Both levels use row 1 here: the inner index is block B1 and the outer one its member M1. The
  // parent of a member leads back to the block's row, while a block has no valid parent.
  const QModelIndex member = model.index(1, 0, model.index(1, 0));
  ASSERT_TRUE(member.isValid());
  EXPECT_EQ(model.parent(member).row(), 1);
  EXPECT_FALSE(model.parent(model.index(1, 0)).isValid());
  EXPECT_EQ(model.rowCount(model.index(1, 0)), 2);
}

TEST(SqlMenuEntry, EmptyModelAnswersEmpty) {
  SqlMenuEntry model;
  EXPECT_TRUE(model.showRows(0, 10, -1).isEmpty());
  EXPECT_FALSE(model.get(0, -1, SqlMenuEntry::Obj).isValid());
  EXPECT_EQ(model.getRowDataUpdateFlag(0, -1), 0);
  EXPECT_TRUE(model.getRowData(0, -1).toJsonObject().isEmpty());
  EXPECT_EQ(model.getExpandPositionChildCount("B0"), 0);
}

// A sort that names fewer blocks, or one block twice, drops the others and leaves an index
// in which every entry names the row it points at.
TEST_F(BlockTree, ShrinkingAndDuplicatedSortsLeaveNoStaleIndex) {
  // The four names leave two rows. B3 takes position 0, the unknown name creates nothing, B1 takes
  // 1 and the second B3 is ignored. B0 and B2 are not named and leave the model.
  model.updateBlockDataSlots(1, blocks({"B3", "nobody", "B1", "B3"}));
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.getExpandPosition("B3"), 0);
  EXPECT_EQ(model.getExpandPosition("B1"), 1);
  EXPECT_EQ(model.getExpandPosition("B0"), 0) << "a block that left is unknown";
  EXPECT_EQ(model.getExpandPositionChildCount("B0"), 0);
  EXPECT_EQ(model.getExpandPositionChildCount("B1"), 2);
  EXPECT_EQ(model.expandPosition(), 1) << "the expanded block keeps its members";

  // Values for blocks that left reach no other row.
  model.showRows(0, 10, -1);
  // Both remaining flags are cleared, so a stale entry for B0 or B2 that still pointed at position
  // 0 or 1 would show up as a 1 below.
  model.getRowDataUpdateFlag(0, -1);
  model.getRowDataUpdateFlag(1, -1);
  model.updateBlockDataSlots(0, rows({QJsonObject{{"Obj", "B0"}, {"ZuiXinJia", 1}},
                                      QJsonObject{{"Obj", "B2"}, {"ZuiXinJia", 2}}}));
  EXPECT_EQ(model.getRowDataUpdateFlag(0, -1), 0);
  EXPECT_EQ(model.getRowDataUpdateFlag(1, -1), 0);
  EXPECT_EQ(shownObjs(0, 10, 1), (QStringList{"B3", "B1", "M0", "M1"}));

  // The expanded block leaving the model clears the expansion.
  model.updateBlockDataSlots(1, blocks({"B3"}));
  EXPECT_EQ(model.expandPosition(), -1);
  EXPECT_EQ(shownObjs(0, 10, 1), QStringList{"B3"});

  // Everything gone: every getter still answers.
  model.updateBlockDataSlots(1, blocks({}));
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_TRUE(model.showRows(0, 10, 0).isEmpty());
  EXPECT_EQ(model.getExpandPosition("B3"), 0);
}

TEST_F(BlockTree, ShrinkingMemberSortLeavesNoStaleIndex) {
  // M1 named twice becomes a single member at position 0, and M0 is dropped. The update for both
  // names must then reach M1 alone: an old entry for M0 at position 0 would overwrite the row.
  model.updateBlockChildDataSlots(1, 1, blocks({"M1", "M1"}));
  ASSERT_EQ(model.getParentChildsCount(1), 1);
  model.getRowDataUpdateFlag(1, 0);
  model.updateBlockChildDataSlots(0, 1,
                                  rows({QJsonObject{{"Obj", "M0"}, {"ZuiXinJia", 1}},
                                        QJsonObject{{"Obj", "M1"}, {"ZuiXinJia", 2}}}));
  EXPECT_EQ(model.getRowDataUpdateFlag(1, 0), 1);
  EXPECT_EQ(model.getRowData(1, 0).toJsonObject().value("Obj").toString(), "M1");
  EXPECT_EQ(shownObjs(0, 10, 1), (QStringList{"B0", "B1", "M1", "B2", "B3"}));
}

TEST_F(BlockTree, InvokableVariantsUpdateWithoutSignals) {
  SignalCounts counts(model);
  // Sort flag while something is expanded: a plain replacement that drops Head and XuHao.
  model.updateData(1, rows({QJsonObject{{"Obj", "B2"}, {"ZuiXinJia", 3}}}));
  EXPECT_EQ(model.get(2, -1, SqlMenuEntry::Head).toString(), "");
  EXPECT_EQ(model.get(2, -1, SqlMenuEntry::XuHao).toString(), "");
  EXPECT_EQ(model.getRowDataUpdateFlag(2, -1), 1);

  model.updateChildData(0, 1, rows({QJsonObject{{"Obj", "M1"}, {"ZuiXinJia", 4}}}));
  EXPECT_EQ(model.get(1, 1, SqlMenuEntry::XuHao).toString(), "2");
  EXPECT_EQ(model.getRowData(1, 1).toJsonObject().value("ZuiXinJia").toDouble(), 4);

  // A first member fill through the variant fills whatever the flag, leaving the expansion.
  model.updateChildData(0, 3, blocks({"X0", "X1"}));
  EXPECT_EQ(model.getParentChildsCount(3), 2);
  EXPECT_EQ(model.expandPosition(), 1);

  // A member reindex only names positions that exist.
  model.updateChildData(1, 3, blocks({"X1", "X0", "X2"}));
  model.updateChildData(0, 3, rows({QJsonObject{{"Obj", "X2"}, {"ZuiXinJia", 1}}}));
  EXPECT_EQ(model.getParentChildsCount(3), 2);

  model.updateData(0, "not json");
  model.updateChildData(0, 9, blocks({"Z"}));
  EXPECT_EQ(counts.blockSignals, 0);
  EXPECT_TRUE(counts.childSignals.isEmpty());
}

TEST(SqlMenuEntry, InvokableSortReindexesOnlyWhileNothingIsExpanded) {
  SqlMenuEntry model;
  model.updateData(0, blocks({"B0", "B1", "B2"}));
  // With nothing expanded, the flag rebuilds the lookup and moves no rows. B2 now maps to 0
  // although row 0 still holds B0, and B9 would be at 3, outside the three rows, so it stays
  // unknown.
  model.updateData(1, blocks({"B2", "B1", "B0", "B9"}));
  // The list keeps its order; the index follows the array, and only inside the list.
  EXPECT_EQ(model.get(0, -1, SqlMenuEntry::Obj).toString(), "B0");
  EXPECT_EQ(model.getExpandPosition("B2"), 0);
  EXPECT_EQ(model.getExpandPosition("B9"), 0);
  model.updateData(0, rows({QJsonObject{{"Obj", "B9"}, {"ZuiXinJia", 1}}}));
  EXPECT_EQ(model.getRowDataUpdateFlag(0, -1), 1) << "the first fill";
  EXPECT_EQ(model.getRowDataUpdateFlag(0, -1), 0) << "B9 reached no row";
}

// The client log's file of a test, on a fixed clock.
LogFile* gLog = nullptr;

// Qt takes a plain function as its handler, so the log has to come from a global. Messages are
// dropped while gLog is null. The fixed date also decides the file name the test opens later.
void toLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (gLog) gLog->write(type, context, text, QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
}

// A gateway's code of thousands of characters in a row update: the debug line keeps the row's
// position and name after it.
TEST(SqlMenuEntry, ALongCodeLeavesThePositionAndNameInTheUpdatesDebugLine) {
  // The output level is shared by the whole process. It is saved here and put back after the
  // update, so that other tests keep their own level.
  const int savedLevel = gLogOutputLevel.load();
  gLogOutputLevel = 4;
  QTemporaryDir folder;
  // Declared after folder, so it is destroyed first and the directory is removed after the log is
  // gone.
  LogFile log(folder.path());
  SqlMenuEntry model;
  // Quote marks are the costly case for length: each one needs a backslash in JSON, so 3000
  // characters take 6000 there.
  const QString code(3000, QLatin1Char('"'));
  // The fill runs before the handler is installed, so its messages stay out of the file. The long
  // code gets position 1, the index expected at the end of the line.
  model.updateData(0, blocks({"B0", code}));
  gLog = &log;
  const QtMessageHandler previous = qInstallMessageHandler(toLog);
  model.updateData(
      0, rows({QJsonObject{{"Obj", code}, {"ZuiXinJia", 1}, {"ZhongWenJianCheng", "Bank"}}}));
  // The old handler returns before gLog is reset and before the local log goes out of scope, so no
  // later message can reach a destroyed log.
  qInstallMessageHandler(previous);
  gLog = nullptr;
  gLogOutputLevel = savedLevel;

  QFile file(folder.filePath(QStringLiteral("log/2024-05-20.log")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray line;
  // The file is read without text translation and split at the line feed, so the carriage return
  // stays on each piece. That is why the expected ending contains \r. If several lines match, the
  // last one is kept.
  for (const QByteArray& each : file.readAll().split('\n'))
    if (each.contains("updateData obj:")) line = each;
  ASSERT_FALSE(line.isEmpty());
  EXPECT_TRUE(line.endsWith("index: 1 \"Bank\" File:() Line:(0)\r")) << line.right(200).constData();
  EXPECT_LT(line.size(), kLogMessageChars) << "the log kept the line whole";
}

}  // namespace

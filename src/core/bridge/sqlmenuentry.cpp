/*
 * Keeps a two-level tree, blocks and their members, filled from JSON arrays and read back as role
 * texts, raw objects or ready display rows. An update is parsed, then either fills an empty list,
 * applies an order (sort flag 1) or replaces the rows found by their Obj code. Beside each list
 * stands an index from Obj to position, which has to match the list. A replaced row is announced
 * by its updateFlag, not by dataChanged, and its number texts are formatted only when showRows()
 * displays it.
 */
#include "bridge/sqlmenuentry.h"

#include "settings/logline.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonValue>

// Names in the initialiser are looked up in MenuEntryRow.
const MenuEntryRow::Role MenuEntryRow::kRoles[MenuEntryRow::kRoleCount] = {
    {"Head", kLabel},
    {"XuHao", kLabel},
    {"Obj", kMemberText},
    {"ZhongWenJianCheng", kMemberText},
    {"ZuiXinJia", 2},
    {"ZhangDie", 2},
    {"ZhangFu", 2},
    {"ChengJiaoLiang", 0},
    {"HuanShou", 2},
    {"XianShou", 0},
    {"ChengJiaoE", 0},
    {"FenZhongZhangFu5", 2},
    {"ZuoShou", 0},
    {"KaiPanJia", 2},
    {"ZuiGaoJia", 2},
    {"ZuiDiJia", 2},
    {"HangYe", kMemberText},
    {"ShiYingLv", 2},
    {"ShiJingLv", 2},
    {"ShiXiaoLv", 2},
    {"WeiTuoMaiRuJia1", 2},
    {"WeiTuoMaiChuJia1", 2},
    {"NeiPan", 0},
    {"WaiPan", 0},
    {"ZhenFu", 2},
    {"LiangBi", 2},
    {"JunJia", 2},
    {"WeiBi", 2},
    {"WeiCha", 2},
    {"ChengJiaoBiShu", 0},
    {"ChengJiaoFangXiang", 2},
    {"ZongShiZhi", 2},
    {"LiuTongShiZhi", 2},
};

namespace {

// Positions in kRoles, and so in a row's texts; they must follow the table when its order changes.
const int kHead = 0;
const int kXuHao = 1;
const int kObj = 2;
const int kName = 3;

// Null, arrays, objects and absent members give an empty text.
QString memberText(const QJsonValue& value) {
  return value.isString() || value.isDouble() || value.isBool() ? value.toVariant().toString()
                                                                : QString();
}

// An element that is not an object is read as an empty one, so its code is empty.
QString objOf(const QJsonValue& element) {
  return memberText(element.toObject().value(QLatin1String("Obj")));
}

// Parses data as the rows of an update: false, with the error code logged (and data, when
// withData), when it does not parse. *isArray tells whether the document is an array.
bool parseRows(const QString& data, const char* errorText, bool withData, QJsonArray* rows,
               bool* isArray) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    if (withData)
      qDebug() << errorText << error.error << " data:" << data;
    else
      qDebug() << errorText << error.error;
    return false;
  }
  *isArray = document.isArray();
  *rows = document.array();
  // A valid document that is not an array also ends here, with no rows; the callers tell it apart
  // by isArray.
  return true;
}

// The rows of a block update: false when data does not parse; a document that is not an array
// is logged.
bool blockRows(const QString& data, QJsonArray* rows, bool* isArray) {
  if (!parseRows(data, "updateData: err:", true, rows, isArray)) return false;
  if (!*isArray) qDebug() << "updateData err";
  return true;
}

// Replaces n's row by the one built from element and marks it changed; keepLabels keeps the
// old Head and XuHao texts.
void replaceRow(MenuNode& n, const QJsonValue& element, bool keepLabels) {
  // The new row holds just the raw object and its Obj text; the shown texts wait for
  // refreshTexts().
  MenuEntryRow row = MenuEntryRow::fromJson(element.toObject());
  if (keepLabels) {
    row.texts[kHead] = n.row.texts[kHead];
    row.texts[kXuHao] = n.row.texts[kXuHao];
  }
  n.row = std::move(row);
  n.updateFlag = 1;
}

}  // namespace

MenuEntryRow MenuEntryRow::fromJson(const QJsonObject& object) {
  MenuEntryRow row;
  row.rawData = object;
  // Obj is read at once because the position indexes are keyed by it; formatting is left to
  // refreshTexts(), so rows that are not displayed cost none.
  row.texts[kObj] = memberText(object.value(QLatin1String("Obj")));
  return row;
}

void MenuEntryRow::refreshTexts() {
  // Negative decimals copy the member as text. Otherwise it is written with that many decimals:
  // with 2, 3.14159 becomes "3.14". A member that is absent or not a JSON number counts as 0 and
  // becomes "0.00".
  for (int i = kFirstShown; i < kRoleCount; ++i) {
    const QJsonValue value = rawData.value(QLatin1String(kRoles[i].name));
    texts[i] = kRoles[i].decimals < 0 ? memberText(value)
                                      : QString::number(value.toDouble(), 'f', kRoles[i].decimals);
  }
}

SqlMenuEntry::SqlMenuEntry(QObject* parent) : QAbstractItemModel(parent) {}

SqlMenuEntry::~SqlMenuEntry() = default;

int SqlMenuEntry::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(mRootEntrys.size());
  const MenuNode* n = static_cast<const MenuNode*>(parent.internalPointer());
  return n ? int(n->children.size()) : 0;
}

int SqlMenuEntry::columnCount(const QModelIndex&) const { return MenuEntryRow::kRoleCount; }

QModelIndex SqlMenuEntry::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= MenuEntryRow::kRoleCount) return QModelIndex();
  if (!parent.isValid()) {
    if (row >= int(mRootEntrys.size())) return QModelIndex();
    // The index carries the node's address. Sorting moves the owning pointers and not the nodes,
    // so a surviving node keeps its address.
    return createIndex(row, column, mRootEntrys[size_t(row)].get());
  }
  const MenuNode* block = static_cast<const MenuNode*>(parent.internalPointer());
  if (!block || row >= int(block->children.size())) return QModelIndex();
  return createIndex(row, column, block->children[size_t(row)].get());
}

QModelIndex SqlMenuEntry::parent(const QModelIndex& child) const {
  if (!child.isValid()) return QModelIndex();
  const MenuNode* n = static_cast<const MenuNode*>(child.internalPointer());
  if (!n || !n->parent) return QModelIndex();
  // The block's position is searched by address, which stays right after a reorder. Blocks
  // themselves have no parent node and returned above.
  for (size_t i = 0; i < mRootEntrys.size(); ++i) {
    if (mRootEntrys[i].get() == n->parent) return createIndex(int(i), 0, n->parent);
  }
  return QModelIndex();
}

QVariant SqlMenuEntry::data(const QModelIndex& index, int role) const {
  // Relies on the roles running without gaps from Head in the order of kRoles, as roleNames()
  // numbers them. The column plays no part, and the text is the one last stored by rowToJson().
  if (!index.isValid() || role < Head || role > LiuTongShiZhi) return QVariant();
  const MenuNode* n = static_cast<const MenuNode*>(index.internalPointer());
  return n ? QVariant(n->row.texts[size_t(role - Head)]) : QVariant();
}

QHash<int, QByteArray> SqlMenuEntry::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < MenuEntryRow::kRoleCount; ++i)
    names.insert(Head + i, MenuEntryRow::kRoles[i].name);
  return names;
}

MenuNode* SqlMenuEntry::memberUpdate(int index, const QString& data, QJsonArray* rows,
                                     bool* isArray) const {
  // Parsing comes first, so a broken document is logged whatever the index. Null tells the caller
  // to stop: the data did not parse or index names no block.
  if (!parseRows(data, "appendChildData: err:", false, rows, isArray)) return nullptr;
  MenuNode* block = node(index, -1);
  if (block && !*isArray) qDebug() << "NoUpdate :";
  return block;
}

MenuNode* SqlMenuEntry::node(int parent, int child) const {
  if (parent < 0 || parent >= int(mRootEntrys.size())) return nullptr;
  MenuNode* block = mRootEntrys[size_t(parent)].get();
  // A child of -1 stands for the block itself; other positions outside the members give null.
  if (child == -1) return block;
  if (child < 0 || child >= int(block->children.size())) return nullptr;
  return block->children[size_t(child)].get();
}

int SqlMenuEntry::positionOf(const QHash<QString, int>& index, const NodeList& list,
                             const QString& obj) {
  const int position = index.value(obj, -1);
  // The position is checked against the list, so a caller may use every result except -1 as a
  // subscript.
  return position >= 0 && position < int(list.size()) ? position : -1;
}

void SqlMenuEntry::fill(NodeList& list, QHash<QString, int>& index, MenuNode* parent,
                        const QJsonArray& array) {
  for (int i = 0; i < array.size(); ++i) {
    auto n = std::make_unique<MenuNode>();
    n->row = MenuEntryRow::fromJson(array.at(i).toObject());
    // A null parent means the block list, whose rows start collapsed with "+"; members have no
    // Head. XuHao counts from 1.
    n->row.texts[kHead] = parent ? QString() : QStringLiteral("+");
    n->row.texts[kXuHao] = QString::number(i + 1);
    n->parent = parent;
    n->updateFlag = 1;
    // Entered before the push, while the size is still the new row's position. When a code comes
    // twice, both rows stay and the index names the later one.
    index.insert(n->row.texts[kObj], int(list.size()));
    list.push_back(std::move(n));
  }
}

// Puts the rows in the array's order; rows the array does not name leave the list. The index
// is rebuilt from the new positions, so it never names a row that left or a position twice.
void SqlMenuEntry::reorder(NodeList& list, QHash<QString, int>& index, const QJsonArray& array) {
  NodeList ordered;
  QHash<QString, int> newIndex;
  // With rows A, B, C and an array C, X, A the list becomes C, A and the index C 0, A 1. X is
  // unknown and skipped; B is destroyed with the old list.
  for (const QJsonValue& element : array) {
    const QString obj = objOf(element);
    const int position = positionOf(index, list, obj);
    // A code named a second time finds its pointer already moved out, so it is skipped and no
    // empty entry gets into the list.
    if (position < 0 || !list[size_t(position)]) continue;
    newIndex.insert(obj, int(ordered.size()));
    ordered.push_back(std::move(list[size_t(position)]));
  }
  list = std::move(ordered);
  index = std::move(newIndex);
}

void SqlMenuEntry::updateBlockDataSlots(int isSortFlag, QString data) {
  QJsonArray array;
  bool isArray = false;
  if (!blockRows(data, &array, &isArray)) return;
  if (isArray) {
    if (mRootEntrys.empty()) {
      beginResetModel();
      fill(mRootEntrys, mRootIndex, nullptr, array);
      endResetModel();
    } else if (isSortFlag == 1) {
      beginResetModel();
      // Remembered by address, because its position may change. When the array does not name the
      // block, reorder() destroys it; the pointer is therefore only compared afterwards, never
      // read, and mExpandPosition stays -1.
      const MenuNode* expanded = node(mExpandPosition, -1);
      reorder(mRootEntrys, mRootIndex, array);
      // The expanded block keeps its members wherever the new order puts it.
      mExpandPosition = -1;
      for (size_t i = 0; expanded && i < mRootEntrys.size(); ++i) {
        if (mRootEntrys[i].get() == expanded) mExpandPosition = int(i);
      }
      endResetModel();
    } else {
      // Rows are replaced in place: codes that are not in the list are ignored, and rows the array
      // does not name keep their data.
      for (const QJsonValue& element : array) {
        const int position = positionOf(mRootIndex, mRootEntrys, objOf(element));
        if (position >= 0) replaceRow(*mRootEntrys[size_t(position)], element, true);
      }
    }
  }
  // Also sent after a document that is not an array, which changed nothing; only data that does
  // not parse ends without it.
  emit updateBlockDataSignal();
}

void SqlMenuEntry::updateBlockChildDataSlots(int isSortFlag, int index, QString data) {
  QJsonArray array;
  bool isArray = false;
  MenuNode* block = memberUpdate(index, data, &array, &isArray);
  if (!block) return;
  if (isArray) {
    if (block->children.empty()) {
      // Members are first filled by an update with sort flag 1, which also makes this block the
      // expanded one. Any other update of an empty block ends here without the signal.
      if (isSortFlag != 1) return;
      mExpandPosition = index;
      beginResetModel();
      fill(block->children, block->childIndex, block, array);
      endResetModel();
    } else if (isSortFlag == 1) {
      beginResetModel();
      reorder(block->children, block->childIndex, array);
      endResetModel();
    } else {
      // New values are taken for the expanded block only; for another block they are dropped and
      // no signal is sent.
      if (index != mExpandPosition) return;
      for (const QJsonValue& element : array) {
        const QString obj = objOf(element);
        // Looked up directly and not through positionOf(), to tell an unknown code, skipped
        // silently, from a position past the end, which is logged.
        const int position = block->childIndex.value(obj, -1);
        if (position < 0) continue;
        if (position >= int(block->children.size())) {
          // The parts are collected in one QDebug object, which writes them as a single line when
          // it goes out of scope.
          QDebug line = qDebug();
          line << "updateChildData ";
          line.noquote() << logQuotedHead(block->row.texts[kName], kLogNameChars);
          line.quote() << " parent:" << index << " listSize:" << block->children.size() << " obj:";
          line.noquote() << logQuotedHead(obj, kLogNameChars);
          line.quote() << " pos:" << position << " out of range";
          continue;
        }
        // A member's Head is always empty, so keeping it changes nothing.
        replaceRow(*block->children[size_t(position)], element, true);
      }
    }
  }
  // Names the block by its Obj code, which still identifies it after a sort has moved it.
  emit updateBlockChildDataSignal(block->row.texts[kObj]);
}

void SqlMenuEntry::updateData(int isSortFlag, QString data) {
  qDebug() << "StockModel::updateData";
  QJsonArray array;
  bool isArray = false;
  if (!blockRows(data, &array, &isArray) || !isArray) return;
  qDebug() << "StockModel::updateData array:" << array.size() << " isSortFlag:" << isSortFlag;
  if (mRootEntrys.empty()) {
    beginResetModel();
    fill(mRootEntrys, mRootIndex, nullptr, array);
    endResetModel();
  } else if (isSortFlag == 1 && mExpandPosition == -1) {
    // Positions beyond the list would name no row; they are not entered.
    for (int i = 0; i < array.size() && i < int(mRootEntrys.size()); ++i)
      mRootIndex.insert(objOf(array.at(i)), i);
  } else {
    // Also reached with sort flag 1 while a block is expanded: the positions then stay as they are
    // and only the rows are replaced.
    for (const QJsonValue& element : array) {
      const QString obj = objOf(element);
      const int position = positionOf(mRootIndex, mRootEntrys, obj);
      if (position < 0) continue;
      // The gateway's code is cut, so that the position and the name stay in the line.
      QDebug line = qDebug();
      line << "updateData obj:";
      line.noquote() << logQuotedHead(obj, kLogNameChars);
      line.quote() << "index:" << position
                   << memberText(element.toObject().value(QLatin1String("ZhongWenJianCheng")));
      // Head and XuHao are not kept here; rowToJson() makes both from the row's place and does not
      // read the stored ones.
      replaceRow(*mRootEntrys[size_t(position)], element, false);
    }
  }
}

void SqlMenuEntry::updateChildData(int isSortFlag, int index, QString data) {
  qDebug() << "updateChildData before Size:" << mRootEntrys.size() << " "
           << QDateTime::currentDateTime().toString(QStringLiteral("yyyy:MM:dd hh:mm:ss:zzz"));
  QJsonArray array;
  bool isArray = false;
  MenuNode* block = memberUpdate(index, data, &array, &isArray);
  if (!block || !isArray) return;
  // Unlike updateBlockChildDataSlots(), this fills an empty block whatever the sort flag and
  // leaves mExpandPosition alone.
  if (block->children.empty()) {
    beginResetModel();
    fill(block->children, block->childIndex, block, array);
    endResetModel();
  } else if (isSortFlag == 1) {
    for (int i = 0; i < array.size() && i < int(block->children.size()); ++i)
      block->childIndex.insert(objOf(array.at(i)), i);
  } else {
    for (const QJsonValue& element : array) {
      const int position = positionOf(block->childIndex, block->children, objOf(element));
      if (position >= 0) replaceRow(*block->children[size_t(position)], element, true);
    }
  }
}

QJsonObject SqlMenuEntry::rowToJson(MenuEntryRow& row, int xuHao, bool isChild, bool isExpanded) {
  // Must come before the loop below, which copies the texts; the refreshed texts also stay in the
  // row for data() and get().
  row.refreshTexts();
  QJsonObject json;
  json.insert(QStringLiteral("Head"), isChild      ? QStringLiteral("  ")
                                      : isExpanded ? QStringLiteral("-")
                                                   : QStringLiteral("+"));
  json.insert(QStringLiteral("Color"), isChild ? 1 : 0);
  json.insert(QStringLiteral("XuHao"), xuHao);
  for (int i = MenuEntryRow::kFirstShown; i < MenuEntryRow::kRoleCount; ++i)
    json.insert(QLatin1String(MenuEntryRow::kRoles[i].name), row.texts[size_t(i)]);
  return json;
}

QJsonArray SqlMenuEntry::showRows(int start, int count, int parent) {
  QJsonArray rows;
  if (mRootEntrys.empty()) return rows;
  const int blocks = int(mRootEntrys.size());
  // A parent past the last block is treated as nothing expanded.
  if (parent >= blocks) parent = -1;
  if (start < 0) start = 0;
  const MenuNode* expanded = parent >= 0 ? mRootEntrys[size_t(parent)].get() : nullptr;
  const int c = expanded ? int(expanded->children.size()) : 0;

  // Take 4 blocks and parent 1 with 3 members: the lines are block 0, block 1, members 0 to 2,
  // block 2, block 3. Start 3 gives member 3 - 1 - 1 = 1. Start 5 gives member 3, past the last
  // one, and block 5 - 3 = 2.
  int member = start > parent ? start - parent - 1 : 0;
  int block = start < parent + c ? start : start - c;
  for (int e = start; e < count; ++e) {
    if (parent >= 0 && e > parent && member < c) {
      rows.append(rowToJson(expanded->children[size_t(member)]->row, member + 1, true, false));
      ++member;
      // A range that begins among the members has no usable block yet: for start 3 in the example
      // it is 3. The block after the members is parent + 1, here 2.
      if (e == start) block = parent + 1;
      continue;
    }
    // The blocks are used up, so fewer rows than asked for may be returned.
    if (block < 0 || block >= blocks) break;
    rows.append(rowToJson(mRootEntrys[size_t(block)]->row, block + 1, false, block == parent));
    ++block;
  }
  return rows;
}

QVariant SqlMenuEntry::getShowRowData(int start, int count, int parent) {
  return QVariant::fromValue(showRows(start, count, parent));
}

QVariant SqlMenuEntry::get(int parent, int index, int role) {
  if (mRootEntrys.empty()) {
    qDebug() << "Get:" << 0;
    return QVariant();
  }
  qDebug() << "Get:" << parent << "," << index;
  // An index of -1 reads the block's own row.
  const MenuNode* n = node(parent, index);
  if (!n || role < Head || role > LiuTongShiZhi) return QVariant();
  return n->row.texts[size_t(role - Head)];
}

int SqlMenuEntry::getRowDataUpdateFlag(int parent, int child) {
  MenuNode* n = node(parent, child);
  if (!n) return 0;
  const int flag = n->updateFlag;
  // Reading clears the mark, so a change is reported once; later calls return 0 until the row is
  // replaced again.
  n->updateFlag = 0;
  return flag;
}

QVariant SqlMenuEntry::getRowData(int parent, int child) {
  if (mRootEntrys.empty()) {
    qDebug() << "Get mRootEntrys.size():" << 0;
    return QVariant::fromValue(QJsonObject());
  }
  const MenuNode* n = node(parent, child);
  // The object as the update delivered it, unformatted; a place without a row gives an empty
  // object, not an invalid variant.
  return QVariant::fromValue(n ? n->row.rawData : QJsonObject());
}

int SqlMenuEntry::getParentChildsCount(int parent) {
  const MenuNode* n = node(parent, -1);
  const int count = n ? int(n->children.size()) : 0;
  qDebug() << "Get:" << parent << " childsize:" << count;
  return count;
}

int SqlMenuEntry::getExpandPosition(QVariant obj) {
  const int position = positionOf(mRootIndex, mRootEntrys, obj.toString());
  // An unknown code gives 0, the same as the first block, and getExpandPositionChildCount() then
  // counts the first block's members.
  return position < 0 ? 0 : position;
}

int SqlMenuEntry::getExpandPositionChildCount(QVariant obj) {
  const MenuNode* n = node(getExpandPosition(obj), -1);
  return n ? int(n->children.size()) : 0;
}

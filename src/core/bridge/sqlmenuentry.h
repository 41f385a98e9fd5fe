#ifndef SQLMENUENTRY_H
#define SQLMENUENTRY_H

#include <QAbstractItemModel>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

// One quote row of the block tree: a text per role and the JSON object it was built from.
struct MenuEntryRow {
  static constexpr int kRoleCount = 33;

  // A role's name and how its text is made: decimals >= 0 formats the member's number,
  // kMemberText takes the member as text, kLabel is set when the row is created.
  struct Role {
    const char* name;
    int decimals;
  };
  static constexpr int kMemberText = -1;
  static constexpr int kLabel = -2;
  // In role order from Head (Qt::UserRole + 1).
  static const Role kRoles[kRoleCount];
  // The first role refreshed from the member (Obj); the ones before it are labels.
  static constexpr int kFirstShown = 2;

  // A row whose texts are all empty but Obj, taken from the object's "Obj".
  static MenuEntryRow fromJson(const QJsonObject& object);

  // Refreshes the texts Obj to LiuTongShiZhi from rawData.
  void refreshTexts();

  std::array<QString, kRoleCount> texts;  // by role - (Qt::UserRole + 1)
  QJsonObject rawData;
};

// A block row with its member rows, or a member row of a block.
struct MenuNode {
  std::vector<std::unique_ptr<MenuNode>> children;
  MenuNode* parent = nullptr;  // the block of a member row
  MenuEntryRow row;
  int updateFlag = 0;
  QHash<QString, int> childIndex;  // a child's Obj -> its position in children
};

// Two-level tree of quote rows for QML: blocks, and the member instruments of a block. It
// keeps each row's last JSON object, turns a window of the flattened tree (the blocks up to
// the expanded one, its members, the other blocks) into display rows and marks changed rows.
// Every position that comes from QML or from an update is checked, and the Obj indexes
// always name rows that exist. GUI thread only.
class SqlMenuEntry : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    Head = Qt::UserRole + 1,
    XuHao,
    Obj,
    ZhongWenJianCheng,
    ZuiXinJia,
    ZhangDie,
    ZhangFu,
    ChengJiaoLiang,
    HuanShou,
    XianShou,
    ChengJiaoE,
    FenZhongZhangFu5,
    ZuoShou,
    KaiPanJia,
    ZuiGaoJia,
    ZuiDiJia,
    HangYe,
    ShiYingLv,
    ShiJingLv,
    ShiXiaoLv,
    WeiTuoMaiRuJia1,
    WeiTuoMaiChuJia1,
    NeiPan,
    WaiPan,
    ZhenFu,
    LiangBi,
    JunJia,
    WeiBi,
    WeiCha,
    ChengJiaoBiShu,
    ChengJiaoFangXiang,
    ZongShiZhi,
    LiuTongShiZhi
  };

  explicit SqlMenuEntry(QObject* parent = nullptr);
  ~SqlMenuEntry() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  Q_INVOKABLE void updateData(int isSortFlag, QString data);
  Q_INVOKABLE void updateChildData(int isSortFlag, int index, QString data);
  Q_INVOKABLE QVariant get(int parent, int index, int role = 0);
  Q_INVOKABLE int getRowDataUpdateFlag(int parent, int child);
  Q_INVOKABLE QVariant getRowData(int parent, int child);
  // Display rows of the flat positions start up to count (exclusive); parent is the expanded
  // block or negative for none.
  Q_INVOKABLE QVariant getShowRowData(int start, int count, int parent);
  Q_INVOKABLE int getParentChildsCount(int parent);
  Q_INVOKABLE int getExpandPosition(QVariant obj);
  Q_INVOKABLE int getExpandPositionChildCount(QVariant obj);

  // The display rows as JSON, for callers in C++.
  QJsonArray showRows(int start, int count, int parent);
  int expandPosition() const { return mExpandPosition; }

 signals:
  void updateBlockDataSignal();
  void updateBlockChildDataSignal(QVariant updateParentObj);

 public slots:
  void updateBlockDataSlots(int isSortFlag, QString data);
  void updateBlockChildDataSlots(int isSortFlag, int index, QString data);

 private:
  using NodeList = std::vector<std::unique_ptr<MenuNode>>;

  // The row at (parent, child), child -1 being the block row itself; null when there is none.
  MenuNode* node(int parent, int child) const;
  // The block a member update names, with the rows of data; null when the update stops without
  // a signal (data does not parse, no such block). A parse error and a document that is not an
  // array (*isArray false) are logged.
  MenuNode* memberUpdate(int index, const QString& data, QJsonArray* rows, bool* isArray) const;
  void fill(NodeList& list, QHash<QString, int>& index, MenuNode* parent, const QJsonArray& array);
  static void reorder(NodeList& list, QHash<QString, int>& index, const QJsonArray& array);
  static int positionOf(const QHash<QString, int>& index, const NodeList& list, const QString& obj);
  static QJsonObject rowToJson(MenuEntryRow& row, int xuHao, bool isChild, bool isExpanded);

  NodeList mRootEntrys;
  QHash<QString, int> mRootIndex;  // a block's Obj -> its position in mRootEntrys
  int mExpandPosition = -1;
};

#endif  // SQLMENUENTRY_H

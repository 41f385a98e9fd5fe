// The instruments of the simulated market, made from a seed: A shares of both exchanges (a
// dozen under risk warning), a few B shares, funds over the six fund lists, blocks of three
// groups and the common indexes, with their names, static fields and fundamentals, and the
// block tree that names every list a request can select. Immutable once built; const methods
// may be called from several threads.
#ifndef GATEWAY_MARKET_INSTRUMENTS_H
#define GATEWAY_MARKET_INSTRUMENTS_H

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <string>

#include "sessions.h"

namespace market {

enum class Kind { AShare, BShare, Fund, Index, Block, Future };

struct Instrument {
  QString obj;       // "SH600000"
  QString code;      // "600000"
  QString name;      // short name
  QString initials;  // pinyin initials of the name, upper case
  Kind kind = Kind::AShare;
  int leiXing = 1;       // 0 index and block, 1 stock, 2/10/11 funds
  int decimals = 2;      // of prices
  double limitRate = 0;  // daily price limit (0: none)
  // What every trade and every order is a whole number of: 100 shares, fund units or contracts;
  // an index's or a block's volume is its members' shares, so 1.
  double lot = 100;
  bool st = false;
  bool margin = false;
  double listPrice = 10;     // first previous close
  double volatility = 0.02;  // of daily returns
  QDate listed;
  double totalShares = 0;  // in 10,000 shares
  double floatShares = 0;  // tradable, in 10,000 shares
  QDate exDate;            // invalid: none
  double exFactor = 1;     // the previous close is divided by it on exDate
  double eps = 0;          // earnings per share of the latest report
  double bookPerShare = 0;
  QVector<int> members;  // indexes and blocks: the instruments they follow
  QString fullPath;      // blocks: the path of the block in the tree
  QString industry;      // A shares: the name of the industry block that holds it
  const SessionTable* sessions = &SessionTable::stock();
  uint64_t key = 0;     // seed of its prices
  std::string objUtf8;  // obj and name as replies carry them
  std::string nameUtf8;
};

class Universe {
 public:
  explicit Universe(uint32_t seed);

  const QVector<Instrument>& all() const { return mInstruments; }
  const Instrument& at(int i) const { return mInstruments[i]; }
  // Returns the instrument's position, or -1 for an unknown code.
  int find(const QString& obj) const { return mByObj.value(obj, -1); }
  // Returns true iff path names a list of the tree; members receives its instruments.
  bool list(const QString& path, QVector<int>* members) const;
  QStringList listPaths() const { return mLists.keys(); }
  // Lists that hold the instrument as a member: blocks and funds that hold a stock.
  QVector<int> blocksHolding(int i) const;
  QVector<int> fundsHolding(int i) const;
  uint32_t seed() const { return mSeed; }
  // The instrument's place when all are ordered by obj: ties of a sort are broken by it.
  int objOrder(int i) const { return mObjOrder[i]; }

 private:
  int add(Instrument instrument);
  void addToList(const QString& path, int i) { mLists[path].append(i); }

  uint32_t mSeed;
  QVector<Instrument> mInstruments;
  QHash<QString, int> mByObj;
  QHash<QString, QVector<int>> mLists;
  QVector<int> mObjOrder;
};

}  // namespace market

#endif  // GATEWAY_MARKET_INSTRUMENTS_H

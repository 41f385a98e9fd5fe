/*
 * Builds the table of simulated instruments in one constructor and then answers lookups by
 * position. Lists, members and mByObj hold positions in mInstruments. Two sources of randomness
 * feed the build: a running draw picks names, code gaps and memberships, while numbers such as
 * prices and share counts mostly come from a key hashed from the seed and obj. A shares must come
 * first, because funds, blocks and indexes pick their members from them. Ordering by obj and the
 * UTF-8 copies come last, when names and positions no longer change.
 */
#include "instruments.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "random.h"

namespace market {

namespace {

// Characters of made-up names, each with the initial of its pinyin.
struct NameChar {
  const char* text;
  char initial;
};
const NameChar kNameChars[] = {
    {"华", 'H'}, {"金", 'J'}, {"泰", 'T'}, {"恒", 'H'}, {"信", 'X'}, {"达", 'D'}, {"安", 'A'},
    {"宏", 'H'}, {"源", 'Y'}, {"新", 'X'}, {"锦", 'J'}, {"丰", 'F'}, {"瑞", 'R'}, {"鑫", 'X'},
    {"隆", 'L'}, {"盛", 'S'}, {"昌", 'C'}, {"远", 'Y'}, {"东", 'D'}, {"南", 'N'}, {"北", 'B'},
    {"海", 'H'}, {"天", 'T'}, {"中", 'Z'}, {"科", 'K'}, {"电", 'D'}, {"能", 'N'}, {"材", 'C'},
    {"光", 'G'}, {"汇", 'H'}, {"通", 'T'}, {"路", 'L'}, {"桥", 'Q'}, {"钢", 'G'}, {"药", 'Y'},
    {"康", 'K'}, {"乐", 'L'}, {"嘉", 'J'}, {"禾", 'H'}, {"岚", 'L'}, {"峰", 'F'}, {"湖", 'H'},
    {"川", 'C'}, {"星", 'X'}, {"云", 'Y'}, {"智", 'Z'}, {"诚", 'C'}, {"博", 'B'}, {"凯", 'K'},
    {"润", 'R'}, {"银", 'Y'}, {"铝", 'L'}, {"纺", 'F'}, {"港", 'G'}, {"航", 'H'}, {"建", 'J'},
};
constexpr int kNameCharCount = int(sizeof(kNameChars) / sizeof(kNameChars[0]));

struct IndexDef {
  const char* obj;
  const char* name;
  const char* initials;
  double level;
};
// The common indexes, in their display order.
const IndexDef kIndexes[] = {
    {"SH000001", "上证指数", "SZZS", 3200},   {"SZ399001", "深证成指", "SZCZ", 10500},
    {"SZ399005", "中小板指", "ZXBZ", 6600},   {"SZ399006", "创业板指", "CYBZ", 2100},
    {"SH000300", "沪深300", "HS300", 3800},   {"SZ399106", "深证综指", "SZZZ", 1900},
    {"SH000016", "上证50", "SZ50", 2600},     {"SH000905", "中证500", "ZZ500", 5600},
    {"SZ399004", "深证100R", "SZ100R", 5100}, {"IXDJIA", "道琼斯", "DQS", 38000},
    {"IXNDX", "纳斯达克", "NSDK", 17000},     {"IXSPX", "标普500", "BP500", 5000},
    {"HIHSI", "恒生指数", "HSZS", 17500},     {"IXN225", "日经225", "RJ225", 38000},
};

// These paths are the keys of mLists, so a lookup must match them character for character.
const QString kAllA = QStringLiteral("市场/沪深市场/沪深A股");
const QString kShA = QStringLiteral("市场/沪深市场/上证A股");
const QString kSzA = QStringLiteral("市场/沪深市场/深证A股");
const QString kGem = QStringLiteral("市场/沪深市场/创业板");
const QString kSme = QStringLiteral("市场/沪深市场/中小板块");
const QString kSt = QStringLiteral("市场/沪深市场/沪深ST");
const QString kShIndexes = QStringLiteral("市场/沪深市场/上证指数");
const QString kSzIndexes = QStringLiteral("市场/沪深市场/深证指数");
// The two AB lists take the A shares of their exchange first and its B shares after them.
const QString kShAB = QStringLiteral("股票/市场分类/上证AB股");
const QString kSzAB = QStringLiteral("股票/市场分类/深证AB股");
const QString kGemMembers = QStringLiteral("股票/市场分类/创业板");
const QString kAllAClass = QStringLiteral("股票/市场分类/全部A股");
const QString kBlockOverview = QStringLiteral("股票/岚湾自定义/板块综合");
const QString kIndustries = QStringLiteral("股票/岚湾自定义/行业板块");
const QString kHotConcepts = QStringLiteral("股票/岚湾自定义/热门概念");
const QString kOtherConcepts = QStringLiteral("股票/岚湾自定义/其它概念");

// One fund list: count funds whose codes start at firstCode and go up in twos. The gap lets two
// lists interleave: 150011, 150013 and so on beside 150012, 150014.
struct FundList {
  const char* path;
  const char* market;
  int firstCode;
  int count;
  int leiXing;
};
const FundList kFundLists[] = {
    {"市场/基金/ETF基金无申购赎回", "SH", 510010, 6, 10},
    {"市场/基金/封闭基金", "SH", 500001, 4, 2},
    {"市场/基金/LOF基金", "SZ", 160105, 6, 11},
    {"市场/基金/分级A", "SZ", 150011, 5, 11},
    {"市场/基金/分级B", "SZ", 150012, 5, 11},
    {"市场/基金/T+0基金", "SH", 511010, 4, 10},
};

// Indexes, blocks and the futures contract start here; every share and fund lists within the
// next sixteen years, so each has a decade of history or more from 2026 on, enough for yearly
// candles.
const QDate kFirstListing(2000, 1, 4);

// Gives a weekday at a distance from kFirstListing fixed by the key; a weekend moves on to Monday.
// For example, a uniform of 0.5 gives 2920 days, which is Wednesday 2008-01-02. The day chains
// count weekdays from this date, so it has to be one.
QDate listingDate(uint64_t key) {
  QDate d = kFirstListing.addDays(qint64(uniform(key) * 16 * 365));
  while (d.dayOfWeek() > 5) d = d.addDays(1);
  return d;
}

}  // namespace

// The order of the sections and of the draws inside them is part of the result: one more call of
// next() changes the names, codes and members drawn after it for the same seed. Fields taken from
// an instrument's key do not shift that way.
Universe::Universe(uint32_t seed) : mSeed(seed) {
  QSet<QString> names;
  uint64_t draw = mix(seed, 0x5EEDull);
  // Feeds the last output back into mix, so the sequence depends on the seed alone.
  auto next = [&draw] { return draw = mix(draw); };
  // Draws length characters, adds the suffix and retries until the whole name is new. The initials
  // are written only for the accepted name. The loop ends because 56 characters give 3136 pairs,
  // far more than the names asked for.
  auto makeName = [&](int length, const QString& suffix, const QString& suffixInitials,
                      QString* initials) {
    for (;;) {
      QString name;
      QString letters;
      for (int i = 0; i < length; ++i) {
        const NameChar& c = kNameChars[next() % kNameCharCount];
        name += QString::fromUtf8(c.text);
        letters += QLatin1Char(c.initial);
      }
      name += suffix;
      // The draws of a rejected name stay spent, so a clash also moves the later draws.
      if (names.contains(name)) continue;
      names.insert(name);
      *initials = letters + suffixInitials;
      return name;
    }
  };

  // A shares: ranges of codes with gaps, so codes look like a real board's.
  struct Board {
    const char* market;
    int first;
    int count;
    const QString* list;
  };
  // The ranges cannot run into each other, since a code grows by at most 3: the first board ends
  // at 600267 or lower, well below 601001. They also keep their prefixes, which the tests for 300
  // and 002 below rely on.
  const Board boards[] = {{"SH", 600000, 90, &kShA}, {"SH", 601001, 40, &kShA},
                          {"SH", 603000, 30, &kShA}, {"SZ", 1, 50, &kSzA},
                          {"SZ", 1201, 10, &kSzA},   {"SZ", 2001, 50, &kSzA},
                          {"SZ", 300001, 40, &kSzA}};
  QVector<int> aShares;
  for (const Board& b : boards) {
    int code = b.first;
    for (int n = 0; n < b.count; ++n) {
      Instrument s;
      // Padded to six digits, so the number 1 becomes 000001 and 2001 becomes 002001.
      s.code = QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0'));
      s.obj = QLatin1String(b.market) + s.code;
      s.kind = Kind::AShare;
      s.leiXing = 1;
      s.decimals = 2;
      s.limitRate = 0.10;
      // The key needs obj, so it follows it. Small offsets from the key give independent values
      // for the fields below, and the same key later seeds the prices.
      s.key = mix(seed, qHash(s.obj));
      const int length = 2 + int(next() % 3);
      s.name = makeName(length, QString(), QString(), &s.initials);
      s.listPrice = 3 + uniform(s.key + 1) * 60;
      s.volatility = 0.012 + uniform(s.key + 2) * 0.02;
      s.listed = listingDate(s.key + 3);
      s.totalShares = std::round(20000 + uniform(s.key + 4) * 500000);
      // Between half and the whole of totalShares, so the tradable part does not exceed the total.
      s.floatShares = std::round(s.totalShares * (0.5 + uniform(s.key + 5) * 0.5));
      s.margin = uniform(s.key + 6) < 0.4;
      // Earnings are worked back from a price-earnings ratio: a list price of 30 with a ratio of
      // 15 gives 2 per share. Book value is found the same way from a price-to-book ratio of 1 to
      // 7.
      const double pe = 8 + uniform(s.key + 7) * 50;
      s.eps = s.listPrice / pe;
      s.bookPerShare = s.listPrice / (1 + uniform(s.key + 8) * 6);
      const int i = add(s);
      aShares << i;
      addToList(*b.list, i);
      addToList(kAllA, i);
      addToList(kAllAClass, i);
      addToList(QLatin1String(b.market) == QLatin1String("SH") ? kShAB : kSzAB, i);
      if (s.code.startsWith(QLatin1String("300"))) {
        addToList(kGem, i);
        addToList(kGemMembers, i);
      }
      if (s.code.startsWith(QLatin1String("002"))) addToList(kSme, i);
      // Leaves a gap of 0 to 2 unused codes.
      code += 1 + int(next() % 3);
    }
  }
  // A dozen under risk warning, never the first share.
  for (int n = 0; n < 12;) {
    const int i = aShares[1 + int(next() % uint64_t(aShares.size() - 1))];
    // This reference points into mInstruments, so nothing may be appended while it is in use;
    // addToList touches only mLists.
    Instrument& s = mInstruments[i];
    // A share drawn again does not count, so the loop ends with twelve different ones.
    if (s.st) continue;
    s.st = true;
    s.limitRate = 0.05;
    // The full name becomes free for a later draw.
    names.remove(s.name);
    // Rounds 0, 3, 6 and 9 give the starred form, so four of the twelve have it. The name and its
    // initials are both cut to two characters to stay in step.
    s.name = (n % 3 == 0 ? QStringLiteral("*ST") : QStringLiteral("ST")) + s.name.left(2);
    s.initials = (n % 3 == 0 ? QStringLiteral("*ST") : QStringLiteral("ST")) + s.initials.left(2);
    addToList(kSt, i);
    ++n;
  }
  // A few with an ex-rights day inside their history.
  for (int n = 0; n < 6; ++n) {
    // The same share may be drawn twice. Its date then stays the same, as it comes from the key,
    // and the later factor replaces the earlier one.
    Instrument& s = mInstruments[aShares[int(next() % uint64_t(aShares.size()))]];
    // Falls 30 days or more after the listing and is moved off weekends: the price chain visits
    // weekdays only, so a weekend date would never match and the factor would not be applied.
    s.exDate = s.listed.addDays(30 + qint64(uniform(s.key + 9) * 200));
    while (s.exDate.dayOfWeek() > 5) s.exDate = s.exDate.addDays(1);
    s.exFactor = 1.1 + 0.1 * double(next() % 4);
  }

  // B shares.
  for (int n = 0; n < 6; ++n) {
    Instrument s;
    const bool sh = n < 3;
    // Gives 900901, 900903 and 900905 in Shanghai, then 200032, 200039 and 200046 in Shenzhen, as
    // n goes on from 3.
    s.code = QString::number(sh ? 900901 + n * 2 : 200011 + n * 7);
    s.obj = (sh ? QStringLiteral("SH") : QStringLiteral("SZ")) + s.code;
    s.kind = Kind::BShare;
    s.leiXing = 1;
    s.decimals = 3;
    s.limitRate = 0.10;
    s.key = mix(seed, qHash(s.obj));
    s.name = makeName(2, QStringLiteral("B股"), QStringLiteral("BG"), &s.initials);
    s.listPrice = 0.3 + uniform(s.key + 1) * 2;
    s.volatility = 0.015;
    s.listed = listingDate(s.key + 3);
    s.totalShares = std::round(10000 + uniform(s.key + 4) * 100000);
    s.floatShares = std::round(s.totalShares * 0.3);
    s.eps = s.listPrice / 15;
    s.bookPerShare = s.listPrice / 1.2;
    addToList(sh ? kShAB : kSzAB, add(s));
  }

  // Funds, each holding a handful of A shares.
  for (const FundList& list : kFundLists) {
    for (int n = 0; n < list.count; ++n) {
      Instrument f;
      f.code = QString::number(list.firstCode + n * 2);
      f.obj = QLatin1String(list.market) + f.code;
      // Skips a code already taken before anything is drawn for it; adding it would point mByObj
      // at the newer entry and hide the older one.
      if (mByObj.contains(f.obj)) continue;
      f.kind = Kind::Fund;
      f.leiXing = list.leiXing;
      f.decimals = 3;
      f.limitRate = 0.10;
      f.key = mix(seed, qHash(f.obj));
      f.name = makeName(2, QStringLiteral("基金"), QStringLiteral("JJ"), &f.initials);
      f.listPrice = 0.8 + uniform(f.key + 1) * 2;
      f.volatility = 0.01;
      f.listed = listingDate(f.key + 3);
      f.totalShares = std::round(50000 + uniform(f.key + 4) * 300000);
      f.floatShares = f.totalShares;
      // A share can be drawn more than once and then weighs that many times in the fund's mean
      // change.
      for (int m = 0; m < 10; ++m) f.members << aShares[int(next() % uint64_t(aShares.size()))];
      addToList(QString::fromUtf8(list.path), add(f));
    }
  }

  // Blocks: industries, hot concepts and other concepts, each following its members.
  struct Group {
    const char* prefix;
    int count;
    const QString* list;
    const char* suffix;
    const char* suffixInitials;
  };
  const Group groups[] = {{"B$991", 16, &kIndustries, "行业", "HY"},
                          {"B$993", 12, &kHotConcepts, "概念", "GN"},
                          {"B$994", 12, &kOtherConcepts, "题材", "TC"}};
  for (const Group& g : groups) {
    for (int n = 0; n < g.count; ++n) {
      Instrument b;
      // Skips the two characters B$ of the prefix: the first industry gets code 991001 and obj
      // B$991001.
      b.code =
          QLatin1String(g.prefix + 2) + QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0'));
      b.obj = QStringLiteral("B$") + b.code;
      b.kind = Kind::Block;
      b.leiXing = 0;
      b.lot = 1;
      b.decimals = 2;
      b.key = mix(seed, qHash(b.obj));
      b.name =
          makeName(2, QString::fromUtf8(g.suffix), QLatin1String(g.suffixInitials), &b.initials);
      b.listPrice = 1000;
      b.listed = kFirstListing;
      const int size = 8 + int(next() % 8);
      // The set makes the 8 to 15 members distinct. The loop ends because there are 310 A shares
      // to draw from.
      QSet<int> chosen;
      while (chosen.size() < size) chosen.insert(aShares[int(next() % uint64_t(aShares.size()))]);
      // Walking aShares instead of the set puts the members in ascending position, independent of
      // hash order. The sorted insert further down depends on this.
      for (int m : aShares)
        if (chosen.contains(m)) b.members << m;
      const bool other = g.list == &kOtherConcepts;
      b.fullPath = QStringLiteral("股票/岚湾自定义/指数板块/") +
                   (other ? QStringLiteral("其它概念/") : QStringLiteral("板块综合/")) + b.name;
      const int i = add(b);
      addToList(*g.list, i);
      // The list under fullPath is a separate copy of the members; a later change must be written
      // to both.
      mLists.insert(b.fullPath, b.members);
    }
  }
  // Every A share has an industry: the first industry block that holds it, or, when none
  // does, one picked by its key, which then holds it too.
  const QVector<int> industries = mLists.value(kIndustries);
  for (int a : aShares) {
    int home = -1;
    for (int b : industries) {
      // The first block in list order wins, so a share held by several industries still gets one
      // name.
      if (mInstruments[b].members.contains(a)) {
        home = b;
        break;
      }
    }
    if (home < 0) {
      // Taken from the share's key and not from next(), so this choice leaves the running draw
      // alone.
      home = industries[int(mix(mInstruments[a].key, 0x1D057ull) % uint64_t(industries.size()))];
      QVector<int>& members = mInstruments[home].members;
      // Inserts at the sorted place, so the members stay in ascending position.
      members.insert(std::lower_bound(members.begin(), members.end(), a), a);
      mLists.insert(mInstruments[home].fullPath, members);
    }
    mInstruments[a].industry = mInstruments[home].name;
  }
  // The overview holds the industries and the hot concepts; other concepts stand apart.
  for (int i : mLists.value(kIndustries)) addToList(kBlockOverview, i);
  // value() returns a copy, so adding to mLists inside the loop does not disturb the list being
  // walked.
  for (int i : mLists.value(kHotConcepts)) addToList(kBlockOverview, i);

  // Indexes: the mainland ones follow a sample of their members, the others walk alone.
  const QVector<int> shA = mLists.value(kShA), szA = mLists.value(kSzA);
  for (const IndexDef& d : kIndexes) {
    Instrument x;
    x.obj = QLatin1String(d.obj);
    x.code = x.obj.mid(2);
    x.name = QString::fromUtf8(d.name);
    x.initials = QLatin1String(d.initials);
    x.kind = Kind::Index;
    x.leiXing = 0;
    x.lot = 1;
    x.decimals = 2;
    x.key = mix(seed, qHash(x.obj));
    x.listPrice = d.level;
    x.volatility = 0.01;
    x.listed = kFirstListing;
    // Stays empty for the indexes outside the mainland, which leaves them without members.
    QVector<int> pool;
    if (x.obj == QLatin1String("SH000001") || x.obj == QLatin1String("SH000016"))
      pool = shA;
    else if (x.obj == QLatin1String("SZ399001") || x.obj == QLatin1String("SZ399106") ||
             x.obj == QLatin1String("SZ399004"))
      pool = szA;
    else if (x.obj == QLatin1String("SZ399006"))
      pool = mLists.value(kGem);
    else if (x.obj == QLatin1String("SZ399005"))
      pool = mLists.value(kSme);
    else if (x.obj.startsWith(QLatin1String("SH")))
      pool = aShares;
    // Takes up to 30 members at even strides. The 160 Shanghai shares give a stride of 5 and the
    // 310 A shares a stride of 10; a pool of 40 gives 1, so its first 30 are taken. The lower
    // bound of 1 keeps a pool under 30 from looping forever.
    for (int m = 0; m < pool.size() && x.members.size() < 30; m += qMax(1, pool.size() / 30))
      x.members << pool[m];
    const int i = add(x);
    if (x.obj.startsWith(QLatin1String("SH"))) addToList(kShIndexes, i);
    if (x.obj.startsWith(QLatin1String("SZ"))) addToList(kSzIndexes, i);
  }
  // A gold futures contract: its day opens with the night session of the evening before.
  {
    Instrument f;
    f.obj = QStringLiteral("SQAU9999");
    f.code = f.obj.mid(2);
    f.name = QStringLiteral("黄金主连");
    f.initials = QStringLiteral("HJZL");
    f.kind = Kind::Future;
    f.leiXing = 5;
    f.decimals = 2;
    f.limitRate = 0.06;
    f.key = mix(seed, qHash(f.obj));
    f.listPrice = 420 + uniform(f.key + 1) * 80;
    f.volatility = 0.01;
    f.listed = kFirstListing;
    // Open contracts stand in for the shares that size the volume.
    f.totalShares = f.floatShares = 30000;
    f.sessions = &SessionTable::night();
    // The contract joins no list, so it is reached through find() or all().
    add(f);
  }
  QVector<int> byObj(mInstruments.size());
  std::iota(byObj.begin(), byObj.end(), 0);
  std::sort(byObj.begin(), byObj.end(),
            [this](int a, int b) { return mInstruments[a].obj < mInstruments[b].obj; });
  mObjOrder.resize(mInstruments.size());
  // Turns the sorted order round, from place to position into position to place. If byObj is {2,
  // 0, 1}, instrument 2 gets place 0, instrument 0 place 1 and instrument 1 place 2.
  for (int k = 0; k < byObj.size(); ++k) mObjOrder[byObj[k]] = k;
  for (Instrument& s : mInstruments) {
    s.objUtf8 = s.obj.toStdString();
    s.nameUtf8 = s.name.toStdString();
  }
}

// Appends the instrument and returns its position. The map entry is made first, because obj is
// gone once the instrument has been moved.
int Universe::add(Instrument instrument) {
  const int i = mInstruments.size();
  mByObj.insert(instrument.obj, i);
  mInstruments.append(std::move(instrument));
  return i;
}

// Leaves members untouched when the path is unknown.
bool Universe::list(const QString& path, QVector<int>* members) const {
  const auto it = mLists.constFind(path);
  if (it == mLists.constEnd()) return false;
  *members = it.value();
  return true;
}

// Scans the whole table on each call and returns positions in ascending order.
QVector<int> Universe::blocksHolding(int i) const {
  QVector<int> out;
  for (int b = 0; b < mInstruments.size(); ++b)
    if (mInstruments[b].kind == Kind::Block && mInstruments[b].members.contains(i)) out << b;
  return out;
}

// A fund that drew the share twice is still returned once.
QVector<int> Universe::fundsHolding(int i) const {
  QVector<int> out;
  for (int f = 0; f < mInstruments.size(); ++f)
    if (mInstruments[f].kind == Kind::Fund && mInstruments[f].members.contains(i)) out << f;
  return out;
}

}  // namespace market

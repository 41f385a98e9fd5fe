// The display rows of the block tree model for a window of 50 visible rows (two blocks, then
// 48 members of the expanded block) against a plain loop that formats the same 50 objects
// into the same JSON rows without the model (the baseline). Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <map>
#include <string>

#include "ratio_reporter.h"
#include "sqlmenuentry.h"

namespace {

const char* const kTextKeys[] = {"Obj", "ZhongWenJianCheng", "HangYe"};
const std::pair<const char*, int> kNumberKeys[] = {{"ZuiXinJia", 2},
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
                                                   {"LiuTongShiZhi", 2}};

QJsonObject quote(const QString& obj, int i) {
  QJsonObject o{{"Obj", obj}, {"ZhongWenJianCheng", "浦发银行"}, {"HangYe", "银行"}};
  int f = 0;
  for (const auto& key : kNumberKeys) o.insert(QLatin1String(key.first), 10.0 + i * 0.37 + ++f);
  return o;
}

QString json(const QJsonArray& array) {
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

struct Tree {
  Tree() {
    QJsonArray blocks, members, quotes;
    for (int i = 0; i < 40; ++i) blocks.append(quote(QString("B$%1").arg(i), i));
    for (int i = 0; i < 300; ++i) members.append(quote(QString("SH%1").arg(600000 + i), i));
    model.updateBlockDataSlots(0, json(blocks));
    model.updateBlockChildDataSlots(1, 1, json(members));
    for (int i = 0; i < 2; ++i) plain.append(blocks[i].toObject());
    for (int i = 0; i < 48; ++i) plain.append(members[i].toObject());
  }
  SqlMenuEntry model;
  QJsonArray plain;
};

void baseline(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    QJsonArray rows;
    int xuHao = 0;
    for (const QJsonValue& v : tree.plain) {
      const QJsonObject o = v.toObject();
      QJsonObject row{{"Head", "+"}, {"Color", 0}, {"XuHao", ++xuHao}};
      for (const char* key : kTextKeys)
        row.insert(QLatin1String(key), o.value(QLatin1String(key)).toString());
      for (const auto& key : kNumberKeys)
        row.insert(QLatin1String(key.first),
                   QString::number(o.value(QLatin1String(key.first)).toDouble(), 'f', key.second));
      rows.append(row);
    }
    benchmark::DoNotOptimize(rows);
  }
}

void getShowRowData(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) benchmark::DoNotOptimize(tree.model.getShowRowData(0, 50, 1));
}

BENCHMARK(baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(getShowRowData)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zud_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto b = reporter.times().find("baseline");
  const auto o = reporter.times().find("getShowRowData");
  if (b != reporter.times().end() && o != reporter.times().end())
    std::printf("\ngetShowRowData / plain formatting loop, 50 rows: %.2fx\n",
                o->second / b->second);
  benchmark::Shutdown();
  return 0;
}

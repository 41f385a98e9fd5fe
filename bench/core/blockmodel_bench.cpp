// The display rows of the block tree model for a window of 50 visible rows (two blocks, then
// 48 members of the expanded block) against a plain loop that formats the same 50 objects
// into the same JSON rows without the model (the baseline). Prints the ratio at the end.
#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "bridge/sqlmenuentry.h"
#include "ratio_reporter.h"

namespace {

// Every member role of the model's own table gets a value: a name for the text roles, a number
// for the others.
QJsonObject quote(const QString& obj, int i) {
  QJsonObject o;
  for (int r = MenuEntryRow::kFirstShown; r < MenuEntryRow::kRoleCount; ++r) {
    const MenuEntryRow::Role& role = MenuEntryRow::kRoles[r];
    if (role.decimals >= 0)
      o.insert(QLatin1String(role.name), 10.0 + i * 0.37 + r);
    else
      o.insert(QLatin1String(role.name), QStringLiteral("银行"));
  }
  o.insert(QStringLiteral("Obj"), obj);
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
      for (int r = MenuEntryRow::kFirstShown; r < MenuEntryRow::kRoleCount; ++r) {
        const MenuEntryRow::Role& role = MenuEntryRow::kRoles[r];
        const QJsonValue value = o.value(QLatin1String(role.name));
        row.insert(QLatin1String(role.name),
                   role.decimals >= 0 ? QString::number(value.toDouble(), 'f', role.decimals)
                                      : value.toString());
      }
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
  zud_bench::Initialize(&argc, argv);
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

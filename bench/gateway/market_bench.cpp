// The simulated market's cost against serialising its own replies: a market step with the
// pushes of 50 mixed subscriptions, and a 40-row page of all A shares sorted by ZhangFu.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MSG.pb.h"
#include "marketservice.h"
#include "ratio_reporter.h"

namespace {

const QByteArray kAllA =
    "gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1A"
    "%E8%82%A1";

struct Subscribed {
  services::MarketService service{17, market::MarketClock(QDate(2026, 3, 2), 1800)};
  QByteArray token;

  Subscribed() {
    token = service.login(QStringLiteral("demo"), nullptr).toUtf8();
    const QVector<market::Instrument>& all = service.market().universe().all();
    const char* const forms[] = {
        "/stkdata?obj=%1&field=ZuiXinJia,ZhangFu,ChengJiaoLiang,ChengJiaoE&mode=3",
        "/stkdata?%2&orderBy=ZhangFu&desc=true&count=40&mode=2",
        "/quote/tick?obj=%1&start=-100",
        "/quote/min?obj=%1",
        "/quote/kline?obj=%1&period=1day&start=-1",
        "/quote/queue?obj=%1",
        "/quote/report?obj=%1&start=-100",
    };
    for (uint64_t k = 0; k < 50; ++k) {
      const QString obj = all[int(k * 5)].obj;
      const QByteArray line =
          QByteArray(forms[k % 7]).replace("%1", obj.toUtf8()).replace("%2", kAllA) +
          "&sub=1&yoxtoken=" + token;
      service.answer(services::ServiceRequest::parse(line), k + 1);
    }
  }
};

// Steps of one repetition: 6000 s of market time from 10:00, across the lunch break. Both
// sides run the same steps from the same start, so the baseline serialises exactly the
// replies the timed steps push (the page pushes of mode 2 come about every other step).
constexpr int kSteps = 2000;
// Steps whose replies the baseline holds decoded at a time.
constexpr int kBatch = 100;

void marketStep(benchmark::State& state) {
  Subscribed s;
  for (auto _ : state) {
    const QList<services::MarketService::Push> pushes = s.service.advance(3);
    benchmark::DoNotOptimize(pushes.size());
  }
}

void serialiseStepReplies(benchmark::State& state) {
  Subscribed s;
  std::vector<std::vector<QByteArray>> steps;
  for (int k = 0; k < kSteps; ++k) {
    steps.emplace_back();
    for (const services::MarketService::Push& p : s.service.advance(3))
      steps.back().push_back(p.reply.data);
  }
  std::vector<std::vector<zuzavu::MSG>> batch(kBatch);
  size_t next = 0;
  while (state.KeepRunningBatch(kBatch)) {
    state.PauseTiming();
    for (std::vector<zuzavu::MSG>& replies : batch) {
      const std::vector<QByteArray>& data = steps[next++ % steps.size()];
      replies.resize(data.size());
      for (size_t k = 0; k < data.size(); ++k)
        replies[k].ParseFromArray(data[k].constData(), data[k].size());
    }
    state.ResumeTiming();
    size_t bytes = 0;
    for (const std::vector<zuzavu::MSG>& replies : batch)
      for (const zuzavu::MSG& m : replies) bytes += m.SerializeAsString().size();
    benchmark::DoNotOptimize(bytes);
  }
}

QByteArray pageLine(const QByteArray& token) {
  return "/stkdata?" + kAllA + "&orderBy=ZhangFu&desc=true&start=0&count=40" +
         "&field=ZhongWenJianCheng,ZuiXinJia,ZhangFu,ChengJiaoLiang&yoxtoken=" + token;
}

// The page at one market instant, as every request of that instant gets it: the instruments'
// state is the engine's, computed once per instant.
void sortedPage(benchmark::State& state) {
  Subscribed s;
  const services::ServiceRequest r = services::ServiceRequest::parse(pageLine(s.token));
  for (auto _ : state) benchmark::DoNotOptimize(s.service.answer(r).data.size());
}

// The first page after a step, which also brings every instrument to the new instant.
void sortedPageAfterStep(benchmark::State& state) {
  Subscribed s;
  const services::ServiceRequest r = services::ServiceRequest::parse(pageLine(s.token));
  for (auto _ : state) {
    s.service.market().advance(3);
    benchmark::DoNotOptimize(s.service.answer(r).data.size());
  }
}

void serialisePage(benchmark::State& state) {
  Subscribed s;
  const services::ServiceReply reply =
      s.service.answer(services::ServiceRequest::parse(pageLine(s.token)));
  zuzavu::MSG msg;
  msg.ParseFromArray(reply.data.constData(), reply.data.size());
  for (auto _ : state) benchmark::DoNotOptimize(msg.SerializeAsString().size());
}

BENCHMARK(marketStep)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(serialiseStepReplies)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(sortedPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(sortedPageAfterStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(serialisePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return zud_bench::RunWithRatios(argc, argv,
                                  {{"marketStep/iterations:" + std::to_string(kSteps),
                                    "serialiseStepReplies/iterations:" + std::to_string(kSteps)},
                                   {"sortedPage", "serialisePage"},
                                   {"sortedPageAfterStep", "serialisePage"}});
}

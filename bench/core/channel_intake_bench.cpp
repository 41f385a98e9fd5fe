// The data channel's GUI-thread intake of one reply frame (snappy decompression and the outer
// envelope parse) against snappy::Uncompress alone, the baseline, for frames of 1 KB, 64 KB
// and 1 MB. Prints intake / baseline at the end.
#include <benchmark/benchmark.h>
#include <snappy.h>

#include <cstdio>
#include <map>
#include <string>

#include "MSG.pb.h"
#include "channel/replyframe.h"
#include "ratio_reporter.h"
#include "yoxua.pb.h"

namespace {

const int kSizes[] = {1024, 64 * 1024, 1024 * 1024};

// A compressed reply frame whose payload is a system-message answer of about size bytes.
std::string frameOfSize(int size) {
  zuzavu::MSG msg;
  msg.set_id(304);
  int i = 0;
  while (int(msg.ByteSizeLong()) < size) {
    zuzavu::XiTongXiaoXi* m = msg.add_repdataxitongxiaoxi();
    m->set_leixing("notice");
    m->set_shuju("{\"result\":" + std::to_string(i++) + ",\"text\":\"market closes at 15:00\"}");
  }
  zuzavu::UAResponse ua;
  ua.set_qid("17");
  ua.set_err(0);
  ua.set_counter(1);
  ua.set_data(msg.SerializeAsString());
  std::string packed;
  const std::string raw = ua.SerializeAsString();
  snappy::Compress(raw.data(), raw.size(), &packed);
  return packed;
}

const std::string& frame(int index) {
  static std::map<int, std::string> frames;
  auto it = frames.find(index);
  if (it == frames.end()) it = frames.emplace(index, frameOfSize(kSizes[index])).first;
  return it->second;
}

void baselineUncompress(benchmark::State& state) {
  const std::string& f = frame(int(state.range(0)));
  std::string out;
  for (auto _ : state) {
    snappy::Uncompress(f.data(), f.size(), &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(baselineUncompress)->DenseRange(0, 2);

void intake(benchmark::State& state) {
  const std::string& f = frame(int(state.range(0)));
  for (auto _ : state) {
    auto* ua = new zuzavu::UAResponse();
    const bool ok = zud::parseReplyFrame(f.data(), int(f.size()), true, ua);
    benchmark::DoNotOptimize(ok);
    // The worker hands Data back and frees the envelope in the program; here that is part of
    // the cost.
    zud::recycleReplyData(ua);
    delete ua;
  }
}
BENCHMARK(intake)->DenseRange(0, 2);

}  // namespace

int main(int argc, char** argv) {
  // A 1 KB intake takes about a third of a microsecond: five repetitions leave its ratio to the
  // machine's slow spells (1.38–1.69 from run to run), fifteen settle it.
  zud_bench::Initialize(&argc, argv, 15);
  zud_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* names[] = {"1 KB", "64 KB", "1 MB"};
  std::printf("\n%-8s %28s %28s\n", "frame", "intake / snappy (real time)",
              "intake / snappy (CPU time)");
  for (int i = 0; i < 3; ++i) {
    const std::string arg = "/" + std::to_string(i);
    const auto b = reporter.times().find("baselineUncompress" + arg);
    const auto o = reporter.times().find("intake" + arg);
    const auto cb = reporter.cpu_times().find("baselineUncompress" + arg);
    const auto co = reporter.cpu_times().find("intake" + arg);
    if (b == reporter.times().end() || o == reporter.times().end()) continue;
    std::printf("%-8s %27.2fx %27.2fx\n", names[i], o->second / b->second, co->second / cb->second);
  }
  benchmark::Shutdown();
  return 0;
}

// The reply conversion against protobuf's own JSON printer followed by QJsonDocument::fromJson
// (the same end product, the baseline) and against a bare parse (the floor), on three shapes:
// a 5,000-element quote list of 40 packed decimals and 2 texts, 500 elements of 105 packed
// decimals, and a history-minute table of 10 days of 241 rows. Prints the ratios at the end.
#include "pb2json/pb2json.h"
#include "pb2json/tabletojson.h"

#include "MSG.pb.h"
#include "pb2json_test.pb.h"
#include "yoxpbtable.pb.h"

#include <benchmark/benchmark.h>
#include <google/protobuf/util/json_util.h>

#include <QJsonDocument>

#include <cstdio>
#include <map>
#include <string>

namespace {

// A packed decimal: mantissa with scale index in byte 2.
int64_t packed(int64_t mantissa, int scale) {
  return (mantissa & 0xFFFF) | (static_cast<int64_t>(scale) << 16) | ((mantissa >> 16) << 24);
}

std::string quoteList() {
  zudtest::BenchReply reply;
  const auto* d = zudtest::BenchQuote::descriptor();
  for (int i = 0; i < 5000; ++i) {
    zudtest::BenchQuote* q = reply.add_repdataquote();
    q->set_obj("SH" + std::to_string(600000 + i));
    q->set_zhongwenjiancheng("\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c");
    for (int f = 2; f < d->field_count(); ++f)
      q->GetReflection()->SetInt64(q, d->field(f), packed(123456 + 37 * i + f, f % 2 ? 0 : 3));
  }
  return reply.SerializeAsString();
}

std::string wideList() {
  zudtest::BenchReply reply;
  const auto* d = zudtest::BenchWide::descriptor();
  for (int i = 0; i < 500; ++i) {
    zudtest::BenchWide* w = reply.add_repdatawide();
    for (int f = 0; f < d->field_count(); ++f)
      w->GetReflection()->SetInt64(w, d->field(f), packed(98765 + 11 * i + f, f % 3 ? 0 : 4));
  }
  return reply.SerializeAsString();
}

std::string historyMinutes() {
  static const char* const kColumns[] = {"ShiJian",        "ChengJiaoJia", "JunJia",
                                         "ChengJiaoLiang", "ChengJiaoE",   "ZhangDie"};
  zuzavu::MSG msg;
  msg.set_id(3);
  msg.set_objcount(10);
  auto* wrapper = msg.mutable_tbl();
  wrapper->add_info()->set_type(116);
  auto* wrapperData = wrapper->add_data();
  wrapperData->set_index(0);
  zuzavu::Table* outer = wrapperData->add_tvalues();
  outer->set_name("FenShiLishi");
  const std::pair<const char*, int> outerColumns[] = {
      {"RiQi", 105}, {"ZuoShou", 105}, {"Rows", 116}};
  for (const auto& c : outerColumns) {
    auto* info = outer->add_info();
    info->set_name(c.first);
    info->set_type(c.second);
    outer->add_data()->set_index(outer->data_size() - 1);
  }
  for (int day = 0; day < 10; ++day) {
    outer->mutable_data(0)->add_ivalues(packed(20261201 + day, 10));
    outer->mutable_data(1)->add_ivalues(packed(1050 + day, 0));
    zuzavu::Table* rows = outer->mutable_data(2)->add_tvalues();
    if (day == 0) rows->set_name("FenShi");
    for (int c = 0; c < 6; ++c) {
      if (day == 0) {
        auto* info = rows->add_info();
        info->set_name(kColumns[c]);
        info->set_type(105);
      }
      auto* column = rows->add_data();
      column->set_index(c);
      for (int r = 0; r < 241; ++r)
        column->add_ivalues(packed(c == 0 ? 930 + r : 100000 + 7 * r + c, c == 0 ? 10 : 0));
    }
  }
  return msg.SerializeAsString();
}

const std::string& payload(int shape) {
  static const std::string shapes[] = {quoteList(), wideList(), historyMinutes()};
  return shapes[shape];
}

const char* const kShapeNames[] = {"quotes5000x42", "wide500x105", "history10x241"};

void floorParse(benchmark::State& state) {
  const std::string& bytes = payload(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (state.range(0) == 2) {
      zuzavu::MSG msg;
      benchmark::DoNotOptimize(msg.ParseFromString(bytes));
    } else {
      zudtest::BenchReply reply;
      benchmark::DoNotOptimize(reply.ParseFromString(bytes));
    }
  }
}

void baseline(benchmark::State& state) {
  const std::string& bytes = payload(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string json;
    if (state.range(0) == 2) {
      zuzavu::MSG msg;
      msg.ParseFromString(bytes);
      google::protobuf::util::MessageToJsonString(msg, &json);
    } else {
      zudtest::BenchReply reply;
      reply.ParseFromString(bytes);
      google::protobuf::util::MessageToJsonString(reply, &json);
    }
    benchmark::DoNotOptimize(QJsonDocument::fromJson(
        QByteArray::fromRawData(json.data(), static_cast<int>(json.size()))));
  }
}

void ours(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::string& bytes = payload(shape);
  for (auto _ : state) {
    if (shape == 2) {
      zuzavu::MSG msg;
      msg.ParseFromString(bytes);
      benchmark::DoNotOptimize(zud::msgTableToJson(msg));
    } else {
      zudtest::BenchReply reply;
      reply.ParseFromString(bytes);
      const auto* field = reply.GetDescriptor()->FindFieldByNumber(shape == 0 ? 20 : 21);
      benchmark::DoNotOptimize(zud::repeatedFieldToJson(reply, reply.GetReflection(), field));
    }
  }
}

// Reference only: Qt's JSON parser building the very row objects of our output from their
// compact text (the text is made once, outside the timing). For the table shape protobuf's own
// printer keeps the columns as arrays and so builds far fewer objects than the screens need.
void sameRowsFromJson(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::string& bytes = payload(shape);
  QJsonArray rows;
  if (shape == 2) {
    zuzavu::MSG msg;
    msg.ParseFromString(bytes);
    rows = zud::msgTableToJson(msg).toArray();
  } else {
    zudtest::BenchReply reply;
    reply.ParseFromString(bytes);
    rows = zud::repeatedFieldToJson(reply, reply.GetReflection(),
                                    reply.GetDescriptor()->FindFieldByNumber(shape == 0 ? 20 : 21));
  }
  const QByteArray text = QJsonDocument(rows).toJson(QJsonDocument::Compact);
  for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(text));
}

BENCHMARK(floorParse)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(baseline)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(sameRowsFromJson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Keeps the measured times so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark; without, the one run does.
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string& name) const {
    const auto m = medians.find(name);
    if (m != medians.end()) return m->second;
    const auto t = times.find(name);
    return t == times.end() ? 0.0 : t->second;
  }

  std::map<std::string, double> times;
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-16s %18s %18s %26s\n", "shape", "baseline / ours", "ours / bare parse",
              "same rows fromJson / ours");
  for (int shape = 0; shape < 3; ++shape) {
    const std::string arg = "/" + std::to_string(shape);
    const double f = reporter.time("floorParse" + arg);
    const double b = reporter.time("baseline" + arg);
    const double o = reporter.time("ours" + arg);
    const double j = reporter.time("sameRowsFromJson" + arg);
    if (f <= 0 || b <= 0 || o <= 0) continue;
    std::printf("%-16s %17.2fx %17.2fx %25.2fx\n", kShapeNames[shape], b / o, o / f,
                j > 0 ? j / o : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}

// The reply conversion against protobuf's own JSON printer followed by QJsonDocument::fromJson
// (the same end product, the baseline), against Qt's fromJson building the very same row
// objects from their text, and against a bare parse (the floor), on three shapes: a quote
// reply of 5,000 StkData rows with the fields a quote list fills (2 texts, 40 packed
// decimals), 500 elements of 105 packed decimals, and a history-minute table of 10 days of 241
// rows. For the quote list and the table, "ours" is the worker's whole path from the outer
// envelope (DataProcess::replyEnvelope: checking, converting, the reply envelope); the wide
// shape, not a reply of the wire schema, goes through the reflection walk. Prints the ratios
// at the end, then the peak memory of the worker's whole path for the quote reply, as
// mallinfo2 sees it.
#include "pb2json/pb2json.h"
#include "pb2json/tabletojson.h"

#include "channel/dataprocess.h"
#include "ratio_reporter.h"

#include "MSG.pb.h"
#include "pb2json_test.pb.h"
#include "yoxpbtable.pb.h"
#include "yoxua.pb.h"
#include "zuzavu.stkdata.pb.h"

#include <benchmark/benchmark.h>
#include <google/protobuf/util/json_util.h>

#include <QJsonDocument>
#include <QtGlobal>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// A packed decimal: mantissa with scale index in byte 2.
int64_t packed(int64_t mantissa, int scale) {
  return (mantissa & 0xFFFF) | (static_cast<int64_t>(scale) << 16) | ((mantissa >> 16) << 24);
}

// The fields a quote list fills: the code, the short name and the first 40 numbers of the
// record (last price through the order book and the tick statistics).
constexpr int kQuoteNumbers = 40;

std::string quoteList() {
  zuzavu::MSG msg;
  msg.set_id(27);
  msg.set_objcount(5000);
  const auto* d = zuzavu::StkData::descriptor();
  std::vector<const google::protobuf::FieldDescriptor*> numbers;
  for (int f = 0; f < d->field_count() && int(numbers.size()) < kQuoteNumbers; ++f) {
    if (d->field(f)->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT64 &&
        !d->field(f)->is_repeated())
      numbers.push_back(d->field(f));
  }
  for (int i = 0; i < 5000; ++i) {
    zuzavu::StkData* q = msg.add_repdatastkdata();
    q->set_obj("SH" + std::to_string(600000 + i));
    q->set_zhongwenjiancheng("\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c");
    for (size_t f = 0; f < numbers.size(); ++f)
      q->GetReflection()->SetInt64(q, numbers[f], packed(123456 + 37 * i + int(f), f % 2 ? 0 : 3));
  }
  return msg.SerializeAsString();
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

const char* const kShapeNames[] = {"stkdata5000x42", "wide500x105", "history10x241"};

void floorParse(benchmark::State& state) {
  const std::string& bytes = payload(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (state.range(0) != 1) {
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
    if (state.range(0) != 1) {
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

// Payloads as the worker receives them, in their outer envelope.
const zuzavu::UAResponse& envelopeOf(int shape) {
  static const std::vector<zuzavu::UAResponse> envelopes = [] {
    std::vector<zuzavu::UAResponse> all(3);
    for (int shape = 0; shape < 3; ++shape) {
      all[static_cast<size_t>(shape)].set_qid("27");
      all[static_cast<size_t>(shape)].set_err(0);
      all[static_cast<size_t>(shape)].set_counter(1);
      all[static_cast<size_t>(shape)].set_data(payload(shape));
    }
    return all;
  }();
  return envelopes[static_cast<size_t>(shape)];
}

void ours(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  if (shape != 1) {
    // The worker's whole path from the outer envelope: the bounded parse, the conversion and
    // the reply envelope.
    const zuzavu::UAResponse& ua = envelopeOf(shape);
    for (auto _ : state) benchmark::DoNotOptimize(DataProcess::replyEnvelope(&ua, true));
    return;
  }
  const std::string& bytes = payload(shape);
  for (auto _ : state) {
    zudtest::BenchReply reply;
    reply.ParseFromString(bytes);
    const auto* field = reply.GetDescriptor()->FindFieldByNumber(21);
    benchmark::DoNotOptimize(zud::repeatedFieldToJson(reply, reply.GetReflection(), field));
  }
}

// Reference only: Qt's JSON parser building the very row objects of our output from their
// compact text (the text is made once, outside the timing). For the table shape protobuf's own
// printer keeps the columns as arrays and so builds far fewer objects than the screens need.
void sameRowsFromJson(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::string& bytes = payload(shape);
  QJsonArray rows;
  if (shape != 1) {
    zuzavu::MSG msg;
    msg.ParseFromString(bytes);
    rows = (shape == 2 ? zud::msgTableToJson(msg) : zud::msgToJson(msg)).toArray();
  } else {
    zudtest::BenchReply reply;
    reply.ParseFromString(bytes);
    rows = zud::repeatedFieldToJson(reply, reply.GetReflection(),
                                    reply.GetDescriptor()->FindFieldByNumber(21));
  }
  const QByteArray text = QJsonDocument(rows).toJson(QJsonDocument::Compact);
  for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(text));
}

BENCHMARK(floorParse)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(baseline)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(sameRowsFromJson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Bytes the allocator has handed out and not had back, mapped blocks included.
size_t bytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The worker's whole path for one quote reply (the envelope as the channel hands it over,
// the payload parse and the conversion), while another thread samples the bytes in use every
// 100 microseconds. Returns the highest sample above the bytes in use before, in bytes.
size_t peakOfQuoteReply(const std::string& frame) {
  std::atomic<bool> done{false};
  std::atomic<size_t> peak{0};
  const size_t before = bytesInUse();
  std::thread sampler([&] {
    while (!done.load()) {
      const size_t now = bytesInUse();
      if (now > peak.load()) peak.store(now);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  {
    auto* ua = new zuzavu::UAResponse();
    ua->ParseFromString(frame);
    QJsonValue envelope = DataProcess::replyEnvelope(ua, true);
    delete ua;
    const size_t now = bytesInUse();
    if (now > peak.load()) peak.store(now);
    benchmark::DoNotOptimize(envelope);
  }
  done.store(true);
  sampler.join();
  return peak.load() > before ? peak.load() - before : 0;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

int main(int argc, char** argv) {
  // The worker's log lines go nowhere, as in a program without a log file.
  qInstallMessageHandler(quiet);
  zud_bench::Initialize(&argc, argv);
  zud_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Real time first; on a shared machine the benchmark thread's CPU time, in the second
  // table, is the steadier measure.
  for (const auto* times : {&reporter.times(), &reporter.cpu_times()}) {
    const auto time = [&](const std::string& name) {
      const auto it = times->find(name);
      return it == times->end() ? 0.0 : it->second;
    };
    std::printf("\n%-16s %18s %18s %26s   (%s)\n", "shape", "baseline / ours", "ours / bare parse",
                "same rows fromJson / ours", times == &reporter.times() ? "real time" : "CPU time");
    for (int shape = 0; shape < 3; ++shape) {
      const std::string arg = "/" + std::to_string(shape);
      const double f = time("floorParse" + arg);
      const double b = time("baseline" + arg);
      const double o = time("ours" + arg);
      const double j = time("sameRowsFromJson" + arg);
      if (f <= 0 || b <= 0 || o <= 0) continue;
      std::printf("%-16s %17.2fx %17.2fx %25.2fx\n", kShapeNames[shape], b / o, o / f,
                  j > 0 ? j / o : 0.0);
    }
  }
  const std::string frame = envelopeOf(0).SerializeAsString();
  const size_t peak = peakOfQuoteReply(frame);
  std::printf("\npeak bytes in use for the %s reply (%.2f MB envelope): %.1f MB\n", kShapeNames[0],
              frame.size() / 1e6, peak / 1e6);
  benchmark::Shutdown();
  return 0;
}

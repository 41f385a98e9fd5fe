// The line a decoding worker writes for a gateway's error reply, built and handed to a message
// handler that takes it, against the same line written through Qt's debug stream
// (qWarning() << …), which the workers left for the text codecs it looks up: for a text of 300
// bytes and one of 64 KiB, Chinese and ASCII. The stream is given the head of the text that the
// worker's line keeps and quotes it itself; it cuts nothing, so it does less than the worker's
// line has to. Beside them the quoting alone of each whole text, logQuoted against the stream's.
// Prints the ratios at the end.
//
// With --passes=N [--text=NAME] every way runs N times for each text (or the one named) and the
// program exits, for counting instructions under callgrind (worker_log_line_callgrind.sh).
#include <benchmark/benchmark.h>

#include <QDebug>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "channel/dataprocess.h"
#include "ratio_reporter.h"
#include "settings/logline.h"

namespace {

struct PeerText {
  std::string name;
  QString text;
};

// A gateway's error text of about `bytes` bytes in UTF-8 (three to a Chinese character), its
// words repeated.
QString peerText(int bytes, bool chinese) {
  const QString words =
      chinese ? QStringLiteral(
                    "\u884c\u60c5\u670d\u52a1\u6682\u4e0d\u53ef\u7528\uff0c"
                    "\u8bf7\u7a0d\u540e\u91cd\u8bd5\u3002")
              : QStringLiteral("quote service unavailable (\"503\"), try again later. ");
  const int chars = chinese ? bytes / 3 : bytes;
  return words.repeated(chars / words.size() + 1).left(chars);
}

const std::vector<PeerText>& peerTexts() {
  static const std::vector<PeerText> texts = {{"ascii300", peerText(300, false)},
                                              {"chinese300", peerText(300, true)},
                                              {"ascii64k", peerText(64 << 10, false)},
                                              {"chinese64k", peerText(64 << 10, true)}};
  return texts;
}

const QString& qid() {
  static const QString text = QStringLiteral("20231");
  return text;
}

const QString& request() {
  static const QString text =
      QStringLiteral("/stkdata?output=pb&qid=20231&yoxtoken=***&obj=SH600000&field=ZuiXinJia");
  return text;
}

qint64 gCharsTaken = 0;

void takeLine(QtMsgType, const QMessageLogContext&, const QString& text) {
  gCharsTaken += text.size();
}

// As DataProcess::replyEnvelope writes a gateway's error.
[[gnu::noinline]] void workerLine(const QString& text) {
  LogText line;
  line << "DataProcess parse UA failed.";
  line.noquote() << logQuotedHead(qid(), kLogNameChars)
                 << logQuotedHead(text, DataProcess::kLogBytes);
  line.quote() << " url:" << request();
  LOG_TEXT_WARNING(line.text());
}

[[gnu::noinline]] void streamLine(const QString& text) {
  // The units that the worker's head of the text may keep.
  qWarning() << "DataProcess parse UA failed." << qid() << text.left(DataProcess::kLogBytes + 2)
             << " url:" << request();
}

[[gnu::noinline]] int workerQuoting(const QString& text) { return logQuoted(text).size(); }

[[gnu::noinline]] int streamQuoting(const QString& text) {
  QString quoted;
  QDebug(&quoted).nospace() << text;
  return quoted.size();
}

const char* const kWays[] = {"workerLine", "streamLine", "workerQuoting", "streamQuoting"};

long long run(int way, const QString& text) {
  switch (way) {
    case 0:
      workerLine(text);
      return 0;
    case 1:
      streamLine(text);
      return 0;
    case 2:
      return workerQuoting(text);
    default:
      return streamQuoting(text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(takeLine);
  if (argc >= 2 && std::strncmp(argv[1], "--passes=", 9) == 0) {
    const int passes = std::atoi(argv[1] + 9);
    const char* only = argc >= 3 && std::strncmp(argv[2], "--text=", 7) == 0 ? argv[2] + 7 : "";
    long long sum = 0;
    for (const PeerText& peer : peerTexts()) {
      if (*only && peer.name != only) continue;
      for (int i = 0; i < passes; ++i)
        for (int way = 0; way < 4; ++way) sum += run(way, peer.text);
    }
    std::printf("%d passes (%lld, %lld characters taken)\n", passes, sum, gCharsTaken);
    return 0;
  }

  std::vector<std::pair<std::string, std::string>> pairs;
  for (const PeerText& peer : peerTexts()) {
    for (int way = 0; way < 4; ++way) {
      benchmark::RegisterBenchmark((kWays[way] + ("/" + peer.name)).c_str(),
                                   [way, &peer](benchmark::State& state) {
                                     for (auto _ : state)
                                       benchmark::DoNotOptimize(run(way, peer.text));
                                   })
          ->Unit(benchmark::kMicrosecond);
    }
    pairs.emplace_back("workerLine/" + peer.name, "streamLine/" + peer.name);
    pairs.emplace_back("workerQuoting/" + peer.name, "streamQuoting/" + peer.name);
  }
  zud_bench::Initialize(&argc, argv);
  zud_bench::RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ncharacters taken by the handler: %lld\n", gCharsTaken);
  benchmark::Shutdown();
  return 0;
}

#include <string>
#include <thread>
#include <vector>

#include "foundation/text.h"
#include "gtest/gtest.h"

namespace zud_base {
namespace {

// The cached converters are shared by every thread; each conversion must still use a
// converter of its own and give the same answer as on one thread.
TEST(TextConversionThreads, ManyThreadsShareTheConverterCache) {
  const std::string gbk = "\xD6\xD0\xCE\xC4 600000 \xC9\xCF\xD5\xC7";
  const std::string utf8 = text::Gb2312toUtf8(gbk);
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (text::Gb2312toUtf8(gbk) != utf8 || text::Utf8toGb2312(utf8) != gbk) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
}  // namespace zud_base

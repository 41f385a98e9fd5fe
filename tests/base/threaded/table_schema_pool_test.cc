#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "storage/table.h"
#include "storage/table_data.h"

namespace {

// Tables of their own on every thread, over schema texts shared between the threads: each
// text is parsed once and every table of it points to the same schema.
TEST(TableSchemaPoolThreads, ConcurrentCreationSharesOneSchemaPerText) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::vector<const zud_base::TableSchema*> seen(kThreads * kRounds);
  std::atomic<int> go{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      go.fetch_add(1);
      while (go.load() < kThreads) {
      }
      for (int r = 0; r < kRounds; ++r) {
        std::string schema = "k:i;v:d;n" + std::to_string(r % 10) + ":s";
        table_handle t = table_create(schema.c_str(), 2, "");
        table_set_str(t, 1, 2, "x", true);
        table_handle copy = table_clone(t);
        seen[i * kRounds + r] = copy->table->schema();
        table_destory(copy);
        table_destory(t);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 1; i < kThreads; ++i) {
    for (int r = 0; r < kRounds; ++r) EXPECT_EQ(seen[i * kRounds + r], seen[r]);
  }
  EXPECT_EQ(seen[0], seen[10]);
  EXPECT_NE(seen[0], seen[1]);
}

}  // namespace

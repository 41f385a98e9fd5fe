/*
 * Tests the search helpers: a binary search over fixed-size records sorted by a leading key, and
 * linear lookups in arrays and text. The binary search cases run from one table through Search(),
 * which wraps plain keys into records, so a new case needs only a row with its expected index.
 */
#include "foundation/algorithm_helper.h"

#include <cstdint>
#include <vector>

#include "gtest/gtest.h"

namespace zud_base {
namespace {

// The payload makes a record wider than its key, so a search that stepped by key size instead of
// record size would land on the wrong bytes.
struct Record {
  int32_t key;
  char payload[12];
};

// keys must be in ascending order; an empty list is passed on as a null pointer with count 0.
int Search(const std::vector<int32_t>& keys, int32_t key, SEARCHFUNC kind) {
  std::vector<Record> records;
  for (int32_t k : keys) records.push_back({k, {}});
  return AlgorithmHelper::BSearch(records.empty() ? nullptr : records.data(),
                                  static_cast<int>(records.size()), sizeof(Record), key, kind);
}

TEST(AlgorithmHelper, BSearchKinds) {
  const std::vector<int32_t> k3 = {10, 20, 30};
  // The two misses at the upper end differ: SEARCH_GREATER for 30, the last key, gives the count
  // 3, while 35, above every key, gives -1.
  struct Case {
    std::vector<int32_t> keys;
    int32_t key;
    SEARCHFUNC kind;
    int expected;
    const char* why;
  } cases[] = {
      {k3, 20, SEARCH_EQUAL, 1, "found"},
      {k3, 15, SEARCH_EQUAL, -1, "absent"},
      {k3, 15, SEARCH_NOT_LESS, 1, "between"},
      {k3, 5, SEARCH_NOT_LESS, 0, "before all"},
      {k3, 30, SEARCH_NOT_LESS, 2, "the last"},
      {k3, 35, SEARCH_EQUAL, -1, "after all"},
      {k3, 35, SEARCH_NOT_LESS, -1, "after all"},
      {k3, 35, SEARCH_GREATER, -1, "after all"},
      {k3, 20, SEARCH_GREATER, 2, "after an equal key"},
      {k3, 10, SEARCH_GREATER, 1, "after the first key"},
      {k3, 5, SEARCH_GREATER, 0, "before all"},
      {k3, 30, SEARCH_GREATER, 3, "after the last key: one past the end"},
      {{10, 20, 20, 20, 30}, 20, SEARCH_GREATER, 4, "after every equal key"},
      {{10, 20, 30, 40}, 30, SEARCH_EQUAL, 2, "even count"},
      {{10, 20, 30, 40}, 25, SEARCH_NOT_LESS, 2, "even count"},
      {{-5, 0, 7}, -5, SEARCH_EQUAL, 0, "negative keys are signed"},
      {{-5, 0, 7}, -6, SEARCH_NOT_LESS, 0, "negative keys are signed"},
      {{7}, 7, SEARCH_EQUAL, 0, "one record"},
      {{7}, 3, SEARCH_GREATER, 0, "one record"},
      {{}, 1, SEARCH_EQUAL, -1, "no records"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(c.keys, c.key, c.kind), c.expected) << c.why << " key " << c.key;
  }
  // A record size of 2 cannot hold the 4-byte key, so the search must refuse even though 1 is in
  // the array.
  int32_t tiny[2] = {1, 2};
  EXPECT_EQ(AlgorithmHelper::BSearch(tiny, 2, 2, 1, SEARCH_EQUAL), -1) << "records too small";
}

TEST(AlgorithmHelper, FindsInArraysAndText) {
  CDWordArray dwords;
  dwords.Add(1);
  dwords.Add(2);
  dwords.Add(1);
  EXPECT_EQ(AlgorithmHelper::FindDWord(dwords, 1), 2) << "the last one";
  EXPECT_EQ(AlgorithmHelper::FindDWord(dwords, 9), -1);
  CWordArray words;
  words.Add(5);
  EXPECT_EQ(AlgorithmHelper::FindWord(words, 5), 0);
  CStringArray strings;
  strings.Add("a");
  strings.Add("B");
  EXPECT_EQ(AlgorithmHelper::FindStringInArray(strings, "B"), 1);
  EXPECT_EQ(AlgorithmHelper::FindStringInArray(strings, "b"), -1) << "case-sensitive";
  // A character that is not found gives the text's length, here 3, and so does a start beyond the
  // end, as with 10 below.
  EXPECT_EQ(AlgorithmHelper::FindCharOrEnd("abc", 'x', 0), 3);
  // Starting at 2 passes over the b at index 1 and finds the one at 3.
  EXPECT_EQ(AlgorithmHelper::FindCharOrEnd("abcb", 'b', 2), 3);
  EXPECT_EQ(AlgorithmHelper::FindCharOrEnd("abc", 'a', 10), 3);
}

}  // namespace
}  // namespace zud_base

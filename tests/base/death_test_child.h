// Whether this process is the one a "threadsafe" death test started again to run its
// statement. The global test environments set up there as well but never tear down, since the
// statement ends the process: what they would make (a scratch folder) they leave alone there.
#ifndef ZUD_TESTS_BASE_DEATH_TEST_CHILD_H_
#define ZUD_TESTS_BASE_DEATH_TEST_CHILD_H_

#include "gtest/gtest.h"

namespace zud_test {

inline bool InDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

}  // namespace zud_test

#endif  // ZUD_TESTS_BASE_DEATH_TEST_CHILD_H_

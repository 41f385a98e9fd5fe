// A program folder for the configuration store: the master file and the system-level files
// that the store suites open by key, written fresh before each test.
#ifndef ZUD_TESTS_BASE_CONFIG_CONFIG_FIXTURE_H_
#define ZUD_TESTS_BASE_CONFIG_CONFIG_FIXTURE_H_

#include <string>

#include "config_test_util.h"

namespace zud_test {

// Contains irregular entries on purpose: a repeated name, a lower-case tag, mixed letter case in
// attribute values, a path that climbs out of its folder and an entry without a name. The entry
// "after" follows them, so a test can see whether reading went on. The files other.xml, a.ini,
// missing.xml and unnamed.xml are listed here but not written by WriteProgramFolder.
constexpr char kMasterFile[] =
    "<config filesystem=\"local\">\n"
    "  <MODE dir=\"night\"/>\n"
    "  <MODULE name=\"quote\">\n"
    "    <CONFIG name=\"setting\" path=\"quote/set.xml\" filetype=\"xml\" modifymode=\"User\"/>\n"
    "    <CONFIG name=\"setting\" path=\"quote/other.xml\" filetype=\"xml\"/>\n"
    "    <config name=\"sys\" path=\"quote/sys.xml\" filetype=\"XML\" modifymode=\"system\"/>\n"
    "    <CONFIG name=\"ini\" path=\"quote/a.ini\" filetype=\"ini\" modifymode=\"user\"/>\n"
    "    <CONFIG name=\"checked\" path=\"quote/checked.xml\" filetype=\"xml\" "
    "modifymode=\"user\" savecheck=\"true\"/>\n"
    "    <CONFIG name=\"missing\" path=\"quote/missing.xml\" filetype=\"xml\" "
    "modifymode=\"user\"/>\n"
    "    <CONFIG name=\"escape\" path=\"../outside.xml\" filetype=\"xml\" modifymode=\"user\"/>\n"
    "    <CONFIG path=\"quote/unnamed.xml\"/>\n"
    "    <CONFIG name=\"after\" path=\"quote/after.xml\" filetype=\"xml\"/>\n"
    "  </MODULE>\n"
    "  <MODULE name=\"system\">\n"
    "    <CONFIG name=\"config\" path=\"system/profile.xml\" filetype=\"xml\" "
    "modifymode=\"user\"/>\n"
    "  </MODULE>\n"
    "  <MODULE name=\"profile\">\n"
    "    <CONFIG name=\"p\" path=\"profile/p.xml\" filetype=\"xml\" modifymode=\"user\"/>\n"
    "    <CONFIG name=\"q\" path=\"profile/q.xml\" filetype=\"xml\" modifymode=\"system\"/>\n"
    "  </MODULE>\n"
    "</config>\n";

// Writes the master file and the system-level files below `root` and removes the user level.
inline void WriteProgramFolder(const std::string& root) {
  // `root` must end with a slash because names are appended directly: "/tmp/x/" gives
  // "/tmp/x/cfg". Deleting the whole tree first keeps files saved by one test out of the next.
  std::system(("rm -rf '" + root + "cfg'").c_str());
  const std::string system = root + "cfg/system/";
  WriteFile(system + "config.xml", kMasterFile);
  // The level attribute shows which copy was opened, since the night folder below holds a file
  // with the same relative path but level "night".
  WriteFile(system + "quote/set.xml", "<set level=\"system\"/>");
  // This file has no entry of its own in the master file; it only shares its base name with
  // set.xml.
  WriteFile(system + "quote/set.desc", "<desc of=\"set\"/>");
  WriteFile(system + "quote/sys.xml", "<sys level=\"system\"/>");
  WriteFile(system + "quote/checked.xml", "<checked level=\"system\"/>");
  WriteFile(system + "quote/after.xml", "<after/>");
  WriteFile(system + "night/quote/set.xml", "<set level=\"night\"/>");
  WriteFile(system + "system/profile.xml", "<profile/>");
  WriteFile(system + "profile/p.xml", "<profile/>");
  WriteFile(system + "profile/q.xml", "<profile/>");
  // Lies beside cfg and not in it, so the removal above does not touch it; it is written anew on
  // each call.
  WriteFile(root + "outside.xml", "<outside/>");
}

}  // namespace zud_test

#endif  // ZUD_TESTS_BASE_CONFIG_CONFIG_FIXTURE_H_

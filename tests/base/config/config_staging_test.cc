// End to end: a program folder holding a copy of a client program, libzud_base.so and the
// master file, as it is shipped. The client finds the master file beside the library, reads
// down the levels, saves at the user level, shares documents, follows modes and reads
// description files; once with plain files and once with the virtual file system.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "config_test_util.h"
#include "gtest/gtest.h"

namespace {

using zud_test::ReadFile;
using zud_test::WriteFile;

std::string MasterFile(const char* storage) {
  return std::string("<config default=\"night\" filesystem=\"") + storage +
         "\">\n"
         "  <MODE dir=\"night\"/>\n"
         "  <MODULE name=\"quote\">\n"
         "    <CONFIG name=\"setting\" path=\"quote/set.xml\" filetype=\"xml\" "
         "modifymode=\"user\"/>\n"
         "    <CONFIG name=\"theme\" path=\"quote/theme.xml\" filetype=\"xml\"/>\n"
         "  </MODULE>\n"
         "  <MODULE name=\"system\">\n"
         "    <CONFIG name=\"config\" path=\"system/config.xml\" filetype=\"xml\" "
         "modifymode=\"user\"/>\n"
         "  </MODULE>\n"
         "</config>\n";
}

void Copy(const std::string& from, const std::string& to) {
  WriteFile(to, ReadFile(from));
  ::chmod(to.c_str(), 0755);
}

// Runs the staged program; returns its exit status and leaves its error output in `errors`.
int RunStaged(const std::string& program, const char* storage, const std::string& errors) {
  pid_t child = ::fork();
  if (child == 0) {
    FILE* log = std::freopen(errors.c_str(), "w", stderr);
    (void)log;
    ::execl(program.c_str(), program.c_str(), storage, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ConfigStaging : public ::testing::TestWithParam<const char*> {};

TEST_P(ConfigStaging, ClientOpensItsConfigurationsThroughTheShippedLibrary) {
  zud_test::ScratchFolder stage;
  const std::string& folder = stage.path();
  Copy(ZUD_CONFIG_PROBE_PATH, folder + "probe");
  Copy(ZUD_BASE_LIBRARY_PATH, folder + "libzud_base.so");
  const std::string system = folder + "cfg/system/";
  WriteFile(system + "config.xml", MasterFile(GetParam()));
  WriteFile(system + "quote/set.xml", "<set level=\"system\"/>");
  WriteFile(system + "quote/set.desc", "<desc/>");
  WriteFile(system + "quote/theme.xml", "<theme mode=\"day\"/>");
  WriteFile(system + "night/quote/theme.xml", "<theme mode=\"night\"/>");
  WriteFile(system + "system/config.xml", "<profile/>");
  const std::string errors = folder + "errors.txt";
  EXPECT_EQ(RunStaged(folder + "probe", GetParam(), errors), 0) << ReadFile(errors);
  EXPECT_EQ(ReadFile(system + "quote/set.xml"), "<set level=\"system\"/>");
}

INSTANTIATE_TEST_SUITE_P(Storage, ConfigStaging, ::testing::Values("local", "leveldb"));

}  // namespace

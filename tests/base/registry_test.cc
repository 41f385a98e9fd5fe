/*
 * Drives a registry that is kept as an INI text file, and then the INI parser on its own. The
 * fixture points XDG_CONFIG_HOME at a scratch folder, so the registry calls place their file below
 * it. One test writes through the setters and compares the file they leave byte for byte; another
 * starts from a hand-written file and uses only the queries. The parser test works on text in
 * memory and needs no fixture.
 */
#include "compat/registry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "compat/ini_file.h"
#include "gtest/gtest.h"
#include "log_test_util.h"

namespace zud_base {
namespace {

using testing_log::ReadFile;
using testing_log::ScratchFolder;
using testing_log::WriteFile;

class RegistryTest : public ::testing::Test {
 protected:
  // Has to run before a test's first registry call; the final 1 replaces a value inherited from
  // the environment.
  void SetUp() override { setenv("XDG_CONFIG_HOME", (scratch_.path() + "/cfg").c_str(), 1); }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  ScratchFolder scratch_;
};

TEST_F(RegistryTest, ValuesRoundTripAndTheFileIsOwnerOnly) {
  const char* key = "Software\\VAVOVE\\Config\\";
  EXPECT_FALSE(RegistryKeyExists(key));
  uint32_t n = 0;
  EXPECT_FALSE(RegistryQueryDword(key, "ConnectType", &n));
  ASSERT_TRUE(RegistrySetDword(key, "ConnectType", 3));
  ASSERT_TRUE(RegistrySetString(key, "ProxyAddr", "10.0.0.1"));
  EXPECT_EQ(CurrentUserRegistryFile(), scratch_.path() + "/cfg/zud/registry.ini");
  EXPECT_TRUE(RegistryKeyExists("Software\\VAVOVE\\Config"));
  EXPECT_TRUE(RegistryKeyExists("software\\vavove\\config\\")) << "names carry no case";
  ASSERT_TRUE(RegistryQueryDword(key, "connecttype", &n));
  EXPECT_EQ(n, 3u);
  char text[20];
  ASSERT_TRUE(RegistryQueryString(key, "ProxyAddr", text, sizeof text));
  EXPECT_STREQ(text, "10.0.0.1");
  // A number is no text and a text no number.
  EXPECT_FALSE(RegistryQueryString(key, "ConnectType", text, sizeof text));
  EXPECT_FALSE(RegistryQueryDword(key, "ProxyAddr", &n));
  // A line break would split the value in a file that holds one value per line, so the text is
  // refused, and the comparison below shows no trace of it.
  EXPECT_FALSE(RegistrySetString(key, "Bad", "two\nlines"));

  struct stat st;
  ASSERT_EQ(::stat(CurrentUserRegistryFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((scratch_.path() + "/cfg/zud").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadFile(CurrentUserRegistryFile()),
            "[Software\\VAVOVE\\Config]\nConnectType=dword:00000003\nProxyAddr=\"10.0.0.1\"\n");
}

TEST_F(RegistryTest, HandWrittenFilesAreReadAndLongTextsCut) {
  ASSERT_EQ(std::system(("mkdir -p '" + scratch_.path() + "/cfg/zud'").c_str()), 0);
  WriteFile(CurrentUserRegistryFile(),
            "; stock driver\r\n[Software\\VAVOVE\\Config]\r\n  UserAuth = dword:0000000A \r\n"
            "UserName=\"a-very-long-user-name\"\r\nPort=dword:zz\r\nEmpty=\"\"\r\n");
  uint32_t n = 0;
  // CRLF ends, the comment line and the spaces around name and value are tolerated. The digits are
  // hexadecimal, so 0000000A reads as 10.
  ASSERT_TRUE(RegistryQueryDword("Software\\VAVOVE\\Config\\", "UserAuth", &n));
  EXPECT_EQ(n, 10u);
  EXPECT_FALSE(RegistryQueryDword("Software\\VAVOVE\\Config\\", "Port", &n));
  char user[16];
  ASSERT_TRUE(RegistryQueryString("Software\\VAVOVE\\Config\\", "UserName", user, sizeof user));
  // Sixteen bytes hold 15 characters and the terminator; the 21-character name is cut and the call
  // still succeeds.
  EXPECT_STREQ(user, "a-very-long-use");
  char empty[4] = "xyz";
  ASSERT_TRUE(RegistryQueryString("Software\\VAVOVE\\Config\\", "Empty", empty, sizeof empty));
  EXPECT_STREQ(empty, "");
}

TEST(IniFile, ParsesSectionsAndKeysWithoutCaseAndKeepsOrder) {
  IniFile ini;
  ini.Parse("orphan=1\n[flag]\nflag=v1\n[Other]\nk = a=b\n[FLAG]\nFlag=v2\nnoequals\n");
  std::string v;
  EXPECT_FALSE(ini.Get("", "orphan", &v));
  ASSERT_TRUE(ini.Get("flag", "FLAG", &v));
  EXPECT_EQ(v, "v2") << "a repeated section adds to the first, a repeated key replaces";
  ASSERT_TRUE(ini.Get("other", "k", &v));
  EXPECT_EQ(v, "a=b");
  ini.Set("new", "x", "1");
  // The first spelling of a key is the one written back: flag, although the later line says Flag.
  EXPECT_EQ(ini.Text(), "[flag]\nflag=v2\n[Other]\nk=a=b\n[new]\nx=1\n");
}

}  // namespace
}  // namespace zud_base

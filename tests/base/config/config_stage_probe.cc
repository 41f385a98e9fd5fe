// A program staged beside a copy of libzud_base.so and its cfg/system/config.xml: it opens
// configurations by key as a client would and exits with 0 when every check held. The
// argument "leveldb" says that the master file selects the virtual file system.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/simple_config.h"
#include "storage/zud_file.h"

namespace {

int g_failures = 0;

#define CHECK(condition)                                           \
  do {                                                             \
    if (!(condition)) {                                            \
      std::fprintf(stderr, "line %d: %s\n", __LINE__, #condition); \
      ++g_failures;                                                \
    }                                                              \
  } while (0)

std::string RootText(CCfgHelp& help, const char* name) {
  CCfgNode* root = help.RootNode();
  const char* text = root ? root->GetString(name) : nullptr;
  return text ? text : "";
}

bool OnDisk(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string ProgramFolder(const char* argv0) {
  std::string path = argv0;
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool leveldb = argc > 1 && std::strcmp(argv[1], "leveldb") == 0;
  const std::string folder = ProgramFolder(argv[0]);
  if (leveldb) {
    // The shipped files are put into the store first, where the levels look for them.
    std::vector<std::string> failed;
    zud_base::CZudFile::ImportDirFiles(failed, (folder + "cfg/system").c_str(), "cfg", "*.*", true);
    CHECK(failed.empty());
  }
  CConfigManager* manager = CConfigManager::GetInstance();

  // Reading down the levels, then a user-level save.
  CCfgHelp help;
  CHECK(manager->GetConfig("quote\\setting", help));
  CHECK(RootText(help, "level") == "system");
  if (help.RootNode()) help.RootNode()->SetString("level", "user");
  CHECK(help.Save());
  const std::string user_file = folder + "cfg/user/quote/set.xml";
  if (leveldb) {
    CZudFileStatus status;
    CHECK(zud_base::CZudFile::GetStatus(user_file.c_str(), status));
    CHECK(!OnDisk(user_file));
  } else {
    CHECK(OnDisk(user_file));
  }
  CCfgHelp again;
  CHECK(manager->GetConfig("quote\\setting", again));
  CHECK(RootText(again, "level") == "user");

  // One shared document per key until a save drops it.
  CCfgHelp shared1, shared2, shared3;
  CHECK(manager->GetSafeConfig("quote\\setting", shared1));
  CHECK(manager->GetSafeConfig("quote\\setting", shared2));
  CHECK(shared1.GetConfig() && shared1.GetConfig() == shared2.GetConfig());
  CHECK(shared1.Save());
  CHECK(manager->GetSafeConfig("quote\\setting", shared3));
  CHECK(shared3.GetConfig() != shared1.GetConfig());

  // The profile of the system key.
  CSystemConfig* system = CSystemConfig::GetInstance();
  CHECK(system->SWriteProfileString("stage", "name", "probe") == 1);
  CSimpleConfig reread("system\\config", CSimpleConfig::SAVE_ALWAYS);
  CHECK(std::string(reread.SGetProfileString("stage", "name", "")) == "probe");

  if (!leveldb) {
    // The master file's default mode is current after load.
    CCfgHelp night;
    CHECK(manager->GetConfig("quote\\theme", night));
    CHECK(RootText(night, "mode") == "night");
    std::string path;
    CHECK(manager->GetConfigPath("quote\\theme", path));
    CHECK(path == folder + "cfg/system/night/quote/theme.xml");
    CHECK(manager->SwitchConfig("."));
    CCfgHelp day;
    CHECK(manager->GetConfig("quote\\theme", day));
    CHECK(RootText(day, "mode") == "day");

    // Description documents are read from the current folder.
    CCfgToolManager tools;
    CHECK(::chdir((folder + "cfg/system").c_str()) == 0);
    std::shared_ptr<CConfig> desc = tools.GetConfigDesc("quote\\setting");
    CHECK(desc && desc->RootNode() && std::strcmp(desc->RootNode()->GetNodeName(), "desc") == 0);
    CHECK(tools.GetSysConfig() != nullptr);
  }
  return g_failures == 0 ? 0 : 1;
}

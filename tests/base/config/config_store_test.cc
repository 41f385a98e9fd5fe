// The configuration store in one program folder: the master file and its modes, the levels and
// the safe save, the managers, the profile and the plain functions. Each test starts from the
// fixture files; the process's store singletons read the master file once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../hostile_xml.h"
#include "config/cfg_path.h"
#include "config/config_api.h"
#include "config/config_manager.h"
#include "config/config_operater.h"
#include "config/module_start.h"
#include "config/simple_config.h"
#include "config/xml_config.h"
#include "config/zud_xml_hlp.h"
#include "config_fixture.h"
#include "gtest/gtest.h"
#include "storage/zud_file.h"
#include "storage/zud_file_system.h"
#include "xml/ss_xml_doc.h"
#include "xml/xml_dom_wrappers.h"

namespace {

using zud_test::FileExists;
using zud_test::ReadFile;
using zud_test::WriteFile;

// Held by pointer so that the environment below decides when the folder exists: it is created in
// SetUp and deleted in TearDown. Root() dereferences it without a check, so neither Root() nor the
// two path helpers may be used from static initialisers.
zud_test::ScratchFolder* g_folder = nullptr;

// The path ends with a slash, since the callers append names such as "cfg/system/" straight to it.
// The reference stays valid until the environment's TearDown.
const std::string& Root() { return g_folder->path(); }
// SystemFile and UserFile name the files of level 0 and level 1, the numbers the tests pass to
// CCfgPath and sPathNode. For "quote/set.xml" they give <root>cfg/system/quote/set.xml and
// <root>cfg/user/quote/set.xml.
std::string SystemFile(const std::string& name) { return Root() + "cfg/system/" + name; }
std::string UserFile(const std::string& name) { return Root() + "cfg/user/" + name; }

// Prepares what the whole process shares. The store's singletons read the master file a single
// time, so the folders must point to the scratch folder and the fixture files must be there before
// a test calls GetInstance.
class StoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_folder = new zud_test::ScratchFolder();
    // The configuration folders and the program folder of the file system are two separate
    // settings. Both get the same root, so that plain files and documents in the virtual file
    // system resolve below one folder.
    zud_base::SetConfigFoldersForTesting(Root());
    zud_base::SetFileSystemProgramDirForTesting(Root());
    zud_test::WriteProgramFolder(Root());
  }
  void TearDown() override {
    delete g_folder;
    // Cleared so that a late use of Root() meets a null pointer and not a deleted object.
    g_folder = nullptr;
  }
};

// Runs during static initialisation, before main; the variable exists to make the call happen.
// googletest takes ownership of the environment, so nothing here deletes it, and it calls SetUp
// ahead of the first test.
const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new StoreEnvironment);

// Keys whose shared document is dropped before each test. A test that opens another key through
// GetSafeConfig should add it here, or a later test may be served a document read from files that
// have since been rewritten.
const char* kKeys[] = {"quote\\setting", "quote\\sys", "quote\\checked", "quote\\missing",
                       "system\\config", "profile\\p", "profile\\q"};

// The singletons outlive a test, so separation between tests comes from undoing their state: the
// files are written anew, the mode goes back to ".", the cached documents are dropped and a save
// fault left by a test is cleared.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written again although the environment did so already, because tests change these files, the
    // master file among them. It must come before the documents are dropped and reopened, so that
    // the next open reads fixture text.
    zud_test::WriteProgramFolder(Root());
    CConfigManager::GetInstance();  // reads the master file once per process
    // Its result is ignored on purpose: the switch answers false when "." is already current. It
    // has to precede the loop, since FindElementInfo answers for the current mode and would
    // otherwise return a mode's entry for some keys.
    CConfigManager::GetInstance()->SwitchConfig(".");
    for (const char* key : kKeys) {
      // Resetting the entry's pointer makes the next GetSafeConfig read the file again. A key that
      // is not declared yields a null entry and is skipped.
      if (auto entry = CConfigOperater::GetInstance()->FindElementInfo(key))
        entry->safe_config.reset();
    }
  }
  void TearDown() override {
    // A failing ASSERT leaves the test body at once, possibly with a fault still set. Clearing it
    // here keeps that fault from breaking the saves of the next test.
    zud_base::SetSaveFaultForTesting(zud_base::SaveFault::kNone);
    CConfigManager::GetInstance()->SwitchConfig(".");
  }

  static std::string RootAttribute(CCfgHelp& help, const char* name) {
    CCfgNode* root = help.RootNode();
    const char* text = root ? root->GetString(name) : nullptr;
    return text ? text : "<none>";
  }
};

// ---- master file ----

TEST_F(StoreTest, MasterFileDeclaresKeysWithTheirCaseRules) {
  // The singleton has parsed the fixture's master file by now, so these lookups show the rules it
  // applied while reading. The assertion on the entry comes first because the entry is
  // dereferenced right after it.
  CConfigOperater* op = CConfigOperater::GetInstance();
  auto entry = op->FindElementInfo("quote\\setting");
  ASSERT_TRUE(entry);
  // The attribute is asked for as PATH here and as path in other tests, so this line also shows
  // that attribute names are matched without regard to case, unlike the keys.
  EXPECT_EQ(entry->Get("PATH"), "quote/set.xml");       // the first of two equal keys wins
  EXPECT_FALSE(op->FindElementInfo("Quote\\setting"));  // keys are case-sensitive
  EXPECT_TRUE(op->FindElementInfo("quote\\sys"));       // element names are not
  EXPECT_FALSE(op->FindElementInfo("quote\\after"));    // a CONFIG without name ends its level
  EXPECT_TRUE(op->FindElementInfo("profile\\p"));       // later siblings of the module still count
  // 0 is the answer for a master file whose filesystem attribute is empty or not given; the test
  // of storage types further down covers the other values.
  EXPECT_EQ(op->GetFileSystemType(), 0);
  EXPECT_EQ(op->GetCfgSysPath(), SystemFile("config.xml"));
}

// Adding answers 1 when the key was new and 0 when it was refused. A refusal must leave the
// existing entry as it was, which the path read after the first call confirms. A null node or a
// null key is refused as well.
TEST_F(StoreTest, AddNodeToMapRefusesDeclaredKeys) {
  CConfigOperater* op = CConfigOperater::GetInstance();
  CXmlConfig doc;
  doc.LoadFromSource("<CONFIG name='n' path='quote/n.xml' filetype='xml'/>");
  CXmlCfgNode* node = static_cast<CXmlCfgNode*>(doc.RootNode());
  EXPECT_EQ(op->AddNodeToMap(node, "quote\\setting"), 0);
  EXPECT_EQ(op->FindElementInfo("quote\\setting")->Get("path"), "quote/set.xml");
  EXPECT_EQ(op->AddNodeToMap(nullptr, "k"), 0);
  EXPECT_EQ(op->AddNodeToMap(node, nullptr), 0);
  // The key is one that no other test here uses: the map belongs to the singleton, which lives on
  // after this test.
  EXPECT_EQ(op->AddNodeToMap(node, "test\\added"), 1);
  EXPECT_EQ(op->FindElementInfo("test\\added")->Get("path"), "quote/n.xml");
}

// A mode answers for the keys whose files its folder holds; the rest keep their system entry.
TEST_F(StoreTest, ModesSwitchTheFilesKeysResolveTo) {
  CConfigManager* manager = CConfigManager::GetInstance();
  EXPECT_FALSE(manager->SwitchConfig("."));     // already current
  EXPECT_FALSE(manager->SwitchConfig("dawn"));  // not declared
  ASSERT_TRUE(manager->SwitchConfig("night"));
  CConfigOperater* op = CConfigOperater::GetInstance();
  // The mode's entry carries the declared path with the mode's folder in front: "quote/set.xml"
  // becomes "night/quote/set.xml". It is still relative to a level, so the same entry serves both
  // reading at the system level and writing at the user level.
  EXPECT_EQ(op->FindElementInfo("quote\\setting")->Get("path"), "night/quote/set.xml");
  EXPECT_EQ(op->FindElementInfo("quote\\sys")->Get("path"), "quote/sys.xml");
  CCfgHelp help;
  ASSERT_TRUE(manager->GetConfig("quote\\setting", help));
  EXPECT_EQ(RootAttribute(help, "level"), "night");
  std::string path;
  EXPECT_TRUE(manager->GetConfigPath("quote\\setting", path));
  // No user copy exists at this point, so the path is that of the system level, the one the
  // document was just read from.
  EXPECT_EQ(path, SystemFile("night/quote/set.xml"));
  // Saving in a mode writes the mode's file at the write level.
  help.RootNode()->SetString("saved", "1");
  EXPECT_TRUE(help.Save());
  EXPECT_TRUE(FileExists(UserFile("night/quote/set.xml")));
  EXPECT_TRUE(manager->SwitchConfig("."));
  EXPECT_EQ(op->FindElementInfo("quote\\setting")->Get("path"), "quote/set.xml");
}

// Checks the text of the file itself, not a value kept in memory. An undeclared mode is refused,
// and an empty name is stored as ".", the mode without a folder. The next SetUp puts the fixture's
// master file back.
TEST_F(StoreTest, SetDefaultConfigWritesTheMasterFile) {
  CConfigManager* manager = CConfigManager::GetInstance();
  EXPECT_FALSE(manager->SetDefaultConfig("dawn"));
  EXPECT_TRUE(manager->SetDefaultConfig(""));
  EXPECT_NE(ReadFile(SystemFile("config.xml")).find("default=\".\""), std::string::npos);
  EXPECT_TRUE(manager->SetDefaultConfig("night"));
  EXPECT_NE(ReadFile(SystemFile("config.xml")).find("default=\"night\""), std::string::npos);
}

// ---- levels ----

TEST_F(StoreTest, PathServiceNormalisesAndMapsLevels) {
  // A service of the test's own with an invented root: the expected results follow from the text
  // of the paths, and none of these folders is created here.
  CPathService service;
  // Backslashes turn into slashes and a closing slash is added, so "\p\root" is kept as
  // "/p/root/".
  service.SetRootPath("\\p\\root");
  EXPECT_EQ(service.GetRootPath(), "/p/root/");
  // A level's folder is kept relative to the root: the leading slash goes and a closing one is
  // added, giving "cfg/user/". An empty folder, as for level 2 below, leaves the level unset, and
  // asking for it fails.
  service.SetUnifiedPath(1, "/cfg/user");
  service.SetUnifiedPath(0, "cfg\\system");
  service.SetUnifiedPath(2, "");
  std::string folder;
  EXPECT_TRUE(service.GetUnifiedPath(folder, 1));
  EXPECT_EQ(folder, "cfg/user/");
  EXPECT_FALSE(service.GetUnifiedPath(folder, 2));
  // The level is found by comparing the start of the path with each level's folder. Case does not
  // count, so "CFG/System" is still level 0, and a path below no level gives -1.
  EXPECT_EQ(service.GetPathCat("/p/root/CFG/System/a.xml"), 0);
  EXPECT_EQ(service.GetPathCat("/p/root/cfg/user/q/a.xml"), 1);
  EXPECT_EQ(service.GetPathCat("/elsewhere/a.xml"), -1);
  EXPECT_EQ(service.MakeFullPath("q/a.xml", 1), "/p/root/cfg/user/q/a.xml");
  // A path with a drive letter is already full: it is not joined to the level's folder, and only
  // its slashes change. The two calls after it return an empty string, for a level that was not
  // set and for a path that climbs out with "..".
  EXPECT_EQ(service.MakeFullPath("C:\\q\\a.xml", 1), "C:/q/a.xml");
  EXPECT_EQ(service.MakeFullPath("q/a.xml", 5), "");
  EXPECT_EQ(service.MakeFullPath("../a.xml", 1), "");
  std::string out;
  // A full path is moved between levels by cutting off the folder of its own level and joining the
  // rest to the target's. Here "/p/root/cfg/user/" is cut, "q/a.xml" remains, and the system
  // folder goes in front. A relative path, as in the next call, is joined directly.
  EXPECT_TRUE(service.GetUnifiedFullPath(out, sPathNode("/p/root/cfg/user/q/a.xml", 1), 0));
  EXPECT_EQ(out, "/p/root/cfg/system/q/a.xml");
  EXPECT_TRUE(service.GetUnifiedFullPath(out, sPathNode("q/a.xml", 0), 1));
  EXPECT_EQ(out, "/p/root/cfg/user/q/a.xml");
  // The path does not lie below the folder of the level its node claims, so there is no rest to
  // carry over and the mapping fails.
  EXPECT_FALSE(service.GetUnifiedFullPath(out, sPathNode("/other/q/a.xml", 1), 0));
  EXPECT_FALSE(service.GetUnifiedFullPath(out, sPathNode("q/../../a.xml", 0), 1));
}

TEST_F(StoreTest, CopyFileCopiesBetweenLevelsOnlyWhenTheyDiffer) {
  // The file is named at the system level while the write level is 1, so there is a copy to make.
  // The path built from the key answers false, which means that nothing was copied.
  CCfgPath from_full(SystemFile("quote/sys.xml").c_str(), 1);
  EXPECT_TRUE(from_full.CopyFileA());
  EXPECT_EQ(ReadFile(UserFile("quote/sys.xml")), ReadFile(SystemFile("quote/sys.xml")));
  CCfgPath from_key("quote\\setting");
  EXPECT_FALSE(from_key.CopyFileA());
}

// A user-level configuration reads from the system level until it is saved, and then only
// the user file changes; a broken user file is passed over and replaced by the next save.
TEST_F(StoreTest, ReadsDownTheLevelsAndSavesAtTheWriteLevel) {
  CConfigManager* manager = CConfigManager::GetInstance();
  // Taken before the first save, so that the comparison further down proves the system file is
  // byte for byte the same.
  const std::string system_text = ReadFile(SystemFile("quote/set.xml"));
  CCfgHelp help;
  ASSERT_TRUE(manager->GetConfig("quote\\setting", help));
  EXPECT_EQ(RootAttribute(help, "level"), "system");
  // The folder of the file that was actually read, without a closing slash. It names the system
  // level although the configuration is saved at the user level.
  EXPECT_EQ(help.GetCurrentPath(), Root() + "cfg/system/quote");
  help.RootNode()->SetString("level", "user");
  ASSERT_TRUE(help.Save());
  EXPECT_EQ(ReadFile(SystemFile("quote/set.xml")), system_text);
  EXPECT_FALSE(FileExists(UserFile("quote/set.xml.tmp")));
  EXPECT_FALSE(FileExists(UserFile("quote/set.xml.yoxrnbak")));
  CCfgHelp again;
  ASSERT_TRUE(manager->GetConfig("quote\\setting", again));
  EXPECT_EQ(RootAttribute(again, "level"), "user");

  // A text cut off in the middle of an attribute, as no finished save would leave it. The open
  // must pass over it and go on to the system level.
  WriteFile(UserFile("quote/set.xml"), "<set level=");
  CCfgHelp fallback;
  ASSERT_TRUE(manager->GetConfig("quote\\setting", fallback));
  EXPECT_EQ(RootAttribute(fallback, "level"), "system");
  // The document came from the system file, but its save goes to the write level. The broken user
  // file is thereby replaced with the system's content.
  ASSERT_TRUE(fallback.Save());
  EXPECT_NE(ReadFile(UserFile("quote/set.xml")).find("level=\"system\""), std::string::npos);
}

// The counterpart of the test above: this key's write level is the system level, so a save changes
// the file it was read from and no user copy appears.
TEST_F(StoreTest, SystemLevelConfigurationStaysAtTheSystemLevel) {
  CCfgHelp help;
  ASSERT_TRUE(CConfigManager::GetInstance()->GetConfig("quote\\sys", help));
  help.RootNode()->SetString("changed", "yes");
  ASSERT_TRUE(help.Save());
  EXPECT_NE(ReadFile(SystemFile("quote/sys.xml")).find("changed=\"yes\""), std::string::npos);
  EXPECT_FALSE(FileExists(UserFile("quote/sys.xml")));
}

// Every failing step of a save leaves the target with its old content, the result false and
// no backup behind; a backup that cannot be made does not stop the save.
TEST_F(StoreTest, SafeSaveStepsFailWithoutLosingTheFile) {
  using zud_base::SaveFault;
  // One row for each step of a save that can be made to fail, with the result expected from
  // SaveTinyXML and whether the temporary file remains.
  struct Case {
    SaveFault fault;
    bool saved;
    bool temporary_left;  // a temporary file that failed the check stays for inspection
    const char* why;
  } cases[] = {
      {SaveFault::kTemporaryWrite, false, false, "temporary file cannot be written"},
      {SaveFault::kReadBack, false, true, "written text does not parse back"},
      {SaveFault::kBackup, true, false, "backup cannot be made: the save goes on"},
      {SaveFault::kFinalRename, false, false, "temporary file cannot be moved into place"},
  };
  const std::string target = SystemFile("quote/checked.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each row needs the old content again, since the row whose backup fails still saves and so
    // replaces the target.
    zud_test::WriteProgramFolder(Root());
    const std::string old_text = ReadFile(target);
    // A backup left by an earlier crash must never come back.
    WriteFile(target + ".yoxrnbak", "<stale/>");
    TiXmlDocument doc;
    doc.Parse("<checked level=\"new\"/>");
    // Set after the fixture and the stale backup are written, and cleared straight after the save,
    // so that the fault meets this one save and nothing else in the row.
    zud_base::SetSaveFaultForTesting(c.fault);
    CCfgPath path(sPathNode("quote/checked.xml", 0), 0);
    // The read-back row saves through the declared key, while the others name path and level
    // directly. The expected columns hold for this pairing, so a new row has to be checked against
    // the way it saves.
    bool saved = c.fault == SaveFault::kReadBack ? CCfgPath("quote\\checked").SaveTinyXML(doc)
                                                 : path.SaveTinyXML(doc);
    zud_base::SetSaveFaultForTesting(SaveFault::kNone);
    EXPECT_EQ(saved, c.saved);
    std::string now = ReadFile(target);
    if (c.saved) {
      EXPECT_NE(now.find("new"), std::string::npos);
    } else {
      EXPECT_EQ(now, old_text);
    }
    // Holds in every row, although a stale backup was put there first: neither that one nor a new
    // one may survive a save, whether it succeeds or fails.
    EXPECT_FALSE(FileExists(target + ".yoxrnbak"));
    EXPECT_FALSE(FileExists(UserFile("quote/checked.xml.yoxrnbak")));
    EXPECT_EQ(FileExists(target + ".tmp"), c.temporary_left);
    EXPECT_FALSE(FileExists(UserFile("quote/checked.xml")));
  }
}

TEST_F(StoreTest, SaveOfANewFileCreatesItsFolders) {
  TiXmlDocument doc;
  doc.Parse("<fresh/>");
  // Neither "deep" nor "deep/er" is part of the path service's setup; the save has to make both
  // below the user folder before it can write its temporary file.
  CCfgPath path(sPathNode("deep/er/fresh.xml", 1), 1);
  ASSERT_TRUE(path.SaveTinyXML(doc));
  // The document is written by TinyXML's printer, hence the blank before the slash and the
  // newline, neither of which was in the parsed text.
  EXPECT_EQ(ReadFile(UserFile("deep/er/fresh.xml")), "<fresh />\n");
  EXPECT_FALSE(FileExists(UserFile("deep/er/fresh.xml.yoxrnbak")));
  TiXmlDocument back;
  EXPECT_TRUE(path.OpenTinyXML(back, TIXML_DEFAULT_ENCODING));
  EXPECT_STREQ(back.RootElement()->Value(), "fresh");
}

// The system reads a path only up to a NUL, so a path holding one would name another file than
// the one checked: it is refused as a parent step is, and no file of its prefix is read or
// written.
TEST_F(StoreTest, PathsHoldingANulAreRefused) {
  // Built from a count and a character because the literal "\0" taken as a C string is empty.
  // Joined to the other parts as a std::string, the NUL and what follows it are kept.
  const std::string nul(1, '\0');
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {"quote/set.xml" + nul, "an existing file behind a trailing NUL"},
      {"quote/set.xml" + nul + ".bak", "an existing file, a NUL and more"},
      {"deep/fresh.xml" + nul + "junk", "a new file, a NUL and more"},
      {".." + nul + "/x.xml", "a parent step with a NUL"},
  };
  // A service with the same root and level folders as the process's own, so that the path rules
  // can be checked directly and not just through CCfgPath.
  CPathService service;
  service.SetRootPath(Root());
  service.SetUnifiedPath(0, "cfg/system/");
  service.SetUnifiedPath(1, "cfg/user/");
  const std::string system_text = ReadFile(SystemFile("quote/set.xml"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(service.MakeFullPath(c.path, 1), "");
    sPathNode node("", 0);
    // Assigned to the field as a std::string, which keeps the bytes behind the NUL. A C string
    // would end there, and the row would test an ordinary path.
    node.path = c.path;
    std::string out;
    EXPECT_FALSE(service.GetUnifiedFullPath(out, node, 1));
    EXPECT_FALSE(service.GetUnifiedFullPath(out, node, 0));
    CCfgPath path(node, 1);
    // The path object is made without complaint; it is each operation on it that refuses:
    // resolving, reading, looking for a mode's file and saving.
    EXPECT_FALSE(path.GetPath(out));
    TiXmlDocument read;
    EXPECT_FALSE(path.OpenTinyXML(read, TIXML_DEFAULT_ENCODING));
    EXPECT_FALSE(path.IsConfigExitByMode("night"));
    TiXmlDocument doc;
    doc.Parse("<written/>");
    EXPECT_FALSE(path.SaveTinyXML(doc));
    // The prefix of a row is itself a usable name. If the path were handed on as a C string, the
    // save of the second row would create the user's "quote/set.xml", and that of the third
    // "deep/fresh.xml".
    EXPECT_FALSE(FileExists(UserFile("quote/set.xml")));
    EXPECT_FALSE(FileExists(UserFile("deep/fresh.xml")));
    EXPECT_EQ(ReadFile(SystemFile("quote/set.xml")), system_text);
  }
  // A mode that holds a NUL names no mode folder.
  CCfgPath existing(sPathNode("quote/set.xml", 0), 1);
  // The ordinary mode name is asked first, to show that the folder does hold the file. The refusal
  // that follows is then due to the NUL alone.
  EXPECT_TRUE(existing.IsConfigExitByMode("night"));
  EXPECT_FALSE(existing.IsConfigExitByMode("night" + nul + "x"));
}

// A child killed at any moment of repeated saves leaves the old or the new file, whole.
TEST_F(StoreTest, KilledSaverNeverLeavesAMissingOrTruncatedFile) {
  const std::string target = SystemFile("quote/sys.xml");
  // The two texts differ in letter and in length, so a file cut short or mixed from both equals
  // neither and is noticed.
  std::string big_a(20000, 'a');
  std::string big_b(30000, 'b');
  for (int round = 0; round < 12; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child stays in its endless loop until the signal ends it, so it does not return into
    // googletest and run the remaining tests a second time. Its first save writes b, as i starts
    // at 0, and then the two alternate.
    if (child == 0) {
      TiXmlDocument a;
      a.Parse(("<sys v=\"" + big_a + "\"/>").c_str());
      TiXmlDocument b;
      b.Parse(("<sys v=\"" + big_b + "\"/>").c_str());
      CCfgPath path(sPathNode("quote/sys.xml", 0), 0);
      for (int i = 0;; ++i) path.SaveTinyXML(i % 2 ? a : b);
    }
    // Not a wait for anything: it only moves the kill to another moment of the saves each
    // round, and every moment, however the machine is loaded, must leave a whole file.
    ::usleep(2000 + round * 1500);
    ::kill(child, SIGKILL);
    // The child is reaped before the file is read, so that no write of it can still be under way.
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string text = ReadFile(target);
    TiXmlDocument check;
    check.Parse(text.c_str());
    ASSERT_FALSE(check.Error()) << "round " << round << ": " << text.size() << " bytes";
    // A child killed before its first save took effect leaves the text that stood there at the
    // start of the round, which need not have the attribute. That is allowed; a value that is
    // present has to be one of the two in full.
    const char* v = check.RootElement()->Attribute("v");
    if (v) {
      std::string value = v;
      EXPECT_TRUE(value == big_a || value == big_b) << "round " << round;
    }
  }
}

// ---- managers ----

TEST_F(StoreTest, PrivateAndSharedDocuments) {
  // GetConfig reads a document of its own for each handle, while GetSafeConfig hands out the one
  // kept with the key's entry.
  CConfigManager* manager = CConfigManager::GetInstance();
  CCfgHelp first, second;
  ASSERT_TRUE(manager->GetConfig("quote\\sys", first));
  ASSERT_TRUE(manager->GetConfig("quote\\sys", second));
  EXPECT_NE(first.GetConfig(), second.GetConfig());
  CCfgHelp shared1, shared2;
  ASSERT_TRUE(manager->GetSafeConfig("quote\\sys", shared1));
  ASSERT_TRUE(manager->GetSafeConfig("quote\\sys", shared2));
  EXPECT_EQ(shared1.GetConfig(), shared2.GetConfig());
  EXPECT_TRUE(shared1.Save());
  CCfgHelp shared3;
  ASSERT_TRUE(manager->GetSafeConfig("quote\\sys", shared3));
  // Saving through a shared handle drops the cached document, so this open reads the file again.
  // Comparing addresses is meaningful because shared1 still holds the old document, and its memory
  // cannot be reused for the new one.
  EXPECT_NE(shared3.GetConfig(), shared1.GetConfig());
  EXPECT_NE(shared1.RootNode(), nullptr);  // earlier holders keep their document
}

TEST_F(StoreTest, OpensThatFailLeaveTheHandleAlone) {
  CConfigManager* manager = CConfigManager::GetInstance();
  CCfgHelp help;
  ASSERT_TRUE(manager->GetConfig("quote\\sys", help));
  // A plain pointer that owns nothing; it is compared after each failed open to show that the
  // handle still refers to the same document.
  CConfig* held = help.GetConfig();
  struct Case {
    const char* key;
    const char* why;
  } cases[] = {
      {"quote\\ini", "not an XML configuration"},
      {"quote\\missing", "no level holds the file"},
      {"quote\\escape", "its path leaves the configuration folders"},
      {"no\\such", "not declared"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(manager->GetConfig(c.key, help)) << c.why;
    EXPECT_FALSE(manager->GetSafeConfig(c.key, help)) << c.why;
    EXPECT_EQ(help.GetConfig(), held) << c.why;
  }
  // A shared open that failed is tried again once the file is there.
  WriteFile(SystemFile("quote/missing.xml"), "<missing/>");
  // The earlier failure was not kept for the key: the entry still has no document, so the file is
  // looked for again. From here on the handle holds the new document.
  EXPECT_TRUE(manager->GetSafeConfig("quote\\missing", help));
}

TEST_F(StoreTest, ToolManagerGivesTheMasterAndDescriptionDocuments) {
  CCfgToolManager tools;
  std::shared_ptr<CConfig> master = tools.GetSysConfig();
  ASSERT_TRUE(master);
  EXPECT_STREQ(master->RootNode()->GetNodeName(), "config");
  // With a null buffer and size 0, glibc's getcwd allocates the text, which is why it is released
  // with free below.
  char* previous = ::getcwd(nullptr, 0);
  // Description files are looked up from the current folder. That folder belongs to the whole
  // process, so it must be put back before the test can end.
  ASSERT_EQ(::chdir(SystemFile("").c_str()), 0);
  std::shared_ptr<CConfig> desc = tools.GetConfigDesc("quote\\setting");
  std::shared_ptr<CConfig> none = tools.GetConfigDesc("quote\\sys");
  std::shared_ptr<CConfig> ini = tools.GetConfigDesc("quote\\ini");
  // Saving the description never touches the configuration's own file.
  const std::string own = ReadFile(SystemFile("quote/set.xml"));
  bool saved = false;
  // A plain test and not an ASSERT: leaving the test here would keep the process in the wrong
  // folder. The results are collected in variables and checked after the way back.
  if (desc) {
    desc->RootNode()->SetString("edited", "1");
    saved = desc->Save();
  }
  ASSERT_EQ(::chdir(previous), 0);
  std::free(previous);
  ASSERT_TRUE(desc);
  EXPECT_STREQ(desc->RootNode()->GetString("of"), "set");
  EXPECT_FALSE(none);
  EXPECT_FALSE(ini);
  EXPECT_TRUE(saved);
  EXPECT_EQ(ReadFile(SystemFile("quote/set.xml")), own);
  EXPECT_FALSE(FileExists(UserFile("quote/set.xml")));
  // The description lies beside its configuration under the same name with another ending:
  // "quote/set.xml" has "quote/set.desc".
  EXPECT_NE(ReadFile(SystemFile("quote/set.desc")).find("edited"), std::string::npos);
}

// ---- profile ----

TEST_F(StoreTest, ProfileWritesNestedSectionsAndSavesEachWrite) {
  CSimpleConfig profile("profile\\p", CSimpleConfig::SAVE_ALWAYS);
  ASSERT_TRUE(profile.IsExist());
  // Each part of the section name is one nested section element, so "a\b" writes section b inside
  // section a, and the entry x inside b. With SAVE_ALWAYS the file is written by the call itself,
  // which is why it can be read right away.
  EXPECT_EQ(profile.SWriteProfileInt("a\\b", "x", 5), 1);
  EXPECT_EQ(profile.SGetProfileInt("a\\b", "x", -1), 5);
  EXPECT_EQ(profile.SGetProfileType("a\\b", "x"), CSimpleConfig::INT);
  const std::string saved = ReadFile(UserFile("profile/p.xml"));
  EXPECT_NE(saved.find("<section name=\"a\">"), std::string::npos);
  EXPECT_NE(saved.find("<entry name=\"x\" type=\"INT\">5</entry>"), std::string::npos);
  // Empty parts are dropped by the value lookup, not by the section lookup.
  EXPECT_EQ(profile.SGetProfileInt("a\\\\b", "X", -1), 5);
  EXPECT_EQ(profile.SGetProfileType("a\\\\b", "x"), -1);
  // An entry that is not found gives the caller's default back.
  EXPECT_EQ(profile.SGetProfileInt("a\\b", "none", 9), 9);

  EXPECT_EQ(profile.SWriteProfileString("s", "t", "text"), 1);
  EXPECT_EQ(std::string(profile.SGetProfileString("s", "T", "d")), "text");
  // A null default comes back as an empty text, not as null, so the result can be put into a
  // std::string.
  EXPECT_EQ(std::string(profile.SGetProfileString("s", "none", nullptr)), "");
  unsigned char abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(profile.SWriteProfileBinary("s", "bin", abc, 3), 1);
  // Binary values are stored as Base64: the three bytes 0x61 0x62 0x63 split into the six-bit
  // numbers 24, 22, 9 and 35, which are written as Y, W, J and j.
  EXPECT_NE(ReadFile(UserFile("profile/p.xml")).find(">YWJj<"), std::string::npos);
  std::shared_ptr<zud_base::_buffer<unsigned char>> bytes;
  EXPECT_EQ(profile.SGetProfileBinary("s", "bin", bytes), 1);
  ASSERT_TRUE(bytes);
  // The buffer is read by its size, since binary data need not end with a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes->data), bytes->size), "abc");

  CSimpleConfig reread("profile\\p", CSimpleConfig::SAVE_ALWAYS);
  EXPECT_EQ(reread.SGetProfileInt("a\\b", "x", -1), 5);
  EXPECT_EQ(std::string(reread.SGetProfileString("s", "t", "")), "text");
}

TEST_F(StoreTest, ProfileLookupsAndEnumerations) {
  WriteFile(SystemFile("profile/q.xml"),
            "<profile><Section name='top'><section name='one'/><section name='two'/>"
            "<entry name='n' type='int'>12abc</entry><entry name='f' type='FLOAT'>1</entry>"
            "</Section><entry name='rootentry' type='STRING'>r</entry></profile>");
  CSimpleConfig profile("profile\\q", CSimpleConfig::SAVE_BY_CALLER);
  // The vector starts with an entry of its own to show that enumeration appends. The returned 2
  // counts the sections found, not the length of the vector.
  std::vector<std::string> names{"kept"};
  EXPECT_EQ(profile.EnumSection(names, "TOP"), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "one", "two"}));
  std::vector<CSimpleConfig::Entry> entries;
  // Two entries stand in the section but one is reported: the type FLOAT is not a known one, so
  // "f" is left out. The type "int" in lower case is recognised as INT.
  EXPECT_EQ(profile.EnumEntry(entries, "top"), 1);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "n");
  EXPECT_EQ(entries[0].type, CSimpleConfig::INT);
  // The value lookup wants "section" in lower case: it does not see "Section".
  EXPECT_EQ(profile.SGetProfileInt("top", "n", -1), -1);
  // An empty section name means the root of the profile for the value lookup. The type lookup on
  // the next line has no such rule and answers -1.
  EXPECT_EQ(std::string(profile.SGetProfileString("", "rootentry", "")), "r");
  EXPECT_EQ(profile.SGetProfileType("", "rootentry"), -1);
  // With mode flag 1 nothing reaches the file until Save.
  const std::string before = ReadFile(SystemFile("profile/q.xml"));
  EXPECT_EQ(profile.SWriteProfileInt("top", "n", 1), 1);
  EXPECT_EQ(ReadFile(SystemFile("profile/q.xml")), before);
  EXPECT_EQ(profile.SDeleteEntry("top", "absent"), 0);
  // The entry is found although its name is written in the other case and its type is not one that
  // enumeration reports. Deleting answers with 1, or with 0 when nothing matched, as for "absent"
  // above.
  EXPECT_EQ(profile.SDeleteEntry("top", "F"), 1);
  EXPECT_EQ(profile.SDeleteSection("top\\one"), 1);
  EXPECT_TRUE(profile.Save());
  const std::string after = ReadFile(SystemFile("profile/q.xml"));
  EXPECT_EQ(after.find("name=\"f\""), std::string::npos);
  EXPECT_EQ(after.find("name=\"one\""), std::string::npos);
  // The source text holds no lower-case section named "top", just "Section". This element
  // therefore stems from the integer written above, as writing does not see the upper-case one
  // either.
  EXPECT_NE(after.find("<section name=\"top\">"), std::string::npos);
}

// An undeclared key still gives a usable object. Reads then return the caller's default or -1,
// writes and enumerations 0, and Save false, so callers need not ask IsExist before each call.
TEST_F(StoreTest, ProfileWithoutDocumentAnswersWithFailureResults) {
  CSimpleConfig profile("no\\such", CSimpleConfig::SAVE_ALWAYS);
  EXPECT_FALSE(profile.IsExist());
  EXPECT_EQ(profile.SGetProfileInt("a", "b", 3), 3);
  EXPECT_EQ(profile.SWriteProfileInt("a", "b", 3), 0);
  EXPECT_EQ(std::string(profile.SGetProfileString("a", "b", "d")), "d");
  EXPECT_EQ(profile.SGetProfileType("a", "b"), -1);
  EXPECT_FALSE(profile.Save());
  std::vector<std::string> names;
  EXPECT_EQ(profile.EnumSection(names, "a"), 0);
}

TEST_F(StoreTest, SystemProfileUsesItsKey) {
  CSystemConfig* system = CSystemConfig::GetInstance();
  ASSERT_TRUE(system->IsExist());
  // Three ways to the same object. The cast to the base class makes the pointers comparable, since
  // the accessors hand the profile out as a CSimpleConfig.
  EXPECT_EQ(system->GetSystemConfig(), static_cast<CSimpleConfig*>(system));
  EXPECT_EQ(GetSystemConfig(), static_cast<CSimpleConfig*>(system));
  EXPECT_EQ(system->SWriteProfileInt("sys", "v", 7), 1);
  EXPECT_NE(ReadFile(UserFile("system/profile.xml")).find(">7<"), std::string::npos);
}

// ---- plain functions ----

TEST_F(StoreTest, TextCopyRule) {
  // The size argument works both ways: the caller passes the room in the buffer and gets back the
  // bytes needed, terminator included. A null buffer just asks for the size. With n characters of
  // text, n + 1 is reported, a buffer of n bytes is refused and left untouched, and one of n + 1
  // is filled.
  CCfgHelp* handle = GetConfig("quote\\sys");
  ASSERT_NE(handle, nullptr);
  const std::string folder = Root() + "cfg/system/quote";
  int size = 0;
  EXPECT_TRUE(Config_GetCurrentPath(handle, nullptr, &size));
  EXPECT_EQ(size, static_cast<int>(folder.size()) + 1);
  std::vector<char> small(folder.size(), 'x');
  int small_size = static_cast<int>(small.size());
  EXPECT_FALSE(Config_GetCurrentPath(handle, small.data(), &small_size));
  EXPECT_EQ(small_size, size);
  EXPECT_EQ(small[0], 'x');
  std::vector<char> exact(static_cast<size_t>(size));
  EXPECT_TRUE(Config_GetCurrentPath(handle, exact.data(), &size));
  EXPECT_EQ(std::string(exact.data()), folder);
  // A handle from the plain GetConfig belongs to the caller and has to be given back this way.
  ReleaseConfig(handle);

  CXmlConfig doc;
  size = 5;
  EXPECT_FALSE(xmlConfig_GetCurrentPath(&doc, nullptr, &size));  // empty text fails
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(Config_GetCurrentPath(nullptr, nullptr, &size));

  CSimpleConfig* profile = Simple_GetConfig("profile\\p", 1);
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(Simple_SWriteProfileString(profile, "s", "e", "value"));
  EXPECT_TRUE(Simple_SWriteProfileString(profile, "s", "empty", ""));
  // Exactly enough for "value": five letters and the terminator.
  char text[6];
  size = sizeof(text);
  EXPECT_TRUE(Simple_SGetProfileString(profile, "s", "e", text, &size, "d"));
  EXPECT_STREQ(text, "value");
  EXPECT_EQ(size, 6);
  size = sizeof(text);
  // For these calls an empty text counts as no text: the result is false and the size 0, not 1.
  // CfgNode_GetContentText behaves differently, as the list test shows.
  EXPECT_FALSE(Simple_SGetProfileString(profile, "s", "empty", text, &size, ""));
  EXPECT_EQ(size, 0);
  Simple_ReleaseConfig(profile);
}

TEST_F(StoreTest, BinaryCopyRuleAndNullArguments) {
  CSimpleConfig* profile = Simple_GetConfig("profile\\p", 1);
  ASSERT_NE(profile, nullptr);
  // Starts with a zero byte and ends with 255, so a length found by looking for a terminator or a
  // conversion through text would lose data.
  const unsigned char data[] = {0, 1, 2, 255};
  EXPECT_TRUE(Simple_SWriteProfileBinary(profile, "b", "v", data, 4));
  unsigned char out[4] = {9, 9, 9, 9};
  // One byte too few: the call fails, leaves the buffer alone and sets the size to 4. The
  // following call relies on that corrected size.
  int size = 3;
  EXPECT_FALSE(Simple_SGetProfileBinary(profile, "b", "v", out, &size));
  EXPECT_EQ(size, 4);
  EXPECT_EQ(out[0], 9);
  EXPECT_TRUE(Simple_SGetProfileBinary(profile, "b", "v", out, &size));
  EXPECT_EQ(std::memcmp(out, data, 4), 0);
  EXPECT_FALSE(Simple_SGetProfileBinary(profile, "b", "none", out, &size));
  EXPECT_EQ(size, 0);
  Simple_ReleaseConfig(profile);

  EXPECT_EQ(Simple_GetConfig("no\\such", 0), nullptr);
  EXPECT_EQ(GetConfig("no\\such"), nullptr);
  EXPECT_EQ(Simple_SGetProfileInt(nullptr, "a", "b", 4), 4);
  EXPECT_EQ(Simple_SGetProfileType(nullptr, "a", "b"), -1);
  int out_int = 0;
  // With a null node the result is false, yet the default is still stored in the output. A caller
  // that ignores the result therefore reads 17 and not an undefined value.
  EXPECT_FALSE(CfgNode_GetInt(nullptr, "a", &out_int, 17));
  EXPECT_EQ(out_int, 17);
  bool out_bool = false;
  EXPECT_FALSE(CfgNode_GetBool(nullptr, "a", &out_bool, true));
  EXPECT_TRUE(out_bool);
  EXPECT_EQ(Config_RootNode(nullptr), nullptr);
}

TEST_F(StoreTest, ListsWalkForwardAndBack) {
  // The file does not exist, but the call still returns a document, one without a root. It is then
  // filled from a text so that the list functions have something to walk.
  CXmlConfig* doc = GetConfigFromFile((Root() + "none.xml").c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(xmlConfig_RootNode(doc), nullptr);
  doc->LoadFromSource("<r a='1' b='22' c=''/>");
  CCfgNode* root = xmlConfig_RootNode(doc);
  ZudNameList list = CfgNode_EnumAttributeHandle(root);
  ASSERT_NE(list, nullptr);
  ZudListPosition first = CfgNode_AttributeBegin(list);
  ZudListPosition second = CfgNode_AttributeNext(list, first);
  ZudListPosition third = CfgNode_AttributeNext(list, second);
  ASSERT_NE(third, nullptr);
  // Stepping past the last position gives null, and so does stepping back from the first. A loop
  // over Next ends at null; the End position is a separate value that differs from the last
  // element.
  EXPECT_EQ(CfgNode_AttributeNext(list, third), nullptr);
  EXPECT_EQ(CfgNode_AttributePrev(list, first), nullptr);
  EXPECT_EQ(CfgNode_AttributePrev(list, third), second);
  EXPECT_NE(CfgNode_AttributeEnd(list), third);
  char name[4];
  int size = sizeof(name);
  EXPECT_TRUE(CfgNode_AttributeName(second, name, &size));
  EXPECT_STREQ(name, "b");
  EXPECT_FALSE(CfgNode_AttributeName(nullptr, name, &size));
  EXPECT_EQ(size, 0);
  // The list is the caller's to release, and releasing null is allowed. That matters because an
  // element without attributes gives null and not an empty list, as the next lines show.
  CfgNode_AttributeRelease(list);
  CfgNode_AttributeRelease(nullptr);
  CCfgNode* empty = xmlConfig_InsertEndChild(doc, root, "e");
  EXPECT_EQ(CfgNode_EnumAttributeHandle(empty), nullptr);
  size = 0;
  EXPECT_TRUE(CfgNode_GetContentText(empty, nullptr, &size));
  EXPECT_EQ(size, 1);  // an empty text still counts its terminator
  EXPECT_TRUE(xmlConfig_GetStrXML(doc, "seed"));
  ReleaseXmlConfig(doc);

  CSimpleConfig* profile = Simple_GetConfig("profile\\p", 1);
  Simple_SWriteProfileInt(profile, "sec", "i", 1);
  Simple_SWriteProfileString(profile, "sec", "s", "x");
  Simple_SWriteProfileInt(profile, "sec\\inner", "j", 1);
  ZudEntryList entries = Simple_EnumEntryHandle(profile, "sec");
  ASSERT_NE(entries, nullptr);
  ZudListPosition e1 = Simple_EnumEntryBegin(entries);
  // The entries come in the order they were written, so e1 is "i" and e2 is "s". The nested
  // section "inner" is not counted among them.
  ZudListPosition e2 = Simple_EnumEntryNext(entries, e1);
  EXPECT_EQ(Simple_EnumEntryNext(entries, e2), nullptr);
  int type = -5;
  EXPECT_TRUE(Simple_EnumEntryType(e2, &type));
  EXPECT_EQ(type, 1);
  EXPECT_FALSE(Simple_EnumEntryType(nullptr, &type));
  // A null position fails and sets the output to -1, replacing the value from the call before.
  EXPECT_EQ(type, -1);
  size = 0;
  EXPECT_TRUE(Simple_EnumEntryName(e1, nullptr, &size));
  EXPECT_EQ(size, 2);
  Simple_EnumEntryRelease(entries);
  ZudNameList sections = Simple_EnumSectionHandle(profile, "sec");
  ASSERT_NE(sections, nullptr);
  // "sec" holds the single section "inner", so there is no second position. "inner" itself holds
  // none, and its enumeration gives null.
  EXPECT_EQ(Simple_EnumSectionNext(sections, Simple_EnumSectionBegin(sections)), nullptr);
  Simple_EnumSectionRelease(sections);
  EXPECT_EQ(Simple_EnumSectionHandle(profile, "sec\\inner"), nullptr);
  Simple_ReleaseConfig(profile);
}

TEST(Base64Functions, EncodeAndDecode) {
  const unsigned char abc[] = {'a', 'b', 'c'};
  char text[8] = {};
  // The result is the number of characters written, four for each three bytes, and the text is
  // built from that count instead of from a terminator. Too little room, as with 2 below, gives 0.
  EXPECT_EQ(Base64Encode(abc, 3, text, sizeof(text)), 4);
  EXPECT_EQ(std::string(text, 4), "YWJj");
  EXPECT_EQ(Base64Encode(abc, 3, text, 2), 0);
  unsigned char back[8];
  EXPECT_EQ(Base64Decode("YWJj", 4, back, sizeof(back)), 3);
  EXPECT_EQ(std::memcmp(back, abc, 3), 0);
  // "!" is not part of the Base64 alphabet, and one such character makes the whole decoding fail
  // with 0.
  EXPECT_EQ(Base64Decode("Y!Jj", 4, back, sizeof(back)), 0);
}

}  // namespace

namespace {

// Threads that share one key get one document and serialise through its lock, while a save
// drops the cache and later opens read the file again.
TEST_F(StoreTest, SharedDocumentsAcrossThreads) {
  CConfigManager* manager = CConfigManager::GetInstance();
  std::vector<std::thread> threads;
  // The threads just count what went wrong, and the main thread checks the sum once after joining
  // them.
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // Made anew in each turn, so the reference to the shared document is given up at its end.
        // Documents dropped by a save can then go once the last thread has finished with them.
        CCfgHelp help;
        if (!manager->GetSafeConfig("quote\\sys", help)) {
          ++failures;
          continue;
        }
        CCfgNode* root = help.NodeFromPath("sys");
        std::string text;
        if (root) root->GetContentText(text);
        if (!root) ++failures;
        // One thread saves, at i = 0, 10, 20, 30 and 40. These five saves drop the cached document
        // while the other three threads are opening and reading it.
        if (t == 0 && i % 10 == 0 && !help.Save()) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace

namespace {

// ---- documents in the virtual file system ----

TEST_F(StoreTest, XmlHelperReadsAndWritesThroughTheFileClasses) {
  using zud_base::CZudXMLHlp;
  const std::string stored = Root() + "vfs/doc.xml";
  TiXmlDocument missing;
  EXPECT_FALSE(CZudXMLHlp::LoadFile(missing, stored.c_str(), TIXML_DEFAULT_ENCODING));

  TiXmlDocument empty;
  // A document without content is saved as a file of zero bytes. Such a file exists, unlike the
  // one the load above did not find.
  EXPECT_TRUE(CZudXMLHlp::SaveFile(empty, stored.c_str()));
  CZudFileStatus status;
  ASSERT_TRUE(zud_base::CZudFile::GetStatus(stored.c_str(), status));
  const uint64_t size = status.size;  // a packed field: copied before it is compared
  EXPECT_EQ(size, 0u);

  CXmlConfig config;
  config.LoadFromSource("<r a=\"1\"><c>t</c></r>");
  EXPECT_TRUE(CZudXMLHlp::SaveCFG(config, stored.c_str()));
  CXmlConfig reread;
  EXPECT_TRUE(CZudXMLHlp::OpenCFG(reread, stored.c_str()));
  const std::string copy = Root() + "vfs/copy.xml";
  EXPECT_TRUE(CZudXMLHlp::SaveCFG(reread, copy.c_str()));
  std::string first, second;
  config.GetStrXML(first);
  reread.GetStrXML(second);
  // Both documents are compared as text, so what was written and read back has to give the same
  // output, indentation included.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, "<r a=\"1\">\n    <c>t</c>\n</r>\n");
  EXPECT_FALSE(FileExists(stored));  // nothing on the disk

  // A broken text still counts as read; the document keeps its parse error.
  zud_base::CZudFile file;
  ASSERT_TRUE(file.Open(stored.c_str(), 0x1002));
  file.Write("<r><open>", 9);
  file.Close();
  TiXmlDocument broken;
  EXPECT_TRUE(CZudXMLHlp::LoadFile(broken, stored.c_str(), TIXML_DEFAULT_ENCODING));
  EXPECT_TRUE(broken.Error());
}

TEST_F(StoreTest, XmlHelperReadsHostileFilesAsBrokenDocuments) {
  using testing_xml::Outcome;
  using zud_base::CZudXMLHlp;
  const std::string stored = Root() + "vfs/hostile.xml";
  // Every row goes through the same stored file, so each one must replace the text of the row
  // before it completely.
  for (const testing_xml::HostileXml& row : testing_xml::HostileXmlTable("r", "<c>t</c>")) {
    zud_base::CZudFile file;
    ASSERT_TRUE(file.Open(stored.c_str(), 0x1002)) << row.why;
    file.Write(row.text.data(), row.text.size());
    file.Close();
    const bool parses = row.outcome == Outcome::kParses;
    // A file that was read counts as loaded; the document keeps its error.
    TiXmlDocument document;
    EXPECT_TRUE(CZudXMLHlp::LoadFile(document, stored.c_str(), TIXML_DEFAULT_ENCODING)) << row.why;
    EXPECT_EQ(document.Error(), !parses) << row.why;
    // Rows marked as broken are left out here, because a document that fails part of the way may
    // still hold the elements read before the error.
    if (row.outcome != Outcome::kBroken)
      EXPECT_EQ(document.FirstChildElement() != nullptr, parses) << row.why;
    // A file too large to read reaches no document: it is not opened.
    CXmlConfig config;
    // The two loaders differ for a text above the limit: LoadFile reports it as read and leaves
    // the error in the document, while OpenCFG refuses to open it. At or below the limit both
    // accept the file, whether it parses or not.
    EXPECT_EQ(CZudXMLHlp::OpenCFG(config, stored.c_str()),
              row.text.size() <= zud_base::kMaxXmlTextBytes)
        << row.why;
    if (row.outcome != Outcome::kBroken) EXPECT_EQ(config.RootNode() != nullptr, parses) << row.why;
  }
}

// A refused file says which limit it breaks, where and which file, through a configuration
// path (whose read goes on down the levels, to a level without the file) and through the
// virtual file system's helper.
TEST_F(StoreTest, TinyXmlRefusalsNameTheLimitAndTheFile) {
  using zud_base::CZudXMLHlp;
  // The file is placed at the user level for a key that has none at the system level. After the
  // refusal the read goes on and finds nothing further, yet the error must still be that of the
  // refused file.
  const std::string user = UserFile("quote/missing.xml");
  const std::string stored = Root() + "vfs/refused.xml";
  for (const testing_xml::RefusedXml& row : testing_xml::RefusedXmlTable()) {
    WriteFile(user, row.text);
    TiXmlDocument read;
    EXPECT_FALSE(CCfgPath("quote\\missing").OpenTinyXML(read, TIXML_DEFAULT_ENCODING)) << row.why;
    EXPECT_EQ(std::string(read.ErrorDesc()), testing_xml::NamingFile(row.file_message, user))
        << row.why;
    EXPECT_EQ(read.ErrorRow(), row.row) << row.why;
    EXPECT_EQ(read.ErrorCol(), row.col) << row.why;

    zud_base::CZudFile file;
    ASSERT_TRUE(file.Open(stored.c_str(), 0x1002)) << row.why;
    file.Write(row.text.data(), row.text.size());
    file.Close();
    TiXmlDocument helped;
    // The helper answers true for the same text that the configuration path refuses, since it
    // reports whether the file was read. The refusal shows up in the document's error alone.
    EXPECT_TRUE(CZudXMLHlp::LoadFile(helped, stored.c_str(), TIXML_DEFAULT_ENCODING)) << row.why;
    EXPECT_EQ(std::string(helped.ErrorDesc()), testing_xml::NamingFile(row.file_message, stored))
        << row.why;
    EXPECT_EQ(helped.ErrorRow(), row.row) << row.why;
  }
  ::unlink(user.c_str());
  // With no level holding the file, the read says so.
  TiXmlDocument missing;
  EXPECT_FALSE(CCfgPath("quote\\missing").OpenTinyXML(missing, TIXML_DEFAULT_ENCODING));
  EXPECT_EQ(missing.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
}

// An oversized file in the virtual file system reads as refused for its size, as the document
// service says of a text that large, not as an empty document.
TEST_F(StoreTest, XmlHelperRefusesOversizedWindowsDocumentsForTheirSize) {
  using zud_base::CZudXMLHlp;
  const std::string stored = Root() + "vfs/oversized.xml";
  // One byte above the limit, the smallest size that has to be refused.
  const std::string text = testing_xml::OfSize("r", "", zud_base::kMaxXmlTextBytes + 1);
  zud_base::CZudFile file;
  ASSERT_TRUE(file.Open(stored.c_str(), 0x1002));
  file.Write(text.data(), text.size());
  file.Close();
  zud_base::CXMLDOMDocument2 doc;
  ASSERT_EQ(zud_base::CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  // The document is given content first. That the root is gone after the load shows that a refused
  // file does not leave the earlier document standing.
  ASSERT_TRUE(doc.LoadXML("<before/>"));
  EXPECT_TRUE(CZudXMLHlp::Load(doc, _variant_t(stored.c_str())));
  EXPECT_TRUE(!doc.GetDocumentElement());
  EXPECT_LT(doc.GetParseError().GetErrorCode(), 0);
  EXPECT_STREQ(doc.GetParseError().GetReason(), "The document is larger than 16 MiB.");
}

// An oversized stored configuration is not opened as an empty one, which a save would then
// write over the file.
TEST_F(StoreTest, XmlHelperDoesNotOpenOversizedConfigurations) {
  using zud_base::CZudXMLHlp;
  const std::string stored = Root() + "vfs/oversized.cfg";
  const std::string text = testing_xml::OfSize("r", "", zud_base::kMaxXmlTextBytes + 1);
  zud_base::CZudFile file;
  ASSERT_TRUE(file.Open(stored.c_str(), 0x1002));
  file.Write(text.data(), text.size());
  file.Close();
  CXmlConfig config;
  EXPECT_FALSE(CZudXMLHlp::OpenCFG(config, stored.c_str()));
  EXPECT_EQ(config.RootNode(), nullptr);
  CZudFileStatus status;
  ASSERT_TRUE(zud_base::CZudFile::GetStatus(stored.c_str(), status));
  const uint64_t size = status.size;  // a packed field: copied before it is compared
  // The stored file still has its full length, so the refused open did not change it.
  EXPECT_EQ(size, text.size());
  // A file of exactly the limit is opened.
  const std::string at_limit = testing_xml::OfSize("r", "", zud_base::kMaxXmlTextBytes);
  ASSERT_TRUE(file.Open(stored.c_str(), 0x1002));
  file.Write(at_limit.data(), at_limit.size());
  file.Close();
  EXPECT_TRUE(CZudXMLHlp::OpenCFG(config, stored.c_str()));
  // Together with the refusal of one byte more, this fixes the limit from both sides. The same
  // object is used again, so an earlier refusal does not keep it from opening another file.
  EXPECT_NE(config.RootNode(), nullptr);
}

// The document service's limits hold through the virtual file system's helper and through a
// configuration path, which reads the system's file where the user's is refused.
TEST_F(StoreTest, WindowsDocumentsKeepTheXmlLimits) {
  using testing_xml::Outcome;
  using zud_base::CZudXMLHlp;
  const std::string stored = Root() + "vfs/hostile.xml";
  for (const testing_xml::HostileXml& row : testing_xml::DocumentServiceTable("r", "<c>t</c>")) {
    const bool parses = row.outcome == Outcome::kParses;
    zud_base::CZudFile file;
    ASSERT_TRUE(file.Open(stored.c_str(), 0x1002)) << row.why;
    file.Write(row.text.data(), row.text.size());
    file.Close();
    zud_base::CXMLDOMDocument2 doc;
    ASSERT_EQ(zud_base::CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
    EXPECT_TRUE(CZudXMLHlp::Load(doc, _variant_t(stored.c_str()))) << row.why;
    // The negation turns the returned element into a yes or no, so the line says that a root
    // exists exactly when the row parses.
    EXPECT_EQ(!doc.GetDocumentElement(), !parses) << row.why;
    if (!parses) EXPECT_LT(doc.GetParseError().GetErrorCode(), 0) << row.why;

    WriteFile(UserFile("quote/set.xml"), row.text);
    zud_base::CXMLDOMDocument2 read;
    ASSERT_EQ(zud_base::CSSXMLDoc::CreateXMLDOMDoc(read), 1);
    // The open succeeds for every row: when the user's text is refused, the read goes on to the
    // system's file. The tag name tells which one was taken, "r" for the row's text and "set" for
    // the system's.
    ASSERT_TRUE(CCfgPath("quote\\setting").OpenSSXML(read)) << row.why;
    EXPECT_STREQ(read.GetDocumentElement().GetTagName(), parses ? "r" : "set") << row.why;
  }
}

TEST_F(StoreTest, XmlHelperServesWindowsDocumentsWithAnyPathVariant) {
  using zud_base::CZudXMLHlp;
  zud_base::CXMLDOMDocument2 doc;
  ASSERT_EQ(zud_base::CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  ASSERT_TRUE(doc.LoadXML("<w k=\"v\"/>"));
  // A number names the file of its text form, below the program folder.
  EXPECT_TRUE(CZudXMLHlp::Save(doc, _variant_t(int32_t{42})));
  zud_base::CXMLDOMDocument2 back;
  ASSERT_EQ(zud_base::CSSXMLDoc::CreateXMLDOMDoc(back), 1);
  // The file saved under the number 42 is opened by the text "42", which shows that both variants
  // lead to the same path.
  EXPECT_TRUE(CZudXMLHlp::Load(back, _variant_t("42")));
  EXPECT_NE(std::string(back.GetXml()).find("k=\"v\""), std::string::npos);
  EXPECT_FALSE(CZudXMLHlp::Load(back, _variant_t("absent.xml")));
}

TEST_F(StoreTest, WindowsDocumentsReadDownAndSaveSafely) {
  zud_base::CXMLDOMDocument2 doc;
  ASSERT_EQ(zud_base::CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  CCfgPath path("quote\\setting");
  ASSERT_TRUE(path.OpenSSXML(doc));
  EXPECT_NE(std::string(doc.GetXml()).find("level=\"system\""), std::string::npos);
  ASSERT_TRUE(doc.LoadXML("<set level=\"windows\"/>"));
  ASSERT_TRUE(path.SaveSSXML(doc));
  EXPECT_NE(ReadFile(UserFile("quote/set.xml")).find("windows"), std::string::npos);
  EXPECT_FALSE(FileExists(UserFile("quote/set.xml.tmp")));
  CXmlConfig config;
  // The same path object now reads into the other kind of document. It finds the text just saved
  // at the user level, so both kinds share one file and one rule for the levels.
  ASSERT_TRUE(path.OpenXMLConfig(config));
  EXPECT_STREQ(config.RootNode()->GetString("level"), "windows");
  config.RootNode()->SetString("level", "config");
  ASSERT_TRUE(path.SaveXMLConfig(config));
  EXPECT_NE(ReadFile(UserFile("quote/set.xml")).find("config"), std::string::npos);
}

}  // namespace

namespace {

// A master-file reader of the test's own, beside the process's singleton.
class OwnOperater : public CConfigOperater {};

TEST_F(StoreTest, StorageTypeAndDefaultModeComeFromTheDocumentElement) {
  // The attribute text and the storage type expected from it. Case does not matter for "LevelDB",
  // an unknown name gives -1, and an empty attribute counts the same as none.
  struct Case {
    const char* attributes;
    int storage;
  } cases[] = {
      {"filesystem=\"LevelDB\"", 1},
      {"filesystem=\"disk\"", -1},
      {"filesystem=\"\"", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    // The document element is a module here and not a config, so its name does not decide whether
    // its attributes are read. The entry stands directly below it, which is why its key is "k"
    // without a module name in front.
    WriteFile(SystemFile("config.xml"), std::string("<module ") + c.attributes +
                                            " default=\"night\"><MODE dir=\"night\"/>"
                                            "<CONFIG name=\"k\" path=\"quote/set.xml\"/></module>");
    OwnOperater op;
    ASSERT_EQ(op.Load(), 1) << c.attributes;
    EXPECT_EQ(op.GetFileSystemType(), c.storage) << c.attributes;
    EXPECT_FALSE(op.SwitchConfig("night")) << "the default mode is already current";
    // The default mode took effect during Load, without a switch: the key already resolves to the
    // mode's file.
    EXPECT_EQ(op.FindElementInfo("k")->Get("path"), "night/quote/set.xml");
  }
  WriteFile(SystemFile("config.xml"), "<broken");
  OwnOperater broken;
  // A master file that does not parse makes Load answer 0 and declares no keys. The broken text
  // stays until the next SetUp writes the fixture again.
  EXPECT_EQ(broken.Load(), 0);
  EXPECT_FALSE(broken.FindElementInfo("quote\\setting"));
}

}  // namespace

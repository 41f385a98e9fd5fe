// The XML configuration document on its own: loading, the node objects, path walks, inserts
// and removal, value conversions, printing, level mapping of folders and the empty handle.
#include "config/xml_config.h"

#include <string>
#include <vector>

#include "config/config.h"
#include "config/user_name.h"
#include "config_test_util.h"
#include "gtest/gtest.h"

namespace {

using zud_test::ReadFile;
using zud_test::ScratchFolder;
using zud_test::WriteFile;

class XmlConfigTest : public ::testing::Test {
 protected:
  CXmlConfig& Load(const std::string& xml) {
    EXPECT_TRUE(config_.LoadFromSource(xml.c_str()));
    return config_;
  }
  CXmlConfig config_;
};

// A handle without document answers every member with its failure result.
TEST(CfgHelpTest, EmptyHandleAnswersWithFailureResults) {
  CCfgHelp help;
  EXPECT_EQ(help.GetConfig(), nullptr);
  EXPECT_FALSE(help.IsExist());
  EXPECT_FALSE(help.Save());
  help.Reload();
  EXPECT_EQ(help.RootNode(), nullptr);
  EXPECT_EQ(help.NodeFromPath("a"), nullptr);
  EXPECT_EQ(help.Parent(nullptr), nullptr);
  EXPECT_EQ(help.FirstChild(nullptr, nullptr), nullptr);
  EXPECT_EQ(help.NextSiblingNode(nullptr, "a"), nullptr);
  EXPECT_EQ(help.InsertEndChild(nullptr, "a"), nullptr);
  EXPECT_EQ(help.InsertBeforeChild(nullptr, "a"), nullptr);
  EXPECT_EQ(help.InsertAfterChild(nullptr, "a"), nullptr);
  help.Remove(nullptr);
  EXPECT_EQ(help.GetCurrentPath(), "");
  EXPECT_EQ(help.GetPath(true), "");
}

// Copies of a handle start empty: handles are shared only through the manager.
TEST(CfgHelpTest, ProtectedCopyHoldsNoDocument) {
  struct Probe : CCfgHelp {
    Probe() = default;
    Probe(const Probe& other) : CCfgHelp(other) {}
  };
  Probe original;
  Probe copy(original);
  EXPECT_FALSE(copy.IsExist());
}

// The walk takes the first sibling whose name matches and never backtracks.
TEST_F(XmlConfigTest, NodeFromPathTakesFirstMatchWithoutBacktracking) {
  Load("<config><a id='1'><c/></a><a id='2'><b id='x'/></a></config>");
  struct Case {
    const char* path;
    const char* id;  // null: no node
  } cases[] = {
      {"config\\a", "1"},
      {"config\\a\\b", nullptr},  // the first a has no b; the second is not tried
      {"config\\a\\", "1"},       // a trailing separator is ignored
      {"config\\\\a", nullptr},   // an empty part yields nothing
      {"a", nullptr},             // the first part names the document element
      {"", nullptr},
  };
  for (const Case& c : cases) {
    CCfgNode* node = config_.NodeFromPath(c.path);
    if (!c.id) {
      EXPECT_EQ(node, nullptr) << c.path;
    } else {
      ASSERT_NE(node, nullptr) << c.path;
      EXPECT_STREQ(node->GetString("id"), c.id) << c.path;
    }
  }
  EXPECT_EQ(config_.NodeFromPath(nullptr), nullptr);
  EXPECT_EQ(config_.NodeFromPath("config"), config_.RootNode());
}

// One node object per element, until Remove detaches it.
TEST_F(XmlConfigTest, NodeObjectsAreStableAndRemoveDetachesFollowingSiblings) {
  Load("<r><a/><b/><c/></r>");
  CCfgNode* root = config_.RootNode();
  CCfgNode* a = config_.FirstChild(root, nullptr);
  CCfgNode* b = config_.NextSiblingNode(a, nullptr);
  EXPECT_EQ(config_.FirstChild(root, "b"), b);
  EXPECT_EQ(config_.Parent(b), root);
  config_.Remove(a);
  CCfgNode* b_again = config_.FirstChild(root, nullptr);
  ASSERT_NE(b_again, nullptr);
  EXPECT_STREQ(b_again->GetNodeName(), "b");
  EXPECT_NE(b_again, b);
  EXPECT_STREQ(config_.NextSiblingNode(b_again, nullptr)->GetNodeName(), "c");
  std::string xml;
  EXPECT_TRUE(config_.GetStrXML(xml));
  EXPECT_EQ(xml, "<r>\n    <b />\n    <c />\n</r>\n");
}

// Above the document element stands the document, named after the file last loaded.
TEST_F(XmlConfigTest, ParentOfDocumentElementIsTheDocument) {
  ScratchFolder dir;
  std::string file = dir.path() + "p.xml";
  WriteFile(file, "<r/>");
  ASSERT_TRUE(config_.LoadFile(file.c_str()));
  CCfgNode* top = config_.Parent(config_.RootNode());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(std::string(top->GetNodeName()), file);
  EXPECT_EQ(config_.Parent(top), nullptr);
  EXPECT_EQ(config_.Parent(nullptr), nullptr);
}

TEST_F(XmlConfigTest, InsertsBuildTheTreeInOrder) {
  CCfgNode* root = config_.InsertEndChild(nullptr, "root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(config_.RootNode(), root);
  CCfgNode* b = config_.InsertEndChild(root, "b");
  EXPECT_NE(config_.InsertBeforeChild(b, "a"), nullptr);
  EXPECT_NE(config_.InsertAfterChild(b, nullptr), nullptr);
  EXPECT_EQ(config_.InsertBeforeChild(nullptr, "x"), nullptr);
  std::string xml;
  config_.GetStrXML(xml);
  EXPECT_EQ(xml, "<root>\n    <a />\n    <b />\n    <CfgNode />\n</root>\n");
  EXPECT_FALSE(config_.InitDocument("1.0", "GBK"));
  config_.GetStrXML(xml);
  EXPECT_NE(xml.find("<?xml version=\"1.0\" encoding=\"GBK\" ?>"), std::string::npos);
}

// Typed getters: the default unless the attribute exists with a non-empty text.
TEST_F(XmlConfigTest, TypedGettersFollowTheCLibraryConversions) {
  Load("<r i='12abc' e='' t='abc' f='1.5x' b='2'/>");
  CCfgNode* r = config_.RootNode();
  struct Case {
    const char* name;
    bool found;
    int value;
  } ints[] = {{"i", true, 12}, {"e", false, 7}, {"missing", false, 7}, {"t", true, 0}};
  for (const Case& c : ints) {
    int out = -1;
    EXPECT_EQ(r->GetInt(c.name, out, 7), c.found) << c.name;
    EXPECT_EQ(out, c.value) << c.name;
  }
  double d = 0;
  EXPECT_TRUE(r->GetDouble("f", d, 9));
  EXPECT_DOUBLE_EQ(d, 1.5);
  float f = 0;
  EXPECT_FALSE(r->GetFloat("e", f, 2.5f));
  EXPECT_FLOAT_EQ(f, 2.5f);
  bool flag = false;
  EXPECT_TRUE(r->GetBool("b", flag, false));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(r->GetBool("t", flag, true));
  EXPECT_FALSE(flag);
}

TEST_F(XmlConfigTest, SettersFormatValues) {
  CCfgNode* r = config_.InsertEndChild(nullptr, "r");
  r->SetBool("b", true);
  r->SetFloat("f", 1.5f);
  r->SetDouble("d", -2.25);
  r->SetInt("i", -42);
  r->SetString("s", nullptr);
  r->SetString(nullptr, "unnamed");
  EXPECT_STREQ(r->GetString("b"), "1");
  EXPECT_STREQ(r->GetString("f"), "1.500000");
  EXPECT_STREQ(r->GetString("d"), "-2.250000");
  EXPECT_STREQ(r->GetString("i"), "-42");
  EXPECT_STREQ(r->GetString("s"), "");
  EXPECT_STREQ(r->GetString(nullptr), "unnamed");
  r->RemoveAttribute("b");
  EXPECT_EQ(r->GetString("b"), nullptr);
  std::vector<std::string> names{"kept"};
  EXPECT_EQ(r->GetAllAttribute(names), 5);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "f", "d", "i", "s", ""}));
  r->SetNodeName("renamed");
  EXPECT_STREQ(r->GetNodeName(), "renamed");
}

// The text value lives in the first child only when that child is text.
TEST_F(XmlConfigTest, ValuesAndContentText) {
  Load("<r><a>hi</a><b><c/></b></r>");
  CCfgNode* a = config_.NodeFromPath("r\\a");
  EXPECT_STREQ(a->GetValue(), "hi");
  std::string text = "x";
  a->GetContentText(text);
  EXPECT_EQ(text, "xhi\n");
  a->SetValue("new");
  EXPECT_STREQ(a->GetValue(), "new");
  CCfgNode* b = config_.NodeFromPath("r\\b");
  b->SetValue("tail");
  EXPECT_EQ(b->GetValue(), nullptr);
  text.clear();
  b->GetContentText(text);
  EXPECT_EQ(text, "<c />\ntail\n");
}

TEST_F(XmlConfigTest, LoadSaveAndPaths) {
  ScratchFolder dir;
  EXPECT_FALSE(config_.Save());  // no current path
  std::string missing = dir.path() + "none.xml";
  EXPECT_FALSE(config_.LoadFile(missing.c_str()));
  EXPECT_EQ(config_.RootNode(), nullptr);
  EXPECT_EQ(config_.GetCurrentPath(), dir.path().substr(0, dir.path().size() - 1));
  config_.InsertEndChild(nullptr, "r")->SetString("k", "v");
  std::string deep = dir.path() + "x/y/z.xml";
  EXPECT_TRUE(config_.SaveFile(deep.c_str()));
  EXPECT_EQ(ReadFile(deep), "<r k=\"v\" />\n");
  EXPECT_TRUE(config_.Save());
  CXmlConfig again;
  EXPECT_TRUE(again.LoadFile(missing.c_str()));
  EXPECT_STREQ(again.RootNode()->GetString("k"), "v");
  // A broken file leaves the load false.
  WriteFile(missing, "<r><unclosed></r>");
  again.Reload();
  EXPECT_FALSE(again.LoadFile(missing.c_str()));
}

// Folders map between the system level and the user level with the login name.
TEST_F(XmlConfigTest, GetPathMapsBetweenLevels) {
  std::string user;
  ASSERT_TRUE(zud_base::GetEffectiveUserName(user));
  CXmlConfig system;
  system.SetLoadFilePath("/p/cfg/system/quote/a.xml");
  EXPECT_EQ(system.GetPath(false), "/p/cfg/system/quote");
  EXPECT_EQ(system.GetPath(true), "/p/cfg/user/" + user + "/quote");
  CXmlConfig personal;
  personal.SetLoadFilePath("/p/cfg/user/" + user + "/quote/a.xml");
  EXPECT_EQ(personal.GetPath(false), "/p/cfg/system/quote");
  EXPECT_EQ(personal.GetPath(true), "/p/cfg/user/" + user + "/quote");
  CXmlConfig elsewhere;
  elsewhere.SetLoadFilePath("/p/other/a.xml");
  EXPECT_EQ(elsewhere.GetPath(true), "");
  EXPECT_EQ(elsewhere.GetPath(false), "");
  CXmlConfig none;
  EXPECT_EQ(none.GetPath(true), "");
}

// Appending parses after what the document holds; the first element stays the root.
TEST_F(XmlConfigTest, LoadFromSourceAppends) {
  Load("<first/>");
  EXPECT_TRUE(config_.LoadFromSource("<second/>"));
  EXPECT_TRUE(config_.LoadFromSource("<broken"));
  EXPECT_FALSE(config_.LoadFromSource(nullptr));
  EXPECT_STREQ(config_.RootNode()->GetNodeName(), "first");
  EXPECT_NE(config_.NextSiblingNode(config_.RootNode(), "second"), nullptr);
}

// With a lock, node objects made afterwards share it and the document still works re-entrantly.
TEST_F(XmlConfigTest, LockedDocumentWorksThroughNodes) {
  config_.SetLock(std::make_shared<zud_base::CriticalSection>(4000));
  Load("<r><a>t</a></r>");
  CCfgNode* a = config_.NodeFromPath("r\\a");
  std::string text;
  a->GetContentText(text);
  a->SetValue("u");
  EXPECT_STREQ(a->GetValue(), "u");
  EXPECT_EQ(text, "t\n");
}

}  // namespace

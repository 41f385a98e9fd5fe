// Hostile XML through the library's TinyXML reader and every entry point that parses XML with
// it (the log configuration, the configuration documents from a file and from a text, the
// standalone document functions and the rule engine), and through the libxml2 document
// service from a text and from a file. The virtual file system's XML helper and the
// configuration paths have their rows in the configuration store suite.
#include <fcntl.h>
#include <libxml/parser.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "config/config_api.h"
#include "config/rule_engine.h"
#include "config/xml_config.h"
#include "foundation/dir_helper.h"
#include "foundation/file_helper.h"
#include "gtest/gtest.h"
#include "hostile_xml.h"
#include "log/log_config.h"
#include "log/zud_log.h"
#include "xml/ss_xml_doc.h"
#include "xml/tinyxml_reader.h"
#include "xml/xml_document_provider.h"
#include "xml/xml_dom_wrappers.h"
#include "xml/xml_limits.h"

namespace zud_base {
namespace {

using testing_xml::HostileXml;
using testing_xml::HostileXmlTable;
using testing_xml::Outcome;
using testing_xml::Repeated;

// A folder of this process's own, removed with everything in it when the test ends.
class Scratch {
 public:
  explicit Scratch(const std::string& path) : path_(path) {
    std::filesystem::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::string file = path_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
  }

 private:
  std::string path_;
};

std::string TempScratch(const char* name) {
  return ::testing::TempDir() + "/" + name + "_" + std::to_string(getpid());
}

// How long one parse of a row may take: far beyond any row's time, under the sanitizers on a busy
// machine too, and far below the limit of the whole run.
constexpr int kParseSeconds = 60;

// Watches the parse of the row `what` for as long as it lives. A parse that never returns cannot
// be taken back from its thread: past kParseSeconds it names the test and the row and ends the
// program, on standard output, where a caught standard error cannot swallow it.
class Deadline {
 public:
  explicit Deadline(std::string what) : what_(std::move(what)), watch_([this] { Watch(); }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      returned_ = true;
    }
    changed_.notify_one();
    watch_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (changed_.wait_for(lock, std::chrono::seconds(kParseSeconds), [this] { return returned_; }))
      return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf("\n%s.%s: Failure\n\"%s\" did not end within %d s.\n",
                test ? test->test_suite_name() : "?", test ? test->name() : "?", what_.c_str(),
                kParseSeconds);
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
  }

  const std::string what_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool returned_ = false;
  std::thread watch_;  // last: it reads the members above
};

// Returns what `parse`, a parse of the row `what`, returns, within kParseSeconds.
template <class Parse>
auto Bounded(const std::string& what, Parse&& parse) {
  Deadline deadline(what);
  return parse();
}

// ---- the reader ----

TEST(TinyXmlReader, NestingCountsTheElementsTinyXmlEnters) {
  struct Case {
    const char* text;
    int depth;
    const char* why;
  } cases[] = {
      {"", 0, "nothing"},
      {"<a/>", 1, "an empty element"},
      {"<a><b/><c><d/></c></a>", 3, "the deepest branch counts"},
      {"<a><b>", 2, "unclosed elements were entered"},
      {"<a b=\"<c><d>\"/>", 1, "markup in a quoted value is text"},
      {"<!-- <a><b> --><a/>", 1, "markup in a comment"},
      {"<a><![CDATA[<b><c>]]></a>", 1, "markup in a CDATA section"},
      {"<a>x</b><c><d/></c></a>", 1, "a wrong end tag ends the parse"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE4<b/></a>", 1,
       "in UTF-8 a lead byte takes the '<' after it along"},
      {"<?xml version=\"1.0\" encoding=\"GBK\"?><a>\xE4<b/></a>", 2,
       "in another encoding every byte stands alone"},
      {"<a>&#x<b><c>x1;<d/></a>", 2, "an entity steps over what lies before its last 'x'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TinyXmlNestingDepth(c.text, std::strlen(c.text), TIXML_ENCODING_UNKNOWN, 100),
              c.depth)
        << c.why;
  }
  const std::string deep = testing_xml::Nested("r", "", 40000);
  EXPECT_EQ(TinyXmlNestingDepth(deep.data(), deep.size(), TIXML_ENCODING_UNKNOWN, 10), 11)
      << "the count stops past the limit";
}

TEST(TinyXmlReader, RefusedTextsLeaveTheDocumentAsItWas) {
  TiXmlDocument document;
  const std::string first = "<first/>";
  ASSERT_TRUE(ParseTinyXml(first.data(), first.size(), document, TIXML_DEFAULT_ENCODING));
  const std::string at_limit = testing_xml::Nested("r", "", kMaxXmlDepth);
  EXPECT_TRUE(ParseTinyXml(at_limit.data(), at_limit.size(), document, TIXML_DEFAULT_ENCODING));
  const std::string beyond = testing_xml::Nested("r", "", kMaxXmlDepth + 1);
  EXPECT_FALSE(ParseTinyXml(beyond.data(), beyond.size(), document, TIXML_DEFAULT_ENCODING));
  EXPECT_TRUE(document.Error());
  int elements = 0;
  for (TiXmlElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement()) ++elements;
  EXPECT_EQ(elements, 2) << "the earlier documents stay, the refused one adds nothing";
  // The text ends at its first NUL, as a C string does.
  const char with_nul[] = "<a/>\0<b/>";
  TiXmlDocument cut;
  EXPECT_TRUE(ParseTinyXml(with_nul, sizeof(with_nul) - 1, cut, TIXML_DEFAULT_ENCODING));
  EXPECT_EQ(cut.FirstChildElement()->NextSiblingElement(), nullptr);
}

TEST(TinyXmlReader, FilesAreReadWholeWithinTheSizeLimit) {
  Scratch scratch(TempScratch("xml_reader"));
  std::string bytes = "stale";
  EXPECT_FALSE(ReadXmlFile(scratch.path() + "/missing.xml", bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(ReadXmlFile(scratch.path(), bytes)) << "a folder is not a file";
  const std::string fifo = scratch.path() + "/pipe.xml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadXmlFile(fifo, bytes)) << "a named pipe neither hangs nor counts";
  const std::string exact(kMaxXmlTextBytes, 'x');
  EXPECT_TRUE(ReadXmlFile(scratch.Write("exact.xml", exact), bytes));
  EXPECT_EQ(bytes.size(), kMaxXmlTextBytes);
  EXPECT_FALSE(ReadXmlFile(scratch.Write("over.xml", exact + "x"), bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST(TinyXmlReader, FileLoadTurnsLineEndsAsTinyXmlDoes) {
  Scratch scratch(TempScratch("xml_reader_lines"));
  const std::string path = scratch.Write("lines.xml", "<a>one\r\ntwo\rthree</a>");
  TiXmlDocument document;
  TiXmlBase::SetCondenseWhiteSpace(false);
  bool loaded = LoadTinyXmlFile(document, path, TIXML_DEFAULT_ENCODING);
  TiXmlBase::SetCondenseWhiteSpace(true);
  ASSERT_TRUE(loaded);
  EXPECT_STREQ(document.FirstChildElement()->GetText(), "one\ntwo\nthree");
  EXPECT_EQ(document.ValueStr(), path);
  EXPECT_FALSE(LoadTinyXmlFile(document, scratch.Write("empty.xml", ""), TIXML_DEFAULT_ENCODING));
  EXPECT_EQ(document.FirstChild(), nullptr);
}

// The reader leaves room for the zeros TinyXML reads behind a text, so that the file load pads
// the text where it lies instead of copying it once more.
TEST(TinyXmlReader, FilesAreReadWithRoomForThePadding) {
  Scratch scratch(TempScratch("xml_reader_room"));
  for (size_t size : {size_t{1}, size_t{4096}, size_t{(1 << 20) + 3}, kMaxXmlTextBytes}) {
    std::string bytes;
    ASSERT_TRUE(ReadXmlFile(scratch.Write("room.xml", std::string(size, 'x')), bytes)) << size;
    EXPECT_EQ(bytes.size(), size);
    EXPECT_GE(bytes.capacity(), size + kXmlPaddingBytes) << size;
  }
}

// A refusal says which limit the text breaks, where and in which file; it is no "Failed to
// open file", which sends a reader looking for a missing file or a permission, and no bare
// "Error".
TEST(TinyXmlReader, RefusalsNameTheLimitThePlaceAndTheFile) {
  Scratch scratch(TempScratch("xml_reader_refusals"));
  for (const testing_xml::RefusedXml& row : testing_xml::RefusedXmlTable()) {
    const std::string path = scratch.Write("refused.xml", row.text);
    TiXmlDocument from_file;
    EXPECT_FALSE(LoadTinyXmlFile(from_file, path, TIXML_DEFAULT_ENCODING)) << row.why;
    EXPECT_EQ(from_file.ErrorId(), TiXmlBase::TIXML_ERROR) << row.why;
    EXPECT_EQ(std::string(from_file.ErrorDesc()), testing_xml::NamingFile(row.file_message, path))
        << row.why;
    EXPECT_EQ(from_file.ErrorRow(), row.row) << row.why;
    EXPECT_EQ(from_file.ErrorCol(), row.col) << row.why;
    EXPECT_EQ(from_file.FirstChild(), nullptr) << row.why;

    TiXmlDocument from_text;
    EXPECT_FALSE(ParseTinyXml(row.text.data(), row.text.size(), from_text, TIXML_DEFAULT_ENCODING))
        << row.why;
    EXPECT_EQ(std::string(from_text.ErrorDesc()), row.text_message) << row.why;
    EXPECT_EQ(from_text.ErrorRow(), row.row) << row.why;
    EXPECT_EQ(from_text.ErrorCol(), row.col) << row.why;
  }
  // A file that is not there still says so.
  TiXmlDocument missing;
  EXPECT_FALSE(LoadTinyXmlFile(missing, scratch.path() + "/missing.xml", TIXML_DEFAULT_ENCODING));
  EXPECT_EQ(missing.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
}

// The deepest element level of a TinyXML tree.
int DeepestLevel(const TiXmlNode& top) {
  int deepest = 0;
  std::vector<std::pair<const TiXmlNode*, int>> pending = {{&top, 0}};
  while (!pending.empty()) {
    auto [node, level] = pending.back();
    pending.pop_back();
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
      deepest = std::max(deepest, level + 1);
      pending.emplace_back(e, level + 1);
    }
  }
  return deepest;
}

// TinyXML expands no entity a document declares: a reference stays text, and the declarations
// are markup it reads as it reads any other, under the same depth guard.
TEST(TinyXmlReader, EntitiesBringNoLevelsIntoTinyXmlTrees) {
  // An unknown reference only loses its '&'.
  const std::string referred = "<r>&lt;&e0;</r>";
  TiXmlDocument text;
  ASSERT_TRUE(ParseTinyXml(referred.data(), referred.size(), text, TIXML_DEFAULT_ENCODING));
  EXPECT_STREQ(text.FirstChildElement()->GetText(), "<e0;");

  const std::string chain = testing_xml::EntityChain("r", 10, 250);
  TiXmlDocument document;
  ParseTinyXml(chain.data(), chain.size(), document, TIXML_DEFAULT_ENCODING);
  const int deepest = DeepestLevel(document);
  EXPECT_LE(deepest, kMaxXmlDepth);
  EXPECT_EQ(TinyXmlNestingDepth(chain.data(), chain.size(), TIXML_DEFAULT_ENCODING, kMaxXmlDepth),
            deepest);
}

// ---- the entry points ----

// A log configuration file under the program folder, removed afterwards.
TEST(HostileXml, LogConfiguration) {
  std::string program;
  ASSERT_TRUE(DirHelper::GetExeDir(program));
  const std::string name = "hostile_" + std::to_string(getpid()) + ".xml";
  const std::string path = program + "cfg/log/" + name;
  ASSERT_TRUE(FileHelper::CreateDirFile(path.c_str(), false, nullptr));
  const std::string sound =
      "<load>H</load><category name=\"H\"><appender>c</appender></category>"
      "<appender name=\"c\" type=\"console\" level=\"error\"/>";
  for (const HostileXml& row : HostileXmlTable("log", sound)) {
    LogConfigFile file;
    EXPECT_EQ(Bounded(row.why, [&] { return ParseLogConfig(row.text, &file); }),
              row.outcome == Outcome::kParses)
        << row.why;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << row.text;
    ZudLog log;
    EXPECT_EQ(Bounded(row.why, [&] { return log.AttachXml(name.c_str(), nullptr, false); }),
              row.outcome == Outcome::kParses)
        << row.why;
    EXPECT_EQ(log.ExsitCategory("H"), row.outcome == Outcome::kParses) << row.why;
  }
  ::unlink(path.c_str());
}

TEST(HostileXml, ConfigurationDocuments) {
  Scratch scratch(TempScratch("hostile_config"));
  for (const HostileXml& row : HostileXmlTable("cfg", "<item v=\"1\"/>")) {
    const bool parses = row.outcome == Outcome::kParses;
    const std::string path = scratch.Write("doc.xml", row.text);

    CXmlConfig from_file;
    EXPECT_EQ(Bounded(row.why, [&] { return from_file.LoadFile(path.c_str()); }), parses)
        << row.why;
    if (row.outcome != Outcome::kBroken)
      EXPECT_EQ(from_file.RootNode() != nullptr, parses) << row.why;

    // Exactly as long as the text, so that a read past its end meets the sanitizer's guard.
    std::unique_ptr<char[]> exact(new char[row.text.size() + 1]);
    std::memcpy(exact.get(), row.text.c_str(), row.text.size() + 1);
    CXmlConfig from_text;
    EXPECT_TRUE(Bounded(row.why, [&] { return from_text.LoadFromSource(exact.get()); })) << row.why;
    if (row.outcome != Outcome::kBroken)
      EXPECT_EQ(from_text.RootNode() != nullptr, parses) << row.why;

    CXmlConfig* standalone = Bounded(row.why, [&] { return GetConfigFromFile(path.c_str()); });
    ASSERT_NE(standalone, nullptr) << row.why;
    if (row.outcome != Outcome::kBroken)
      EXPECT_EQ(xmlConfig_RootNode(standalone) != nullptr, parses) << row.why;
    ReleaseXmlConfig(standalone);
  }
}

TEST(HostileXml, RuleFilesAndTheTargetTable) {
  Scratch scratch(TempScratch("hostile_rules"));
  const std::string folder = scratch.path() + "/";
  for (const HostileXml& row :
       HostileXmlTable("rules",
                       "<rule id=\"held\"><conditions/><actions><action type=\"t\">x"
                       "</action></actions></rule>")) {
    scratch.Write("rule_targets.xml", row.text);
    scratch.Write("hostile/doc.xml", row.text);
    ASSERT_EQ(InitCfgRules(("folder=" + folder).c_str(), nullptr), 0) << row.why;
    // A category of its own for each row: a category keeps the rule file it has read.
    const int category = CreateCfgCategory("hostile", nullptr);
    ASSERT_GE(category, 0) << row.why;
    Rule rule;
    EXPECT_EQ(Bounded(row.why, [&] { return GetCfgRule(category, "doc", "x=1", &rule); }),
              row.outcome == Outcome::kParses ? 0 : -1)
        << row.why;
    if (row.outcome == Outcome::kParses) EXPECT_EQ(rule.id, "held") << row.why;
    EXPECT_EQ(DestroyCfgCategory(category), 0);
  }
}

// What the document service holds after a load that returned `loaded`, against the row.
void ExpectDocument(CXMLDOMDocument2& doc, int loaded, const HostileXml& row, const char* how) {
  const bool parses = row.outcome == Outcome::kParses;
  EXPECT_EQ(loaded != 0, parses) << how << ": " << row.why;
  CXMLDOMParseError error = doc.GetParseError();
  if (parses) {
    EXPECT_EQ(error.GetErrorCode(), 0) << how << ": " << row.why;
    EXPECT_FALSE(!doc.GetDocumentElement()) << how << ": " << row.why;
  } else {
    EXPECT_LT(error.GetErrorCode(), 0) << how << ": " << row.why;
    EXPECT_FALSE(error.GetReason().IsEmpty()) << how << ": " << row.why;
    EXPECT_TRUE(!doc.GetDocumentElement()) << how << ": " << row.why;
  }
}

TEST(HostileXml, DocumentServiceFromATextAndAFile) {
  Scratch scratch(TempScratch("hostile_documents"));
  for (const HostileXml& row : testing_xml::DocumentServiceTable("r", "<c>t</c>")) {
    CXMLDOMDocument2 doc;
    ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
    // A sound document first: what a refused one leaves is empty, not the one before.
    ASSERT_TRUE(doc.LoadXML("<before/>"));
    ExpectDocument(doc, Bounded(row.why, [&] { return doc.LoadXML(row.text.c_str()); }), row,
                   "text");
    ASSERT_TRUE(doc.LoadXML("<before/>"));
    const std::string path = scratch.Write("doc.xml", row.text);
    ExpectDocument(doc, Bounded(row.why, [&] { return doc.Load(_variant_t(path.c_str())); }), row,
                   "file");
  }
}

// A text with characters beyond ASCII is measured in UTF-16 units: GBK 中 is two bytes and one
// unit.
TEST(HostileXml, DocumentServiceMeasuresOtherTextsInUnits) {
  for (size_t units : {kMaxXmlTextBytes, kMaxXmlTextBytes + 1}) {
    const std::string text = testing_xml::OfSize("r", "<c>\xD6\xD0</c>", units + 1);
    CXMLDOMDocument2 doc;
    ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
    const std::string why = "a text of " + std::to_string(units) + " units";
    EXPECT_EQ(Bounded(why, [&] { return doc.LoadXML(text.c_str()); }) != 0,
              units == kMaxXmlTextBytes)
        << units;
  }
}

// A refusal says where: the line, the position and the line's text.
TEST(HostileXml, DocumentServiceRefusalsPointAtTheElement) {
  CXMLDOMDocument2 doc;
  ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  std::string text =
      "<r>\n  " + testing_xml::Crowded("e", "", int{kMaxXmlAttributes} + 1) + "\n</r>";
  EXPECT_FALSE(Bounded("one attribute too many", [&] { return doc.LoadXML(text.c_str()); }));
  CXMLDOMParseError error = doc.GetParseError();
  EXPECT_EQ(error.GetLine(), 2);
  EXPECT_EQ(error.GetLinepos(), 3);
  EXPECT_EQ(error.GetFilepos(), 6);
  EXPECT_EQ(std::string(error.GetSrcText()).substr(0, 10), "  <e a0=''");
  EXPECT_STREQ(error.GetReason(), "An element has more than 1024 attributes.");
  text = testing_xml::Nested("r", "", kMaxXmlDepth + 1);
  EXPECT_FALSE(Bounded("one level too deep", [&] { return doc.LoadXML(text.c_str()); }));
  EXPECT_EQ(doc.GetParseError().GetFilepos(), 3 + 3 * (kMaxXmlDepth - 1));
  EXPECT_STREQ(doc.GetParseError().GetReason(), "Elements nest deeper than 256 levels.");
}

// A reference shows the elements of its entity below it: their levels count where the
// reference stands, through every entity of a chain.
TEST(HostileXml, DocumentServiceCountsLevelsThroughEntities) {
  auto side_by_side = [](int references) {
    std::string text =
        "<!DOCTYPE r [<!ENTITY e \"" + testing_xml::Nested("a", "", 200) + "\">]><r>";
    for (int i = 0; i < references; ++i) text += "&e;";
    return text + "</r>";
  };
  struct Case {
    const char* why;
    std::string text;
    bool parses;
  } cases[] = {
      {"ten chained entities of 250 levels each", testing_xml::EntityChain("r", 10, 250), false},
      {"one entity up to the limit", testing_xml::EntityChain("r", 1, 255), true},
      {"one entity one level beyond", testing_xml::EntityChain("r", 1, 256), false},
      {"three chained entities up to the limit", testing_xml::EntityChain("r", 3, 85), true},
      {"four chained entities one level beyond", testing_xml::EntityChain("r", 4, 64), false},
      {"references side by side add no levels", side_by_side(300), true},
  };
  for (const Case& c : cases) {
    CXMLDOMDocument2 doc;
    ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
    ASSERT_TRUE(doc.LoadXML("<before/>"));
    const HostileXml row = {c.why, c.text, c.parses ? Outcome::kParses : Outcome::kRefused};
    ExpectDocument(doc, Bounded(c.why, [&] { return doc.LoadXML(c.text.c_str()); }), row, "text");
    if (!c.parses)
      EXPECT_STREQ(doc.GetParseError().GetReason(), "Elements nest deeper than 256 levels.")
          << c.why;
  }
}

// The refusal points at the reference that brings the levels, in the document's own text.
TEST(HostileXml, DocumentServiceRefusalThroughAnEntityPointsAtTheReference) {
  std::string text = "<!DOCTYPE r [<!ENTITY deep \"" + testing_xml::Nested("a", "", 256) +
                     "\">]>\n<r>\n  <c>x</c> &deep;\n</r>";
  CXMLDOMDocument2 doc;
  ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  EXPECT_FALSE(Bounded("an entity too deep", [&] { return doc.LoadXML(text.c_str()); }));
  CXMLDOMParseError error = doc.GetParseError();
  EXPECT_STREQ(error.GetReason(), "Elements nest deeper than 256 levels.");
  EXPECT_EQ(error.GetLine(), 3);
  EXPECT_EQ(error.GetLinepos(), 12);
  EXPECT_STREQ(error.GetSrcText(), "  <c>x</c> &deep;");
}

// Everyday entities still read as before: the predefined ones and small ones of the document's
// own, in text and in attribute values.
TEST(HostileXml, DocumentServiceKeepsEverydayEntities) {
  const std::string text =
      "<!DOCTYPE r [<!ENTITY co \"Zud &amp; Co\"><!ENTITY row \"<c n='1'>&co;</c>\">]>"
      "<r a=\"&co;\">&lt;&co;&gt;&row;&row;</r>";
  CXMLDOMDocument2 doc;
  ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  ASSERT_TRUE(doc.LoadXML(text.c_str()));
  CXMLDOMElement root = doc.GetDocumentElement();
  EXPECT_STREQ(root.GetText(), "<Zud & Co>Zud & CoZud & Co");
  VARIANT attribute = root.GetAttribute("a");
  ASSERT_EQ(attribute.vt, VT_BSTR);
  EXPECT_EQ(GbkFromBstr(attribute.bstrVal), "Zud & Co");
  VariantClear(&attribute);
}

// A document whose DTD gives `<a>` `count` attribute defaults, declared over `lists`
// ATTLIST declarations, with `elements` elements `<a/>` below `<r>`.
std::string Defaulted(int count, int lists, int elements, const std::string& written = "") {
  std::string text = "<!DOCTYPE r [\n";
  for (int list = 0; list < lists; ++list) {
    text += "<!ATTLIST a";
    for (int i = list; i < count; i += lists) text += " x" + std::to_string(i) + " CDATA \"v\"";
    text += ">\n";
  }
  text += "]>\n<r>";
  for (int i = 0; i < elements; ++i) text += "<a" + written + "/>";
  return text + "</r>";
}

// A document that declares `declarations` and whose `<r>` carries `attribute` and `content`.
std::string WithEntities(const std::string& declarations, const std::string& attribute,
                         const std::string& content) {
  return "<!DOCTYPE r [" + declarations + "]><r a=\"" + attribute + "\">" + content + "</r>";
}

// What references to a document's own entities and the defaults of its DTD give its elements
// is held to the limits as the written markup is: libxml2 keeps a reference as one node and
// expands it at every reading of the text, and gives each element every default its DTD
// declares, with time that grows with their square. Each row fails the old way by taking
// minutes, not by its result.
TEST(HostileXml, DocumentServiceCountsWhatEntitiesAndDefaultsGive) {
  const std::string big = "<!ENTITY e \"" + std::string(100 * 1000, 'x') + "\">";
  // e1 is 100 references to a 10 kB e0: 1 MB for each reference to e1.
  const std::string nested = "<!ENTITY e0 \"" + std::string(10 * 1000, 'y') + "\"><!ENTITY e1 \"" +
                             Repeated("&e0;", 100) + "\">";
  // w1 is 10 references to a 100 kB w0.
  const std::string wide = "<!ENTITY w0 \"" + std::string(100 * 1000, 'z') + "\"><!ENTITY w1 \"" +
                           Repeated("&w0;", 10) + "\">";
  const std::string mib = "<!ENTITY m \"" + std::string(size_t{1} << 20, 'm') + "\">";
  auto written = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " w" + std::to_string(i) + "='v'";
    return text;
  };
  const char* const kExpands = "Entity references expand the document beyond 16 MiB.";
  const char* const kCrowded = "An element has more than 1024 attributes.";
  struct Case {
    const char* why;
    std::string text;
    const char* reason;  // null: the document loads
    size_t root_text;    // the length of <r>'s text when it loads
  } cases[] = {
      {"a 100 kB entity referenced 10,000 times in content",
       WithEntities(big, "", Repeated("&e;", 10000)), kExpands, 0},
      {"a 100 kB entity referenced 10,000 times in an attribute",
       WithEntities(big, Repeated("&e;", 10000), ""), kExpands, 0},
      {"nested entities, 20 MB in content", WithEntities(nested, "", Repeated("&e1;", 20)),
       kExpands, 0},
      {"nested entities, 20 MB in an attribute", WithEntities(wide, Repeated("&w1;", 20), ""),
       kExpands, 0},
      {"a 1 MiB entity referenced 17 times", WithEntities(mib, "", Repeated("&m;", 17)), kExpands,
       0},
      {"1,025 defaults in one declaration", Defaulted(1025, 1, 1), kCrowded, 0},
      {"1,025 defaults over five declarations", Defaulted(1025, 5, 1), kCrowded, 0},
      {"20,000 defaults and 100 elements", Defaulted(20000, 1, 100), kCrowded, 0},
      {"20,000 defaults over 40 declarations", Defaulted(20000, 40, 100), kCrowded, 0},
      {"600 defaults and 600 written attributes", Defaulted(600, 1, 1, written(600)), kCrowded, 0},
      {"1,000 defaults and 10,000 elements", Defaulted(1000, 1, 10000),
       "Attribute defaults give the elements more attributes than the document may hold.", 0},
      {"100 defaults and 120,000 elements", Defaulted(100, 1, 120000),
       "Attribute defaults give the elements more attributes than the document may hold.", 0},
      // Controls.
      {"a small entity referenced a few times", WithEntities(big, "&e;", "&e;&e;&amp;"), nullptr,
       200001},
      {"nested entities, 3 MB", WithEntities(nested, "", "&e1;&e1;&e1;"), nullptr, 3000000},
      {"a 1 MiB entity referenced 12 times", WithEntities(mib, "", Repeated("&m;", 12)), nullptr,
       12u << 20},
      {"1,000 defaults and 100 elements", Defaulted(1000, 1, 100), nullptr, 0},
      {"1,000 defaults over four declarations", Defaulted(1000, 4, 100), nullptr, 0},
      {"100 defaults and 10,000 elements", Defaulted(100, 1, 10000), nullptr, 0},
      {"24 defaults and 1,000 written attributes", Defaulted(24, 1, 1, written(1000)), nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CXMLDOMDocument2 doc;
    ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
    ASSERT_TRUE(doc.LoadXML("<before/>"));
    const int loaded = Bounded(c.why, [&] { return doc.LoadXML(c.text.c_str()); });
    if (c.reason) {
      // An accepted one is not read: that takes minutes.
      EXPECT_FALSE(loaded);
      if (loaded) continue;
      EXPECT_STREQ(doc.GetParseError().GetReason(), c.reason);
      EXPECT_GT(doc.GetParseError().GetLine(), 0);
      EXPECT_TRUE(!doc.GetDocumentElement());
      continue;
    }
    ASSERT_TRUE(loaded) << doc.GetParseError().GetReason();
    CXMLDOMElement root = doc.GetDocumentElement();
    EXPECT_EQ(static_cast<size_t>(root.GetText().GetLength()), c.root_text);
    if (c.root_text == 200001) {
      VARIANT attribute = root.GetAttribute("a");
      ASSERT_EQ(attribute.vt, VT_BSTR);
      EXPECT_EQ(GbkFromBstr(attribute.bstrVal), std::string(100 * 1000, 'x'));
      VariantClear(&attribute);
    }
  }
}

// What this process writes to its standard error while the object lives, caught in a file.
class StderrCatch {
 public:
  StderrCatch() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  ~StderrCatch() { Written(); }
  StderrCatch(const StderrCatch&) = delete;
  StderrCatch& operator=(const StderrCatch&) = delete;

  // Returns what was written so far and ends the catch: standard error is the process's again.
  std::string Written() {
    if (saved_ < 0) return text_;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
    std::rewind(file_);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file_)) > 0) text_.append(buffer, got);
    std::fclose(file_);
    return text_;
  }

 private:
  std::FILE* file_;
  int saved_ = -1;
  std::string text_;
};

// AddressSanitizer holds freed memory back and adds its own: there the resident memory of a
// load says nothing of the load.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, std::strlen(key), key) == 0)
      return std::atol(line.c_str() + std::strlen(key));
  }
  return -1;
}

// Returns by how many bytes the resident memory of this process rose at its peak while `run`
// ran; -1 where that cannot be measured.
long long PeakGrowth(const std::function<void()>& run) {
  if (!kMemoryMeasurable) {
    run();
    return -1;
  }
  malloc_trim(0);
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5";  // the peak starts again from the memory resident now
  reset.close();
  const long before = StatusKb("VmHWM:");
  run();
  return reset && before >= 0 ? (StatusKb("VmHWM:") - before) * 1024LL : -1;
}

// A document whose DTD gives `<a>` `namespaces` namespace declarations (xmlns:p0="urn:0", ...)
// and `ordinary` attributes by default, with `elements` elements `<a/>` below `<r>`.
std::string NamespaceDefaulted(int namespaces, int ordinary, int elements,
                               const std::string& written = "") {
  std::string text = "<!DOCTYPE r [\n<!ATTLIST a";
  for (int i = 0; i < namespaces; ++i)
    text += " xmlns:p" + std::to_string(i) + " CDATA \"urn:" + std::to_string(i) + "\"";
  for (int i = 0; i < ordinary; ++i) text += " x" + std::to_string(i) + " CDATA \"v\"";
  text += ">\n]>\n<r>";
  for (int i = 0; i < elements; ++i) text += "<a" + written + "/>";
  return text + "</r>";
}

// A document whose DTD declares `count` ID attributes (i0, i1, ...) for each of `types` element
// types (a, a1, a2, ...), one declaration a line, and whose `<r>` holds `<a i0="k"/>`.
std::string IdDeclared(int count, int types = 1) {
  std::string text = "<!DOCTYPE r [\n";
  for (int type = 0; type < types; ++type) {
    const std::string element = type == 0 ? "a" : "a" + std::to_string(type);
    for (int i = 0; i < count; ++i)
      text += "<!ATTLIST " + element + " i" + std::to_string(i) + " ID #IMPLIED>\n";
  }
  return text + "]>\n<r><a i0=\"k\"/></r>";
}

// Namespace declarations xmlns:pN='urn:N' for `count` N from `first` on.
std::string Declarations(int first, int count) {
  std::string text;
  for (int n = first; n < first + count; ++n)
    text += " xmlns:p" + std::to_string(n) + "='urn:" + std::to_string(n) + "'";
  return text;
}

// A document of nested elements <l>, one a line, the k-th declaring `per_level[k]` namespaces
// (their numbers counting on through the levels), whose innermost holds `elements` elements
// <p0:e/> of the outermost namespace.
std::string NestedNamespaces(const std::vector<int>& per_level, int elements) {
  std::string text;
  int declared = 0;
  for (int count : per_level) {
    text += "<l" + Declarations(declared, count) + ">\n";
    declared += count;
  }
  text += Repeated("<p0:e/>", elements) + "\n";
  return text + Repeated("</l>", static_cast<int>(per_level.size()));
}

// A document whose DTD gives `<a>` `defaulted` namespace declarations by default (numbered from
// `written` on) and whose `<r>` writes `written` of them, with `<a>` holding `<p0:e/>` on line 5.
std::string NamespacesWrittenAndDefaulted(int written, int defaulted) {
  std::string text = "<!DOCTYPE r [\n<!ATTLIST a";
  for (int n = written; n < written + defaulted; ++n)
    text += " xmlns:p" + std::to_string(n) + " CDATA 'urn:" + std::to_string(n) + "'";
  return text + ">\n]>\n<r" + Declarations(0, written) + ">\n<a><p0:e/></a>\n</r>";
}

// What a load of a text must come to: refused for `reason` at `line` with nothing kept, its
// parse stopped at line `stop` of the text or run to its end when `stop` is 0, and the parse of
// an entity's text stopped at line `entity_stop` of that text, 0 when none was; or loaded when
// `reason` is null, which no stop allows.
struct Verdict {
  const char* reason;
  long line;
  long stop;
  long entity_stop = 0;
};

// The line of `text` that its byte `offset` stands on.
long LineAt(const std::string& text, size_t offset) {
  return 1 + static_cast<long>(std::count(text.begin(), text.begin() + offset, '\n'));
}

void IgnoreGeneric(void*, const char*, ...) {}

// The callbacks of an element's start and end that the counts set in the document's context
// `document`, the line of an entity's text at which one of them, called in the context libxml2
// parses that text in, first ended that parse, and the starts of elements the counts were given
// once the document's parse had ended.
struct EntityWatch {
  xmlParserCtxtPtr document;
  startElementNsSAX2Func start;
  endElementNsSAX2Func end;
  long line = 0;
  long starts_after_the_end = 0;
};
thread_local EntityWatch* watch = nullptr;

void Watched(void* context) {
  const xmlParserCtxt* parser = static_cast<xmlParserCtxtPtr>(context);
  if (watch->line == 0 && parser != watch->document && parser->instate == XML_PARSER_EOF &&
      parser->input)
    watch->line = parser->input->line;
}

void WatchedStart(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri,
                  int namespaces, const xmlChar** declared, int attributes, int defaulted,
                  const xmlChar** values) {
  if (watch->document->instate == XML_PARSER_EOF) ++watch->starts_after_the_end;
  watch->start(context, name, prefix, uri, namespaces, declared, attributes, defaulted, values);
  Watched(context);
}

void WatchedEnd(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri) {
  watch->end(context, name, prefix, uri);
  Watched(context);
}

// Where the document service stops its parse of `text`, a text in UTF-8: the line of the markup
// its scan refuses before libxml2 sees the text, or the line libxml2 had reached when the
// counts stopped it; 0 when the parse ran to its end. `entity` (when given) gets the line of an
// entity's text at which the counts ended the parse of that text first, 0 when they ended none,
// and `starts_after_the_end` the starts of elements libxml2 still gave the counts once the
// document's parse had ended. The parse is made as the service makes it.
long StopLine(const std::string& text, long* entity = nullptr,
              long* starts_after_the_end = nullptr) {
  if (entity) *entity = 0;
  if (starts_after_the_end) *starts_after_the_end = 0;
  const XmlLimitBreach scanned = FindXmlLimitBreach(text);
  if (scanned.kind != XmlLimitBreach::kNone) return LineAt(text, scanned.offset);
  // The service keeps what libxml2 reports through the thread's handlers quiet too.
  const xmlGenericErrorFunc generic = xmlGenericError;
  void* const generic_context = xmlGenericErrorContext;
  xmlSetGenericErrorFunc(nullptr, &IgnoreGeneric);
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  if (!context) return -1;
  context->sax->serror = [](void*, xmlErrorPtr) {};
  context->vctxt.error = nullptr;
  context->vctxt.warning = nullptr;
  long line = 0;
  {
    DefaultedAttributes counts(context);
    EntityWatch watched = {context, context->sax->startElementNs, context->sax->endElementNs};
    watch = &watched;
    context->sax->startElementNs = &WatchedStart;
    context->sax->endElementNs = &WatchedEnd;
    xmlDocPtr parsed =
        xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR |
                              XML_PARSE_NOBLANKS | XML_PARSE_IGNORE_ENC);
    if (parsed) xmlFreeDoc(parsed);
    watch = nullptr;
    line = counts.line();
    if (entity) *entity = watched.line;
    if (starts_after_the_end) *starts_after_the_end = watched.starts_after_the_end;
  }
  xmlFreeParserCtxt(context);
  xmlSetGenericErrorFunc(generic_context, generic);
  return line;
}

// Where a row's text gets a fatal error of its own, as a parameter of the tables.
enum class EarlyError { kNone, kBeforeTheDoctype, kFirstInTheRoot };

const char* Named(EarlyError where) {
  switch (where) {
    case EarlyError::kNone:
      return "as written";
    case EarlyError::kBeforeTheDoctype:
      return "after a fatal error before the DOCTYPE";
    case EarlyError::kFirstInTheRoot:
      return "after a fatal error first in the document element";
  }
  return "";
}

// A row's text with a broken comment put `where`, and its verdict then: the parse stops at the
// first markup after the error, which is the error reported. Empty where a limit stops the parse
// before the document element: the row as written shows that.
std::optional<std::pair<std::string, Verdict>> WithEarlyError(const std::string& text,
                                                              const Verdict& verdict,
                                                              EarlyError where) {
  const std::string comment = testing_xml::kBrokenComment;
  const char* const reason = testing_xml::kBrokenCommentReason;
  if (where == EarlyError::kNone) return std::make_pair(text, verdict);
  if (where == EarlyError::kBeforeTheDoctype) {
    const std::string broken = comment + text;
    // A text the scan refuses never reaches libxml2; the comment moves no line.
    if (FindXmlLimitBreach(broken).kind != XmlLimitBreach::kNone)
      return std::make_pair(broken, verdict);
    // The DOCTYPE ends its first part at '[' or '>', the document element its start tag at '>'.
    return std::make_pair(
        broken, Verdict{reason, 1, LineAt(broken, broken.find_first_of("[>", comment.size()))});
  }
  // The document element's start tag: the first one after the DTD.
  const size_t body = text.compare(0, 9, "<!DOCTYPE") == 0 ? text.find("]>") + 2 : 0;
  const size_t open = text.find('<', body);
  const size_t close = text.find('>', open);
  const long root_line = LineAt(text, close);
  if (verdict.stop != 0 && verdict.stop <= root_line) return std::nullopt;
  std::string broken = text;
  size_t after = close + 1 + comment.size();
  if (text[close - 1] == '/') {
    const size_t name_end = text.find_first_of(" \t\n/", open + 1);
    broken.replace(close - 1, 2,
                   ">" + comment + "</" + text.substr(open + 1, name_end - open - 1) + ">");
    --after;
  } else {
    broken.insert(close + 1, comment);
  }
  // The next element's start or end tag: libxml2 expands no reference in a broken text.
  const size_t next = broken.find('<', after);
  return std::make_pair(broken, Verdict{reason, root_line, LineAt(broken, next)});
}

// Loads `text`, the row `why`, into a document of the service, within 128 MiB of peak growth
// (not checked under sanitizers) and with nothing on standard error, to its `verdict`, a refused
// one with no element parsed after its parse ended; `check` (when given) holds of a loaded
// document.
void LoadWithinItsCost(const std::string& why, const std::string& text, const Verdict& verdict,
                       const std::function<void(CXMLDOMDocument2&)>& check) {
  // A text that loads was parsed to its end.
  if (verdict.reason) {
    long entity = 0;
    long starts_after_the_end = 0;
    EXPECT_EQ(Bounded(why, [&] { return StopLine(text, &entity, &starts_after_the_end); }),
              verdict.stop)
        << "where the parse stopped";
    EXPECT_EQ(entity, verdict.entity_stop) << "where the parse of an entity's text stopped";
    EXPECT_EQ(starts_after_the_end, 0) << "elements parsed after the parse had ended";
  }
  CXMLDOMDocument2 doc;
  ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  ASSERT_TRUE(doc.LoadXML("<before/>"));
  int loaded = 0;
  StderrCatch caught;
  const long long peak =
      PeakGrowth([&] { loaded = Bounded(why, [&] { return doc.LoadXML(text.c_str()); }); });
  EXPECT_EQ(caught.Written().size(), 0u);
  if (peak >= 0) EXPECT_LT(peak, 128LL << 20);
  if (verdict.reason) {
    EXPECT_FALSE(loaded);
    EXPECT_STREQ(doc.GetParseError().GetReason(), verdict.reason);
    EXPECT_EQ(doc.GetParseError().GetLine(), verdict.line);
    EXPECT_TRUE(!doc.GetDocumentElement());
    return;
  }
  ASSERT_TRUE(loaded) << doc.GetParseError().GetReason();
  if (check) check(doc);
}

// The early errors every row of a DTD or namespace table also runs with: libxml2 reads on after
// a fatal error, and each limit must hold after one as before.
constexpr EarlyError kEarlyErrors[] = {EarlyError::kNone, EarlyError::kBeforeTheDoctype,
                                       EarlyError::kFirstInTheRoot};

// How a row's body, what its document element holds, also stands: in the text of an entity that
// the document element refers to instead, which libxml2 parses at the reference in a context of
// its own with the same callbacks; there as written, or after a fatal error first in that text.
enum class EntityBody { kSound, kBrokenFirst };

const char* Named(EntityBody body) {
  switch (body) {
    case EntityBody::kSound:
      return "with its body in an entity's text";
    case EntityBody::kBrokenFirst:
      return "with its body in an entity's text after a fatal error first there";
  }
  return "";
}

// A row's text with its body in the text of an entity, declared last in the DTD and referred to
// just inside the document element, and its verdict then: a limit stops the parse of the entity's
// text where it stopped the body's, and the document's just past the reference; after an error
// the entity's parse ends at its first element, and the document's, reporting the failed entity
// at the reference, at its end tag just after it. Empty where the body holds no markup, where
// a limit stops the parse before the body (the row as written shows that), and where the scan
// refuses the entity's literal, which could give an element more attributes than it may hold.
std::optional<std::pair<std::string, Verdict>> InAnEntity(const std::string& text,
                                                          const Verdict& verdict, EntityBody body) {
  const size_t subset_end = text.compare(0, 9, "<!DOCTYPE") == 0 ? text.find("]>") : text.npos;
  const size_t open = text.find('<', subset_end == text.npos ? 0 : subset_end + 2);
  const size_t close = text.find('>', open);
  if (text[close - 1] == '/') return std::nullopt;
  const std::string root = text.substr(open + 1, text.find_first_of(" \t\n>", open) - open - 1);
  const size_t end = text.rfind("</" + root + ">");
  std::string content = text.substr(close + 1, end - close - 1);
  // The scan refuses a literal with more '=' than an element may hold attributes: found here
  // before a text of megabytes is built and scanned.
  if (content.find('<') == std::string::npos ||
      std::count(content.begin(), content.end(), '=') > int{kMaxXmlAttributes})
    return std::nullopt;
  const long root_line = LineAt(text, close);
  if (verdict.reason &&
      (verdict.stop < root_line || StopLine(text.substr(0, close + 1) + text.substr(end)) != 0))
    return std::nullopt;
  const char* const comment = testing_xml::kBrokenComment;
  if (body == EntityBody::kBrokenFirst) content = comment + content;
  // A literal between '"', in the internal subset: its '"' and '%' as character references.
  std::string literal;
  for (char c : content) {
    if (c == '"')
      literal += "&#34;";
    else if (c == '%')
      literal += "&#37;";
    else
      literal += c;
  }
  const std::string declaration = "<!ENTITY body \"" + literal + "\">";
  std::string varied =
      subset_end == text.npos
          ? "<!DOCTYPE " + root + " [" + declaration + "]>" + text.substr(0, close + 1)
          : text.substr(0, subset_end) + declaration +
                text.substr(subset_end, close + 1 - subset_end);
  varied += "&body;";
  const long reference = LineAt(varied, varied.size());
  varied += text.substr(end);
  if (FindXmlLimitBreach(varied).kind != XmlLimitBreach::kNone) return std::nullopt;
  if (body == EntityBody::kBrokenFirst) {
    const long first = LineAt(content, content.find('<', std::strlen(comment)));
    return std::make_pair(varied,
                          Verdict{"Entity 'body' failed to parse", reference, reference, first});
  }
  if (!verdict.reason) return std::make_pair(varied, verdict);
  // A stop already in an entity of the row's own stays there, below the new one.
  const long entity_stop = verdict.entity_stop ? verdict.entity_stop : verdict.stop - root_line + 1;
  return std::make_pair(varied, Verdict{verdict.reason, reference, reference, entity_stop});
}

// Loads `text`, the row `why`, from a file into a document of the service, to the reason and line
// of `verdict` with nothing kept, or to a document when it has no reason.
void LoadFileToItsVerdict(const std::string& why, const std::string& text, const Verdict& verdict) {
  Scratch scratch(TempScratch("hostile_verdicts"));
  const std::string path = scratch.Write("doc.xml", text);
  CXMLDOMDocument2 doc;
  ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  ASSERT_TRUE(doc.LoadXML("<before/>"));
  const int loaded = Bounded(why, [&] { return doc.Load(_variant_t(path.c_str())); });
  if (!verdict.reason) {
    EXPECT_TRUE(loaded) << "from a file: " << doc.GetParseError().GetReason();
    return;
  }
  EXPECT_FALSE(loaded) << "from a file";
  EXPECT_STREQ(doc.GetParseError().GetReason(), verdict.reason) << "from a file";
  EXPECT_EQ(doc.GetParseError().GetLine(), verdict.line) << "from a file";
  EXPECT_TRUE(!doc.GetDocumentElement()) << "from a file";
}

// Loads a row of a DTD or namespace table as written, from a text and from a file, after each
// early error and with its body in an entity's text. `check` holds of a loaded document as
// written: a path of it walks no reference into an entity's nodes.
void LoadEachVariant(const std::string& why, const std::string& text, const Verdict& verdict,
                     const std::function<void(CXMLDOMDocument2&)>& check) {
  for (EarlyError where : kEarlyErrors) {
    const std::string variant = why + ", " + Named(where);
    SCOPED_TRACE(variant);
    if (const auto varied = WithEarlyError(text, verdict, where))
      LoadWithinItsCost(variant, varied->first, varied->second, check);
  }
  {
    SCOPED_TRACE(why);
    LoadFileToItsVerdict(why + ", from a file", text, verdict);
  }
  for (EntityBody body : {EntityBody::kSound, EntityBody::kBrokenFirst}) {
    const std::string variant = why + ", " + Named(body);
    SCOPED_TRACE(variant);
    // Its text without the body is parsed first.
    if (const auto varied = Bounded(variant, [&] { return InAnEntity(text, verdict, body); }))
      LoadWithinItsCost(variant, varied->first, varied->second, nullptr);
  }
}

// What the declarations of a DTD make libxml2 do is held to the limits as well. A namespace
// declared by default is one more default: libxml2 builds it anew at every element of its type,
// with time that grows with their square, and keeps every one in the tree. An element type
// declares a few ID attributes at most: libxml2 checks each against all the earlier ones and
// writes a line to standard error for each pair. libxml2 looks for the namespace of a prefix
// through all the declarations in scope, at every element and attribute: 250 levels of 1,000
// each and 100,000 elements took minutes. Each refusal took seconds and a GiB, or wrote up to
// 556 MB to standard error, the old way; no row writes anything there or takes more than 128 MiB.
// libxml2 parses an entity's text in a context of its own, which the old way read to the end of
// the text whatever stopped the parse: a flood of 10,000 elements there took seconds, after a
// fatal error first there too.
TEST(HostileXml, DocumentServiceCountsWhatDeclarationsCost) {
  const char* const kDefaults =
      "Attribute defaults give the elements more attributes than the document may hold.";
  const char* const kCrowded = "An element has more than 1024 attributes.";
  const char* const kIds = "An element type declares more than 8 ID attributes.";
  auto written = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " w" + std::to_string(i) + "='v'";
    return text;
  };
  auto namespaces_on_every_a = [](CXMLDOMDocument2& doc) {
    EXPECT_EQ(doc.SelectNodes("/r/a[namespace::p0='urn:0'][namespace::p1='urn:1']"
                              "[namespace::p2='urn:2']")
                  .GetLength(),
              10000);
  };
  const char* const kInScope = "Elements have more than 1024 namespace declarations in scope.";
  auto of_p0 = [](int count) {
    return [count](CXMLDOMDocument2& doc) {
      EXPECT_EQ(doc.SelectNodes("//*[local-name()='e'][namespace-uri()='urn:0']").GetLength(),
                count);
    };
  };
  // Each of 100 elements <s> declares 1,000 namespaces of its own below 24 of <r>'s.
  const std::string siblings =
      "<r" + Declarations(0, 24) + ">\n" +
      Repeated("<s" + Declarations(24, 1000) + "><p0:e/><p1023:e/></s>\n", 100) + "</r>";
  auto siblings_loaded = [](CXMLDOMDocument2& doc) {
    EXPECT_EQ(doc.SelectNodes("/r/s/*[namespace-uri()='urn:1023']").GetLength(), 100);
    EXPECT_EQ(doc.SelectNodes("/r/s/*[namespace-uri()='urn:0']").GetLength(), 100);
  };
  std::vector<int> few_at_the_top(250, 0);
  few_at_the_top[0] = 36;
  // 1,000 namespace defaults for <a>, and 10,000 <a/> in the text of an entity that <s> refers to.
  std::string through_entity = NamespaceDefaulted(1000, 0, 0);
  through_entity.replace(through_entity.find("]>"), std::string::npos,
                         "<!ENTITY e \"" + Repeated("<a/>", 10000) + "\">\n]>\n<r><s>&e;</s></r>");
  // An entity's elements are parsed where it is first referenced, in the namespaces there.
  const std::string in_entity =
      "<!DOCTYPE r [<!ENTITY e \"<s xmlns:q='urn:q'><p0:e/></s>\">]>\n<r" + Declarations(0, 1024) +
      ">\n&e;\n</r>";
  // <a> given 600 namespaces by default, below `written` in scope, in the text of an entity that
  // another's text refers to 10,000 times: a stop at that element, before anything of its entity
  // is built, left the entity as parsed with nothing in it, which libxml2 then parsed anew at
  // each further reference (2.4 s).
  auto referred_again = [](int written) {
    const std::string dtd = NamespacesWrittenAndDefaulted(0, 600);
    return dtd.substr(0, dtd.find("]>")) + "<!ENTITY e \"<a/>\">\n<!ENTITY o \"" +
           Repeated("&e;", 10000) + "\">\n]>\n<r" + Declarations(600, written) + ">&o;</r>";
  };
  auto id_found = [](CXMLDOMDocument2& doc) {
    CXMLDOMNode found = doc.NodeFromID("k");
    ASSERT_FALSE(!found);
    EXPECT_STREQ(found.GetNodeName(), "a");
  };
  struct Case {
    const char* why;
    std::string text;
    Verdict verdict;
    std::function<void(CXMLDOMDocument2&)> check;  // of a loaded document
  } cases[] = {
      {"1,000 namespace defaults and 10,000 elements",
       NamespaceDefaulted(1000, 0, 10000),
       {kDefaults, 4, 4},
       nullptr},
      {"1,000 namespace defaults, 10 ordinary ones and 10,000 elements",
       NamespaceDefaulted(1000, 10, 10000),
       {kDefaults, 4, 4},
       nullptr},
      {"1,000 ordinary defaults and 10,000 elements",
       NamespaceDefaulted(0, 1000, 10000),
       {kDefaults, 4, 4},
       nullptr},
      {"1,000 namespace defaults and 10,000 elements in an entity's text",
       through_entity,
       {kDefaults, 5, 5, 1},
       nullptr},
      {"600 namespace defaults and 600 written attributes",
       NamespaceDefaulted(600, 0, 1, written(600)),
       {kCrowded, 4, 4},
       nullptr},
      {"1,000 ID declarations for one element type", IdDeclared(1000), {kIds, 10, 10}, nullptr},
      {"4,000 ID declarations for one element type", IdDeclared(4000), {kIds, 10, 10}, nullptr},
      {"9 ID declarations for one element type", IdDeclared(9), {kIds, 10, 10}, nullptr},
      {"250 levels of 1,000 namespace declarations and 100,000 prefixed elements",
       NestedNamespaces(std::vector<int>(250, 1000), 100000),
       {kInScope, 2, 2},
       nullptr},
      {"1,025 namespace declarations in scope over four levels",
       NestedNamespaces({256, 256, 256, 257}, 10),
       {kInScope, 4, 4},
       nullptr},
      {"1,025 namespace declarations in scope, 600 of them given by default",
       NamespacesWrittenAndDefaulted(425, 600),
       {kInScope, 5, 5},
       nullptr},
      {"1,025 namespace declarations in scope through an entity",
       in_entity,
       {kInScope, 3, 3, 1},
       nullptr},
      {"1,025 namespace declarations in scope at the first element of an entity referred to "
       "10,000 times from another entity's text",
       referred_again(425),
       {kInScope, 6, 6, 1},
       nullptr},
      // Controls.
      {"3 namespace defaults and 10,000 elements",
       NamespaceDefaulted(3, 0, 10000),
       {nullptr, 0, 0},
       namespaces_on_every_a},
      {"3 namespace defaults, 10 ordinary ones and 10,000 elements",
       NamespaceDefaulted(3, 10, 10000),
       {nullptr, 0, 0},
       namespaces_on_every_a},
      {"100 ordinary defaults and 10,000 elements",
       NamespaceDefaulted(0, 100, 10000),
       {nullptr, 0, 0},
       nullptr},
      {"one ID declared and used", IdDeclared(1), {nullptr, 0, 0}, id_found},
      {"8 ID declarations for one element type", IdDeclared(8), {nullptr, 0, 0}, id_found},
      {"8 ID declarations for each of 100 element types",
       IdDeclared(8, 100),
       {nullptr, 0, 0},
       id_found},
      {"36 namespace declarations in scope through 250 levels and 10,000 prefixed elements",
       NestedNamespaces(few_at_the_top, 10000),
       {nullptr, 0, 0},
       of_p0(10000)},
      {"1,024 namespace declarations in scope over four levels",
       NestedNamespaces({256, 256, 256, 256}, 10000),
       {nullptr, 0, 0},
       of_p0(10000)},
      {"1,024 namespace declarations in scope at each of 100 siblings",
       siblings,
       {nullptr, 0, 0},
       siblings_loaded},
      {"1,024 namespace declarations in scope, 600 of them given by default",
       NamespacesWrittenAndDefaulted(424, 600),
       {nullptr, 0, 0},
       of_p0(1)},
      {"1,024 namespace declarations in scope at an element of an entity referred to 10,000 "
       "times from another entity's text",
       referred_again(424),
       {nullptr, 0, 0},
       nullptr},
  };
  for (const Case& c : cases) LoadEachVariant(c.why, c.text, c.verdict, c.check);
}

// The refusal of too many references to parameter entities.
constexpr char kTooManyReferences[] =
    "The DTD refers to parameter entities more than 8192 times, and more than once for each byte "
    "read.";

// A DTD of `declarations`, with `body` as the document.
std::string WithDtd(const std::string& declarations, const std::string& body = "<r/>") {
  return "<!DOCTYPE r [\n" + declarations + "\n]>\n" + body;
}

// Parameter entities l1 ... l`levels`, each of `fan` references to the one below written as
// character references, the lowest, l0, of `leaf`, one a line; the last line refers to the top.
std::string ParameterChain(int levels, int fan, const std::string& leaf) {
  std::string text = "<!ENTITY % l0 '" + leaf + "'>\n";
  for (int level = 1; level <= levels; ++level)
    text += "<!ENTITY % l" + std::to_string(level) + " '" +
            Repeated("&#37;l" + std::to_string(level - 1) + ";", fan) + "'>\n";
  return text + "%l" + std::to_string(levels) + ";";
}

// "(" and `count` names `prefix`0, `prefix`1, ... between '|', without the ")".
std::string Group(int count, const std::string& prefix = "v") {
  std::string text = "(";
  for (int i = 0; i < count; ++i) text += (i ? "|" : "") + prefix + std::to_string(i);
  return text;
}

// "(b0,b1,...)" of `count` names.
std::string Sequence(int count) {
  std::string text = "(";
  for (int i = 0; i < count; ++i) text += (i ? ",b" : "b") + std::to_string(i);
  return text + ")";
}

// `count` declarations made by `declare` of their number, one a line.
std::string Declared(int count, const std::function<std::string(int)>& declare) {
  std::string text;
  for (int i = 0; i < count; ++i) text += declare(i) + "\n";
  return text;
}

// Each kind of DTD declaration, measured at N and 4N, costs libxml2 time in proportion to its
// size except those below: the names of one group ("(a|b|...)", of an enumerated or NOTATION
// attribute type) each checked against all the earlier ones, the defaults of every element
// type found in a table of ten rows, names new to the document, and what a reference to a
// parameter entity parses anew. The refused rows took up to a minute and 204 MiB the old way,
// and all but the broken declaration loaded; the controls load as before. No row writes
// anything to standard error or takes more than 128 MiB.
TEST(HostileXml, DocumentServiceBoundsWhatTheDtdCosts) {
  const char* const kGroup = "A group in the DTD lists more than 1024 names.";
  const char* const kGroups = "The groups of the DTD list more than 65536 names in all.";
  const char* const kTypes =
      "The DTD declares attribute defaults for more than 1024 element types.";
  const char* const kDeclarations = "The DTD holds more than 65536 declarations.";
  const char* const kBrought = "Parameter entity references expand the DTD beyond 16 MiB.";
  auto enumerated = [](int names) { return "<!ATTLIST a x " + Group(names) + ") #IMPLIED>"; };
  auto defaulted_types = [](int types, int defaults) {
    return Declared(types, [defaults](int t) {
      std::string text = "<!ATTLIST e" + std::to_string(t);
      for (int d = 0; d < defaults; ++d) text += " x" + std::to_string(d) + " CDATA 'v'";
      return text + ">";
    });
  };
  // Elements <eN/> for `types` N below <r>.
  auto elements = [](int types) {
    std::string text = "<r>";
    for (int t = 0; t < types; ++t) text += "<e" + std::to_string(t) + "/>";
    return text + "</r>";
  };
  // The document service keeps no attribute defaults in its trees: the controls count elements.
  auto count_is = [](const char* query, int count) {
    return [query, count](CXMLDOMDocument2& doc) {
      EXPECT_EQ(doc.SelectNodes(query).GetLength(), count) << query;
    };
  };
  // A parameter entity's names stand in a group of another one's text.
  const std::string nested = "<!ENTITY % names '" + Group(80000).substr(1) +
                             "'>\n<!ENTITY % list '<!ATTLIST a x (&#37;names;) #IMPLIED>'>\n%list;";
  // libxml2 reads a parameter entity of two declarations or more again at each reference.
  const std::string twice =
      "<!ENTITY % p '<!-- " + std::string(100 * 1000, 'x') + " --><!-- -->'>\n";
  const std::string enumeration_twice =
      "<!ENTITY % p '<!ATTLIST a x " + Group(1000) + ") #IMPLIED><!-- -->'>\n";
  struct Case {
    const char* why;
    std::string text;
    Verdict verdict;
    std::function<void(CXMLDOMDocument2&)> check;  // of a loaded document
  } cases[] = {
      {"an enumerated type of 80,000 names", WithDtd(enumerated(80000)), {kGroup, 2, 2}, nullptr},
      {"a NOTATION type of 100,000 names",
       WithDtd("<!ATTLIST a x NOTATION " + Group(100000, "n") + ") #IMPLIED>"),
       {kGroup, 2, 2},
       nullptr},
      {"an enumerated type of 1,025 names", WithDtd(enumerated(1025)), {kGroup, 2, 2}, nullptr},
      {"a content model choosing among 1,025 names",
       WithDtd("<!ELEMENT a " + Group(1025, "b") + ")*>"),
       {kGroup, 2, 2},
       nullptr},
      {"a content model of 320,000 names in sequence",
       WithDtd("<!ELEMENT a " + Sequence(320000) + ">"),
       {kGroup, 2, 2},
       nullptr},
      {"a group opened in a parameter entity and listed in the text",
       WithDtd("<!ENTITY % open '<!ATTLIST a x (v'>\n%open;" + Group(1025).substr(2) +
               ") #IMPLIED>"),
       {kGroup, 3, 3},
       nullptr},
      {"an enumerated type whose 80,000 names a parameter entity brings",
       WithDtd(nested),
       {kGroup, 4, 4},
       nullptr},
      {"100 enumerated types of 1,000 names",
       WithDtd(Declared(100,
                        [](int i) {
                          return "<!ATTLIST a x" + std::to_string(i) + " " + Group(1000) +
                                 ") #IMPLIED>";
                        })),
       {kGroups, 67, 67},
       nullptr},
      {"an enumerated type of 1,000 names read again at 100 references",
       WithDtd(enumeration_twice + Repeated("%p;\n", 100)),
       {kGroups, 68, 68},
       nullptr},
      {"40,000 element types with a default each",
       WithDtd(defaulted_types(40000, 1)),
       {kTypes, 1026, 1026},
       nullptr},
      {"3,000 element types with 100 defaults each",
       WithDtd(defaulted_types(3000, 100)),
       {kDeclarations, 657, 657},
       nullptr},
      {"1,025 element types with a default each",
       WithDtd(defaulted_types(1025, 1)),
       {kTypes, 1026, 1026},
       nullptr},
      {"500,000 entity declarations",
       WithDtd(Declared(500000, [](int i) { return "<!ENTITY e" + std::to_string(i) + " 'v'>"; })),
       {kDeclarations, 65538, 65538},
       nullptr},
      {"200,000 element type declarations",
       WithDtd(
           Declared(200000, [](int i) { return "<!ELEMENT e" + std::to_string(i) + " EMPTY>"; })),
       {kDeclarations, 65538, 65538},
       nullptr},
      {"200,000 attributes declared for one element type",
       WithDtd(Declared(
           200000, [](int i) { return "<!ATTLIST a x" + std::to_string(i) + " CDATA #IMPLIED>"; })),
       {kDeclarations, 65538, 65538},
       nullptr},
      {"100,000 notations",
       WithDtd(Declared(100000,
                        [](int i) { return "<!NOTATION n" + std::to_string(i) + " SYSTEM 'u'>"; })),
       {kDeclarations, 65538, 65538},
       nullptr},
      {"a parameter entity of 100 kB read again at 200 references",
       WithDtd(twice + Repeated("%p;", 200)),
       {kBrought, 3, 3},
       nullptr},
      // libxml2 stores the defaults declared after a fatal error without reporting them.
      {"a broken declaration, then 80,000 element types with a default each",
       WithDtd("<!ATTLIST a x CDATA>\n" + defaulted_types(80000, 1)),
       {"Space required after the attribute type", 2, 3},
       nullptr},
      // An error met while a parameter entity's text is read ends the parse there too.
      {"a broken attribute list in a parameter entity, then 80,000 types with a default each",
       WithDtd("<!ENTITY % list '<!ATTLIST c z (;7m#a4n&es;) #IMPLIED><!-- -->'>\n%list;\n" +
               defaulted_types(80000, 1)),
       {"Entity 'es' not defined", 3, 4},
       nullptr},
      {"a default of a parameter entity refers to no entity, then 80,000 defaulted types",
       WithDtd("<!ENTITY % p '<!ATTLIST a x CDATA \"&u;\">'>\n%p;\n" + defaulted_types(80000, 1)),
       {"Entity 'u' not defined", 3, 3},
       nullptr},
      // Controls.
      {"a parameter entity whose text refers to itself",
       WithDtd("<!ENTITY % b '<!ENTITY &#37; a \"&#37;a;\">'>\n%b;\n%a;"),
       {nullptr, 0, 0},
       nullptr},
      {"an enumerated type of 20 names with a default",
       WithDtd("<!ATTLIST a x " + Group(20) + ") 'v19'>", "<r><a/><a x='v3'/></r>"),
       {nullptr, 0, 0},
       count_is("/r/a[not(@x)]/following-sibling::a[@x='v3']", 1)},
      {"an enumerated type and two content models of 1,024 names each",
       WithDtd(enumerated(1024) + "\n<!ELEMENT a " + Group(1024, "b") + ")*>\n<!ELEMENT r " +
                   Sequence(1024) + ">",
               "<r><a x='v1023'/></r>"),
       {nullptr, 0, 0},
       count_is("/r/a[@x='v1023']", 1)},
      {"100 element types with a default each",
       WithDtd(defaulted_types(100, 1), elements(100)),
       {nullptr, 0, 0},
       count_is("/r/*[starts-with(name(), 'e')]", 100)},
      {"1,024 element types with 10 defaults each",
       WithDtd(defaulted_types(1024, 10), elements(1024)),
       {nullptr, 0, 0},
       count_is("/r/*[starts-with(name(), 'e')]", 1024)},
      {"65,536 declarations",
       WithDtd(Declared(65536, [](int i) { return "<!ENTITY e" + std::to_string(i) + " 'v'>"; }),
               "<r>&e0;&e65535;</r>"),
       {nullptr, 0, 0},
       [](CXMLDOMDocument2& doc) { EXPECT_STREQ(doc.GetDocumentElement().GetText(), "vv"); }},
      {"a parameter entity of 100 kB read again at 100 references",
       WithDtd(twice + Repeated("%p;", 100), "<r><a/></r>"),
       {nullptr, 0, 0},
       count_is("/r/a", 1)},
      {"an enumerated type of 1,000 names read again at 10 references",
       WithDtd(enumeration_twice + Repeated("%p;\n", 10), "<r><a x='v999'/></r>"),
       {nullptr, 0, 0},
       count_is("/r/a[@x='v999']", 1)},
  };
  for (const Case& c : cases) LoadEachVariant(c.why, c.text, c.verdict, c.check);
}

// A reference to a parameter entity costs libxml2 work whatever its text brings, an empty one
// too. Past 10,240 references with fewer than a tenth as many bytes read, libxml2 takes the DTD
// for a loop and ends the parse by its state alone, and its blank skipper then raises "PEReference:
// no name" on the next '%' for ever: each refused row (with 10,000 references or more) never
// ended the old way, through a text of a few hundred bytes. The count refuses the 8,193rd
// reference, the DTD being far shorter than 8,192 bytes, on the line of the one in the subset; a
// parse libxml2 ends so before that ends after the first error all the same. An l0 of one
// comment libxml2 refuses at once: after the second reference to it a declaration ends where the
// one before ended, the same text, which it takes for one it could not read, at any depth, as it
// always did.
TEST(HostileXml, DocumentServiceCountsParameterEntityReferences) {
  const char* const kStuck =
      "internal error: xmlParseInternalSubset: error detected in Markup declaration";
  struct Chain {
    int levels;
    int fan;
  };
  const Chain kChains[] = {{3, 10}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 10}, {14, 2}};
  struct Leaf {
    const char* what;
    std::string text;
    bool stuck;  // libxml2 refuses the second reference to it
  };
  const Leaf kLeaves[] = {{"an empty l0", "", false},
                          {"an l0 of two comments", "<!-- c --><!-- d -->", false},
                          {"an l0 of one comment", "<!-- c -->", true}};
  for (const Leaf& leaf : kLeaves) {
    for (const Chain& chain : kChains) {
      // The references made: fan + fan^2 + ... + fan^levels.
      long references = 0;
      long level = 1;
      for (int l = 0; l < chain.levels; ++l) references += level *= chain.fan;
      const long subset_end = chain.levels + 3;
      Verdict verdict = {nullptr, 0, 0};
      if (leaf.stuck)
        verdict = {kStuck, 1, subset_end};
      else if (references > long{kMaxXmlParameterReferences})
        verdict = {kTooManyReferences, subset_end, subset_end};
      LoadEachVariant(std::to_string(chain.levels) + " levels of " + std::to_string(chain.fan) +
                          " references with " + leaf.what,
                      WithDtd(ParameterChain(chain.levels, chain.fan, leaf.text)), verdict,
                      nullptr);
    }
  }
  // libxml2's own count takes the references to general entities in the defaults as well, and
  // here reaches its loop check at a reference to a parameter entity, far below the service's
  // count: the first error is reported, and the parse that never ended the old way ends.
  LoadEachVariant(
      "3 levels of 10 references with an l0 of a default referring to an entity six "
      "times, and a comment",
      WithDtd(
          "<!ENTITY g 'v'>\n" +
          ParameterChain(3, 10, "<!ATTLIST a x CDATA \"" + Repeated("&g;", 6) + "\"><!-- c -->")),
      {"Detected an entity reference loop", 1, 7}, nullptr);
}

// Parameter entities l0, empty, l1 of 127 references to l0 and top of references to l1 and l0,
// and the one reference to %top; written last: `count` references in all.
std::string ReferencesInAll(int count) {
  const int fan = 127;
  const int to_l1 = (count - 1) / (fan + 1);
  const int to_l0 = count - 1 - to_l1 * (fan + 1);
  return "<!ENTITY % l0 ''>\n<!ENTITY % l1 '" + Repeated("&#37;l0;", fan) + "'>\n<!ENTITY % top '" +
         Repeated("&#37;l1;", to_l1) + Repeated("&#37;l0;", to_l0) + "'>\n%top;";
}

// A DTD whose text up to the end of its reference to %top; is `read` bytes long, a comment
// first, and whose references make `count` in all.
std::string ReferencesAfterReading(int count, size_t read) {
  const std::string references = ReferencesInAll(count);
  const size_t written = WithDtd("<!---->\n" + references).find("%top;") + 5;
  return WithDtd("<!--" + std::string(read - written, 'x') + "-->\n" + references);
}

// `types` element types, each given its attribute list in the text of a parameter entity of its
// own through %attrs;, which refers to %core; and `more` other entities: 3 + `more` references
// for each type, one of them written.
std::string TypesThroughAttrs(int types, int more = 0) {
  std::string text =
      "<!ENTITY % core 'id ID #IMPLIED'>\n<!ENTITY % attrs '&#37;core; class CDATA #IMPLIED";
  for (int m = 0; m < more; ++m) text += " &#37;m" + std::to_string(m) + ";";
  text += "'>\n";
  for (int m = 0; m < more; ++m)
    text += "<!ENTITY % m" + std::to_string(m) + " 'm" + std::to_string(m) + " CDATA #IMPLIED'>\n";
  for (int t = 0; t < types; ++t) {
    const std::string type = std::to_string(t);
    text += "<!ENTITY % t" + type + " '<!ATTLIST e" + type + " &#37;attrs;>'>\n%t" + type + ";\n";
  }
  return text;
}

// libxml2 looks a parameter entity up once more at the end of its declaration, which reads
// nothing: only references count. A large internal subset refers to its entities in proportion to
// its size, and may make one reference for each byte read up to there beyond the 8,192 any DTD
// may; each row that loads was refused the old way, its declarations counted too or its size not
// at all. A chain of entities that refer to each other makes its references without bytes of its
// own: 10^8 of them after 100 kB are refused there.
TEST(HostileXml, DocumentServiceCountsReferencesAgainstTheTextRead) {
  const int limit = int{kMaxXmlParameterReferences};
  auto declared = [](int count, bool same_name) {
    return Declared(count, [same_name](int i) {
      return "<!ENTITY % p" + std::string(same_name ? "" : std::to_string(i)) + " ''>";
    });
  };
  auto typed = [](int types) { return "<r><e" + std::to_string(types - 1) + " id='k'/></r>"; };
  auto id_found = [](int types) {
    return [types](CXMLDOMDocument2& doc) {
      CXMLDOMNode found = doc.NodeFromID("k");
      ASSERT_FALSE(!found);
      EXPECT_STREQ(found.GetNodeName(), ("e" + std::to_string(types - 1)).c_str());
    };
  };
  const std::string after_100_kb =
      WithDtd("<!--" + std::string(100 * 1000, 'x') + "-->\n" + ParameterChain(8, 10, ""));
  struct Case {
    const char* why;
    std::string text;
    Verdict verdict;
    std::function<void(CXMLDOMDocument2&)> check;  // of a loaded document
  } cases[] = {
      {"8,193 parameter entities declared and none referred to",
       WithDtd(declared(limit + 1, false)),
       {nullptr, 0, 0},
       nullptr},
      {"one parameter entity declared 8,193 times",
       WithDtd(declared(limit + 1, true)),
       {nullptr, 0, 0},
       nullptr},
      {"5,000 parameter entities declared and 4,000 references to them",
       WithDtd(declared(5000, false) +
               Declared(4000, [](int i) { return "%p" + std::to_string(i * 7 % 5000) + ";"; })),
       {nullptr, 0, 0},
       nullptr},
      {"8,192 references in a DTD of 2 kB",
       WithDtd(ReferencesInAll(limit)),
       {nullptr, 0, 0},
       nullptr},
      {"8,193 references in a DTD of 2 kB",
       WithDtd(ReferencesInAll(limit + 1)),
       {kTooManyReferences, 5, 5},
       nullptr},
      {"20,000 references after reading 20,000 bytes",
       ReferencesAfterReading(20000, 20000),
       {nullptr, 0, 0},
       nullptr},
      {"20,001 references after reading 20,000 bytes",
       ReferencesAfterReading(20001, 20000),
       {kTooManyReferences, 6, 6},
       nullptr},
      {"2,700 element types given attribute lists through %attrs;",
       WithDtd(TypesThroughAttrs(2700), typed(2700)),
       {nullptr, 0, 0},
       id_found(2700)},
      {"6,000 element types given attribute lists through %attrs;",
       WithDtd(TypesThroughAttrs(6000), typed(6000)),
       {nullptr, 0, 0},
       id_found(6000)},
      {"6,000 element types given attribute lists through %attrs; of five references",
       WithDtd(TypesThroughAttrs(6000, 3), typed(6000)),
       {nullptr, 0, 0},
       id_found(6000)},
      {"a chain of 10^8 references after a comment of 100 kB",
       after_100_kb,
       {kTooManyReferences, 12, 12},
       nullptr},
  };
  for (const Case& c : cases) LoadEachVariant(c.why, c.text, c.verdict, c.check);
}

// An entity's literal gives its text the characters of its character references, so "&#61;" is
// an '=' where the text is parsed: it gives an attribute as a written '=' does and counts as one,
// however it is written. No other character reference does: a '<' written so opens an element,
// which has no attribute without an '='.
TEST(HostileXml, DocumentServiceCountsCharacterReferencesForEqualsSigns) {
  const char* const kCrowded = "An element has more than 1024 attributes.";
  const int attributes = int{kMaxXmlAttributes};
  // A document whose <r> refers to an entity e of `literal`.
  auto entity = [](const std::string& literal) {
    return "<!DOCTYPE r [\n<!ENTITY e \"" + literal + "\">\n]>\n<r>&e;</r>";
  };
  // An element <a> of `count` attributes, their '=' written as `equals`.
  auto element = [](int count, const std::string& equals, int written = 0) {
    std::string text = "<a";
    for (int i = 0; i < count; ++i)
      text += " x" + std::to_string(i) + (i < written ? "=" : equals) + "'v'";
    return text + "/>";
  };
  // The nodes e's text gives, below the reference and the entity it shows: a path walks no
  // reference into them.
  auto entity_nodes = [](CXMLDOMDocument2& doc) {
    return doc.GetDocumentElement().GetFirstChild().GetFirstChild().GetChildNodes();
  };
  auto elements_are = [&](int count) {
    return [&entity_nodes, count](CXMLDOMDocument2& doc) {
      CXMLDOMNodeList nodes = entity_nodes(doc);
      ASSERT_EQ(nodes.GetLength(), count);
      EXPECT_STREQ(nodes.GetItem(count - 1).GetNodeName(), "a");
    };
  };
  auto attributes_are = [&](int count) {
    return [&entity_nodes, count](CXMLDOMDocument2& doc) {
      EXPECT_EQ(entity_nodes(doc).GetItem(0).GetAttributes().GetLength(), count);
    };
  };
  // 中 in GBK, as the service gives texts back.
  const std::string zhong = "\xD6\xD0";
  struct Case {
    const char* why;
    std::string text;
    Verdict verdict;
    std::function<void(CXMLDOMDocument2&)> check;  // of a loaded document
  } cases[] = {
      {"1,025 Chinese characters written as &#20013;",
       entity(Repeated("&#20013;", attributes + 1)),
       {nullptr, 0, 0},
       [&](CXMLDOMDocument2& doc) {
         EXPECT_EQ(std::string(doc.GetDocumentElement().GetText()),
                   Repeated(zhong, attributes + 1));
       }},
      {"1,025 elements opened with &#60;",
       entity(Repeated("&#60;a/>", attributes + 1)),
       {nullptr, 0, 0},
       elements_are(attributes + 1)},
      {"1,025 times each of &#610;, &#x3d0;, &#62; and &#x3E;",
       entity(Repeated("&#610;&#x3d0;&#62;&#x3E;", attributes + 1)),
       {nullptr, 0, 0},
       [](CXMLDOMDocument2& doc) {
         EXPECT_EQ(doc.SelectNodes("/r[string-length(.) = 4100]").GetLength(), 1);
       }},
      {"1,024 attributes whose '=' is &#61;",
       entity(element(attributes, "&#61;")),
       {nullptr, 0, 0},
       attributes_are(attributes)},
      {"1,025 attributes whose '=' is &#61;",
       entity(element(attributes + 1, "&#61;")),
       {kCrowded, 2, 2},
       nullptr},
      {"1,025 attributes whose '=' is &#x3d;",
       entity(element(attributes + 1, "&#x3d;")),
       {kCrowded, 2, 2},
       nullptr},
      {"1,025 attributes whose '=' is &#x003D;",
       entity(element(attributes + 1, "&#x003D;")),
       {kCrowded, 2, 2},
       nullptr},
      {"1,025 attributes whose '=' is &#0000061;",
       entity(element(attributes + 1, "&#0000061;")),
       {kCrowded, 2, 2},
       nullptr},
      {"1,025 attributes, 1,000 of their '=' written and 25 as &#61;",
       entity(element(attributes + 1, "&#61;", 1000)),
       {kCrowded, 2, 2},
       nullptr},
  };
  for (const Case& c : cases) LoadEachVariant(c.why, c.text, c.verdict, c.check);
}

// After a fatal error libxml2 reads on and may meet more; the first is the one reported, also
// where nothing the counts see comes after it, and a broken text never loads.
TEST(HostileXml, DocumentServiceReportsTheFirstFatalError) {
  const char* const kComment = testing_xml::kBrokenCommentReason;
  const std::string comment = testing_xml::kBrokenComment;
  struct Case {
    const char* why;
    std::string text;
    Verdict verdict;
  } cases[] = {
      {"two broken comments after the document element",
       "<r/>\n" + comment + "\n<!-- c -- d -->",
       {kComment, 2, 0}},
      {"a broken comment and nothing else", comment, {kComment, 1, 0}},
      {"a standalone neither yes nor no, which the XML declaration's end then misses",
       "<?xml version=\"1.0\" standalone=\"maybe\"?>\n<r/>",
       {"standalone accepts only 'yes' or 'no'", 1, 2}},
      {"an entity whose text is broken, then a broken comment",
       "<!DOCTYPE r [<!ENTITY e '<a>'>]>\n<r>\n&e;" + comment + "</r>",
       {"Entity 'e' failed to parse", 3, 3}},
      {"a broken comment first in the document element, then a wrong end tag",
       "<r>" + comment + "\n</x>",
       {kComment, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    LoadWithinItsCost(c.why, c.text, c.verdict, nullptr);
  }
}

void CountGeneric(void* calls, const char*, ...) { ++*static_cast<int*>(calls); }
void CountStructured(void* calls, xmlErrorPtr) { ++*static_cast<int*>(calls); }

// A host's own counting handlers on the calling thread for as long as it lives; the thread's
// handlers before it are given back at its end.
class HostHandlers {
 public:
  HostHandlers()
      : generic_(xmlGenericError),
        generic_context_(xmlGenericErrorContext),
        structured_(xmlStructuredError),
        structured_context_(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(&calls_, &CountGeneric);
    xmlSetStructuredErrorFunc(&calls_, &CountStructured);
  }
  ~HostHandlers() {
    xmlGenericError = generic_;
    xmlGenericErrorContext = generic_context_;
    xmlStructuredError = structured_;
    xmlStructuredErrorContext = structured_context_;
  }

  // Expects that nothing called the host's handlers and that they are still the thread's.
  void ExpectUntouched() const {
    EXPECT_EQ(calls_, 0);
    EXPECT_EQ(xmlGenericError, &CountGeneric);
    EXPECT_EQ(xmlGenericErrorContext, &calls_);
    EXPECT_EQ(xmlStructuredError, &CountStructured);
    EXPECT_EQ(xmlStructuredErrorContext, &calls_);
  }

 private:
  const xmlGenericErrorFunc generic_;
  void* const generic_context_;
  const xmlStructuredErrorFunc structured_;
  void* const structured_context_;
  int calls_ = 0;
};

// libxml2 reports some faults through the error handlers of the calling thread rather than
// through the parser or the query at hand, and its own handler writes them to standard error.
// The document service reports what went wrong through its results alone: nothing of it
// reaches standard error, and the handlers a host installed on its thread for its own use of
// libxml2 are neither called nor replaced.
TEST(HostileXml, DocumentServiceWritesNothingToStandardError) {
  Scratch scratch(TempScratch("quiet_documents"));
  const std::string ids = IdDeclared(8);
  const std::string file = scratch.Write("ids.xml", ids);
  // A text with a character beyond ASCII takes the loadXML of a UTF-16 text.
  const std::string gbk_ids = ids + "<!-- \xD6\xD0 -->";
  auto make = [] {
    CXMLDOMDocument2 doc;
    EXPECT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
    EXPECT_TRUE(doc.LoadXML("<r><a b='1'>t</a></r>"));
    return doc;
  };
  auto select_nodes = [](IXMLDOMNode* node, const char* query) {
    _bstr_t text(query);
    IXMLDOMNodeList* list = nullptr;
    EXPECT_EQ(node->selectNodes(text.GetBSTR(), &list), E_FAIL) << query;
    if (list) list->Release();
  };
  struct Case {
    const char* why;
    std::function<void()> call;
  } cases[] = {
      {"loadXML of a text that declares 8 ID attributes for one element type",
       [&] { EXPECT_TRUE(make().LoadXML(ids.c_str())); }},
      {"loadXML of the same with a character beyond ASCII",
       [&] { EXPECT_TRUE(make().LoadXML(gbk_ids.c_str())); }},
      {"LoadAsciiXml of the same",
       [&] {
         CXMLDOMDocument2 doc = make();
         VARIANT_BOOL ok = VARIANT_FALSE;
         EXPECT_EQ(LoadAsciiXml(doc.GetP(), ids.data(), ids.size(), &ok), S_OK);
       }},
      {"load of a file holding it", [&] { EXPECT_TRUE(make().Load(_variant_t(file.c_str()))); }},
      {"selectNodes of the document with an unknown function",
       [&] { select_nodes(make().GetP(), "count(foo())"); }},
      {"selectNodes of an element with a function of XSLT",
       [&] { select_nodes(make().GetDocumentElement().GetP(), "current()"); }},
      {"selectSingleNode of a text with a function of an undeclared prefix",
       [&] {
         CXMLDOMDocument2 doc = make();
         CXMLDOMNode text = doc.SelectSingleNode("/r/a/text()");
         _bstr_t query("exsl:node-set(.)");
         IXMLDOMNode* found = nullptr;
         EXPECT_EQ(text.GetP()->selectSingleNode(query.GetBSTR(), &found), E_FAIL);
         if (found) found->Release();
       }},
  };
  // A host's handlers count their calls in the int they are given.
  auto check = [](const Case& c) {
    {
      StderrCatch caught;
      c.call();
      EXPECT_EQ(caught.Written(), "");
    }
    HostHandlers host;
    c.call();
    host.ExpectUntouched();
  };
  // libxml2 keeps the handlers of each thread apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    check(c);
    std::thread other([&] {
      SCOPED_TRACE("on a thread of its own");
      check(c);
    });
    other.join();
  }
}

// One loaded document of the service and an object of each kind taken from it, all released
// with it.
class ServiceObjects {
 public:
  ServiceObjects() {
    EXPECT_EQ(
        CreateXmlDocumentProvider(nullptr, IID_IXMLDOMDocument2, reinterpret_cast<void**>(&doc)),
        S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    _bstr_t text(
        "<!DOCTYPE r [<!ATTLIST a i ID #IMPLIED>]>"
        "<r><a i='k' b='1'>t<![CDATA[c]]><!--m--><?p d?></a><a i='l'/></r>");
    EXPECT_EQ(doc->loadXML(text.GetBSTR(), &ok), S_OK);
    doc->get_documentElement(&root);
    a = Pick<IXMLDOMElement>("/r/a[1]");
    attribute = Pick<IXMLDOMAttribute>("/r/a[1]/@b");
    text_node = Pick<IXMLDOMText>("/r/a[1]/node()[1]");
    cdata = Pick<IXMLDOMCDATASection>("/r/a[1]/node()[2]");
    comment = Pick<IXMLDOMComment>("/r/a[1]/comment()");
    pi = Pick<IXMLDOMProcessingInstruction>("/r/a[1]/processing-instruction()");
    doc->createDocumentFragment(&fragment);
    doc->createElement(_bstr_t("n").GetBSTR(), &loose);
    doc->createAttribute(_bstr_t("c").GetBSTR(), &loose_attribute);
    a->get_childNodes(&list);
    a->get_attributes(&map);
    doc->get_implementation(&implementation);
    doc->get_parseError(&parse_error);
  }
  ~ServiceObjects() { Release(); }
  ServiceObjects(const ServiceObjects&) = delete;
  ServiceObjects& operator=(const ServiceObjects&) = delete;

  // Gives every reference back: the last one frees the document.
  void Release() {
    Drop(&root), Drop(&a), Drop(&attribute), Drop(&text_node), Drop(&cdata), Drop(&comment);
    Drop(&pi), Drop(&fragment), Drop(&loose), Drop(&loose_attribute), Drop(&list), Drop(&map);
    Drop(&implementation), Drop(&parse_error), Drop(&doc);
  }

  IXMLDOMDocument2* doc = nullptr;
  IXMLDOMElement* root = nullptr;
  IXMLDOMElement* a = nullptr;  // the first <a>, with two attributes and four children
  IXMLDOMAttribute* attribute = nullptr;
  IXMLDOMText* text_node = nullptr;
  IXMLDOMCDATASection* cdata = nullptr;
  IXMLDOMComment* comment = nullptr;
  IXMLDOMProcessingInstruction* pi = nullptr;
  IXMLDOMDocumentFragment* fragment = nullptr;
  IXMLDOMElement* loose = nullptr;  // created, in no tree
  IXMLDOMAttribute* loose_attribute = nullptr;
  IXMLDOMNodeList* list = nullptr;     // the children of a
  IXMLDOMNamedNodeMap* map = nullptr;  // the attributes of a
  IXMLDOMImplementation* implementation = nullptr;
  IXMLDOMParseError* parse_error = nullptr;

 private:
  template <class T>
  static void Drop(T** held) {
    if (*held) (*held)->Release();
    *held = nullptr;
  }

  template <class T>
  T* Pick(const char* query) {
    IXMLDOMNode* node = nullptr;
    EXPECT_EQ(doc->selectSingleNode(_bstr_t(query).GetBSTR(), &node), S_OK) << query;
    T* typed = nullptr;
    if (node) node->QueryInterface(ComIid<T>::Get(), reinterpret_cast<void**>(&typed));
    if (node) node->Release();
    EXPECT_NE(typed, nullptr) << query;
    return typed;
  }
};

// Where a call puts what it hands out, for the length of the statement: interfaces are released
// and texts freed after it.
template <class T>
struct Out {
  T* p = nullptr;
  ~Out() {
    if (p) p->Release();
  }
  operator T**() { return &p; }  // NOLINT: stands for the out parameter
  void** Any() { return reinterpret_cast<void**>(&p); }
};

struct OutText {
  BSTR p = nullptr;
  ~OutText() { SysFreeString(p); }
  operator BSTR*() { return &p; }  // NOLINT
};

struct OutVariant {
  _variant_t v;
  operator VARIANT*() { return &v; }  // NOLINT
};

template <class T>
struct OutValue {
  T v{};
  operator T*() { return &v; }  // NOLINT
};

BSTR B(const _bstr_t& text) { return text.GetBSTR(); }

#define ZUD_NAME_OF(name, params, args) #name,

// Every entry of the document service, called on a loaded document where each can, with what
// makes libxml2 report where it can: nothing reaches standard error, and the handlers of the
// calling thread are the caller's after every call, neither called nor replaced.
TEST(HostileXml, EveryEntryOfTheDocumentServiceKeepsStandardErrorEmpty) {
  Scratch scratch(TempScratch("quiet_entries"));
  const std::string ids = IdDeclared(8);
  const std::string file = scratch.Write("ids.xml", ids);
  const std::string saved = scratch.path() + "/saved.xml";
  using O = ServiceObjects;
  struct Case {
    std::string entry;
    std::function<void(O&)> call;
  };
  const std::vector<Case> cases = {
      // IUnknown and IDispatch, the same for every object.
      {"IUnknown::AddRef", [](O& o) { o.a->AddRef(), o.a->Release(); }},
      {"IUnknown::Release", [](O& o) { o.Release(); }},
      {"IUnknown::QueryInterface",
       [](O& o) { o.a->QueryInterface(IID_IXMLDOMNode, Out<IXMLDOMNode>().Any()); }},
      {"IDispatch::GetTypeInfoCount", [](O& o) { o.a->GetTypeInfoCount(OutValue<unsigned>()); }},
      {"IDispatch::GetTypeInfo",
       [](O& o) { o.a->GetTypeInfo(0, 0, OutValue<ITypeInfo*>()); }},
      {"IDispatch::GetIDsOfNames", [](O& o) { o.a->GetIDsOfNames(IID_IUnknown, nullptr, 0, 0, nullptr); }},
      {"IDispatch::Invoke",
       [](O& o) { o.a->Invoke(0, IID_IUnknown, 0, 0, nullptr, nullptr, nullptr, nullptr); }},
      // IXMLDOMNode, on an element unless the method reads another kind.
      {"IXMLDOMNode::get_nodeName", [](O& o) { o.a->get_nodeName(OutText()); }},
      {"IXMLDOMNode::get_nodeValue", [](O& o) { o.attribute->get_nodeValue(OutVariant()); }},
      {"IXMLDOMNode::put_nodeValue", [](O& o) { o.text_node->put_nodeValue(_variant_t("v")); }},
      {"IXMLDOMNode::get_nodeType", [](O& o) { o.a->get_nodeType(OutValue<DOMNodeType>()); }},
      {"IXMLDOMNode::get_parentNode", [](O& o) { o.a->get_parentNode(Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::get_childNodes",
       [](O& o) { o.a->get_childNodes(Out<IXMLDOMNodeList>()); }},
      {"IXMLDOMNode::get_firstChild", [](O& o) { o.a->get_firstChild(Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::get_lastChild", [](O& o) { o.a->get_lastChild(Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::get_previousSibling",
       [](O& o) { o.comment->get_previousSibling(Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::get_nextSibling", [](O& o) { o.a->get_nextSibling(Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::get_attributes",
       [](O& o) { o.a->get_attributes(Out<IXMLDOMNamedNodeMap>()); }},
      {"IXMLDOMNode::insertBefore",
       [](O& o) { o.root->insertBefore(o.loose, _variant_t(static_cast<IUnknown*>(o.a)), Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::replaceChild",
       [](O& o) { o.root->replaceChild(o.loose, o.a, Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::removeChild",
       [](O& o) { o.a->removeChild(o.text_node, Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::appendChild",
       [](O& o) { o.fragment->appendChild(o.loose, Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::hasChildNodes", [](O& o) { o.a->hasChildNodes(OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMNode::get_ownerDocument",
       [](O& o) { o.a->get_ownerDocument(Out<IXMLDOMDocument>()); }},
      {"IXMLDOMNode::cloneNode",
       [](O& o) { o.root->cloneNode(VARIANT_TRUE, Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::get_nodeTypeString", [](O& o) { o.a->get_nodeTypeString(OutText()); }},
      {"IXMLDOMNode::get_text", [](O& o) { o.root->get_text(OutText()); }},
      {"IXMLDOMNode::put_text", [](O& o) { o.a->put_text(B("x")); }},
      {"IXMLDOMNode::get_specified",
       [](O& o) { o.attribute->get_specified(OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMNode::get_definition", [](O& o) { o.a->get_definition(Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::get_nodeTypedValue", [](O& o) { o.a->get_nodeTypedValue(OutVariant()); }},
      {"IXMLDOMNode::put_nodeTypedValue", [](O& o) { o.a->put_nodeTypedValue(_variant_t(7)); }},
      {"IXMLDOMNode::get_dataType", [](O& o) { o.a->get_dataType(OutVariant()); }},
      {"IXMLDOMNode::put_dataType", [](O& o) { o.a->put_dataType(B("int")); }},
      {"IXMLDOMNode::get_xml", [](O& o) { o.root->get_xml(OutText()); }},
      {"IXMLDOMNode::get_xml of the document", [](O& o) { o.doc->get_xml(OutText()); }},
      {"IXMLDOMNode::transformNode", [](O& o) { o.a->transformNode(o.doc, OutText()); }},
      {"IXMLDOMNode::selectNodes",
       [](O& o) { o.doc->selectNodes(B("count(foo())"), Out<IXMLDOMNodeList>()); }},
      {"IXMLDOMNode::selectSingleNode",
       [](O& o) { o.a->selectSingleNode(B("current()"), Out<IXMLDOMNode>()); }},
      {"IXMLDOMNode::get_parsed", [](O& o) { o.a->get_parsed(OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMNode::get_namespaceURI", [](O& o) { o.a->get_namespaceURI(OutText()); }},
      {"IXMLDOMNode::get_prefix", [](O& o) { o.a->get_prefix(OutText()); }},
      {"IXMLDOMNode::get_baseName", [](O& o) { o.a->get_baseName(OutText()); }},
      {"IXMLDOMNode::transformNodeToObject",
       [](O& o) { o.a->transformNodeToObject(o.doc, _variant_t()); }},
      // IXMLDOMDocument and IXMLDOMDocument2.
      {"IXMLDOMDocument::get_doctype",
       [](O& o) { o.doc->get_doctype(Out<IXMLDOMDocumentType>()); }},
      {"IXMLDOMDocument::get_implementation",
       [](O& o) { o.doc->get_implementation(Out<IXMLDOMImplementation>()); }},
      {"IXMLDOMDocument::get_documentElement",
       [](O& o) { o.doc->get_documentElement(Out<IXMLDOMElement>()); }},
      {"IXMLDOMDocument::putref_documentElement",
       [](O& o) { o.doc->putref_documentElement(o.loose); }},
      {"IXMLDOMDocument::createElement",
       [](O& o) { o.doc->createElement(B("e"), Out<IXMLDOMElement>()); }},
      {"IXMLDOMDocument::createDocumentFragment",
       [](O& o) { o.doc->createDocumentFragment(Out<IXMLDOMDocumentFragment>()); }},
      {"IXMLDOMDocument::createTextNode",
       [](O& o) { o.doc->createTextNode(B("t"), Out<IXMLDOMText>()); }},
      {"IXMLDOMDocument::createComment",
       [](O& o) { o.doc->createComment(B("c"), Out<IXMLDOMComment>()); }},
      {"IXMLDOMDocument::createCDATASection",
       [](O& o) { o.doc->createCDATASection(B("c"), Out<IXMLDOMCDATASection>()); }},
      {"IXMLDOMDocument::createProcessingInstruction",
       [](O& o) { o.doc->createProcessingInstruction(B("p"), B("d"), Out<IXMLDOMProcessingInstruction>()); }},
      {"IXMLDOMDocument::createAttribute",
       [](O& o) { o.doc->createAttribute(B("a"), Out<IXMLDOMAttribute>()); }},
      {"IXMLDOMDocument::createEntityReference",
       [](O& o) { o.doc->createEntityReference(B("r"), Out<IXMLDOMEntityReference>()); }},
      {"IXMLDOMDocument::getElementsByTagName",
       [](O& o) { o.doc->getElementsByTagName(B("a"), Out<IXMLDOMNodeList>()); }},
      {"IXMLDOMDocument::createNode",
       [](O& o) { o.doc->createNode(_variant_t(int32_t{NODE_ELEMENT}), B("p:e"), B("urn:e"), Out<IXMLDOMNode>()); }},
      {"IXMLDOMDocument::nodeFromID",
       [](O& o) { o.doc->nodeFromID(B("k"), Out<IXMLDOMNode>()); }},
      {"IXMLDOMDocument::load",
       [&](O& o) { o.doc->load(_variant_t(file.c_str()), OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMDocument::get_readyState", [](O& o) { o.doc->get_readyState(OutValue<long>()); }},
      {"IXMLDOMDocument::get_parseError",
       [](O& o) { o.doc->get_parseError(Out<IXMLDOMParseError>()); }},
      {"IXMLDOMDocument::get_url", [](O& o) { o.doc->get_url(OutText()); }},
      {"IXMLDOMDocument::get_async", [](O& o) { o.doc->get_async(OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMDocument::put_async", [](O& o) { o.doc->put_async(VARIANT_FALSE); }},
      {"IXMLDOMDocument::abort", [](O& o) { o.doc->abort(); }},
      {"IXMLDOMDocument::loadXML",
       [&](O& o) { o.doc->loadXML(B(ids.c_str()), OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMDocument::save", [&](O& o) { o.doc->save(_variant_t(saved.c_str())); }},
      {"IXMLDOMDocument::get_validateOnParse",
       [](O& o) { o.doc->get_validateOnParse(OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMDocument::put_validateOnParse",
       [](O& o) { o.doc->put_validateOnParse(VARIANT_TRUE); }},
      {"IXMLDOMDocument::get_resolveExternals",
       [](O& o) { o.doc->get_resolveExternals(OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMDocument::put_resolveExternals",
       [](O& o) { o.doc->put_resolveExternals(VARIANT_TRUE); }},
      {"IXMLDOMDocument::get_preserveWhiteSpace",
       [](O& o) { o.doc->get_preserveWhiteSpace(OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMDocument::put_preserveWhiteSpace",
       [](O& o) { o.doc->put_preserveWhiteSpace(VARIANT_TRUE); }},
      {"IXMLDOMDocument::put_onreadystatechange",
       [](O& o) { o.doc->put_onreadystatechange(_variant_t()); }},
      {"IXMLDOMDocument::put_ondataavailable",
       [](O& o) { o.doc->put_ondataavailable(_variant_t()); }},
      {"IXMLDOMDocument::put_ontransformnode",
       [](O& o) { o.doc->put_ontransformnode(_variant_t()); }},
      {"IXMLDOMDocument2::get_namespaces",
       [](O& o) { o.doc->get_namespaces(Out<IXMLDOMSchemaCollection>()); }},
      {"IXMLDOMDocument2::get_schemas", [](O& o) { o.doc->get_schemas(OutVariant()); }},
      {"IXMLDOMDocument2::putref_schemas", [](O& o) { o.doc->putref_schemas(_variant_t()); }},
      {"IXMLDOMDocument2::validate",
       [](O& o) { o.doc->validate(Out<IXMLDOMParseError>()); }},
      {"IXMLDOMDocument2::setProperty",
       [](O& o) { o.doc->setProperty(B("SelectionNamespaces"), _variant_t("xmlns:x='urn:x'")); }},
      {"IXMLDOMDocument2::getProperty",
       [](O& o) { o.doc->getProperty(B("SelectionLanguage"), OutVariant()); }},
      // Character data, texts, attributes, elements, processing instructions.
      {"IXMLDOMCharacterData::get_data", [](O& o) { o.comment->get_data(OutText()); }},
      {"IXMLDOMCharacterData::put_data", [](O& o) { o.comment->put_data(B("d")); }},
      {"IXMLDOMCharacterData::get_length", [](O& o) { o.cdata->get_length(OutValue<long>()); }},
      {"IXMLDOMCharacterData::substringData",
       [](O& o) { o.text_node->substringData(0, 1, OutText()); }},
      {"IXMLDOMCharacterData::appendData", [](O& o) { o.text_node->appendData(B("d")); }},
      {"IXMLDOMCharacterData::insertData", [](O& o) { o.text_node->insertData(0, B("d")); }},
      {"IXMLDOMCharacterData::deleteData", [](O& o) { o.text_node->deleteData(0, 1); }},
      {"IXMLDOMCharacterData::replaceData",
       [](O& o) { o.text_node->replaceData(0, 1, B("d")); }},
      {"IXMLDOMText::splitText",
       [](O& o) { o.cdata->splitText(0, Out<IXMLDOMText>()); }},
      {"IXMLDOMAttribute::get_name", [](O& o) { o.attribute->get_name(OutText()); }},
      {"IXMLDOMAttribute::get_value", [](O& o) { o.attribute->get_value(OutVariant()); }},
      {"IXMLDOMAttribute::put_value", [](O& o) { o.attribute->put_value(_variant_t(2)); }},
      {"IXMLDOMElement::get_tagName", [](O& o) { o.a->get_tagName(OutText()); }},
      {"IXMLDOMElement::getAttribute",
       [](O& o) { o.a->getAttribute(B("b"), OutVariant()); }},
      {"IXMLDOMElement::setAttribute",
       [](O& o) { o.a->setAttribute(B("i"), _variant_t("l")); }},
      {"IXMLDOMElement::removeAttribute", [](O& o) { o.a->removeAttribute(B("i")); }},
      {"IXMLDOMElement::getAttributeNode",
       [](O& o) { o.a->getAttributeNode(B("b"), Out<IXMLDOMAttribute>()); }},
      {"IXMLDOMElement::setAttributeNode",
       [](O& o) { o.a->setAttributeNode(o.loose_attribute, Out<IXMLDOMAttribute>()); }},
      {"IXMLDOMElement::removeAttributeNode",
       [](O& o) { o.a->removeAttributeNode(o.attribute, Out<IXMLDOMAttribute>()); }},
      {"IXMLDOMElement::getElementsByTagName",
       [](O& o) { o.root->getElementsByTagName(B("*"), Out<IXMLDOMNodeList>()); }},
      {"IXMLDOMElement::normalize", [](O& o) { o.a->normalize(); }},
      {"IXMLDOMProcessingInstruction::get_target",
       [](O& o) { o.pi->get_target(OutText()); }},
      {"IXMLDOMProcessingInstruction::get_data", [](O& o) { o.pi->get_data(OutText()); }},
      {"IXMLDOMProcessingInstruction::put_data", [](O& o) { o.pi->put_data(B("e")); }},
      // Collections, the implementation and the parse error.
      {"IXMLDOMNodeList::get_item", [](O& o) { o.list->get_item(1, Out<IXMLDOMNode>()); }},
      {"IXMLDOMNodeList::get_length", [](O& o) { o.list->get_length(OutValue<long>()); }},
      {"IXMLDOMNodeList::nextNode", [](O& o) { o.list->nextNode(Out<IXMLDOMNode>()); }},
      {"IXMLDOMNodeList::reset", [](O& o) { o.list->reset(); }},
      {"IXMLDOMNodeList::get__newEnum", [](O& o) { o.list->get__newEnum(Out<IUnknown>()); }},
      {"IXMLDOMNamedNodeMap::getNamedItem",
       [](O& o) { o.map->getNamedItem(B("b"), Out<IXMLDOMNode>()); }},
      {"IXMLDOMNamedNodeMap::setNamedItem",
       [](O& o) { o.map->setNamedItem(o.loose_attribute, Out<IXMLDOMNode>()); }},
      {"IXMLDOMNamedNodeMap::removeNamedItem",
       [](O& o) { o.map->removeNamedItem(B("b"), Out<IXMLDOMNode>()); }},
      {"IXMLDOMNamedNodeMap::get_item", [](O& o) { o.map->get_item(1, Out<IXMLDOMNode>()); }},
      {"IXMLDOMNamedNodeMap::get_length", [](O& o) { o.map->get_length(OutValue<long>()); }},
      {"IXMLDOMNamedNodeMap::getQualifiedItem",
       [](O& o) { o.map->getQualifiedItem(B("b"), B(""), Out<IXMLDOMNode>()); }},
      {"IXMLDOMNamedNodeMap::removeQualifiedItem",
       [](O& o) { o.map->removeQualifiedItem(B("b"), B(""), Out<IXMLDOMNode>()); }},
      {"IXMLDOMNamedNodeMap::nextNode", [](O& o) { o.map->nextNode(Out<IXMLDOMNode>()); }},
      {"IXMLDOMNamedNodeMap::reset", [](O& o) { o.map->reset(); }},
      {"IXMLDOMNamedNodeMap::get__newEnum",
       [](O& o) { o.map->get__newEnum(Out<IUnknown>()); }},
      {"IXMLDOMImplementation::hasFeature",
       [](O& o) { o.implementation->hasFeature(B("XML"), B("1.0"), OutValue<VARIANT_BOOL>()); }},
      {"IXMLDOMParseError::get_errorCode", [](O& o) { o.parse_error->get_errorCode(OutValue<long>()); }},
      {"IXMLDOMParseError::get_url", [](O& o) { o.parse_error->get_url(OutText()); }},
      {"IXMLDOMParseError::get_reason", [](O& o) { o.parse_error->get_reason(OutText()); }},
      {"IXMLDOMParseError::get_srcText", [](O& o) { o.parse_error->get_srcText(OutText()); }},
      {"IXMLDOMParseError::get_line", [](O& o) { o.parse_error->get_line(OutValue<long>()); }},
      {"IXMLDOMParseError::get_linepos", [](O& o) { o.parse_error->get_linepos(OutValue<long>()); }},
      {"IXMLDOMParseError::get_filepos", [](O& o) { o.parse_error->get_filepos(OutValue<long>()); }},
      // The functions of the service's header.
      {"CreateXmlDocumentProvider",
       [](O&) { CreateXmlDocumentProvider(nullptr, IID_IXMLDOMDocument, Out<IXMLDOMDocument>().Any()); }},
      {"LoadAsciiXml",
       [&](O& o) { LoadAsciiXml(o.doc, ids.data(), ids.size(), OutValue<VARIANT_BOOL>()); }},
      {"RefuseOversizedXml", [](O& o) { RefuseOversizedXml(o.doc); }},
      {"AttributeMapText",
       [](O& o) {
         std::string text;
         AttributeMapText(o.map, "b", &text);
       }},
      {"RegisterXmlDocumentProvider", [](O&) { RegisterXmlDocumentProvider(); }},
  };

  // Every method of the interfaces the service's objects speak has its case.
  std::set<std::string> entries;
  for (const Case& c : cases) entries.insert(c.entry);
  auto expect_listed = [&](const char* interface, std::initializer_list<const char*> methods) {
    for (const char* method : methods)
      EXPECT_EQ(entries.count(std::string(interface) + "::" + method), 1u) << interface << method;
  };
#define ZUD_EXPECT_LISTED(interface, methods) expect_listed(#interface, {methods(ZUD_NAME_OF)})
  ZUD_EXPECT_LISTED(IXMLDOMNode, ZUD_IXMLDOMNODE_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMDocument, ZUD_IXMLDOMDOCUMENT_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMDocument2, ZUD_IXMLDOMDOCUMENT2_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMCharacterData, ZUD_IXMLDOMCHARACTERDATA_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMText, ZUD_IXMLDOMTEXT_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMAttribute, ZUD_IXMLDOMATTRIBUTE_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMElement, ZUD_IXMLDOMELEMENT_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMProcessingInstruction, ZUD_IXMLDOMPROCESSINGINSTRUCTION_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMNodeList, ZUD_IXMLDOMNODELIST_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMNamedNodeMap, ZUD_IXMLDOMNAMEDNODEMAP_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMImplementation, ZUD_IXMLDOMIMPLEMENTATION_METHODS);
  ZUD_EXPECT_LISTED(IXMLDOMParseError, ZUD_IXMLDOMPARSEERROR_METHODS);
#undef ZUD_EXPECT_LISTED
#undef ZUD_NAME_OF

  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const xmlGenericErrorFunc generic = xmlGenericError;
    const xmlStructuredErrorFunc structured = xmlStructuredError;
    {
      O objects;
      StderrCatch caught;
      c.call(objects);
      EXPECT_EQ(caught.Written(), "");
      EXPECT_EQ(xmlGenericError, generic);
      EXPECT_EQ(xmlStructuredError, structured);
    }
    {
      HostHandlers host;
      O objects;
      c.call(objects);
      host.ExpectUntouched();
    }
  }
}

// The refusal of an expansion points at the reference that passes the limit.
TEST(HostileXml, DocumentServiceExpansionRefusalPointsAtTheReference) {
  // The declaration is 1 MiB of the text: the 15th reference passes the limit.
  const std::string text = "<!DOCTYPE r [<!ENTITY m \"" + std::string(size_t{1} << 20, 'm') +
                           "\">]>\n<r>\n" + Repeated("<c>&m;</c>\n", 14) +
                           "  <c>&m;</c>\n<c>&m;</c>\n</r>";
  CXMLDOMDocument2 doc;
  ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
  ASSERT_FALSE(Bounded("the 15th reference", [&] { return doc.LoadXML(text.c_str()); }));
  CXMLDOMParseError error = doc.GetParseError();
  EXPECT_STREQ(error.GetReason(), "Entity references expand the document beyond 16 MiB.");
  EXPECT_EQ(error.GetLine(), 17);
  EXPECT_EQ(error.GetLinepos(), 6);
  EXPECT_STREQ(error.GetSrcText(), "  <c>&m;</c>");
}

// A path holding a NUL names no file: the system would read it only up to the NUL.
TEST(HostileXml, DocumentServicePathsHoldingANulNameNothing) {
  Scratch scratch(TempScratch("nul_paths"));
  const std::string file = scratch.Write("doc.xml", "<kept/>");
  auto bstr = [](const std::string& ascii) {
    std::u16string wide(ascii.begin(), ascii.end());
    return SysAllocStringLen(wide.data(), static_cast<unsigned>(wide.size()));
  };
  const std::string nul(1, '\0');
  for (const std::string& path :
       {file + nul + ".bak", scratch.path() + "/out.xml" + nul + ".bak", file + nul}) {
    SCOPED_TRACE(path.substr(path.find('\0') - 7));
    CXMLDOMDocument2 doc;
    ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
    ASSERT_TRUE(doc.LoadXML("<saved/>"));
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = bstr(path);
    EXPECT_TRUE(FAILED(doc.GetP()->save(target)));
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(doc.GetP()->load(target, &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_TRUE(!doc.GetDocumentElement());
    EXPECT_STREQ(doc.GetParseError().GetReason(), "The path holds a NUL and names no file.");
    VariantClear(&target);
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/out.xml"));
  std::ifstream kept(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "<kept/>");
}

// Markup the parser reads in another encoding is held to the limits as it reads it.
TEST(HostileXml, DocumentServiceFilesInOtherEncodings) {
  Scratch scratch(TempScratch("hostile_encodings"));
  auto utf16 = [](const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  auto utf7 = [](const std::string& ascii) {
    // '<' and '>' written as UTF-7 shifted sequences.
    std::string bytes = "<?xml version='1.0' encoding='UTF-7'?>";
    for (char c : ascii) bytes += c == '<' ? "+ADw-" : c == '>' ? "+AD4-" : std::string(1, c);
    return bytes;
  };
  const std::string at_limit = testing_xml::Nested("r", "", kMaxXmlDepth);
  const std::string beyond = testing_xml::Nested("r", "", kMaxXmlDepth + 1);
  const std::string crowded = testing_xml::Crowded("r", "", int{kMaxXmlAttributes} + 1);
  struct Case {
    const char* why;
    std::string bytes;
    bool parses;
  } cases[] = {
      {"UTF-16 at the depth limit", utf16(at_limit), true},
      {"UTF-16 one level beyond", utf16(beyond), false},
      {"UTF-16 with one attribute too many", utf16(crowded), false},
      {"UTF-7 at the depth limit", utf7(at_limit), true},
      {"UTF-7 one level beyond", utf7(beyond), false},
  };
  for (const Case& c : cases) {
    CXMLDOMDocument2 doc;
    ASSERT_EQ(CSSXMLDoc::CreateXMLDOMDoc(doc), 1);
    const std::string path = scratch.Write("doc.xml", c.bytes);
    EXPECT_EQ(Bounded(c.why, [&] { return doc.Load(_variant_t(path.c_str())); }) != 0, c.parses)
        << c.why;
  }
}

}  // namespace
}  // namespace zud_base

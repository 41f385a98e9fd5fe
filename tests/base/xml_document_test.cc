// The document class over libxml2, reached only through the exported wrappers: loading,
// parse errors, queries, attributes, building, saving and reading back, GBK texts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "gtest/gtest.h"
#include "xml/ss_xml_doc.h"
#include "xml/xml_dom_wrappers.h"

namespace zud_base {
namespace {

// "中文" in GBK and in UTF-8.
const char kGbkWord[] = "\xd6\xd0\xce\xc4";
const char kUtf8Word[] = "\xe4\xb8\xad\xe6\x96\x87";

CXMLDOMDocument2 NewDocument() {
  CXMLDOMDocument2 doc;
  // These checks are not fatal, because gtest's ASSERT macros cannot be used in a function that
  // returns a value. The creator reports success as 1, and !doc is true for a wrapper that holds
  // no object.
  EXPECT_EQ(1, CSSXMLDoc::CreateXMLDOMDoc(doc));
  EXPECT_FALSE(!doc);
  return doc;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons need. A
  // file that cannot be opened gives an empty string.
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A file of this process's own, so that parallel runs never share one; gone when the test ends.
class TempFile {
 public:
  // Only the name is made here; the file comes into being when a test writes to the path.
  explicit TempFile(const char* name)
      : path_(std::string(::testing::TempDir()) + "/" + std::to_string(getpid()) + "_" + name) {}
  // The result is ignored, since a test may never have created the file.
  ~TempFile() { std::remove(path_.c_str()); }
  // A copy would delete the file when it goes, while the first object still names it.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

long LongValue(VARIANT v) {
  long value = v.vt == VT_I4 ? v.lVal : -1;
  VariantClear(&v);
  return value;
}

std::string TextValue(VARIANT v) {
  // The text is copied out before VariantClear frees it, so the caller must not use the passed
  // value afterwards. A value of another type gives a marker that matches none of the expected
  // texts.
  std::string text = v.vt == VT_BSTR ? GbkFromBstr(v.bstrVal) : std::string("<not text>");
  VariantClear(&v);
  return text;
}

TEST(XmlDocumentTest, WellFormedTextLoadsAndAnswersQueries) {
  CXMLDOMDocument2 doc = NewDocument();
  // Loading answers with a COM boolean: -1 is true and 0 is false.
  EXPECT_EQ(-1, doc.LoadXML("<root a=\"1\"><item id=\"x\">one</item><item id=\"y\">two</item>"
                            "</root>"));
  EXPECT_EQ(0, doc.GetParseError().GetErrorCode());
  CXMLDOMElement root = doc.GetDocumentElement();
  ASSERT_FALSE(!root);
  EXPECT_STREQ("root", root.GetTagName());
  // An element's text joins the texts of its descendants without a separator.
  EXPECT_STREQ("onetwo", root.GetText());
  CXMLDOMNodeList items = doc.SelectNodes("/root/item");
  EXPECT_EQ(2, items.GetLength());
  // List positions count from 0, so item 1 is the second.
  EXPECT_STREQ("two", items.GetItem(1).GetText());
  CXMLDOMNode second = doc.SelectSingleNode("//item[@id='y']");
  EXPECT_STREQ("two", second.GetText());
  EXPECT_EQ(NODE_ELEMENT, second.GetNodeType());
  EXPECT_STREQ("root", second.GetParentNode().GetNodeName());
  EXPECT_EQ(2, doc.GetElementsByTagName("item").GetLength());
}

TEST(XmlDocumentTest, QueryThatFindsNothingGivesAnEmptyWrapper) {
  CXMLDOMDocument2 doc = NewDocument();
  ASSERT_EQ(-1, doc.LoadXML("<root/>"));
  CXMLDOMNode none = doc.SelectSingleNode("/root/missing");
  // A single-node query without a match gives a wrapper without an object, and asking it for text
  // gives "" instead of raising an error. A list query gives a list of length 0.
  EXPECT_TRUE(!none);
  EXPECT_STREQ("", none.GetText());
  EXPECT_EQ(0, doc.SelectNodes("//missing").GetLength());
}

TEST(XmlDocumentTest, BadQueryRaisesTheFailure) {
  CXMLDOMDocument2 doc = NewDocument();
  ASSERT_EQ(-1, doc.LoadXML("<root/>"));
  try {
    doc.SelectSingleNode("/root[");
    FAIL() << "no exception";
  } catch (CComException* e) {
    EXPECT_EQ(E_FAIL, e->m_hr);
    e->Delete();
  }
}

TEST(XmlDocumentTest, MalformedTextGivesZeroAndItsParseError) {
  CXMLDOMDocument2 doc = NewDocument();
  EXPECT_EQ(0, doc.LoadXML("<root>\n  <open>\n</root>"));
  CXMLDOMParseError error = doc.GetParseError();
  EXPECT_LT(error.GetErrorCode(), 0);
  EXPECT_EQ(3, error.GetLine());
  EXPECT_GT(error.GetLinepos(), 0);
  EXPECT_FALSE(error.GetReason().IsEmpty());
  EXPECT_STREQ("</root>", error.GetSrcText());
  // A failed load leaves no partial tree behind.
  EXPECT_TRUE(!doc.GetDocumentElement());
  // A later good load clears the error.
  EXPECT_EQ(-1, doc.LoadXML("<ok/>"));
  EXPECT_EQ(0, doc.GetParseError().GetErrorCode());
}

TEST(XmlDocumentTest, EmptyAndTextOnlySourcesAreMalformed) {
  CXMLDOMDocument2 doc = NewDocument();
  EXPECT_EQ(0, doc.LoadXML(""));
  EXPECT_LT(doc.GetParseError().GetErrorCode(), 0);
  EXPECT_EQ(0, doc.LoadXML("just text"));
}

TEST(XmlDocumentTest, MissingFileLoadsNothing) {
  CXMLDOMDocument2 doc = NewDocument();
  // The temporary lives until the end of the whole statement, so its path stays valid during the
  // load. Nothing was written to it, so there is no file to find.
  EXPECT_EQ(0, doc.Load(_variant_t(TempFile("no-such-file.xml").path().c_str())));
  EXPECT_LT(doc.GetParseError().GetErrorCode(), 0);
}

TEST(XmlDocumentTest, ExternalEntitiesAreNotResolved) {
  TempFile secret_file("xml_secret.txt");
  const std::string& secret = secret_file.path();
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // document refers to it.
  std::ofstream(secret) << "SECRET";
  CXMLDOMDocument2 doc = NewDocument();
  std::string text = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret + "\">]><r>&e;</r>";
  // The result is not checked: whether the load succeeds does not matter, only that the file's
  // content stays out of the tree.
  doc.LoadXML(text.c_str());
  EXPECT_EQ(std::string::npos, std::string(doc.GetXml()).find("SECRET"));
}

TEST(XmlDocumentTest, AttributesReadWriteAndMissing) {
  CXMLDOMDocument2 doc = NewDocument();
  ASSERT_EQ(-1, doc.LoadXML("<root n=\"42\" f=\"2.5\" t=\"abc\"/>"));
  CXMLDOMElement root = doc.GetDocumentElement();
  EXPECT_EQ("42", TextValue(root.GetAttribute("n")));
  // A missing attribute gives VT_NULL and not an empty text, so it can be told from an attribute
  // that is empty.
  VARIANT missing = root.GetAttribute("none");
  EXPECT_EQ(VT_NULL, missing.vt);
  // The number is stored as text and reads back as "7".
  root.SetAttribute("n", _variant_t(7L));
  root.SetAttribute("new", "v<&>\"");
  EXPECT_EQ("7", TextValue(root.GetAttribute("n")));
  EXPECT_EQ("v<&>\"", TextValue(root.GetAttribute("new")));
  root.RemoveAttribute("t");
  CXMLDOMNamedNodeMap attrs = root.GetAttributes();
  // Three attributes at the start, "new" added and "t" removed leave three.
  EXPECT_EQ(3, attrs.GetLength());
  EXPECT_TRUE(!attrs.GetNamedItem("t"));
  EXPECT_EQ(7, CSSXMLDoc::GetAttrInt(attrs, "n", -1));
  EXPECT_EQ(-1, CSSXMLDoc::GetAttrInt(attrs, "absent", -1));
  EXPECT_FLOAT_EQ(2.5f, CSSXMLDoc::GetAttrFloat(attrs, "f", 0.f));
  // The value is there but is not a number. The float helper then gives the default, while the
  // integer helper below gives 0 and not its default of 5.
  EXPECT_FLOAT_EQ(9.f, CSSXMLDoc::GetAttrFloat(attrs, "new", 9.f));
  EXPECT_EQ(0, CSSXMLDoc::GetAttrInt(attrs, "new", 5));
  EXPECT_DOUBLE_EQ(2.5, CSSXMLDoc::GetAttrDouble(attrs, "f", 0));
  EXPECT_STREQ("v<&>\"", CSSXMLDoc::GetAttrText(attrs, "new"));
  EXPECT_STREQ("", CSSXMLDoc::GetAttrText(attrs, "absent"));
  CXMLDOMAttribute attr = root.GetAttributeNode("f");
  EXPECT_STREQ("f", attr.GetName());
  EXPECT_EQ(NODE_ATTRIBUTE, attr.GetNodeType());
}

// The attribute helpers read the tree directly where they can: they give what the attribute
// nodes give, for every kind of name and value.
TEST(XmlDocumentTest, AttributeHelpersReadWhatTheAttributeNodesRead) {
  CXMLDOMDocument2 doc = NewDocument();
  // A name with GBK bytes, so that the lookup has to convert the name as well as the value.
  const std::string gbk_name = std::string("n") + kGbkWord;
  const std::string xml =
      std::string("<root xmlns:p=\"urn:p\" a=\"12.5\" e=\"\" amp=\"x&amp;y\" ") + "w=\"" +
      kGbkWord + "\" " + gbk_name + "=\"7\" p:q=\"prefixed\"/>";
  ASSERT_EQ(-1, doc.LoadXML(xml.c_str()));
  CXMLDOMNamedNodeMap attrs = doc.GetDocumentElement().GetAttributes();
  for (const std::string& name :
       {std::string("a"), std::string("e"), std::string("amp"), std::string("w"), gbk_name,
        std::string("p:q"), std::string("q"), std::string("absent")}) {
    CXMLDOMNode node = attrs.GetNamedItem(name.c_str());
    // The node's own text is the expected value, and a missing node counts as empty text.
    const std::string expected = !node ? "" : std::string(node.GetText());
    EXPECT_EQ(expected, std::string(CSSXMLDoc::GetAttrText(attrs, name.c_str()))) << name;
    // The default stands for a missing attribute alone: "absent" gives -3, while the empty "e"
    // gives 0 and "12.5" gives 12.
    EXPECT_EQ(!node ? -3 : std::atoi(expected.c_str()),
              CSSXMLDoc::GetAttrInt(attrs, name.c_str(), -3))
        << name;
    EXPECT_DOUBLE_EQ(!node ? -3.5 : std::atof(expected.c_str()),
                     CSSXMLDoc::GetAttrDouble(attrs, name.c_str(), -3.5))
        << name;
  }
  EXPECT_EQ("12.5", std::string(CSSXMLDoc::GetAttrText(attrs, "a")));
  EXPECT_EQ("x&y", std::string(CSSXMLDoc::GetAttrText(attrs, "amp")));
  EXPECT_EQ(kGbkWord, std::string(CSSXMLDoc::GetAttrText(attrs, "w")));
  EXPECT_EQ(7, CSSXMLDoc::GetAttrInt(attrs, gbk_name.c_str(), 0));
  EXPECT_EQ("prefixed", std::string(CSSXMLDoc::GetAttrText(attrs, "p:q")));
  // The document has p:q but no plain q, so the local part of a name must not match.
  EXPECT_EQ("", std::string(CSSXMLDoc::GetAttrText(attrs, "q"))) << "a prefixed name is whole";
  // An attribute set through the nodes reads the same afterwards.
  doc.GetDocumentElement().SetAttribute("a", "3");
  // The map was taken before the change, so it has to show the element's current attributes and
  // not a snapshot.
  EXPECT_EQ(3, CSSXMLDoc::GetAttrInt(attrs, "a", 0));
}

// Texts of nodes whose content is kept in one piece and of nodes whose content is gathered.
TEST(XmlDocumentTest, NodeTextsOfEveryShape) {
  CXMLDOMDocument2 doc = NewDocument();
  // Spaces at the ends are trimmed from an element's text but kept in the text node itself. For
  // the root the parts " x ", "abc" and "<z>" are joined first and trimmed after, which keeps the
  // space after x; the comment adds nothing.
  ASSERT_EQ(-1, doc.LoadXML("<r><one> x </one><mixed>a<b>b</b>c</mixed><cd><![CDATA[<z>]]></cd>"
                            "<empty/><!--note--></r>"));
  struct Case {
    const char* path;
    const char* text;
  } cases[] = {
      {"/r/one", "x"},  {"/r/one/text()", " x "}, {"/r/mixed", "abc"}, {"/r/cd", "<z>"},
      {"/r/empty", ""}, {"/r/comment()", "note"}, {"/r", "x abc<z>"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.text, doc.SelectSingleNode(c.path).GetText()) << c.path;
}

TEST(XmlDocumentTest, BuildSaveAndReadBackByteForByte) {
  CXMLDOMDocument2 doc = NewDocument();
  // The declaration is an ordinary node of the tree, and its encoding decides the bytes that Save
  // writes.
  doc.AppendChild(doc.CreateProcessingInstruction("xml", "version=\"1.0\" encoding=\"GBK\""));
  CXMLDOMElement root = doc.CreateElement("config");
  doc.AppendChild(root);
  CXMLDOMElement item = doc.CreateElement("item");
  item.SetAttribute("name", kGbkWord);
  item.AppendChild(doc.CreateTextNode(kGbkWord));
  root.AppendChild(item);
  root.AppendChild(doc.CreateComment("note"));
  CXMLDOMElement other = doc.CreateElement("other");
  other.SetText("a<b");
  // The element made last goes in front of item, so the saved order differs from the order of
  // creation.
  root.InsertBefore(other, _variant_t(static_cast<IDispatch*>(item.GetP())));

  TempFile path_file("xml_saved_gbk.xml");
  const std::string& path = path_file.path();
  doc.Save(_variant_t(path.c_str()));
  // Save ends the declaration and the document with CR LF, adds no indentation and escapes the '<'
  // of the text.
  std::string expected = std::string("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n") +
                         "<config><other>a&lt;b</other><item name=\"" + kGbkWord + "\">" +
                         kGbkWord + "</item><!--note--></config>\r\n";
  EXPECT_EQ(expected, ReadFile(path));

  CXMLDOMDocument2 again = NewDocument();
  ASSERT_EQ(-1, again.Load(_variant_t(path.c_str())));
  EXPECT_STREQ(kGbkWord, again.SelectSingleNode("/config/item").GetText());
  CXMLDOMNamedNodeMap item_attrs = again.SelectSingleNode("/config/item").GetAttributes();
  EXPECT_STREQ(kGbkWord, CSSXMLDoc::GetAttrText(item_attrs, "name"));
  TempFile second_file("xml_saved_again.xml");
  const std::string& second = second_file.path();
  again.Save(_variant_t(second.c_str()));
  // Loading and saving again must not add line ends or change the encoding.
  EXPECT_EQ(expected, ReadFile(second));
}

TEST(XmlDocumentTest, DocumentWithoutDeclarationSavesUtf8) {
  CXMLDOMDocument2 doc = NewDocument();
  // LoadXML takes GBK text even without a declaration. With no encoding named, the file gets
  // UTF-8, so the four bytes of the word become six.
  ASSERT_EQ(-1, doc.LoadXML((std::string("<a>") + kGbkWord + "</a>").c_str()));
  TempFile path_file("xml_saved_utf8.xml");
  const std::string& path = path_file.path();
  doc.Save(_variant_t(path.c_str()));
  EXPECT_EQ(std::string("<a>") + kUtf8Word + "</a>\r\n", ReadFile(path));
  EXPECT_STREQ(kGbkWord, doc.GetDocumentElement().GetText());
}

// glibc's iconv passes over the tag characters U+E0000..U+E007F without output or error:
// they must still reach a GBK file, as references like every other character GBK lacks.
TEST(XmlDocumentTest, CharactersGbkLacksSaveAsReferences) {
  CXMLDOMDocument2 doc = NewDocument();
  // 917504 and 917631 are the two ends of the tag range, U+E0000 and U+E007F. 127988 lies outside
  // the range but is missing from GBK too, and the plain A between them must stay a letter.
  ASSERT_EQ(-1, doc.LoadXML("<?xml version=\"1.0\" encoding=\"GBK\"?>"
                            "<a>&#127988;&#917607;&#917602;&#917631;A&#917504;</a>"));
  TempFile path_file("xml_saved_tags.xml");
  const std::string& path = path_file.path();
  doc.Save(_variant_t(path.c_str()));
  EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n") +
                "<a>&#127988;&#917607;&#917602;&#917631;A&#917504;</a>\r\n",
            ReadFile(path));
}

TEST(XmlDocumentTest, GbkSourceFileLoads) {
  TempFile path_file("xml_gbk_source.xml");
  const std::string& path = path_file.path();
  // The stream closes at the end of the statement, so the load sees the whole file.
  std::ofstream(path, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"GB2312\"?><r v=\"" << kGbkWord << "\"/>";
  CXMLDOMDocument2 doc = NewDocument();
  ASSERT_EQ(-1, doc.Load(_variant_t(path.c_str())));
  EXPECT_EQ(kGbkWord, TextValue(doc.GetDocumentElement().GetAttribute("v")));
}

TEST(XmlDocumentTest, ChildrenMoveRemoveAndReplace) {
  CXMLDOMDocument2 doc = NewDocument();
  ASSERT_EQ(-1, doc.LoadXML("<r><a/><b/><c/></r>"));
  CXMLDOMElement root = doc.GetDocumentElement();
  CXMLDOMNode a = root.GetFirstChild();
  CXMLDOMNode c = root.GetLastChild();
  // The removed node stays alive through its wrapper and is put back two steps later.
  root.RemoveChild(a);
  EXPECT_STREQ("<r><b/><c/></r>", root.GetXml());
  // The new child comes first and the one it replaces second, so a takes the place of c.
  root.ReplaceChild(a, c);
  EXPECT_STREQ("<r><b/><a/></r>", root.GetXml());
  EXPECT_STREQ("c", c.GetNodeName());
  // The replaced node keeps its name but has no parent any more.
  EXPECT_TRUE(!c.GetParentNode());
  // A node cannot become its own descendant, and the failure leaves the tree unchanged.
  try {
    // a sits inside root, so this would close a cycle.
    a.AppendChild(root);
    FAIL() << "no exception";
  } catch (CComException* e) {
    EXPECT_EQ(E_INVALIDARG, e->m_hr);
    e->Delete();
  }
  EXPECT_STREQ("<r><b/><a/></r>", root.GetXml());
  // Attributes are not children: they can neither be removed as one nor serve as a place.
  root.SetAttribute("k", "v");
  CXMLDOMAttribute attr = root.GetAttributeNode("k");
  // The plus turns each lambda into a plain function pointer, which gives both the same type so
  // that one list can hold them.
  for (auto misuse : {+[](CXMLDOMElement&r, CXMLDOMAttribute&a) { r.RemoveChild(a); },
                      +[](CXMLDOMElement&r, CXMLDOMAttribute&a) {
                        // The first child is a valid node to move; the attribute given as the
                        // place is what must be refused.
                        r.InsertBefore(r.GetFirstChild(), _variant_t(static_cast<IDispatch*>(a)));
                      }}) {
    try {
      misuse(root, attr);
      // Unlike FAIL, this does not return, so the second misuse is still tried.
      ADD_FAILURE() << "no exception";
    } catch (CComException* e) {
      EXPECT_EQ(E_INVALIDARG, e->m_hr);
      e->Delete();
    }
  }
  // Neither refused call changed the children, not even the one that named an existing child to
  // move.
  EXPECT_STREQ("<r k=\"v\"><b/><a/></r>", root.GetXml());
  // A second document element is refused.
  try {
    // The root element is still in place, and a document holds one element at its top level.
    doc.AppendChild(doc.CreateElement("second"));
    FAIL() << "no exception";
  } catch (CComException* e) {
    EXPECT_LT(e->m_hr, 0);
    e->Delete();
  }
}

// Nodes of a tree read before a reload move into the new tree and back, and built nodes join
// read trees: every tree frees what it holds exactly once, wherever its names were kept.
TEST(XmlDocumentTest, NodesMoveBetweenTheTreesOfReloads) {
  CXMLDOMDocument2 doc = NewDocument();
  ASSERT_EQ(-1, doc.LoadXML("<old><kept a=\"1\" bb=\"22\">t</kept><other/></old>"));
  CXMLDOMElement old_root = doc.GetDocumentElement();
  CXMLDOMNode kept = old_root.GetFirstChild();
  // old_root and kept still refer to the first tree, which has to stay usable after the reload.
  ASSERT_EQ(-1, doc.LoadXML("<new><x y=\"3\"> </x></new>"));
  CXMLDOMElement new_root = doc.GetDocumentElement();
  new_root.AppendChild(kept);
  EXPECT_STREQ("<new><x y=\"3\"> </x><kept a=\"1\" bb=\"22\">t</kept></new>", new_root.GetXml());
  // The first child is x, so this moves a node the other way, from the new tree into the old one.
  old_root.AppendChild(new_root.GetFirstChild());
  EXPECT_STREQ("<old><other/><x y=\"3\"> </x></old>", old_root.GetXml());
  CXMLDOMElement built = doc.CreateElement("built");
  built.SetAttribute("z", "9");
  old_root.AppendChild(built);
  // The last child is the built element, which thus passes through the old tree on its way to the
  // new one.
  new_root.AppendChild(old_root.GetLastChild());
  EXPECT_STREQ("<new><kept a=\"1\" bb=\"22\">t</kept><built z=\"9\"/></new>", new_root.GetXml());
  CXMLDOMNamedNodeMap attrs = new_root.GetFirstChild().GetAttributes();
  EXPECT_EQ(22, CSSXMLDoc::GetAttrInt(attrs, "bb", 0));
  ASSERT_EQ(-1, doc.LoadXML("<third/>"));
  // Another reload leaves the first tree as it was, including the node it took over from the
  // second.
  EXPECT_STREQ("<old><other/><x y=\"3\"> </x></old>", old_root.GetXml());
}

TEST(XmlDocumentTest, CharacterDataEdits) {
  CXMLDOMDocument2 doc = NewDocument();
  CXMLDOMText text = doc.CreateTextNode("hello");
  text.AppendData(" world");
  text.InsertData(0, ">");
  // Offsets count from 0: after the insertion the text is ">hello world", and deleting one
  // character at 1 takes the h.
  text.DeleteData(1, 1);
  EXPECT_STREQ(">ello world", text.GetData());
  EXPECT_EQ(11, text.GetLength());
  EXPECT_STREQ("ello", text.SubstringData(1, 4));
  // The node keeps the five characters before the offset, and the returned node holds the rest.
  CXMLDOMText rest = text.SplitText(5);
  EXPECT_STREQ(">ello", text.GetData());
  EXPECT_STREQ(" world", rest.GetData());
  CXMLDOMComment comment = doc.CreateComment(kGbkWord);
  // Length counts characters, not bytes: the word is two characters in four GBK bytes.
  EXPECT_EQ(2, comment.GetLength());
  EXPECT_STREQ(kGbkWord, comment.GetData());
}

TEST(XmlDocumentTest, NormalizeMergesAdjacentTexts) {
  CXMLDOMDocument2 doc = NewDocument();
  ASSERT_EQ(-1, doc.LoadXML("<r><a/></r>"));
  CXMLDOMElement root = doc.GetDocumentElement();
  CXMLDOMText first = doc.CreateTextNode("one ");
  root.AppendChild(first);
  // An empty text node counts as a child until Normalize removes it.
  root.AppendChild(doc.CreateTextNode(""));
  root.AppendChild(doc.CreateTextNode("two"));
  EXPECT_EQ(4, root.GetChildNodes().GetLength());
  root.Normalize();
  EXPECT_EQ(2, root.GetChildNodes().GetLength());
  // The merged text ends up in the first of the adjacent nodes, so a wrapper held on that node
  // stays usable.
  EXPECT_STREQ("one two", first.GetData());
  EXPECT_STREQ("<r><a/>one two</r>", root.GetXml());
  CXMLDOMImplementation impl = doc.GetImplementation();
  EXPECT_EQ(-1, impl.HasFeature("XML", "1.0"));
  EXPECT_EQ(0, impl.HasFeature("XSLT", "1.0"));
}

TEST(XmlDocumentTest, NodesOutliveTheirDocumentWrapperAndReload) {
  CXMLDOMNode kept;
  {
    CXMLDOMDocument2 doc = NewDocument();
    ASSERT_EQ(-1, doc.LoadXML("<r><a>1</a></r>"));
    kept = doc.SelectSingleNode("//a");
    // The reload replaces the tree that kept belongs to, and the document wrapper goes away at the
    // end of the block.
    ASSERT_EQ(-1, doc.LoadXML("<other/>"));
    EXPECT_STREQ("other", doc.GetDocumentElement().GetNodeName());
  }
  EXPECT_STREQ("1", kept.GetText());
  // The owner is the document object and not the old tree, so it answers with the root loaded
  // last.
  EXPECT_STREQ("other", kept.GetOwnerDocument().GetDocumentElement().GetNodeName());
}

TEST(XmlDocumentTest, ProgIdCreatesTheDocumentAndOtherVersionsAreNotInstalled) {
  CInterfaceCallingWrapper<IXMLDOMDocument2> by_name;
  EXPECT_EQ(S_OK, by_name.CoCreateInstance("Msxml2.DOMDocument.6.0", nullptr, 23));
  EXPECT_FALSE(!by_name);
  CInterfaceCallingWrapper<IXMLDOMDocument2> unknown;
  // The wrapper's own method returns the failure as a code and stays empty, whereas the static
  // creators below raise it as an exception.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, unknown.CoCreateInstance("Msxml2.DOMDocument.3.0", nullptr, 23));
  EXPECT_TRUE(!unknown);
  try {
    CXSLTemplate40Class::CreateXSLTemplate(nullptr, 23);
    FAIL() << "no exception";
  } catch (CComException* e) {
    EXPECT_EQ(REGDB_E_CLASSNOTREG, e->m_hr);
    e->Delete();
  }
  try {
    CDOMDocument60Class::CreateXMLDOMDocumentEvents(nullptr, 23);
    FAIL() << "no exception";
  } catch (CComException* e) {
    // The code differs from the one above: here the class is found, but it does not offer the
    // requested interface.
    EXPECT_EQ(E_NOINTERFACE, e->m_hr);
    e->Delete();
  }
}

}  // namespace
}  // namespace zud_base

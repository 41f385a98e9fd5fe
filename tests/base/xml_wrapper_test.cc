// The wrappers of the XML document services driven against recording fakes of every
// interface: which COM method each member calls, how arguments and results are converted,
// how references are taken over, and how failures are raised.
#include <functional>
#include <string>
#include <vector>

#include "compat/com_support.h"
#include "compat/msxml.h"
#include "gtest/gtest.h"
#include "xml/com_sink.h"
#include "xml/ss_xml_doc.h"
#include "xml/xml_document_provider.h"
#include "xml/xml_dom_wrappers.h"

namespace zud_base {
namespace {

// Two characters in four bytes. It serves both as an argument and as the fakes' text answer, so
// text passed on without conversion between GBK and BSTR would not compare equal.
const char kGbkWord[] = "\xd6\xd0\xce\xc4";  // "中文" in GBK

// What the fakes saw and what they answer.
struct Recorder {
  std::vector<std::string> calls;  // "method(arg|arg)"
  // Returned by every method that goes through Handle. The fakes read it at each call, so a test
  // may change it while a wrapper is alive.
  HRESULT result = S_OK;
  bool hand_out = true;  // interface outs get a new fake, else null
  VARIANT_BOOL bool_out = VARIANT_TRUE;
  std::string text_out = kGbkWord;
  // Counted by the FakeBase constructor and by the last Release. Equal counts at the end of a test
  // mean that no reference leaked.
  int made = 0;
  int destroyed = 0;
  std::string last() const { return calls.empty() ? std::string() : calls.back(); }
};

// Declared without a body so that FakeBase can hand out interfaces whose fakes are defined further
// down. DEFINE_FAKE supplies one specialization per interface.
template <class T>
T* MakeFake(Recorder* recorder);

// A null BSTR reads as null and an empty one as '', so a test can tell "no string" from "empty
// string".
std::string Describe(BSTR text) { return text ? "'" + GbkFromBstr(text) + "'" : "null"; }
// The prefix tells a VARIANT from a plain argument: a long 7 gives "7", a VT_I4 holding 7 gives
// "v7". Other types show only their type number, so an empty variant reads "vt0".
std::string Describe(VARIANT v) {
  switch (v.vt) {
    case VT_BSTR:
      return "v'" + GbkFromBstr(v.bstrVal) + "'";
    case VT_I4:
      return "v" + std::to_string(v.lVal);
    case VT_BOOL:
      return "vb" + std::to_string(v.boolVal);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return "vobj";
    default:
      return "vt" + std::to_string(v.vt);
  }
}
// Prints the raw 16-bit value: VARIANT_TRUE gives "b-1", while a caller's 1 passed straight
// through gives "b1".
std::string Describe(VARIANT_BOOL b) { return "b" + std::to_string(b); }
std::string Describe(long n) { return std::to_string(n); }
std::string Describe(SERVERXMLHTTP_OPTION o) { return "opt" + std::to_string(o); }
// Interface pointers only show whether they are null. A BSTR is also a pointer, but the
// non-template overload above is preferred for it.
template <class T>
std::string Describe(T* in) {
  return in ? "obj" : "nullobj";
}

// Supplies reference counting and the IUnknown and IDispatch part for every fake. The interface's
// own methods come from DEFINE_FAKE and end in Handle. Fakes live on the heap and delete
// themselves, and the recorder has to outlive them because the last Release still writes to it.
template <class I>
class FakeBase : public I {
 public:
  explicit FakeBase(Recorder* recorder) : recorder_(recorder) { ++recorder_->made; }
  ULONG AddRef() override { return ++refs; }
  // The count is copied to a local first, because refs no longer exists once the object has
  // deleted itself.
  ULONG Release() override {
    ULONG left = --refs;
    if (left == 0) {
      ++recorder_->destroyed;
      delete this;
    }
    return left;
  }
  // Only the exact interface is matched, besides IUnknown and IDispatch. A fake element, for
  // instance, refuses a query for IXMLDOMNode.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == ComIid<I>::Get()) {
      AddRef();
      *out = static_cast<I*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetTypeInfoCount(unsigned*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(unsigned, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, unsigned, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 unsigned*) override {
    return E_NOTIMPL;
  }
  // Starts at one, the reference owned by whoever called MakeFake. It is public so that tests can
  // read the count directly.
  ULONG refs = 1;

 protected:
  // Protected, so that outside code cannot delete a fake and has to go through Release.
  virtual ~FakeBase() = default;

  // Writes one "method(arg|arg)" entry and fills the out parameters on the way. The fold over the
  // comma operator runs left to right, so the entry keeps the order of the parameters. A method
  // without arguments gives "normalize()".
  template <class... Args>
  HRESULT Handle(const char* method, Args... args) {
    std::string text = std::string(method) + "(";
    bool first = true;
    (Note(&text, &first, args), ...);
    recorder_->calls.push_back(text + ")");
    return recorder_->result;
  }

 private:
  // The separator goes before each item but the first, so no trailing bar has to be removed.
  void Add(std::string* text, bool* first, const std::string& item) {
    if (!*first) *text += "|";
    *text += item;
    *first = false;
  }
  // Overload resolution decides what an argument is: values and input pointers are described,
  // while pointers to results are filled and noted as "out". A new parameter type in an interface
  // may need its own overload here.
  void Note(std::string* text, bool* first, BSTR in) { Add(text, first, Describe(in)); }
  void Note(std::string* text, bool* first, VARIANT in) { Add(text, first, Describe(in)); }
  void Note(std::string* text, bool* first, VARIANT_BOOL in) { Add(text, first, Describe(in)); }
  void Note(std::string* text, bool* first, long in) { Add(text, first, Describe(in)); }
  void Note(std::string* text, bool* first, SERVERXMLHTTP_OPTION in) {
    Add(text, first, Describe(in));
  }
  // Hands over a new string that the receiving side has to free. Like the other plain results, it
  // is written even when the recorded result is a failure; only interface outs depend on that.
  void Note(std::string* text, bool* first, BSTR* out) {
    Add(text, first, "out");
    *out = BstrFromGbk(recorder_->text_out.c_str());
  }
  // VariantInit overwrites without freeing, which suits an out parameter whose old content may be
  // uninitialized.
  void Note(std::string* text, bool* first, VARIANT* out) {
    Add(text, first, "out");
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = 42;
  }
  void Note(std::string* text, bool* first, VARIANT_BOOL* out) {
    Add(text, first, "out");
    *out = recorder_->bool_out;
  }
  void Note(std::string* text, bool* first, long* out) {
    Add(text, first, "out");
    *out = 42;
  }
  void Note(std::string* text, bool* first, DOMNodeType* out) {
    Add(text, first, "out");
    *out = NODE_COMMENT;
  }
  // Chosen over the T* overload below for interface outs, since T** is the more specialized match.
  // The new fake carries one reference, which passes to the receiver.
  template <class T>
  void Note(std::string* text, bool* first, T** out) {
    Add(text, first, "out");
    // As COM requires, nothing is handed out with a failure.
    *out = recorder_->hand_out && SUCCEEDED(recorder_->result) ? MakeFake<T>(recorder_) : nullptr;
  }
  template <class T>
  void Note(std::string* text, bool* first, T* in) {
    Add(text, first, Describe(in));
  }

  // Shared by a fake and all the fakes it hands out, so a single recorder counts a whole object
  // tree.
  Recorder* recorder_;
};

// Applied by the interface method lists to each method. The args parameter arrives with its own
// parentheses, so "handle args" expands to an ordinary call such as handle(a, b), and #name
// becomes the recorded method name.
#define FAKE_METHOD(name, params, args)                            \
  HRESULT name params override {                                   \
    auto handle = [&](auto... xs) { return this->Handle(#name, xs...); }; \
    return handle args;                                            \
  }

// Defines the fake class together with its MakeFake specialization, so it has to be used at
// namespace scope. The method lists are variadic because an interface may add none, as with
// FakeSchema.
#define DEFINE_FAKE(Fake, I, ...)                    \
  class Fake : public FakeBase<I> {                  \
   public:                                           \
    using FakeBase<I>::FakeBase;                     \
    __VA_ARGS__                                      \
  };                                                 \
  template <>                                        \
  I* MakeFake<I>(Recorder * recorder) {              \
    return new Fake(recorder);                       \
  }

// Each fake repeats the method lists of the interfaces its own one extends, because FakeBase
// implements only the IUnknown and IDispatch part.
DEFINE_FAKE(FakeNode, IXMLDOMNode, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeDocument, IXMLDOMDocument, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMDOCUMENT_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeDocument2, IXMLDOMDocument2, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMDOCUMENT_METHODS(FAKE_METHOD) ZUD_IXMLDOMDOCUMENT2_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeElement, IXMLDOMElement, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMELEMENT_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeAttribute, IXMLDOMAttribute, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMATTRIBUTE_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeCharacterData, IXMLDOMCharacterData, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMCHARACTERDATA_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeText, IXMLDOMText, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMCHARACTERDATA_METHODS(FAKE_METHOD) ZUD_IXMLDOMTEXT_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeCData, IXMLDOMCDATASection, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMCHARACTERDATA_METHODS(FAKE_METHOD) ZUD_IXMLDOMTEXT_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeComment, IXMLDOMComment, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMCHARACTERDATA_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakePi, IXMLDOMProcessingInstruction, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMPROCESSINGINSTRUCTION_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeFragment, IXMLDOMDocumentFragment, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeDocType, IXMLDOMDocumentType, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMDOCUMENTTYPE_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeEntity, IXMLDOMEntity, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMENTITY_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeEntityRef, IXMLDOMEntityReference, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeNotation, IXMLDOMNotation, ZUD_IXMLDOMNODE_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMNOTATION_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeNodeList, IXMLDOMNodeList, ZUD_IXMLDOMNODELIST_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeSelection, IXMLDOMSelection, ZUD_IXMLDOMNODELIST_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMSELECTION_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeMap, IXMLDOMNamedNodeMap, ZUD_IXMLDOMNAMEDNODEMAP_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeImplementation, IXMLDOMImplementation,
            ZUD_IXMLDOMIMPLEMENTATION_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeParseError, IXMLDOMParseError, ZUD_IXMLDOMPARSEERROR_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeSchemas, IXMLDOMSchemaCollection, ZUD_IXMLDOMSCHEMACOLLECTION_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeSchemas2, IXMLDOMSchemaCollection2,
            ZUD_IXMLDOMSCHEMACOLLECTION_METHODS(FAKE_METHOD)
                ZUD_IXMLDOMSCHEMACOLLECTION2_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeTemplate, IXSLTemplate, ZUD_IXSLTEMPLATE_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeProcessor, IXSLProcessor, ZUD_IXSLPROCESSOR_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeHttp, IXMLHTTPRequest, ZUD_IXMLHTTPREQUEST_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeServerHttp, IServerXMLHTTPRequest, ZUD_IXMLHTTPREQUEST_METHODS(FAKE_METHOD)
                ZUD_ISERVERXMLHTTPREQUEST_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeServerHttp2, IServerXMLHTTPRequest2, ZUD_IXMLHTTPREQUEST_METHODS(FAKE_METHOD)
                ZUD_ISERVERXMLHTTPREQUEST_METHODS(FAKE_METHOD))
DEFINE_FAKE(FakeSchema, ISchema, )
DEFINE_FAKE(FakeSchemaItem, ISchemaItem, )
DEFINE_FAKE(FakeEvents, XMLDOMDocumentEvents, )
DEFINE_FAKE(FakeDispatch, IDispatch, )
template <>
IUnknown* MakeFake<IUnknown>(Recorder* recorder) {
  // IDispatch derives from IUnknown, so a dispatch fake can be returned here and is counted and
  // released like the others. The enumerator test receives its object this way.
  return MakeFake<IDispatch>(recorder);
}

// One member of one class: the call and what the fake must have seen.
struct MemberCase {
  // Becomes part of the test name, so it has to be unique within the table.
  const char* label;
  // Builds the wrapper, makes the call and gives up every result before returning, because the
  // test compares the object counts right afterwards.
  std::function<void(Recorder*)> call;
  const char* seen;
};

// The second argument 0 makes the wrapper take over the fake's first reference instead of adding
// one. With 1 the fake would never reach zero and the made and destroyed counts would differ.
template <class W>
W Wrap(Recorder* r) {
  return W(MakeFake<typename W::InterfaceType>(r), 0);
}

class WrapperMembersTest : public ::testing::TestWithParam<MemberCase> {};

// Only the last recorded call is compared, so a row has to end with the call it is about.
TEST_P(WrapperMembersTest, ForwardsToItsMethodWithConvertedArguments) {
  Recorder r;
  GetParam().call(&r);
  EXPECT_EQ(GetParam().seen, r.last());
  // Every object made along the way, the wrapped one included, has been released once.
  EXPECT_EQ(r.made, r.destroyed);
}

// A new row has to release raw interface results and clear VARIANT results itself; wrapper results
// clean up on their own. Integer flags are cut to 16 bits and not normalized: SetAsync(0x10001)
// keeps the low half, 1, and is seen as "b1", while SetValidateOnParse(-1) is seen as "b-1". The
// true in a variant, by contrast, arrives as VARIANT_TRUE, "vb-1".
const MemberCase kMembers[] = {
    {"Node.SelectSingleNode",
     [](Recorder* r) { Wrap<CXMLDOMNode>(r).SelectSingleNode(kGbkWord); },
     "selectSingleNode('\xd6\xd0\xce\xc4'|out)"},
    {"Node.CloneNode", [](Recorder* r) { Wrap<CXMLDOMNode>(r).CloneNode(1); },
     "cloneNode(b1|out)"},
    {"Node.InsertBefore",
     [](Recorder* r) { Wrap<CXMLDOMNode>(r).InsertBefore(nullptr, _variant_t(3L)); },
     "insertBefore(nullobj|v3|out)"},
    {"Node.SetNodeValue", [](Recorder* r) { Wrap<CXMLDOMNode>(r).SetNodeValue("v"); },
     "put_nodeValue(v'v')"},
    {"Node.GetNodeType", [](Recorder* r) { Wrap<CXMLDOMNode>(r).GetNodeType(); },
     "get_nodeType(out)"},
    {"Document.SetAsync", [](Recorder* r) { Wrap<CXMLDOMDocument>(r).SetAsync(1); },
     "put_async(b1)"},
    {"Document.SetAsyncLow16", [](Recorder* r) { Wrap<CXMLDOMDocument>(r).SetAsync(0x10001); },
     "put_async(b1)"},
    {"Document.SetValidateOnParse",
     [](Recorder* r) { Wrap<CXMLDOMDocument>(r).SetValidateOnParse(-1); },
     "put_validateOnParse(b-1)"},
    {"Document.CreateProcessingInstruction",
     [](Recorder* r) { Wrap<CXMLDOMDocument>(r).CreateProcessingInstruction("xml", "v"); },
     "createProcessingInstruction('xml'|'v'|out)"},
    {"Document2.SetProperty",
     [](Recorder* r) { Wrap<CXMLDOMDocument2>(r).SetProperty("SelectionLanguage", "XPath"); },
     "setProperty('SelectionLanguage'|v'XPath')"},
    {"Document2.Validate", [](Recorder* r) { Wrap<CXMLDOMDocument2>(r).Validate(); },
     "validate(out)"},
    {"Document2.SetRefDocumentElement",
     [](Recorder* r) { Wrap<CXMLDOMDocument2>(r).SetRefDocumentElement(nullptr); },
     "putref_documentElement(nullobj)"},
    {"Element.SetAttribute",
     [](Recorder* r) { Wrap<CXMLDOMElement>(r).SetAttribute("a", _variant_t(true)); },
     "setAttribute('a'|vb-1)"},
    {"Element.Normalize", [](Recorder* r) { Wrap<CXMLDOMElement>(r).Normalize(); },
     "normalize()"},
    {"Attribute.GetValue",
     [](Recorder* r) {
       // The VARIANT comes back by value and belongs to the caller. The temporary wrapper is
       // already gone when it is cleared, so the value must not depend on the wrapper.
       VARIANT v = Wrap<CXMLDOMAttribute>(r).GetValue();
       VariantClear(&v);
     },
     "get_value(out)"},
    {"CharacterData.ReplaceData",
     [](Recorder* r) { Wrap<CXMLDOMCharacterData>(r).ReplaceData(1, 2, "x"); },
     "replaceData(1|2|'x')"},
    {"Text.SplitText", [](Recorder* r) { Wrap<CXMLDOMText>(r).SplitText(4); }, "splitText(4|out)"},
    {"CData.SplitText", [](Recorder* r) { Wrap<CXMLDOMCDATASection>(r).SplitText(2); },
     "splitText(2|out)"},
    {"Comment.SubstringData", [](Recorder* r) { Wrap<CXMLDOMComment>(r).SubstringData(0, 3); },
     "substringData(0|3|out)"},
    {"Pi.GetTarget", [](Recorder* r) { Wrap<CXMLDOMProcessingInstruction>(r).GetTarget(); },
     "get_target(out)"},
    {"Fragment.HasChildNodes",
     [](Recorder* r) { Wrap<CXMLDOMDocumentFragment>(r).HasChildNodes(); },
     "hasChildNodes(out)"},
    {"DocType.GetEntities", [](Recorder* r) { Wrap<CXMLDOMDocumentType>(r).GetEntities(); },
     "get_entities(out)"},
    {"Entity.GetNotationName", [](Recorder* r) { Wrap<CXMLDOMEntity>(r).GetNotationName(); },
     "get_notationName(out)"},
    {"EntityReference.GetXml", [](Recorder* r) { Wrap<CXMLDOMEntityReference>(r).GetXml(); },
     "get_xml(out)"},
    {"Notation.GetSystemId",
     [](Recorder* r) {
       VARIANT v = Wrap<CXMLDOMNotation>(r).GetSystemId();
       VariantClear(&v);
     },
     "get_systemId(out)"},
    {"NodeList.GetItem", [](Recorder* r) { Wrap<CXMLDOMNodeList>(r).GetItem(5); },
     "get_item(5|out)"},
    {"NodeList.Get_newEnum",
     [](Recorder* r) { Wrap<CXMLDOMNodeList>(r).Get_newEnum()->Release(); },
     "get__newEnum(out)"},
    {"Selection.SetExpr", [](Recorder* r) { Wrap<CXMLDOMSelection>(r).SetExpr("//a"); },
     "put_expr('//a')"},
    {"Selection.Clone", [](Recorder* r) { Wrap<CXMLDOMSelection>(r).Clone(); }, "clone(out)"},
    {"Map.GetQualifiedItem",
     [](Recorder* r) { Wrap<CXMLDOMNamedNodeMap>(r).GetQualifiedItem("n", "urn:x"); },
     "getQualifiedItem('n'|'urn:x'|out)"},
    {"Implementation.HasFeature",
     [](Recorder* r) { Wrap<CXMLDOMImplementation>(r).HasFeature("XML", "1.0"); },
     "hasFeature('XML'|'1.0'|out)"},
    {"ParseError.GetFilepos", [](Recorder* r) { Wrap<CXMLDOMParseError>(r).GetFilepos(); },
     "get_filepos(out)"},
    {"Schemas.Add", [](Recorder* r) { Wrap<CXMLDOMSchemaCollection>(r).Add("urn:a", "s.xsd"); },
     "add('urn:a'|v's.xsd')"},
    {"Schemas2.GetSchema",
     [](Recorder* r) { Wrap<CXMLDOMSchemaCollection2>(r).GetSchema("urn:a")->Release(); },
     "getSchema('urn:a'|out)"},
    {"Schemas2.SetValidateOnLoad",
     [](Recorder* r) { Wrap<CXMLDOMSchemaCollection2>(r).SetValidateOnLoad(0); },
     "put_validateOnLoad(b0)"},
    {"Template.CreateProcessor", [](Recorder* r) { Wrap<CXSLTemplate>(r).CreateProcessor(); },
     "createProcessor(out)"},
    {"Processor.AddParameter",
     [](Recorder* r) { Wrap<CXSLProcessor>(r).AddParameter("p", 7L, ""); },
     "addParameter('p'|v7|'')"},
    {"Http.Open",
     [](Recorder* r) {
       // The plain false is converted to a boolean variant, "vb0", and the two empty variants show
       // as "vt0", their type number.
       Wrap<CXMLHTTPRequest>(r).Open("GET", "http://h/", false, _variant_t(), _variant_t());
     },
     "open('GET'|'http://h/'|vb0|vt0|vt0)"},
    {"Http.GetResponseXML",
     [](Recorder* r) { Wrap<CXMLHTTPRequest>(r).GetResponseXML()->Release(); },
     "get_responseXML(out)"},
    {"ServerHttp.SetTimeouts",
     [](Recorder* r) { Wrap<CServerXMLHTTPRequest>(r).SetTimeouts(1, 2, 3, 4); },
     "setTimeouts(1|2|3|4)"},
    {"ServerHttp.GetOption",
     [](Recorder* r) {
       // The option is recorded by its numeric value, which is 0 for this one, hence "opt0".
       VARIANT v = Wrap<CServerXMLHTTPRequest>(r).GetOption(SXH_OPTION_URL_CODEPAGE);
       VariantClear(&v);
     },
     "getOption(opt0|out)"},
};

INSTANTIATE_TEST_SUITE_P(Members, WrapperMembersTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<MemberCase>& info) {
                           // Google Test accepts only letters, digits and underscores in parameter
                           // names, so "Node.CloneNode" becomes "Node_CloneNode".
                           std::string name = info.param.label;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

TEST(WrapperResultsTest, TextsBooleansAndNumbersConvert) {
  Recorder r;
  CXMLDOMNode node = Wrap<CXMLDOMNode>(&r);
  EXPECT_STREQ(kGbkWord, node.GetText());
  // The wrapper returns VARIANT_TRUE widened to an int, so true is -1. Callers have to compare
  // with zero, not with one.
  EXPECT_EQ(-1, node.HasChildNodes());
  // The same wrapper is kept; the fake picks up the changed answer at its next call.
  r.bool_out = VARIANT_FALSE;
  EXPECT_EQ(0, node.HasChildNodes());
  EXPECT_EQ(NODE_COMMENT, node.GetNodeType());
  EXPECT_EQ(42, Wrap<CXMLDOMNodeList>(&r).GetLength());
  VARIANT value = node.GetNodeValue();
  // The variant is passed through with its type, not turned into text or a number.
  EXPECT_EQ(VT_I4, value.vt);
  EXPECT_EQ(42, value.lVal);
  VariantClear(&value);
}

TEST(WrapperResultsTest, ReturnedInterfacesAreTakenOverWithoutAnExtraReference) {
  Recorder r;
  {
    CXMLDOMNode node = Wrap<CXMLDOMNode>(&r);
    CXMLDOMNode child = node.GetFirstChild();
    ASSERT_FALSE(!child);
    // The cast is valid because MakeFake builds a FakeNode for every IXMLDOMNode. A wrapper that
    // added a reference of its own would show 2 here and leak the object.
    EXPECT_EQ(1u, static_cast<FakeNode*>(child.GetP())->refs);
    CXMLDOMDocument owner = node.GetOwnerDocument();
    EXPECT_EQ(1u, static_cast<FakeDocument*>(owner.GetP())->refs);
  }
  // The node, its child and the owner document, all released as the scope closes.
  EXPECT_EQ(3, r.destroyed);
}

TEST(WrapperResultsTest, SFalseWithNoObjectGivesAnEmptyWrapper) {
  Recorder r;
  // S_FALSE is a success code, so it must not raise; the missing object is the only sign that
  // nothing was found.
  r.result = S_FALSE;
  // Affects only objects handed out through out parameters. Wrap calls MakeFake directly, so the
  // wrappers under test still hold a fake.
  r.hand_out = false;
  CXMLDOMNode node = Wrap<CXMLDOMNode>(&r);
  CXMLDOMNode none = node.SelectSingleNode("/missing");
  EXPECT_TRUE(!none);
  // The recorder would answer with the GBK word, so the empty text shows that the empty wrapper
  // answers by itself.
  EXPECT_STREQ("", none.GetText());
  CXMLDOMNamedNodeMap attrs = Wrap<CXMLDOMNamedNodeMap>(&r);
  EXPECT_TRUE(!attrs.GetNamedItem("missing"));
}

TEST(WrapperResultsTest, NegativeResultsRaiseWithTheirValueAndKeepTheWrapper) {
  // The top bit is set, so the value is negative as a signed HRESULT, which is what makes it a
  // failure.
  const HRESULT failure = static_cast<HRESULT>(0x80070005u);
  Recorder r;
  r.result = failure;
  CXMLDOMElement element = Wrap<CXMLDOMElement>(&r);
  IXMLDOMElement* held = element.GetP();
  // The calls cover different kinds of result: an interface, a text, none at all, a variant and a
  // boolean.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { element.SelectNodes("//a"); },
           [&] { element.GetTagName(); },
           [&] { element.SetAttribute("a", "b"); },
           [&] { element.GetAttribute("a"); },
           [&] { element.HasChildNodes(); },
       }) {
    try {
      call();
      // Records the failure without leaving the loop, so the remaining calls are still tried.
      ADD_FAILURE() << "no exception";
    } catch (CComException* e) {
      EXPECT_EQ(failure, e->m_hr);
      EXPECT_TRUE(e->IsKindOf(&CException::classCException));
      // The exception is thrown by pointer in the MFC manner, so whoever catches it has to delete
      // it.
      e->Delete();
    }
    // A failed call must not detach or replace the wrapped object.
    EXPECT_EQ(held, element.GetP());
  }
  // One entry per call: each reached the fake exactly once before its result was raised.
  EXPECT_EQ(5u, r.calls.size());
}

TEST(WrapperResultsTest, GetTextOfAnEmptyNodeWrapperIsEmpty) {
  // This wrapper never held an object, unlike one that received null from a call.
  CXMLDOMNode empty;
  EXPECT_STREQ("", empty.GetText());
}

TEST(WrapperResultsTest, VariantArgumentCopyIsClearedAfterTheCall) {
  Recorder r;
  IDispatch* handler = MakeFake<IDispatch>(&r);
  {
    CXMLDOMDocument doc = Wrap<CXMLDOMDocument>(&r);
    doc.SetOnreadystatechange(_variant_t(handler));
    // The temporary variant holds a reference during the call, and so does any copy made for the
    // argument. Once the statement ends only the test's own reference may remain.
    EXPECT_EQ(1u, static_cast<FakeDispatch*>(handler)->refs);
    // Repeats the check on the raising path, where the argument copy has to be cleared although
    // the call does not return normally.
    r.result = E_FAIL;
    try {
      doc.SetOnreadystatechange(_variant_t(handler));
      ADD_FAILURE() << "no exception";
    } catch (CComException* e) {
      e->Delete();
    }
    EXPECT_EQ(1u, static_cast<FakeDispatch*>(handler)->refs);
  }
  // Gives back the reference that came from MakeFake; the document has already gone with the
  // scope.
  handler->Release();
}

// A class factory whose answers the tests choose.
HRESULT factory_result = S_OK;
// One entry for each request that reaches FakeFactory, refused ones included. It is shared between
// tests, so a test clears it before relying on its content.
std::vector<std::string> created;
HRESULT FakeFactory(IUnknown*, REFIID iid, void** out) {
  // Static because the factory is a plain function with no place for a test's recorder, and the
  // fakes it makes outlive the call.
  static Recorder recorder;
  created.push_back(iid == IID_IXMLDOMDocument2 ? "document2" : "other");
  // Only negative results stop here. With S_FALSE the object is still handed out, so the caller
  // sees a success code and a pointer together.
  if (FAILED(factory_result)) return factory_result;
  *out = MakeFake<IXMLDOMDocument2>(&recorder);
  return factory_result;
}

TEST(WrapperFactoryTest, VersionsNotInstalledRaiseTheCreationResult) {
  // Turns a raised exception into its HRESULT and no exception into S_OK, so each creation can be
  // checked in one line.
  auto raised = [](const std::function<void()>& create) -> HRESULT {
    try {
      create();
    } catch (CComException* e) {
      HRESULT hr = static_cast<HRESULT>(e->m_hr);
      e->Delete();
      return hr;
    }
    return S_OK;
  };
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            raised([] { CDOMDocument40Class::CreateXMLDOMDocument2(nullptr, 23); }));
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            raised([] { CFreeThreadedDOMDocumentClass::CreateXMLDOMDocument2(nullptr, 23); }));
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            raised([] { CXMLSchemaCache40Class::CreateXMLDOMSchemaCollection2(nullptr, 23); }));
  EXPECT_EQ(REGDB_E_CLASSNOTREG, raised([] { CXSLTemplateClass::CreateXSLTemplate(nullptr, 23); }));
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            raised([] { CXMLHTTP30Class::CreateXMLHTTPRequest(nullptr, 23); }));
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            raised([] { CServerXMLHTTP40Class::CreateServerXMLHTTPRequest2(nullptr, 23); }));
  // Succeeds although this test registers nothing for it, so a 6.0 class is already available in
  // the process.
  EXPECT_EQ(S_OK, raised([] { CDOMDocument60Class::CreateXMLDOMDocument2(nullptr, 23); }));

  ComRegisterClass(CLSID_DOMDocument26, nullptr, &FakeFactory);
  factory_result = S_FALSE;  // any result but S_OK raises
  EXPECT_EQ(S_FALSE, raised([] { CDOMDocument26Class::CreateXMLDOMDocument2(nullptr, 23); }));
  factory_result = S_OK;
  // Drops the entry left by the S_FALSE attempt, so that the comparison below sees one creation
  // only.
  created.clear();
  EXPECT_EQ(S_OK, raised([] {
              CXMLDOMDocument2 doc = CDOMDocument26Class::CreateXMLDOMDocument2(nullptr, 23);
              EXPECT_EQ(1u, static_cast<FakeDocument2*>(doc.GetP())->refs);
            }));
  // A single request that names IXMLDOMDocument2 directly, with no detour through another
  // interface.
  EXPECT_EQ(std::vector<std::string>{"document2"}, created);
  // The class registry is shared by the process, so a registration left behind would reach later
  // tests.
  ComUnregisterClass(CLSID_DOMDocument26);
}

TEST(CallingWrapperTest, ReferenceRules) {
  Recorder r;
  auto* fake = static_cast<FakeNode*>(MakeFake<IXMLDOMNode>(&r));
  auto* other = static_cast<FakeNode*>(MakeFake<IXMLDOMNode>(&r));
  {
    // Asking for an extra reference on null has no effect; the wrapper is simply empty.
    CInterfaceCallingWrapper<IXMLDOMNode> from_null(nullptr, 1);
    EXPECT_TRUE(!from_null);
    CInterfaceCallingWrapper<IXMLDOMNode> holder(fake, 1);
    // One reference belongs to the test and one to holder, because a second argument of 1 adds a
    // reference.
    EXPECT_EQ(2u, fake->refs);
    // Self-assignment has to leave the count alone; neither a lost nor an extra reference is
    // allowed.
    holder = holder;
    EXPECT_EQ(2u, fake->refs);
    CInterfaceCallingWrapper<IXMLDOMNode> copy(holder);
    EXPECT_EQ(3u, fake->refs);
    // Attach refuses a wrapper that is already in use: it returns 0, keeps the held object and
    // leaves the count of other untouched.
    EXPECT_EQ(0, copy.Attach(other, 1));
    EXPECT_EQ(fake, copy.GetP());
    // Assigning a raw pointer follows the same rule: an occupied wrapper keeps its object, and the
    // expression yields the held pointer, not the new one.
    EXPECT_EQ(fake, copy = other);
    EXPECT_EQ(1u, other->refs);
    CInterfaceCallingWrapper<IXMLDOMNode> empty;
    // An empty wrapper accepts the pointer and adds its own reference, taking other from 1 to 2.
    EXPECT_EQ(other, empty = other);
    EXPECT_EQ(2u, other->refs);
    // Empties the wrapper without releasing, so the count of other stays at 2 and somebody else
    // has to account for that reference.
    EXPECT_EQ(other, empty.Detach(0));
    EXPECT_TRUE(!empty);
    // Detach (0) handed the reference to the test; Attach (0) hands it back.
    EXPECT_EQ(1, empty.Attach(other, 0));
    IXMLDOMNode* copied = holder.CopyTo();
    // Four owners: the test, holder, copy and the pointer from CopyTo, which comes with a
    // reference the caller has to release.
    EXPECT_EQ(4u, fake->refs);
    copied->Release();
    // With 1 the wrapper's reference is released, from 3 to 2. The returned pointer stays usable
    // only because the test and copy still hold the object.
    EXPECT_EQ(fake, holder.Detach(1));
    EXPECT_EQ(2u, fake->refs);
  }
  // Leaving the scope released copy's reference to fake and empty's reference to other; the test's
  // own ones remain.
  EXPECT_EQ(1u, fake->refs);
  EXPECT_EQ(1u, other->refs);
  EXPECT_EQ(0, r.destroyed);
  fake->Release();
  other->Release();
  EXPECT_EQ(2, r.destroyed);
}

TEST(CallingWrapperTest, DereferencingAnEmptyWrapperRaisesTheOleFailure) {
  CInterfaceCallingWrapper<IXMLDOMNode> empty;
  // An empty wrapper raises a COleException carrying its code in m_sc, not the CComException used
  // for failed calls, so a handler for one does not catch the other.
  try {
    *empty;
    FAIL() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(E_FAIL, e->m_sc);
    e->Delete();
  }
}

TEST(CallingWrapperTest, CreationByProgIdAndClassId) {
  created.clear();
  CInterfaceCallingWrapper<IXMLDOMDocument2> unknown;
  // An unknown ProgID fails by return value, not by exception, and no factory is asked.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, unknown.CoCreateInstance("No.Such.Class", nullptr, 23));
  EXPECT_TRUE(!unknown);
  EXPECT_TRUE(created.empty());
  ComRegisterClass(CLSID_DOMDocument30, "Test.Document.3", &FakeFactory);
  CInterfaceCallingWrapper<IXMLDOMDocument2> by_name;
  EXPECT_EQ(S_OK, by_name.CoCreateInstance("Test.Document.3", nullptr, 23));
  EXPECT_FALSE(!by_name);
  CInterfaceCallingWrapper<IXMLDOMDocument2> by_id;
  // Shows that the factory's own error reaches the caller unchanged and that the wrapper stays
  // empty.
  factory_result = E_NOINTERFACE;
  EXPECT_EQ(E_NOINTERFACE, by_id.CoCreateInstance(CLSID_DOMDocument30, nullptr, 23));
  EXPECT_TRUE(!by_id);
  // The result is a global shared with other tests, so it goes back to S_OK.
  factory_result = S_OK;
  ComUnregisterClass(CLSID_DOMDocument30);
  // Removing the class by its id also removes its ProgID, so the name no longer resolves.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, by_id.CoCreateInstance("Test.Document.3", nullptr, 23));
}

// Document creation tries 6.0, 4.0, then the version-independent class, and remembers the
// first that worked. Each case runs in a fresh process: the memory lasts the process.
std::vector<std::string> tried;
// Read at each creation, so a test can make a version appear or vanish between two attempts.
bool works_60 = false, works_40 = false, works_30 = false;
// The registry takes a plain function without context, so the name and the switch are template
// arguments and every version gets a function of its own. An attempt is noted before it is
// refused, so failures show up in tried as well.
template <const char* kName, bool* kWorks>
HRESULT VersionFactory(IUnknown* outer, REFIID iid, void** out) {
  tried.push_back(kName);
  if (!*kWorks) return REGDB_E_CLASSNOTREG;
  // Hands out a document from the real provider instead of a recording fake.
  return CreateXmlDocumentProvider(outer, iid, out);
}
// Named arrays because a string literal cannot be a template argument. "30" marks the
// version-independent class.
constexpr char k60[] = "60";
constexpr char k40[] = "40";
constexpr char k30[] = "30";

// Replaces whatever was registered for the three classes, including a working 6.0, so that the
// switches alone decide which one succeeds.
void RegisterVersions() {
  ComRegisterClass(CLSID_DOMDocument60, nullptr, &VersionFactory<k60, &works_60>);
  ComRegisterClass(CLSID_DOMDocument40, nullptr, &VersionFactory<k40, &works_40>);
  ComRegisterClass(CLSID_DOMDocument, nullptr, &VersionFactory<k30, &works_30>);
}

// Clears the list whether it matched or not, so each check covers only the attempts since the
// previous one.
bool Tried(std::vector<std::string> expected) {
  bool same = tried == expected;
  tried.clear();
  return same;
}

TEST(DocumentCreationDeathTest, NewestFirstAndTheFirstSuccessIsRemembered) {
  // This style runs the test binary again for the child process, so the remembered version starts
  // out unset there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With only 4.0 working, 6.0 is tried and refused, then 4.0 succeeds. Once 6.0 works too, 4.0
  // alone is asked, because the remembered class wins over a newer one. When 4.0 then stops
  // working, creation fails with 0 and does not fall back to the others. The child reports the
  // outcome through its exit code.
  EXPECT_EXIT(
      {
        RegisterVersions();
        works_40 = true;
        CXMLDOMDocument2 doc;
        bool ok = CSSXMLDoc::CreateXMLDOMDoc(doc) == 1 && !!doc && Tried({"60", "40"});
        works_60 = true;
        CXMLDOMDocument2 again;
        ok = ok && CSSXMLDoc::CreateXMLDOMDoc(again) == 1 && Tried({"40"});
        works_40 = false;
        ok = ok && CSSXMLDoc::CreateXMLDOMDoc(again) == 0 && Tried({"40"});
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DocumentCreationDeathTest, FallsBackToTheVersionIndependentClass) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With all three refused the wrapper stays empty, and the failure is not remembered: the next
  // attempt goes through 60, 40 and 30 again. After 30 has succeeded it alone is asked.
  EXPECT_EXIT(
      {
        RegisterVersions();
        CXMLDOMDocument2 doc;
        bool ok = CSSXMLDoc::CreateXMLDOMDoc(doc) == 0 && !doc && Tried({"60", "40", "30"});
        works_30 = true;
        ok = ok && CSSXMLDoc::CreateXMLDOMDoc(doc) == 1 && !!doc && Tried({"60", "40", "30"});
        ok = ok && CSSXMLDoc::CreateXMLDOMDoc(doc) == 1 && Tried({"30"});
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A sink over the document events interface.
class EventSink : public CDispatchInterfaceImplementationWrapper, public XMLDOMDocumentEvents {
 public:
  // The version, 3 and 0, has to match the one used in ComRegisterTypeLib, or the base constructor
  // does not find the library and raises.
  EventSink(const GUID& libid, int* deaths)
      : CDispatchInterfaceImplementationWrapper(libid, 3, 0, DIID_XMLDOMDocumentEvents),
        deaths_(deaths) {}
  // Lets a test see the sink delete itself after the last Release, when the object can no longer
  // be inspected.
  ~EventSink() override { ++*deaths_; }
  // Supplies the pointer on which the type information invokes events. It has to be the interface
  // base, since with two base classes its address can differ from that of the wrapper base.
  IDispatch* GetDispatchInstance() override { return this; }
  // Both base classes bring these methods. Forwarding every one to the wrapper base keeps a single
  // reference count, whichever base a caller holds.
  ULONG AddRef() override { return CDispatchInterfaceImplementationWrapper::AddRef(); }
  ULONG Release() override { return CDispatchInterfaceImplementationWrapper::Release(); }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return CDispatchInterfaceImplementationWrapper::QueryInterface(iid, out);
  }
  HRESULT GetTypeInfoCount(unsigned* count) override {
    return CDispatchInterfaceImplementationWrapper::GetTypeInfoCount(count);
  }
  HRESULT GetTypeInfo(unsigned index, LCID lcid, ITypeInfo** out) override {
    return CDispatchInterfaceImplementationWrapper::GetTypeInfo(index, lcid, out);
  }
  HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, unsigned count, LCID lcid,
                        DISPID* ids) override {
    return CDispatchInterfaceImplementationWrapper::GetIDsOfNames(iid, names, count, lcid, ids);
  }
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, uint16_t flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excepinfo, unsigned* argerr) override {
    return CDispatchInterfaceImplementationWrapper::Invoke(id, iid, lcid, flags, params, result,
                                                           excepinfo, argerr);
  }

 private:
  int* deaths_;
};

// Lives on the test's stack, so Release only counts and deletes nothing. The count starts at zero
// and therefore shows exactly the references held by others.
class FakeTypeInfo : public ITypeInfo {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetIDsOfNames(OLECHAR**, unsigned count, DISPID* ids) override {
    // A fixed id that the test can recognize as coming from here and not from the sink.
    for (unsigned i = 0; i < count; ++i) ids[i] = 7;
    return S_OK;
  }
  HRESULT Invoke(void* instance, DISPID id, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 unsigned*) override {
    // Kept so that the test can check which base pointer and which id the sink passed on.
    invoked_on = instance;
    invoked_id = id;
    return S_OK;
  }
  ULONG refs = 0;
  void* invoked_on = nullptr;
  DISPID invoked_id = 0;
};

class FakeTypeLib : public ITypeLib {
 public:
  explicit FakeTypeLib(FakeTypeInfo* info) : info_(info) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  // Knows only the document events interface and adds the reference that belongs to the receiver.
  HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) override {
    if (guid != DIID_XMLDOMDocumentEvents) return TYPE_E_ELEMENTNOTFOUND;
    info_->AddRef();
    *out = info_;
    return S_OK;
  }
  ULONG refs = 0;

 private:
  FakeTypeInfo* info_;
};

const GUID kTestLib = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

TEST(SinkTest, UnregisteredTypeLibraryRaises) {
  int deaths = 0;
  try {
    // The base constructor throws, so no sink comes into being and the language frees the storage;
    // there is nothing to release.
    new EventSink(kTestLib, &deaths);
    FAIL() << "no exception";
  } catch (CComException* e) {
    EXPECT_EQ(TYPE_E_LIBNOTREGISTERED, e->m_hr);
    e->Delete();
  }
}

TEST(SinkTest, ReferencesInterfacesAndDispatch) {
  FakeTypeInfo info;
  FakeTypeLib lib(&info);
  // The registry takes one reference to the library and keeps it until the entry is removed.
  ComRegisterTypeLib(kTestLib, 3, 0, &lib);
  int deaths = 0;
  EventSink* sink = new EventSink(kTestLib, &deaths);
  EXPECT_EQ(1u, info.refs);
  EXPECT_EQ(1u, lib.refs) << "only the registry keeps the library";
  // A new sink starts at zero references, so the first AddRef gives 1. Without it, the Release
  // that balances a query would destroy the sink.
  EXPECT_EQ(1u, sink->AddRef());

  // A value other than null, so the check below shows that a refused query really resets the
  // pointer.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, sink->QueryInterface(IID_IDispatch, &out));
  EXPECT_EQ(nullptr, out);
  // Even the sink's own event interface is refused; of the interfaces asked for here only IUnknown
  // is granted.
  EXPECT_EQ(E_NOINTERFACE, sink->QueryInterface(DIID_XMLDOMDocumentEvents, &out));
  EXPECT_EQ(E_FAIL, sink->QueryInterface(IID_IUnknown, nullptr));
  EXPECT_EQ(S_OK, sink->QueryInterface(IID_IUnknown, &out));
  // IUnknown is reached through the events interface, the base whose pointer the sink hands out.
  EXPECT_EQ(static_cast<IUnknown*>(static_cast<XMLDOMDocumentEvents*>(sink)), out);
  // Gives back the reference added by the successful query, leaving the one from AddRef.
  EXPECT_EQ(1u, sink->Release());

  unsigned count = 0;
  EXPECT_EQ(S_OK, sink->GetTypeInfoCount(&count));
  EXPECT_EQ(1u, count);
  ITypeInfo* handed = nullptr;
  // Index 5 is beyond the single type info reported above, and it is still answered: the sink
  // ignores the index.
  EXPECT_EQ(S_OK, sink->GetTypeInfo(5, 9, &handed));
  EXPECT_EQ(&info, handed);
  EXPECT_EQ(2u, info.refs);
  handed->Release();
  DISPID id = 0;
  EXPECT_EQ(S_OK, sink->GetIDsOfNames(IID_IUnknown, nullptr, 1, 0, &id));
  EXPECT_EQ(7, id);
  EXPECT_EQ(S_OK, sink->Invoke(3, IID_IUnknown, 0, 1, nullptr, nullptr, nullptr, nullptr));
  // The instance has to arrive as the IDispatch pointer from GetDispatchInstance, because the void
  // pointer would hide a wrong base address.
  EXPECT_EQ(static_cast<void*>(static_cast<IDispatch*>(sink)), info.invoked_on);
  EXPECT_EQ(3, info.invoked_id);

  // The last reference: the sink deletes itself and lets go of its type info, as the two checks
  // below confirm.
  EXPECT_EQ(0u, sink->Release());
  EXPECT_EQ(1, deaths);
  EXPECT_EQ(0u, info.refs);
  // Registering null removes the entry and releases the library. This has to happen before lib
  // leaves the scope, or the registry would keep a pointer to a dead stack object.
  ComRegisterTypeLib(kTestLib, 3, 0, nullptr);
  EXPECT_EQ(0u, lib.refs);
}

}  // namespace
}  // namespace zud_base

/*
 * Turns COM calls on the XML document, XSL and HTTP interfaces into C++ methods that take GBK
 * strings and raise exceptions in place of failure codes. A typical method turns its text
 * arguments into TempBstr objects, calls the wrapped interface pointer p in a lambda, and hands
 * that lambda to a helper such as WrapperOut, TextOut or VariantOut, which checks the HRESULT and
 * settles who owns the result. Members shared by several interfaces are written once as macros and
 * stamped out per wrapper class. The factory classes at the end create the objects through Create,
 * and their results start the same chain of wrappers.
 */
#include "xml/xml_dom_wrappers.h"

#include <cstring>
#include <new>
#include <string>

#include "xml/xml_document_provider.h"

namespace zud_base {

// The semicolon sits inside the macro because the interface list is expanded on the next line with
// no separator of its own. Explicit instantiation emits the base class members here, in this
// translation unit, for the listed interfaces. A new wrapper therefore needs its interface in that
// list as well as its member definitions below.
#define ZUD_INSTANTIATE_WRAPPER(I) template class CInterfaceCallingWrapper<I>;
ZUD_XML_WRAPPED_INTERFACES(ZUD_INSTANTIATE_WRAPPER)
#undef ZUD_INSTANTIATE_WRAPPER

namespace {

// Raises CComException for failure codes only. S_FALSE is 1 and counts as success, so a call that
// answers "nothing there" with S_FALSE and a null pointer passes through and gives an empty result
// instead of an exception.
void Check(HRESULT hr) {
  if (FAILED(hr)) CComException::Throw(hr);
}

// A COM text made for one call and freed after it, also when the call fails.
class TempBstr {
 public:
  // The text is read as GBK, so the strings given to the wrapper methods must be GBK encoded;
  // plain ASCII fits as it is. The constructor is explicit, which keeps a stray char pointer from
  // turning into a temporary COM string unnoticed.
  explicit TempBstr(const char* text) : text_(BstrFromGbk(text)) {}
  // Runs during stack unwinding too, which is what lets the methods throw from Check without a
  // cleanup path of their own. SysFreeString accepts a null pointer.
  ~TempBstr() { SysFreeString(text_); }
  // Copying is ruled out because two objects would hold the same BSTR and both destructors would
  // free it.
  TempBstr(const TempBstr&) = delete;
  TempBstr& operator=(const TempBstr&) = delete;
  // Lends the string to an input parameter without giving it away. The pointer is good only while
  // this object lives, so the methods keep it in a named local that outlasts the COM call.
  operator BSTR() const { return text_; }  // NOLINT

 private:
  // Owned by this object from construction to destruction and never replaced in between.
  BSTR text_;
};

// Keeps the low 16 bits and reads them as a signed value: 1 goes in as 1, not as VARIANT_TRUE,
// while -1 becomes 0xFFFF and then -1, which is VARIANT_TRUE. The step through uint16_t makes the
// narrowing explicit.
VARIANT_BOOL BoolIn(int value) { return static_cast<VARIANT_BOOL>(static_cast<uint16_t>(value)); }

// Calls a method that returns an interface through an out parameter and wraps the result. The
// caller names W, and its InterfaceType fixes the pointer type, which is why the lambdas can
// declare their parameter as auto. A success code with a null pointer yields an empty wrapper, so
// a caller that may find nothing has to test for that.
template <class W, class F>
W WrapperOut(F call) {
  // Starts as null so that a call which succeeds without storing anything still gives an empty
  // wrapper.
  typename W::InterfaceType* out = nullptr;
  // Throws before a wrapper exists; on failure the out pointer is not used, in line with the COM
  // rule that a failing call hands out no reference.
  Check(call(&out));
  // The called method has already added the reference that belongs to its caller. The 0 tells the
  // wrapper to take that one over; a second AddRef here would leave the object alive for good.
  return W(out, 0);
}

// The counterpart of WrapperOut for interfaces that are handed out unwrapped, such as enumerators,
// IDispatch and schema objects. The reference passes to the caller, who must Release it; the
// pointer can be null when the call succeeds without a result.
template <class T, class F>
T* RawOut(F call) {
  T* out = nullptr;
  Check(call(&out));
  return out;
}

// Calls a method that returns a BSTR, converts it to GBK and frees it. The BSTR belongs to this
// function as soon as the call returns, so each way out below has to free it exactly once.
template <class F>
CString TextOut(F call) {
  // Null until the call stores a string, which makes the free on the failure path valid even when
  // nothing was stored.
  BSTR out = nullptr;
  HRESULT hr = call(&out);
  if (FAILED(hr)) {
    // Has to come before the throw, since a raw BSTR has no destructor to free it during
    // unwinding.
    SysFreeString(out);
    CComException::Throw(hr);
  }
  // Declared outside the try block so that the converted text outlives the BSTR it came from.
  std::string text;
  try {
    // The conversion allocates, and running out of memory here would otherwise skip the free
    // below.
    text = GbkFromBstr(out);
  } catch (const std::bad_alloc&) {
    SysFreeString(out);
    // Memory failure is reported through _com_issue_error and not through CComException, so a
    // handler for CComException alone should not be counted on to see this case.
    _com_issue_error(E_OUTOFMEMORY);
  }
  // Freed before the CString is built: the text is already a separate copy, and an exception from
  // the CString constructor can then no longer leak the BSTR.
  SysFreeString(out);
  return CString(text);
}

// Calls a method that returns a VARIANT and passes it on by value. VARIANT is a plain struct with
// no destructor, so whatever it holds, a string or an interface reference for example, becomes the
// caller's to release with VariantClear or by attaching it to a _variant_t.
template <class F>
VARIANT VariantOut(F call) {
  VARIANT out;
  // Sets the type to VT_EMPTY. Without it VariantClear on the failure path would act on random
  // bytes, and a call that stores nothing would return garbage.
  VariantInit(&out);
  HRESULT hr = call(&out);
  if (FAILED(hr)) {
    // Releases anything the method stored before it failed; the caller gets an exception and never
    // sees this VARIANT.
    VariantClear(&out);
    CComException::Throw(hr);
  }
  return out;
}

// Widens the VARIANT_BOOL to int without normalizing it. VARIANT_TRUE is -1, so a true answer
// normally arrives as -1: test the result against zero, never against 1.
template <class F>
int BoolOut(F call) {
  // The default answer when a call succeeds without storing one.
  VARIANT_BOOL out = VARIANT_FALSE;
  Check(call(&out));
  return out;
}

// An ASCII text reads the same in GBK and UTF-8: this library's documents take it as it is,
// without the UTF-16 copy of the whole text that loadXML needs. Returns true iff `document`
// loaded it, with the result in `*loaded`.
bool LoadedAscii(IUnknown* document, const char* xml, VARIANT_BOOL* loaded) {
  // A null text is left to the loadXML route, and strlen must not see it.
  if (!xml) return false;
  const size_t length = std::strlen(xml);
  // Collects the bits of the whole text, so one comparison after the loop answers for every byte.
  // With "AZ" the result is 0x41 | 0x5A = 0x5B, below 0x80; a single GBK lead byte such as 0xD6
  // sets the top bit and the total reaches at least 0x80.
  unsigned bits = 0;
  // The cast to unsigned char matters where char is signed: a byte like 0xD6 would otherwise be
  // sign-extended before the OR.
  for (size_t i = 0; i < length; ++i) bits |= static_cast<unsigned char>(xml[i]);
  // A GBK trail byte may itself be below 0x80, but its lead byte never is, so a text with any
  // double-byte character is caught here and goes through the real conversion.
  if (bits >= 0x80) return false;
  HRESULT hr = LoadAsciiXml(document, xml, length, loaded);
  // Must be tested before Check: it means the document is of another class and has not been
  // touched, so the caller falls back to loadXML. Check would turn it into an exception.
  if (hr == E_NOINTERFACE) return false;
  Check(hr);
  // True means the text was handed over, not that it parsed. A malformed text ends here as well,
  // with the parse result in *loaded, so that the caller doesn't load it a second time.
  return true;
}

// For plain values such as long and DOMNodeType, where nothing has to be released. T() starts the
// value at zero, so a call that succeeds without storing anything returns 0.
template <class T, class F>
T ValueOut(F call) {
  T out = T();
  Check(call(&out));
  return out;
}

}  // namespace

// Constructors, copy assignment and destructor shared by the wrapper classes. Each class derives
// straight from CInterfaceCallingWrapper<I> and not from another wrapper, which is why
// CXMLDOMElement is no CXMLDOMNode and gets its node members stamped in separately. With add_ref 0
// the new wrapper takes over the reference passed in, which is how WrapperOut and the factories
// use it. The expansion ends in its own semicolon, so uses are written without one.
#define ZUD_DEFINE_WRAPPER_BASICS(cls, I)                                                  \
  cls::cls() = default;                                                                    \
  cls::cls(I* ptr, int add_ref) : CInterfaceCallingWrapper<I>(ptr, add_ref) {}             \
  cls::cls(const cls& other) = default;                                                    \
  cls& cls::operator=(const cls& other) {                                                  \
    CInterfaceCallingWrapper<I>::operator=(other);                                         \
    return *this;                                                                          \
  }                                                                                        \
  cls::~cls() = default;

// Node members, all but GetText (whose empty-wrapper rule differs between classes).
#define ZUD_DEFINE_NODE_MEMBERS(C)                                                          \
  CXMLDOMNode C::AppendChild(IXMLDOMNode* new_child) {                                      \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->appendChild(new_child, out); }); \
  }                                                                                         \
  CXMLDOMNode C::CloneNode(int deep) {                                                      \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->cloneNode(BoolIn(deep), out); }); \
  }                                                                                         \
  CXMLDOMNamedNodeMap C::GetAttributes() {                                                  \
    return WrapperOut<CXMLDOMNamedNodeMap>([&](auto out) { return p->get_attributes(out); }); \
  }                                                                                         \
  CString C::GetBaseName() {                                                                \
    return TextOut([&](BSTR* out) { return p->get_baseName(out); });                        \
  }                                                                                         \
  CXMLDOMNodeList C::GetChildNodes() {                                                      \
    return WrapperOut<CXMLDOMNodeList>([&](auto out) { return p->get_childNodes(out); });   \
  }                                                                                         \
  VARIANT C::GetDataType() {                                                                \
    return VariantOut([&](VARIANT* out) { return p->get_dataType(out); });                  \
  }                                                                                         \
  CXMLDOMNode C::GetDefinition() {                                                          \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_definition(out); });       \
  }                                                                                         \
  CXMLDOMNode C::GetFirstChild() {                                                          \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_firstChild(out); });       \
  }                                                                                         \
  CXMLDOMNode C::GetLastChild() {                                                           \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_lastChild(out); });        \
  }                                                                                         \
  CString C::GetNamespaceURI() {                                                            \
    return TextOut([&](BSTR* out) { return p->get_namespaceURI(out); });                    \
  }                                                                                         \
  CXMLDOMNode C::GetNextSibling() {                                                         \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_nextSibling(out); });      \
  }                                                                                         \
  CString C::GetNodeName() { return TextOut([&](BSTR* out) { return p->get_nodeName(out); }); } \
  DOMNodeType C::GetNodeType() {                                                            \
    return ValueOut<DOMNodeType>([&](DOMNodeType* out) { return p->get_nodeType(out); });   \
  }                                                                                         \
  CString C::GetNodeTypeString() {                                                          \
    return TextOut([&](BSTR* out) { return p->get_nodeTypeString(out); });                  \
  }                                                                                         \
  VARIANT C::GetNodeTypedValue() {                                                          \
    return VariantOut([&](VARIANT* out) { return p->get_nodeTypedValue(out); });            \
  }                                                                                         \
  VARIANT C::GetNodeValue() {                                                               \
    return VariantOut([&](VARIANT* out) { return p->get_nodeValue(out); });                 \
  }                                                                                         \
  CXMLDOMDocument C::GetOwnerDocument() {                                                   \
    return WrapperOut<CXMLDOMDocument>([&](auto out) { return p->get_ownerDocument(out); }); \
  }                                                                                         \
  CXMLDOMNode C::GetParentNode() {                                                          \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_parentNode(out); });       \
  }                                                                                         \
  int C::GetParsed() { return BoolOut([&](VARIANT_BOOL* out) { return p->get_parsed(out); }); } \
  CString C::GetPrefix() { return TextOut([&](BSTR* out) { return p->get_prefix(out); }); }  \
  CXMLDOMNode C::GetPreviousSibling() {                                                     \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_previousSibling(out); });  \
  }                                                                                         \
  int C::GetSpecified() {                                                                   \
    return BoolOut([&](VARIANT_BOOL* out) { return p->get_specified(out); });               \
  }                                                                                         \
  CString C::GetXml() { return TextOut([&](BSTR* out) { return p->get_xml(out); }); }        \
  int C::HasChildNodes() {                                                                  \
    return BoolOut([&](VARIANT_BOOL* out) { return p->hasChildNodes(out); });               \
  }                                                                                         \
  CXMLDOMNode C::InsertBefore(IXMLDOMNode* new_child, _variant_t ref_child) {               \
    return WrapperOut<CXMLDOMNode>(                                                         \
        [&](auto out) { return p->insertBefore(new_child, ref_child, out); });              \
  }                                                                                         \
  CXMLDOMNode C::RemoveChild(IXMLDOMNode* child) {                                          \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->removeChild(child, out); });   \
  }                                                                                         \
  CXMLDOMNode C::ReplaceChild(IXMLDOMNode* new_child, IXMLDOMNode* old_child) {             \
    return WrapperOut<CXMLDOMNode>(                                                         \
        [&](auto out) { return p->replaceChild(new_child, old_child, out); });              \
  }                                                                                         \
  CXMLDOMNodeList C::SelectNodes(const char* query) {                                       \
    TempBstr text(query);                                                                   \
    return WrapperOut<CXMLDOMNodeList>([&](auto out) { return p->selectNodes(text, out); }); \
  }                                                                                         \
  CXMLDOMNode C::SelectSingleNode(const char* query) {                                      \
    TempBstr text(query);                                                                   \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->selectSingleNode(text, out); }); \
  }                                                                                         \
  void C::SetDataType(const char* type) {                                                   \
    TempBstr text(type);                                                                    \
    Check(p->put_dataType(text));                                                           \
  }                                                                                         \
  void C::SetNodeTypedValue(_variant_t value) { Check(p->put_nodeTypedValue(value)); }      \
  void C::SetNodeValue(_variant_t value) { Check(p->put_nodeValue(value)); }                \
  void C::SetText(const char* text) {                                                       \
    TempBstr bstr(text);                                                                    \
    Check(p->put_text(bstr));                                                               \
  }                                                                                         \
  CString C::TransformNode(IXMLDOMNode* stylesheet) {                                       \
    return TextOut([&](BSTR* out) { return p->transformNode(stylesheet, out); });           \
  }                                                                                         \
  void C::TransformNodeToObject(IXMLDOMNode* stylesheet, _variant_t output) {               \
    Check(p->transformNodeToObject(stylesheet, output));                                    \
  }

// The plain form of GetText, without the test for an empty wrapper: p is used at once, so the
// wrapper must hold an object. Code that may have found nothing has to check first, or go through
// CXMLDOMNode.
#define ZUD_DEFINE_GET_TEXT(C) \
  CString C::GetText() { return TextOut([&](BSTR* out) { return p->get_text(out); }); }

// Document members, stamped into both document classes because each calls through its own
// interface type. LoadXML first offers the text to LoadedAscii and converts it to UTF-16 only if
// that declines, for a null text, a non-ASCII byte or a document of another class. On either path
// malformed XML is a zero result rather than an exception, with the details in GetParseError. The
// flag setters pass their int through BoolIn, and the getters return VARIANT_BOOL values, so a
// flag that was set may read back as -1.
#define ZUD_DEFINE_DOCUMENT_MEMBERS(C)                                                       \
  void C::Abort() { Check(p->abort()); }                                                     \
  CXMLDOMAttribute C::CreateAttribute(const char* name) {                                    \
    TempBstr text(name);                                                                     \
    return WrapperOut<CXMLDOMAttribute>([&](auto out) { return p->createAttribute(text, out); }); \
  }                                                                                          \
  CXMLDOMCDATASection C::CreateCDATASection(const char* data) {                              \
    TempBstr text(data);                                                                     \
    return WrapperOut<CXMLDOMCDATASection>(                                                  \
        [&](auto out) { return p->createCDATASection(text, out); });                         \
  }                                                                                          \
  CXMLDOMComment C::CreateComment(const char* data) {                                        \
    TempBstr text(data);                                                                     \
    return WrapperOut<CXMLDOMComment>([&](auto out) { return p->createComment(text, out); }); \
  }                                                                                          \
  CXMLDOMDocumentFragment C::CreateDocumentFragment() {                                      \
    return WrapperOut<CXMLDOMDocumentFragment>(                                              \
        [&](auto out) { return p->createDocumentFragment(out); });                           \
  }                                                                                          \
  CXMLDOMElement C::CreateElement(const char* tag) {                                         \
    TempBstr text(tag);                                                                      \
    return WrapperOut<CXMLDOMElement>([&](auto out) { return p->createElement(text, out); }); \
  }                                                                                          \
  CXMLDOMEntityReference C::CreateEntityReference(const char* name) {                        \
    TempBstr text(name);                                                                     \
    return WrapperOut<CXMLDOMEntityReference>(                                               \
        [&](auto out) { return p->createEntityReference(text, out); });                      \
  }                                                                                          \
  CXMLDOMNode C::CreateNode(_variant_t type, const char* name, const char* ns) {             \
    TempBstr name_text(name);                                                                \
    TempBstr ns_text(ns);                                                                    \
    return WrapperOut<CXMLDOMNode>(                                                          \
        [&](auto out) { return p->createNode(type, name_text, ns_text, out); });             \
  }                                                                                          \
  CXMLDOMProcessingInstruction C::CreateProcessingInstruction(const char* target,            \
                                                              const char* data) {            \
    TempBstr target_text(target);                                                            \
    TempBstr data_text(data);                                                                \
    return WrapperOut<CXMLDOMProcessingInstruction>(                                         \
        [&](auto out) { return p->createProcessingInstruction(target_text, data_text, out); }); \
  }                                                                                          \
  CXMLDOMText C::CreateTextNode(const char* data) {                                          \
    TempBstr text(data);                                                                     \
    return WrapperOut<CXMLDOMText>([&](auto out) { return p->createTextNode(text, out); });  \
  }                                                                                          \
  int C::GetAsync() { return BoolOut([&](VARIANT_BOOL* out) { return p->get_async(out); }); } \
  CXMLDOMDocumentType C::GetDoctype() {                                                      \
    return WrapperOut<CXMLDOMDocumentType>([&](auto out) { return p->get_doctype(out); });   \
  }                                                                                          \
  CXMLDOMElement C::GetDocumentElement() {                                                   \
    return WrapperOut<CXMLDOMElement>([&](auto out) { return p->get_documentElement(out); }); \
  }                                                                                          \
  CXMLDOMNodeList C::GetElementsByTagName(const char* tag) {                                 \
    TempBstr text(tag);                                                                      \
    return WrapperOut<CXMLDOMNodeList>(                                                      \
        [&](auto out) { return p->getElementsByTagName(text, out); });                       \
  }                                                                                          \
  CXMLDOMImplementation C::GetImplementation() {                                             \
    return WrapperOut<CXMLDOMImplementation>(                                                \
        [&](auto out) { return p->get_implementation(out); });                               \
  }                                                                                          \
  CXMLDOMParseError C::GetParseError() {                                                     \
    return WrapperOut<CXMLDOMParseError>([&](auto out) { return p->get_parseError(out); });  \
  }                                                                                          \
  int C::GetPreserveWhiteSpace() {                                                           \
    return BoolOut([&](VARIANT_BOOL* out) { return p->get_preserveWhiteSpace(out); });       \
  }                                                                                          \
  long C::GetReadyState() {                                                                  \
    return ValueOut<long>([&](long* out) { return p->get_readyState(out); });                \
  }                                                                                          \
  int C::GetResolveExternals() {                                                             \
    return BoolOut([&](VARIANT_BOOL* out) { return p->get_resolveExternals(out); });         \
  }                                                                                          \
  CString C::GetUrl() { return TextOut([&](BSTR* out) { return p->get_url(out); }); }         \
  int C::GetValidateOnParse() {                                                              \
    return BoolOut([&](VARIANT_BOOL* out) { return p->get_validateOnParse(out); });          \
  }                                                                                          \
  int C::Load(_variant_t source) {                                                           \
    return BoolOut([&](VARIANT_BOOL* out) { return p->load(source, out); });                 \
  }                                                                                          \
  int C::LoadXML(const char* xml) {                                                          \
    VARIANT_BOOL loaded = VARIANT_FALSE;                                                     \
    if (LoadedAscii(p, xml, &loaded)) return loaded;                                         \
    TempBstr text(xml);                                                                      \
    return BoolOut([&](VARIANT_BOOL* out) { return p->loadXML(text, out); });                \
  }                                                                                          \
  CXMLDOMNode C::NodeFromID(const char* id) {                                                \
    TempBstr text(id);                                                                       \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->nodeFromID(text, out); });      \
  }                                                                                          \
  void C::Save(_variant_t destination) { Check(p->save(destination)); }                      \
  void C::SetAsync(int async) { Check(p->put_async(BoolIn(async))); }                        \
  void C::SetOndataavailable(_variant_t handler) { Check(p->put_ondataavailable(handler)); }  \
  void C::SetOnreadystatechange(_variant_t handler) {                                        \
    Check(p->put_onreadystatechange(handler));                                               \
  }                                                                                          \
  void C::SetOntransformnode(_variant_t handler) { Check(p->put_ontransformnode(handler)); }  \
  void C::SetPreserveWhiteSpace(int preserve) {                                              \
    Check(p->put_preserveWhiteSpace(BoolIn(preserve)));                                      \
  }                                                                                          \
  void C::SetRefDocumentElement(IXMLDOMElement* element) {                                   \
    Check(p->putref_documentElement(element));                                               \
  }                                                                                          \
  void C::SetResolveExternals(int resolve) { Check(p->put_resolveExternals(BoolIn(resolve))); } \
  void C::SetValidateOnParse(int validate) { Check(p->put_validateOnParse(BoolIn(validate))); }

// Members shared by text, CDATA and comment nodes. Offsets and counts go to the interface
// untouched, and DOM counts UTF-16 units there, not bytes of the GBK strings used on this side. A
// text of two Chinese characters and one letter takes 5 bytes in GBK but has length 3, so offsets
// must not be computed with strlen on the GBK text.
#define ZUD_DEFINE_CHARACTER_DATA_MEMBERS(C)                                                 \
  void C::AppendData(const char* data) {                                                     \
    TempBstr text(data);                                                                     \
    Check(p->appendData(text));                                                              \
  }                                                                                          \
  void C::DeleteData(long offset, long count) { Check(p->deleteData(offset, count)); }       \
  CString C::GetData() { return TextOut([&](BSTR* out) { return p->get_data(out); }); }       \
  long C::GetLength() { return ValueOut<long>([&](long* out) { return p->get_length(out); }); } \
  void C::InsertData(long offset, const char* data) {                                        \
    TempBstr text(data);                                                                     \
    Check(p->insertData(offset, text));                                                      \
  }                                                                                          \
  void C::ReplaceData(long offset, long count, const char* data) {                           \
    TempBstr text(data);                                                                     \
    Check(p->replaceData(offset, count, text));                                              \
  }                                                                                          \
  void C::SetData(const char* data) {                                                        \
    TempBstr text(data);                                                                     \
    Check(p->put_data(text));                                                                \
  }                                                                                          \
  CString C::SubstringData(long offset, long count) {                                        \
    return TextOut([&](BSTR* out) { return p->substringData(offset, count, out); });         \
  }

// Members shared by node lists, selections and named node maps. NextNode and Reset move a position
// kept inside the COM object, so copies of a wrapper that point to the same object advance
// together. An exhausted list is reported by an empty wrapper when the object answers with a null
// pointer; a loop should end on that. Get_newEnum hands out a bare reference that the caller
// releases.
#define ZUD_DEFINE_LIST_MEMBERS(C)                                                           \
  CXMLDOMNode C::GetItem(long index) {                                                       \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_item(index, out); });       \
  }                                                                                          \
  long C::GetLength() { return ValueOut<long>([&](long* out) { return p->get_length(out); }); } \
  IUnknown* C::Get_newEnum() {                                                               \
    return RawOut<IUnknown>([&](IUnknown** out) { return p->get__newEnum(out); });           \
  }                                                                                          \
  CXMLDOMNode C::NextNode() {                                                                \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->nextNode(out); });              \
  }                                                                                          \
  void C::Reset() { Check(p->reset()); }

// Members shared by the two schema collection classes. GetNamespaceURI takes an index here, unlike
// the node member of the same name, and pairs with GetLength for walking the collection. Get
// returns an empty wrapper when the call succeeds without a schema node.
#define ZUD_DEFINE_SCHEMA_COLLECTION_MEMBERS(C)                                              \
  void C::Add(const char* uri, _variant_t schema) {                                          \
    TempBstr text(uri);                                                                      \
    Check(p->add(text, schema));                                                             \
  }                                                                                          \
  void C::AddCollection(IXMLDOMSchemaCollection* other) { Check(p->addCollection(other)); }  \
  CXMLDOMNode C::Get(const char* uri) {                                                      \
    TempBstr text(uri);                                                                      \
    return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get(text, out); });             \
  }                                                                                          \
  long C::GetLength() { return ValueOut<long>([&](long* out) { return p->get_length(out); }); } \
  CString C::GetNamespaceURI(long index) {                                                   \
    return TextOut([&](BSTR* out) { return p->get_namespaceURI(index, out); });              \
  }                                                                                          \
  IUnknown* C::Get_newEnum() {                                                               \
    return RawOut<IUnknown>([&](IUnknown** out) { return p->get__newEnum(out); });           \
  }                                                                                          \
  void C::Remove(const char* uri) {                                                          \
    TempBstr text(uri);                                                                      \
    Check(p->remove(text));                                                                  \
  }

// Members shared by the client and server HTTP request classes. The usual order applies: Open,
// then SetRequestHeader, then Send, then the response getters; no order is tracked here, and a
// refusal by the object arrives as CComException. GetResponseText converts to GBK, so content
// outside that character set, or binary data, is better read with GetResponseBody. GetResponseXML
// returns a bare IDispatch reference that the caller must Release.
#define ZUD_DEFINE_HTTP_MEMBERS(C)                                                           \
  void C::Abort() { Check(p->abort()); }                                                     \
  CString C::GetAllResponseHeaders() {                                                       \
    return TextOut([&](BSTR* out) { return p->getAllResponseHeaders(out); });                \
  }                                                                                          \
  long C::GetReadyState() {                                                                  \
    return ValueOut<long>([&](long* out) { return p->get_readyState(out); });                \
  }                                                                                          \
  VARIANT C::GetResponseBody() {                                                             \
    return VariantOut([&](VARIANT* out) { return p->get_responseBody(out); });               \
  }                                                                                          \
  CString C::GetResponseHeader(const char* header) {                                         \
    TempBstr text(header);                                                                   \
    return TextOut([&](BSTR* out) { return p->getResponseHeader(text, out); });              \
  }                                                                                          \
  VARIANT C::GetResponseStream() {                                                           \
    return VariantOut([&](VARIANT* out) { return p->get_responseStream(out); });             \
  }                                                                                          \
  CString C::GetResponseText() {                                                             \
    return TextOut([&](BSTR* out) { return p->get_responseText(out); });                     \
  }                                                                                          \
  IDispatch* C::GetResponseXML() {                                                           \
    return RawOut<IDispatch>([&](IDispatch** out) { return p->get_responseXML(out); });      \
  }                                                                                          \
  long C::GetStatus() { return ValueOut<long>([&](long* out) { return p->get_status(out); }); } \
  CString C::GetStatusText() {                                                               \
    return TextOut([&](BSTR* out) { return p->get_statusText(out); });                       \
  }                                                                                          \
  void C::Open(const char* method, const char* url, _variant_t async, _variant_t user,       \
               _variant_t password) {                                                        \
    TempBstr method_text(method);                                                            \
    TempBstr url_text(url);                                                                  \
    Check(p->open(method_text, url_text, async, user, password));                            \
  }                                                                                          \
  void C::Send(_variant_t body) { Check(p->send(body)); }                                    \
  void C::SetOnreadystatechange(IDispatch* handler) { Check(p->put_onreadystatechange(handler)); } \
  void C::SetRequestHeader(const char* header, const char* value) {                          \
    TempBstr header_text(header);                                                            \
    TempBstr value_text(value);                                                              \
    Check(p->setRequestHeader(header_text, value_text));                                     \
  }

// CXMLDOMNode: the one class whose GetText answers an empty wrapper with an empty text.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMNode, IXMLDOMNode)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMNode)
CString CXMLDOMNode::GetText() {
  // Lets lookups be chained: if SelectSingleNode or GetNamedItem came back empty, calling GetText
  // on the result gives an empty text instead of calling through a null pointer. The price is that
  // a missing node and a node without text look the same here.
  if (!p) return CString();
  return TextOut([&](BSTR* out) { return p->get_text(out); });
}

// The members come from the macros in the same order for most node classes: basics, node members,
// GetText, then what is special to the interface. Leaving out a line shows up only as a link error
// for the members the header declares, so a new class has to repeat the whole set.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMDocument, IXMLDOMDocument)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMDocument)
ZUD_DEFINE_GET_TEXT(CXMLDOMDocument)
ZUD_DEFINE_DOCUMENT_MEMBERS(CXMLDOMDocument)

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMDocument2, IXMLDOMDocument2)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMDocument2)
ZUD_DEFINE_GET_TEXT(CXMLDOMDocument2)
ZUD_DEFINE_DOCUMENT_MEMBERS(CXMLDOMDocument2)
CXMLDOMSchemaCollection CXMLDOMDocument2::GetNamespaces() {
  // Wrapped as the first schema collection interface. GetSchemas below returns its result in a
  // VARIANT instead, and the caller has to clear that one.
  return WrapperOut<CXMLDOMSchemaCollection>([&](auto out) { return p->get_namespaces(out); });
}
// The property name is converted from GBK for the call only, while the returned VARIANT is the
// caller's to clear.
VARIANT CXMLDOMDocument2::GetProperty(const char* name) {
  TempBstr text(name);
  return VariantOut([&](VARIANT* out) { return p->getProperty(text, out); });
}
// An object inside the VARIANT comes with a reference, which VariantClear releases.
VARIANT CXMLDOMDocument2::GetSchemas() {
  return VariantOut([&](VARIANT* out) { return p->get_schemas(out); });
}
// The value arrives as a _variant_t by value, so this function holds its own copy, lends it to the
// call as a VARIANT, and clears it on return or on an exception. The same holds for the other
// _variant_t parameters in these wrappers.
void CXMLDOMDocument2::SetProperty(const char* name, _variant_t value) {
  TempBstr text(name);
  Check(p->setProperty(text, value));
}
// Uses the putref form, which assigns an object reference, in contrast to the put form used for
// plain values.
void CXMLDOMDocument2::SetRefSchemas(_variant_t schemas) { Check(p->putref_schemas(schemas)); }
// The outcome of the validation is in the returned error object. An exception is raised only when
// the HRESULT itself is a failure, so the caller must look at GetErrorCode to learn whether the
// document was found valid.
CXMLDOMParseError CXMLDOMDocument2::Validate() {
  return WrapperOut<CXMLDOMParseError>([&](auto out) { return p->validate(out); });
}

// Element wrapper. Attribute values can be reached in two ways: as a VARIANT with GetAttribute,
// which needs clearing, or as a node with GetAttributeNode, which is reference counted by its
// wrapper.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMElement, IXMLDOMElement)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMElement)
ZUD_DEFINE_GET_TEXT(CXMLDOMElement)
VARIANT CXMLDOMElement::GetAttribute(const char* name) {
  // If the object reports a missing attribute with S_FALSE, no exception is raised; the VARIANT
  // then comes back without a string in it. Check its type before reading bstrVal.
  TempBstr text(name);
  return VariantOut([&](VARIANT* out) { return p->getAttribute(text, out); });
}
// The result may be an empty wrapper when the element has no such attribute. CXMLDOMAttribute has
// the unguarded GetText, so test the wrapper before using it.
CXMLDOMAttribute CXMLDOMElement::GetAttributeNode(const char* name) {
  TempBstr text(name);
  return WrapperOut<CXMLDOMAttribute>([&](auto out) { return p->getAttributeNode(text, out); });
}
// In DOM the search covers the descendants of this element, while the document member of the same
// name covers the whole document.
CXMLDOMNodeList CXMLDOMElement::GetElementsByTagName(const char* tag) {
  TempBstr text(tag);
  return WrapperOut<CXMLDOMNodeList>([&](auto out) { return p->getElementsByTagName(text, out); });
}
// The element's tag name, converted to GBK; the BSTR behind it is already freed when this returns.
CString CXMLDOMElement::GetTagName() {
  return TextOut([&](BSTR* out) { return p->get_tagName(out); });
}
// By the DOM rules this merges neighbouring text nodes below the element, so wrappers held on
// individual text nodes may no longer match the tree afterwards.
void CXMLDOMElement::Normalize() { Check(p->normalize()); }
// Drops the attribute by name and returns nothing; RemoveAttributeNode is the variant that hands
// the removed node back.
void CXMLDOMElement::RemoveAttribute(const char* name) {
  TempBstr text(name);
  Check(p->removeAttribute(text));
}
// The argument is only lent for the call. The returned wrapper owns its own reference, which keeps
// the detached attribute alive for as long as the caller wants it.
CXMLDOMAttribute CXMLDOMElement::RemoveAttributeNode(IXMLDOMAttribute* attribute) {
  return WrapperOut<CXMLDOMAttribute>(
      [&](auto out) { return p->removeAttributeNode(attribute, out); });
}
// The VARIANT value is passed on as it is; only the name goes through the GBK conversion here. A
// string inside the value must therefore already be a BSTR.
void CXMLDOMElement::SetAttribute(const char* name, _variant_t value) {
  TempBstr text(name);
  Check(p->setAttribute(text, value));
}
// In DOM the result is the attribute that was replaced, not the one just set. With no earlier
// attribute of that name it is an empty wrapper.
CXMLDOMAttribute CXMLDOMElement::SetAttributeNode(IXMLDOMAttribute* attribute) {
  return WrapperOut<CXMLDOMAttribute>(
      [&](auto out) { return p->setAttributeNode(attribute, out); });
}

// Attribute wrapper. The value can be read as text with GetText or as a VARIANT with GetValue; the
// text form leaves the caller nothing to free.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMAttribute, IXMLDOMAttribute)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMAttribute)
ZUD_DEFINE_GET_TEXT(CXMLDOMAttribute)
CString CXMLDOMAttribute::GetName() { return TextOut([&](BSTR* out) { return p->get_name(out); }); }
// Returns a VARIANT that the caller must clear, a string value included.
VARIANT CXMLDOMAttribute::GetValue() {
  return VariantOut([&](VARIANT* out) { return p->get_value(out); });
}
// A refused value, for instance of a type the attribute cannot take, comes back as CComException
// through Check.
void CXMLDOMAttribute::SetValue(_variant_t value) { Check(p->put_value(value)); }

// The general character data wrapper. Text, CDATA and comment wrappers receive the same members
// from the macro instead of inheriting from this class, since their p has a different interface
// type.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMCharacterData, IXMLDOMCharacterData)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMCharacterData)
ZUD_DEFINE_GET_TEXT(CXMLDOMCharacterData)
ZUD_DEFINE_CHARACTER_DATA_MEMBERS(CXMLDOMCharacterData)

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMText, IXMLDOMText)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMText)
ZUD_DEFINE_GET_TEXT(CXMLDOMText)
ZUD_DEFINE_CHARACTER_DATA_MEMBERS(CXMLDOMText)
CXMLDOMText CXMLDOMText::SplitText(long offset) {
  // DOM leaves the part before the offset in this node and returns the rest as a new one: "abcdef"
  // split at 2 keeps "ab" here and returns "cdef". The offset counts UTF-16 units, as with the
  // character data members.
  return WrapperOut<CXMLDOMText>([&](auto out) { return p->splitText(offset, out); });
}

// CDATA wrapper, with the same member set as CXMLDOMText, SplitText included.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMCDATASection, IXMLDOMCDATASection)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMCDATASection)
ZUD_DEFINE_GET_TEXT(CXMLDOMCDATASection)
ZUD_DEFINE_CHARACTER_DATA_MEMBERS(CXMLDOMCDATASection)
CXMLDOMText CXMLDOMCDATASection::SplitText(long offset) {
  // The out parameter of this interface method is an IXMLDOMText, so the new part is wrapped as
  // CXMLDOMText even though it was split from a CDATA section.
  return WrapperOut<CXMLDOMText>([&](auto out) { return p->splitText(offset, out); });
}

// Comments take the character data members but have no SplitText. The processing instruction that
// follows gets no character data macro: its interface can read and replace the data as a whole,
// with no editing by offset.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMComment, IXMLDOMComment)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMComment)
ZUD_DEFINE_GET_TEXT(CXMLDOMComment)
ZUD_DEFINE_CHARACTER_DATA_MEMBERS(CXMLDOMComment)

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMProcessingInstruction, IXMLDOMProcessingInstruction)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMProcessingInstruction)
ZUD_DEFINE_GET_TEXT(CXMLDOMProcessingInstruction)
CString CXMLDOMProcessingInstruction::GetData() {
  // The part after the target. In <?name abc?> that is "abc".
  return TextOut([&](BSTR* out) { return p->get_data(out); });
}
// There is no setter to match this one: the target is given at creation, through
// CreateProcessingInstruction of the document wrappers.
CString CXMLDOMProcessingInstruction::GetTarget() {
  return TextOut([&](BSTR* out) { return p->get_target(out); });
}
// Replaces the whole data; the converted string is freed after the call, also when the object
// refuses it.
void CXMLDOMProcessingInstruction::SetData(const char* data) {
  TempBstr text(data);
  Check(p->put_data(text));
}

// A fragment adds nothing to the node members. In DOM, inserting one moves its children into the
// tree and leaves the fragment itself empty, so it has to be filled again before another use.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMDocumentFragment, IXMLDOMDocumentFragment)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMDocumentFragment)
ZUD_DEFINE_GET_TEXT(CXMLDOMDocumentFragment)

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMDocumentType, IXMLDOMDocumentType)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMDocumentType)
ZUD_DEFINE_GET_TEXT(CXMLDOMDocumentType)
CXMLDOMNamedNodeMap CXMLDOMDocumentType::GetEntities() {
  // Gives the entities as a named node map, which may be searched by name or walked by index; test
  // for an empty wrapper first.
  return WrapperOut<CXMLDOMNamedNodeMap>([&](auto out) { return p->get_entities(out); });
}
CString CXMLDOMDocumentType::GetName() {
  return TextOut([&](BSTR* out) { return p->get_name(out); });
}
// Same shape as GetEntities, but for the notations declared in the document type.
CXMLDOMNamedNodeMap CXMLDOMDocumentType::GetNotations() {
  return WrapperOut<CXMLDOMNamedNodeMap>([&](auto out) { return p->get_notations(out); });
}

// Entity wrapper. The identifiers are returned as VARIANTs rather than as text, so a missing
// identifier can be told from an empty one by the VARIANT type.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMEntity, IXMLDOMEntity)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMEntity)
ZUD_DEFINE_GET_TEXT(CXMLDOMEntity)
CString CXMLDOMEntity::GetNotationName() {
  return TextOut([&](BSTR* out) { return p->get_notationName(out); });
}
// The caller clears the VARIANT; a string in it is UTF-16, unlike the GBK text that the CString
// getters return.
VARIANT CXMLDOMEntity::GetPublicId() {
  return VariantOut([&](VARIANT* out) { return p->get_publicId(out); });
}
// Same ownership as GetPublicId: the VARIANT belongs to the caller.
VARIANT CXMLDOMEntity::GetSystemId() {
  return VariantOut([&](VARIANT* out) { return p->get_systemId(out); });
}

// Adds nothing to the node members. An entity reference is created through CreateEntityReference
// of the document wrappers.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMEntityReference, IXMLDOMEntityReference)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMEntityReference)
ZUD_DEFINE_GET_TEXT(CXMLDOMEntityReference)

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMNotation, IXMLDOMNotation)
ZUD_DEFINE_NODE_MEMBERS(CXMLDOMNotation)
ZUD_DEFINE_GET_TEXT(CXMLDOMNotation)
VARIANT CXMLDOMNotation::GetPublicId() {
  // As with CXMLDOMEntity, look at the VARIANT type before reading a string from it, and clear it
  // afterwards.
  return VariantOut([&](VARIANT* out) { return p->get_publicId(out); });
}
VARIANT CXMLDOMNotation::GetSystemId() {
  return VariantOut([&](VARIANT* out) { return p->get_systemId(out); });
}

// Node lists have neither node members nor GetText: the basics and the list members make up the
// whole class.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMNodeList, IXMLDOMNodeList)
ZUD_DEFINE_LIST_MEMBERS(CXMLDOMNodeList)

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMSelection, IXMLDOMSelection)
ZUD_DEFINE_LIST_MEMBERS(CXMLDOMSelection)
CXMLDOMSelection CXMLDOMSelection::Clone() {
  // Copying the wrapper shares one selection object, and with it the position that NextNode moves.
  // Clone asks the object for a separate selection, which is the way to walk the same nodes twice
  // independently.
  return WrapperOut<CXMLDOMSelection>([&](auto out) { return p->clone(out); });
}
// The node that the selection expression is evaluated against; SetRefContext is its counterpart.
CXMLDOMNode CXMLDOMSelection::GetContext() {
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_context(out); });
}
CString CXMLDOMSelection::GetExpr() { return TextOut([&](BSTR* out) { return p->get_expr(out); }); }
// The returned VARIANT has to be cleared by the caller.
VARIANT CXMLDOMSelection::GetProperty(const char* name) {
  TempBstr text(name);
  return VariantOut([&](VARIANT* out) { return p->getProperty(text, out); });
}
// The answer is a node and not a flag, so test whether the wrapper is empty. The argument is lent
// for the call only.
CXMLDOMNode CXMLDOMSelection::Matches(IXMLDOMNode* node) {
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->matches(node, out); });
}
// Shows the node that NextNode would return without moving the position, so repeated calls see the
// same node. It is empty at the end of the selection.
CXMLDOMNode CXMLDOMSelection::PeekNode() {
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->peekNode(out); });
}
// Takes the selected nodes out of their document, not just out of the selection, so this changes
// the tree.
void CXMLDOMSelection::RemoveAll() { Check(p->removeAll()); }
// Like NextNode, but the node is also taken out of its document. The returned wrapper keeps it
// alive.
CXMLDOMNode CXMLDOMSelection::RemoveNext() {
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->removeNext(out); });
}
// Replaces the query of an existing selection. An expression that the object rejects raises
// CComException.
void CXMLDOMSelection::SetExpr(const char* expr) {
  TempBstr text(expr);
  Check(p->put_expr(text));
}
// Name and value follow the same rules as in CXMLDOMDocument2::SetProperty.
void CXMLDOMSelection::SetProperty(const char* name, _variant_t value) {
  TempBstr text(name);
  Check(p->setProperty(text, value));
}
// A putref call on a borrowed pointer: the caller keeps its own reference and remains responsible
// for it.
void CXMLDOMSelection::SetRefContext(IXMLDOMNode* context) { Check(p->putref_context(context)); }

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMNamedNodeMap, IXMLDOMNamedNodeMap)
ZUD_DEFINE_LIST_MEMBERS(CXMLDOMNamedNodeMap)
CXMLDOMNode CXMLDOMNamedNodeMap::GetNamedItem(const char* name) {
  // The result is a CXMLDOMNode, so GetText can be called on it directly and gives an empty text
  // when the item is missing. Where a missing attribute and an empty one must be told apart, test
  // the wrapper first.
  TempBstr text(name);
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->getNamedItem(text, out); });
}
// Looks an item up by local name and namespace URI, in that order. Swapping the two still
// compiles, as both are plain strings.
CXMLDOMNode CXMLDOMNamedNodeMap::GetQualifiedItem(const char* name, const char* ns) {
  TempBstr name_text(name);
  TempBstr ns_text(ns);
  return WrapperOut<CXMLDOMNode>(
      [&](auto out) { return p->getQualifiedItem(name_text, ns_text, out); });
}
// Returns the removed node, which stays alive through the wrapper. For an attribute map this takes
// the attribute off the element.
CXMLDOMNode CXMLDOMNamedNodeMap::RemoveNamedItem(const char* name) {
  TempBstr text(name);
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->removeNamedItem(text, out); });
}
// Takes its arguments in the same order as GetQualifiedItem: the name first, then the namespace
// URI.
CXMLDOMNode CXMLDOMNamedNodeMap::RemoveQualifiedItem(const char* name, const char* ns) {
  TempBstr name_text(name);
  TempBstr ns_text(ns);
  return WrapperOut<CXMLDOMNode>(
      [&](auto out) { return p->removeQualifiedItem(name_text, ns_text, out); });
}
// Adds or replaces an item under the name the node itself carries, which is why no name is passed.
CXMLDOMNode CXMLDOMNamedNodeMap::SetNamedItem(IXMLDOMNode* item) {
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->setNamedItem(item, out); });
}

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMImplementation, IXMLDOMImplementation)
int CXMLDOMImplementation::HasFeature(const char* feature, const char* version) {
  // Both strings need a named local, since their BSTRs have to stay valid until the call inside
  // BoolOut has returned.
  TempBstr feature_text(feature);
  TempBstr version_text(version);
  return BoolOut(
      [&](VARIANT_BOOL* out) { return p->hasFeature(feature_text, version_text, out); });
}

// Parse error wrapper. A failed Load or LoadXML returns zero instead of throwing for malformed
// XML, and these getters then tell what went wrong.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMParseError, IXMLDOMParseError)
long CXMLDOMParseError::GetErrorCode() {
  // Zero means that no parse error was recorded. It is the code to test, because the getters
  // themselves succeed in either case.
  return ValueOut<long>([&](long* out) { return p->get_errorCode(out); });
}
// The position counted from the start of the input, whereas GetLine and GetLinepos give the place
// by line and by column.
long CXMLDOMParseError::GetFilepos() {
  return ValueOut<long>([&](long* out) { return p->get_filepos(out); });
}
long CXMLDOMParseError::GetLine() {
  return ValueOut<long>([&](long* out) { return p->get_line(out); });
}
long CXMLDOMParseError::GetLinepos() {
  return ValueOut<long>([&](long* out) { return p->get_linepos(out); });
}
// The message is converted to GBK for display; decisions are better based on GetErrorCode than on
// this text.
CString CXMLDOMParseError::GetReason() {
  return TextOut([&](BSTR* out) { return p->get_reason(out); });
}
// The source text of the line with the error, which together with GetLinepos lets a caller point
// at the spot.
CString CXMLDOMParseError::GetSrcText() {
  return TextOut([&](BSTR* out) { return p->get_srcText(out); });
}
CString CXMLDOMParseError::GetUrl() { return TextOut([&](BSTR* out) { return p->get_url(out); }); }

// Both schema collection classes get the same macro members, each calling through its own
// interface. The second adds the declaration, schema and validation calls defined below.
ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMSchemaCollection, IXMLDOMSchemaCollection)
ZUD_DEFINE_SCHEMA_COLLECTION_MEMBERS(CXMLDOMSchemaCollection)

ZUD_DEFINE_WRAPPER_BASICS(CXMLDOMSchemaCollection2, IXMLDOMSchemaCollection2)
ZUD_DEFINE_SCHEMA_COLLECTION_MEMBERS(CXMLDOMSchemaCollection2)
ISchemaItem* CXMLDOMSchemaCollection2::GetDeclaration(IXMLDOMNode* node) {
  // An unwrapped interface: the caller must Release the result, and should check it for null
  // first.
  return RawOut<ISchemaItem>([&](ISchemaItem** out) { return p->getDeclaration(node, out); });
}
// Takes a namespace URI in GBK and hands out a bare ISchema reference, to be released by the
// caller like that of GetDeclaration.
ISchema* CXMLDOMSchemaCollection2::GetSchema(const char* ns) {
  TempBstr text(ns);
  return RawOut<ISchema>([&](ISchema** out) { return p->getSchema(text, out); });
}
// Returns a raw VARIANT_BOOL, so true normally reads as -1.
int CXMLDOMSchemaCollection2::GetValidateOnLoad() {
  return BoolOut([&](VARIANT_BOOL* out) { return p->get_validateOnLoad(out); });
}
void CXMLDOMSchemaCollection2::SetValidateOnLoad(int validate) {
  Check(p->put_validateOnLoad(BoolIn(validate)));
}
// There is no result to inspect: a failure to validate shows up as CComException.
// CXMLDOMDocument2::Validate differs by returning an error object.
void CXMLDOMSchemaCollection2::Validate() { Check(p->validate()); }

// Template and processor work as a pair: set the stylesheet on the template, create a processor
// from it, then give that processor its input and parameters and transform.
ZUD_DEFINE_WRAPPER_BASICS(CXSLTemplate, IXSLTemplate)
CXSLProcessor CXSLTemplate::CreateProcessor() {
  // The stylesheet should be set before this call, since the processor is created for the
  // stylesheet the template holds. One template can give out several processors, each with its own
  // input and parameters.
  return WrapperOut<CXSLProcessor>([&](auto out) { return p->createProcessor(out); });
}
CXMLDOMNode CXSLTemplate::GetStylesheet() {
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_stylesheet(out); });
}
// The stylesheet is passed as a borrowed pointer in a putref call. A document the object can't use
// as a stylesheet is refused with a failure code and so with an exception.
void CXSLTemplate::SetRefStylesheet(IXMLDOMNode* stylesheet) {
  Check(p->putref_stylesheet(stylesheet));
}

// One transformation is run in this order: SetInput, optional AddParameter and SetStartMode,
// Transform, then GetOutput.
ZUD_DEFINE_WRAPPER_BASICS(CXSLProcessor, IXSLProcessor)
void CXSLProcessor::AddObject(IDispatch* object, const char* ns) {
  TempBstr text(ns);
  Check(p->addObject(object, text));
}
// The value stands between the name and the namespace, matching the order of the COM method. It is
// passed on as a VARIANT, so its type reaches the stylesheet side unconverted.
void CXSLProcessor::AddParameter(const char* name, _variant_t value, const char* ns) {
  TempBstr name_text(name);
  TempBstr ns_text(ns);
  Check(p->addParameter(name_text, value, ns_text));
}
VARIANT CXSLProcessor::GetInput() {
  return VariantOut([&](VARIANT* out) { return p->get_input(out); });
}
// Meant to be read after Transform. If it holds a string, that is UTF-16 and not GBK, and the
// caller has to clear the VARIANT.
VARIANT CXSLProcessor::GetOutput() {
  return VariantOut([&](VARIANT* out) { return p->get_output(out); });
}
// Goes back from the processor to its template; the wrapper holds a reference, so the template
// stays alive even if the processor is released.
CXSLTemplate CXSLProcessor::GetOwnerTemplate() {
  return WrapperOut<CXSLTemplate>([&](auto out) { return p->get_ownerTemplate(out); });
}
long CXSLProcessor::GetReadyState() {
  return ValueOut<long>([&](long* out) { return p->get_readyState(out); });
}
// The mode name alone; its namespace is a separate property, read by GetStartModeURI, although
// SetStartMode takes both together.
CString CXSLProcessor::GetStartMode() {
  return TextOut([&](BSTR* out) { return p->get_startMode(out); });
}
CString CXSLProcessor::GetStartModeURI() {
  return TextOut([&](BSTR* out) { return p->get_startModeURI(out); });
}
CXMLDOMNode CXSLProcessor::GetStylesheet() {
  return WrapperOut<CXMLDOMNode>([&](auto out) { return p->get_stylesheet(out); });
}
void CXSLProcessor::Reset() { Check(p->reset()); }
// The input is lent as a VARIANT: a node goes in as its interface pointer, and the _variant_t
// drops its own reference when this function returns.
void CXSLProcessor::SetInput(_variant_t input) { Check(p->put_input(input)); }
// Chooses where the result goes, so it has to be called before Transform.
void CXSLProcessor::SetOutput(_variant_t output) { Check(p->put_output(output)); }
// The order is mode first, then namespace; both are converted for the duration of the call.
void CXSLProcessor::SetStartMode(const char* mode, const char* ns) {
  TempBstr mode_text(mode);
  TempBstr ns_text(ns);
  Check(p->setStartMode(mode_text, ns_text));
}
// Nonzero when the transformation is finished; the value is -1 for VARIANT_TRUE. Errors in the
// transformation come as CComException and not as a zero result.
int CXSLProcessor::Transform() {
  return BoolOut([&](VARIANT_BOOL* out) { return p->transform(out); });
}

// Both request classes share the HTTP macro. The server class further down adds options, timeouts
// and waiting, which the client interface doesn't offer.
ZUD_DEFINE_WRAPPER_BASICS(CXMLHTTPRequest, IXMLHTTPRequest)
ZUD_DEFINE_HTTP_MEMBERS(CXMLHTTPRequest)

ZUD_DEFINE_WRAPPER_BASICS(CServerXMLHTTPRequest, IServerXMLHTTPRequest)
ZUD_DEFINE_HTTP_MEMBERS(CServerXMLHTTPRequest)
VARIANT CServerXMLHTTPRequest::GetOption(SERVERXMLHTTP_OPTION option) {
  // The option selects the type of the returned VARIANT, which the caller clears.
  return VariantOut([&](VARIANT* out) { return p->getOption(option, out); });
}
void CServerXMLHTTPRequest::SetOption(SERVERXMLHTTP_OPTION option, _variant_t value) {
  Check(p->setOption(option, value));
}
// Four times in milliseconds, passed on without any check here. As all four are long, mixing up
// the order compiles without complaint: resolve, connect, send, receive.
void CServerXMLHTTPRequest::SetTimeouts(long resolve, long connect, long send, long receive) {
  Check(p->setTimeouts(resolve, connect, send, receive));
}
// For requests opened as asynchronous. The time is given in seconds, unlike the milliseconds of
// SetTimeouts, and a zero result means that it ran out before the response was complete.
int CServerXMLHTTPRequest::WaitForResponse(_variant_t seconds) {
  return BoolOut([&](VARIANT_BOOL* out) { return p->waitForResponse(seconds, out); });
}

namespace {

// Creates an object of `clsid` as `I`; any result but S_OK raises CComException.
template <class I>
I* Create(REFCLSID clsid, IUnknown* outer, unsigned long context) {
  // Stays null if creation fails without storing anything, which the release on the error path
  // depends on.
  I* out = nullptr;
  HRESULT hr = ::CoCreateInstance(clsid, outer, context, ComIid<I>::Get(),
                                  reinterpret_cast<void**>(&out));
  // Stricter than Check on purpose of the test against S_OK: a success code such as S_FALSE is
  // refused here too, so a caller never gets a half-successful creation.
  if (hr != S_OK) {
    // A call that ended in another success code may have stored an object, and nobody else would
    // release it once the exception is thrown.
    if (out) out->Release();
    CComException::Throw(hr);
  }
  // The single reference from CoCreateInstance goes to the caller, who either puts it in a wrapper
  // with add_ref 0 or releases it by hand.
  return out;
}

}  // namespace

// Defines a factory class bound to one class id. CreateXMLDOMDocument2 returns a wrapper that
// releases itself, whereas CreateXMLDOMDocumentEvents returns a bare pointer that the caller must
// Release. Assignment copies nothing and just returns the object. Both creators go through Create,
// so an unregistered class id or an unsupported interface raises CComException.
#define ZUD_DEFINE_DOCUMENT_FACTORY(cls, clsid)                                              \
  cls& cls::operator=(const cls&) { return *this; }                                          \
  CXMLDOMDocument2 cls::CreateXMLDOMDocument2(IUnknown* outer, unsigned long context) {      \
    return CXMLDOMDocument2(Create<IXMLDOMDocument2>(clsid, outer, context), 0);             \
  }                                                                                          \
  XMLDOMDocumentEvents* cls::CreateXMLDOMDocumentEvents(IUnknown* outer,                     \
                                                        unsigned long context) {             \
    return Create<XMLDOMDocumentEvents>(clsid, outer, context);                              \
  }
// One factory per class id, with the version in the class name matching the one in the id. A
// factory works only where its id is registered; there is no fallback to another version. The
// schema cache, template and client HTTP factories that follow return wrappers in the same way,
// but the server HTTP ones return a bare IServerXMLHTTPRequest2, which the caller has to Release.
ZUD_DEFINE_DOCUMENT_FACTORY(CDOMDocumentClass, CLSID_DOMDocument)
ZUD_DEFINE_DOCUMENT_FACTORY(CDOMDocument26Class, CLSID_DOMDocument26)
ZUD_DEFINE_DOCUMENT_FACTORY(CDOMDocument30Class, CLSID_DOMDocument30)
ZUD_DEFINE_DOCUMENT_FACTORY(CDOMDocument40Class, CLSID_DOMDocument40)
ZUD_DEFINE_DOCUMENT_FACTORY(CDOMDocument60Class, CLSID_DOMDocument60)
ZUD_DEFINE_DOCUMENT_FACTORY(CFreeThreadedDOMDocumentClass, CLSID_FreeThreadedDOMDocument)
ZUD_DEFINE_DOCUMENT_FACTORY(CFreeThreadedDOMDocument26Class, CLSID_FreeThreadedDOMDocument26)
ZUD_DEFINE_DOCUMENT_FACTORY(CFreeThreadedDOMDocument30Class, CLSID_FreeThreadedDOMDocument30)
ZUD_DEFINE_DOCUMENT_FACTORY(CFreeThreadedDOMDocument40Class, CLSID_FreeThreadedDOMDocument40)

#define ZUD_DEFINE_WRAPPER_FACTORY(cls, member, W, clsid)                                    \
  cls& cls::operator=(const cls&) { return *this; }                                          \
  W cls::member(IUnknown* outer, unsigned long context) {                                    \
    return W(Create<W::InterfaceType>(clsid, outer, context), 0);                            \
  }
ZUD_DEFINE_WRAPPER_FACTORY(CXMLSchemaCacheClass, CreateXMLDOMSchemaCollection,
                           CXMLDOMSchemaCollection, CLSID_XMLSchemaCache)
ZUD_DEFINE_WRAPPER_FACTORY(CXMLSchemaCache26Class, CreateXMLDOMSchemaCollection,
                           CXMLDOMSchemaCollection, CLSID_XMLSchemaCache26)
ZUD_DEFINE_WRAPPER_FACTORY(CXMLSchemaCache30Class, CreateXMLDOMSchemaCollection,
                           CXMLDOMSchemaCollection, CLSID_XMLSchemaCache30)
ZUD_DEFINE_WRAPPER_FACTORY(CXMLSchemaCache40Class, CreateXMLDOMSchemaCollection2,
                           CXMLDOMSchemaCollection2, CLSID_XMLSchemaCache40)
ZUD_DEFINE_WRAPPER_FACTORY(CXSLTemplateClass, CreateXSLTemplate, CXSLTemplate,
                           CLSID_XSLTemplate)
ZUD_DEFINE_WRAPPER_FACTORY(CXSLTemplate26Class, CreateXSLTemplate, CXSLTemplate,
                           CLSID_XSLTemplate26)
ZUD_DEFINE_WRAPPER_FACTORY(CXSLTemplate30Class, CreateXSLTemplate, CXSLTemplate,
                           CLSID_XSLTemplate30)
ZUD_DEFINE_WRAPPER_FACTORY(CXSLTemplate40Class, CreateXSLTemplate, CXSLTemplate,
                           CLSID_XSLTemplate40)
ZUD_DEFINE_WRAPPER_FACTORY(CXMLHTTPClass, CreateXMLHTTPRequest, CXMLHTTPRequest, CLSID_XMLHTTP)
ZUD_DEFINE_WRAPPER_FACTORY(CXMLHTTP26Class, CreateXMLHTTPRequest, CXMLHTTPRequest,
                           CLSID_XMLHTTP26)
ZUD_DEFINE_WRAPPER_FACTORY(CXMLHTTP30Class, CreateXMLHTTPRequest, CXMLHTTPRequest,
                           CLSID_XMLHTTP30)
ZUD_DEFINE_WRAPPER_FACTORY(CXMLHTTP40Class, CreateXMLHTTPRequest, CXMLHTTPRequest,
                           CLSID_XMLHTTP40)

#define ZUD_DEFINE_SERVER_HTTP_FACTORY(cls, clsid)                                           \
  cls& cls::operator=(const cls&) { return *this; }                                          \
  IServerXMLHTTPRequest2* cls::CreateServerXMLHTTPRequest2(IUnknown* outer,                  \
                                                           unsigned long context) {          \
    return Create<IServerXMLHTTPRequest2>(clsid, outer, context);                            \
  }
ZUD_DEFINE_SERVER_HTTP_FACTORY(CServerXMLHTTPClass, CLSID_ServerXMLHTTP)
ZUD_DEFINE_SERVER_HTTP_FACTORY(CServerXMLHTTP30Class, CLSID_ServerXMLHTTP30)
ZUD_DEFINE_SERVER_HTTP_FACTORY(CServerXMLHTTP40Class, CLSID_ServerXMLHTTP40)

}  // namespace zud_base

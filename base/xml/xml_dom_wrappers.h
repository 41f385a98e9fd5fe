// Wrappers of the XML document services: one class per interface, each member forwarding to
// exactly one COM method. Texts cross as GBK byte strings (CString out, const char* in);
// a negative result raises CComException (by pointer) and leaves the wrapper unchanged;
// S_FALSE is success, and a null interface out gives an empty wrapper. Returned wrappers own
// the reference the call handed out; raw interface results belong to the caller; VARIANT
// results are owned and cleared by the caller.
// Factory classes create the objects by class id and raise CComException for any result but
// S_OK. The wrappers add no locking: the threading rules are those of the object behind.
#ifndef ZUD_BASE_XML_XML_DOM_WRAPPERS_H_
#define ZUD_BASE_XML_XML_DOM_WRAPPERS_H_

#include "compat/com.h"
#include "compat/com_support.h"
#include "compat/cstring.h"
#include "compat/msxml.h"
#include "xml/com_calling_wrapper.h"
#include "xml/com_exception.h"
#include "zud_export.h"

namespace zud_base {

// Declares calling wrappers over the XML interfaces and the factories that create the objects
// behind them. Each wrapper derives directly from CInterfaceCallingWrapper, so the COM relation
// "an element is a node" does not exist between the C++ classes; shared members are repeated
// through the member-list macros instead. A factory yields a document, the document creates or
// finds nodes, and those nodes go back into calls as raw interface pointers, which convert
// implicitly from derived to base interface. Stylesheet work runs from template to processor, HTTP
// work from Open through Send to the response getters. The forward declarations let members return
// classes that are defined further down.
class CXMLDOMNode;
class CXMLDOMDocument;
class CXMLDOMDocument2;
class CXMLDOMElement;
class CXMLDOMAttribute;
class CXMLDOMCharacterData;
class CXMLDOMText;
class CXMLDOMCDATASection;
class CXMLDOMComment;
class CXMLDOMProcessingInstruction;
class CXMLDOMDocumentFragment;
class CXMLDOMDocumentType;
class CXMLDOMEntity;
class CXMLDOMEntityReference;
class CXMLDOMNotation;
class CXMLDOMNodeList;
class CXMLDOMSelection;
class CXMLDOMNamedNodeMap;
class CXMLDOMImplementation;
class CXMLDOMParseError;
class CXMLDOMSchemaCollection;
class CXMLDOMSchemaCollection2;
class CXSLTemplate;
class CXSLProcessor;
class CXMLHTTPRequest;
class CServerXMLHTTPRequest;

// Node members.
#define ZUD_XML_NODE_MEMBERS                                          \
  CXMLDOMNode AppendChild(IXMLDOMNode* new_child);                    \
  CXMLDOMNode CloneNode(int deep);                                    \
  CXMLDOMNamedNodeMap GetAttributes();                                \
  CString GetBaseName();                                              \
  CXMLDOMNodeList GetChildNodes();                                    \
  VARIANT GetDataType();                                              \
  CXMLDOMNode GetDefinition();                                        \
  CXMLDOMNode GetFirstChild();                                        \
  CXMLDOMNode GetLastChild();                                         \
  CString GetNamespaceURI();                                          \
  CXMLDOMNode GetNextSibling();                                       \
  CString GetNodeName();                                              \
  DOMNodeType GetNodeType();                                          \
  CString GetNodeTypeString();                                        \
  VARIANT GetNodeTypedValue();                                        \
  VARIANT GetNodeValue();                                             \
  CXMLDOMDocument GetOwnerDocument();                                 \
  CXMLDOMNode GetParentNode();                                        \
  int GetParsed();                                                    \
  CString GetPrefix();                                                \
  CXMLDOMNode GetPreviousSibling();                                   \
  int GetSpecified();                                                 \
  CString GetText();                                                  \
  CString GetXml();                                                   \
  int HasChildNodes();                                                \
  CXMLDOMNode InsertBefore(IXMLDOMNode* new_child, _variant_t ref_child); \
  CXMLDOMNode RemoveChild(IXMLDOMNode* child);                        \
  CXMLDOMNode ReplaceChild(IXMLDOMNode* new_child, IXMLDOMNode* old_child); \
  CXMLDOMNodeList SelectNodes(const char* query);                     \
  CXMLDOMNode SelectSingleNode(const char* query);                    \
  void SetDataType(const char* type);                                 \
  void SetNodeTypedValue(_variant_t value);                           \
  void SetNodeValue(_variant_t value);                                \
  void SetText(const char* text);                                     \
  CString TransformNode(IXMLDOMNode* stylesheet);                     \
  void TransformNodeToObject(IXMLDOMNode* stylesheet, _variant_t output);

// Document members.
#define ZUD_XML_DOCUMENT_MEMBERS                                                      \
  void Abort();                                                                       \
  CXMLDOMAttribute CreateAttribute(const char* name);                                 \
  CXMLDOMCDATASection CreateCDATASection(const char* data);                           \
  CXMLDOMComment CreateComment(const char* data);                                     \
  CXMLDOMDocumentFragment CreateDocumentFragment();                                   \
  CXMLDOMElement CreateElement(const char* tag);                                      \
  CXMLDOMEntityReference CreateEntityReference(const char* name);                     \
  CXMLDOMNode CreateNode(_variant_t type, const char* name, const char* ns);          \
  CXMLDOMProcessingInstruction CreateProcessingInstruction(const char* target,        \
                                                           const char* data);         \
  CXMLDOMText CreateTextNode(const char* data);                                       \
  int GetAsync();                                                                     \
  CXMLDOMDocumentType GetDoctype();                                                   \
  CXMLDOMElement GetDocumentElement();                                                \
  CXMLDOMNodeList GetElementsByTagName(const char* tag);                              \
  CXMLDOMImplementation GetImplementation();                                          \
  CXMLDOMParseError GetParseError();                                                  \
  int GetPreserveWhiteSpace();                                                        \
  long GetReadyState();                                                               \
  int GetResolveExternals();                                                          \
  CString GetUrl();                                                                   \
  int GetValidateOnParse();                                                           \
  int Load(_variant_t source);                                                        \
  int LoadXML(const char* xml);                                                       \
  CXMLDOMNode NodeFromID(const char* id);                                             \
  void Save(_variant_t destination);                                                  \
  void SetAsync(int async);                                                           \
  void SetOndataavailable(_variant_t handler);                                        \
  void SetOnreadystatechange(_variant_t handler);                                     \
  void SetOntransformnode(_variant_t handler);                                        \
  void SetPreserveWhiteSpace(int preserve);                                           \
  void SetRefDocumentElement(IXMLDOMElement* element);                                \
  void SetResolveExternals(int resolve);                                              \
  void SetValidateOnParse(int validate);

// Members of the second document interface.
#define ZUD_XML_DOCUMENT2_MEMBERS                         \
  CXMLDOMSchemaCollection GetNamespaces();                \
  VARIANT GetProperty(const char* name);                  \
  VARIANT GetSchemas();                                   \
  void SetProperty(const char* name, _variant_t value);   \
  void SetRefSchemas(_variant_t schemas);                 \
  CXMLDOMParseError Validate();

// Character-data members.
#define ZUD_XML_CHARACTER_DATA_MEMBERS                        \
  void AppendData(const char* data);                          \
  void DeleteData(long offset, long count);                   \
  CString GetData();                                          \
  long GetLength();                                           \
  void InsertData(long offset, const char* data);             \
  void ReplaceData(long offset, long count, const char* data); \
  void SetData(const char* data);                             \
  CString SubstringData(long offset, long count);

// List members.
#define ZUD_XML_LIST_MEMBERS      \
  CXMLDOMNode GetItem(long index); \
  long GetLength();               \
  IUnknown* Get_newEnum();        \
  CXMLDOMNode NextNode();         \
  void Reset();

// Schema-collection members.
#define ZUD_XML_SCHEMA_COLLECTION_MEMBERS               \
  void Add(const char* uri, _variant_t schema);         \
  void AddCollection(IXMLDOMSchemaCollection* other);   \
  CXMLDOMNode Get(const char* uri);                     \
  long GetLength();                                     \
  CString GetNamespaceURI(long index);                  \
  IUnknown* Get_newEnum();                              \
  void Remove(const char* uri);

// HTTP request members.
#define ZUD_XML_HTTP_MEMBERS                                                          \
  void Abort();                                                                       \
  CString GetAllResponseHeaders();                                                    \
  long GetReadyState();                                                               \
  VARIANT GetResponseBody();                                                          \
  CString GetResponseHeader(const char* header);                                      \
  VARIANT GetResponseStream();                                                        \
  CString GetResponseText();                                                          \
  IDispatch* GetResponseXML();                                                        \
  long GetStatus();                                                                   \
  CString GetStatusText();                                                            \
  void Open(const char* method, const char* url, _variant_t async, _variant_t user,   \
            _variant_t password);                                                     \
  void Send(_variant_t body);                                                         \
  void SetOnreadystatechange(IDispatch* handler);                                     \
  void SetRequestHeader(const char* header, const char* value);

// The constructors and assignment every wrapper class has, with its base's behaviour.
#define ZUD_XML_WRAPPER_BASICS(cls, I)                                  \
 public:                                                                \
  cls();                                                                \
  cls(I* ptr, int add_ref);                                             \
  cls(const cls& other);                                                \
  cls& operator=(const cls& other);                                     \
  ~cls() override;

// Generic view of a tree node. Inserting a node that already sits in a tree moves it, because a
// node has one parent at a time; use CloneNode first to keep the original in place. A nonzero deep
// copies the whole subtree, zero the node without its children, and the clone has no parent until
// it is inserted. InsertBefore with a null ref_child appends at the end. GetNodeValue gives a null
// VARIANT for an element; its text comes from GetText, which joins the text of the descendants.
class ZUD_BASE_EXPORT CXMLDOMNode : public CInterfaceCallingWrapper<IXMLDOMNode> {
  // Must come first in the class body: the macro begins with "public:", and the member lists after
  // it rely on that access, since a class is private by default.
  ZUD_XML_WRAPPER_BASICS(CXMLDOMNode, IXMLDOMNode)
  ZUD_XML_NODE_MEMBERS
};

// Create calls return detached nodes that belong to the document but appear in no tree until
// AppendChild or InsertBefore places them. Loading is asynchronous by default, so call SetAsync(0)
// before Load when the tree is read right after it. Malformed XML makes Load and LoadXML return 0
// with a non-negative result, so no exception is raised: test the return value and ask
// GetParseError for the cause. GetDocumentElement gives an empty wrapper while there is no root,
// and so does GetOwnerDocument, as a document has no owner.
class ZUD_BASE_EXPORT CXMLDOMDocument : public CInterfaceCallingWrapper<IXMLDOMDocument> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMDocument, IXMLDOMDocument)
  ZUD_XML_NODE_MEMBERS
  ZUD_XML_DOCUMENT_MEMBERS
};

// Adds schemas, named properties and validation on demand. Properties that steer queries, such as
// SelectionLanguage and SelectionNamespaces, have to be set before the SelectNodes or
// SelectSingleNode call they should affect. Schemas attached before Load are used while parsing if
// validation on parse is on; Validate checks the tree already in memory. An invalid tree is
// reported through the returned error object, not by an exception, whereas calling Validate during
// an unfinished asynchronous load fails and raises.
class ZUD_BASE_EXPORT CXMLDOMDocument2 : public CInterfaceCallingWrapper<IXMLDOMDocument2> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMDocument2, IXMLDOMDocument2)
  ZUD_XML_NODE_MEMBERS
  ZUD_XML_DOCUMENT_MEMBERS
  ZUD_XML_DOCUMENT2_MEMBERS
};

// Attributes can be reached as plain values by name or as attribute nodes; the node forms are
// needed to keep, move or inspect the attribute object itself.
class ZUD_BASE_EXPORT CXMLDOMElement : public CInterfaceCallingWrapper<IXMLDOMElement> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMElement, IXMLDOMElement)
  ZUD_XML_NODE_MEMBERS
  VARIANT GetAttribute(const char* name);
  // A missing attribute gives an empty wrapper, so test it before calling through it.
  CXMLDOMAttribute GetAttributeNode(const char* name);
  // Searches all descendants in document order, not just direct children, and "*" matches every
  // element. For a root holding one "a" that itself contains another "a", the list has two
  // entries.
  CXMLDOMNodeList GetElementsByTagName(const char* tag);
  // Returns the qualified name, prefix included: "p:item" stays "p:item", while GetBaseName gives
  // "item".
  CString GetTagName();
  // Merges neighbouring text nodes below this element. Text nodes "ab" and "cd" side by side
  // become one node "abcd", so wrappers held on the separate pieces should be fetched again
  // afterwards.
  void Normalize();
  void RemoveAttribute(const char* name);
  // Takes the attribute node itself rather than a name, and hands it back detached so it can be
  // attached to another element.
  CXMLDOMAttribute RemoveAttributeNode(IXMLDOMAttribute* attribute);
  // Creates the attribute if it is absent and overwrites its value otherwise, so no existence
  // check is needed beforehand.
  void SetAttribute(const char* name, _variant_t value);
  // Returns the attribute that was replaced. When the name was new there is nothing to return and
  // the wrapper is empty, which is the normal outcome and not an error.
  CXMLDOMAttribute SetAttributeNode(IXMLDOMAttribute* attribute);
};

// An attribute is not a child of its element in the DOM, so GetParentNode and the sibling getters
// give empty wrappers here; keep the element separately if it is needed later.
class ZUD_BASE_EXPORT CXMLDOMAttribute : public CInterfaceCallingWrapper<IXMLDOMAttribute> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMAttribute, IXMLDOMAttribute)
  ZUD_XML_NODE_MEMBERS
  CString GetName();
  VARIANT GetValue();
  void SetValue(_variant_t value);
};

// Offsets and counts are zero-based and measured in UTF-16 units of the stored text, not in bytes
// of the GBK strings that cross this interface. One Chinese character followed by "a" takes three
// bytes in the CString from GetData, yet GetLength returns 2 and "a" is at offset 1. Never derive
// an offset from a CString length unless the text is pure ASCII. A count reaching past the end is
// cut at the end.
class ZUD_BASE_EXPORT CXMLDOMCharacterData
    : public CInterfaceCallingWrapper<IXMLDOMCharacterData> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMCharacterData, IXMLDOMCharacterData)
  ZUD_XML_NODE_MEMBERS
  ZUD_XML_CHARACTER_DATA_MEMBERS
};

// SplitText cuts this node at a UTF-16 offset and inserts the remainder as its next sibling.
// Splitting "abcdef" at 2 leaves "ab" here and returns a node holding "cdef"; Normalize on the
// parent element joins them again.
class ZUD_BASE_EXPORT CXMLDOMText : public CInterfaceCallingWrapper<IXMLDOMText> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMText, IXMLDOMText)
  ZUD_XML_NODE_MEMBERS
  ZUD_XML_CHARACTER_DATA_MEMBERS
  CXMLDOMText SplitText(long offset);
};

// SplitText is typed as returning CXMLDOMText because the COM method is inherited from the text
// interface.
class ZUD_BASE_EXPORT CXMLDOMCDATASection : public CInterfaceCallingWrapper<IXMLDOMCDATASection> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMCDATASection, IXMLDOMCDATASection)
  ZUD_XML_NODE_MEMBERS
  ZUD_XML_CHARACTER_DATA_MEMBERS
  CXMLDOMText SplitText(long offset);
};

// Shares the character-data members, and with them the UTF-16 offset rule, but has no SplitText.
class ZUD_BASE_EXPORT CXMLDOMComment : public CInterfaceCallingWrapper<IXMLDOMComment> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMComment, IXMLDOMComment)
  ZUD_XML_NODE_MEMBERS
  ZUD_XML_CHARACTER_DATA_MEMBERS
};

// The target is the first word of the instruction and the data is what follows it. For "print
// page=2" the target is "print" and the data "page=2". SetData replaces only the data; the target
// is fixed when the node is created.
class ZUD_BASE_EXPORT CXMLDOMProcessingInstruction
    : public CInterfaceCallingWrapper<IXMLDOMProcessingInstruction> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMProcessingInstruction, IXMLDOMProcessingInstruction)
  ZUD_XML_NODE_MEMBERS
  CString GetData();
  CString GetTarget();
  void SetData(const char* data);
};

// A container for building several nodes before placing them. Inserting a fragment moves its
// children into the tree, not the fragment itself: appending one with three children adds three
// nodes and leaves the fragment empty.
class ZUD_BASE_EXPORT CXMLDOMDocumentFragment
    : public CInterfaceCallingWrapper<IXMLDOMDocumentFragment> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMDocumentFragment, IXMLDOMDocumentFragment)
  ZUD_XML_NODE_MEMBERS
};

// Obtained from a document's GetDoctype, which gives an empty wrapper when the document has no
// DOCTYPE. Both maps are looked up by name through CXMLDOMNamedNodeMap.
class ZUD_BASE_EXPORT CXMLDOMDocumentType : public CInterfaceCallingWrapper<IXMLDOMDocumentType> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMDocumentType, IXMLDOMDocumentType)
  ZUD_XML_NODE_MEMBERS
  CXMLDOMNamedNodeMap GetEntities();
  CString GetName();
  CXMLDOMNamedNodeMap GetNotations();
};

// The notation name is meaningful only for an unparsed entity. The two identifiers come back as
// VARIANT because an identifier that was not declared is a null VARIANT, which a string could not
// tell apart from an empty one.
class ZUD_BASE_EXPORT CXMLDOMEntity : public CInterfaceCallingWrapper<IXMLDOMEntity> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMEntity, IXMLDOMEntity)
  ZUD_XML_NODE_MEMBERS
  CString GetNotationName();
  VARIANT GetPublicId();
  VARIANT GetSystemId();
};

// Stands for a use of an entity in the text. Its children are the expansion and are read-only, so
// change the content by replacing the reference node.
class ZUD_BASE_EXPORT CXMLDOMEntityReference
    : public CInterfaceCallingWrapper<IXMLDOMEntityReference> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMEntityReference, IXMLDOMEntityReference)
  ZUD_XML_NODE_MEMBERS
};

// As with an entity, check the VARIANT type of an identifier before reading it as text, since
// either one may be undeclared.
class ZUD_BASE_EXPORT CXMLDOMNotation : public CInterfaceCallingWrapper<IXMLDOMNotation> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMNotation, IXMLDOMNotation)
  ZUD_XML_NODE_MEMBERS
  VARIANT GetPublicId();
  VARIANT GetSystemId();
};

// Works by zero-based index or as a cursor. The cursor is kept in the list object, not in this
// class: NextNode advances it and gives an empty wrapper after the last node, and Reset moves it
// back before the first. With two nodes, the third NextNode is empty. An index outside the list
// likewise gives an empty wrapper. Child lists are live, so removing nodes while counting upwards
// skips entries.
class ZUD_BASE_EXPORT CXMLDOMNodeList : public CInterfaceCallingWrapper<IXMLDOMNodeList> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMNodeList, IXMLDOMNodeList)
  ZUD_XML_LIST_MEMBERS
};

// A node list that remembers its query and its context node, so both can be changed and the query
// run again on the same object.
class ZUD_BASE_EXPORT CXMLDOMSelection : public CInterfaceCallingWrapper<IXMLDOMSelection> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMSelection, IXMLDOMSelection)
  ZUD_XML_LIST_MEMBERS
  CXMLDOMSelection Clone();
  CXMLDOMNode GetContext();
  CString GetExpr();
  VARIANT GetProperty(const char* name);
  // Tests a node against the expression. A match returns the context node it was found from; no
  // match gives an empty wrapper.
  CXMLDOMNode Matches(IXMLDOMNode* node);
  // Returns what NextNode would return but leaves the cursor where it is.
  CXMLDOMNode PeekNode();
  // Removes the selected nodes from their document, not just from this list.
  void RemoveAll();
  // Removes the node that NextNode would return from its document, which makes it the way to
  // delete while iterating.
  CXMLDOMNode RemoveNext();
  // Changing the expression restarts the selection, so the next NextNode returns the first node of
  // the new result.
  void SetExpr(const char* expr);
  void SetProperty(const char* name, _variant_t value);
  void SetRefContext(IXMLDOMNode* context);
};

// Looks nodes up by name, for example an element's attributes. A name that is not present gives an
// empty wrapper from the get and remove calls, without an exception.
class ZUD_BASE_EXPORT CXMLDOMNamedNodeMap : public CInterfaceCallingWrapper<IXMLDOMNamedNodeMap> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMNamedNodeMap, IXMLDOMNamedNodeMap)
  ZUD_XML_LIST_MEMBERS
  CXMLDOMNode GetNamedItem(const char* name);
  // Takes the base name without prefix together with the namespace URI, so the match does not
  // depend on the prefix a document happens to use.
  CXMLDOMNode GetQualifiedItem(const char* name, const char* ns);
  CXMLDOMNode RemoveNamedItem(const char* name);
  CXMLDOMNode RemoveQualifiedItem(const char* name, const char* ns);
  // The item's own node name is the key, so an existing entry with that name is replaced.
  CXMLDOMNode SetNamedItem(IXMLDOMNode* item);
};

// An unsupported feature is answered with 0 and not with an exception.
class ZUD_BASE_EXPORT CXMLDOMImplementation
    : public CInterfaceCallingWrapper<IXMLDOMImplementation> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMImplementation, IXMLDOMImplementation)
  int HasFeature(const char* feature, const char* version);
};

// Describes the outcome of the last parse or of a validation. An error code of 0 means no error,
// so check it before using the reason or the position.
class ZUD_BASE_EXPORT CXMLDOMParseError : public CInterfaceCallingWrapper<IXMLDOMParseError> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMParseError, IXMLDOMParseError)
  long GetErrorCode();
  long GetFilepos();
  long GetLine();
  long GetLinepos();
  CString GetReason();
  CString GetSrcText();
  CString GetUrl();
};

// Maps namespace URIs to schemas. Add takes the schema as a location or as a loaded document,
// hence the VARIANT; AddCollection merges in the entries of another collection.
class ZUD_BASE_EXPORT CXMLDOMSchemaCollection
    : public CInterfaceCallingWrapper<IXMLDOMSchemaCollection> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMSchemaCollection, IXMLDOMSchemaCollection)
  ZUD_XML_SCHEMA_COLLECTION_MEMBERS
};

// Extends the collection with compiled schema objects and control over when schemas are checked.
class ZUD_BASE_EXPORT CXMLDOMSchemaCollection2
    : public CInterfaceCallingWrapper<IXMLDOMSchemaCollection2> {
  ZUD_XML_WRAPPER_BASICS(CXMLDOMSchemaCollection2, IXMLDOMSchemaCollection2)
  ZUD_XML_SCHEMA_COLLECTION_MEMBERS
  ISchemaItem* GetDeclaration(IXMLDOMNode* node);
  ISchema* GetSchema(const char* ns);
  int GetValidateOnLoad();
  // Has to be set before the Add calls it should affect. With 0, checking is put off until
  // Validate is called or the collection is first used.
  void SetValidateOnLoad(int validate);
  void Validate();
};

// Holds a compiled stylesheet that can serve many transformations. Set the stylesheet before
// calling CreateProcessor.
class ZUD_BASE_EXPORT CXSLTemplate : public CInterfaceCallingWrapper<IXSLTemplate> {
  ZUD_XML_WRAPPER_BASICS(CXSLTemplate, IXSLTemplate)
  CXSLProcessor CreateProcessor();
  CXMLDOMNode GetStylesheet();
  // The stylesheet must live in a free-threaded document, such as one made by the
  // CFreeThreadedDOMDocument factories; a document of the ordinary threading model is refused.
  void SetRefStylesheet(IXMLDOMNode* stylesheet);
};

// Runs one transformation at a time: set the input, parameters and optionally an output, call
// Transform, then read the result.
class ZUD_BASE_EXPORT CXSLProcessor : public CInterfaceCallingWrapper<IXSLProcessor> {
  ZUD_XML_WRAPPER_BASICS(CXSLProcessor, IXSLProcessor)
  void AddObject(IDispatch* object, const char* ns);
  // Parameters must be added before Transform, and the name and namespace have to match a
  // parameter declared at the top level of the stylesheet.
  void AddParameter(const char* name, _variant_t value, const char* ns);
  VARIANT GetInput();
  // Without a SetOutput call the result is collected internally and returned here as a string.
  VARIANT GetOutput();
  CXSLTemplate GetOwnerTemplate();
  long GetReadyState();
  CString GetStartMode();
  CString GetStartModeURI();
  CXMLDOMNode GetStylesheet();
  void Reset();
  void SetInput(_variant_t input);
  void SetOutput(_variant_t output);
  void SetStartMode(const char* mode, const char* ns);
  // Returns 0 when the transformation could not finish yet, for example because an asynchronously
  // loaded input is incomplete; it can then be called again to go on.
  int Transform();
};

// Call order matters: Open, then SetRequestHeader, then Send, and the response getters only once
// the ready state is 4. An HTTP failure is not a COM failure: a 404 answer raises nothing, so
// check GetStatus before using the body.
class ZUD_BASE_EXPORT CXMLHTTPRequest : public CInterfaceCallingWrapper<IXMLHTTPRequest> {
  ZUD_XML_WRAPPER_BASICS(CXMLHTTPRequest, IXMLHTTPRequest)
  ZUD_XML_HTTP_MEMBERS
};

// Follows the same call order as CXMLHTTPRequest and adds time limits, options and a blocking
// wait.
class ZUD_BASE_EXPORT CServerXMLHTTPRequest
    : public CInterfaceCallingWrapper<IServerXMLHTTPRequest> {
  ZUD_XML_WRAPPER_BASICS(CServerXMLHTTPRequest, IServerXMLHTTPRequest)
  ZUD_XML_HTTP_MEMBERS
  VARIANT GetOption(SERVERXMLHTTP_OPTION option);
  void SetOption(SERVERXMLHTTP_OPTION option, _variant_t value);
  // The four limits are in milliseconds and should be set before Open.
  void SetTimeouts(long resolve, long connect, long send, long receive);
  // Meant for asynchronous requests, and counts in seconds, unlike SetTimeouts: five seconds is 5
  // here and 5000 there. A wait that runs out returns 0 and leaves the request running, so it can
  // be waited for again or stopped with Abort.
  int WaitForResponse(_variant_t seconds);
};

#undef ZUD_XML_WRAPPER_BASICS

// Factories: each creates its class's object through CoCreateInstance with the given outer
// object and class context, and raises CComException for any result but S_OK.
#define ZUD_XML_DOCUMENT_FACTORY(cls)                                                       \
  class ZUD_BASE_EXPORT cls {                                                               \
   public:                                                                                  \
    cls& operator=(const cls& other);                                                       \
    static CXMLDOMDocument2 CreateXMLDOMDocument2(IUnknown* outer, unsigned long context);  \
    static XMLDOMDocumentEvents* CreateXMLDOMDocumentEvents(IUnknown* outer,                \
                                                            unsigned long context);         \
  };
// Each line expands to a complete class with static creators, so no object of it is needed, and
// the macro supplies the closing semicolon. COM must be initialised on the calling thread first.
// Pass a null outer unless aggregating, and a context such as CLSCTX_INPROC_SERVER. The server
// HTTP factories further down return a raw IServerXMLHTTPRequest2 pointer that the caller must
// Release; that interface derives from IServerXMLHTTPRequest, so the pointer converts to the type
// CServerXMLHTTPRequest takes.
ZUD_XML_DOCUMENT_FACTORY(CDOMDocumentClass)
ZUD_XML_DOCUMENT_FACTORY(CDOMDocument26Class)
ZUD_XML_DOCUMENT_FACTORY(CDOMDocument30Class)
ZUD_XML_DOCUMENT_FACTORY(CDOMDocument40Class)
ZUD_XML_DOCUMENT_FACTORY(CDOMDocument60Class)
ZUD_XML_DOCUMENT_FACTORY(CFreeThreadedDOMDocumentClass)
ZUD_XML_DOCUMENT_FACTORY(CFreeThreadedDOMDocument26Class)
ZUD_XML_DOCUMENT_FACTORY(CFreeThreadedDOMDocument30Class)
ZUD_XML_DOCUMENT_FACTORY(CFreeThreadedDOMDocument40Class)
#undef ZUD_XML_DOCUMENT_FACTORY

#define ZUD_XML_FACTORY(cls, member, result)                                 \
  class ZUD_BASE_EXPORT cls {                                                \
   public:                                                                   \
    cls& operator=(const cls& other);                                        \
    static result member(IUnknown* outer, unsigned long context);            \
  };
ZUD_XML_FACTORY(CXMLSchemaCacheClass, CreateXMLDOMSchemaCollection, CXMLDOMSchemaCollection)
ZUD_XML_FACTORY(CXMLSchemaCache26Class, CreateXMLDOMSchemaCollection, CXMLDOMSchemaCollection)
ZUD_XML_FACTORY(CXMLSchemaCache30Class, CreateXMLDOMSchemaCollection, CXMLDOMSchemaCollection)
ZUD_XML_FACTORY(CXMLSchemaCache40Class, CreateXMLDOMSchemaCollection2, CXMLDOMSchemaCollection2)
ZUD_XML_FACTORY(CXSLTemplateClass, CreateXSLTemplate, CXSLTemplate)
ZUD_XML_FACTORY(CXSLTemplate26Class, CreateXSLTemplate, CXSLTemplate)
ZUD_XML_FACTORY(CXSLTemplate30Class, CreateXSLTemplate, CXSLTemplate)
ZUD_XML_FACTORY(CXSLTemplate40Class, CreateXSLTemplate, CXSLTemplate)
ZUD_XML_FACTORY(CXMLHTTPClass, CreateXMLHTTPRequest, CXMLHTTPRequest)
ZUD_XML_FACTORY(CXMLHTTP26Class, CreateXMLHTTPRequest, CXMLHTTPRequest)
ZUD_XML_FACTORY(CXMLHTTP30Class, CreateXMLHTTPRequest, CXMLHTTPRequest)
ZUD_XML_FACTORY(CXMLHTTP40Class, CreateXMLHTTPRequest, CXMLHTTPRequest)
ZUD_XML_FACTORY(CServerXMLHTTPClass, CreateServerXMLHTTPRequest2, IServerXMLHTTPRequest2*)
ZUD_XML_FACTORY(CServerXMLHTTP30Class, CreateServerXMLHTTPRequest2, IServerXMLHTTPRequest2*)
ZUD_XML_FACTORY(CServerXMLHTTP40Class, CreateServerXMLHTTPRequest2, IServerXMLHTTPRequest2*)
#undef ZUD_XML_FACTORY

}  // namespace zud_base

#endif  // ZUD_BASE_XML_XML_DOM_WRAPPERS_H_

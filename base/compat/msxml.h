// The interfaces of the XML document services as the wrappers call them, with the published
// interface and class ids. Each interface lists only the methods that the wrappers forward
// to; every method is also named in one list macro (name, parameters, argument names) so
// that a provider or a test double can be written over the same list.
// Thread safety: that of the object behind each interface.
#ifndef ZUD_BASE_COMPAT_MSXML_H_
#define ZUD_BASE_COMPAT_MSXML_H_

#include "compat/com.h"
#include "zud_export.h"

// Node kinds as get_nodeType reports them. The values 1 to 12 are the nodeType numbers of the W3C
// DOM, and they can also travel as plain integers, for instance in the VARIANT `type` of
// createNode, so they must not be renumbered. get_nodeType writes through a DOMNodeType pointer,
// so caller and provider must also agree on the size of the enum.
enum DOMNodeType {
  // Zero is no DOM node kind, so a variable set to it before get_nodeType still reads as invalid
  // when the call fails without writing.
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  // An attribute is a node but not a child of its element: it is reached through get_attributes or
  // getAttributeNode, and a walk over get_childNodes does not meet it.
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  // A CDATA section reports 4, not 3, although IXMLDOMCDATASection derives from IXMLDOMText. Code
  // that wants both kinds of character content has to test for both values.
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  // The document is itself a node and sits above the element that get_documentElement returns. A
  // walk upward by get_parentNode from an attached element therefore ends at a node of this type,
  // not at the root element.
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  // Inserting a fragment moves its children into the tree and leaves the fragment empty, so it is
  // not the parent of those nodes afterwards.
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12,
};

// Selectors for getOption and setOption of IServerXMLHTTPRequest: each names one setting, and the
// setting's value travels in the VARIANT beside it. They are consecutive numbers, not bits, so
// they cannot be combined: 1 | 2 gives 3, which is a different option.
enum SERVERXMLHTTP_OPTION {
  // The negative value makes the enum's underlying type signed. As -1 and 0 are both real options,
  // neither can serve as a marker for "no option".
  SXH_OPTION_URL = -1,
  SXH_OPTION_URL_CODEPAGE = 0,
  SXH_OPTION_ESCAPE_PERCENT_IN_URL = 1,
  SXH_OPTION_IGNORE_SERVER_SSL_CERT_ERROR_FLAGS = 2,
  SXH_OPTION_SELECT_CLIENT_SSL_CERT = 3,
};

// The interfaces refer to each other in a circle: IXMLDOMNode has a method that gives an
// IXMLDOMDocument, which derives from IXMLDOMNode. Declaring the names first breaks the circle,
// since a pointer to an incomplete type is enough in a method signature. An interface that is used
// in a signature before its own definition needs a line here, or that expansion does not compile.
// XMLDOMDocumentEvents has none because no signature uses it.
struct IXMLDOMNode;
struct IXMLDOMDocument;
struct IXMLDOMDocument2;
struct IXMLDOMElement;
struct IXMLDOMAttribute;
struct IXMLDOMCharacterData;
struct IXMLDOMText;
struct IXMLDOMCDATASection;
struct IXMLDOMComment;
struct IXMLDOMProcessingInstruction;
struct IXMLDOMDocumentFragment;
struct IXMLDOMDocumentType;
struct IXMLDOMEntity;
struct IXMLDOMEntityReference;
struct IXMLDOMNotation;
struct IXMLDOMNodeList;
struct IXMLDOMSelection;
struct IXMLDOMNamedNodeMap;
struct IXMLDOMImplementation;
struct IXMLDOMParseError;
struct IXMLDOMSchemaCollection;
struct IXMLDOMSchemaCollection2;
// Another circle: createProcessor of the template gives an IXSLProcessor, and get_ownerTemplate of
// the processor leads back to an IXSLTemplate.
struct IXSLTemplate;
struct IXSLProcessor;
struct IXMLHTTPRequest;
struct IServerXMLHTTPRequest;
struct IServerXMLHTTPRequest2;
// ISchema and ISchemaItem appear only as results of IXMLDOMSchemaCollection2 and are defined below
// without methods of their own: a caller can hold, query and release them, or go through
// IDispatch.
struct ISchema;
struct ISchemaItem;

// An entry reads M(name, (parameters), (arguments)). The inner parentheses keep a comma-separated
// list together as one macro argument and are pasted as they stand, so `HRESULT name params` forms
// a declaration and `target->name args` a forwarding call. Entry order is the order of the virtual
// slots: adding, removing or moving one changes the layout of every interface derived from
// IXMLDOMNode, so callers and providers must be rebuilt together. replaceChild takes the new node
// before the old one; both have the same type, so a swap compiles. get_dataType fills a VARIANT,
// while put_dataType takes a BSTR.
#define ZUD_IXMLDOMNODE_METHODS(M)                                                           \
  M(get_nodeName, (BSTR * name), (name))                                                     \
  M(get_nodeValue, (VARIANT * value), (value))                                               \
  M(put_nodeValue, (VARIANT value), (value))                                                 \
  M(get_nodeType, (DOMNodeType * type), (type))                                              \
  M(get_parentNode, (IXMLDOMNode * *parent), (parent))                                       \
  M(get_childNodes, (IXMLDOMNodeList * *children), (children))                               \
  M(get_firstChild, (IXMLDOMNode * *child), (child))                                         \
  M(get_lastChild, (IXMLDOMNode * *child), (child))                                          \
  M(get_previousSibling, (IXMLDOMNode * *sibling), (sibling))                                \
  M(get_nextSibling, (IXMLDOMNode * *sibling), (sibling))                                    \
  M(get_attributes, (IXMLDOMNamedNodeMap * *attributes), (attributes))                       \
  M(insertBefore, (IXMLDOMNode * new_child, VARIANT ref_child, IXMLDOMNode * *out),          \
    (new_child, ref_child, out))                                                             \
  M(replaceChild, (IXMLDOMNode * new_child, IXMLDOMNode * old_child, IXMLDOMNode * *out),    \
    (new_child, old_child, out))                                                             \
  M(removeChild, (IXMLDOMNode * child, IXMLDOMNode * *out), (child, out))                    \
  M(appendChild, (IXMLDOMNode * new_child, IXMLDOMNode * *out), (new_child, out))            \
  M(hasChildNodes, (VARIANT_BOOL * has), (has))                                              \
  M(get_ownerDocument, (IXMLDOMDocument * *document), (document))                            \
  M(cloneNode, (VARIANT_BOOL deep, IXMLDOMNode * *clone), (deep, clone))                     \
  M(get_nodeTypeString, (BSTR * text), (text))                                               \
  M(get_text, (BSTR * text), (text))                                                         \
  M(put_text, (BSTR text), (text))                                                           \
  M(get_specified, (VARIANT_BOOL * specified), (specified))                                  \
  M(get_definition, (IXMLDOMNode * *definition), (definition))                               \
  M(get_nodeTypedValue, (VARIANT * value), (value))                                          \
  M(put_nodeTypedValue, (VARIANT value), (value))                                            \
  M(get_dataType, (VARIANT * type), (type))                                                  \
  M(put_dataType, (BSTR type), (type))                                                       \
  M(get_xml, (BSTR * xml), (xml))                                                            \
  M(transformNode, (IXMLDOMNode * stylesheet, BSTR * result), (stylesheet, result))          \
  M(selectNodes, (BSTR query, IXMLDOMNodeList * *result), (query, result))                   \
  M(selectSingleNode, (BSTR query, IXMLDOMNode * *result), (query, result))                  \
  M(get_parsed, (VARIANT_BOOL * parsed), (parsed))                                           \
  M(get_namespaceURI, (BSTR * uri), (uri))                                                   \
  M(get_prefix, (BSTR * prefix), (prefix))                                                   \
  M(get_baseName, (BSTR * name), (name))                                                     \
  M(transformNodeToObject, (IXMLDOMNode * stylesheet, VARIANT output), (stylesheet, output))

// These 33 entries follow the 36 of IXMLDOMNode, giving 69 methods after those of IDispatch. load
// and loadXML report in two ways: the HRESULT tells how the call went and `ok` whether a document
// was parsed, with the reason in get_parseError. With async on, load can return before parsing has
// ended, so get_readyState or the ready state handler has to tell when the tree is complete. The
// create methods only make a node that belongs to this document; it joins the tree through a call
// such as appendChild or insertBefore.
#define ZUD_IXMLDOMDOCUMENT_METHODS(M)                                                        \
  M(get_doctype, (IXMLDOMDocumentType * *doctype), (doctype))                                 \
  M(get_implementation, (IXMLDOMImplementation * *impl), (impl))                              \
  M(get_documentElement, (IXMLDOMElement * *element), (element))                              \
  M(putref_documentElement, (IXMLDOMElement * element), (element))                            \
  M(createElement, (BSTR tag, IXMLDOMElement * *element), (tag, element))                     \
  M(createDocumentFragment, (IXMLDOMDocumentFragment * *fragment), (fragment))                \
  M(createTextNode, (BSTR data, IXMLDOMText * *text), (data, text))                           \
  M(createComment, (BSTR data, IXMLDOMComment * *comment), (data, comment))                   \
  M(createCDATASection, (BSTR data, IXMLDOMCDATASection * *cdata), (data, cdata))             \
  M(createProcessingInstruction, (BSTR target, BSTR data, IXMLDOMProcessingInstruction * *pi), \
    (target, data, pi))                                                                       \
  M(createAttribute, (BSTR name, IXMLDOMAttribute * *attribute), (name, attribute))           \
  M(createEntityReference, (BSTR name, IXMLDOMEntityReference * *ref), (name, ref))           \
  M(getElementsByTagName, (BSTR tag, IXMLDOMNodeList * *list), (tag, list))                   \
  M(createNode, (VARIANT type, BSTR name, BSTR ns, IXMLDOMNode * *node), (type, name, ns, node)) \
  M(nodeFromID, (BSTR id, IXMLDOMNode * *node), (id, node))                                   \
  M(load, (VARIANT source, VARIANT_BOOL * ok), (source, ok))                                  \
  M(get_readyState, (long* state), (state))                                                   \
  M(get_parseError, (IXMLDOMParseError * *error), (error))                                    \
  M(get_url, (BSTR * url), (url))                                                             \
  M(get_async, (VARIANT_BOOL * async), (async))                                               \
  M(put_async, (VARIANT_BOOL async), (async))                                                 \
  M(abort, (), ())                                                                            \
  M(loadXML, (BSTR xml, VARIANT_BOOL * ok), (xml, ok))                                        \
  M(save, (VARIANT destination), (destination))                                               \
  M(get_validateOnParse, (VARIANT_BOOL * validate), (validate))                               \
  M(put_validateOnParse, (VARIANT_BOOL validate), (validate))                                 \
  M(get_resolveExternals, (VARIANT_BOOL * resolve), (resolve))                                \
  M(put_resolveExternals, (VARIANT_BOOL resolve), (resolve))                                  \
  M(get_preserveWhiteSpace, (VARIANT_BOOL * preserve), (preserve))                            \
  M(put_preserveWhiteSpace, (VARIANT_BOOL preserve), (preserve))                              \
  M(put_onreadystatechange, (VARIANT handler), (handler))                                     \
  M(put_ondataavailable, (VARIANT handler), (handler))                                        \
  M(put_ontransformnode, (VARIANT handler), (handler))

// get_namespaces gives a typed collection pointer, while get_schemas fills a VARIANT, whose type
// has to be checked before an interface inside it is used. putref_schemas takes its VARIANT by
// value, but a putref method sets a reference to an object rather than a copied value. validate
// reports through an error object and not a boolean, so a caller looks at get_errorCode of that
// object as well as at the HRESULT, and releases the object when done.
#define ZUD_IXMLDOMDOCUMENT2_METHODS(M)                                                      \
  M(get_namespaces, (IXMLDOMSchemaCollection * *namespaces), (namespaces))                   \
  M(get_schemas, (VARIANT * schemas), (schemas))                                             \
  M(putref_schemas, (VARIANT schemas), (schemas))                                            \
  M(validate, (IXMLDOMParseError * *error), (error))                                         \
  M(setProperty, (BSTR name, VARIANT value), (name, value))                                  \
  M(getProperty, (BSTR name, VARIANT * value), (name, value))

// Offsets start at 0. In the text "abcdef", substringData(1, 3) gives "bcd", deleteData(1, 3)
// leaves "aef" and replaceData(1, 3, "X") leaves "aXef". The offset comes before the count in each
// method that takes both; the two are longs, so the compiler does not notice a swap.
#define ZUD_IXMLDOMCHARACTERDATA_METHODS(M)                                                  \
  M(get_data, (BSTR * data), (data))                                                         \
  M(put_data, (BSTR data), (data))                                                           \
  M(get_length, (long* length), (length))                                                    \
  M(substringData, (long offset, long count, BSTR* data), (offset, count, data))             \
  M(appendData, (BSTR data), (data))                                                         \
  M(insertData, (long offset, BSTR data), (offset, data))                                    \
  M(deleteData, (long offset, long count), (offset, count))                                  \
  M(replaceData, (long offset, long count, BSTR data), (offset, count, data))

// splitText keeps the text before `offset` in this node and gives the remainder as a new node:
// splitting "abcdef" at 2 leaves "ab" here and puts "cdef" in `rest`. The single entry has a list
// of its own because IXMLDOMCDATASection inherits it through IXMLDOMText, while IXMLDOMComment,
// derived straight from IXMLDOMCharacterData, does not have it.
#define ZUD_IXMLDOMTEXT_METHODS(M) M(splitText, (long offset, IXMLDOMText** rest), (offset, rest))

// The value is a VARIANT, as in getAttribute and setAttribute, so its type has to be checked
// before it is read as a BSTR. get_name and get_value are separate virtual methods from
// get_nodeName and get_nodeValue of the base, so a provider has to implement both pairs and keep
// their answers in step.
#define ZUD_IXMLDOMATTRIBUTE_METHODS(M)                                                      \
  M(get_name, (BSTR * name), (name))                                                         \
  M(get_value, (VARIANT * value), (value))                                                   \
  M(put_value, (VARIANT value), (value))

// Attributes can be handled by name and value or as nodes. setAttributeNode gives back through
// `old` the attribute it replaced, or null when there was none, so that pointer needs a check
// before use. getElementsByTagName has the same signature as in IXMLDOMDocument, but the two
// interfaces share only IXMLDOMNode as a base, so they are separate slots: this one searches below
// the element, the other the whole document. normalize joins adjacent text nodes, so an
// IXMLDOMText pointer kept from before the call may refer to a node that is no longer in the tree.
#define ZUD_IXMLDOMELEMENT_METHODS(M)                                                        \
  M(get_tagName, (BSTR * tag), (tag))                                                        \
  M(getAttribute, (BSTR name, VARIANT * value), (name, value))                               \
  M(setAttribute, (BSTR name, VARIANT value), (name, value))                                 \
  M(removeAttribute, (BSTR name), (name))                                                    \
  M(getAttributeNode, (BSTR name, IXMLDOMAttribute * *attribute), (name, attribute))         \
  M(setAttributeNode, (IXMLDOMAttribute * attribute, IXMLDOMAttribute * *old),               \
    (attribute, old))                                                                        \
  M(removeAttributeNode, (IXMLDOMAttribute * attribute, IXMLDOMAttribute * *removed),        \
    (attribute, removed))                                                                    \
  M(getElementsByTagName, (BSTR tag, IXMLDOMNodeList * *list), (tag, list))                  \
  M(normalize, (), ())

// IXMLDOMProcessingInstruction derives from IXMLDOMNode and not from IXMLDOMCharacterData, so it
// declares get_data and put_data itself; a pointer to one cannot be passed as the other although
// names and signatures agree. The target has no setter: it is given to
// createProcessingInstruction, and only the data can be changed through this list.
#define ZUD_IXMLDOMPROCESSINGINSTRUCTION_METHODS(M)                                          \
  M(get_target, (BSTR * target), (target))                                                   \
  M(get_data, (BSTR * data), (data))                                                         \
  M(put_data, (BSTR data), (data))

// The items of both maps come out as plain IXMLDOMNode pointers: one has to be queried for
// IXMLDOMEntity or IXMLDOMNotation before its ids can be read. The list has no setters, so it
// offers no way to give a document type another name or other maps.
#define ZUD_IXMLDOMDOCUMENTTYPE_METHODS(M)                                                   \
  M(get_name, (BSTR * name), (name))                                                         \
  M(get_entities, (IXMLDOMNamedNodeMap * *entities), (entities))                             \
  M(get_notations, (IXMLDOMNamedNodeMap * *notations), (notations))

// The ids are VARIANTs, which lets an absent id be told from an empty one by the VARIANT's type.
// The notation name is a BSTR and has no such marker.
#define ZUD_IXMLDOMENTITY_METHODS(M)                                                         \
  M(get_publicId, (VARIANT * id), (id))                                                      \
  M(get_systemId, (VARIANT * id), (id))                                                      \
  M(get_notationName, (BSTR * name), (name))

// These are the first two entries of the entity list, in the same order, but IXMLDOMNotation and
// IXMLDOMEntity are siblings under IXMLDOMNode. The matching layout does not make a cast between
// them valid; QueryInterface is the way to find out which one a node is.
#define ZUD_IXMLDOMNOTATION_METHODS(M)                                                       \
  M(get_publicId, (VARIANT * id), (id))                                                      \
  M(get_systemId, (VARIANT * id), (id))

// Items are reached by index, from 0 to get_length - 1, or by a cursor inside the list. nextNode
// moves the cursor and reset puts it back before the first item; holders of the same list share
// it, so a loop that must see every item calls reset first. The list from get_childNodes is live,
// so removing nodes while counting upward skips items: once item 0 is gone, the former item 1 is
// at index 0. get__newEnum gives a bare IUnknown, which has to be queried for the enumerator
// interface.
#define ZUD_IXMLDOMNODELIST_METHODS(M)                                                       \
  M(get_item, (long index, IXMLDOMNode** item), (index, item))                               \
  M(get_length, (long* length), (length))                                                    \
  M(nextNode, (IXMLDOMNode * *next), (next))                                                 \
  M(reset, (), ())                                                                           \
  M(get__newEnum, (IUnknown * *enumerator), (enumerator))

// These 11 entries follow the 5 of IXMLDOMNodeList, so a selection can be passed wherever a list
// is expected and works on the same cursor. peekNode shows the next node without moving the
// cursor, nextNode moves over it, and removeNext also takes it out of the document. put_expr and
// putref_context change what is selected, so a length or item read earlier no longer describes the
// selection. getProperty comes before setProperty here and after it in IXMLDOMDocument2; order
// decides the slots, so the pairs are not interchangeable.
#define ZUD_IXMLDOMSELECTION_METHODS(M)                                                      \
  M(get_expr, (BSTR * expr), (expr))                                                         \
  M(put_expr, (BSTR expr), (expr))                                                           \
  M(get_context, (IXMLDOMNode * *context), (context))                                        \
  M(putref_context, (IXMLDOMNode * context), (context))                                      \
  M(peekNode, (IXMLDOMNode * *node), (node))                                                 \
  M(matches, (IXMLDOMNode * node, IXMLDOMNode * *match), (node, match))                      \
  M(removeNext, (IXMLDOMNode * *node), (node))                                               \
  M(removeAll, (), ())                                                                       \
  M(clone, (IXMLDOMSelection * *clone), (clone))                                             \
  M(getProperty, (BSTR name, VARIANT * value), (name, value))                                \
  M(setProperty, (BSTR name, VARIANT value), (name, value))

// A map is not an IXMLDOMNodeList, although get_item, get_length, nextNode, reset and get__newEnum
// have the same signatures. It derives straight from IDispatch and the methods stand at other
// slots: get_item is the fourth entry here and the first there, so a forced cast would call the
// wrong method. setNamedItem takes no name, as the item carries its own, and `old` receives the
// node of that name which it displaces. The qualified methods take the name first and the
// namespace second; both are BSTRs, so a swap compiles.
#define ZUD_IXMLDOMNAMEDNODEMAP_METHODS(M)                                                   \
  M(getNamedItem, (BSTR name, IXMLDOMNode * *item), (name, item))                            \
  M(setNamedItem, (IXMLDOMNode * item, IXMLDOMNode * *old), (item, old))                     \
  M(removeNamedItem, (BSTR name, IXMLDOMNode * *removed), (name, removed))                   \
  M(get_item, (long index, IXMLDOMNode** item), (index, item))                               \
  M(get_length, (long* length), (length))                                                    \
  M(getQualifiedItem, (BSTR name, BSTR ns, IXMLDOMNode * *item), (name, ns, item))           \
  M(removeQualifiedItem, (BSTR name, BSTR ns, IXMLDOMNode * *removed), (name, ns, removed))  \
  M(nextNode, (IXMLDOMNode * *next), (next))                                                 \
  M(reset, (), ())                                                                           \
  M(get__newEnum, (IUnknown * *enumerator), (enumerator))

// The answer is in `has`, not in the HRESULT: asking about an unsupported feature is still a
// successful call. The true value of VARIANT_BOOL is -1, so test it against zero; comparing it
// with 1 or with `true` fails even when the feature is there.
#define ZUD_IXMLDOMIMPLEMENTATION_METHODS(M)                                                 \
  M(hasFeature, (BSTR feature, BSTR version, VARIANT_BOOL * has), (feature, version, has))

// get_errorCode is the test to make first: 0 means that there was no error, and having received
// the object proves nothing by itself. get_line and get_linepos place the error within the text by
// line, while get_filepos counts from the start of the input, so the two kinds of position must
// not be mixed in one calculation.
#define ZUD_IXMLDOMPARSEERROR_METHODS(M)                                                     \
  M(get_errorCode, (long* code), (code))                                                     \
  M(get_url, (BSTR * url), (url))                                                            \
  M(get_reason, (BSTR * reason), (reason))                                                   \
  M(get_srcText, (BSTR * text), (text))                                                      \
  M(get_line, (long* line), (line))                                                          \
  M(get_linepos, (long* pos), (pos))                                                         \
  M(get_filepos, (long* pos), (pos))

// The collection is keyed by namespace: add, get and remove take the uri, and only
// get_namespaceURI takes an index. A walk therefore goes from index to uri to schema: for each
// index from 0 to get_length - 1, call get_namespaceURI and pass its result to get. That method
// shares only its name with get_namespaceURI of IXMLDOMNode, which takes no index. `schema` in add
// is a VARIANT, so the caller can give a loaded document or the place to load one from.
#define ZUD_IXMLDOMSCHEMACOLLECTION_METHODS(M)                                               \
  M(add, (BSTR uri, VARIANT schema), (uri, schema))                                          \
  M(get, (BSTR uri, IXMLDOMNode * *schema), (uri, schema))                                   \
  M(remove, (BSTR uri), (uri))                                                               \
  M(get_length, (long* length), (length))                                                    \
  M(get_namespaceURI, (long index, BSTR* uri), (index, uri))                                 \
  M(addCollection, (IXMLDOMSchemaCollection * other), (other))                               \
  M(get__newEnum, (IUnknown * *enumerator), (enumerator))

// validate takes no argument and has only its HRESULT to report with, unlike validate of
// IXMLDOMDocument2, which fills an error object. The validateOnLoad setter is listed before its
// getter, the other way round from validateOnParse in the document list; sorting the two would
// exchange their slots.
#define ZUD_IXMLDOMSCHEMACOLLECTION2_METHODS(M)                                              \
  M(validate, (), ())                                                                        \
  M(put_validateOnLoad, (VARIANT_BOOL validate), (validate))                                 \
  M(get_validateOnLoad, (VARIANT_BOOL * validate), (validate))                               \
  M(getSchema, (BSTR ns, ISchema * *schema), (ns, schema))                                   \
  M(getDeclaration, (IXMLDOMNode * node, ISchemaItem * *item), (node, item))

// The template holds a stylesheet and makes processors from it, so putref_stylesheet has to come
// before createProcessor. Input, output and parameters belong to the processor and not to the
// template, which lets one template serve several transformations without reading the stylesheet
// again.
#define ZUD_IXSLTEMPLATE_METHODS(M)                                                          \
  M(putref_stylesheet, (IXMLDOMNode * stylesheet), (stylesheet))                             \
  M(get_stylesheet, (IXMLDOMNode * *stylesheet), (stylesheet))                               \
  M(createProcessor, (IXSLProcessor * *processor), (processor))

// A processor is prepared first, with put_input and, where wanted, put_output, setStartMode,
// addParameter and addObject, and then run by transform. `done` tells whether the transformation
// has finished, which is a separate question from whether the call succeeded. When no output was
// set, get_output gives the result after transform. addParameter has the namespace last, behind
// the value, with the name in front; name and namespace are both BSTRs, so exchanging them
// compiles and sets a different parameter.
#define ZUD_IXSLPROCESSOR_METHODS(M)                                                         \
  M(put_input, (VARIANT input), (input))                                                     \
  M(get_input, (VARIANT * input), (input))                                                   \
  M(get_ownerTemplate, (IXSLTemplate * *owner), (owner))                                     \
  M(setStartMode, (BSTR mode, BSTR ns), (mode, ns))                                          \
  M(get_startMode, (BSTR * mode), (mode))                                                    \
  M(get_startModeURI, (BSTR * uri), (uri))                                                   \
  M(put_output, (VARIANT output), (output))                                                  \
  M(get_output, (VARIANT * output), (output))                                                \
  M(transform, (VARIANT_BOOL * done), (done))                                                \
  M(reset, (), ())                                                                           \
  M(get_readyState, (long* state), (state))                                                  \
  M(addParameter, (BSTR name, VARIANT value, BSTR ns), (name, value, ns))                    \
  M(addObject, (IDispatch * object, BSTR ns), (object, ns))                                  \
  M(get_stylesheet, (IXMLDOMNode * *stylesheet), (stylesheet))

// Calls go in the order open, setRequestHeader, send, and then the getters for the response.
// `async` is a VARIANT, as are the credentials, so each can be left out; when it is true, send
// returns early and get_readyState or the handler tells when the answer is complete. An HTTP error
// such as 404 shows in get_status, not in the HRESULT. get_responseXML gives a bare IDispatch that
// has to be queried for IXMLDOMDocument. The handler is an IDispatch pointer here, while the
// document's put_onreadystatechange takes a VARIANT.
#define ZUD_IXMLHTTPREQUEST_METHODS(M)                                                       \
  M(open, (BSTR method, BSTR url, VARIANT async, VARIANT user, VARIANT password),            \
    (method, url, async, user, password))                                                    \
  M(setRequestHeader, (BSTR header, BSTR value), (header, value))                            \
  M(getResponseHeader, (BSTR header, BSTR * value), (header, value))                         \
  M(getAllResponseHeaders, (BSTR * headers), (headers))                                      \
  M(send, (VARIANT body), (body))                                                            \
  M(abort, (), ())                                                                           \
  M(get_status, (long* status), (status))                                                    \
  M(get_statusText, (BSTR * text), (text))                                                   \
  M(get_responseXML, (IDispatch * *xml), (xml))                                              \
  M(get_responseText, (BSTR * text), (text))                                                 \
  M(get_responseBody, (VARIANT * body), (body))                                              \
  M(get_responseStream, (VARIANT * stream), (stream))                                        \
  M(get_readyState, (long* state), (state))                                                  \
  M(put_onreadystatechange, (IDispatch * handler), (handler))

// The timeouts are in milliseconds, whereas waitForResponse takes seconds: 5000 in one is 5 in the
// other. All four timeouts are longs, so values given in the wrong order still compile.
// waitForResponse serves requests opened as asynchronous; when the HRESULT is a success but `done`
// is false, the time ran out before the response came. The option parameter is an unscoped enum,
// so a plain int needs a cast to be passed.
#define ZUD_ISERVERXMLHTTPREQUEST_METHODS(M)                                                 \
  M(setTimeouts, (long resolve, long connect, long send, long receive),                      \
    (resolve, connect, send, receive))                                                       \
  M(waitForResponse, (VARIANT seconds, VARIANT_BOOL * done), (seconds, done))                \
  M(getOption, (SERVERXMLHTTP_OPTION option, VARIANT * value), (option, value))              \
  M(setOption, (SERVERXMLHTTP_OPTION option, VARIANT value), (option, value))

// Turns one list entry into a pure virtual method: the removeChild entry becomes `virtual HRESULT
// removeChild(IXMLDOMNode* child, IXMLDOMNode** out) = 0;`. `args` goes unused but has to be
// accepted, since each entry passes three arguments. A new entry makes an implementing class
// abstract until it has the method, so the compiler finds the providers that lack it. By COM's
// rules, an interface pointer, BSTR or VARIANT handed back through an out parameter belongs to the
// caller, who must release or free it; input arguments stay the caller's too.
#define ZUD_COM_PURE_METHOD(name, params, args) virtual HRESULT name params = 0;

// Declares an interface `name` over `base` whose own methods are `methods`.
#define ZUD_DECLARE_COM_INTERFACE(name, base, methods) \
  struct ZUD_BASE_EXPORT name : base {                 \
    methods(ZUD_COM_PURE_METHOD)                       \
   protected:                                          \
    ~name() = default;                                 \
  };

// Passed as the method list of an interface that adds nothing: ZUD_DECLARE_COM_INTERFACE always
// invokes `methods`, and this macro expands to no text. Such an interface is still a type with an
// id of its own, so a query can tell an IXMLDOMComment from other character data although both
// have the same methods.
#define ZUD_NO_METHODS(M)

// Order matters from here on: a base class must be complete, so each interface follows the one it
// derives from, as with character data, then text, then CDATA section. Single inheritance puts the
// base's methods first: a CDATA section has 36 node methods, 8 for character data and 1 for text,
// 45 after those of IDispatch. No list repeats a name from its base; with other parameters that
// would hide the inherited method. The protected destructor keeps `delete` on an interface pointer
// from compiling, so an object's life ends through Release.
ZUD_DECLARE_COM_INTERFACE(IXMLDOMNode, IDispatch, ZUD_IXMLDOMNODE_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMDocument, IXMLDOMNode, ZUD_IXMLDOMDOCUMENT_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMDocument2, IXMLDOMDocument, ZUD_IXMLDOMDOCUMENT2_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMCharacterData, IXMLDOMNode, ZUD_IXMLDOMCHARACTERDATA_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMText, IXMLDOMCharacterData, ZUD_IXMLDOMTEXT_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMCDATASection, IXMLDOMText, ZUD_NO_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMComment, IXMLDOMCharacterData, ZUD_NO_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMAttribute, IXMLDOMNode, ZUD_IXMLDOMATTRIBUTE_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMElement, IXMLDOMNode, ZUD_IXMLDOMELEMENT_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMProcessingInstruction, IXMLDOMNode,
                          ZUD_IXMLDOMPROCESSINGINSTRUCTION_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMDocumentFragment, IXMLDOMNode, ZUD_NO_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMDocumentType, IXMLDOMNode, ZUD_IXMLDOMDOCUMENTTYPE_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMEntity, IXMLDOMNode, ZUD_IXMLDOMENTITY_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMEntityReference, IXMLDOMNode, ZUD_NO_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMNotation, IXMLDOMNode, ZUD_IXMLDOMNOTATION_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMNodeList, IDispatch, ZUD_IXMLDOMNODELIST_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMSelection, IXMLDOMNodeList, ZUD_IXMLDOMSELECTION_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMNamedNodeMap, IDispatch, ZUD_IXMLDOMNAMEDNODEMAP_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMImplementation, IDispatch, ZUD_IXMLDOMIMPLEMENTATION_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMParseError, IDispatch, ZUD_IXMLDOMPARSEERROR_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMSchemaCollection, IDispatch,
                          ZUD_IXMLDOMSCHEMACOLLECTION_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLDOMSchemaCollection2, IXMLDOMSchemaCollection,
                          ZUD_IXMLDOMSCHEMACOLLECTION2_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXSLTemplate, IDispatch, ZUD_IXSLTEMPLATE_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXSLProcessor, IDispatch, ZUD_IXSLPROCESSOR_METHODS)
ZUD_DECLARE_COM_INTERFACE(IXMLHTTPRequest, IDispatch, ZUD_IXMLHTTPREQUEST_METHODS)
ZUD_DECLARE_COM_INTERFACE(IServerXMLHTTPRequest, IXMLHTTPRequest,
                          ZUD_ISERVERXMLHTTPREQUEST_METHODS)
ZUD_DECLARE_COM_INTERFACE(IServerXMLHTTPRequest2, IServerXMLHTTPRequest, ZUD_NO_METHODS)
ZUD_DECLARE_COM_INTERFACE(ISchema, IDispatch, ZUD_NO_METHODS)
ZUD_DECLARE_COM_INTERFACE(ISchemaItem, IDispatch, ZUD_NO_METHODS)
// The events a document raises (a dispatch interface: its members are reached by Invoke).
ZUD_DECLARE_COM_INTERFACE(XMLDOMDocumentEvents, IDispatch, ZUD_NO_METHODS)

#define ZUD_XML_INTERFACE_IDS(X)                                                               \
  X(IXMLDOMNode, 0x2933BF80, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)    \
  X(IXMLDOMDocument, 0x2933BF81, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60) \
  X(IXMLDOMDocument2, 0x2933BF95, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E,     \
    0x60)                                                                                      \
  X(IXMLDOMNodeList, 0x2933BF82, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60) \
  X(IXMLDOMNamedNodeMap, 0x2933BF83, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E,  \
    0x60)                                                                                      \
  X(IXMLDOMCharacterData, 0x2933BF84, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, \
    0x60)                                                                                      \
  X(IXMLDOMAttribute, 0x2933BF85, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E,     \
    0x60)                                                                                      \
  X(IXMLDOMElement, 0x2933BF86, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)  \
  X(IXMLDOMText, 0x2933BF87, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)     \
  X(IXMLDOMComment, 0x2933BF88, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)  \
  X(IXMLDOMProcessingInstruction, 0x2933BF89, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F,     \
    0x98, 0x3E, 0x60)                                                                          \
  X(IXMLDOMCDATASection, 0x2933BF8A, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E,  \
    0x60)                                                                                      \
  X(IXMLDOMDocumentType, 0x2933BF8B, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E,  \
    0x60)                                                                                      \
  X(IXMLDOMNotation, 0x2933BF8C, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E,      \
    0x60)                                                                                      \
  X(IXMLDOMEntity, 0x2933BF8D, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)   \
  X(IXMLDOMEntityReference, 0x2933BF8E, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98,     \
    0x3E, 0x60)                                                                                \
  X(IXMLDOMImplementation, 0x2933BF8F, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98,      \
    0x3E, 0x60)                                                                                \
  X(IXMLDOMDocumentFragment, 0x3EFAA413, 0x272F, 0x11D2, 0x83, 0x6F, 0x00, 0x00, 0xF8, 0x7A,    \
    0x77, 0x82)                                                                                \
  X(IXMLDOMParseError, 0x3EFAA426, 0x272F, 0x11D2, 0x83, 0x6F, 0x00, 0x00, 0xF8, 0x7A, 0x77,    \
    0x82)                                                                                      \
  X(XMLDOMDocumentEvents, 0x3EFAA427, 0x272F, 0x11D2, 0x83, 0x6F, 0x00, 0x00, 0xF8, 0x7A, 0x77, \
    0x82)                                                                                      \
  X(IXMLDOMSelection, 0xAA634FC7, 0x5888, 0x44A7, 0xA2, 0x57, 0x3A, 0x47, 0x15, 0x0D, 0x3A,     \
    0x0E)                                                                                      \
  X(IXMLDOMSchemaCollection, 0x373984C8, 0xB845, 0x449B, 0x91, 0xE7, 0x45, 0xAC, 0x83, 0x03,    \
    0x6A, 0xDE)                                                                                \
  X(IXMLDOMSchemaCollection2, 0x50EA08B0, 0xDD1B, 0x4664, 0x9A, 0x50, 0xC2, 0xF4, 0x0F, 0x4B,   \
    0xD7, 0x9A)                                                                                \
  X(ISchema, 0x50EA08B4, 0xDD1B, 0x4664, 0x9A, 0x50, 0xC2, 0xF4, 0x0F, 0x4B, 0xD7, 0x9A)        \
  X(ISchemaItem, 0x50EA08B3, 0xDD1B, 0x4664, 0x9A, 0x50, 0xC2, 0xF4, 0x0F, 0x4B, 0xD7, 0x9A)    \
  X(IXSLTemplate, 0x2933BF93, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)    \
  X(IXSLProcessor, 0x2933BF92, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)   \
  X(IXMLHTTPRequest, 0xED8C108D, 0x4349, 0x11D2, 0x91, 0xA4, 0x00, 0xC0, 0x4F, 0x79, 0x69,      \
    0xE8)                                                                                      \
  X(IServerXMLHTTPRequest, 0x2E9196BF, 0x13BA, 0x4DD4, 0x91, 0xCA, 0x6C, 0x57, 0x1F, 0x28,      \
    0x14, 0x95)                                                                                \
  X(IServerXMLHTTPRequest2, 0x2E01311B, 0xC322, 0x4B0A, 0xBD, 0x77, 0xB9, 0x0C, 0xFD, 0xC8,     \
    0xDC, 0xE7)

#define ZUD_XML_CLASS_IDS(X)                                                                   \
  X(DOMDocument, 0x2933BF90, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)     \
  X(DOMDocument26, 0xF5078F1B, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21)   \
  X(DOMDocument30, 0xF5078F32, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21)   \
  X(DOMDocument40, 0x88D969C0, 0xF192, 0x11D4, 0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5)   \
  X(DOMDocument60, 0x88D96A05, 0xF192, 0x11D4, 0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5)   \
  X(FreeThreadedDOMDocument, 0x2933BF91, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98,     \
    0x3E, 0x60)                                                                                \
  X(FreeThreadedDOMDocument26, 0xF5078F1C, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F,   \
    0xE2, 0x21)                                                                                \
  X(FreeThreadedDOMDocument30, 0xF5078F33, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F,   \
    0xE2, 0x21)                                                                                \
  X(FreeThreadedDOMDocument40, 0x88D969C1, 0xF192, 0x11D4, 0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32,   \
    0x51, 0xE5)                                                                                \
  X(XMLSchemaCache, 0x373984C9, 0xB845, 0x449B, 0x91, 0xE7, 0x45, 0xAC, 0x83, 0x03, 0x6A, 0xDE)  \
  X(XMLSchemaCache26, 0xF5078F1D, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2,      \
    0x21)                                                                                      \
  X(XMLSchemaCache30, 0xF5078F34, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2,      \
    0x21)                                                                                      \
  X(XMLSchemaCache40, 0x88D969C2, 0xF192, 0x11D4, 0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51,      \
    0xE5)                                                                                      \
  X(XSLTemplate, 0x2933BF94, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)     \
  X(XSLTemplate26, 0xF5078F21, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21)   \
  X(XSLTemplate30, 0xF5078F36, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21)   \
  X(XSLTemplate40, 0x88D969C3, 0xF192, 0x11D4, 0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5)   \
  X(XMLHTTP, 0xED8C108E, 0x4349, 0x11D2, 0x91, 0xA4, 0x00, 0xC0, 0x4F, 0x79, 0x69, 0xE8)         \
  X(XMLHTTP26, 0xF5078F1E, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21)       \
  X(XMLHTTP30, 0xF5078F35, 0xC551, 0x11D3, 0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21)       \
  X(XMLHTTP40, 0x88D969C5, 0xF192, 0x11D4, 0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5)       \
  X(ServerXMLHTTP, 0xAFBA6B42, 0x5692, 0x48EA, 0x81, 0x45, 0x98, 0x02, 0xE9, 0x4D, 0x52, 0x60)   \
  X(ServerXMLHTTP30, 0xAFB40FFD, 0xB609, 0x40A3, 0x98, 0x28, 0xF8, 0x8B, 0xBE, 0x11, 0xE4,       \
    0xE3)                                                                                      \
  X(ServerXMLHTTP40, 0x88D969C6, 0xF192, 0x11D4, 0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5)

#define ZUD_DECLARE_IID(name, ...) extern ZUD_BASE_EXPORT const IID IID_##name;
#define ZUD_DECLARE_CLSID(name, ...) extern ZUD_BASE_EXPORT const CLSID CLSID_##name;
ZUD_XML_INTERFACE_IDS(ZUD_DECLARE_IID)
ZUD_XML_CLASS_IDS(ZUD_DECLARE_CLSID)
#undef ZUD_DECLARE_IID
#undef ZUD_DECLARE_CLSID
// The events interface is a dispatch interface: its id is also known by this name.
extern ZUD_BASE_EXPORT const IID DIID_XMLDOMDocumentEvents;

namespace zud_base {

// The published interface id of `I`: ComIid<I>::Get().
template <class I>
struct ComIid;

// Ties an interface type to its id constant. `name` is the first argument of a list entry, and the
// `...` takes up the eleven numbers after it, which are not needed here because Get returns a
// reference to the exported constant. For IXMLDOMNode, Get returns IID_IXMLDOMNode, whose first
// field is 0x2933BF80.
#define ZUD_DECLARE_COM_IID_TRAIT(name, ...) \
  template <>                                \
  struct ComIid<name> {                      \
    static const IID& Get() { return IID_##name; } \
  };
// The primary template is only declared, so asking for the id of a type without a specialisation
// fails to compile instead of giving a wrong id. The same list produces the extern declarations,
// the definitions and these traits, so a new entry gains all three at once. An interface may be
// listed only once, as a second specialisation for the same type is an error. Class ids get no
// trait: several of them, such as DOMDocument30 and DOMDocument40, stand for classes offering the
// same interface, so the type alone cannot select one.
ZUD_XML_INTERFACE_IDS(ZUD_DECLARE_COM_IID_TRAIT)
#undef ZUD_DECLARE_COM_IID_TRAIT

template <>
struct ComIid<IUnknown> {
  // Written by hand because IUnknown is not in ZUD_XML_INTERFACE_IDS. Its id comes in with
  // compat/com.h; adding it to the list would also make msxml.cc define the constant.
  static const IID& Get() { return IID_IUnknown; }
};
// IDispatch is the direct or indirect base of the interfaces above and the declared type of
// results such as get_responseXML, so code that queries by ComIid can ask for it in the same way
// as for a listed interface.
template <>
struct ComIid<IDispatch> {
  static const IID& Get() { return IID_IDispatch; }
};

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_MSXML_H_

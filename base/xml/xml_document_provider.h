// The XML document service of this platform: a document class over libxml2 that speaks the
// document interfaces (documents, nodes, elements, attributes, texts, CDATA sections,
// comments, processing instructions, fragments, node lists, named node maps, parse errors).
// It is registered in the COM class registry under the newest document version's class id
// and program id only. Loads never fetch from the network nor resolve external entities.
// Thread safety: one document and the nodes taken from it are used by one thread at a time.
#ifndef ZUD_BASE_XML_XML_DOCUMENT_PROVIDER_H_
#define ZUD_BASE_XML_XML_DOCUMENT_PROVIDER_H_

#include <string>

#include "compat/com.h"

namespace zud_base {

// The class id and program id the document class is registered under.
const GUID& XmlDocumentProviderClsid();
const char* XmlDocumentProviderProgId();

// Creates a new empty document and hands out its interface `iid`; CLASS_E_NOAGGREGATION
// with an outer object.
HRESULT CreateXmlDocumentProvider(IUnknown* outer, REFIID iid, void** out);

// Loads `length` bytes of ASCII XML text into `document` as its loadXML would load the same
// text, without a UTF-16 copy of it first. E_NOINTERFACE, doing nothing, when `document` is not
// one of this class's documents.
HRESULT LoadAsciiXml(IUnknown* document, const char* text, size_t length, VARIANT_BOOL* ok);

// Empties `document` as loadXML of a text beyond kMaxXmlTextBytes does: the parse error names
// the size limit. E_NOINTERFACE, doing nothing, when `document` is not one of this class's
// documents.
HRESULT RefuseOversizedXml(IUnknown* document);

// Stores in `*text` the UTF-8 text of the attribute `name` (UTF-8) of `map`, one of this class's
// attribute maps, as the attribute node's text would give it. Returns 1 when found, 0 when the
// element has no such attribute, -1 (doing nothing) when `map` is not one of this class's maps.
int AttributeMapText(IUnknown* map, const std::string& name, std::string* text);

// Registers the document class again (after a caller replaced or removed it).
void RegisterXmlDocumentProvider();

}  // namespace zud_base

#endif  // ZUD_BASE_XML_XML_DOCUMENT_PROVIDER_H_

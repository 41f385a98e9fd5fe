// The document class over libxml2: any text loads or is refused with a parse error, and what
// loaded can be queried and written out, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xml/ss_xml_doc.h"
#include "xml/xml_dom_wrappers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  zud_base::CXMLDOMDocument2 doc;
  if (!zud_base::CSSXMLDoc::CreateXMLDOMDoc(doc)) __builtin_trap();
  if (doc.LoadXML(text.c_str())) {
    doc.GetXml();
    doc.SelectNodes("//*").GetLength();
    doc.SelectNodes("//@*").GetLength();
    zud_base::CXMLDOMElement root = doc.GetDocumentElement();
    if (!root) __builtin_trap();
    root.GetText();
    root.GetAttributes().GetLength();
  } else {
    zud_base::CXMLDOMParseError error = doc.GetParseError();
    if (error.GetErrorCode() >= 0) __builtin_trap();
    error.GetReason();
    error.GetSrcText();
  }
  return 0;
}

// Writing TinyXML documents on the disk with the library's path rules (GBK
// names cross to the system as UTF-8), and printing them with four-space
// indentation; xml/tinyxml_reader.h reads them. Stateless: any thread, one
// document per thread at a time.
#ifndef ZUD_BASE_CONFIG_XML_FILE_IO_H_
#define ZUD_BASE_CONFIG_XML_FILE_IO_H_

#include <tinyxml.h>

#include <string>

namespace zud_base {

// Writes the printed document to `path`; with `durable` the bytes reach the
// disk before the result. True iff every byte was written and the file closed
// cleanly.
bool SaveXmlDocumentFile(const TiXmlDocument& document, const std::string& path, bool durable);
// Prints `node` with an indent of four spaces and "\n" line breaks.
bool PrintXmlNode(const TiXmlNode& node, std::string& out);
// Returns true iff `path` has an element "..".
bool HasParentElement(const std::string& path);

}  // namespace zud_base

#endif  // ZUD_BASE_CONFIG_XML_FILE_IO_H_

// The one road from outside bytes to a TinyXML document. TinyXML steps up to three bytes past
// the end of its text after a multi-byte lead byte, and its parser recurses once per level of
// element nesting, so a cut file reads past its buffer and a deeply nested one overflows the
// stack. Every TinyXML parse in the library therefore goes through here: the text is held to
// the limits of xml_limits.h before TinyXML sees it, and TinyXML reads it with zeros after it.
// Stateless: any thread, one document per thread at a time.
#ifndef ZUD_BASE_XML_TINYXML_READER_H_
#define ZUD_BASE_XML_TINYXML_READER_H_

#include <tinyxml.h>

#include <cstddef>
#include <string>

#include "xml/xml_limits.h"

namespace zud_base {

// The zeros a text is read with after its end (its terminating NUL included).
constexpr size_t kXmlPaddingBytes = 8;

// Returns the deepest element nesting that TinyXML's parser reaches on `text` (which ends at
// its first NUL or after `size` bytes) when parsing from `encoding`, counting no further than
// `limit` + 1.
int TinyXmlNestingDepth(const char* text, size_t size, TiXmlEncoding encoding, int limit);

// Parses `text` (up to its first NUL or `size` bytes) into `document` after the nodes it
// already holds. A text larger than kMaxXmlTextBytes, nested deeper than kMaxXmlDepth or with
// an element of more than kMaxXmlAttributes attributes is not parsed: the document keeps its
// nodes and reports the refusal (SetTinyXmlRefusal), naming `source` (the file the text came
// from; empty for none). Returns true iff the text parsed without error.
bool ParseTinyXml(const char* text, size_t size, TiXmlDocument& document, TiXmlEncoding encoding,
                  const std::string& source = std::string());

// Puts `document` in error (TIXML_ERROR) with a description that names the limit of `kind`,
// the 1-based `line` and byte `position` where the refused markup starts (when `line` > 0,
// also as ErrorRow and ErrorCol; else those are 0) and `source` when not empty.
void SetTinyXmlRefusal(TiXmlDocument& document, XmlLimitBreach::Kind kind,
                       const std::string& source, int line, int position);

// Stores the bytes of the file `path` (library path rules) in `bytes`, with room for
// kXmlPaddingBytes more after them (capacity), so that they can be padded without a copy;
// false when it cannot be read or holds more than kMaxXmlTextBytes, and then `*too_large`
// (when given) tells the latter.
bool ReadXmlFile(const std::string& path, std::string& bytes, bool* too_large = nullptr);

// Empties `document` and reads the file `path` into it as TinyXML's own file load does (line
// ends become "\n"); the document's value becomes `path`. Returns true iff the text parsed. A
// file that cannot be opened reports TinyXML's TIXML_ERROR_OPENING_FILE; a file beyond a limit
// reports the refusal (SetTinyXmlRefusal) with `path` as its source.
bool LoadTinyXmlFile(TiXmlDocument& document, const std::string& path, TiXmlEncoding encoding);

}  // namespace zud_base

#endif  // ZUD_BASE_XML_TINYXML_READER_H_

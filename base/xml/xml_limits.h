// The limits every XML text the library parses is held to, through TinyXML or through the
// libxml2 document service: its size, the nesting of its elements and the attributes of one
// element. Both parsers spend time with the square of an element's attributes and the
// document service's callers recurse once per level, so a text beyond them is refused before
// a parser sees it. Stateless: any thread.
#ifndef ZUD_BASE_XML_XML_LIMITS_H_
#define ZUD_BASE_XML_XML_LIMITS_H_

#include <cstddef>
#include <string_view>

namespace zud_base {

// The largest XML text or file the library parses, in bytes (UTF-16 units for a text handed
// over as UTF-16).
constexpr size_t kMaxXmlTextBytes = size_t{16} << 20;
// The deepest element nesting the library parses (the document element is level 1).
constexpr int kMaxXmlDepth = 256;
// The most attributes one element may carry, namespace declarations included.
constexpr size_t kMaxXmlAttributes = 1024;

// What of a text breaks the limits, and where.
struct XmlLimitBreach {
  // The document service's own counts: what entity references expand to, and what the
  // attribute defaults its DTD declares cost all elements together.
  enum Kind { kNone, kDepth, kAttributes, kSize, kExpansion, kDefaults } kind = kNone;
  size_t offset = 0;  // the byte where the offending markup starts
};

// Returns the first place where the markup of `text` nests elements deeper than kMaxXmlDepth or
// gives an element more than kMaxXmlAttributes attributes, as a parser of XML 1.0 reads it;
// kind kNone when there is none. `text` is in an encoding where the bytes of '<', '>', '"',
// '\'', '/', '!', '?', '[', ']', '-' and '=' stand only for themselves (UTF-8, GBK and the
// like). Where the text is not well-formed the count errs towards refusing: markup a parser
// could still take after an error is counted. The levels that a reference to an entity of the
// document's own brings are not counted here: the document service counts them in its tree.
XmlLimitBreach FindXmlLimitBreach(std::string_view text);

// Returns the sentence that names the limit a breach of `kind` breaks, as both parsers report
// it ("Elements nest deeper than 256 levels."); empty for kNone.
const char* XmlLimitReason(XmlLimitBreach::Kind kind);

}  // namespace zud_base

#endif  // ZUD_BASE_XML_XML_LIMITS_H_

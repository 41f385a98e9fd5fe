// The limits every XML text the library parses is held to, through TinyXML or through the
// libxml2 document service: its size, the nesting of its elements and the attributes of one
// element. Both parsers spend time with the square of an element's attributes and the
// document service's callers recurse once per level, so a text beyond them is refused before
// a parser sees it; what the declarations of a document's DTD give it, and the namespace
// declarations in scope at its elements, are counted while the document service parses it and
// in the tree it makes. The functions are stateless: any thread. An object of the counting
// classes belongs to one parse or one tree, and to the thread that has it.
#ifndef ZUD_BASE_XML_XML_LIMITS_H_
#define ZUD_BASE_XML_XML_LIMITS_H_

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// libxml2's types, for the document service's counts.
struct _xmlDoc;
struct _xmlEntity;
struct _xmlNode;
struct _xmlParserCtxt;

namespace zud_base {

// The largest XML text or file the library parses, in bytes (UTF-16 units for a text handed
// over as UTF-16).
constexpr size_t kMaxXmlTextBytes = size_t{16} << 20;
// The deepest element nesting the library parses (the document element is level 1).
constexpr int kMaxXmlDepth = 256;
// The most attributes one element may carry, namespace declarations included.
constexpr size_t kMaxXmlAttributes = 1024;
// The most ID attributes the DTD of a document the document service parses may declare for one
// element type (XML's validity rules allow one).
constexpr size_t kMaxXmlIdAttributes = 8;
// The most namespace declarations, written or given by defaults, that may be in scope at one
// element of a document the document service parses.
constexpr size_t kMaxXmlNamespacesInScope = 1024;

// What of a text breaks the limits, and where.
struct XmlLimitBreach {
  // The document service's own counts: what entity references expand to, what the attribute
  // defaults its DTD declares cost all elements together, the ID attributes it declares for one
  // element type, and the namespace declarations in scope at one element.
  enum Kind {
    kNone,
    kDepth,
    kAttributes,
    kSize,
    kExpansion,
    kDefaults,
    kIdAttributes,
    kNamespaces
  };
  Kind kind = kNone;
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

// libxml2 parses an entity's replacement text into the entity once, and a reference shows
// those nodes below it: levels the document's own markup does not show, and a chain of
// entities multiplies them. Counts the element levels through references, each entity's
// height once, so that a chain costs its declarations, not its expansion.
class EntityNesting {
 public:
  // Returns the outermost reference below the document element of `doc` through which
  // elements nest deeper than kMaxXmlDepth; null when there is none.
  const _xmlNode* TooDeepReference(_xmlDoc* doc);

 private:
  int Walk(const _xmlNode* first, int depth, const _xmlNode** found);
  int Height(const _xmlEntity* entity);

  std::map<const _xmlEntity*, int> heights_;
};

// libxml2 keeps a reference to an entity of the document's own as one node, in text and in
// attribute values alike, and expands it at every reading of the text around it: one entity
// referenced many times reads as a text far beyond the size limit. Counts what the document's
// text comes to with its references expanded, each entity's expansion once.
class EntityExpansion {
 public:
  explicit EntityExpansion(_xmlDoc* doc) : doc_(doc) {}

  // Returns the first reference, in document order, at which the text of `text` bytes passes
  // kMaxXmlTextBytes with the references up to it expanded; null when none does.
  const _xmlNode* TooLargeReference(size_t text);

 private:
  bool Passes(const _xmlNode* reference, size_t* total);
  size_t Expanded(const _xmlEntity* entity, int depth);

  _xmlDoc* const doc_;
  std::map<const _xmlEntity*, size_t> expanded_;
};

// libxml2 gives every element each attribute default its DTD declares for the element's type,
// with time that grows with their square at every such element, and stores the declarations
// with time that grows with their square too; a namespace declared by default it also builds
// into the tree anew at every element, and it checks each ID attribute declared for a type
// against all the earlier ones of the type. Stops the parse at the declaration that gives a
// type more attributes than the limit allows or more than kMaxXmlIdAttributes ID attributes,
// at an element whose written attributes and defaults together pass the attribute limit, once
// the defaults, namespaces included, have cost all elements together about as much as the
// written attributes of a 16 MiB text can (1,024 elements with 1,024 defaults each, under a
// second), and once the namespaces defaults add to the tree pass 256 elements' worth of 1,024
// (about 32 MiB). libxml2 also looks for the namespace of every prefix through all the
// declarations in scope, so the parse stops too at an element where more than
// kMaxXmlNamespacesInScope are, written or given by defaults.
class DefaultedAttributes {
 public:
  // Counts through the SAX callbacks of `parser`, a context fresh from xmlNewParserCtxt whose
  // _private it takes, for as long as it parses.
  explicit DefaultedAttributes(_xmlParserCtxt* parser);

  DefaultedAttributes(const DefaultedAttributes&) = delete;
  DefaultedAttributes& operator=(const DefaultedAttributes&) = delete;

  // The limit whose breach stopped the parse (kNone when none did), and the line and column
  // the parser had reached then.
  XmlLimitBreach::Kind breach() const { return breach_; }
  long line() const { return line_; }
  long column() const { return column_; }

 private:
  struct Sax;  // the callbacks that count before libxml2's own run

  void Stop(XmlLimitBreach::Kind kind);

  _xmlParserCtxt* const parser_;
  // For each element type by its name in the DTD: the defaults declared, the namespace
  // declarations among them, and the ID attributes declared.
  std::map<std::string, size_t> per_type_;
  std::map<std::string, size_t> namespaces_per_type_;
  std::map<std::string, size_t> ids_per_type_;
  size_t work_ = 0;               // each element's defaults times its attributes, summed
  size_t namespaces_ = 0;         // the namespaces defaults gave the elements, summed
  std::vector<size_t> declared_;  // the namespaces each open element declares
  size_t in_scope_ = 0;           // declared_ summed
  XmlLimitBreach::Kind breach_ = XmlLimitBreach::kNone;
  long line_ = 0;
  long column_ = 0;
};

}  // namespace zud_base

#endif  // ZUD_BASE_XML_XML_LIMITS_H_

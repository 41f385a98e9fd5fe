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
struct _xmlError;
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
// The most names one group of a DTD may list, "(a|b|...)" or "(a,b,...)": an enumerated or
// NOTATION attribute type, or a choice or a sequence in a content model. libxml2 checks each
// name of an attribute type against all the earlier ones of its group, and each name new to a
// document costs it more the more there are.
constexpr size_t kMaxXmlGroupNames = 1024;
// The most names the groups of a DTD may list together besides the first of each, written or
// brought by parameter entities; with the limit of one group, all the checks stay near 2^25.
constexpr size_t kMaxXmlGroupNamesInAll = 65536;
// The most element types the DTD of a document the document service parses may declare
// attribute defaults for.
constexpr size_t kMaxXmlDefaultedTypes = 1024;
// The most declarations the DTD of a document the document service parses may hold: element
// types, attributes (each of an attribute-list declaration), entities and notations.
constexpr size_t kMaxXmlDeclarations = 65536;
// The most references to parameter entities the DTD of a document the document service parses
// may make, those in their texts included, or one for each byte of the document read up to the
// reference where that is more: each costs libxml2 work whatever its text brings, an empty one
// too, and past about 10,000, and ten for each byte read, libxml2 takes them for a loop and
// parses on without moving. A written reference takes three bytes at least, so a large DTD may
// write as many as it likes; a chain of entities that refer to each other brings its references
// without the bytes.
constexpr size_t kMaxXmlParameterReferences = 8192;

// What of a text breaks the limits, and where.
struct XmlLimitBreach {
  // The document service's own counts: what entity references expand to, what the attribute
  // defaults its DTD declares cost all elements together, the ID attributes it declares for one
  // element type, the namespace declarations in scope at one element, the names of the DTD's
  // groups (of one group also in the scan), the element types given defaults, the declarations
  // in all, what references to parameter entities bring into the DTD and the references.
  enum Kind {
    kNone,
    kDepth,
    kAttributes,
    kSize,
    kExpansion,
    kDefaults,
    kIdAttributes,
    kNamespaces,
    kGroupNames,
    kGroupNamesInAll,
    kDefaultedTypes,
    kDeclarations,
    kParameterExpansion,
    kParameterReferences
  };
  Kind kind = kNone;
  size_t offset = 0;  // the byte where the offending markup starts
};

// Returns the first place where the markup of `text` nests elements deeper than kMaxXmlDepth,
// gives an element more than kMaxXmlAttributes attributes or, in its internal DTD subset, lists
// more than kMaxXmlGroupNames names in one group or kMaxXmlGroupNamesInAll in all, as a parser
// of XML 1.0 reads it; kind kNone when there is none. `text` is in an encoding where the bytes
// of '<', '>', '"', '\'', '/', '!', '?', '[', ']', '-', '=', '(', ')', '|' and ',' stand only
// for themselves (UTF-8, GBK and the like). Where the text is not well-formed the count errs
// towards refusing: markup a parser could still take after an error is counted. The levels that a
// reference to an entity of the document's own brings are not counted here: the document service
// counts them in its tree.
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
//
// libxml2 finds the defaults of each element type, at every declaration and every element, in a
// table that never grows, and each name new to a document costs more the more there are: the
// parse stops at the default that gives more than kMaxXmlDefaultedTypes types defaults, and at
// the declaration past kMaxXmlDeclarations. A reference to a parameter entity parses its text
// anew, before any declaration in it is reported, so what references bring is counted as they
// are made: past kMaxXmlTextBytes in all, or the groups of their texts past the limits of the
// scan, or past kMaxXmlGroupNames names in all in texts referred to from inside such a text,
// which may stand in one group; and the references themselves, an empty text's too, past
// kMaxXmlParameterReferences or the bytes of the document read, whichever is more; libxml2's
// lookup of a parameter entity at the end of its declaration is none. After a fatal error
// libxml2 reads on without reporting declarations or elements, yet still stores their defaults
// and looks up their namespaces, so after the first one, wherever it is, the parse ends at the
// next DOCTYPE, declaration, reference to a parameter entity, or start or end of an element,
// which recovering still reports. libxml2 may also end a parse by its state alone and read on
// without moving, in a loop that raises an error at each turn and calls nothing else (its blank
// skipper on a '%' after it took the references of a DTD for a loop): after a fatal error, a
// hundred errors in a row where the parse stands end it.
//
// libxml2 parses the text of an entity at its first reference in a context of its own with the
// same callbacks, elements and their defaults alike, and ends that parse only at the end of the
// text. A stop there fails that context's parse, so that the entities whose texts enclose it fail
// at their references and read no more of them, and ends the document's. After a fatal error
// there the entity's parse ends at its next start or end of an element; the entity has failed,
// which the document's context then reports as its first error, at the reference.
class DefaultedAttributes {
 public:
  // Counts through the SAX callbacks of `parser`, a context fresh from xmlNewParserCtxt whose
  // _private it takes, for as long as it parses; its structured error callback, if any, must be
  // in place and is still called.
  explicit DefaultedAttributes(_xmlParserCtxt* parser);
  ~DefaultedAttributes();

  DefaultedAttributes(const DefaultedAttributes&) = delete;
  DefaultedAttributes& operator=(const DefaultedAttributes&) = delete;

  // The limit whose breach stopped the parse (kNone when none did, as after a fatal error),
  // and the line and column the parser had reached at the stop in the document's own text; 0
  // when nothing stopped the parse.
  XmlLimitBreach::Kind breach() const { return breach_; }
  long line() const { return line_; }
  long column() const { return column_; }
  // The first fatal error of the parse before any stop, null when there was none: the text is
  // broken, and this is the error to report whatever libxml2 met after it.
  const _xmlError* failure() const { return failure_; }

 private:
  struct Sax;  // the callbacks that count before libxml2's own run

  // What the DTD declares for one element type.
  struct Type {
    size_t defaults = 0;
    size_t namespace_defaults = 0;  // of the defaults, those that declare a namespace
    size_t ids = 0;                 // ID attributes
  };

  // Stops the parse in `context`, the document's or an entity's, which fails, and the
  // document's with it.
  void Stop(_xmlParserCtxt* context, XmlLimitBreach::Kind kind);
  // Counts a declaration; false once there are too many.
  bool Declared(_xmlParserCtxt* context);
  // Returns true iff the parse in `context` goes no further, and ends it: after a stop, after the
  // document's first fatal error, which it then reports, or after a fatal error in the text of
  // the entity `context` parses.
  bool Ended(_xmlParserCtxt* context);
  // Returns true iff libxml2 ended the parse in `context` after a fatal error there and has
  // raised errors where it stands a hundred times in a row since.
  bool Stalled(_xmlParserCtxt* context);

  _xmlParserCtxt* const parser_;
  void (*const errors_)(void*, _xmlError*);  // the context's error callback before
  std::map<std::string, Type> types_;        // by the element type's name in the DTD
  size_t defaulted_types_ = 0;               // types with at least one default
  size_t namespace_defaults_ = 0;            // summed over the types
  size_t declarations_ = 0;
  _xmlError* failure_ = nullptr;  // a copy of the first fatal error: the next callback ends
                                  // the parse and reports it
  bool stopped_ = false;
  size_t references_ = 0;         // to parameter entities
  size_t brought_ = 0;            // the text parameter entity references brought
  size_t group_names_ = 0;        // the names their groups listed
  size_t nested_names_ = 0;       // those brought by references inside an entity's text
  size_t work_ = 0;               // each element's defaults times its attributes, summed
  size_t namespaces_ = 0;         // the namespaces defaults gave the elements, summed
  std::vector<size_t> declared_;  // the namespaces each open element declares
  size_t in_scope_ = 0;           // declared_ summed

  // The internal parameter entity declared last, which libxml2 looks up once more after its
  // declaration, and libxml2's count of entity references then.
  const unsigned char* declared_parameter_ = nullptr;
  unsigned long references_at_declaration_ = 0;

  // Where the last error after libxml2 ended a parse was raised, and the errors raised there
  // again since.
  const _xmlParserCtxt* stalled_ = nullptr;
  const void* stalled_input_ = nullptr;
  const unsigned char* stalled_at_ = nullptr;
  int stalls_ = 0;

  XmlLimitBreach::Kind breach_ = XmlLimitBreach::kNone;
  long line_ = 0;
  long column_ = 0;
};

}  // namespace zud_base

#endif  // ZUD_BASE_XML_XML_LIMITS_H_

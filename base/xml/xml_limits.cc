#include "xml/xml_limits.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace zud_base {
namespace {

class LimitScanner {
 public:
  explicit LimitScanner(std::string_view text) : text_(text) {}

  XmlLimitBreach Run();
  // Scans the whole text as declarations of a DTD: the replacement text of a parameter entity.
  // `names` gets the names its groups list.
  XmlLimitBreach Declarations(size_t* names);

 private:
  // The offset just past `end` from `from` on, or the end of the text.
  size_t After(size_t from, std::string_view end) const {
    size_t at = text_.find(end, from);
    return at == std::string_view::npos ? text_.size() : at + end.size();
  }
  bool At(size_t at, std::string_view what) const {
    return text_.compare(at, what.size(), what) == 0;
  }
  // Returns true iff a character reference for '=' starts at `at`, "&#61;" or "&#x3D;" with any
  // leading zeros.
  bool EqualsReference(size_t at) const {
    if (!At(at, "&#")) return false;
    size_t p = at + 2;
    const bool hex = At(p, "x");
    if (hex) ++p;
    while (p < text_.size() && text_[p] == '0') ++p;
    return hex ? At(p, "3d;") || At(p, "3D;") : At(p, "61;");
  }
  bool Breached(XmlLimitBreach::Kind kind, size_t at) {
    breach_.kind = kind;
    breach_.offset = at;
    return true;
  }
  // Each steps over its construct from `at`, just past its opening, and returns where the
  // scan goes on; true from the tag scans means a limit is broken.
  bool StartTag(size_t open, size_t* at);
  bool Doctype(size_t* at);
  bool InternalSubset(size_t* at);

  const std::string_view text_;
  int depth_ = 0;
  size_t group_names_ = 0;  // listed by all groups of the internal subset
  XmlLimitBreach breach_;
};

XmlLimitBreach LimitScanner::Run() {
  size_t at = 0;
  const size_t size = text_.size();
  while (at < size) {
    const void* found = std::memchr(text_.data() + at, '<', size - at);
    if (!found) break;
    const size_t open = static_cast<size_t>(static_cast<const char*>(found) - text_.data());
    at = open + 1;
    if (at >= size) break;
    const unsigned char next = static_cast<unsigned char>(text_[at]);
    if (next == '/') {
      if (depth_ > 0) --depth_;
      while (at < size && text_[at] != '>' && text_[at] != '<') ++at;
    } else if (next == '?') {
      // A processing instruction hides its content only behind a target name; without one a
      // parser reports the error and reads on from here.
      const unsigned char first = at + 1 < size ? static_cast<unsigned char>(text_[at + 1]) : 0;
      if (std::isalpha(first) || first == '_' || first == ':' || first >= 0x80)
        at = After(at, "?>");
    } else if (next == '!') {
      if (At(at, "!--")) {
        at = After(at + 3, "-->");
      } else if (At(at, "![CDATA[")) {
        at = After(at + 8, "]]>");
      } else if (At(at, "!DOCTYPE")) {
        at += 8;
        if (Doctype(&at)) return breach_;
      }
    } else if (StartTag(open, &at)) {
      return breach_;
    }
  }
  return breach_;
}

XmlLimitBreach LimitScanner::Declarations(size_t* names) {
  size_t at = 0;
  // A ']' ends an internal subset, not the text of an entity.
  while (at < text_.size() && !InternalSubset(&at)) {
  }
  *names = group_names_;
  return breach_;
}

bool LimitScanner::StartTag(size_t open, size_t* at) {
  // The element is open, and counts, before its name is read.
  if (++depth_ > kMaxXmlDepth) return Breached(XmlLimitBreach::kDepth, open);
  size_t attributes = 0;
  size_t p = *at;
  const size_t size = text_.size();
  while (p < size) {
    const char c = text_[p];
    if (c == '"' || c == '\'') {
      // Every attribute has one quoted value; '<' never belongs in one, and a parser takes
      // it as markup after the error.
      if (++attributes > kMaxXmlAttributes) return Breached(XmlLimitBreach::kAttributes, open);
      ++p;
      while (p < size && text_[p] != c && text_[p] != '<') ++p;
      if (p < size && text_[p] == c) ++p;
    } else if (c == '>') {
      if (text_[p - 1] == '/') --depth_;
      ++p;
      break;
    } else if (c == '<') {
      break;
    } else {
      ++p;
    }
  }
  *at = p;
  return false;
}

bool LimitScanner::Doctype(size_t* at) {
  size_t p = *at;
  const size_t size = text_.size();
  while (p < size) {
    const char c = text_[p];
    if (c == '"' || c == '\'') {
      p = After(p + 1, std::string_view(&text_[p], 1));
    } else if (c == '[') {
      ++p;
      if (InternalSubset(&p)) return true;
    } else if (c == '>') {
      ++p;
      break;
    } else if (c == '<') {
      break;
    } else {
      ++p;
    }
  }
  *at = p;
  return false;
}

// Declarations can give elements attributes the text does not show: an entity's replacement
// text is parsed where it is referred to, and a namespace declared by default is added to
// every element of its type. Each is bounded by what could give an attribute: an '=' in an
// entity's literal, written or as a character reference, which the literal's parse replaces by
// its character; a mention of "xmlns" in the subset. A group's names are counted by the '|' or
// ',' between them, up to the parenthesis or the end of the declaration: its '(' may stand in
// the text of a parameter entity.
bool LimitScanner::InternalSubset(size_t* at) {
  size_t p = *at;
  size_t namespaces = 0;
  size_t group = 0;  // the '|' or ',' of the group at hand
  const size_t size = text_.size();
  while (p < size) {
    const char c = text_[p];
    if (At(p, "<!--")) {
      p = After(p + 4, "-->");
    } else if (At(p, "<?")) {
      p = After(p + 2, "?>");
    } else if (c == '"' || c == '\'') {
      const size_t start = p;
      size_t possible = 0;
      for (++p; p < size && text_[p] != c; ++p) {
        if (text_[p] == '=' || EqualsReference(p)) ++possible;
      }
      if (possible > kMaxXmlAttributes) return Breached(XmlLimitBreach::kAttributes, start);
      if (p < size) ++p;
    } else if (c == ']') {
      ++p;
      break;
    } else if (At(p, "xmlns")) {
      if (++namespaces > kMaxXmlAttributes) return Breached(XmlLimitBreach::kAttributes, p);
      p += 5;
    } else if (c == '|' || c == ',') {
      if (++group >= kMaxXmlGroupNames) return Breached(XmlLimitBreach::kGroupNames, p);
      if (++group_names_ > kMaxXmlGroupNamesInAll)
        return Breached(XmlLimitBreach::kGroupNamesInAll, p);
      ++p;
    } else {
      if (c == '(' || c == ')' || c == '<' || c == '>') group = 0;
      ++p;
    }
  }
  *at = p;
  return false;
}

}  // namespace

XmlLimitBreach FindXmlLimitBreach(std::string_view text) { return LimitScanner(text).Run(); }

const char* XmlLimitReason(XmlLimitBreach::Kind kind) {
  switch (kind) {
    case XmlLimitBreach::kDepth:
      return "Elements nest deeper than 256 levels.";
    case XmlLimitBreach::kAttributes:
      return "An element has more than 1024 attributes.";
    case XmlLimitBreach::kSize:
      return "The document is larger than 16 MiB.";
    case XmlLimitBreach::kExpansion:
      return "Entity references expand the document beyond 16 MiB.";
    case XmlLimitBreach::kDefaults:
      return "Attribute defaults give the elements more attributes than the document may hold.";
    case XmlLimitBreach::kIdAttributes:
      return "An element type declares more than 8 ID attributes.";
    case XmlLimitBreach::kNamespaces:
      return "Elements have more than 1024 namespace declarations in scope.";
    case XmlLimitBreach::kGroupNames:
      return "A group in the DTD lists more than 1024 names.";
    case XmlLimitBreach::kGroupNamesInAll:
      return "The groups of the DTD list more than 65536 names in all.";
    case XmlLimitBreach::kDefaultedTypes:
      return "The DTD declares attribute defaults for more than 1024 element types.";
    case XmlLimitBreach::kDeclarations:
      return "The DTD holds more than 65536 declarations.";
    case XmlLimitBreach::kParameterExpansion:
      return "Parameter entity references expand the DTD beyond 16 MiB.";
    case XmlLimitBreach::kParameterReferences:
      return "The DTD refers to parameter entities more than 8192 times, and more than once for "
             "each byte read.";
    case XmlLimitBreach::kNone:
      break;
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// The document service's counts.

const xmlNode* EntityNesting::TooDeepReference(xmlDocPtr doc) {
  const xmlNode* found = nullptr;
  Walk(xmlDocGetRootElement(doc), 1, &found);
  return found;
}

// The deepest element level reached from `first` and its siblings, which stand `depth` levels
// deep; stops at the first reference that goes beyond the limit when `found` is given.
int EntityNesting::Walk(const xmlNode* first, int depth, const xmlNode** found) {
  int deepest = 0;
  std::vector<std::pair<const xmlNode*, int>> pending;
  if (first) pending.emplace_back(first, depth);
  while (!pending.empty()) {
    auto [node, level] = pending.back();
    pending.pop_back();
    if (node->next) pending.emplace_back(node->next, level);
    if (node->type == XML_ELEMENT_NODE) {
      deepest = std::max(deepest, level);
      if (node->children) pending.emplace_back(node->children, level + 1);
    } else if (node->type == XML_ENTITY_REF_NODE && node->children &&
               node->children->type == XML_ENTITY_DECL) {
      const int reached = level - 1 + Height(reinterpret_cast<const xmlEntity*>(node->children));
      deepest = std::max(deepest, reached);
      if (found && reached > kMaxXmlDepth) {
        *found = node;
        return deepest;
      }
    }
  }
  return deepest;
}

// The element levels an entity's replacement brings, itself included; a loop counts nothing
// (libxml2 refuses it).
int EntityNesting::Height(const xmlEntity* entity) {
  auto [at, fresh] = heights_.emplace(entity, 0);
  if (!fresh) return at->second;
  // A map's iterators outlive the insertions of the walk.
  at->second = Walk(entity->children, 1, nullptr);
  return at->second;
}

namespace {

constexpr size_t kBeyond = kMaxXmlTextBytes + 1;

size_t Add(size_t a, size_t b) { return std::min(a + b, kBeyond); }

}  // namespace

const xmlNode* EntityExpansion::TooLargeReference(size_t text) {
  size_t total = text;
  std::vector<const xmlNode*> pending;
  if (const xmlNode* root = xmlDocGetRootElement(doc_)) pending.push_back(root);
  while (!pending.empty()) {
    const xmlNode* node = pending.back();
    pending.pop_back();
    if (node->next) pending.push_back(node->next);
    if (node->type == XML_ENTITY_REF_NODE) {
      if (Passes(node, &total)) return node;
    } else if (node->type == XML_ELEMENT_NODE) {
      for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
        for (const xmlNode* part = attr->children; part; part = part->next) {
          if (part->type == XML_ENTITY_REF_NODE && Passes(part, &total)) return part;
        }
      }
      if (node->children) pending.push_back(node->children);
    }
  }
  return nullptr;
}

// Adds what `reference` expands to, in place of its own "&name;", to `total`.
bool EntityExpansion::Passes(const xmlNode* reference, size_t* total) {
  const size_t written = std::strlen(reinterpret_cast<const char*>(reference->name)) + 2;
  const size_t expanded = Expanded(xmlGetDocEntity(doc_, reference->name), 0);
  *total = Add(*total, expanded > written ? expanded - written : 0);
  return *total > kMaxXmlTextBytes;
}

// The length of `entity`'s replacement text with the references in it expanded; libxml2
// refuses a loop, which counts nothing here, and chains deeper than it follows.
size_t EntityExpansion::Expanded(const xmlEntity* entity, int depth) {
  if (!entity || !entity->content) return 0;
  if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) return 1;
  if (depth > 64) return kBeyond;
  auto [at, fresh] = expanded_.emplace(entity, 0);
  if (!fresh) return at->second;
  const std::string_view content(reinterpret_cast<const char*>(entity->content));
  size_t length = 0;
  size_t from = 0;
  while (from < content.size()) {
    const size_t amp = content.find('&', from);
    const size_t semicolon = amp == std::string_view::npos ? amp : content.find(';', amp + 1);
    if (semicolon == std::string_view::npos) {
      length = Add(length, content.size() - from);
      break;
    }
    length = Add(length, amp - from);
    const std::string name(content.substr(amp + 1, semicolon - amp - 1));
    const xmlEntity* named =
        name.empty() || name[0] == '#'
            ? nullptr
            : xmlGetDocEntity(doc_, reinterpret_cast<const xmlChar*>(name.c_str()));
    // A character reference or an unknown name stays as written, or comes out shorter.
    length = Add(length, named ? Expanded(named, depth + 1) : semicolon + 1 - amp);
    from = semicolon + 1;
  }
  // A map's iterators outlive the insertions of the count.
  at->second = length;
  return length;
}

namespace {

constexpr size_t kMaxDefaultsWork = size_t{1} << 30;
constexpr size_t kMaxDefaultedNamespaces = size_t{1} << 18;
// libxml2 raises a few errors where it stands as a parse it ended unwinds; a loop raises them
// without end.
constexpr int kMaxStalledErrors = 100;

const char* Text(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// Returns true iff an attribute `name` declares a namespace.
bool DeclaresNamespace(const char* name) {
  return std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

}  // namespace

struct DefaultedAttributes::Sax {
  // libxml2 gives the context of an entity's text the _private of the context that refers to it,
  // and that context itself as the callbacks' `context`.
  static xmlParserCtxtPtr Parser(void* context) { return static_cast<xmlParserCtxtPtr>(context); }
  static DefaultedAttributes* Of(void* context) {
    return static_cast<DefaultedAttributes*>(Parser(context)->_private);
  }

  static void Declare(void* context, const xmlChar* element, const xmlChar* name, int type, int def,
                      const xmlChar* value, xmlEnumerationPtr tree) {
    DefaultedAttributes* self = Of(context);
    if (!self->Declared(Parser(context))) return xmlFreeEnumeration(tree);
    Type& declared = self->types_[Text(element)];
    if (type == XML_ATTRIBUTE_ID && ++declared.ids > kMaxXmlIdAttributes) {
      xmlFreeEnumeration(tree);
      return self->Stop(Parser(context), XmlLimitBreach::kIdAttributes);
    }
    if (value && def != XML_ATTRIBUTE_IMPLIED && def != XML_ATTRIBUTE_REQUIRED) {
      if (declared.defaults++ == 0 && ++self->defaulted_types_ > kMaxXmlDefaultedTypes) {
        xmlFreeEnumeration(tree);
        return self->Stop(Parser(context), XmlLimitBreach::kDefaultedTypes);
      }
      if (declared.defaults > kMaxXmlAttributes) {
        xmlFreeEnumeration(tree);
        return self->Stop(Parser(context), XmlLimitBreach::kAttributes);
      }
      if (DeclaresNamespace(Text(name))) {
        ++declared.namespace_defaults;
        ++self->namespace_defaults_;
      }
      // libxml2 makes its table of defaults by type with 10 rows and never grows it; one row for
      // each type it may hold keeps every look-up short.
      xmlParserCtxtPtr parser = self->parser_;
      if (!parser->attsDefault)
        parser->attsDefault = xmlHashCreateDict(int{kMaxXmlDefaultedTypes}, parser->dict);
    }
    xmlSAX2AttributeDecl(context, element, name, type, def, value, tree);
  }

  static void DeclareElement(void* context, const xmlChar* name, int type,
                             xmlElementContentPtr content) {
    if (Of(context)->Declared(Parser(context))) xmlSAX2ElementDecl(context, name, type, content);
  }

  static void DeclareEntity(void* context, const xmlChar* name, int type, const xmlChar* public_id,
                            const xmlChar* system_id, xmlChar* content) {
    DefaultedAttributes* self = Of(context);
    xmlParserCtxtPtr parser = Parser(context);
    if (!self->Declared(parser)) return;
    xmlSAX2EntityDecl(context, name, type, public_id, system_id, content);
    if (type == XML_INTERNAL_PARAMETER_ENTITY) {
      self->declared_parameter_ = name;
      self->references_at_declaration_ = parser->nbentities;
    }
  }

  static void DeclareUnparsedEntity(void* context, const xmlChar* name, const xmlChar* public_id,
                                    const xmlChar* system_id, const xmlChar* notation) {
    if (Of(context)->Declared(Parser(context)))
      xmlSAX2UnparsedEntityDecl(context, name, public_id, system_id, notation);
  }

  static void DeclareNotation(void* context, const xmlChar* name, const xmlChar* public_id,
                              const xmlChar* system_id) {
    if (Of(context)->Declared(Parser(context)))
      xmlSAX2NotationDecl(context, name, public_id, system_id);
  }

  // The bytes of the document's own text libxml2 has read; it stands just past a reference while
  // the texts the reference brings are parsed.
  static size_t Read(const xmlParserCtxt* document) {
    const xmlParserInput* input = document->inputNr > 0 ? document->inputTab[0] : document->input;
    return input ? input->consumed + static_cast<size_t>(input->cur - input->base) : 0;
  }

  // libxml2 parses the text of a parameter entity anew at each reference, its groups before any
  // of their declarations is reported; a reference inside such a text may stand in a group,
  // which then lists the names of several texts. The reference itself costs work, whatever its
  // text brings, and a chain of texts makes them without bytes of its own.
  static xmlEntityPtr ParameterEntity(void* context, const xmlChar* name) {
    DefaultedAttributes* self = Of(context);
    xmlParserCtxtPtr parser = Parser(context);
    if (self->Ended(parser)) return nullptr;
    // libxml2 counts every reference before it asks for the entity. At the end of the
    // declaration of an internal parameter entity it asks for that entity once more, with the
    // same name and its count as it was, to keep the literal as written: no text is read.
    const bool declaring =
        name == self->declared_parameter_ && parser->nbentities == self->references_at_declaration_;
    self->declared_parameter_ = nullptr;
    if (declaring) return xmlSAX2GetParameterEntity(context, name);
    if (++self->references_ > std::max(kMaxXmlParameterReferences, Read(self->parser_)))
      return Refused(self, parser, XmlLimitBreach::kParameterReferences);
    xmlEntityPtr entity = xmlSAX2GetParameterEntity(context, name);
    if (!entity || !entity->content) return entity;
    const std::string_view text(Text(entity->content), static_cast<size_t>(entity->length));
    self->brought_ += text.size();
    if (self->brought_ > kMaxXmlTextBytes)
      return Refused(self, parser, XmlLimitBreach::kParameterExpansion);
    size_t names = 0;
    const XmlLimitBreach found = LimitScanner(text).Declarations(&names);
    if (found.kind != XmlLimitBreach::kNone) return Refused(self, parser, found.kind);
    self->group_names_ += names;
    if (self->group_names_ > kMaxXmlGroupNamesInAll)
      return Refused(self, parser, XmlLimitBreach::kGroupNamesInAll);
    if (self->parser_->inputNr > 1) {
      self->nested_names_ += names;
      if (self->nested_names_ >= kMaxXmlGroupNames)
        return Refused(self, parser, XmlLimitBreach::kGroupNames);
    }
    return entity;
  }

  // Ending the parse here could free or strand the text that the function which met the error
  // still reads. Recovering keeps the callbacks coming, wherever the error was, and the next one
  // ends the parse where libxml2 expects it may.
  static void Error(void* context, xmlErrorPtr error) {
    DefaultedAttributes* self = Of(context);
    if (self->errors_) self->errors_(context, error);
    if (!error) return;
    // Except in a loop that calls nothing else, where libxml2 ended the parse by its state alone
    // and no longer moves: the function that raises the error there is called anew at each turn
    // and reads afresh what the context holds.
    if (self->Stalled(Parser(context))) {
      if (!self->Ended(Parser(context))) self->Stop(Parser(context), XmlLimitBreach::kNone);
      return;
    }
    if (error->level != XML_ERR_FATAL || self->stopped_) return;
    // An error in an entity's text fails the entity, which the document's context then reports
    // at the reference, in the document's own lines.
    if (context != self->parser_) {
      Parser(context)->recovery = 1;
      return;
    }
    if (self->failure_) return;
    self->failure_ = static_cast<xmlErrorPtr>(calloc(1, sizeof(xmlError)));
    if (!self->failure_) return;
    xmlCopyError(error, self->failure_);
    self->parser_->recovery = 1;
  }

  // Stops the parse; libxml2 takes the entity for undeclared and reads no more of it.
  static xmlEntityPtr Refused(DefaultedAttributes* self, xmlParserCtxtPtr parser,
                              XmlLimitBreach::Kind kind) {
    self->Stop(parser, kind);
    return nullptr;
  }

  static void Start(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri,
                    int namespaces, const xmlChar** declared, int attributes, int defaulted,
                    const xmlChar** values) {
    DefaultedAttributes* self = Of(context);
    xmlParserCtxtPtr parser = Parser(context);
    if (self->Ended(parser)) return;
    // Elements cost a count only where a DTD declared defaults.
    if (self->defaulted_types_ > 0 &&
        Crowded(self, parser, name, prefix, namespaces, attributes, defaulted))
      return;
    // libxml2 searches all the declarations in scope for each prefix; `namespaces` holds the
    // element's own, those its defaults give included. The elements of an entity's text count
    // where the reference stands.
    self->declared_.push_back(static_cast<size_t>(namespaces));
    self->in_scope_ += self->declared_.back();
    if (self->in_scope_ > kMaxXmlNamespacesInScope)
      return self->Stop(parser, XmlLimitBreach::kNamespaces);
    xmlSAX2StartElementNs(context, name, prefix, uri, namespaces, declared, attributes, defaulted,
                          values);
  }

  static void End(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri) {
    DefaultedAttributes* self = Of(context);
    // As a start after the error is not built, neither is an end. Whatever ends short of the
    // ends of its elements fails the document, which counts no more.
    if (self->Ended(Parser(context))) return;
    // An end whose start did not count takes nothing away.
    if (!self->declared_.empty()) {
      self->in_scope_ -= self->declared_.back();
      self->declared_.pop_back();
    }
    xmlSAX2EndElementNs(context, name, prefix, uri);
  }

  static void Doctype(void* context, const xmlChar* name, const xmlChar* public_id,
                      const xmlChar* system_id) {
    if (!Of(context)->Ended(Parser(context)))
      xmlSAX2InternalSubset(context, name, public_id, system_id);
  }

  // libxml2 reports the namespace declarations an element's defaults give among its namespaces,
  // not among its defaulted attributes: they are those its type has declared, less the ones the
  // element writes itself.
  static bool Crowded(DefaultedAttributes* self, xmlParserCtxtPtr parser, const xmlChar* name,
                      const xmlChar* prefix, int namespaces, int attributes, int defaulted) {
    size_t namespace_defaults = 0;
    if (self->namespace_defaults_ > 0) {
      // The type's name as the DTD wrote it, which libxml2 matches the element's against.
      std::string type = Text(name);
      if (prefix) type = std::string(Text(prefix)) + ":" + type;
      const auto found = self->types_.find(type);
      if (found != self->types_.end()) namespace_defaults = found->second.namespace_defaults;
    }
    const size_t given = static_cast<size_t>(defaulted) + namespace_defaults;
    if (given == 0) return false;
    const size_t all = static_cast<size_t>(namespaces) + static_cast<size_t>(attributes);
    if (all > kMaxXmlAttributes) {
      self->Stop(parser, XmlLimitBreach::kAttributes);
      return true;
    }
    self->work_ += given * all;
    self->namespaces_ += std::min(namespace_defaults, static_cast<size_t>(namespaces));
    if (self->work_ > kMaxDefaultsWork || self->namespaces_ > kMaxDefaultedNamespaces) {
      self->Stop(parser, XmlLimitBreach::kDefaults);
      return true;
    }
    return false;
  }
};

DefaultedAttributes::DefaultedAttributes(xmlParserCtxtPtr parser)
    : parser_(parser), errors_(parser->sax->serror) {
  // The counts pass on to libxml2's own callbacks, which a fresh context holds.
  parser_->sax->attributeDecl = &Sax::Declare;
  parser_->sax->elementDecl = &Sax::DeclareElement;
  parser_->sax->entityDecl = &Sax::DeclareEntity;
  parser_->sax->unparsedEntityDecl = &Sax::DeclareUnparsedEntity;
  parser_->sax->notationDecl = &Sax::DeclareNotation;
  parser_->sax->getParameterEntity = &Sax::ParameterEntity;
  parser_->sax->serror = &Sax::Error;
  parser_->sax->startElementNs = &Sax::Start;
  parser_->sax->endElementNs = &Sax::End;
  parser_->sax->internalSubset = &Sax::Doctype;
  parser_->_private = this;
}

void DefaultedAttributes::Stop(xmlParserCtxtPtr context, XmlLimitBreach::Kind kind) {
  // The contexts of entities whose texts enclose this one's still call back after the stop;
  // what stopped the parse first is what it reports.
  if (!stopped_) {
    stopped_ = true;
    breach_ = kind;
    // The document's own text, not that of an entity it refers to: it stands just past the
    // reference while the entity's text is parsed.
    const xmlParserInput* input = parser_->inputNr > 0 ? parser_->inputTab[0] : parser_->input;
    line_ = input ? input->line : 0;
    column_ = input ? input->col : 0;
  }
  xmlStopParser(context);
  if (context == parser_) return;
  // Halted, an entity's parse passes for a whole one: libxml2 keeps what it built and the
  // entity around it parses on through its text, reading each further reference at full cost.
  // Failed, the reference fails that entity too, which then reads no more of them.
  context->wellFormed = 0;
  xmlStopParser(parser_);
}

bool DefaultedAttributes::Stalled(xmlParserCtxtPtr context) {
  const xmlParserInput* input = context->input;
  if (context->instate != XML_PARSER_EOF || context->wellFormed || !input) {
    stalls_ = 0;
    return false;
  }
  if (context != stalled_ || input != stalled_input_ || input->cur != stalled_at_) {
    stalled_ = context;
    stalled_input_ = input;
    stalled_at_ = input->cur;
    stalls_ = 0;
    return false;
  }
  return ++stalls_ >= kMaxStalledErrors;
}

DefaultedAttributes::~DefaultedAttributes() {
  if (!failure_) return;
  xmlResetError(failure_);
  free(failure_);
}

bool DefaultedAttributes::Ended(xmlParserCtxtPtr context) {
  if (failure_ || stopped_) {
    Stop(context, XmlLimitBreach::kNone);
    return true;
  }
  if (context == parser_ || context->wellFormed) return false;
  // The entity has failed whatever of its text follows: its reference reports it.
  xmlStopParser(context);
  return true;
}

bool DefaultedAttributes::Declared(xmlParserCtxtPtr context) {
  if (Ended(context)) return false;
  if (++declarations_ <= kMaxXmlDeclarations) return true;
  Stop(context, XmlLimitBreach::kDeclarations);
  return false;
}

}  // namespace zud_base

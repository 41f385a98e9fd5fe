#include "xml/xml_limits.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace zud_base {
namespace {

class LimitScanner {
 public:
  explicit LimitScanner(std::string_view text) : text_(text) {}

  XmlLimitBreach Run();

 private:
  // The offset just past `end` from `from` on, or the end of the text.
  size_t After(size_t from, std::string_view end) const {
    size_t at = text_.find(end, from);
    return at == std::string_view::npos ? text_.size() : at + end.size();
  }
  bool At(size_t at, std::string_view what) const {
    return text_.compare(at, what.size(), what) == 0;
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
// every element of its type. Each is bounded by what could give an attribute: an '=' or a
// character reference in an entity's literal, a mention of "xmlns" in the subset.
bool LimitScanner::InternalSubset(size_t* at) {
  size_t p = *at;
  size_t namespaces = 0;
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
        if (text_[p] == '=' || (text_[p] == '&' && p + 1 < size && text_[p + 1] == '#')) ++possible;
      }
      if (possible > kMaxXmlAttributes) return Breached(XmlLimitBreach::kAttributes, start);
      if (p < size) ++p;
    } else if (c == ']') {
      ++p;
      break;
    } else if (At(p, "xmlns")) {
      if (++namespaces > kMaxXmlAttributes) return Breached(XmlLimitBreach::kAttributes, p);
      p += 5;
    } else {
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

const char* Text(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// Returns true iff an attribute `name` declares a namespace.
bool DeclaresNamespace(const char* name) {
  return std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

}  // namespace

struct DefaultedAttributes::Sax {
  static DefaultedAttributes* Of(void* context) {
    return static_cast<DefaultedAttributes*>(static_cast<xmlParserCtxtPtr>(context)->_private);
  }

  static void Declare(void* context, const xmlChar* element, const xmlChar* name, int type, int def,
                      const xmlChar* value, xmlEnumerationPtr tree) {
    DefaultedAttributes* self = Of(context);
    if (type == XML_ATTRIBUTE_ID && ++self->ids_per_type_[Text(element)] > kMaxXmlIdAttributes) {
      xmlFreeEnumeration(tree);
      return self->Stop(XmlLimitBreach::kIdAttributes);
    }
    if (value && def != XML_ATTRIBUTE_IMPLIED && def != XML_ATTRIBUTE_REQUIRED) {
      if (++self->per_type_[Text(element)] > kMaxXmlAttributes) {
        xmlFreeEnumeration(tree);
        return self->Stop(XmlLimitBreach::kAttributes);
      }
      if (DeclaresNamespace(Text(name))) ++self->namespaces_per_type_[Text(element)];
    }
    xmlSAX2AttributeDecl(context, element, name, type, def, value, tree);
  }

  static void Start(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri,
                    int namespaces, const xmlChar** declared, int attributes, int defaulted,
                    const xmlChar** values) {
    DefaultedAttributes* self = Of(context);
    // Elements cost a count only where a DTD declared defaults.
    if (!self->per_type_.empty() && Crowded(self, name, prefix, namespaces, attributes, defaulted))
      return;
    // libxml2 searches all the declarations in scope for each prefix; `namespaces` holds the
    // element's own, those its defaults give included.
    self->declared_.push_back(static_cast<size_t>(namespaces));
    self->in_scope_ += self->declared_.back();
    if (self->in_scope_ > kMaxXmlNamespacesInScope) return self->Stop(XmlLimitBreach::kNamespaces);
    xmlSAX2StartElementNs(context, name, prefix, uri, namespaces, declared, attributes, defaulted,
                          values);
  }

  static void End(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri) {
    DefaultedAttributes* self = Of(context);
    // Once a start is refused, the parse of an entity's text may still end its elements.
    if (!self->declared_.empty()) {
      self->in_scope_ -= self->declared_.back();
      self->declared_.pop_back();
    }
    xmlSAX2EndElementNs(context, name, prefix, uri);
  }

  // libxml2 reports the namespace declarations an element's defaults give among its namespaces,
  // not among its defaulted attributes: they are those its type has declared, less the ones the
  // element writes itself.
  static bool Crowded(DefaultedAttributes* self, const xmlChar* name, const xmlChar* prefix,
                      int namespaces, int attributes, int defaulted) {
    size_t namespace_defaults = 0;
    if (!self->namespaces_per_type_.empty()) {
      // The type's name as the DTD wrote it, which libxml2 matches the element's against.
      std::string type = Text(name);
      if (prefix) type = std::string(Text(prefix)) + ":" + type;
      const auto found = self->namespaces_per_type_.find(type);
      if (found != self->namespaces_per_type_.end()) namespace_defaults = found->second;
    }
    const size_t given = static_cast<size_t>(defaulted) + namespace_defaults;
    if (given == 0) return false;
    const size_t all = static_cast<size_t>(namespaces) + static_cast<size_t>(attributes);
    if (all > kMaxXmlAttributes) {
      self->Stop(XmlLimitBreach::kAttributes);
      return true;
    }
    self->work_ += given * all;
    self->namespaces_ += std::min(namespace_defaults, static_cast<size_t>(namespaces));
    if (self->work_ > kMaxDefaultsWork || self->namespaces_ > kMaxDefaultedNamespaces) {
      self->Stop(XmlLimitBreach::kDefaults);
      return true;
    }
    return false;
  }
};

DefaultedAttributes::DefaultedAttributes(xmlParserCtxtPtr parser) : parser_(parser) {
  // The counts pass on to libxml2's own callbacks, which a fresh context holds.
  parser_->sax->attributeDecl = &Sax::Declare;
  parser_->sax->startElementNs = &Sax::Start;
  parser_->sax->endElementNs = &Sax::End;
  parser_->_private = this;
}

void DefaultedAttributes::Stop(XmlLimitBreach::Kind kind) {
  breach_ = kind;
  line_ = parser_->input ? parser_->input->line : 0;
  column_ = parser_->input ? parser_->input->col : 0;
  xmlStopParser(parser_);
}

}  // namespace zud_base

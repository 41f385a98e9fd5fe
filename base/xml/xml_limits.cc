#include "xml/xml_limits.h"

#include <cctype>
#include <cstring>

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
    case XmlLimitBreach::kNone:
      break;
  }
  return "";
}

}  // namespace zud_base

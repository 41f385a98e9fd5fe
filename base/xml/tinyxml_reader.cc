#include "xml/tinyxml_reader.h"

#include <ctype.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "compat/file_system.h"

namespace zud_base {
namespace {

// Zeros after the text: TinyXML's reads past the end land on them and end the parse there.
constexpr size_t kPadding = kXmlPaddingBytes;
// Up to this many attributes an element's names are compared one by one.
constexpr size_t kFewAttributes = 16;

// Follows TinyXML 2.6's parser step by step (the same byte classes, the same multi-byte and
// entity stepping, the same points where it gives up) without building anything, and notes how
// deep its elements nest. Where TinyXML recurses, this keeps a stack of the open elements'
// names. The differential fuzzer holds it to TinyXML's own trees.
class NestingScanner {
 public:
  NestingScanner(const char* end, int limit, size_t max_attributes)
      : end_(end), limit_(limit), max_attributes_(max_attributes) {}

  int Run(const char* p, TiXmlEncoding encoding);
  // Returns true iff the scan stopped at an element with more than the attributes allowed.
  bool crowded() const { return crowded_; }
  // The '<' of the element where the scan stopped for a limit; null when it did not.
  const char* stop() const { return stop_; }

 private:
  enum class Kind { kNone, kDeclaration, kComment, kCData, kUnknown, kElement };

  // TinyXML's character classes, read from the locale's table as its isspace and isalpha do,
  // without a call per byte.
  bool IsWhiteSpace(char c) const {
    return (ctype_[static_cast<unsigned char>(c)] & _ISspace) || c == '\n' || c == '\r';
  }
  bool IsAlpha(unsigned char c) const { return c < 127 ? (ctype_[c] & _ISalpha) != 0 : true; }
  bool IsAlphaNum(unsigned char c) const { return c < 127 ? (ctype_[c] & _ISalnum) != 0 : true; }
  int ToLower(int c) const {
    if (encoding_ == TIXML_ENCODING_UTF8) return c < 128 ? std::tolower(c) : c;
    return std::tolower(c);
  }

  // Each returns where TinyXML goes on after the construct at `p`, or null where TinyXML's
  // parse gives up.
  const char* SkipWhiteSpace(const char* p) const;
  const char* ReadName(const char* p) const;
  bool StringEqual(const char* p, const char* tag, bool ignore_case) const;
  bool EndTagEqual(const char* p, std::string_view name) const;
  const char* GetChar(const char* p, std::string* value) const;
  const char* GetEntity(const char* p, std::string* value) const;
  const char* ReadKeptText(const char* p, const char* end_tag, std::string* value) const;
  const char* ParseText(const char* p) const;
  const char* ParseAttribute(const char* p, std::string_view* name, std::string* value) const;
  const char* ParseDeclaration(const char* p, std::string* declared) const;
  const char* ParseComment(const char* p) const;
  const char* ParseCData(const char* p) const;
  const char* ParseUnknown(const char* p) const;
  const char* ParseElement(const char* p);
  Kind Identify(const char* p) const;

  const unsigned short* const ctype_ = *__ctype_b_loc();
  const char* const end_;  // the text's terminating NUL; only zeros follow it
  const int limit_;
  const size_t max_attributes_;
  bool crowded_ = false;
  const char* stop_ = nullptr;
  TiXmlEncoding encoding_ = TIXML_ENCODING_UNKNOWN;
  int deepest_ = 0;
};

int NestingScanner::Run(const char* p, TiXmlEncoding encoding) {
  encoding_ = encoding;
  if (!*p) return 0;
  const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
  if (encoding_ == TIXML_ENCODING_UNKNOWN && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
    encoding_ = TIXML_ENCODING_UTF8;
  p = SkipWhiteSpace(p);
  while (p && *p) {
    Kind kind = Identify(p);
    if (kind == Kind::kNone) break;
    std::string declared;
    switch (kind) {
      case Kind::kElement:
        p = ParseElement(p);
        break;
      case Kind::kDeclaration:
        p = ParseDeclaration(p, &declared);
        break;
      case Kind::kComment:
        p = ParseComment(p);
        break;
      case Kind::kCData:
        p = ParseCData(p);
        break;
      default:
        p = ParseUnknown(p);
        break;
    }
    if (deepest_ > limit_ || crowded_) return deepest_;
    if (encoding_ == TIXML_ENCODING_UNKNOWN && kind == Kind::kDeclaration) {
      const char* text = declared.c_str();
      if (!*text || StringEqual(text, "UTF-8", true) || StringEqual(text, "UTF8", true))
        encoding_ = TIXML_ENCODING_UTF8;
      else
        encoding_ = TIXML_ENCODING_LEGACY;
    }
    p = SkipWhiteSpace(p);
  }
  return deepest_;
}

const char* NestingScanner::SkipWhiteSpace(const char* p) const {
  if (!p || !*p) return nullptr;
  if (encoding_ == TIXML_ENCODING_UTF8) {
    while (*p) {
      const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
      // Byte order marks and the two non-characters U+FFFE and U+FFFF count as white space.
      if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && u[2] == 0xBE) ||
                           (u[1] == 0xBF && u[2] == 0xBF))) {
        p += 3;
        continue;
      }
      if (!IsWhiteSpace(*p)) break;
      ++p;
    }
  } else {
    while (*p && IsWhiteSpace(*p)) ++p;
  }
  return p;
}

const char* NestingScanner::ReadName(const char* p) const {
  if (!p || !*p || !(IsAlpha(static_cast<unsigned char>(*p)) || *p == '_')) return nullptr;
  while (*p && (IsAlphaNum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' ||
                *p == ':'))
    ++p;
  return p;
}

bool NestingScanner::StringEqual(const char* p, const char* tag, bool ignore_case) const {
  if (!p || !*p) return false;
  if (ignore_case) {
    while (*p && *tag && ToLower(*p) == ToLower(*tag)) ++p, ++tag;
  } else {
    while (*p && *tag && *p == *tag) ++p, ++tag;
  }
  return *tag == 0;
}

bool NestingScanner::EndTagEqual(const char* p, std::string_view name) const {
  if (p[0] != '<' || p[1] != '/') return false;
  p += 2;
  for (char c : name) {
    if (*p != c) return false;
    ++p;
  }
  return true;
}

const char* NestingScanner::GetChar(const char* p, std::string* value) const {
  int length = 1;
  if (encoding_ == TIXML_ENCODING_UTF8)
    length = TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*p)];
  if (length == 1) {
    if (*p == '&') return GetEntity(p, value);
    if (value) value->push_back(*p);
    return p + 1;
  }
  if (length == 0) return nullptr;
  // A lead byte steps over its trail bytes whatever they are, the terminator included.
  p += length;
  return p > end_ ? end_ : p;
}

const char* NestingScanner::GetEntity(const char* p, std::string* value) const {
  if (p[1] == '#' && p[2]) {
    unsigned long ucs = 0;
    unsigned mult = 1;
    const char* q;
    if (p[2] == 'x') {
      if (!p[3]) return nullptr;
      q = std::strchr(p + 3, ';');
      if (!q) return nullptr;
      const char* semicolon = q;
      // Only the digits between the last 'x' and the ';' are checked.
      for (--q; *q != 'x'; --q) {
        if (*q >= '0' && *q <= '9')
          ucs += mult * static_cast<unsigned>(*q - '0');
        else if (*q >= 'a' && *q <= 'f')
          ucs += mult * static_cast<unsigned>(*q - 'a' + 10);
        else if (*q >= 'A' && *q <= 'F')
          ucs += mult * static_cast<unsigned>(*q - 'A' + 10);
        else
          return nullptr;
        mult *= 16;
      }
      q = semicolon;
    } else {
      q = std::strchr(p + 2, ';');
      if (!q) return nullptr;
      const char* semicolon = q;
      for (--q; *q != '#'; --q) {
        if (*q < '0' || *q > '9') return nullptr;
        ucs += mult * static_cast<unsigned>(*q - '0');
        mult *= 10;
      }
      q = semicolon;
    }
    // The value matters only for a declaration read before the encoding is known: one byte.
    if (value && encoding_ != TIXML_ENCODING_UTF8) value->push_back(static_cast<char>(ucs));
    return q + 1;
  }
  static const struct {
    const char* text;
    size_t length;
    char character;
  } kEntities[] = {{"&amp;", 5, '&'},
                   {"&lt;", 4, '<'},
                   {"&gt;", 4, '>'},
                   {"&quot;", 6, '"'},
                   {"&apos;", 6, '\''}};
  for (const auto& entity : kEntities) {
    if (std::strncmp(entity.text, p, entity.length) == 0) {
      if (value) value->push_back(entity.character);
      return p + entity.length;
    }
  }
  // An unknown entity's '&' is dropped from the text.
  return p + 1;
}

const char* NestingScanner::ReadKeptText(const char* p, const char* end_tag,
                                         std::string* value) const {
  const bool one_byte = end_tag[0] && !end_tag[1];
  while (p && *p && !(one_byte ? *p == end_tag[0] : StringEqual(p, end_tag, false)))
    p = GetChar(p, value);
  if (p && *p) p += std::strlen(end_tag);
  return p && *p ? p : nullptr;
}

const char* NestingScanner::ParseText(const char* p) const {
  // White space steps one byte at a time, anything else as a character; both ways of
  // TinyXML's white-space handling stop at the same '<'.
  p = SkipWhiteSpace(p);
  while (p && *p && *p != '<') {
    if (IsWhiteSpace(*p))
      ++p;
    else
      p = GetChar(p, nullptr);
  }
  if (p && *p) ++p;
  if (!p || !*p) return nullptr;
  return p - 1;
}

const char* NestingScanner::ParseAttribute(const char* p, std::string_view* name,
                                           std::string* value) const {
  p = SkipWhiteSpace(p);
  if (!p || !*p) return nullptr;
  const char* start = p;
  p = ReadName(p);
  if (!p || !*p) return nullptr;
  *name = std::string_view(start, static_cast<size_t>(p - start));
  p = SkipWhiteSpace(p);
  if (!p || !*p || *p != '=') return nullptr;
  p = SkipWhiteSpace(p + 1);
  if (!p || !*p) return nullptr;
  if (*p == '\'') return ReadKeptText(p + 1, "'", value);
  if (*p == '"') return ReadKeptText(p + 1, "\"", value);
  while (*p && !IsWhiteSpace(*p) && *p != '/' && *p != '>') {
    if (*p == '\'' || *p == '"') return nullptr;
    if (value) value->push_back(*p);
    ++p;
  }
  return p;
}

const char* NestingScanner::ParseDeclaration(const char* p, std::string* declared) const {
  p = SkipWhiteSpace(p);
  if (!p || !*p || !StringEqual(p, "<?xml", true)) return nullptr;
  p += 5;
  while (p && *p) {
    if (*p == '>') return p + 1;
    p = SkipWhiteSpace(p);
    if (!p || !*p) return nullptr;
    std::string_view name;
    if (StringEqual(p, "version", true) || StringEqual(p, "standalone", true)) {
      p = ParseAttribute(p, &name, nullptr);
    } else if (StringEqual(p, "encoding", true)) {
      declared->clear();
      p = ParseAttribute(p, &name, declared);
    } else {
      while (*p && *p != '>' && !IsWhiteSpace(*p)) ++p;
    }
  }
  return nullptr;
}

const char* NestingScanner::ParseComment(const char* p) const {
  p = SkipWhiteSpace(p);
  if (!StringEqual(p, "<!--", false)) return nullptr;
  p += 4;
  while (*p && !StringEqual(p, "-->", false)) ++p;
  if (*p) p += 3;
  return p;
}

const char* NestingScanner::ParseCData(const char* p) const {
  if (!StringEqual(p, "<![CDATA[", false)) return nullptr;
  p += 9;
  while (*p && !StringEqual(p, "]]>", false)) ++p;
  if (*p) p += 3;
  return *p ? p : nullptr;
}

const char* NestingScanner::ParseUnknown(const char* p) const {
  p = SkipWhiteSpace(p);
  if (!p || *p != '<') return nullptr;
  ++p;
  while (*p && *p != '>') ++p;
  return *p == '>' ? p + 1 : p;
}

NestingScanner::Kind NestingScanner::Identify(const char* p) const {
  p = SkipWhiteSpace(p);
  if (!p || !*p || *p != '<') return Kind::kNone;
  if (StringEqual(p, "<?xml", true)) return Kind::kDeclaration;
  if (StringEqual(p, "<!--", false)) return Kind::kComment;
  if (StringEqual(p, "<![CDATA[", false)) return Kind::kCData;
  if (StringEqual(p, "<!", false)) return Kind::kUnknown;
  if (IsAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_') return Kind::kElement;
  return Kind::kUnknown;
}

// TinyXML's element parse and the value reading it recurses through, with the recursion kept
// as a stack of open element names.
const char* NestingScanner::ParseElement(const char* p) {
  std::vector<std::string_view> open;
  // An element's attribute names: looked through one by one while they are few, hashed once
  // they are many (an emptied hash set costs its buckets on every element).
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> many;
  auto fresh_name = [&](std::string_view name) {
    if (names.size() < kFewAttributes) {
      for (std::string_view seen : names) {
        if (seen == name) return false;
      }
      names.push_back(name);
      return true;
    }
    if (many.empty()) many.insert(names.begin(), names.end());
    names.push_back(name);
    return many.insert(name).second;
  };
  bool at_start_tag = true;
  for (;;) {
    if (at_start_tag) {
      at_start_tag = false;
      // TinyXML has made and linked the element, and entered its parse, before it reads a byte.
      const int depth = static_cast<int>(open.size()) + 1;
      if (depth > deepest_) deepest_ = depth;
      p = SkipWhiteSpace(p);
      if (depth > limit_) {
        stop_ = p;
        return nullptr;
      }
      if (!p || !*p || *p != '<') return nullptr;
      const char* tag = p;
      p = SkipWhiteSpace(p + 1);
      const char* name = p;
      p = ReadName(p);
      if (!p || !*p) return nullptr;
      const std::string_view element(name, static_cast<size_t>(p - name));
      names.clear();
      if (!many.empty()) many.clear();
      bool empty = false;
      for (;;) {
        p = SkipWhiteSpace(p);
        if (!p || !*p) return nullptr;
        if (*p == '/') {
          if (p[1] != '>') return nullptr;
          p += 2;
          empty = true;
          break;
        }
        if (*p == '>') {
          ++p;
          break;
        }
        std::string_view attribute;
        p = ParseAttribute(p, &attribute, nullptr);
        if (!p || !*p) return nullptr;
        if (!fresh_name(attribute)) return nullptr;
        if (names.size() > max_attributes_) {
          crowded_ = true;
          stop_ = tag;
          return nullptr;
        }
      }
      if (empty) {
        if (open.empty()) return p;
      } else {
        open.push_back(element);
      }
    } else {
      // An element of `open` has just ended at p.
      open.pop_back();
      if (open.empty()) return p;
    }
    // The value of open.back(), from p on.
    p = SkipWhiteSpace(p);
    while (p && *p) {
      if (*p != '<') {
        p = ParseText(p);
      } else if (StringEqual(p, "</", false)) {
        break;
      } else {
        Kind kind = Identify(p);
        if (kind == Kind::kNone) return nullptr;
        if (kind == Kind::kElement) {
          at_start_tag = true;
          break;
        }
        if (kind == Kind::kDeclaration) {
          std::string ignored;
          p = ParseDeclaration(p, &ignored);
        } else if (kind == Kind::kComment) {
          p = ParseComment(p);
        } else if (kind == Kind::kCData) {
          p = ParseCData(p);
        } else {
          p = ParseUnknown(p);
        }
      }
      p = SkipWhiteSpace(p);
    }
    if (at_start_tag) continue;
    if (!p || !*p) return nullptr;
    if (!EndTagEqual(p, open.back())) return nullptr;
    p = SkipWhiteSpace(p + 2 + open.back().size());
    if (!p || *p != '>') return nullptr;
    ++p;
  }
}

}  // namespace

int TinyXmlNestingDepth(const char* text, size_t size, TiXmlEncoding encoding, int limit) {
  const size_t length = strnlen(text, size);
  std::string padded;
  padded.reserve(length + kPadding);
  padded.assign(text, length);
  padded.append(kPadding, '\0');
  return NestingScanner(padded.data() + length, limit, SIZE_MAX).Run(padded.data(), encoding);
}

namespace {

// TinyXML names a document's error only from its own fixed table ("Error", "Failed to open
// file") and keeps the text and place private; a refusal names its limit, so it writes them
// itself. An explicit instantiation may name private members: it hands out pointers to them.
template <typename Tag, typename Tag::Type kMember>
struct ExposeMember {
  friend typename Tag::Type Member(Tag) { return kMember; }
};
struct ErrorText {
  using Type = TIXML_STRING TiXmlDocument::*;
  friend Type Member(ErrorText);
};
struct ErrorPlace {
  using Type = TiXmlCursor TiXmlDocument::*;
  friend Type Member(ErrorPlace);
};
template struct ExposeMember<ErrorText, &TiXmlDocument::errorDesc>;
template struct ExposeMember<ErrorPlace, &TiXmlDocument::errorLocation>;

// Returns true iff `text` holds at most `most` bytes `c` that are not followed by `unless`.
bool AtMost(std::string_view text, char c, char unless, size_t most) {
  const char* const end = text.data() + text.size();
  size_t seen = 0;
  for (const char* p = text.data(); p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
    if (!p) break;
    if (p + 1 < end && p[1] == unless) continue;
    if (++seen > most) return false;
  }
  return true;
}

// Returns true iff `text` cannot break the depth and attribute limits however TinyXML reads
// it: every element it makes starts at a '<' of its own, not one of "</", and every attribute
// takes an '=' of its own. Most configuration documents are that small, and need no scan of
// their markup.
bool FewEnoughMarks(std::string_view text) {
  return AtMost(text, '<', '/', kMaxXmlDepth) && AtMost(text, '=', '\0', kMaxXmlAttributes);
}

// ParseTinyXml of `size` bytes at `padded`, which end at a NUL followed by kPadding - 1 more.
bool ParsePadded(const char* padded, size_t size, TiXmlDocument& document, TiXmlEncoding encoding,
                 const std::string& source) {
  document.ClearError();
  NestingScanner scanner(padded + size, kMaxXmlDepth, kMaxXmlAttributes);
  bool deep = false;
  if (!FewEnoughMarks(std::string_view(padded, size)))
    deep = scanner.Run(padded, encoding) > kMaxXmlDepth;
  if (deep || scanner.crowded()) {
    const std::string_view text(padded, size);
    const size_t offset = scanner.stop() ? static_cast<size_t>(scanner.stop() - padded) : 0;
    const size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    const size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
    const int line =
        1 + static_cast<int>(std::count(text.begin(), text.begin() + line_start, '\n'));
    SetTinyXmlRefusal(document, deep ? XmlLimitBreach::kDepth : XmlLimitBreach::kAttributes, source,
                      line, static_cast<int>(offset - line_start) + 1);
    return false;
  }
  document.Parse(padded, nullptr, encoding);
  return !document.Error();
}

}  // namespace

void SetTinyXmlRefusal(TiXmlDocument& document, XmlLimitBreach::Kind kind,
                       const std::string& source, int line, int position) {
  document.ClearError();
  document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
  std::string text = XmlLimitReason(kind);
  text += " Refused";
  if (line > 0)
    text += " at line " + std::to_string(line) + ", position " + std::to_string(position);
  if (!source.empty()) text += (line > 0 ? " of " : ": ") + source;
  text += '.';
  document.*Member(ErrorText()) = text;
  TiXmlCursor& place = document.*Member(ErrorPlace());
  place.row = line > 0 ? line - 1 : -1;
  place.col = line > 0 ? position - 1 : -1;
}

bool ParseTinyXml(const char* text, size_t size, TiXmlDocument& document, TiXmlEncoding encoding,
                  const std::string& source) {
  size = strnlen(text, size);
  if (size > kMaxXmlTextBytes) {
    SetTinyXmlRefusal(document, XmlLimitBreach::kSize, source, 0, 0);
    return false;
  }
  std::string padded;
  padded.reserve(size + kPadding);
  padded.assign(text, size);
  padded.append(kPadding, '\0');
  return ParsePadded(padded.data(), size, document, encoding, source);
}

bool ReadXmlFile(const std::string& path, std::string& bytes, bool* too_large) {
  bytes.clear();
  if (too_large) *too_large = false;
  // Not blocking: a named pipe in a file's place must not hang the reader.
  int fd = OpenPath(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  bool large = ok && static_cast<uint64_t>(info.st_size) > kMaxXmlTextBytes;
  ok = ok && !large;
  // Read straight into the string, with room for TinyXML's padding after the text from the
  // start; the byte after the text finds out whether the file grew.
  size_t length = 0;
  if (ok) {
    bytes.reserve(static_cast<size_t>(info.st_size) + kXmlPaddingBytes);
    bytes.resize(static_cast<size_t>(info.st_size) + 1);
  }
  while (ok) {
    if (length == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kMaxXmlTextBytes + 1));
    ssize_t n = ::read(fd, &bytes[length], bytes.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    length += static_cast<size_t>(n);
    // The file may grow while it is read.
    if (length > kMaxXmlTextBytes) {
      ok = false;
      large = true;
      break;
    }
  }
  bytes.resize(length);
  ::close(fd);
  if (!ok) bytes.clear();
  if (too_large) *too_large = large;
  return ok;
}

bool LoadTinyXmlFile(TiXmlDocument& document, const std::string& path, TiXmlEncoding encoding) {
  document.Clear();
  document.ClearError();
  document.SetValue(path.c_str());
  std::string bytes;
  bool too_large = false;
  if (!ReadXmlFile(path, bytes, &too_large)) {
    if (too_large) {
      SetTinyXmlRefusal(document, XmlLimitBreach::kSize, path, 0, 0);
    } else {
      document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr,
                        TIXML_ENCODING_UNKNOWN);
    }
    return false;
  }
  // As TinyXML's own file load: the text ends at its first NUL, and "\r\n" and "\r" become "\n".
  bytes.resize(strnlen(bytes.data(), bytes.size()));
  size_t out = 0;
  for (size_t in = 0; in < bytes.size(); ++in) {
    if (bytes[in] == '\r') {
      bytes[out++] = '\n';
      if (in + 1 < bytes.size() && bytes[in + 1] == '\n') ++in;
    } else {
      bytes[out++] = bytes[in];
    }
  }
  bytes.resize(out);
  if (bytes.empty()) {
    document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr,
                      TIXML_ENCODING_UNKNOWN);
    return false;
  }
  // Padded in place, in the room ReadXmlFile left: no second copy of the text.
  bytes.append(kPadding, '\0');
  bool parsed = ParsePadded(bytes.data(), out, document, encoding, path);
  document.SetValue(path.c_str());
  return parsed;
}

}  // namespace zud_base

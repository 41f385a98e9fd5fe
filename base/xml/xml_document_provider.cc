/*
 * Serves XML documents through COM-style DOM interfaces on top of libxml2 trees.
 * CreateXmlDocumentProvider makes a DocumentImpl, which is the document object and also the
 * DocState that its node objects and collections hold a reference to. A load checks the text
 * against the limits, has libxml2 parse it and installs the result with ReplaceTree; a load that
 * fails installs an empty tree and fills the error fields. MakeNode wraps tree nodes in thin
 * objects on request, and a node taken out of the tree is handed to the document's orphans so that
 * it still has an owner. Text is UTF-8 inside and UTF-16 at the interface, so offsets and lengths
 * are converted on the way in and out.
 */
#include "xml/xml_document_provider.h"

#include <errno.h>
#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compat/msxml.h"
#include "compat/path_policy.h"
#include "xml/xml_limits.h"

namespace zud_base {

namespace {

// ---------------------------------------------------------------------------------------------
// Text helpers: libxml2 speaks UTF-8, COM speaks UTF-16.

const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// The length comes from SysStringLen rather than from a search for a terminator. A null BSTR is
// COM's usual form of an empty text and becomes an empty string.
std::string Utf8(BSTR text) {
  return text ? Utf8FromUtf16(text, SysStringLen(text)) : std::string();
}

// Null gives an empty string, so optional libxml2 fields such as a namespace prefix can be passed
// without a test first.
std::string Utf8(const xmlChar* text) {
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Hands out `length` bytes of UTF-8 as a new COM text; an ASCII text goes straight into it.
HRESULT PutText(const char* utf8, size_t length, BSTR* out) {
  if (!out) return E_POINTER;
  unsigned bits = 0;
  // Collects the bits of all bytes, so one comparison tells whether the text is ASCII. "ab" gives
  // 0x61 | 0x62 = 0x63, below 0x80; one byte of a multi-byte character sets the top bit. An empty
  // text leaves 0 and takes the ASCII path, which hands out an allocated empty BSTR and not a null
  // one.
  for (size_t i = 0; i < length; ++i) bits |= static_cast<unsigned char>(utf8[i]);
  if (bits < 0x80) {
    *out = SysAllocStringLen(nullptr, static_cast<unsigned>(length));
    if (!*out) return E_OUTOFMEMORY;
    // One byte is one UTF-16 unit here, which is why `length` could serve as the unit count of the
    // allocation.
    for (size_t i = 0; i < length; ++i) (*out)[i] = static_cast<OLECHAR>(utf8[i]);
    return S_OK;
  }
  // Outside ASCII the byte count is not the unit count (C3 A9 is two bytes but one unit), so the
  // text is converted before the BSTR is sized.
  std::u16string units = Utf16FromUtf8(utf8, length);
  *out = SysAllocStringLen(units.data(), static_cast<unsigned>(units.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT PutText(const std::string& utf8, BSTR* out) {
  return PutText(utf8.data(), utf8.size(), out);
}

HRESULT PutTextVariant(const std::string& utf8, VARIANT* out) {
  if (!out) return E_POINTER;
  // The variant is made empty before the text is allocated: when PutText fails, the caller holds a
  // VT_EMPTY that can be cleared, never a VT_BSTR with a bad pointer.
  VariantInit(out);
  BSTR text = nullptr;
  HRESULT hr = PutText(utf8, &text);
  if (FAILED(hr)) return hr;
  out->vt = VT_BSTR;
  out->bstrVal = text;
  return S_OK;
}

HRESULT PutNullVariant(VARIANT* out) {
  if (!out) return E_POINTER;
  // VT_NULL stands for "has no value", which callers can tell from a VT_BSTR that holds an empty
  // text.
  VariantInit(out);
  out->vt = VT_NULL;
  return S_OK;
}

HRESULT PutBool(bool value, VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The text form of a variant value, as DOM setters store it.
bool VariantText(const VARIANT& v, std::string* text) {
  // The longest result of "%.17g" for a finite double has 24 characters, as in
  // -1.7976931348623157e+308, so 64 bytes leave ample room.
  char buffer[64];
  switch (v.vt) {
    case VT_BSTR:
      *text = Utf8(v.bstrVal);
      return true;
    case VT_I2:
      *text = std::to_string(v.iVal);
      return true;
    case VT_I4:
    case VT_INT:
      *text = std::to_string(v.lVal);
      return true;
    case VT_UI4:
    case VT_UINT:
      *text = std::to_string(v.ulVal);
      return true;
    case VT_I8:
      *text = std::to_string(v.llVal);
      return true;
    case VT_UI8:
      *text = std::to_string(v.ullVal);
      return true;
    // std::to_string promotes the char to int, so a value of 65 is stored as "65" and not as "A".
    case VT_I1:
      *text = std::to_string(v.cVal);
      return true;
    case VT_UI1:
      *text = std::to_string(v.bVal);
      return true;
    case VT_UI2:
      *text = std::to_string(v.uiVal);
      return true;
    // Nine significant digits are enough to read the same float back; the float nearest 0.1
    // becomes "0.100000001".
    case VT_R4:
      std::snprintf(buffer, sizeof(buffer), "%.9g", v.fltVal);
      *text = buffer;
      return true;
    case VT_R8:
      // A double needs 17 digits for the same round trip, so 0.1 is stored as
      // "0.10000000000000001".
      std::snprintf(buffer, sizeof(buffer), "%.17g", v.dblVal);
      *text = buffer;
      return true;
    case VT_BOOL:
      *text = v.boolVal ? "true" : "false";
      return true;
    // Other types, VT_EMPTY and VT_NULL among them, leave `*text` untouched. The setters convert
    // first and answer DISP_E_TYPEMISMATCH on false, so a value of such a type changes nothing in
    // the tree.
    default:
      return false;
  }
}

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  // The four blanks are the ones XML defines. In " a b\n" the first other character is at 1 and
  // the last at 3, so three characters, "a b", are kept; a text of blanks alone gives an empty
  // string.
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// The content of `node` where the tree holds it in one piece (a text or the single text of an
// attribute or element), else null.
const xmlChar* StoredContent(xmlNodePtr node) {
  // The pointer belongs to the tree: it must not be freed, and it holds only until the node's text
  // changes. Null means that the caller has to gather the content with xmlNodeGetContent, not that
  // there is none.
  switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return node->content;
    case XML_ATTRIBUTE_NODE:
    case XML_ELEMENT_NODE: {
      xmlNodePtr child = node->children;
      // No children means an empty content, which is known in one piece; null here would send the
      // caller to libxml2 for nothing.
      if (!child) return reinterpret_cast<const xmlChar*>("");
      // A second child, or a first child that is an element or an entity reference, means that the
      // content is spread over several nodes, as in <a>x<b/></a>.
      if (child->next || (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE))
        return nullptr;
      return child->content;
    }
    default:
      return nullptr;
  }
}

// Returns true iff `name` is the qualified name of `node`, without making that name.
bool HasQualifiedName(xmlNodePtr node, const std::string& name) {
  const char* local = reinterpret_cast<const char*>(node->name);
  if (!local) local = "";
  std::string_view rest(name);
  if (node->ns && node->ns->prefix) {
    const std::string_view prefix(reinterpret_cast<const char*>(node->ns->prefix));
    // The length is tested first, so that reading the character after the prefix stays inside the
    // name. For "p:item" and the prefix "p", position 1 must be ':' and "item" is left to compare.
    if (rest.size() <= prefix.size() || rest.compare(0, prefix.size(), prefix) != 0 ||
        rest[prefix.size()] != ':')
      return false;
    rest.remove_prefix(prefix.size() + 1);
  }
  // A node without a namespace prefix is compared with the whole name. This also matches a name
  // that holds its colon itself, as createElement and createAttribute store "p:x" without binding
  // a namespace.
  return rest == local;
}

std::string QualifiedName(xmlNodePtr node) {
  // The prefix comes from the node's namespace alone. A node named "p:x" that has no namespace
  // still gives "p:x", because the colon is then part of its stored name.
  std::string name = Utf8(node->name);
  if (node->ns && node->ns->prefix) return Utf8(node->ns->prefix) + ":" + name;
  return name;
}

// Returns the value of `key="..."` (or single quotes) inside a declaration's text.
std::string DeclarationItem(const std::string& text, const char* key) {
  // Each mention of the key is tried in turn, since one may stand where no quoted value follows.
  // In `version="1.0" encoding = 'ISO-8859-1'` the blanks around '=' are skipped and the text up
  // to the next quote of the same kind is returned.
  size_t at = text.find(key);
  while (at != std::string::npos) {
    size_t eq = at + std::strlen(key);
    while (eq < text.size() && text[eq] == ' ') ++eq;
    if (eq < text.size() && text[eq] == '=') {
      size_t quote = eq + 1;
      while (quote < text.size() && text[quote] == ' ') ++quote;
      if (quote < text.size() && (text[quote] == '"' || text[quote] == '\'')) {
        size_t end = text.find(text[quote], quote + 1);
        if (end != std::string::npos) return text.substr(quote + 1, end - quote - 1);
      }
    }
    at = text.find(key, at + 1);
  }
  // Empty stands for "not declared" as well as for an empty value; Encode takes both as UTF-8.
  return std::string();
}

// Appends `count` bytes of UTF-8 at `in` converted by `cd`; characters the encoding cannot
// hold become character references.
void EncodeRun(iconv_t cd, const char* text, size_t count, std::string* out) {
  // iconv asks for a pointer to non-const input but does not write through it, so the cast leaves
  // the caller's text unchanged.
  char* in = const_cast<char*>(text);
  size_t in_left = count;
  std::vector<char> buffer(4096);
  while (in_left > 0) {
    char* dest = buffer.data();
    size_t dest_left = buffer.size();
    size_t rc = iconv(cd, &in, &in_left, &dest, &dest_left);
    // What iconv produced is kept before its return code is looked at, since it may have converted
    // many characters before it stopped. It has also moved `in` and `in_left` past them, so the
    // next turn goes on from the right place.
    out->append(buffer.data(), dest - buffer.data());
    if (rc != static_cast<size_t>(-1)) continue;
    // A full buffer is no fault: the next turn starts again with an empty one.
    if (errno == E2BIG) continue;
    // One character the target cannot hold (or a cut sequence): write it as a reference.
    unsigned char lead = static_cast<unsigned char>(*in);
    // The lead byte tells the length of the sequence: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, else four. The length is cut to what is left, so a cut sequence is not read past
    // its end, and it is at least 1, so the loop always moves on.
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > in_left) length = in_left;
    std::u16string units = Utf16FromUtf8(in, length);
    // A sequence that gives no UTF-16 unit is written as the replacement character U+FFFD.
    uint32_t code = units.empty() ? 0xFFFD : units[0];
    // Two units are a surrogate pair. For D83D DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, which is written as "&#128512;".
    if (units.size() == 2) code = 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
    out->append("&#" + std::to_string(code) + ";");
    in += length;
    in_left -= length;
  }
}

// Converts UTF-8 text into `encoding`; characters the encoding cannot hold become character
// references. False when the encoding is unknown.
bool Encode(const std::string& utf8, const std::string& encoding, std::string* out) {
  // UTF-8, or no encoding at all, needs no conversion: the text is copied as it is and iconv is
  // not asked.
  if (encoding.empty() || strcasecmp(encoding.c_str(), "UTF-8") == 0 ||
      strcasecmp(encoding.c_str(), "UTF8") == 0) {
    *out = utf8;
    return true;
  }
  // iconv_open takes the target first and the source second.
  iconv_t cd = iconv_open(encoding.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out->clear();
  // glibc's iconv passes over the tag characters U+E0000..U+E007F (F3 A0 80..81 xx) without
  // output and without an error: each is converted alone, and one that gives nothing becomes a
  // reference too.
  size_t done = 0;
  // `done` marks the end of what has been converted so far. Text between two tag characters goes
  // through in one run, and a text without any is converted by the single call after the loop.
  for (size_t tag = utf8.find("\xF3\xA0"); tag != std::string::npos;
       tag = utf8.find("\xF3\xA0", tag + 1)) {
    // The first two bytes are shared by other characters, so the third must be 80 or 81 as well. A
    // match that fails this, or is cut off at the end, stays in the pending run because `done`
    // does not move.
    if (tag + 4 > utf8.size() || (utf8[tag + 2] != '\x80' && utf8[tag + 2] != '\x81')) continue;
    EncodeRun(cd, utf8.data() + done, tag - done, out);
    const size_t before = out->size();
    EncodeRun(cd, utf8.data() + tag, 4, out);
    // A target that reports the character as one it cannot hold has already had a reference from
    // EncodeRun, and the output has grown; the reference is added here only when nothing at all
    // came out.
    if (out->size() == before) {
      // The low bit of the third byte gives bit 6 and the last byte gives bits 0 to 5: F3 A0 81 81
      // becomes 0xE0000 | 0x40 | 0x01 = 0xE0041.
      const unsigned code = 0xE0000 | ((utf8[tag + 2] & 0x01) << 6) | (utf8[tag + 3] & 0x3F);
      out->append("&#" + std::to_string(code) + ";");
    }
    done = tag + 4;
    // Together with the `tag + 1` of the loop header this resumes the search four bytes on, right
    // after the character just handled.
    tag += 3;
  }
  EncodeRun(cd, utf8.data() + done, utf8.size() - done, out);
  iconv_close(cd);
  return true;
}

// Appends `size` bytes in `encoding` as UTF-8, up to the first byte that does not convert (an
// error for the parser all the same); false when iconv does not know the encoding.
bool AppendDecoded(const char* bytes, size_t size, const char* encoding, std::string* out) {
  iconv_t cd = iconv_open("UTF-8", encoding);
  // An unknown encoding leaves `out` as it was, and DecodeForParser passes the false on, so that
  // the file's own bytes are parsed instead.
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(bytes);
  size_t in_left = size;
  char buffer[16384];
  while (in_left > 0) {
    char* dest = buffer;
    size_t dest_left = sizeof(buffer);
    size_t rc = iconv(cd, &in, &in_left, &dest, &dest_left);
    out->append(buffer, static_cast<size_t>(dest - buffer));
    // A full buffer continues with the next piece. An invalid or cut sequence ends the conversion,
    // and what came before it has already been appended.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) break;
  }
  iconv_close(cd);
  return true;
}

// Stores in `*decoded` the UTF-8 form of a file's `bytes` when they are in another encoding
// (by their first bytes or their declaration) that iconv knows; returns true iff it did. The
// parser then reads characters whose markup the limits were checked on, and never decodes in
// pieces itself, which refuses a text of more than 10 MB.
bool DecodeForParser(const std::string& bytes, std::string* decoded) {
  const char* encoding = nullptr;
  if (bytes.size() >= 4) {
    // The first four bytes show an encoding whose units are not single ASCII bytes: 3C 00 3F 00 is
    // "<?" in UTF-16 with the low byte first. In such a text the declaration cannot be searched as
    // ASCII, so this test has to come before the search below.
    switch (xmlDetectCharEncoding(reinterpret_cast<const xmlChar*>(bytes.data()), 4)) {
      case XML_CHAR_ENCODING_UTF16LE:
        encoding = "UTF-16LE";
        break;
      case XML_CHAR_ENCODING_UTF16BE:
        encoding = "UTF-16BE";
        break;
      case XML_CHAR_ENCODING_UCS4LE:
        encoding = "UCS-4LE";
        break;
      case XML_CHAR_ENCODING_UCS4BE:
        encoding = "UCS-4BE";
        break;
      case XML_CHAR_ENCODING_EBCDIC:
        encoding = "IBM037";
        break;
      default:
        break;
    }
  }
  // The first bytes outrank the declared name: the text is converted from its very first byte and
  // the declaration is not consulted.
  if (encoding) return AppendDecoded(bytes.data(), bytes.size(), encoding, decoded);
  // A declared encoding takes over right after the quote that ends its name.
  size_t begin = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // A declaration counts only at the very start, or right after a UTF-8 byte order mark.
  if (bytes.compare(begin, 5, "<?xml") != 0) return false;
  size_t end = bytes.find("?>", begin);
  size_t name = bytes.find("encoding", begin);
  // The word "encoding" beyond the first "?>" belongs to the document's content and declares
  // nothing.
  if (end == std::string::npos || name == std::string::npos || name > end) return false;
  size_t quote = bytes.find_first_of("\"'", name);
  if (quote == std::string::npos || quote > end) return false;
  size_t close = bytes.find(bytes[quote], quote + 1);
  if (close == std::string::npos || close > end) return false;
  const std::string declared = bytes.substr(quote + 1, close - quote - 1);
  // False tells load to parse the file's bytes as they are, since they are already in the form the
  // parser works in.
  if (declared.empty() || strcasecmp(declared.c_str(), "UTF-8") == 0 ||
      strcasecmp(declared.c_str(), "UTF8") == 0) {
    return false;
  }
  // The part up to the closing quote is copied unconverted and the rest follows decoded. For
  // encoding="windows-1252"?> the decoding starts at "?>". The decoded text thus still names the
  // old encoding, which is why load passes it to Parse as UTF-8, with the declared name ignored.
  decoded->assign(bytes, 0, close + 1);
  return AppendDecoded(bytes.data() + close + 1, bytes.size() - close - 1, declared.c_str(),
                       decoded);
}

// Takes the place of libxml2's structured handler for the thread, for each parser context and for
// each XPath context made here.
void SilentError(void*, xmlErrorPtr) {}

// Counterpart for the older printf-style handler, which libxml2 uses where no structured one is
// set.
void SilentGenericError(void*, const char*, ...) {}

// libxml2 reports some faults through the error handlers of the calling thread, whatever the
// parser or the query at hand was given, and its own handler writes them to standard error:
// an ID attribute declared again for one element type, a function a query does not know,
// memory it could not get. The service reports through its results alone. Silences the
// thread's handlers for one call into the service and gives the caller's back after it, so that
// a host that uses libxml2 itself keeps its own. Held where a call may reach a libxml2 function
// that reports: parsing, queries, serialising, and whatever has libxml2 allocate or free. The
// calls that only read the tree, unlink nodes or touch the object's own state (most of them,
// and the ones made most often) hold none, since each guard costs tens of instructions. The
// calls the service makes on itself inside one cost a count.
class QuietErrors {
 public:
  QuietErrors() : thread_(thread_state) {
    // Only the outermost guard saves and replaces the handlers. When put_nodeTypedValue calls
    // put_nodeValue the depth goes from 1 to 2, and the inner guard must not save the silent
    // handlers as if they were the caller's.
    if (thread_.depth++ > 0) return;
    if (!thread_.generic_slot) {
      // Where libxml2 keeps the thread's handlers: one place for the thread's life.
      thread_.generic_slot = &xmlGenericError;
      thread_.generic_context_slot = &xmlGenericErrorContext;
      thread_.structured_slot = &xmlStructuredError;
      thread_.structured_context_slot = &xmlStructuredErrorContext;
    }
    // The caller's handlers are read before they are overwritten below; in the other order the
    // guard would later restore its own silent ones.
    thread_.generic = *thread_.generic_slot;
    thread_.generic_context = *thread_.generic_context_slot;
    thread_.structured = *thread_.structured_slot;
    thread_.structured_context = *thread_.structured_context_slot;
    *thread_.generic_slot = &SilentGenericError;
    *thread_.generic_context_slot = nullptr;
    *thread_.structured_slot = &SilentError;
    *thread_.structured_context_slot = nullptr;
  }
  ~QuietErrors() {
    // An inner guard leaves the handlers silent for the call around it; the caller's come back
    // when the depth returns to 0.
    if (--thread_.depth > 0) return;
    *thread_.generic_slot = thread_.generic;
    *thread_.generic_context_slot = thread_.generic_context;
    *thread_.structured_slot = thread_.structured;
    *thread_.structured_context_slot = thread_.structured_context;
  }
  // A copy would run the destructor twice for one constructor, and the depth would reach 0 too
  // early.
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  // Plain data, set up on the first use on a thread: a thread-local that needs no construction
  // costs no check at each entry.
  struct PerThread {
    // The slots hold the addresses of libxml2's handler variables for this thread; they are null
    // until the first guard on the thread looks them up.
    xmlGenericErrorFunc* generic_slot;
    void** generic_context_slot;
    xmlStructuredErrorFunc* structured_slot;
    void** structured_context_slot;
    int depth;  // the guards open on the thread
    // The caller's, while the outermost guard is open.
    xmlGenericErrorFunc generic;
    void* generic_context;
    xmlStructuredErrorFunc structured;
    void* structured_context;
  };
  static thread_local PerThread thread_state;

  PerThread& thread_;
};

// Zero-filled as static storage is: a depth of 0 and null slots are the starting state the
// constructor relies on.
thread_local QuietErrors::PerThread QuietErrors::thread_state;

// The result also serves as an index into the name table of get_nodeTypeString, so a value added
// here needs an entry there.
DOMNodeType TypeOf(xmlNodePtr node) {
  switch (node->type) {
    case XML_ELEMENT_NODE:
      return NODE_ELEMENT;
    case XML_ATTRIBUTE_NODE:
      return NODE_ATTRIBUTE;
    case XML_TEXT_NODE:
      return NODE_TEXT;
    case XML_CDATA_SECTION_NODE:
      return NODE_CDATA_SECTION;
    case XML_ENTITY_REF_NODE:
      return NODE_ENTITY_REFERENCE;
    case XML_ENTITY_NODE:
    case XML_ENTITY_DECL:
      return NODE_ENTITY;
    case XML_PI_NODE:
      return NODE_PROCESSING_INSTRUCTION;
    case XML_COMMENT_NODE:
      return NODE_COMMENT;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
      return NODE_DOCUMENT;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE:
      return NODE_DOCUMENT_TYPE;
    case XML_DOCUMENT_FRAG_NODE:
      return NODE_DOCUMENT_FRAGMENT;
    case XML_NOTATION_NODE:
      return NODE_NOTATION;
    // Kinds without a DOM number, attribute and element declarations for example, end up here.
    default:
      return NODE_INVALID;
  }
}

bool HoldsCharacterData(xmlNodePtr node) {
  // These kinds keep their text in their own `content` field, where xmlNodeSetContent stores it as
  // it is. On an element or attribute that function would read "&" as the start of a reference, so
  // those go through SetChildText instead.
  return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE ||
         node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE;
}

// Replaces the children of an element, attribute or fragment by one text (taken as is).
void SetChildText(xmlNodePtr node, const std::string& text) {
  xmlNodePtr child = node->children;
  while (child) {
    // The next sibling is read first, because unlinking clears the link and freeing ends the node.
    xmlNodePtr next = child->next;
    xmlUnlinkNode(child);
    xmlFreeNode(child);
    child = next;
  }
  node->children = node->last = nullptr;
  // An empty text makes no node at all, so the element is written as <a/> and hasChildNodes is
  // false.
  if (text.empty()) return;
  // xmlNewDocText takes the text literally: "a & b" is stored with its ampersand and escaped only
  // when the tree is serialised.
  xmlNodePtr text_node = xmlNewDocText(node->doc, X(text));
  text_node->parent = node;
  node->children = node->last = text_node;
}

std::string NodeXml(xmlNodePtr node) {
  xmlBufferPtr buffer = xmlBufferCreate();
  // Level 0 and format 0 add no indentation or line breaks, so the text is just the markup of the
  // node.
  xmlNodeDump(buffer, node->doc, node, 0, 0);
  std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                   static_cast<size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return text;
}

// Gives the strings of one node that the dictionary `from` holds a home in `to` (a copy of
// their own when `to` is null).
void AdoptNodeStrings(xmlNodePtr node, xmlDictPtr from, xmlDictPtr to) {
  auto adopt = [&](const xmlChar* text) -> const xmlChar* {
    // A string outside the dictionary is the node's own allocation and may stay; a dictionary
    // string would be lost with its dictionary. The copy must suit the way the target frees
    // strings: in its dictionary when it has one, else allocated singly.
    if (!text || !xmlDictOwns(from, text)) return text;
    return to ? xmlDictLookup(to, text, -1) : xmlStrdup(text);
  };
  node->name = adopt(node->name);
  // Elements and attributes have only their name to move; an attribute's struct has no content
  // field at all. libxml2 may also keep a short text inside the node itself, in the space of
  // `properties`; such a content pointer points into its own node and moves with it.
  if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE &&
      node->content != reinterpret_cast<xmlChar*>(&node->properties)) {
    node->content = const_cast<xmlChar*>(adopt(node->content));
  }
}

// libxml2 frees a node's names and small texts unless the dictionary of the node's document
// holds them: a subtree that moves to another document takes its strings along first.
void AdoptStrings(xmlNodePtr root, xmlDocPtr to) {
  xmlDictPtr from = root->doc ? root->doc->dict : nullptr;
  // With no dictionary on the old side, or one dictionary shared by both documents, each string is
  // already held in a way that stays valid.
  if (!from || from == to->dict) return;
  xmlNodePtr node = root;
  while (node) {
    AdoptNodeStrings(node, from, to->dict);
    if (node->type == XML_ELEMENT_NODE) {
      // Attributes hang off `properties` and not off `children`, so the walk through the children
      // does not meet them.
      for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        AdoptNodeStrings(reinterpret_cast<xmlNodePtr>(attr), from, to->dict);
        for (xmlNodePtr text = attr->children; text; text = text->next)
          AdoptNodeStrings(text, from, to->dict);
      }
    }
    // Depth first through the subtree, without recursion; an entity reference's children
    // belong to its declaration.
    if (node->children && node->type != XML_ENTITY_REF_NODE && node->type != XML_ATTRIBUTE_NODE) {
      node = node->children;
      continue;
    }
    while (node != root && !node->next) node = node->parent;
    // The climb has stopped at a node with a following sibling or at the root. At the root the
    // walk ends, even when the root has siblings of its own, as those are not part of the subtree.
    node = node == root ? nullptr : node->next;
  }
}

// Links `child` into `parent` before `ref` (at the end for null), without libxml2's merging
// of adjacent texts, so that every node object keeps its node.
void Link(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr ref) {
  // The documents differ when a node of a replaced tree is put into the current one, which Insert
  // allows because both belong to the same DocState. The strings go first: AdoptStrings finds the
  // old dictionary through `doc`, which xmlSetTreeDoc overwrites.
  if (child->doc != parent->doc) {
    AdoptStrings(child, parent->doc);
    xmlSetTreeDoc(child, parent->doc);
  }
  // The child must already be out of its old place: its old neighbours are not updated here, so
  // callers unlink it or pass a new node.
  child->parent = parent;
  if (!ref) {
    child->next = nullptr;
    child->prev = parent->last;
    if (parent->last) {
      parent->last->next = child;
    } else {
      parent->children = child;
    }
    parent->last = child;
    return;
  }
  child->next = ref;
  // `ref->prev` is still needed here and just below, so it is overwritten last.
  child->prev = ref->prev;
  if (ref->prev) {
    ref->prev->next = child;
  } else {
    parent->children = child;
  }
  ref->prev = child;
}

class NodeCore;

// ---------------------------------------------------------------------------------------------
// The state a document shares with every node object taken from it.

// Every tree is kept in UTF-8 and says so, so that serialising writes its characters as they
// are rather than as character references.
xmlDocPtr MarkUtf8(xmlDocPtr doc) {
  // The document owns its encoding string, so the old one is freed before the new one takes its
  // place.
  if (doc->encoding) xmlFree(const_cast<xmlChar*>(doc->encoding));
  doc->encoding = xmlStrdup(X("UTF-8"));
  return doc;
}

xmlDocPtr NewTree() { return MarkUtf8(xmlNewDoc(X("1.0"))); }

// Owns what libxml2 allocated for a document: the current tree, the orphans and the replaced
// trees. Node objects and collections keep it alive through AddRefDocument and hold no share in
// the nodes themselves. A node is either linked into a tree or listed as an orphan; one in both
// places would be freed twice.
class DocState {
 public:
  DocState() : doc_(NewTree()) {}
  virtual ~DocState() {
    QuietErrors quiet;
    // Orphans go before the trees: xmlFreeNode reads the dictionary through the node's document to
    // tell which strings to free, and that document may be the current tree or a retired one.
    for (xmlNodePtr node : orphans_) xmlFreeNode(node);
    xmlFreeDoc(doc_);
    for (xmlDocPtr old : retired_) xmlFreeDoc(old);
  }

  virtual ULONG AddRefDocument() = 0;
  virtual ULONG ReleaseDocument() = 0;
  virtual IXMLDOMDocument2* DocumentInterface() = 0;

  xmlDocPtr doc() const { return doc_; }
  // A node that belongs to no tree: freed with the document unless linked again.
  void Orphan(xmlNodePtr node) { orphans_.insert(node); }
  // Must go with linking the node into a tree, so that the tree alone frees it. Erasing a node
  // that is not listed does nothing, so Insert can call it for nodes that were still in a tree.
  void Adopt(xmlNodePtr node) { orphans_.erase(node); }
  void NodeObjectBorn() { ++live_nodes_; }
  void NodeObjectDied() { --live_nodes_; }

  // Installs a newly parsed tree; the old one is freed unless node objects may point into it.
  void ReplaceTree(xmlDocPtr fresh) {
    // Orphans count too: they still point to the old tree as their document, and may use its
    // dictionary.
    if (live_nodes_ == 0 && orphans_.empty()) {
      xmlFreeDoc(doc_);
    } else {
      // A retired tree stays until the document itself is destroyed, even when the last object
      // that pointed into it has gone earlier.
      retired_.push_back(doc_);
    }
    doc_ = fresh;
  }

  // Parse outcome of the last load.
  long error_code = 0;
  long error_line = 0;
  long error_linepos = 0;
  long error_filepos = 0;
  std::string error_reason;
  std::string error_src_text;
  std::string url;
  std::string declaration;  // text of the XML declaration of the loaded source, if any

  bool async = true;
  bool validate_on_parse = false;
  bool resolve_externals = false;
  // Read in two places: Parse then keeps texts of blanks alone as nodes, and get_text returns its
  // text untrimmed. A change after a load affects get_text at once, the tree only at the next
  // load.
  bool preserve_white_space = false;
  // Values set through setProperty, as text. Select reads "SelectionNamespaces" from here at each
  // query.
  std::map<std::string, std::string> properties;

 private:
  xmlDocPtr doc_;
  std::set<xmlNodePtr> orphans_;
  std::vector<xmlDocPtr> retired_;
  long live_nodes_ = 0;
};

// ---------------------------------------------------------------------------------------------
// COM plumbing shared by every object here.

template <class I>
class ComObject : public I {
 public:
  // What a release frees reaches libxml2 only with the document (see ~DocState).
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the object, and `refs_` with it, is gone after the
    // delete.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    // The reference added here belongs to the caller. A failing call sets `*out` to null and
    // leaves the count alone.
    if (iid == IID_IUnknown || iid == IID_IDispatch || Implements(iid)) {
      AddRef();
      *out = static_cast<I*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetTypeInfoCount(unsigned* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(unsigned, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, unsigned, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 unsigned*) override {
    return E_NOTIMPL;
  }

 protected:
  // Protected, so that code outside the classes cannot delete an object and its life ends through
  // Release.
  virtual ~ComObject() = default;
  virtual bool Implements(REFIID iid) const = 0;

 private:
  // Starts at 1 for the creator. That is why a new object can go straight into an out parameter
  // without an AddRef.
  std::atomic<ULONG> refs_{1};
};

// What every node object is, whatever interface it speaks.
class NodeCore {
 public:
  virtual ~NodeCore() = default;
  virtual xmlNodePtr XmlNode() const = 0;
  virtual DocState* Doc() const = 0;
};

// An object of some other implementation is no NodeCore and gives null, just as a null pointer
// does. Callers test for null before they touch the node, which keeps foreign objects out of the
// tree.
NodeCore* CoreOf(IUnknown* node) { return node ? dynamic_cast<NodeCore*>(node) : nullptr; }

HRESULT MakeNode(DocState* doc, xmlNodePtr node, IXMLDOMNode** out);
HRESULT MakeNodeList(DocState* doc, std::vector<xmlNodePtr> nodes, IXMLDOMNodeList** out);
HRESULT MakeAttributeMap(DocState* doc, xmlNodePtr element, IXMLDOMNamedNodeMap** out);

// Turns a possibly absent node into a typed interface pointer: a null node gives S_FALSE and a
// null result, the DOM's answer for "none". MakeNode's object starts with one reference and
// QueryInterface adds the caller's; the Release drops the first, which also frees the object when
// it lacks the wanted interface.
template <class T>
HRESULT MakeTyped(DocState* doc, xmlNodePtr node, T** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!node) return S_FALSE;
  IXMLDOMNode* made = nullptr;
  HRESULT hr = MakeNode(doc, node, &made);
  if (FAILED(hr)) return hr;
  hr = made->QueryInterface(ComIid<T>::Get(), reinterpret_cast<void**>(out));
  made->Release();
  return hr;
}

// Lists the matches in document order, since an element is added before its descendants are
// visited; `from` itself is never a match. The recursion goes one level down per level of nesting.
void CollectByTag(xmlNodePtr from, const std::string& tag, std::vector<xmlNodePtr>* found) {
  for (xmlNodePtr child = from->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (tag == "*" || HasQualifiedName(child, tag)) found->push_back(child);
    CollectByTag(child, tag, found);
  }
}

// Registers the prefixes of a "SelectionNamespaces" text (xmlns:p='uri' ...) for XPath.
void RegisterSelectionNamespaces(xmlXPathContextPtr context, const std::string& declarations) {
  size_t at = 0;
  while ((at = declarations.find("xmlns:", at)) != std::string::npos) {
    // In xmlns:p='urn:a' the match is at 0 and '=' at 7, so one character from 6 on, "p", is the
    // prefix. Whatever follows '=' is taken as the quote and searched for again to end the URI.
    size_t eq = declarations.find('=', at);
    // A malformed rest ends the reading; the prefixes registered before it stay.
    if (eq == std::string::npos) return;
    std::string prefix = declarations.substr(at + 6, eq - at - 6);
    size_t quote = eq + 1;
    if (quote >= declarations.size()) return;
    size_t end = declarations.find(declarations[quote], quote + 1);
    if (end == std::string::npos) return;
    std::string uri = declarations.substr(quote + 1, end - quote - 1);
    xmlXPathRegisterNs(context, X(prefix), X(uri));
    // Searching on from the closing quote keeps an "xmlns:" inside a URI from being taken as a
    // declaration.
    at = end;
  }
}

HRESULT Select(DocState* state, xmlNodePtr node, BSTR query, std::vector<xmlNodePtr>* found) {
  std::string expression = Utf8(query);
  // The node's own document comes first, since a node object may still hold a node of a replaced
  // tree.
  xmlDocPtr doc = node->doc ? node->doc : state->doc();
  xmlXPathContextPtr context = xmlXPathNewContext(doc);
  if (!context) return E_OUTOFMEMORY;
  context->error = SilentError;
  // Makes a relative query start at this node, while one that starts with "/" goes from the top of
  // its tree.
  context->node = node;
  auto ns = state->properties.find("SelectionNamespaces");
  if (ns != state->properties.end()) RegisterSelectionNamespaces(context, ns->second);
  xmlXPathObjectPtr result = xmlXPathEval(X(expression), context);
  HRESULT hr = S_OK;
  // A query that does not compile fails, and so does one whose result is a number, a string or a
  // boolean, such as count(//a). A node set without matches is a success with nothing found.
  if (!result || result->type != XPATH_NODESET) {
    hr = E_FAIL;
  } else if (result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlNodePtr item = result->nodesetval->nodeTab[i];
      // A namespace in a node set is a different, smaller struct than a node, so no node object
      // could wrap it.
      if (item->type != XML_NAMESPACE_DECL) found->push_back(item);
    }
  }
  // Frees the set but not the elements and attributes in it, which belong to the tree, so the
  // pointers collected in `found` stay good.
  xmlXPathFreeObject(result);
  xmlXPathFreeContext(context);
  return hr;
}

bool IsAncestorOrSelf(xmlNodePtr candidate, xmlNodePtr node) {
  // The walk ends at the top of the tree, where the parent is null. Insert uses it to keep a node
  // from being put below itself, which would make a loop.
  for (xmlNodePtr at = node; at; at = at->parent) {
    if (at == candidate) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Nodes.

template <class I>
class NodeImpl : public ComObject<I>, public NodeCore {
 public:
  NodeImpl(DocState* owner, xmlNodePtr node) : owner_(owner), node_(node) {
    // The document passes null here. Were it to hold a reference on itself, its count could never
    // reach zero.
    if (owner_) {
      owner_->AddRefDocument();
      owner_->NodeObjectBorn();
    }
  }

  // The methods ask XmlNode() and Doc() rather than reading the fields: DocumentImpl leaves both
  // fields null and overrides these two to give its current tree and itself.
  xmlNodePtr XmlNode() const override { return node_; }
  DocState* Doc() const override { return owner_; }

  HRESULT get_nodeName(BSTR* name) override {
    xmlNodePtr n = XmlNode();
    switch (n->type) {
      case XML_ELEMENT_NODE:
      case XML_ATTRIBUTE_NODE:
        return PutText(QualifiedName(n), name);
      case XML_TEXT_NODE:
        return PutText("#text", name);
      case XML_CDATA_SECTION_NODE:
        return PutText("#cdata-section", name);
      case XML_COMMENT_NODE:
        return PutText("#comment", name);
      case XML_DOCUMENT_NODE:
        return PutText("#document", name);
      case XML_DOCUMENT_FRAG_NODE:
        return PutText("#document-fragment", name);
      // For a processing instruction libxml2 keeps the target in `name`, which is its DOM node
      // name.
      default:
        return PutText(Utf8(n->name), name);
    }
  }
  HRESULT get_nodeValue(VARIANT* value) override {
    xmlNodePtr n = XmlNode();
    if (HoldsCharacterData(n) || n->type == XML_ATTRIBUTE_NODE) {
      return PutTextVariant(Content(n), value);
    }
    // Elements, documents and fragments have no value of their own in the DOM; their text is read
    // through get_text.
    return PutNullVariant(value);
  }
  HRESULT put_nodeValue(VARIANT value) override {
    QuietErrors quiet;
    xmlNodePtr n = XmlNode();
    std::string text;
    // The value is converted before the node is looked at, so an unusable type is reported as such
    // for each kind of node.
    if (!VariantText(value, &text)) return DISP_E_TYPEMISMATCH;
    if (HoldsCharacterData(n)) {
      xmlNodeSetContent(n, X(text));
      return S_OK;
    }
    if (n->type == XML_ATTRIBUTE_NODE) {
      SetChildText(n, text);
      return S_OK;
    }
    return E_FAIL;
  }
  HRESULT get_nodeType(DOMNodeType* type) override {
    if (!type) return E_POINTER;
    *type = TypeOf(XmlNode());
    return S_OK;
  }
  HRESULT get_parentNode(IXMLDOMNode** parent) override {
    xmlNodePtr n = XmlNode();
    // libxml2 gives an attribute its element as parent, but in the DOM an attribute has no parent.
    if (n->type == XML_ATTRIBUTE_NODE) return MakeTyped(Doc(), nullptr, parent);
    return MakeTyped(Doc(), n->parent, parent);
  }
  HRESULT get_childNodes(IXMLDOMNodeList** children) override {
    // The list is a copy of the children as they are now; nodes added later do not show up in it.
    std::vector<xmlNodePtr> nodes;
    for (xmlNodePtr child = XmlNode()->children; child; child = child->next) {
      nodes.push_back(child);
    }
    return MakeNodeList(Doc(), nodes, children);
  }
  HRESULT get_firstChild(IXMLDOMNode** child) override {
    return MakeTyped(Doc(), XmlNode()->children, child);
  }
  HRESULT get_lastChild(IXMLDOMNode** child) override {
    return MakeTyped(Doc(), XmlNode()->last, child);
  }
  HRESULT get_previousSibling(IXMLDOMNode** sibling) override {
    xmlNodePtr n = XmlNode();
    // The links of an attribute lead to the element's other attributes, which the DOM does not
    // count as siblings.
    return MakeTyped(Doc(), n->type == XML_ATTRIBUTE_NODE ? nullptr : n->prev, sibling);
  }
  HRESULT get_nextSibling(IXMLDOMNode** sibling) override {
    xmlNodePtr n = XmlNode();
    return MakeTyped(Doc(), n->type == XML_ATTRIBUTE_NODE ? nullptr : n->next, sibling);
  }
  HRESULT get_attributes(IXMLDOMNamedNodeMap** attributes) override {
    if (!attributes) return E_POINTER;
    *attributes = nullptr;
    if (XmlNode()->type != XML_ELEMENT_NODE) return S_FALSE;
    return MakeAttributeMap(Doc(), XmlNode(), attributes);
  }
  HRESULT insertBefore(IXMLDOMNode* new_child, VARIANT ref_child, IXMLDOMNode** out) override {
    QuietErrors quiet;
    xmlNodePtr ref = nullptr;
    // Both types hold an interface pointer in the same place of the union, and IDispatch derives
    // from IUnknown, so one read serves both. A null pointer counts as no reference, which means
    // an append, as do VT_EMPTY and VT_NULL.
    if (ref_child.vt == VT_DISPATCH || ref_child.vt == VT_UNKNOWN) {
      NodeCore* core = CoreOf(ref_child.punkVal);
      // An object that is not a node of this implementation is refused rather than treated as
      // "append".
      if (ref_child.punkVal && !core) return E_INVALIDARG;
      ref = core ? core->XmlNode() : nullptr;
    } else if (ref_child.vt != VT_EMPTY && ref_child.vt != VT_NULL) {
      return E_INVALIDARG;
    }
    return Insert(new_child, ref, out);
  }
  HRESULT replaceChild(IXMLDOMNode* new_child, IXMLDOMNode* old_child, IXMLDOMNode** out) override {
    QuietErrors quiet;
    NodeCore* old_core = CoreOf(old_child);
    if (!IsChild(old_core)) return E_INVALIDARG;
    xmlNodePtr old_node = old_core->XmlNode();
    // Replacing a node by itself is answered at once and leaves the tree as it is.
    if (CoreOf(new_child) && CoreOf(new_child)->XmlNode() == old_node) {
      return MakeTyped(Doc(), old_node, out);
    }
    // The place is remembered by the next sibling, because unlinking clears it. If the new child
    // is that very sibling, Insert finds child and reference equal and leaves it where it stands,
    // which is already the freed place.
    xmlNodePtr next = old_node->next;
    // The old node leaves first: under the document, Insert would otherwise count it as the root
    // element and refuse its replacement.
    HRESULT hr = Detach(old_node);
    if (FAILED(hr)) return hr;
    hr = Insert(new_child, next, nullptr);
    // Insert makes its checks before it moves anything, so on failure `next` is still a child of
    // this node and the old node can be linked back exactly where it was.
    if (FAILED(hr)) {
      Doc()->Adopt(old_node);
      Link(XmlNode(), old_node, next);
      return hr;
    }
    return MakeTyped(Doc(), old_node, out);
  }
  HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** out) override {
    NodeCore* core = CoreOf(child);
    if (!IsChild(core)) return E_INVALIDARG;
    HRESULT hr = Detach(core->XmlNode());
    if (FAILED(hr)) return hr;
    // The object handed out is a new one for the same node, which now belongs to the document's
    // orphans until it is inserted again.
    return MakeTyped(Doc(), core->XmlNode(), out);
  }
  HRESULT appendChild(IXMLDOMNode* new_child, IXMLDOMNode** out) override {
    QuietErrors quiet;
    return Insert(new_child, nullptr, out);
  }
  HRESULT hasChildNodes(VARIANT_BOOL* has) override {
    return PutBool(XmlNode()->children != nullptr, has);
  }
  HRESULT get_ownerDocument(IXMLDOMDocument** document) override {
    if (!document) return E_POINTER;
    *document = nullptr;
    // The document itself has no owner document.
    if (XmlNode()->type == XML_DOCUMENT_NODE) return S_FALSE;
    IXMLDOMDocument2* doc = Doc()->DocumentInterface();
    doc->AddRef();
    *document = doc;
    return S_OK;
  }
  HRESULT cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) override {
    QuietErrors quiet;
    if (!clone) return E_POINTER;
    *clone = nullptr;
    xmlNodePtr n = XmlNode();
    if (n->type == XML_DOCUMENT_NODE) return E_NOTIMPL;
    // The value 1 copies the whole subtree; 2 copies the node with its attributes and namespaces
    // but without children, which is the DOM's shallow clone of an element.
    xmlNodePtr copy = xmlDocCopyNode(n, Doc()->doc(), deep ? 1 : 2);
    if (!copy) return E_OUTOFMEMORY;
    // The copy belongs to no tree, so the document must own it until someone inserts it.
    Doc()->Orphan(copy);
    return MakeTyped(Doc(), copy, clone);
  }
  HRESULT get_nodeTypeString(BSTR* text) override {
    // Indexed by DOMNodeType: 1 is "element", 12 is "notation", and 0, the invalid type, gives the
    // empty text.
    static const char* const kNames[] = {"",
                                         "element",
                                         "attribute",
                                         "text",
                                         "cdatasection",
                                         "entityreference",
                                         "entity",
                                         "processinginstruction",
                                         "comment",
                                         "document",
                                         "documenttype",
                                         "documentfragment",
                                         "notation"};
    return PutText(kNames[TypeOf(XmlNode())], text);
  }
  HRESULT get_text(BSTR* text) override {
    xmlNodePtr n = XmlNode();
    // Straight from the tree into the COM text where the content is stored in one piece, else
    // from libxml2's copy of it: no copy per node in between.
    xmlChar* content = nullptr;
    const xmlChar* stored = StoredContent(n);
    if (!stored) {
      QuietErrors quiet;
      // `content` keeps the pointer to free, while `stored` is what is read. When the tree had the
      // text in one piece `content` stays null, and the xmlFree at the end does nothing.
      stored = content = xmlNodeGetContent(n);
    }
    const char* begin = stored ? reinterpret_cast<const char*>(stored) : "";
    const char* end = begin + std::strlen(begin);
    // Containers are trimmed and single pieces are not: for <a> x </a> the element gives "x" while
    // its text node gives " x ".
    if ((n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE ||
         n->type == XML_DOCUMENT_FRAG_NODE) &&
        !Doc()->preserve_white_space) {
      auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
      while (begin < end && blank(*begin)) ++begin;
      while (end > begin && blank(end[-1])) --end;
    }
    // Must run before the xmlFree, since `begin` may point into `content`.
    HRESULT hr = PutText(begin, static_cast<size_t>(end - begin), text);
    xmlFree(content);
    return hr;
  }
  HRESULT put_text(BSTR text) override {
    QuietErrors quiet;
    xmlNodePtr n = XmlNode();
    std::string content = Utf8(text);
    if (HoldsCharacterData(n)) {
      xmlNodeSetContent(n, X(content));
      return S_OK;
    }
    if (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE ||
        n->type == XML_DOCUMENT_FRAG_NODE) {
      SetChildText(n, content);
      return S_OK;
    }
    return E_FAIL;
  }
  HRESULT get_specified(VARIANT_BOOL* specified) override { return PutBool(true, specified); }
  HRESULT get_definition(IXMLDOMNode** definition) override {
    return MakeTyped(Doc(), nullptr, definition);
  }
  HRESULT get_nodeTypedValue(VARIANT* value) override {
    xmlNodePtr n = XmlNode();
    // Unlike get_text this does not trim: the typed value of an element is its full content.
    if (n->type == XML_ELEMENT_NODE) return PutTextVariant(Content(n), value);
    return get_nodeValue(value);
  }
  HRESULT put_nodeTypedValue(VARIANT value) override {
    QuietErrors quiet;
    xmlNodePtr n = XmlNode();
    if (n->type != XML_ELEMENT_NODE) return put_nodeValue(value);
    std::string text;
    if (!VariantText(value, &text)) return DISP_E_TYPEMISMATCH;
    SetChildText(n, text);
    return S_OK;
  }
  HRESULT get_dataType(VARIANT* type) override { return PutNullVariant(type); }
  HRESULT put_dataType(BSTR) override { return E_NOTIMPL; }
  HRESULT get_xml(BSTR* xml) override {
    QuietErrors quiet;
    return PutText(NodeXml(XmlNode()), xml);
  }
  HRESULT transformNode(IXMLDOMNode*, BSTR* result) override {
    if (result) *result = nullptr;
    return E_NOTIMPL;
  }
  HRESULT selectNodes(BSTR query, IXMLDOMNodeList** result) override {
    QuietErrors quiet;
    if (!result) return E_POINTER;
    *result = nullptr;
    std::vector<xmlNodePtr> found;
    HRESULT hr = Select(Doc(), XmlNode(), query, &found);
    if (FAILED(hr)) return hr;
    return MakeNodeList(Doc(), found, result);
  }
  HRESULT selectSingleNode(BSTR query, IXMLDOMNode** result) override {
    QuietErrors quiet;
    if (!result) return E_POINTER;
    *result = nullptr;
    std::vector<xmlNodePtr> found;
    HRESULT hr = Select(Doc(), XmlNode(), query, &found);
    if (FAILED(hr)) return hr;
    // No match is S_FALSE with a null result, not an error.
    return MakeTyped(Doc(), found.empty() ? nullptr : found.front(), result);
  }
  HRESULT get_parsed(VARIANT_BOOL* parsed) override { return PutBool(true, parsed); }
  HRESULT get_namespaceURI(BSTR* uri) override {
    xmlNodePtr n = XmlNode();
    // `ns` is read for elements and attributes alone; the struct of a document holds other data at
    // that place, so the test on the kind has to come first.
    bool named = n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE;
    return PutText(named && n->ns ? Utf8(n->ns->href) : std::string(), uri);
  }
  HRESULT get_prefix(BSTR* prefix) override {
    xmlNodePtr n = XmlNode();
    bool named = n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE;
    return PutText(named && n->ns ? Utf8(n->ns->prefix) : std::string(), prefix);
  }
  HRESULT get_baseName(BSTR* name) override {
    xmlNodePtr n = XmlNode();
    bool named =
        n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE || n->type == XML_PI_NODE;
    return PutText(named ? Utf8(n->name) : std::string(), name);
  }
  HRESULT transformNodeToObject(IXMLDOMNode*, VARIANT) override { return E_NOTIMPL; }

 protected:
  ~NodeImpl() override {
    if (owner_) {
      // The count is lowered before the release, because the release may destroy the document.
      owner_->NodeObjectDied();
      owner_->ReleaseDocument();
    }
  }
  bool Implements(REFIID iid) const override { return iid == IID_IXMLDOMNode; }

  // The text of `n` as xmlNodeGetContent gives it; libxml2 makes only what the tree does not
  // hold in one piece.
  static std::string Content(xmlNodePtr n) {
    if (const xmlChar* stored = StoredContent(n)) return Utf8(stored);
    QuietErrors quiet;
    xmlChar* content = xmlNodeGetContent(n);
    std::string text = Utf8(content);
    xmlFree(content);
    return text;
  }

  // Returns true iff `core` is a node of this document among this node's children
  // (attributes are not children).
  bool IsChild(NodeCore* core) const {
    // The DocState comes into it because nodes are owned per document. The test on the kind is
    // needed because an attribute's parent pointer also names its element.
    return core && core->Doc() == Doc() && core->XmlNode()->parent == XmlNode() &&
           core->XmlNode()->type != XML_ATTRIBUTE_NODE;
  }

  // Takes `child` out of this node into the document's orphans.
  HRESULT Detach(xmlNodePtr child) {
    xmlUnlinkNode(child);
    // Unlinking leaves the node without an owner; as an orphan it is freed with the document
    // unless it is linked again.
    Doc()->Orphan(child);
    return S_OK;
  }

  HRESULT Insert(IXMLDOMNode* new_child, xmlNodePtr ref, IXMLDOMNode** out) {
    if (out) *out = nullptr;
    NodeCore* core = CoreOf(new_child);
    // Nodes move only within their document: each document frees the nodes it owns.
    if (!core || core->Doc() != Doc()) return E_INVALIDARG;
    xmlNodePtr parent = XmlNode();
    xmlNodePtr child = core->XmlNode();
    // The reference must be a child of this very node, or the new child would be linked between
    // the children of another.
    if (ref && (ref->parent != parent || ref->type == XML_ATTRIBUTE_NODE)) return E_INVALIDARG;
    // Putting a node before itself changes nothing. Going on would unlink the node and then use it
    // as the place to link to.
    if (child == ref) return out ? MakeTyped(Doc(), child, out) : S_OK;
    if (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE &&
        parent->type != XML_DOCUMENT_FRAG_NODE) {
      return E_FAIL;
    }
    switch (child->type) {
      case XML_DOCUMENT_NODE:
      case XML_ATTRIBUTE_NODE:
        return E_INVALIDARG;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        // Outside the root element XML allows no text, so the document takes no text or CDATA
        // child.
        if (parent->type == XML_DOCUMENT_NODE) return E_FAIL;
        break;
      default:
        break;
    }
    if (IsAncestorOrSelf(child, parent)) return E_INVALIDARG;
    std::vector<xmlNodePtr> moving;
    if (child->type == XML_DOCUMENT_FRAG_NODE) {
      // The children are listed before any moves, since Link rewrites their `next`. A fragment
      // gives its children away and stays behind empty.
      for (xmlNodePtr c = child->children; c; c = c->next) moving.push_back(c);
    } else {
      moving.push_back(child);
    }
    if (parent->type == XML_DOCUMENT_NODE) {
      // The document may hold one root element: a fragment with two elements is refused, and so is
      // one element when there already is a root.
      int elements = 0;
      for (xmlNodePtr c : moving) elements += c->type == XML_ELEMENT_NODE;
      bool has_root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent)) != nullptr;
      if (elements > 1 || (elements == 1 && has_root)) return E_FAIL;
    }
    // The checks are behind us, so a refused call has changed nothing. Placing each node right
    // before the same `ref` keeps their order: a and b before r give a, b, r.
    for (xmlNodePtr c : moving) {
      xmlUnlinkNode(c);
      Doc()->Adopt(c);
      Link(parent, c, ref);
    }
    return out ? MakeTyped(Doc(), child, out) : S_OK;
  }

 private:
  DocState* owner_;  // holds one reference of the document; null for the document itself
  xmlNodePtr node_;
};

// Every node kind that has no interface of its own beyond the node's.
template <class I>
class PlainNode : public NodeImpl<I> {
 public:
  using NodeImpl<I>::NodeImpl;

 protected:
  bool Implements(REFIID iid) const override {
    return iid == IID_IXMLDOMNode || iid == ComIid<I>::Get();
  }
};

class ElementImpl : public NodeImpl<IXMLDOMElement> {
 public:
  using NodeImpl::NodeImpl;

  HRESULT get_tagName(BSTR* tag) override { return PutText(QualifiedName(XmlNode()), tag); }
  HRESULT getAttribute(BSTR name, VARIANT* value) override {
    xmlAttrPtr attr = Find(Utf8(name));
    // A missing attribute gives VT_NULL with S_FALSE, so a caller can tell it from one with an
    // empty value.
    if (!attr) return PutNullVariant(value) == S_OK ? S_FALSE : E_POINTER;
    return PutTextVariant(Content(reinterpret_cast<xmlNodePtr>(attr)), value);
  }
  HRESULT setAttribute(BSTR name, VARIANT value) override {
    QuietErrors quiet;
    std::string key = Utf8(name);
    std::string text;
    if (!VariantText(value, &text)) return DISP_E_TYPEMISMATCH;
    // xmlValidateQName returns 0 for a valid name. It runs before anything is made, so a bad name
    // never enters the tree.
    if (xmlValidateQName(X(key), 0) != 0) return E_INVALIDARG;
    xmlAttrPtr attr = Find(key);
    if (attr) {
      SetChildText(reinterpret_cast<xmlNodePtr>(attr), text);
    } else {
      // Makes the attribute without a value; the text is then stored by SetChildText, the same
      // literal way as for an existing attribute.
      xmlNewProp(XmlNode(), X(key), nullptr);
      SetChildText(reinterpret_cast<xmlNodePtr>(Find(key)), text);
    }
    return S_OK;
  }
  HRESULT removeAttribute(BSTR name) override {
    xmlAttrPtr attr = Find(Utf8(name));
    if (!attr) return S_FALSE;
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(attr));
    // The attribute may still be held by a node object, so it is kept as an orphan rather than
    // freed.
    Doc()->Orphan(reinterpret_cast<xmlNodePtr>(attr));
    return S_OK;
  }
  HRESULT getAttributeNode(BSTR name, IXMLDOMAttribute** attribute) override {
    return MakeTyped(Doc(), reinterpret_cast<xmlNodePtr>(Find(Utf8(name))), attribute);
  }
  HRESULT setAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** old) override {
    if (old) *old = nullptr;
    NodeCore* core = CoreOf(attribute);
    if (!core || core->Doc() != Doc() || core->XmlNode()->type != XML_ATTRIBUTE_NODE) {
      return E_INVALIDARG;
    }
    xmlNodePtr attr = core->XmlNode();
    // Setting an attribute on the element that already has it is a success that replaces nothing.
    if (attr->parent == XmlNode()) return S_OK;
    if (attr->parent) return E_FAIL;  // still owned by another element
    // An element must not carry two attributes of one name, so the one already there leaves first
    // and becomes an orphan.
    xmlAttrPtr existing = Find(QualifiedName(attr));
    if (existing) {
      xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(existing));
      Doc()->Orphan(reinterpret_cast<xmlNodePtr>(existing));
    }
    Doc()->Adopt(attr);
    xmlAttrPtr as_attr = reinterpret_cast<xmlAttrPtr>(attr);
    // Linked by hand at the end of the `properties` list, so that this very node joins the element
    // and node objects that hold it see the change.
    as_attr->parent = XmlNode();
    as_attr->next = nullptr;
    as_attr->prev = nullptr;
    if (!XmlNode()->properties) {
      XmlNode()->properties = as_attr;
    } else {
      xmlAttrPtr last = XmlNode()->properties;
      while (last->next) last = last->next;
      last->next = as_attr;
      as_attr->prev = last;
    }
    if (!existing) return S_OK;
    return MakeTyped(Doc(), reinterpret_cast<xmlNodePtr>(existing), old);
  }
  HRESULT removeAttributeNode(IXMLDOMAttribute* attribute, IXMLDOMAttribute** removed) override {
    if (removed) *removed = nullptr;
    NodeCore* core = CoreOf(attribute);
    if (!core || core->XmlNode()->parent != XmlNode()) return E_INVALIDARG;
    xmlUnlinkNode(core->XmlNode());
    Doc()->Orphan(core->XmlNode());
    return MakeTyped(Doc(), core->XmlNode(), removed);
  }
  HRESULT getElementsByTagName(BSTR tag, IXMLDOMNodeList** list) override {
    std::vector<xmlNodePtr> found;
    CollectByTag(XmlNode(), Utf8(tag), &found);
    return MakeNodeList(Doc(), found, list);
  }
  HRESULT normalize() override {
    QuietErrors quiet;
    Normalize(XmlNode());
    return S_OK;
  }

 protected:
  bool Implements(REFIID iid) const override {
    return iid == IID_IXMLDOMNode || iid == IID_IXMLDOMElement;
  }

 private:
  // Merges adjacent texts below `node` and drops empty ones; what leaves the tree stays alive
  // for node objects that still hold it.
  void Normalize(xmlNodePtr node) {
    xmlNodePtr child = node->children;
    while (child) {
      // Read before the child may be unlinked below, which would clear the link.
      xmlNodePtr next = child->next;
      if (child->type == XML_TEXT_NODE) {
        // Of the texts "a", "b" and "c" in a row the first ends up as "abc" and the other two
        // become orphans. A CDATA section is another node type: it ends the run and is left as it
        // is.
        while (next && next->type == XML_TEXT_NODE) {
          xmlNodeAddContent(child, next->content);
          xmlNodePtr merged = next;
          // Moves on before the merged node is unlinked, for the same reason.
          next = next->next;
          xmlUnlinkNode(merged);
          Doc()->Orphan(merged);
        }
        // Tested after the merging, so a run of empty texts goes as a whole.
        if (!child->content || !*child->content) {
          xmlUnlinkNode(child);
          Doc()->Orphan(child);
        }
      } else if (child->type == XML_ELEMENT_NODE) {
        Normalize(child);
      }
      child = next;
    }
  }

  xmlAttrPtr Find(const std::string& name) const {
    for (xmlAttrPtr attr = XmlNode()->properties; attr; attr = attr->next) {
      if (QualifiedName(reinterpret_cast<xmlNodePtr>(attr)) == name) return attr;
    }
    return nullptr;
  }
};

class AttributeImpl : public NodeImpl<IXMLDOMAttribute> {
 public:
  using NodeImpl::NodeImpl;

  HRESULT get_name(BSTR* name) override { return PutText(QualifiedName(XmlNode()), name); }
  HRESULT get_value(VARIANT* value) override { return PutTextVariant(Content(XmlNode()), value); }
  HRESULT put_value(VARIANT value) override {
    QuietErrors quiet;
    std::string text;
    if (!VariantText(value, &text)) return DISP_E_TYPEMISMATCH;
    SetChildText(XmlNode(), text);
    return S_OK;
  }

 protected:
  bool Implements(REFIID iid) const override {
    return iid == IID_IXMLDOMNode || iid == IID_IXMLDOMAttribute;
  }
};

// Character data: offsets and counts are in UTF-16 units, as the interface defines them.
template <class I>
class CharacterDataImpl : public NodeImpl<I> {
 public:
  using NodeImpl<I>::NodeImpl;

  HRESULT get_data(BSTR* data) override { return PutText(this->Content(Node()), data); }
  HRESULT put_data(BSTR data) override {
    QuietErrors quiet;
    xmlNodeSetContent(Node(), X(Utf8(data)));
    return S_OK;
  }
  HRESULT get_length(long* length) override {
    // A character of three UTF-8 bytes such as the euro sign counts as 1, and one beyond U+FFFF
    // counts as 2.
    if (!length) return E_POINTER;
    *length = static_cast<long>(Units().size());
    return S_OK;
  }
  HRESULT substringData(long offset, long count, BSTR* data) override {
    std::u16string units = Units();
    // An offset equal to the length is allowed and gives an empty part. A count beyond the end is
    // cut by substr: of "hello", offset 3 and count 10 give "lo".
    if (offset < 0 || count < 0 || offset > static_cast<long>(units.size())) return E_INVALIDARG;
    std::u16string part = units.substr(offset, count);
    return PutText(Utf8FromUtf16(part.data(), part.size()), data);
  }
  HRESULT appendData(BSTR data) override {
    QuietErrors quiet;
    std::u16string units = Units();
    // For a null BSTR SysStringLen is 0, and the empty literal gives append a valid pointer to go
    // with it.
    units.append(data ? data : u"", SysStringLen(data));
    return Store(units);
  }
  HRESULT insertData(long offset, BSTR data) override {
    QuietErrors quiet;
    std::u16string units = Units();
    // Inserting at an offset equal to the length is allowed and appends.
    if (offset < 0 || offset > static_cast<long>(units.size())) return E_INVALIDARG;
    units.insert(offset, std::u16string(data ? data : u"", SysStringLen(data)));
    return Store(units);
  }
  HRESULT deleteData(long offset, long count) override {
    QuietErrors quiet;
    std::u16string units = Units();
    // The same range rule as in substringData; erase cuts a count that is too large.
    if (offset < 0 || count < 0 || offset > static_cast<long>(units.size())) return E_INVALIDARG;
    units.erase(offset, count);
    return Store(units);
  }
  HRESULT replaceData(long offset, long count, BSTR data) override {
    QuietErrors quiet;
    std::u16string units = Units();
    if (offset < 0 || count < 0 || offset > static_cast<long>(units.size())) return E_INVALIDARG;
    units.replace(offset, count, std::u16string(data ? data : u"", SysStringLen(data)));
    return Store(units);
  }

 protected:
  xmlNodePtr Node() const { return this->XmlNode(); }
  std::u16string Units() const {
    // The edits work on a converted copy of the whole text and write it back with Store, so an
    // offset that fails its check leaves the node as it was.
    std::string text = this->Content(Node());
    return Utf16FromUtf8(text.data(), text.size());
  }
  HRESULT Store(const std::u16string& units) {
    xmlNodeSetContent(Node(), X(Utf8FromUtf16(units.data(), units.size())));
    return S_OK;
  }
  bool Implements(REFIID iid) const override {
    return iid == IID_IXMLDOMNode || iid == IID_IXMLDOMCharacterData || iid == ComIid<I>::Get();
  }
};

template <class I>
class TextImpl : public CharacterDataImpl<I> {
 public:
  using CharacterDataImpl<I>::CharacterDataImpl;

  HRESULT splitText(long offset, IXMLDOMText** rest) override {
    QuietErrors quiet;
    if (!rest) return E_POINTER;
    *rest = nullptr;
    std::u16string units = this->Units();
    if (offset < 0 || offset > static_cast<long>(units.size())) return E_INVALIDARG;
    std::u16string tail = units.substr(offset);
    xmlNodePtr node = this->Node();
    std::string tail_text = Utf8FromUtf16(tail.data(), tail.size());
    // The new node is made before the old one is shortened, so running out of memory here loses no
    // text. It is of the same kind as the old one: a split CDATA section gives two CDATA sections.
    xmlNodePtr split =
        node->type == XML_CDATA_SECTION_NODE
            ? xmlNewCDataBlock(node->doc, X(tail_text), static_cast<int>(tail_text.size()))
            : xmlNewDocText(node->doc, X(tail_text));
    if (!split) return E_OUTOFMEMORY;
    // For "hello" and offset 2 the node keeps "he" and the new one holds "llo".
    this->Store(units.substr(0, offset));
    if (node->parent) {
      // Link is used because libxml2's own functions for adding a child merge adjacent texts,
      // which would undo the split.
      Link(node->parent, split, node->next);
    } else {
      this->Doc()->Orphan(split);
    }
    return MakeTyped(this->Doc(), split, rest);
  }

 protected:
  bool Implements(REFIID iid) const override {
    // A CDATA section answers to the text interface too, which lets splitText hand out its new
    // half as IXMLDOMText.
    return iid == IID_IXMLDOMText || CharacterDataImpl<I>::Implements(iid);
  }
};

class ProcessingInstructionImpl : public NodeImpl<IXMLDOMProcessingInstruction> {
 public:
  using NodeImpl::NodeImpl;

  HRESULT get_target(BSTR* target) override { return PutText(Utf8(XmlNode()->name), target); }
  HRESULT get_data(BSTR* data) override { return PutText(Content(XmlNode()), data); }
  HRESULT put_data(BSTR data) override {
    QuietErrors quiet;
    xmlNodeSetContent(XmlNode(), X(Utf8(data)));
    return S_OK;
  }

 protected:
  bool Implements(REFIID iid) const override {
    return iid == IID_IXMLDOMNode || iid == IID_IXMLDOMProcessingInstruction;
  }
};

// ---------------------------------------------------------------------------------------------
// Collections and the parse error.

// A collection of one document's nodes: keeps the document alive and walks with a cursor that
// reset() rewinds.
template <class I>
class DocCollection : public ComObject<I> {
 public:
  HRESULT reset() override {
    cursor_ = 0;
    return S_OK;
  }
  HRESULT get__newEnum(IUnknown** enumerator) override {
    if (enumerator) *enumerator = nullptr;
    return E_NOTIMPL;
  }

 protected:
  // The reference keeps the tree in being while the collection is in use, even when the caller has
  // let go of the document.
  explicit DocCollection(DocState* doc) : doc_(doc) { doc_->AddRefDocument(); }
  ~DocCollection() override { doc_->ReleaseDocument(); }

  DocState* doc_;
  size_t cursor_ = 0;
};

class NodeListImpl : public DocCollection<IXMLDOMNodeList> {
 public:
  NodeListImpl(DocState* doc, std::vector<xmlNodePtr> nodes)
      : DocCollection(doc), nodes_(std::move(nodes)) {}

  HRESULT get_item(long index, IXMLDOMNode** item) override {
    // An index outside the list gives S_FALSE and a null item rather than an error.
    bool inside = index >= 0 && index < static_cast<long>(nodes_.size());
    return MakeTyped(doc_, inside ? nodes_[index] : nullptr, item);
  }
  HRESULT get_length(long* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<long>(nodes_.size());
    return S_OK;
  }
  HRESULT nextNode(IXMLDOMNode** next) override {
    // The cursor stays at the end once it gets there, so further calls go on answering S_FALSE
    // until reset().
    xmlNodePtr node = cursor_ < nodes_.size() ? nodes_[cursor_++] : nullptr;
    return MakeTyped(doc_, node, next);
  }

 protected:
  bool Implements(REFIID iid) const override { return iid == IID_IXMLDOMNodeList; }

 private:
  std::vector<xmlNodePtr> nodes_;
};

// The attributes of one element, read live.
class AttributeMapImpl : public DocCollection<IXMLDOMNamedNodeMap> {
 public:
  AttributeMapImpl(DocState* doc, xmlNodePtr element) : DocCollection(doc), element_(element) {}

  HRESULT getNamedItem(BSTR name, IXMLDOMNode** item) override {
    return MakeTyped(doc_, Find(Utf8(name)), item);
  }
  // The attribute of that qualified name, or null.
  xmlNodePtr Named(const std::string& name) const { return Find(name); }
  HRESULT setNamedItem(IXMLDOMNode* item, IXMLDOMNode** old) override {
    if (old) *old = nullptr;
    IXMLDOMAttribute* attribute = nullptr;
    // The query for the attribute interface refuses other kinds of node, and it gives a reference
    // that is released below.
    if (!item ||
        FAILED(item->QueryInterface(IID_IXMLDOMAttribute, reinterpret_cast<void**>(&attribute)))) {
      return E_INVALIDARG;
    }
    IXMLDOMElement* element = nullptr;
    // Goes through an element object so that the rules of setAttributeNode about owners,
    // duplicates and orphans hold here too.
    HRESULT hr = MakeTyped(doc_, element_, &element);
    IXMLDOMAttribute* replaced = nullptr;
    if (SUCCEEDED(hr)) hr = element->setAttributeNode(attribute, &replaced);
    if (element) element->Release();
    attribute->Release();
    // The reference to the replaced attribute goes to the caller; when none was asked for it is
    // released here, since nobody else would do it.
    if (old) {
      *old = replaced;
    } else if (replaced) {
      replaced->Release();
    }
    return hr;
  }
  HRESULT removeNamedItem(BSTR name, IXMLDOMNode** removed) override {
    return Detach(Find(Utf8(name)), removed);
  }
  HRESULT get_item(long index, IXMLDOMNode** item) override {
    return MakeTyped(doc_, At(index), item);
  }
  HRESULT get_length(long* length) override {
    if (!length) return E_POINTER;
    long count = 0;
    // Counted afresh on each call, because attributes may have come or gone since the last one.
    for (xmlAttrPtr attr = element_->properties; attr; attr = attr->next) ++count;
    *length = count;
    return S_OK;
  }
  HRESULT getQualifiedItem(BSTR name, BSTR ns, IXMLDOMNode** item) override {
    return MakeTyped(doc_, FindQualified(name, ns), item);
  }
  HRESULT removeQualifiedItem(BSTR name, BSTR ns, IXMLDOMNode** removed) override {
    return Detach(FindQualified(name, ns), removed);
  }
  HRESULT nextNode(IXMLDOMNode** next) override {
    // At walks from the first attribute each time, so the cursor is a position in the list as it
    // stands now: removing an attribute that has been passed shifts the following ones by one.
    return MakeTyped(doc_, At(static_cast<long>(cursor_++)), next);
  }

 protected:
  bool Implements(REFIID iid) const override { return iid == IID_IXMLDOMNamedNodeMap; }

 private:
  // Takes `attr` off the element, handing it out through `removed` when asked; S_FALSE when
  // there is no such attribute.
  HRESULT Detach(xmlNodePtr attr, IXMLDOMNode** removed) {
    if (removed) *removed = nullptr;
    if (!attr) return S_FALSE;
    xmlUnlinkNode(attr);
    doc_->Orphan(attr);
    // MakeTyped would answer a null `removed` with E_POINTER, although leaving it out is allowed
    // here.
    return removed ? MakeTyped(doc_, attr, removed) : S_OK;
  }
  xmlNodePtr Find(const std::string& name) const {
    for (xmlAttrPtr attr = element_->properties; attr; attr = attr->next) {
      xmlNodePtr node = reinterpret_cast<xmlNodePtr>(attr);
      if (HasQualifiedName(node, name)) return node;
    }
    return nullptr;
  }
  xmlNodePtr FindQualified(BSTR name, BSTR ns) const {
    std::string local = Utf8(name);
    std::string uri = Utf8(ns);
    for (xmlAttrPtr attr = element_->properties; attr; attr = attr->next) {
      // Matches on local name and namespace URI, whatever the prefix. An attribute without a
      // namespace has an empty URI, so it is found with a null or empty `ns`.
      std::string href = attr->ns ? Utf8(attr->ns->href) : std::string();
      if (Utf8(attr->name) == local && href == uri) return reinterpret_cast<xmlNodePtr>(attr);
    }
    return nullptr;
  }
  xmlNodePtr At(long index) const {
    if (index < 0) return nullptr;
    xmlAttrPtr attr = element_->properties;
    // The walk stops early when the attributes run out, and the null it then holds means "no such
    // index".
    for (long i = 0; attr && i < index; ++i) attr = attr->next;
    return reinterpret_cast<xmlNodePtr>(attr);
  }

  xmlNodePtr element_;
};

// What the document class implements: XML and DOM level 1.
class ImplementationImpl : public ComObject<IXMLDOMImplementation> {
 public:
  HRESULT hasFeature(BSTR feature, BSTR version, VARIANT_BOOL* has) override {
    std::string name = Utf8(feature);
    // Upper-casing makes the feature name case-insensitive; the cast to unsigned char is needed
    // because toupper is undefined for negative values.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string level = Utf8(version);
    bool known = name == "XML" || name == "DOM" || name == "MS-DOM";
    return PutBool(known && (level.empty() || level == "1.0"), has);
  }

 protected:
  bool Implements(REFIID iid) const override { return iid == IID_IXMLDOMImplementation; }
};

// The outcome of one load, frozen when asked for.
class ParseErrorImpl : public ComObject<IXMLDOMParseError> {
 public:
  explicit ParseErrorImpl(const DocState& doc)
      : code_(doc.error_code),
        line_(doc.error_line),
        linepos_(doc.error_linepos),
        filepos_(doc.error_filepos),
        reason_(doc.error_reason),
        src_text_(doc.error_src_text),
        url_(doc.url) {}

  HRESULT get_errorCode(long* code) override { return Put(code_, code); }
  HRESULT get_url(BSTR* url) override { return PutText(url_, url); }
  HRESULT get_reason(BSTR* reason) override { return PutText(reason_, reason); }
  HRESULT get_srcText(BSTR* text) override { return PutText(src_text_, text); }
  HRESULT get_line(long* line) override { return Put(line_, line); }
  HRESULT get_linepos(long* pos) override { return Put(linepos_, pos); }
  HRESULT get_filepos(long* pos) override { return Put(filepos_, pos); }

 protected:
  bool Implements(REFIID iid) const override { return iid == IID_IXMLDOMParseError; }

 private:
  static HRESULT Put(long value, long* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  long code_, line_, linepos_, filepos_;
  std::string reason_, src_text_, url_;
};

// ---------------------------------------------------------------------------------------------
// The document.

// Parse failures are reported with the error range of the document services' parser.
constexpr uint32_t kParseErrorBase = 0xC00CE000u;

// Is the document's node object and the shared state in one, so both have the same life: the
// reference count of the object is also the one that node objects raise through AddRefDocument.
class DocumentImpl : public NodeImpl<IXMLDOMDocument2>, public DocState {
 public:
  DocumentImpl() : NodeImpl(nullptr, nullptr) {}

  ULONG AddRefDocument() override { return AddRef(); }
  ULONG ReleaseDocument() override { return Release(); }
  IXMLDOMDocument2* DocumentInterface() override { return this; }
  // libxml2 gives documents and nodes the same leading fields (type, children, last, parent, next,
  // prev, doc), so the inherited methods can treat the document as a node as long as they stay
  // with those. It is read afresh each time because a load replaces the tree.
  xmlNodePtr XmlNode() const override { return reinterpret_cast<xmlNodePtr>(doc()); }
  DocState* Doc() const override { return const_cast<DocumentImpl*>(this); }

  HRESULT get_xml(BSTR* xml) override {
    QuietErrors quiet;
    return PutText(Serialise(), xml);
  }

  HRESULT get_doctype(IXMLDOMDocumentType** doctype) override {
    if (doctype) *doctype = nullptr;
    return doctype ? S_FALSE : E_POINTER;
  }
  HRESULT get_implementation(IXMLDOMImplementation** impl) override {
    if (!impl) return E_POINTER;
    *impl = new ImplementationImpl;
    return S_OK;
  }
  HRESULT get_documentElement(IXMLDOMElement** element) override {
    return MakeTyped(this, xmlDocGetRootElement(doc()), element);
  }
  HRESULT putref_documentElement(IXMLDOMElement* element) override {
    NodeCore* core = CoreOf(element);
    // The argument must be one of this implementation's elements; insertBefore or appendChild then
    // checks that it belongs to this document.
    if (!core || core->XmlNode()->type != XML_ELEMENT_NODE) return E_INVALIDARG;
    xmlNodePtr root = xmlDocGetRootElement(doc());
    if (root == core->XmlNode()) return S_OK;
    if (root) {
      xmlNodePtr next = root->next;
      xmlUnlinkNode(root);
      // The old root leaves before the new one arrives, since Insert refuses a second root
      // element. Its next sibling was noted first to keep the place.
      Orphan(root);
      IXMLDOMNode* inserted = nullptr;
      VARIANT ref;
      VariantInit(&ref);
      IXMLDOMNode* next_object = nullptr;
      // insertBefore takes its reference as a variant, so the sibling is wrapped in a node object.
      // Without a sibling the variant stays empty, which means an append.
      if (next && SUCCEEDED(MakeNode(this, next, &next_object))) {
        ref.vt = VT_UNKNOWN;
        ref.punkVal = next_object;
      }
      HRESULT hr = insertBefore(element, ref, &inserted);
      // Releases the wrapper that the variant holds.
      VariantClear(&ref);
      if (inserted) inserted->Release();
      return hr;
    }
    IXMLDOMNode* inserted = nullptr;
    HRESULT hr = appendChild(element, &inserted);
    if (inserted) inserted->Release();
    return hr;
  }
  HRESULT createElement(BSTR tag, IXMLDOMElement** element) override {
    QuietErrors quiet;
    std::string name = Utf8(tag);
    // A bad name is refused before a node exists, so there is nothing to free, and Fail clears the
    // caller's pointer.
    if (xmlValidateQName(X(name), 0) != 0) return Fail(element, E_INVALIDARG);
    return Adopted(xmlNewDocNode(doc(), nullptr, X(name), nullptr), element);
  }
  HRESULT createDocumentFragment(IXMLDOMDocumentFragment** fragment) override {
    QuietErrors quiet;
    return Adopted(xmlNewDocFragment(doc()), fragment);
  }
  HRESULT createTextNode(BSTR data, IXMLDOMText** text) override {
    QuietErrors quiet;
    return Adopted(xmlNewDocText(doc(), X(Utf8(data))), text);
  }
  HRESULT createComment(BSTR data, IXMLDOMComment** comment) override {
    QuietErrors quiet;
    return Adopted(xmlNewDocComment(doc(), X(Utf8(data))), comment);
  }
  HRESULT createCDATASection(BSTR data, IXMLDOMCDATASection** cdata) override {
    QuietErrors quiet;
    std::string text = Utf8(data);
    return Adopted(xmlNewCDataBlock(doc(), X(text), static_cast<int>(text.size())), cdata);
  }
  HRESULT createProcessingInstruction(BSTR target, BSTR data,
                                      IXMLDOMProcessingInstruction** pi) override {
    QuietErrors quiet;
    std::string name = Utf8(target);
    if (xmlValidateName(X(name), 0) != 0) return Fail(pi, E_INVALIDARG);
    return Adopted(xmlNewDocPI(doc(), X(name), X(Utf8(data))), pi);
  }
  HRESULT createAttribute(BSTR name, IXMLDOMAttribute** attribute) override {
    QuietErrors quiet;
    std::string text = Utf8(name);
    if (xmlValidateQName(X(text), 0) != 0) return Fail(attribute, E_INVALIDARG);
    return Adopted(reinterpret_cast<xmlNodePtr>(xmlNewDocProp(doc(), X(text), nullptr)), attribute);
  }
  HRESULT createEntityReference(BSTR, IXMLDOMEntityReference** ref) override {
    return Fail(ref, E_NOTIMPL);
  }
  HRESULT getElementsByTagName(BSTR tag, IXMLDOMNodeList** list) override {
    std::vector<xmlNodePtr> found;
    CollectByTag(XmlNode(), Utf8(tag), &found);
    return MakeNodeList(this, found, list);
  }
  HRESULT createNode(VARIANT type, BSTR name, BSTR ns, IXMLDOMNode** node) override {
    QuietErrors quiet;
    if (!node) return E_POINTER;
    *node = nullptr;
    // Accepts the node type in the integer variants VT_I4, VT_INT and VT_I2; any other variant
    // becomes -1 and falls to the default case, E_INVALIDARG.
    long kind = type.vt == VT_I4 || type.vt == VT_INT ? type.lVal
                : type.vt == VT_I2                    ? type.iVal
                                                      : -1;
    std::string text = Utf8(name);
    std::string uri = Utf8(ns);
    xmlNodePtr made = nullptr;
    switch (kind) {
      case NODE_ELEMENT:
      case NODE_ATTRIBUTE: {
        if (xmlValidateQName(X(text), 0) != 0) return E_INVALIDARG;
        made = kind == NODE_ELEMENT
                   ? xmlNewDocNode(doc(), nullptr, X(text), nullptr)
                   : reinterpret_cast<xmlNodePtr>(xmlNewDocProp(doc(), X(text), nullptr));
        if (made && !uri.empty()) {
          // For an element "p:item" with the URI "urn:a" the prefix is "p" and the local name
          // "item". The namespace is declared on the element itself, and the name is cut to "item"
          // so that QualifiedName does not put the prefix before a name that has it already.
          size_t colon = text.find(':');
          std::string prefix = colon == std::string::npos ? std::string() : text.substr(0, colon);
          std::string local = colon == std::string::npos ? text : text.substr(colon + 1);
          xmlNodePtr holder = kind == NODE_ELEMENT ? made : nullptr;
          xmlNsPtr space =
              holder ? xmlNewNs(holder, X(uri), prefix.empty() ? nullptr : X(prefix)) : nullptr;
          // When libxml2 refuses the declaration, the element keeps its full name without a
          // namespace.
          if (space) {
            made->ns = space;
            xmlNodeSetName(made, X(local));
          }
        }
        break;
      }
      case NODE_TEXT:
        made = xmlNewDocText(doc(), X(""));
        break;
      case NODE_CDATA_SECTION:
        made = xmlNewCDataBlock(doc(), X(""), 0);
        break;
      case NODE_COMMENT:
        made = xmlNewDocComment(doc(), X(""));
        break;
      case NODE_PROCESSING_INSTRUCTION:
        if (xmlValidateName(X(text), 0) != 0) return E_INVALIDARG;
        made = xmlNewDocPI(doc(), X(text), nullptr);
        break;
      case NODE_DOCUMENT_FRAGMENT:
        made = xmlNewDocFragment(doc());
        break;
      default:
        return E_INVALIDARG;
    }
    return Adopted(made, node);
  }
  HRESULT nodeFromID(BSTR id, IXMLDOMNode** node) override {
    // xmlGetID gives the attribute that holds the ID; the element asked for is its parent.
    xmlAttrPtr attr = xmlGetID(doc(), X(Utf8(id)));
    return MakeTyped(this, attr ? attr->parent : nullptr, node);
  }
  HRESULT load(VARIANT source, VARIANT_BOOL* ok) override {
    QuietErrors quiet;
    if (!ok) return E_POINTER;
    *ok = VARIANT_FALSE;
    if (source.vt != VT_BSTR) return E_INVALIDARG;
    std::string path = Utf8(source.bstrVal);
    // Set before the file is opened, so that a failed load can also be reported with its path.
    url = path;
    if (path.compare(0, 7, "file://") == 0) path = path.substr(7);
    // The system would read the path only up to a NUL, and name another file.
    const bool nameable = !HoldsNul(path);
    std::ifstream file;
    if (nameable) file.open(path, std::ios::binary);
    if (!file.is_open()) {
      // A failed load leaves an empty document, not the previous one.
      ReplaceTree(NewTree());
      declaration.clear();
      // The step through int32_t makes the code negative even where long has 64 bits, as an
      // HRESULT-style code is expected to be.
      SetError(static_cast<long>(static_cast<int32_t>(0x800C0005u)),
               nameable ? "The system cannot locate the resource specified."
                        : "The path holds a NUL and names no file.",
               0, 0, 0, std::string());
      return S_FALSE;
    }
    std::string bytes;
    char buffer[65536];
    // The last read usually comes up short and puts the stream in a failed state, so gcount is
    // asked too; without it the tail of the file would be lost.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
      bytes.append(buffer, static_cast<size_t>(file.gcount()));
      // Checked after each piece, so a huge file costs at most one buffer beyond the limit before
      // it is refused.
      if (bytes.size() > kMaxXmlTextBytes)
        return Refuse(XmlLimitReason(XmlLimitBreach::kSize), std::string(), 0, ok);
    }
    std::string decoded;
    // The original bytes go along because the declaration to keep is taken from them; the parser
    // itself sees the decoded text.
    if (DecodeForParser(bytes, &decoded)) return Parse(decoded, true, ok, &bytes);
    // Here the parser may follow the declared encoding, as the bytes are still the file's own.
    return Parse(bytes, false, ok);
  }
  HRESULT get_readyState(long* state) override {
    if (!state) return E_POINTER;
    *state = 4;  // completed: loads are synchronous
    return S_OK;
  }
  HRESULT get_parseError(IXMLDOMParseError** error) override {
    if (!error) return E_POINTER;
    *error = new ParseErrorImpl(*this);
    return S_OK;
  }
  HRESULT get_url(BSTR* text) override {
    if (url.empty()) {
      if (text) *text = nullptr;
      return text ? S_FALSE : E_POINTER;
    }
    return PutText(url, text);
  }
  HRESULT get_async(VARIANT_BOOL* value) override { return PutBool(async, value); }
  HRESULT put_async(VARIANT_BOOL value) override { return Store(&async, value); }
  HRESULT abort() override { return S_OK; }
  HRESULT loadXML(BSTR xml, VARIANT_BOOL* ok) override {
    QuietErrors quiet;
    if (!ok) return E_POINTER;
    url.clear();
    // The limit is measured in UTF-16 units and before the conversion, so an oversized text is not
    // converted first.
    if (xml && SysStringLen(xml) > kMaxXmlTextBytes)
      return Refuse(XmlLimitReason(XmlLimitBreach::kSize), std::string(), 0, ok);
    // Passed as UTF-8 because Utf8() has just made it so: a declaration that says
    // encoding="utf-16" no longer fits the bytes and must not steer the parser.
    return Parse(Utf8(xml), true, ok);
  }
  // loadXML of a text already in UTF-8 whose length in UTF-16 units is `units`.
  HRESULT LoadUtf8(std::string_view xml, size_t units, VARIANT_BOOL* ok) {
    if (!ok) return E_POINTER;
    url.clear();
    // The same measure as in loadXML, so one text meets one limit whichever way it comes in.
    if (units > kMaxXmlTextBytes)
      return Refuse(XmlLimitReason(XmlLimitBreach::kSize), std::string(), 0, ok);
    return Parse(xml, true, ok);
  }
  // loadXML of a text too large to be read at all.
  HRESULT RefuseOversized() {
    VARIANT_BOOL ok;
    url.clear();
    Refuse(XmlLimitReason(XmlLimitBreach::kSize), std::string(), 0, &ok);
    return S_OK;
  }
  HRESULT save(VARIANT destination) override {
    QuietErrors quiet;
    if (destination.vt != VT_BSTR) return E_INVALIDARG;
    std::string path = Utf8(destination.bstrVal);
    if (HoldsNul(path)) return E_ACCESSDENIED_RESULT;
    std::string bytes;
    std::string encoding = DeclarationItem(DeclarationText(), "encoding");
    // The text is encoded before the file is opened, since opening empties it: an unknown encoding
    // thus leaves an existing file as it was.
    if (!Encode(Serialise(), encoding, &bytes)) return E_FAIL;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return E_ACCESSDENIED_RESULT;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file ? S_OK : E_FAIL;
  }
  HRESULT get_validateOnParse(VARIANT_BOOL* value) override {
    return PutBool(validate_on_parse, value);
  }
  HRESULT put_validateOnParse(VARIANT_BOOL value) override {
    return Store(&validate_on_parse, value);
  }
  HRESULT get_resolveExternals(VARIANT_BOOL* value) override {
    return PutBool(resolve_externals, value);
  }
  HRESULT put_resolveExternals(VARIANT_BOOL value) override {
    return Store(&resolve_externals, value);
  }
  HRESULT get_preserveWhiteSpace(VARIANT_BOOL* value) override {
    return PutBool(preserve_white_space, value);
  }
  HRESULT put_preserveWhiteSpace(VARIANT_BOOL value) override {
    return Store(&preserve_white_space, value);
  }
  HRESULT put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
  HRESULT put_ondataavailable(VARIANT) override { return E_NOTIMPL; }
  HRESULT put_ontransformnode(VARIANT) override { return E_NOTIMPL; }

  HRESULT get_namespaces(IXMLDOMSchemaCollection** namespaces) override {
    if (namespaces) *namespaces = nullptr;
    return E_NOTIMPL;
  }
  HRESULT get_schemas(VARIANT* schemas) override {
    if (schemas) VariantInit(schemas);
    return E_NOTIMPL;
  }
  HRESULT putref_schemas(VARIANT) override { return E_NOTIMPL; }
  HRESULT validate(IXMLDOMParseError** error) override {
    if (error) *error = nullptr;
    return E_NOTIMPL;
  }
  HRESULT setProperty(BSTR name, VARIANT value) override {
    std::string key = Utf8(name);
    // Names are matched exactly, with case, and an unknown one is refused here as well as in
    // getProperty.
    if (!KnownProperty(key)) return E_INVALIDARG;
    std::string text;
    if (!VariantText(value, &text)) return DISP_E_TYPEMISMATCH;
    properties[key] = text;
    return S_OK;
  }
  HRESULT getProperty(BSTR name, VARIANT* value) override {
    std::string key = Utf8(name);
    if (!KnownProperty(key)) return E_INVALIDARG;
    auto it = properties.find(key);
    if (it == properties.end()) {
      // A known property that was never set reads as empty, except the selection language, which
      // is "XPath".
      return PutTextVariant(key == "SelectionLanguage" ? "XPath" : "", value);
    }
    return PutTextVariant(it->second, value);
  }

 protected:
  bool Implements(REFIID iid) const override {
    return iid == IID_IXMLDOMNode || iid == IID_IXMLDOMDocument || iid == IID_IXMLDOMDocument2;
  }

 private:
  static constexpr HRESULT E_ACCESSDENIED_RESULT = static_cast<HRESULT>(0x80070005u);

  static bool KnownProperty(const std::string& key) {
    return key == "SelectionLanguage" || key == "SelectionNamespaces" || key == "ProhibitDTD" ||
           key == "NewParser" || key == "ResolveExternals" || key == "AllowDocumentFunction" ||
           key == "AllowXsltScript" || key == "ServerHTTPRequest" || key == "MaxElementDepth" ||
           key == "UseInlineSchema" || key == "MultipleErrorMessages";
  }

  template <class T>
  static HRESULT Fail(T** out, HRESULT hr) {
    if (out) *out = nullptr;
    return hr;
  }

  HRESULT Store(bool* field, VARIANT_BOOL value) {
    *field = value != VARIANT_FALSE;
    return S_OK;
  }

  template <class T>
  HRESULT Adopted(xmlNodePtr node, T** out) {
    if (!out) {
      // Without a place to put the object nobody could reach the node again, so it is freed at
      // once.
      if (node) xmlFreeNode(node);
      return E_POINTER;
    }
    *out = nullptr;
    if (!node) return E_OUTOFMEMORY;
    // Listed as an orphan before the object is made, so the document owns the node from the start
    // and it is freed even if it is never inserted.
    Orphan(node);
    return MakeTyped(this, node, out);
  }

  // The declaration: a leading "xml" processing instruction, or the one of the loaded source.
  std::string DeclarationText() const {
    // libxml2 keeps no node for a parsed declaration, so `declaration` holds its text. An "xml"
    // processing instruction that a caller has put first takes its place.
    xmlNodePtr first = doc()->children;
    if (first && first->type == XML_PI_NODE && Utf8(first->name) == "xml") {
      return Utf8(first->content);
    }
    return declaration;
  }

  std::string Serialise() const {
    std::string text;
    bool leading_pi = doc()->children && doc()->children->type == XML_PI_NODE &&
                      Utf8(doc()->children->name) == "xml";
    // Written only when no "xml" instruction leads the children, or the output would begin with
    // two declarations.
    if (!leading_pi && !declaration.empty()) text += "<?xml " + declaration + "?>\r\n";
    for (xmlNodePtr child = doc()->children; child; child = child->next) {
      text += NodeXml(child);
      // Each top-level node gets its own line, so a loaded <a/> without a declaration is written
      // as "<a/>\r\n".
      text += "\r\n";
    }
    return text;
  }

  void SetError(long code, const std::string& reason, long line, long linepos, long filepos,
                const std::string& src_text) {
    error_code = code;
    error_reason = reason;
    error_line = line;
    error_linepos = linepos;
    error_filepos = filepos;
    error_src_text = src_text;
  }

  // Refuses a text beyond the library's limits with a parse error at `offset` of `text`.
  HRESULT Refuse(const char* reason, std::string_view text, size_t offset, VARIANT_BOOL* ok) {
    *ok = VARIANT_FALSE;
    long line = 0;
    long column = 0;
    std::string source;
    if (!text.empty()) {
      // Offset 0 is handled apart, because `offset - 1` would wrap round to the largest size.
      size_t line_start = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
      line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
      const size_t line_end = text.find('\n', offset);
      // In "<a>\n<b>" the offset 4 follows the line break at 3, so the line starts at 4: the line
      // is 1 + 1 = 2, the column 4 - 4 + 1 = 1 and the source line "<b>". With an empty text, as
      // for an oversized source, line and column stay 0.
      line = 1 + static_cast<long>(std::count(text.begin(), text.begin() + line_start, '\n'));
      column = static_cast<long>(offset - line_start) + 1;
      source = std::string(text.substr(
          line_start, line_end == std::string_view::npos ? line_end : line_end - line_start));
      if (!source.empty() && source.back() == '\r') source.pop_back();
    }
    SetError(static_cast<int32_t>(kParseErrorBase | XML_ERR_INTERNAL_ERROR), reason, line, column,
             static_cast<long>(offset), source);
    // A refused text leaves an empty document behind, just like one that does not parse.
    ReplaceTree(NewTree());
    declaration.clear();
    return S_FALSE;
  }

  // Parses `bytes`, a text already in UTF-8 when `utf8` (its declared encoding is then ignored);
  // `source` is the file it was decoded from, if any.
  HRESULT Parse(std::string_view bytes, bool utf8, VARIANT_BOOL* ok,
                const std::string* source = nullptr) {
    *ok = VARIANT_FALSE;
    // Refused before libxml2 sees it: its time grows with the square of an element's
    // attributes, and it takes one level more than the library allows.
    XmlLimitBreach breach = FindXmlLimitBreach(bytes);
    if (breach.kind != XmlLimitBreach::kNone)
      return Refuse(XmlLimitReason(breach.kind), bytes, breach.offset, ok);
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) return E_OUTOFMEMORY;
    // The options below quiet the classic handlers; this one receives structured errors and would
    // otherwise fall back to the thread's.
    context->sax->serror = SilentError;
    context->vctxt.error = nullptr;
    context->vctxt.warning = nullptr;
    // Attached to the context before the parse starts, so that it can tell afterwards of a breach
    // or a first failure met on the way.
    DefaultedAttributes defaulted(context);
    // NONET keeps the parser from fetching anything over the network, whatever the document refers
    // to.
    int options = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
    // Makes the parser drop texts of blanks between elements, the usual indentation, so they do
    // not appear as child nodes.
    if (!preserve_white_space) options |= XML_PARSE_NOBLANKS;
    // Not named as the encoding: libxml2 would then decode the text in pieces and refuse one
    // of more than 10 MB, below the library's size limit.
    if (utf8) options |= XML_PARSE_IGNORE_ENC;
    xmlDocPtr parsed = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()),
                                         url.empty() ? nullptr : url.c_str(), nullptr, options);
    // Asked before the parse result, since a breach counts even when a tree came out; that tree is
    // then freed here.
    if (defaulted.breach() != XmlLimitBreach::kNone) {
      if (parsed) xmlFreeDoc(parsed);
      xmlFreeParserCtxt(context);
      return Refuse(XmlLimitReason(defaulted.breach()), bytes,
                    static_cast<size_t>(Offset(bytes, defaulted.line(), defaulted.column())), ok);
    }
    // Recovering after a fatal error gives a document back, and may meet more errors after it.
    const xmlError* failure = defaulted.failure();
    // A tree alone proves little, since the parser may return one after an error. The text must
    // also be well-formed, have met no recorded failure and have a root element.
    bool well_formed = parsed && context->wellFormed && !failure && xmlDocGetRootElement(parsed);
    if (!well_formed) {
      const xmlError* error = failure ? failure : xmlCtxtGetLastError(context);
      long line = error ? error->line : 0;
      // libxml2 keeps the column of a parser error in `int2`.
      long column = error ? error->int2 : 0;
      std::string reason = error && error->message ? Trim(error->message) : "no document element";
      // The low 12 bits carry libxml2's own error number: a mismatched end tag, number 76 (0x4C),
      // is reported as 0xC00CE04C.
      long code = static_cast<int32_t>(kParseErrorBase | (error ? (error->code & 0xFFF) : 0x558));
      // Copies what it needs from the error before the context is freed, because the error record
      // lives inside the context.
      SetError(code, reason, line, column, Offset(bytes, line, column), SourceLine(bytes, line));
      if (parsed) xmlFreeDoc(parsed);
      xmlFreeParserCtxt(context);
      ReplaceTree(NewTree());
      declaration.clear();
      return S_FALSE;
    }
    xmlFreeParserCtxt(context);
    // Entities are declared in a document type, so a document without one has nothing to expand
    // and skips both walks through the tree.
    if (parsed->intSubset || parsed->extSubset) {
      if (const xmlNode* reference = EntityNesting().TooDeepReference(parsed)) {
        // The offset is worked out before the tree is freed, since `reference` is a node of that
        // tree.
        const size_t offset = ReferenceOffset(bytes, reference);
        xmlFreeDoc(parsed);
        return Refuse(XmlLimitReason(XmlLimitBreach::kDepth), bytes, offset, ok);
      }
      if (const xmlNode* reference = EntityExpansion(parsed).TooLargeReference(bytes.size())) {
        const size_t offset = ReferenceOffset(bytes, reference);
        xmlFreeDoc(parsed);
        return Refuse(XmlLimitReason(XmlLimitBreach::kExpansion), bytes, offset, ok);
      }
    }
    // Clears the outcome of an earlier failed load.
    SetError(0, std::string(), 0, 0, 0, std::string());
    // Taken from the original file where there is one, so that save finds the encoding the file
    // was declared in.
    declaration = SourceDeclaration(source ? std::string_view(*source) : bytes);
    // The last step: the earlier tree is given up only when the new one has passed each check.
    ReplaceTree(MarkUtf8(parsed));
    *ok = VARIANT_TRUE;
    return S_OK;
  }

  // The text inside "<?xml ... ?>" at the start of the source, empty when it has none.
  static std::string SourceDeclaration(std::string_view bytes) {
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // The blank after "xml" is part of the test, so that <?xml-stylesheet ...?> is not taken for a
    // declaration.
    if (bytes.compare(start, 6, "<?xml ") != 0) return std::string();
    size_t end = bytes.find("?>", start);
    if (end == std::string::npos) return std::string();
    // For <?xml version="1.0"?> the end is at 19, so the 13 characters from 6 on are kept:
    // version="1.0".
    return Trim(std::string(bytes.substr(start + 6, end - start - 6)));
  }

  // Where `reference` is written in `bytes`: its first mention from the line of the element
  // that holds it (libxml2 keeps no place for a reference).
  static size_t ReferenceOffset(std::string_view bytes, const xmlNode* reference) {
    const long line = reference->parent ? xmlGetLineNo(reference->parent) : 0;
    const size_t from = static_cast<size_t>(Offset(bytes, line, 1));
    const std::string mention = "&" + Utf8(reference->name) + ";";
    const size_t at = bytes.find(mention, from);
    // Where the name is not written from that line on, the start of the line is the nearest place
    // to report.
    return at == std::string_view::npos ? from : at;
  }

  static long Offset(std::string_view bytes, long line, long column) {
    if (line <= 0) return 0;
    size_t at = 0;
    for (long l = 1; l < line && at != std::string::npos; ++l) {
      at = bytes.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return static_cast<long>(bytes.size());
    return static_cast<long>(at) + (column > 0 ? column - 1 : 0);
  }

  static std::string SourceLine(std::string_view bytes, long line) {
    if (line <= 0) return std::string();
    size_t at = 0;
    for (long l = 1; l < line && at != std::string::npos; ++l) {
      at = bytes.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return std::string();
    size_t end = bytes.find('\n', at);
    std::string text(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
    // A line that ended in "\r\n" still has its "\r" at this point; it is not part of the reported
    // source.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }
};

// Each call makes a new object, so one node can have several at a time; whether two objects mean
// the same node is told by their XmlNode(), not by their addresses.
HRESULT MakeNode(DocState* doc, xmlNodePtr node, IXMLDOMNode** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!node) return S_FALSE;
  switch (node->type) {
    case XML_DOCUMENT_NODE: {
      // The document is not wrapped: its one object is handed out again with a further reference.
      IXMLDOMDocument2* document = doc->DocumentInterface();
      document->AddRef();
      *out = document;
      return S_OK;
    }
    case XML_ELEMENT_NODE:
      *out = new ElementImpl(doc, node);
      return S_OK;
    case XML_ATTRIBUTE_NODE:
      *out = new AttributeImpl(doc, node);
      return S_OK;
    case XML_TEXT_NODE:
      *out = new TextImpl<IXMLDOMText>(doc, node);
      return S_OK;
    case XML_CDATA_SECTION_NODE:
      *out = new TextImpl<IXMLDOMCDATASection>(doc, node);
      return S_OK;
    case XML_COMMENT_NODE:
      *out = new CharacterDataImpl<IXMLDOMComment>(doc, node);
      return S_OK;
    case XML_PI_NODE:
      *out = new ProcessingInstructionImpl(doc, node);
      return S_OK;
    case XML_DOCUMENT_FRAG_NODE:
      *out = new PlainNode<IXMLDOMDocumentFragment>(doc, node);
      return S_OK;
    case XML_ENTITY_REF_NODE:
      *out = new PlainNode<IXMLDOMEntityReference>(doc, node);
      return S_OK;
    // Other kinds, a document type or an entity declaration for example, can be walked and read
    // through the plain node interface.
    default:
      *out = new PlainNode<IXMLDOMNode>(doc, node);
      return S_OK;
  }
}

HRESULT MakeNodeList(DocState* doc, std::vector<xmlNodePtr> nodes, IXMLDOMNodeList** out) {
  if (!out) return E_POINTER;
  *out = new NodeListImpl(doc, std::move(nodes));
  return S_OK;
}

HRESULT MakeAttributeMap(DocState* doc, xmlNodePtr element, IXMLDOMNamedNodeMap** out) {
  if (!out) return E_POINTER;
  *out = new AttributeMapImpl(doc, element);
  return S_OK;
}

}  // namespace

const GUID& XmlDocumentProviderClsid() { return CLSID_DOMDocument60; }

const char* XmlDocumentProviderProgId() { return "Msxml2.DOMDocument.6.0"; }

int AttributeMapText(IUnknown* map, const std::string& name, std::string* text) {
  // Works past the COM interface, so the attribute's text is read without a BSTR in between. The
  // result is -1 when `map` is not a map of this implementation, 0 when the attribute is missing
  // and 1 when `*text` was set; in the first two cases `*text` is left alone.
  auto* impl = map ? dynamic_cast<AttributeMapImpl*>(map) : nullptr;
  if (!impl) return -1;
  xmlNodePtr attr = impl->Named(name);
  if (!attr) return 0;
  if (const xmlChar* stored = StoredContent(attr)) {
    text->assign(reinterpret_cast<const char*>(stored));
  } else {
    // The guard is opened in this branch alone, since it is the one that has libxml2 allocate and
    // free.
    QuietErrors quiet;
    xmlChar* content = xmlNodeGetContent(attr);
    text->assign(content ? reinterpret_cast<const char*>(content) : "");
    xmlFree(content);
  }
  return 1;
}

HRESULT LoadAsciiXml(IUnknown* document, const char* text, size_t length, VARIANT_BOOL* ok) {
  QuietErrors quiet;
  auto* impl = document ? dynamic_cast<DocumentImpl*>(document) : nullptr;
  if (!impl) return E_NOINTERFACE;
  // In ASCII a byte is one UTF-16 unit, so the byte length doubles as the unit count that LoadUtf8
  // measures. The caller has to make sure that the text is ASCII.
  return impl->LoadUtf8(std::string_view(text, length), length, ok);
}

HRESULT RefuseOversizedXml(IUnknown* document) {
  QuietErrors quiet;
  auto* impl = document ? dynamic_cast<DocumentImpl*>(document) : nullptr;
  // An object of another implementation is reported to the caller and not touched.
  if (!impl) return E_NOINTERFACE;
  return impl->RefuseOversized();
}

HRESULT CreateXmlDocumentProvider(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The object cannot be made part of an outer one, so a request for aggregation is refused with
  // COM's code for it.
  if (outer) return CLASS_E_NOAGGREGATION;
  // The parser's global state is set up once, before documents may be used on many threads.
  static std::once_flag parser_ready;
  std::call_once(parser_ready, [] { xmlInitParser(); });
  QuietErrors quiet;
  DocumentImpl* document = new DocumentImpl;
  HRESULT hr = document->QueryInterface(iid, out);
  // Drops the creator's reference. After a successful query the caller holds the only one; after a
  // failed query this frees the document.
  document->Release();
  return hr;
}

void RegisterXmlDocumentProvider() {
  // Ties the class id and the program id to the factory function above, so it must run before a
  // document is asked for by either of them.
  ComRegisterClass(XmlDocumentProviderClsid(), XmlDocumentProviderProgId(),
                   &CreateXmlDocumentProvider);
}

}  // namespace zud_base

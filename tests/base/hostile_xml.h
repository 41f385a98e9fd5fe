// The hostile XML texts that every entry point of the library that parses XML is tested with:
// files cut inside a multi-byte character, nesting, attribute counts and sizes at the library's
// limits and beyond them, each with the outcome the entry point gives it.
#ifndef ZUD_TESTS_BASE_HOSTILE_XML_H_
#define ZUD_TESTS_BASE_HOSTILE_XML_H_

#include <string>
#include <vector>

#include "xml/tinyxml_reader.h"

namespace testing_xml {

enum class Outcome {
  kParses,   // a sound document: the entry point's success
  kBroken,   // TinyXML stops with an error; what it read before may stay
  kRefused,  // never reaches TinyXML: nothing of it enters a document
};

struct HostileXml {
  const char* why;
  std::string text;
  Outcome outcome;
};

// `levels` elements nested in one another, the outermost named `root` holding `content` first.
inline std::string Nested(const std::string& root, const std::string& content, int levels) {
  std::string text = "<" + root + ">" + content;
  for (int i = 1; i < levels; ++i) text += "<n>";
  for (int i = 1; i < levels; ++i) text += "</n>";
  return text + "</" + root + ">";
}

// A text of exactly `size` bytes: an element `root` holding `content`, whose attribute value and
// text each stay under the 10 MB libxml2 takes in one piece.
inline std::string OfSize(const std::string& root, const std::string& content, size_t size) {
  const std::string head = "<" + root + " a=\"";
  const std::string middle = "\">" + content + "<p>";
  const std::string tail = "</p></" + root + ">";
  const size_t value = size / 2;
  const size_t text = size - head.size() - middle.size() - tail.size() - value;
  return head + std::string(value, 'v') + middle + std::string(text, 't') + tail;
}

// An element `root` holding `content`, with `count` attributes whose values are `value`.
inline std::string Crowded(const std::string& root, const std::string& content, int count,
                           const std::string& value = "") {
  std::string text = "<" + root;
  for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "='" + value + "'";
  return text + ">" + content + "</" + root + ">";
}

// The rows of the limits every XML entry point of the library keeps, whichever parser it uses.
inline std::vector<HostileXml> LimitRows(const std::string& root, const std::string& content) {
  const int limit = zud_base::kMaxXmlDepth;
  const int attributes = int{zud_base::kMaxXmlAttributes};
  std::string unclosed = "<" + root + ">";
  for (int i = 0; i < 40000; ++i) unclosed += "<n>";
  const std::string deep_markup = Nested("n", "", 40000);
  return {
      {"nesting at the limit", Nested(root, content, limit), Outcome::kParses},
      {"nesting one level beyond the limit", Nested(root, content, limit + 1), Outcome::kRefused},
      {"nesting 40000 levels deep", Nested(root, content, 40000), Outcome::kRefused},
      {"40000 levels opened and never closed", unclosed, Outcome::kRefused},
      {"markup inside a comment and a CDATA section is no nesting",
       "<" + root + ">" + content + "<!-- " + deep_markup + " --><m><![CDATA[" + deep_markup +
           "]]></m></" + root + ">",
       Outcome::kParses},
      {"as many attributes on one element as allowed", Crowded(root, content, attributes),
       Outcome::kParses},
      {"as many attributes as allowed, their values holding '=', '>' and '/'",
       Crowded(root, content, attributes, "x=/>"), Outcome::kParses},
      {"one attribute more", Crowded(root, content, attributes + 1), Outcome::kRefused},
      {"40000 attributes on one element, seconds of a parser's time", Crowded(root, content, 40000),
       Outcome::kRefused},
      {"a text of exactly the size limit", OfSize(root, content, zud_base::kMaxXmlTextBytes),
       Outcome::kParses},
      {"a text one byte beyond the size limit",
       OfSize(root, content, zud_base::kMaxXmlTextBytes + 1), Outcome::kRefused},
  };
}

// The table for documents whose element is `root` and which need `content` inside it to count
// as sound for the entry point under test.
inline std::vector<HostileXml> HostileXmlTable(const std::string& root,
                                               const std::string& content) {
  const std::string open = "<" + root + ">" + content;
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  std::string unclosed = "<" + root + ">";
  for (int i = 0; i < 40000; ++i) unclosed += "<n>";
  std::vector<HostileXml> rows = {
      {"cut after the lead byte of 中 in an attribute value", utf8 + open + "<n a=\"\xE4",
       Outcome::kBroken},
      {"a NUL after the lead byte of 中 and a sound rest after it",
       utf8 + "<" + root + " a=\"\xE4" + std::string(1, '\0') + "x\">" + content + "</" + root +
           ">",
       Outcome::kBroken},
      {"cut inside 中 in element text", utf8 + open + "<n>\xE4\xB8", Outcome::kBroken},
      {"cut inside a four-byte character in a name", utf8 + open + "<\xF0\x9F", Outcome::kBroken},
      {"cut inside 中 after a byte order mark", "\xEF\xBB\xBF" + open + "<n>\xE4",
       Outcome::kBroken},
      {"cut inside a GBK character",
       "<?xml version=\"1.0\" encoding=\"GBK\"?>" + open + "<n a=\"\xD6", Outcome::kBroken},
      {"markup inside an attribute value is no nesting",
       "<" + root + " a=\"" + unclosed + "\">" + content + "</" + root + ">", Outcome::kParses},
      {"an attribute value of 1 MiB",
       "<" + root + " a=\"" + std::string(1 << 20, 'v') + "\">" + content + "</" + root + ">",
       Outcome::kParses},
      {"an attribute value that makes the text larger than the reader takes",
       "<" + root + " a=\"" + std::string(zud_base::kMaxXmlTextBytes, 'v') + "\">" + content +
           "</" + root + ">",
       Outcome::kRefused},
  };
  for (HostileXml& row : LimitRows(root, content)) rows.push_back(std::move(row));
  return rows;
}

// A fatal error that libxml2 reads on after: a comment holding "--".
constexpr char kBrokenComment[] = "<!-- a -- b -->";
// How the document service reports it.
constexpr char kBrokenCommentReason[] = "Double hyphen within comment: <!-- a";

// `what`, `times` times over.
inline std::string Repeated(const std::string& what, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += what;
  return text;
}

// The table for the libxml2 document service, whose documents are whole or not at all: what
// does not parse leaves an empty document.
inline std::vector<HostileXml> DocumentServiceTable(const std::string& root,
                                                    const std::string& content) {
  const int attributes = int{zud_base::kMaxXmlAttributes};
  // A DOCTYPE whose DTD gives each of `types` element types a default.
  auto defaulted_types = [&](int types) {
    std::string text = "<!DOCTYPE " + root + " [\n";
    for (int t = 0; t < types; ++t) text += "<!ATTLIST e" + std::to_string(t) + " x CDATA 'v'>\n";
    return text + "]>\n";
  };
  // A DOCTYPE whose DTD gives <a> `count` namespace declarations by default.
  auto namespace_defaulted = [&](int count) {
    std::string text = "<!DOCTYPE " + root + " [\n<!ATTLIST a";
    for (int i = 0; i < count; ++i)
      text += " xmlns:p" + std::to_string(i) + " CDATA 'urn:" + std::to_string(i) + "'";
    return text + ">\n]>\n";
  };
  auto namespaces = [&](int count) {
    std::string text = "<" + root;
    for (int i = 0; i < count; ++i)
      text += " xmlns:p" + std::to_string(i) + "='urn:x:" + std::to_string(i) + "'";
    return text + ">" + content + "</" + root + ">";
  };
  auto with_entity = [&](int count) {
    std::string element = "<x";
    for (int i = 0; i < count; ++i) element += " a" + std::to_string(i) + "='v'";
    element += "/>";
    return "<!DOCTYPE " + root + " [<!ENTITY e \"" + element + "\"><!ATTLIST " + root +
           " d CDATA \"v\">]><" + root + ">" + content + "&e;</" + root + ">";
  };
  std::vector<HostileXml> rows = {
      {"a cut text", "<" + root + ">" + content + "<n a=\"", Outcome::kBroken},
      {"'<' inside an attribute value", "<" + root + " a=\"<n>\">" + content + "</" + root + ">",
       Outcome::kBroken},
      {"markup inside a processing instruction is no nesting",
       "<" + root + ">" + content + "<?pi " + Nested("n", "", 40000) + " ?></" + root + ">",
       Outcome::kParses},
      {"as many namespace declarations as allowed", namespaces(attributes), Outcome::kParses},
      {"one namespace declaration more", namespaces(attributes + 1), Outcome::kRefused},
      {"50000 attributes on one element, seconds of libxml2's time", Crowded(root, content, 50000),
       Outcome::kRefused},
      {"an entity whose element has as many attributes as allowed", with_entity(attributes),
       Outcome::kParses},
      {"an entity whose element has one attribute more", with_entity(attributes + 1),
       Outcome::kRefused},
      // libxml2 reads on after a fatal error: what follows it is still bounded, and the
      // document stays broken.
      {"a broken comment before the DTD, then 20,000 element types with a default each",
       kBrokenComment + defaulted_types(20000) + "<" + root + ">" + content + "</" + root + ">",
       Outcome::kBroken},
      {"an XML declaration with an unknown pseudo-attribute, then 20,000 defaulted types",
       "<?xml version=\"1.0\" foo=\"x\"?>\n" + defaulted_types(20000) + "<" + root + ">" + content +
           "</" + root + ">",
       Outcome::kBroken},
      {"a broken comment first in the root, then 2,000 elements given 1,000 namespaces each",
       namespace_defaulted(1000) + "<" + root + ">" + kBrokenComment + content +
           Repeated("<a/>", 2000) + "</" + root + ">",
       Outcome::kBroken},
  };
  for (HostileXml& row : LimitRows(root, content)) rows.push_back(std::move(row));
  return rows;
}

// A text that the TinyXML readers refuse, with the description they give of the refusal: as
// a file, "{path}" standing for its path, and as a text; and where they place it (0: nowhere).
struct RefusedXml {
  const char* why;
  std::string text;
  std::string file_message;
  std::string text_message;
  int row;
  int col;
};

inline std::vector<RefusedXml> RefusedXmlTable() {
  return {
      {"one byte beyond the size limit", OfSize("r", "", zud_base::kMaxXmlTextBytes + 1),
       "The document is larger than 16 MiB. Refused: {path}.",
       "The document is larger than 16 MiB. Refused.", 0, 0},
      {"one level too deep, on the second line",
       "<r>\n  " + Nested("n", "", zud_base::kMaxXmlDepth) + "\n</r>",
       "Elements nest deeper than 256 levels. Refused at line 2, position 768 of {path}.",
       "Elements nest deeper than 256 levels. Refused at line 2, position 768.", 2, 768},
      {"one attribute too many, on the third line",
       "<r>\n<a/>\n   " + Crowded("e", "", int{zud_base::kMaxXmlAttributes} + 1) + "\n</r>",
       "An element has more than 1024 attributes. Refused at line 3, position 4 of {path}.",
       "An element has more than 1024 attributes. Refused at line 3, position 4.", 3, 4},
  };
}

// `message` with "{path}" replaced by `path`.
inline std::string NamingFile(std::string message, const std::string& path) {
  const size_t at = message.find("{path}");
  if (at != std::string::npos) message.replace(at, 6, path);
  return message;
}

// A document whose element `root` reaches, through a chain of `count` internal entities, each
// `levels` elements deep and each holding a reference to the one before it innermost, down to
// 1 + count * levels levels; the markup outside the declarations nests one level.
inline std::string EntityChain(const std::string& root, int count, int levels) {
  std::string text = "<!DOCTYPE " + root + " [\n";
  for (int i = 0; i < count; ++i) {
    text += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int l = 0; l < levels; ++l) text += "<a>";
    if (i > 0) text += "&e" + std::to_string(i - 1) + ";";
    for (int l = 0; l < levels; ++l) text += "</a>";
    text += "\">\n";
  }
  return text + "]>\n<" + root + ">&e" + std::to_string(count - 1) + ";</" + root + ">";
}

}  // namespace testing_xml

#endif  // ZUD_TESTS_BASE_HOSTILE_XML_H_

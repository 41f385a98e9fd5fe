// The hostile XML texts that every entry point of the library that parses XML is tested with:
// files cut inside a multi-byte character, nesting and attribute counts at the reader's limits
// and beyond them, huge attribute values and texts beyond the size limit, each with the outcome
// the reader gives it.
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

// The table for documents whose element is `root` and which need `content` inside it to count
// as sound for the entry point under test.
inline std::vector<HostileXml> HostileXmlTable(const std::string& root,
                                               const std::string& content) {
  const std::string open = "<" + root + ">" + content;
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const int limit = zud_base::kMaxXmlDepth;
  auto crowded = [&](int count) {
    std::string text = "<" + root;
    for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
    return text + ">" + content + "</" + root + ">";
  };
  std::string unclosed = "<" + root + ">";
  for (int i = 0; i < 40000; ++i) unclosed += "<n>";
  return {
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
      {"nesting at the limit", Nested(root, content, limit), Outcome::kParses},
      {"nesting one level beyond the limit", Nested(root, content, limit + 1), Outcome::kRefused},
      {"nesting 40000 levels deep", Nested(root, content, 40000), Outcome::kRefused},
      {"40000 levels opened and never closed", unclosed, Outcome::kRefused},
      {"markup inside an attribute value is no nesting",
       "<" + root + " a=\"" + unclosed + "\">" + content + "</" + root + ">", Outcome::kParses},
      {"as many attributes on one element as allowed", crowded(int{zud_base::kMaxXmlAttributes}),
       Outcome::kParses},
      {"one attribute more", crowded(int{zud_base::kMaxXmlAttributes} + 1), Outcome::kRefused},
      {"40000 attributes on one element, seconds of TinyXML's time", crowded(40000),
       Outcome::kRefused},
      {"an attribute value of 1 MiB",
       "<" + root + " a=\"" + std::string(1 << 20, 'v') + "\">" + content + "</" + root + ">",
       Outcome::kParses},
      {"an attribute value that makes the text larger than the reader takes",
       "<" + root + " a=\"" + std::string(zud_base::kMaxXmlTextBytes, 'v') + "\">" + content +
           "</" + root + ">",
       Outcome::kRefused},
  };
}

}  // namespace testing_xml

#endif  // ZUD_TESTS_BASE_HOSTILE_XML_H_

// The XML reader's nesting scan against TinyXML itself: for any bytes and each starting
// encoding, the scan finds exactly the depth of the tree TinyXML builds (TinyXML links every
// element it starts, also when the parse then fails), and the reader refuses exactly the texts
// nested deeper than its limit or with an element of more attributes than it allows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "xml/tinyxml_reader.h"

namespace {

// The depth of the tree's elements and the most attributes one of them carries.
int TreeDepth(const TiXmlDocument& document, size_t* most_attributes = nullptr) {
  int deepest = 0;
  std::vector<std::pair<const TiXmlNode*, int>> pending;
  for (const TiXmlNode* n = document.FirstChild(); n; n = n->NextSibling())
    pending.push_back({n, 0});
  while (!pending.empty()) {
    auto [node, above] = pending.back();
    pending.pop_back();
    if (!node->ToElement()) continue;
    if (above + 1 > deepest) deepest = above + 1;
    size_t attributes = 0;
    for (auto* a = node->ToElement()->FirstAttribute(); a; a = a->Next()) ++attributes;
    if (most_attributes && attributes > *most_attributes) *most_attributes = attributes;
    for (const TiXmlNode* n = node->FirstChild(); n; n = n->NextSibling())
      pending.push_back({n, above + 1});
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  for (TiXmlEncoding encoding :
       {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY}) {
    // Inputs are short enough for TinyXML's own recursion; the text ends at its first NUL as
    // the reader's does, and the padding keeps TinyXML in bounds.
    std::string padded(text, strnlen(text, size));
    padded.append(8, '\0');
    TiXmlDocument direct;
    direct.Parse(padded.c_str(), nullptr, encoding);
    size_t most_attributes = 0;
    const int depth = TreeDepth(direct, &most_attributes);
    if (zud_base::TinyXmlNestingDepth(text, size, encoding, 1 << 20) != depth) __builtin_trap();

    TiXmlDocument read;
    const bool parsed = zud_base::ParseTinyXml(text, size, read, encoding);
    if (depth > zud_base::kMaxXmlDepth || most_attributes > zud_base::kMaxXmlAttributes) {
      if (parsed || read.FirstChild()) __builtin_trap();
    } else if (parsed != !direct.Error() || TreeDepth(read) != depth) {
      __builtin_trap();
    }
  }
  return 0;
}

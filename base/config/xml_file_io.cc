/*
 * Saves TinyXML documents through stdio, prints nodes to strings and checks paths for ".."
 * elements.
 */
#include "config/xml_file_io.h"

#include <unistd.h>

#include <cstdio>

#include "compat/path_policy.h"

namespace zud_base {

bool SaveXmlDocumentFile(const TiXmlDocument& document, const std::string& path, bool durable) {
  FILE* file = std::fopen(ToNativePath(path).c_str(), "wb");
  if (!file) return false;
  bool ok = document.SaveFile(file);
  // Each step calls first and tests ok last, so an earlier failure still leads to fclose and stays
  // in the result.
  ok = std::fflush(file) == 0 && ok;
  if (durable) ok = ::fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

bool PrintXmlNode(const TiXmlNode& node, std::string& out) {
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  if (!node.Accept(&printer)) return false;
  out.assign(printer.CStr(), printer.Size());
  return true;
}

bool HasParentElement(const std::string& path) {
  const std::string masked = MaskDbcsTrailBytes(path);
  size_t start = 0;
  while (start <= masked.size()) {
    size_t end = FindFirstSeparator(masked, start);
    if (end == std::string::npos) end = masked.size();
    // Compares a whole piece between separators, so "..a" does not match; an empty piece after a
    // final separator is harmless.
    if (masked.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace zud_base

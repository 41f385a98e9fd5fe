// Any bytes as a configuration document and as a master file: the document loads or stays
// empty and can be walked, read through the profile rules and printed; the master file
// declares what it declares and switches to its modes, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_operater.h"
#include "config/module_start.h"
#include "config/xml_config.h"
#include "scratch_folder.h"

namespace {

// Inputs beyond this only repeat structure; deep nesting is bounded by the parser's recursion.
constexpr size_t kMaxInput = 8192;

// A master-file reader of its own per input, so that no entry outlives the input.
class FreshOperater : public CConfigOperater {};

void WalkNodes(CXmlConfig& doc, CCfgNode* node, int depth) {
  for (; node && depth < 64; node = doc.NextSiblingNode(node, nullptr)) {
    std::vector<std::string> names;
    node->GetAllAttribute(names);
    for (const std::string& name : names) {
      int i = 0;
      double d = 0;
      bool b = false;
      node->GetInt(name.c_str(), i, 0);
      node->GetDouble(name.c_str(), d, 0);
      node->GetBool(name.c_str(), b, false);
    }
    node->GetValue();
    std::string text;
    node->GetContentText(text);
    WalkNodes(doc, doc.FirstChild(node, nullptr), depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);

  CXmlConfig doc;
  doc.LoadFromSource(text.c_str());
  WalkNodes(doc, doc.RootNode(), 0);
  if (CCfgNode* root = doc.RootNode()) {
    std::string path = std::string(root->GetNodeName()) + "\\section\\entry";
    doc.NodeFromPath(path.c_str());
    doc.Remove(doc.FirstChild(root, nullptr));
  }
  std::string printed;
  doc.GetStrXML(printed);

  static const std::string folder = ScratchFolder::Path() + "/";
  static const bool folders_set = (zud_base::SetConfigFoldersForTesting(folder), true);
  (void)folders_set;
  static const std::string master = folder + "cfg/system/config.xml";
  static const bool made = (std::system(("mkdir -p '" + folder + "cfg/system'").c_str()), true);
  (void)made;
  std::ofstream(master, std::ios::binary | std::ios::trunc) << text;
  FreshOperater op;
  if (op.Load()) {
    op.GetFileSystemType();
    op.FindElementInfo("a\\b");
    op.SwitchConfig("night");
    op.SwitchConfig(".");
  }
  return 0;
}

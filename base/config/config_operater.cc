/*
 * Builds lookup tables from the master XML file and answers which entry, and so which file, a key
 * means in the current mode. Load walks the document recursively, filling the system table, named
 * ".", and declaring the other modes as empty tables. SwitchConfig fills a mode's table on the
 * first switch to it, with copies of the system entries whose files exist there. Lookups try the
 * current mode and then fall back to the system table, so Load must come before they can find
 * anything.
 */
#include "config/config_operater.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "config/cfg_path.h"
#include "config/module_start.h"
#include "library_globals.h"

namespace {

bool NameIs(CCfgNode* node, const char* name) {
  const char* text = node->GetNodeName();
  return text && ::strcasecmp(text, name) == 0;
}

std::string AttributeText(CCfgNode* node, const char* name) {
  const char* text = node->GetString(name);
  return text ? text : "";
}

// An empty prefix adds no separator: "" and Net give Net, then Net and Proxy give Net\Proxy.
std::string JoinKey(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + '\\' + name;
}

}  // namespace

CConfigOperater* CConfigOperater::GetInstance() {
  return zud_base::Singleton<CConfigOperater>::Get(zud_base::ConfigOperaterCreationLock());
}

void CConfigOperater::Release() {}

// Creating the "." table here makes it a declared mode, so SwitchConfig can later switch back to
// it.
CConfigOperater::CConfigOperater() : current_mode_("."), default_mode_(".") { modes_["."]; }

// A cached shared document holds its entry, so the entries let their documents go first.
static void DropCachedDocuments(CConfigOperater::ConfigTable& table) {
  // This empties the slot only; callers that already hold the document keep it alive through their
  // own pointers.
  for (auto& entry : table)
    std::atomic_store(&entry.second->safe_config, std::shared_ptr<CConfig>());
}

CConfigOperater::~CConfigOperater() {
  for (auto& mode : modes_) DropCachedDocuments(mode.second);
}

std::string CConfigOperater::GetCfgSysPath() {
  std::string folder = zud_base::LibraryFolder();
  if (folder.empty()) return std::string();
  // The folder is joined without a separator, so it must end in one: /opt/zud/ gives
  // /opt/zud/cfg/system/config.xml.
  return folder + "cfg/system/config.xml";
}

int CConfigOperater::Load() {
  std::string path = GetCfgSysPath();
  if (path.empty() || !master_.LoadFile(path.c_str())) return 0;
  // The document element is the top whatever its name, even "config" or "module".
  if (CCfgNode* root = master_.RootNode()) {
    if (const char* mode = root->GetString("default")) default_mode_ = mode;
    _GetConfig(master_.FirstChild(root, nullptr), std::string());
  }
  // The result is ignored because false is normal here: a default of "." is already current. An
  // undeclared default also leaves the current mode as it was.
  SwitchConfig(default_mode_);
  return 1;
}

int CConfigOperater::Save(const char* path) {
  return (path ? master_.SaveFile(path) : master_.Save()) ? 1 : 0;
}

std::shared_ptr<tagElementInfo> CConfigOperater::FindElementInfo(const std::string& key) {
  // A mode's table may lack a key that the system table has, namely when the mode has no file for
  // it; the system entry then serves.
  if (!IsSystemMode()) {
    ConfigTable& current = CurModeInfo();
    auto it = current.find(key);
    if (it != current.end()) return it->second;
  }
  ConfigTable& system = SysModeInfo();
  auto it = system.find(key);
  return it == system.end() ? nullptr : it->second;
}

int CConfigOperater::AddNodeToMap(CXmlCfgNode* node, const char* key) {
  // The entry goes into the system table alone. A mode table that is already filled does not
  // receive it, but FindElementInfo still finds it through the fallback.
  if (!node || !key || SysModeInfo().count(key)) return 0;
  _AddNodeToMap(node, key);
  return 1;
}

int CConfigOperater::GetFileSystemType() {
  CCfgNode* root = master_.RootNode();
  if (!root) return 0;
  std::string type = AttributeText(root, "filesystem");
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
  // which a plain char can hold.
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (type.empty() || type == "local") return 0;
  if (type == "leveldb") return 1;
  return -1;
}

bool CConfigOperater::SwitchConfig(const std::string& mode) {
  if (mode == current_mode_ || !modes_.count(mode)) return false;
  current_mode_ = mode;
  ConfigTable& table = modes_[mode];
  // A filled table is kept, so the copying below happens once until a reload clears it. This also
  // returns early for a filled "." table, which is the very table the loop reads from.
  if (!table.empty()) return true;
  for (const auto& system : SysModeInfo()) {
    if (!CCfgPath(system.second).IsConfigExitByMode(mode)) continue;
    // The copy starts with an empty document slot, so a mode's shared document is separate from
    // the system one.
    auto copy = std::make_shared<tagElementInfo>();
    for (const auto& attribute : system.second->Values())
      copy->Set(attribute.first, attribute.second);
    // Mode test and path net/proxy.xml give test/net/proxy.xml.
    copy->Set("path", mode + '/' + system.second->Get("path"));
    table[system.first] = copy;
  }
  return true;
}

bool CConfigOperater::GetConfigPath(const std::string& key, std::string& out) {
  ConfigTable& current = CurModeInfo();
  auto it = current.find(key);
  // An entry alone is not enough: if no file exists for it, the search goes on to the system
  // entry.
  if (it != current.end() && CCfgPath(it->second).GetExistConfigPath(out)) return true;
  if (IsSystemMode()) return false;
  ConfigTable& system = SysModeInfo();
  it = system.find(key);
  return it != system.end() && CCfgPath(it->second).GetExistConfigPath(out);
}

bool CConfigOperater::SetDefaultConfig(const std::string& mode) {
  if (!mode.empty() && !modes_.count(mode)) return false;
  CCfgNode* root = master_.RootNode();
  if (!root) return false;
  // This changes the document and its file, not the running state: the current mode stays as it
  // is.
  root->SetString("default", mode.empty() ? current_mode_.c_str() : mode.c_str());
  return master_.Save();
}

bool CConfigOperater::IsSystemMode() { return current_mode_ == "."; }

CConfigOperater::ConfigTable& CConfigOperater::SysModeInfo() { return modes_["."]; }

CConfigOperater::ConfigTable& CConfigOperater::CurModeInfo() { return modes_[current_mode_]; }

void CConfigOperater::ParseModeNode(CCfgNode* node) {
  const char* dir = node->GetString("dir");
  if (!dir) return;
  // Indexing creates the table, which is what declares the mode. On a reload the old copies are
  // dropped, so the next switch into the mode builds them afresh.
  ConfigTable& table = modes_[dir];
  DropCachedDocuments(table);
  table.clear();
}

// Siblings are handled by the loop and children by recursion, with the prefix growing at each
// module. A CONFIG named Proxy inside a MODULE named Net gets the key Net\Proxy.
void CConfigOperater::_GetConfig(CCfgNode* node, const std::string& prefix) {
  for (; node; node = master_.NextSiblingNode(node, nullptr)) {
    if (NameIs(node, "MODULE")) {
      std::string name = AttributeText(node, "name");
      if (name.empty()) return;
      _GetConfig(master_.FirstChild(node, nullptr), JoinKey(prefix, name));
    } else if (NameIs(node, "CONFIG")) {
      std::string name = AttributeText(node, "name");
      if (name.empty()) return;
      _AddNodeToMap(node, JoinKey(prefix, name));
    } else if (NameIs(node, "MODE")) {
      ParseModeNode(node);
    } else {
      // Under a module, an unknown element ends the walk of this level. With no prefix yet it is
      // taken as a wrapper: its default mode is read, its children are walked in its place, and
      // its later siblings are not visited.
      if (!prefix.empty()) return;
      if (const char* mode = node->GetString("default")) default_mode_ = mode;
      _GetConfig(master_.FirstChild(node, nullptr), prefix);
      return;
    }
  }
}

void CConfigOperater::_AddNodeToMap(CCfgNode* node, const std::string& key) {
  std::vector<std::string> names;
  if (node->GetAllAttribute(names) == 0) return;
  ConfigTable& system = SysModeInfo();
  // The first entry of a key wins. On a second Load this keeps existing entries, along with their
  // cached documents, and adds new keys only.
  if (system.count(key)) return;
  auto entry = std::make_shared<tagElementInfo>();
  // Names are compared without regard to case, so of Path and path the one listed first supplies
  // the value.
  for (const std::string& name : names)
    if (!entry->Has(name)) entry->Set(name, AttributeText(node, name.c_str()));
  system[key] = entry;
}

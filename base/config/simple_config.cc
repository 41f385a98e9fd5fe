/*
 * Gives typed access to a configuration document made of nested section elements and entry
 * elements, found by their name attribute. Section paths are joined with '\' and names match
 * without regard to case. Readers look a node up and report a default or a failure when it is
 * missing. Writers go through Write, which creates what is missing, and changes end in SaveRule,
 * where the mode decides whether the file is saved at once. CSystemConfig is the shared instance
 * for one fixed key.
 */
#include "config/simple_config.h"

#include <strings.h>

#include <cstdlib>

#include "config/config_manager.h"
#include "foundation/crpty.h"
#include "library_globals.h"

namespace {

bool SameNoCase(const char* a, const char* b) { return a && b && ::strcasecmp(a, b) == 0; }

// The first child named exactly `tag` whose `name` equals `name` without regard
// to case.
CCfgNode* ChildByName(CCfgHelp& config, CCfgNode* parent, const char* tag, const char* name) {
  for (CCfgNode* child = config.FirstChild(parent, tag); child;
       child = config.NextSiblingNode(child, tag)) {
    if (SameNoCase(child->GetString("name"), name)) return child;
  }
  return nullptr;
}

}  // namespace

CSimpleConfig::CSimpleConfig(const char* key, eModeFlag mode) : mode_(mode) {
  CConfigManager::GetInstance()->GetConfig(key, config_);
}

CSimpleConfig::~CSimpleConfig() = default;

bool CSimpleConfig::IsExist() { return config_.IsExist(); }

bool CSimpleConfig::Save() { return config_.Save(); }

void CSimpleConfig::Reload() { config_.Reload(); }

// Walks the path one section at a time: "a\b" with the entry "c" looks for section a, section b
// inside it, then entry c. An empty path means entries right under the root. With `create` off the
// document is left unchanged.
CCfgNode* CSimpleConfig::FindEntry(const char* section, const char* entry, bool create) {
  if (!section || !entry) return nullptr;
  CCfgNode* node = config_.RootNode();
  if (!node) return nullptr;
  std::string path = section;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    start = end + 1;
    // Leading, trailing and doubled '\' give empty parts, which are skipped.
    if (part.empty()) continue;
    CCfgNode* child = ChildByName(config_, node, "section", part.c_str());
    if (!child) {
      if (!create) return nullptr;
      child = config_.InsertEndChild(node, "section");
      if (!child) return nullptr;
      child->SetString("name", part.c_str());
    }
    node = child;
  }
  CCfgNode* found = ChildByName(config_, node, "entry", entry);
  if (!found && create) found = config_.InsertEndChild(node, "entry");
  return found;
}

CCfgNode* CSimpleConfig::NodeFromPath(CCfgNode* parent, char* path) {
  if (!parent || !path || !*path) return nullptr;
  std::string text = path;
  std::string head = text;
  std::string rest;
  size_t slash = text.find('\\');
  // A text that starts with '\' is taken as one name. Otherwise "a\b" splits into "a" and "b", and
  // "a\" leaves no rest and finds a itself.
  if (slash != std::string::npos && slash != 0) {
    head = text.substr(0, slash);
    rest = text.substr(slash + 1);
  }
  for (CCfgNode* child = config_.FirstChild(parent, nullptr); child;
       child = config_.NextSiblingNode(child, nullptr)) {
    if (!SameNoCase(child->GetNodeName(), "section")) continue;
    if (!SameNoCase(child->GetString("name"), head.c_str())) continue;
    if (rest.empty()) return child;
    // Commits to the first section that matches; a later one with the same name is not tried if
    // the rest is missing there.
    return NodeFromPath(child, &rest[0]);
  }
  return nullptr;
}

CCfgNode* CSimpleConfig::FindSection(const char* section) {
  // Unlike in FindEntry, an empty path finds nothing, not the root.
  if (!section || !*section) return nullptr;
  std::string path = section;
  return NodeFromPath(config_.RootNode(), &path[0]);
}

CSimpleConfig::eType CSimpleConfig::GetType(CCfgNode* node) {
  const char* type = node ? node->GetString("type") : nullptr;
  if (SameNoCase(type, "INT")) return INT;
  if (SameNoCase(type, "STRING")) return STRING;
  if (SameNoCase(type, "BINARY")) return BINARY;
  return NONE;
}

int CSimpleConfig::SaveRule() {
  // In other modes the change stays in memory until Save is called, and the call still reports
  // success.
  if (mode_ != SAVE_ALWAYS) return 1;
  return config_.Save() ? 1 : 0;
}

int CSimpleConfig::Write(const char* section, const char* entry, const char* type,
                         const std::string& text) {
  CCfgNode* node = FindEntry(section, entry, true);
  if (!node) return 0;
  // Names a newly created entry; an existing one takes on the caller's spelling and, below, the
  // new type.
  node->SetString("name", entry);
  node->SetString("type", type);
  node->SetValue(text.c_str());
  return SaveRule();
}

int CSimpleConfig::SGetProfileInt(const char* section, const char* entry, int default_value) {
  CCfgNode* node = FindEntry(section, entry, false);
  const char* text = node ? node->GetValue() : nullptr;
  // The default stands in only for a missing entry or value; text that is not a number gives 0.
  return text ? std::atoi(text) : default_value;
}

int CSimpleConfig::SWriteProfileInt(const char* section, const char* entry, int value) {
  return Write(section, entry, "INT", std::to_string(value));
}

CString CSimpleConfig::SGetProfileString(const char* section, const char* entry,
                                         const char* default_value) {
  CCfgNode* node = FindEntry(section, entry, false);
  const char* text = node ? node->GetValue() : nullptr;
  return CString(text ? text : default_value);
}

int CSimpleConfig::SWriteProfileString(const char* section, const char* entry, const char* value) {
  return Write(section, entry, "STRING", value ? value : "");
}

int CSimpleConfig::SGetProfileBinary(const char* section, const char* entry,
                                     std::shared_ptr<zud_base::_buffer<unsigned char>>& out) {
  CCfgNode* node = FindEntry(section, entry, false);
  const char* text = node ? node->GetValue() : nullptr;
  if (!text) return 0;
  std::string encoded = text;
  // The bound keeps both the text length and the decoded size within int.
  if (encoded.empty() || encoded.size() > 0x3FFFFFFF) return 0;
  int length = static_cast<int>(encoded.size());
  // Three bytes for four characters plus two spare: 8 characters decode to at most 6 bytes and get
  // room for 8.
  std::vector<unsigned char> bytes(static_cast<size_t>(length) * 3 / 4 + 2);
  int decoded = zud_base::crpty::Base64Decode(encoded.data(), length, bytes.data(),
                                              static_cast<int>(bytes.size()));
  if (decoded <= 0) return 0;
  auto buffer = std::make_shared<zud_base::_buffer<unsigned char>>(static_cast<size_t>(decoded));
  std::copy(bytes.begin(), bytes.begin() + decoded, buffer->data);
  out = buffer;
  return 1;
}

int CSimpleConfig::SWriteProfileBinary(const char* section, const char* entry, unsigned char* data,
                                       unsigned int length) {
  // The bound keeps the encoded size within int. Null data is accepted only with length 0, which
  // stores an empty text.
  if (length > 0x30000000u || (!data && length)) return 0;
  std::string text;
  if (length) {
    // Four characters for each started group of three bytes, plus one: 5 bytes need 8 characters
    // and get room for 9.
    std::vector<char> encoded((static_cast<size_t>(length) + 2) / 3 * 4 + 1);
    int size = zud_base::crpty::Base64Encode(data, static_cast<int>(length), encoded.data(),
                                             static_cast<int>(encoded.size()));
    if (size <= 0) return 0;
    text.assign(encoded.data(), static_cast<size_t>(size));
  }
  return Write(section, entry, "BINARY", text);
}

CSimpleConfig::eType CSimpleConfig::SGetProfileType(const char* section, const char* entry) {
  if (!entry) return NONE;
  CCfgNode* node = FindSection(section);
  if (!node) return NONE;
  for (CCfgNode* child = config_.FirstChild(node, nullptr); child;
       child = config_.NextSiblingNode(child, nullptr)) {
    if (SameNoCase(child->GetString("name"), entry)) return GetType(child);
  }
  return NONE;
}

int CSimpleConfig::SDeleteSection(const char* section) {
  CCfgNode* node = FindSection(section);
  if (!node) return 0;
  config_.Remove(node);
  return SaveRule();
}

int CSimpleConfig::SDeleteEntry(const char* section, const char* entry) {
  if (!entry) return 0;
  CCfgNode* node = FindSection(section);
  if (!node) return 0;
  for (CCfgNode* child = config_.FirstChild(node, nullptr); child;
       child = config_.NextSiblingNode(child, nullptr)) {
    if (SameNoCase(child->GetString("name"), entry)) {
      config_.Remove(child);
      // Returns at once, so the loop does not step on from the removed child; later entries with
      // that name stay.
      return SaveRule();
    }
  }
  return 0;
}

int CSimpleConfig::EnumSection(std::vector<std::string>& names, const char* section) {
  CCfgNode* node = FindSection(section);
  if (!node) return 0;
  // Counts only what this call adds; `names` may already hold others. Sections nested deeper are
  // not listed.
  int count = 0;
  for (CCfgNode* child = config_.FirstChild(node, nullptr); child;
       child = config_.NextSiblingNode(child, nullptr)) {
    const char* name = child->GetString("name");
    if (!SameNoCase(child->GetNodeName(), "section") || !name) continue;
    names.push_back(name);
    ++count;
  }
  return count;
}

int CSimpleConfig::EnumEntry(std::vector<Entry>& entries, const char* section) {
  CCfgNode* node = FindSection(section);
  if (!node) return 0;
  int count = 0;
  for (CCfgNode* child = config_.FirstChild(node, nullptr); child;
       child = config_.NextSiblingNode(child, nullptr)) {
    const char* name = child->GetString("name");
    eType type = GetType(child);
    // Entries without a known type attribute are left out, so the count can be lower than the
    // number of entry elements.
    if (!SameNoCase(child->GetNodeName(), "entry") || !name || type == NONE) continue;
    entries.push_back(Entry{name, type});
    ++count;
  }
  return count;
}

CSystemConfig* CSystemConfig::GetInstance() {
  return zud_base::Singleton<CSystemConfig>::Get(zud_base::SystemConfigCreationLock());
}

// SAVE_ALWAYS makes each successful write or delete through this object go on to save the
// configuration.
CSystemConfig::CSystemConfig() : CSimpleConfig("system\\config", SAVE_ALWAYS) {}

CSystemConfig::~CSystemConfig() = default;

CSimpleConfig* CSystemConfig::GetSystemConfig() { return this; }

void CSystemConfig::Reload() { CSimpleConfig::Reload(); }

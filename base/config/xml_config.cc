/*
 * Keeps a TinyXML tree in memory and hands out node objects that read and change its elements. The
 * public members that touch the tree enter the optional lock and call the underscore member that
 * does the work; those take no lock, so they can call one another. _ElementToNode ties an element
 * to one node object through node_map_, and the document owns these objects, including the ones
 * detached by a removal. Save and Reload use the plain file at current_path_, or entry_levels_
 * once element info is set. Typed attribute setters format text and typed getters parse it.
 */
#include "config/xml_config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compat/path_policy.h"
#include "config/user_name.h"
#include "config/xml_file_io.h"
#include "foundation/file_helper.h"
#include "foundation/gpath.h"
#include "xml/tinyxml_reader.h"

using zud_base::CriticalSection;

namespace {

// Enters the lock, when there is one, for the guard's lifetime.
class OptionalLock {
 public:
  explicit OptionalLock(const std::shared_ptr<CriticalSection>& lock) : lock_(lock) {
    if (lock_) lock_->Enter();
  }
  ~OptionalLock() {
    if (lock_) lock_->Leave();
  }
  OptionalLock(const OptionalLock&) = delete;
  OptionalLock& operator=(const OptionalLock&) = delete;

 private:
  std::shared_ptr<CriticalSection> lock_;  // a copy: the holder may go while it is held
};

// "a\b\c" gives head "a" and rest "b\c"; "a" gives head "a" and an empty rest. A trailing
// backslash also leaves the rest empty, so "a\" splits like "a".
void SplitAtFirstBackslash(const std::string& path, std::string& head, std::string& rest) {
  size_t pos = path.find('\\');
  if (pos == std::string::npos) {
    head = path;
    rest.clear();
  } else {
    head = path.substr(0, pos);
    rest = path.substr(pos + 1);
  }
}

// The search resumes behind the inserted text, because `to` may contain `from`: for a user named
// "system", "/system/" becomes "/user/system/", and searching from the same position again would
// never end. `from` must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

std::string FormatNumber(const char* format, double value) {
  // "%f" writes the largest double with 309 digits before the point and 6 after it, so with sign
  // and terminator the text still fits.
  char text[512];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

}  // namespace

// ---- CXmlConfig ----

CXmlConfig::CXmlConfig() : document_(new TiXmlDocument()) {}

// The tree is copied deeply, while element info, levels and lock are shared. The node map starts
// empty because the other document's node objects stand for elements of its own tree.
CXmlConfig::CXmlConfig(const CXmlConfig& other)
    : CConfig(),
      element_info_(other.element_info_),
      entry_levels_(other.entry_levels_),
      document_(new TiXmlDocument(*other.document_)),
      current_path_(other.current_path_),
      lock_(other.lock_) {}

CXmlConfig& CXmlConfig::operator=(const CXmlConfig& other) {
  if (this != &other) {
    element_info_ = other.element_info_;
    entry_levels_ = other.entry_levels_;
    *document_ = *other.document_;
    current_path_ = other.current_path_;
    lock_ = other.lock_;
  }
  return *this;
}

CXmlConfig::~CXmlConfig() {
  // Node objects do not free elements linked into the tree; those go with the document, which is
  // deleted last.
  for (auto& entry : node_map_) delete entry.second;
  for (CXmlCfgNode* node : detached_) delete node;
  delete document_;
}

bool CXmlConfig::LoadFile(const char* path) {
  OptionalLock guard(lock_);
  return _LoadFile(path);
}

bool CXmlConfig::LoadFromSource(const char* xml) {
  OptionalLock guard(lock_);
  return _LoadFromFile(xml);
}

bool CXmlConfig::SaveFile(const char* path) {
  OptionalLock guard(lock_);
  return _SaveFile(path);
}

bool CXmlConfig::GetStrXML(std::string& out) {
  OptionalLock guard(lock_);
  return _GetStrXML(out);
}

bool CXmlConfig::InitDocument(const char* version, const char* encoding) {
  OptionalLock guard(lock_);
  return _InitDocument(version, encoding);
}

// Sets the path without reading anything. A document with element info needs it too, since saving
// and reloading both give up on an empty path.
bool CXmlConfig::SetLoadFilePath(const std::string& path) {
  current_path_ = path;
  return true;
}

void CXmlConfig::SetElementInfo(std::shared_ptr<tagElementInfo> info) {
  element_info_ = std::move(info);
}

void CXmlConfig::SetEntryLevels(const zud_base::EntryDocumentLevels* levels) {
  entry_levels_ = levels;
}

void CXmlConfig::SetLock(std::shared_ptr<CriticalSection> lock) { lock_ = std::move(lock); }

bool CXmlConfig::Save() {
  // This copy keeps the entry alive during the store below, when element_info_ itself may be
  // destroyed. The inner block ends first so that the lock is no longer held at that point.
  std::shared_ptr<tagElementInfo> info = element_info_;
  bool saved;
  {
    OptionalLock guard(lock_);
    saved = _Save();
  }
  // Whatever the result, the next shared open reads the file again; this may
  // drop the last reference to this document, so nothing of it is touched
  // afterwards.
  if (info && !current_path_.empty())
    std::atomic_store(&info->safe_config, std::shared_ptr<CConfig>());
  return saved;
}

// Returns the folder that holds the file, not the file's own path. The forward slashes are what
// the searches in GetPath rely on.
std::string CXmlConfig::GetCurrentPath() {
  if (current_path_.empty()) return std::string();
  return zud_base::ToForwardSlashes(zud_base::GPath(current_path_).Parent_Path().string());
}

// Maps the file's folder to its system or user counterpart. With user "ann", "/app/cfg/system/net"
// at user level becomes "/app/cfg/user/ann/net", and the reverse call turns that back. A folder
// already at the wanted level is returned as it is; one that fits no case gives an empty string.
std::string CXmlConfig::GetPath(bool user_level) {
  std::string folder = GetCurrentPath();
  if (folder.empty()) return std::string();
  // The closing slash lets "/cfg/system/" match even when "system" is the last folder; it is taken
  // off again at the end.
  folder += '/';
  if (folder.find("/cfg/") == std::string::npos) return std::string();
  std::string user;
  // Without a user name a folder can still be returned for its own level, but not mapped to the
  // other one.
  bool has_user = zud_base::GetEffectiveUserName(user);
  std::string result;
  if (user_level) {
    if (folder.find("/cfg/user/") != std::string::npos) {
      result = folder;
    } else if (has_user && folder.find("/cfg/system/") != std::string::npos) {
      result = folder;
      ReplaceAll(result, "/system/", "/user/" + user + "/");
    }
  } else {
    if (folder.find("/cfg/system/") != std::string::npos) {
      // Only the current user's folder maps to the system level: for "ann", "/app/cfg/user/bob"
      // gives an empty result.
      result = folder;
    } else if (has_user && folder.find("/user/" + user + "/") != std::string::npos) {
      result = folder;
      ReplaceAll(result, "/user/" + user + "/", "/system/");
    }
  }
  if (!result.empty()) result.pop_back();
  return result;
}

void CXmlConfig::Reload() {
  OptionalLock guard(lock_);
  _Reload();
}

CCfgNode* CXmlConfig::RootNode() {
  OptionalLock guard(lock_);
  return _RootNode();
}

CCfgNode* CXmlConfig::NodeFromPath(const char* path) {
  OptionalLock guard(lock_);
  return _NodeFromPath(path);
}

CCfgNode* CXmlConfig::Parent(CCfgNode* node) {
  OptionalLock guard(lock_);
  return _Parent(node);
}

CCfgNode* CXmlConfig::FirstChild(CCfgNode* node, const char* name) {
  OptionalLock guard(lock_);
  return _FirstChild(node, name);
}

CCfgNode* CXmlConfig::NextSiblingNode(CCfgNode* node, const char* name) {
  OptionalLock guard(lock_);
  return _NextSiblingNode(node, name);
}

CCfgNode* CXmlConfig::InsertEndChild(CCfgNode* parent, const char* name) {
  OptionalLock guard(lock_);
  return _InsertEndChild(parent, name);
}

CCfgNode* CXmlConfig::InsertBeforeChild(CCfgNode* node, const char* name) {
  OptionalLock guard(lock_);
  return _InsertBeforeChild(node, name);
}

CCfgNode* CXmlConfig::InsertAfterChild(CCfgNode* node, const char* name) {
  OptionalLock guard(lock_);
  return _InsertAfterChild(node, name);
}

void CXmlConfig::Remove(CCfgNode* node) {
  OptionalLock guard(lock_);
  _Remove(node);
}

bool CXmlConfig::_LoadFile(const char* path) {
  current_path_ = path ? path : "";
  // A null or empty path clears the current path and fails before the document is touched.
  if (current_path_.empty()) return false;
  return zud_base::LoadTinyXmlFile(*document_, current_path_, TIXML_DEFAULT_ENCODING);
}

bool CXmlConfig::_LoadFromFile(const char* xml) {
  if (!xml) return false;
  zud_base::ParseTinyXml(xml, std::strlen(xml), *document_, TIXML_DEFAULT_ENCODING);
  return true;
}

bool CXmlConfig::_SaveFile(const char* path) {
  if (!path || !*path) return false;
  // The folders have to exist before the file is written; if they cannot be made, nothing is
  // saved.
  if (!zud_base::FileHelper::CreateDirFile(path, false, nullptr)) return false;
  return zud_base::SaveXmlDocumentFile(*document_, path, false);
}

bool CXmlConfig::_GetStrXML(std::string& out) {
  out.clear();
  return zud_base::PrintXmlNode(*document_, out);
}

bool CXmlConfig::_Save() {
  if (current_path_.empty()) return false;
  // With element info the plain file is never written directly: missing levels make the save fail
  // rather than fall back to current_path_.
  if (element_info_) return entry_levels_ && entry_levels_->Save(element_info_, *document_);
  return _SaveFile(current_path_.c_str());
}

void CXmlConfig::_Reload() {
  if (current_path_.empty()) return;
  if (element_info_) {
    if (entry_levels_) entry_levels_->Open(element_info_, *document_, TIXML_DEFAULT_ENCODING);
  } else {
    _LoadFile(current_path_.c_str());
  }
}

CCfgNode* CXmlConfig::_RootNode() {
  // Looks for an element, so a declaration or comment in front of the root is skipped.
  TiXmlElement* root = document_->FirstChildElement();
  return root ? _ElementToNode(root) : nullptr;
}

CCfgNode* CXmlConfig::_NodeFromPath(const char* path) {
  if (!path || !*path) return nullptr;
  std::string head;
  std::string rest;
  SplitAtFirstBackslash(path, head, rest);
  // The first path segment is compared with the top-level element itself, so a path starts with
  // the root's name.
  return _FindNeedNode(document_->FirstChildElement(), head, rest);
}

// Walks siblings until one matches `head`, then goes down with the next segment. For "a\b", the
// top element "a" matches, head becomes "b" with nothing remaining, and the first child "b" is
// returned.
CCfgNode* CXmlConfig::_FindNeedNode(TiXmlNode* node, const std::string& name,
                                    const std::string& rest) {
  std::string head = name;
  std::string remaining = rest;
  while (node) {
    // An empty segment, as in a leading or doubled backslash, ends the search with null.
    if (head.empty()) return nullptr;
    if (head != node->Value()) {
      node = node->NextSiblingElement();
      continue;
    }
    if (remaining.empty()) return _ElementToNode(node);
    std::string next_rest;
    SplitAtFirstBackslash(std::string(remaining), head, next_rest);
    remaining = next_rest;
    node = node->FirstChildElement();
  }
  return nullptr;
}

CCfgNode* CXmlConfig::_Parent(CCfgNode* node) {
  CXmlCfgNode* xml_node = static_cast<CXmlCfgNode*>(node);
  if (!xml_node || !xml_node->element_) return nullptr;
  TiXmlNode* parent = xml_node->element_->Parent();
  // The parent of the root element is the document, which gets a node object as well; asking for
  // the parent of that node gives null, which ends an upward walk.
  return parent ? _ElementToNode(parent) : nullptr;
}

CCfgNode* CXmlConfig::_FirstChild(CCfgNode* node, const char* name) {
  CXmlCfgNode* xml_node = static_cast<CXmlCfgNode*>(node);
  if (!xml_node || !xml_node->element_) return nullptr;
  // A null name accepts any element. Text and comments are passed over in both cases.
  TiXmlElement* child =
      name ? xml_node->element_->FirstChildElement(name) : xml_node->element_->FirstChildElement();
  return child ? _ElementToNode(child) : nullptr;
}

CCfgNode* CXmlConfig::_NextSiblingNode(CCfgNode* node, const char* name) {
  CXmlCfgNode* xml_node = static_cast<CXmlCfgNode*>(node);
  if (!xml_node || !xml_node->element_) return nullptr;
  TiXmlElement* sibling = name ? xml_node->element_->NextSiblingElement(name)
                               : xml_node->element_->NextSiblingElement();
  return sibling ? _ElementToNode(sibling) : nullptr;
}

CCfgNode* CXmlConfig::_InsertEndChild(CCfgNode* parent, const char* name) {
  CXmlCfgNode* xml_parent = static_cast<CXmlCfgNode*>(parent);
  // A null parent means the document itself, which is how a root element is added to an empty
  // document.
  TiXmlNode* target = xml_parent ? xml_parent->element_ : document_;
  if (!target) return nullptr;
  CXmlCfgNode* node = new CXmlCfgNode(name, this);
  node->SetLock(lock_);
  target->LinkEndChild(node->unlinked_);
  // LinkEndChild hands the element to the tree, so the node must give up its claim to it. The map
  // entry then makes later lookups return this same object.
  node->unlinked_ = nullptr;
  node_map_[node->element_] = node;
  return node;
}

CCfgNode* CXmlConfig::_InsertBeforeChild(CCfgNode* node, const char* name) {
  CXmlCfgNode* xml_node = static_cast<CXmlCfgNode*>(node);
  // A node without a parent, such as the document node or an unlinked element, has no place for a
  // sibling.
  if (!xml_node || !xml_node->element_ || !xml_node->element_->Parent()) return nullptr;
  // TinyXML inserts a clone, so the temporary may live on the stack; the node object is made for
  // the clone that is returned.
  TiXmlElement temporary(name ? name : "CfgNode");
  TiXmlNode* inserted =
      xml_node->element_->Parent()->InsertBeforeChild(xml_node->element_, temporary);
  return inserted ? _ElementToNode(inserted) : nullptr;
}

CCfgNode* CXmlConfig::_InsertAfterChild(CCfgNode* node, const char* name) {
  CXmlCfgNode* xml_node = static_cast<CXmlCfgNode*>(node);
  if (!xml_node || !xml_node->element_ || !xml_node->element_->Parent()) return nullptr;
  TiXmlElement temporary(name ? name : "CfgNode");
  TiXmlNode* inserted =
      xml_node->element_->Parent()->InsertAfterChild(xml_node->element_, temporary);
  return inserted ? _ElementToNode(inserted) : nullptr;
}

void CXmlConfig::_Remove(CCfgNode* node) {
  CXmlCfgNode* xml_node = static_cast<CXmlCfgNode*>(node);
  if (!xml_node || !xml_node->element_) return;
  TiXmlNode* element = xml_node->element_;
  // This has to run before Clear, because the walk needs the children that Clear deletes.
  _RemoveFromMap(element);
  element->Clear();
  // RemoveChild also deletes the element. The document node has no parent, so removing it only
  // empties the document.
  if (TiXmlNode* parent = element->Parent()) parent->RemoveChild(element);
}

bool CXmlConfig::_InitDocument(const char* version, const char* encoding) {
  if (version && encoding) document_->LinkEndChild(new TiXmlDeclaration(version, encoding, ""));
  return false;
}

CXmlCfgNode* CXmlConfig::_ElementToNode(TiXmlNode* element) {
  // One lookup for both the hit and the insertion: a walk makes a node object per element.
  auto at = node_map_.lower_bound(element);
  if (at != node_map_.end() && at->first == element) return at->second;
  CXmlCfgNode* node;
  // Only the document node takes the else branch here, as it is the one non-element handed in.
  if (TiXmlElement* linked = element->ToElement()) {
    node = new CXmlCfgNode(linked, this);
  } else {
    // The cast picks the element constructor, since a bare nullptr would fit both. That
    // constructor makes a placeholder element, which is freed before the node is pointed at the
    // document.
    node = new CXmlCfgNode(static_cast<const TiXmlElement*>(nullptr), this);
    delete node->unlinked_;
    node->unlinked_ = nullptr;
    node->element_ = element;
  }
  if (lock_) node->SetLock(lock_);
  // The map has not changed since lower_bound, so `at` is still the right hint.
  node_map_.emplace_hint(at, element, node);
  return node;
}

CXmlCfgNode* CXmlConfig::_GetNodeFromMap(TiXmlNode* element) {
  auto it = node_map_.find(element);
  return it == node_map_.end() ? nullptr : it->second;
}

void CXmlConfig::_RemoveFromMap(TiXmlNode* node) {
  for (TiXmlNode* current = node; current; current = current->NextSibling()) {
    auto it = node_map_.find(current);
    if (it != node_map_.end()) {
      // The object is kept until the document is destroyed, but its map entry must go: a new
      // element could be allocated at the same address and would otherwise be given the old
      // object.
      detached_.push_back(it->second);
      node_map_.erase(it);
    }
    if (current->FirstChild()) _RemoveFromMap(current->FirstChild());
  }
}

// ---- CXmlCfgNode ----

CXmlCfgNode::CXmlCfgNode(const char* name, CConfig* owner)
    : element_(nullptr), owner_(owner), unlinked_(new TiXmlElement(name ? name : "CfgNode")) {
  // Assigned here because element_ is declared before unlinked_ and is therefore initialised
  // first.
  element_ = unlinked_;
}

CXmlCfgNode::CXmlCfgNode(const TiXmlElement* element, CConfig* owner)
    : element_(const_cast<TiXmlElement*>(element)), owner_(owner), unlinked_(nullptr) {
  if (!element_) element_ = unlinked_ = new TiXmlElement("CfgNode");
}

// The copy stands for the same element without owning it, so a copy of a node with an unlinked
// element must not be used after that node is gone.
CXmlCfgNode::CXmlCfgNode(const CXmlCfgNode& other)
    : CCfgNode(),
      element_(other.element_),
      owner_(other.owner_),
      lock_(other.lock_),
      unlinked_(nullptr) {}

CXmlCfgNode& CXmlCfgNode::operator=(const CXmlCfgNode& other) {
  if (this != &other) {
    if (unlinked_ && !unlinked_->Parent()) delete unlinked_;
    unlinked_ = nullptr;
    element_ = other.element_;
    owner_ = other.owner_;
    lock_ = other.lock_;
  }
  return *this;
}

CXmlCfgNode::~CXmlCfgNode() {
  // Once an element has a parent, the tree owns it and frees it.
  if (unlinked_ && !unlinked_->Parent()) delete unlinked_;
}

void CXmlCfgNode::SetLock(std::shared_ptr<CriticalSection> lock) { lock_ = std::move(lock); }

void CXmlCfgNode::SetValue(const char* text) {
  OptionalLock guard(lock_);
  // ToElement gives null for the document node, so values and attributes are ignored there.
  TiXmlElement* element = element_ ? element_->ToElement() : nullptr;
  if (!element) return;
  const char* value = text ? text : "";
  TiXmlNode* first = element->FirstChild();
  // An existing leading text is rewritten in place, so repeated calls do not pile up text nodes.
  if (first && first->ToText()) {
    first->SetValue(value);
  } else {
    element->LinkEndChild(new TiXmlText(value));
  }
}

void CXmlCfgNode::SetString(const char* name, const char* value) {
  // The other attribute setters end here. An attribute of the same name is overwritten, and a null
  // value is stored as empty text.
  TiXmlElement* element = element_ ? element_->ToElement() : nullptr;
  if (element) element->SetAttribute(name ? name : "", value ? value : "");
}

void CXmlCfgNode::SetInt(const char* name, int value) {
  SetString(name, std::to_string(value).c_str());
}

void CXmlCfgNode::SetFloat(const char* name, float value) {
  // "%f" keeps six decimals: 0.5 is stored as "0.500000", and 0.0000001 as "0.000000".
  SetString(name, FormatNumber("%f", static_cast<double>(value)).c_str());
}

void CXmlCfgNode::SetDouble(const char* name, double value) {
  SetString(name, FormatNumber("%f", value).c_str());
}

void CXmlCfgNode::SetBool(const char* name, bool value) { SetString(name, value ? "1" : "0"); }

const char* CXmlCfgNode::GetString(const char* name) {
  TiXmlElement* element = element_ ? element_->ToElement() : nullptr;
  // A missing attribute gives null, an empty one gives "". The pointer refers to text inside the
  // element and is good only until that attribute changes or the element is removed.
  return element ? element->Attribute(name ? name : "") : nullptr;
}

const char* CXmlCfgNode::GetValue() {
  TiXmlElement* element = element_ ? element_->ToElement() : nullptr;
  if (!element) return nullptr;
  TiXmlNode* first = element->FirstChild();
  return first && first->ToText() ? first->Value() : nullptr;
}

// Appends the printed form of each child, nested elements included but without this element's own
// tag. `out` is not cleared, and a child that fails to print is left out.
void CXmlCfgNode::GetContentText(std::string& out) {
  OptionalLock guard(lock_);
  TiXmlElement* element = element_ ? element_->ToElement() : nullptr;
  if (!element) return;
  for (TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
    std::string text;
    if (zud_base::PrintXmlNode(*child, text)) out += text;
  }
}

// Makes the typed getters treat an empty attribute like a missing one, so both yield the default
// and false.
const char* CXmlCfgNode::NonEmptyAttribute(const char* name) {
  if (!name) return nullptr;
  const char* text = GetString(name);
  return text && *text ? text : nullptr;
}

bool CXmlCfgNode::GetInt(const char* name, int& out, int default_value) {
  out = default_value;
  const char* text = NonEmptyAttribute(name);
  if (!text) return false;
  // Text that is not a number still counts as present: "abc" gives 0 and true, not the default.
  out = std::atoi(text);
  return true;
}

bool CXmlCfgNode::GetFloat(const char* name, float& out, float default_value) {
  out = default_value;
  const char* text = NonEmptyAttribute(name);
  if (!text) return false;
  out = static_cast<float>(std::atof(text));
  return true;
}

bool CXmlCfgNode::GetDouble(const char* name, double& out, double default_value) {
  out = default_value;
  const char* text = NonEmptyAttribute(name);
  if (!text) return false;
  out = std::atof(text);
  return true;
}

bool CXmlCfgNode::GetBool(const char* name, bool& out, bool default_value) {
  out = default_value;
  const char* text = NonEmptyAttribute(name);
  if (!text) return false;
  // Only a non-zero leading number means true; the word "true" reads as 0 and so gives false.
  out = std::atoi(text) != 0;
  return true;
}

void CXmlCfgNode::RemoveAttribute(const char* name) {
  TiXmlElement* element = element_ ? element_->ToElement() : nullptr;
  if (element) element->RemoveAttribute(name ? name : "");
}

const char* CXmlCfgNode::GetNodeName() { return element_ ? element_->Value() : nullptr; }

void CXmlCfgNode::SetNodeName(const char* name) {
  // The node map is keyed by address, so a rename needs no update there.
  if (element_) element_->SetValue(name ? name : "");
}

// Names are added behind what the vector already holds; the result counts only those added by this
// call.
int CXmlCfgNode::GetAllAttribute(std::vector<std::string>& names) {
  OptionalLock guard(lock_);
  TiXmlElement* element = element_ ? element_->ToElement() : nullptr;
  if (!element) return 0;
  int count = 0;
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    names.push_back(a->Name());
    ++count;
  }
  return count;
}

// Not owned, and null for a node built without an owner.
CConfig* CXmlCfgNode::GetConfig() { return owner_; }

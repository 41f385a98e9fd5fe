/*
 * Forwards document calls from a CCfgHelp handle to the shared CConfig it holds. A handle without
 * a document answers with null, false or an empty string, or does nothing, so callers may chain
 * calls without testing it first. The out-of-line destructors of the interfaces and of
 * tagElementInfo are here too.
 */
#include "config/config.h"

#include "config/element_info.h"

CConfig::~CConfig() = default;
CCfgNode::~CCfgNode() = default;

CCfgHelp::CCfgHelp() = default;
CCfgHelp::~CCfgHelp() = default;
// The parameter is unnamed and config_ is not initialised from it, so the new handle starts with a
// null pointer.
CCfgHelp::CCfgHelp(const CCfgHelp&) {}
// Assignment leaves the target as it was: after a = b, a still holds its own document, not b's and
// not null.
CCfgHelp& CCfgHelp::operator=(const CCfgHelp&) { return *this; }

CConfig* CCfgHelp::GetConfig() { return config_.get(); }
bool CCfgHelp::IsExist() { return config_ != nullptr; }
bool CCfgHelp::Save() { return config_ && config_->Save(); }
void CCfgHelp::Reload() {
  if (config_) config_->Reload();
}
CCfgNode* CCfgHelp::RootNode() { return config_ ? config_->RootNode() : nullptr; }
CCfgNode* CCfgHelp::NodeFromPath(const char* path) {
  return config_ ? config_->NodeFromPath(path) : nullptr;
}
CCfgNode* CCfgHelp::Parent(CCfgNode* node) { return config_ ? config_->Parent(node) : nullptr; }
CCfgNode* CCfgHelp::FirstChild(CCfgNode* node, const char* name) {
  return config_ ? config_->FirstChild(node, name) : nullptr;
}
CCfgNode* CCfgHelp::NextSiblingNode(CCfgNode* node, const char* name) {
  return config_ ? config_->NextSiblingNode(node, name) : nullptr;
}
CCfgNode* CCfgHelp::InsertEndChild(CCfgNode* parent, const char* name) {
  return config_ ? config_->InsertEndChild(parent, name) : nullptr;
}
CCfgNode* CCfgHelp::InsertBeforeChild(CCfgNode* node, const char* name) {
  return config_ ? config_->InsertBeforeChild(node, name) : nullptr;
}
CCfgNode* CCfgHelp::InsertAfterChild(CCfgNode* node, const char* name) {
  return config_ ? config_->InsertAfterChild(node, name) : nullptr;
}
void CCfgHelp::Remove(CCfgNode* node) {
  if (config_) config_->Remove(node);
}
std::string CCfgHelp::GetCurrentPath() { return config_ ? config_->GetCurrentPath() : ""; }
std::string CCfgHelp::GetPath(bool user_level) {
  return config_ ? config_->GetPath(user_level) : "";
}

tagElementInfo::~tagElementInfo() = default;

/*
 * Turns a configuration key into an open XML document. Both ways of opening find the key's entry
 * through CConfigOperater, give it to a new CXmlConfig and let CCfgPath open the file; the shared
 * way also keeps the result in the entry for later callers. The mode functions pass straight on to
 * CConfigOperater. The tool class loads files by path instead, so its documents are tied to no
 * entry.
 */
#include "config/config_manager.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>

#include "compat/path_policy.h"
#include "config/cfg_path.h"
#include "config/config_operater.h"
#include "config/xml_config.h"
#include "config/xml_file_io.h"
#include "library_globals.h"

namespace {

// An entry without a filetype attribute gives an empty text here and so does not count as XML.
bool IsXmlEntry(const std::shared_ptr<tagElementInfo>& entry) {
  return ::strcasecmp(entry->Get("filetype").c_str(), "xml") == 0;
}

}  // namespace

CConfigManager* CConfigManager::GetInstance() {
  return zud_base::Singleton<CConfigManager>::Get(zud_base::ConfigManagerCreationLock());
}

void CConfigManager::ReleaseConfigManager() {}

CConfigManager::CConfigManager() : lock_(new zud_base::CriticalSection(4000)) {
  // Loading here puts the entries in place before the first lookup. If nothing loads on that first
  // run, the tables stay empty and opening a key returns false.
  CConfigOperater::GetInstance()->Load();
}

CConfigManager::~CConfigManager() { delete lock_; }

bool CConfigManager::GetConfig(const char* key, CCfgHelp& out) {
  if (!key) return false;
  std::shared_ptr<tagElementInfo> entry = CConfigOperater::GetInstance()->FindElementInfo(key);
  if (!entry || !IsXmlEntry(entry)) return false;
  auto config = std::make_shared<CXmlConfig>();
  config->SetElementInfo(entry);
  config->SetEntryLevels(&zud_base::ConfigEntryLevels());
  if (!CCfgPath(key).OpenXMLConfig(*config)) return false;
  // Assigned after the open has succeeded, so a failure leaves the caller's earlier document in
  // `out`.
  out.config_ = config;
  return true;
}

bool CConfigManager::GetSafeConfig(const char* key, CCfgHelp& out) {
  if (!key) return false;
  zud_base::CriticalSectionLock guard(lock_);
  std::shared_ptr<tagElementInfo> entry = CConfigOperater::GetInstance()->FindElementInfo(key);
  if (!entry) return false;
  // The slot is read and written atomically because CConfigOperater empties it without holding
  // this manager's lock.
  std::shared_ptr<CConfig> cached = std::atomic_load(&entry->safe_config);
  if (cached) {
    out.config_ = cached;
    return true;
  }
  if (!IsXmlEntry(entry)) return false;
  auto config = std::make_shared<CXmlConfig>();
  config->SetLock(std::make_shared<zud_base::CriticalSection>(4000));
  config->SetElementInfo(entry);
  config->SetEntryLevels(&zud_base::ConfigEntryLevels());
  if (!CCfgPath(key).OpenXMLConfig(*config)) return false;
  // Stored after a successful open, so a failure is not cached and the next call tries again.
  // Entry and document now hold each other until the slot is emptied.
  std::atomic_store(&entry->safe_config, std::shared_ptr<CConfig>(config));
  out.config_ = config;
  return true;
}

bool CConfigManager::SwitchConfig(const std::string& mode) {
  return CConfigOperater::GetInstance()->SwitchConfig(mode);
}

bool CConfigManager::GetConfigPath(const std::string& key, std::string& out) {
  return CConfigOperater::GetInstance()->GetConfigPath(key, out);
}

bool CConfigManager::SetDefaultConfig(const std::string& mode) {
  return CConfigOperater::GetInstance()->SetDefaultConfig(mode);
}

CCfgToolManager::CCfgToolManager() {}

CCfgToolManager::~CCfgToolManager() = default;

std::shared_ptr<CConfig> CCfgToolManager::GetSysConfig() {
  auto config = std::make_shared<CXmlConfig>();
  if (!config->LoadFile(CConfigOperater::GetInstance()->GetCfgSysPath().c_str())) return nullptr;
  return config;
}

std::shared_ptr<CConfig> CCfgToolManager::GetConfigDesc(const char* key) {
  if (!key) return nullptr;
  std::shared_ptr<tagElementInfo> entry = CConfigOperater::GetInstance()->FindElementInfo(key);
  if (!entry || !IsXmlEntry(entry)) return nullptr;
  std::string path = entry->Get("path");
  // The extension is replaced from the last dot on: cfg/net.xml becomes cfg/net.desc.
  size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.erase(dot);
  path += ".desc";
  if (zud_base::HasParentElement(path)) return nullptr;
  // Relative to the current folder, fixed now so that a later save goes to the same file.
  if (!zud_base::IsAbsolutePath(path.c_str())) {
    // With a null buffer getcwd allocates the text itself, so it must be freed below. In /opt/app,
    // cfg/net.desc becomes /opt/app/cfg/net.desc.
    char* current = ::getcwd(nullptr, 0);
    if (!current) return nullptr;
    path = zud_base::FromNativePath(current) + '/' + zud_base::ToForwardSlashes(path);
    std::free(current);
  }
  auto config = std::make_shared<CXmlConfig>();
  // A description document saves beside the description file, never through the
  // entry's levels onto the configuration's own file.
  if (!config->LoadFile(path.c_str())) return nullptr;
  return config;
}

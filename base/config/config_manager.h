// CConfigManager: opens configurations by their master-file key. GetConfig
// hands out a private document read afresh from the levels, without a lock;
// GetSafeConfig hands every caller of a key the same shared document, which
// carries its own lock and is cached in the key's entry until it is saved.
// CCfgToolManager adds, for editing tools, the master file itself and the
// description file of a configuration.
// Thread-safety: GetSafeConfig is serialised by the manager's lock; the other
// members take no lock and follow CConfigOperater's rules.
#ifndef ZUD_BASE_CONFIG_CONFIG_MANAGER_H_
#define ZUD_BASE_CONFIG_CONFIG_MANAGER_H_

#include <memory>
#include <string>

#include "compat/critical_section.h"
#include "config/config.h"
#include "foundation/singleton.h"
#include "zud_export.h"

class ZUD_BASE_EXPORT CConfigManager {
 public:
  // The singleton; making it reads the master file.
  static CConfigManager* GetInstance();
  // Does nothing.
  static void ReleaseConfigManager();

  // Fills `out` with a new private document of `key`; false leaves `out` as it
  // was.
  bool GetConfig(const char* key, CCfgHelp& out);
  // Fills `out` with the shared document of `key`, opening it when not cached.
  bool GetSafeConfig(const char* key, CCfgHelp& out);
  bool SwitchConfig(const std::string& mode);
  bool GetConfigPath(const std::string& key, std::string& out);
  bool SetDefaultConfig(const std::string& mode);

 protected:
  CConfigManager();
  ~CConfigManager();

  zud_base::CriticalSection* lock_;  // serialises GetSafeConfig

 private:
  template <typename T>
  friend class zud_base::Singleton;
  CConfigManager(const CConfigManager&) = delete;
  CConfigManager& operator=(const CConfigManager&) = delete;
};

class ZUD_BASE_EXPORT CCfgToolManager : public CConfigManager {
 public:
  // Reads the master file again.
  CCfgToolManager();
  virtual ~CCfgToolManager();

  // A separate document of the master file; empty when it cannot be loaded.
  std::shared_ptr<CConfig> GetSysConfig();
  // The description document (<path without extension>.desc) of `key`; empty
  // when none.
  std::shared_ptr<CConfig> GetConfigDesc(const char* key);
};

#endif  // ZUD_BASE_CONFIG_CONFIG_MANAGER_H_

// CConfigOperater: the process-wide reader of the master configuration file
// (cfg/system/config.xml beside the zud_base library). It keeps the entries of
// every declared configuration by key (module names and the configuration's
// name joined with '\'), the declared modes with their entries, the current and
// default mode, and the storage type. Thread-safety: none of its own; Load,
// SwitchConfig and SetDefaultConfig must not run while other threads open
// configurations.
#ifndef ZUD_BASE_CONFIG_CONFIG_OPERATER_H_
#define ZUD_BASE_CONFIG_CONFIG_OPERATER_H_

#include <map>
#include <memory>
#include <string>

#include "config/element_info.h"
#include "config/xml_config.h"
#include "foundation/singleton.h"
#include "zud_export.h"

class ZUD_BASE_EXPORT CConfigOperater {
 public:
  typedef std::map<std::string, std::shared_ptr<tagElementInfo>> ConfigTable;

  // The singleton; making it does not read the master file.
  static CConfigOperater* GetInstance();
  // Does nothing: the singleton lives until the process ends.
  static void Release();

  // The master file's path: the library's folder, cfg/system/, config.xml.
  std::string GetCfgSysPath();
  // Reads the master file and builds the tables; 1 on success, 0 otherwise.
  int Load();
  // Writes the master document to `path`, or to the file it was read from when
  // null.
  int Save(const char* path);
  // The current mode's entry of `key`, else the system entry; empty when
  // neither exists.
  std::shared_ptr<tagElementInfo> FindElementInfo(const std::string& key);
  // Adds `node`'s attributes as a new system entry; 0 when either is null or
  // `key` exists.
  int AddNodeToMap(CXmlCfgNode* node, const char* key);
  // 0 for "local" (or none), 1 for "leveldb", -1 for anything else.
  int GetFileSystemType();
  // Returns true iff the current mode became `mode`.
  bool SwitchConfig(const std::string& mode);
  // The first file on the disk that exists for the key, from its write level
  // down.
  bool GetConfigPath(const std::string& key, std::string& out);
  // Writes `mode` (the current mode when empty) as the master file's default
  // and saves it.
  bool SetDefaultConfig(const std::string& mode);

 protected:
  CConfigOperater();
  virtual ~CConfigOperater();

 private:
  template <typename T>
  friend class zud_base::Singleton;

  bool IsSystemMode();
  ConfigTable& SysModeInfo();
  ConfigTable& CurModeInfo();
  void ParseModeNode(CCfgNode* node);
  // The walk of the master document from `node` and its later siblings.
  void _GetConfig(CCfgNode* node, const std::string& prefix);
  void _AddNodeToMap(CCfgNode* node, const std::string& key);

  CXmlConfig master_;
  std::map<std::string, ConfigTable> modes_;
  std::string current_mode_;
  std::string default_mode_;
};

#endif  // ZUD_BASE_CONFIG_CONFIG_OPERATER_H_

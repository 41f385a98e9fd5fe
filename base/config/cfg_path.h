// The configuration levels and safe saving. Level 0 (system, cfg/system/) holds
// the files shipped with the program, level 1 (user, cfg/user/) a user's
// changes, both under the program's folder. CPathService keeps the root and the
// level folders and maps paths between levels; CPathManager is the process-wide
// holder of the library's level table; sPathNode is a path tagged with its
// level; CCfgPath is one configuration file: it reads from the write level down
// to level 0 and saves at the write level through a temporary file and a
// backup, so that a failed or interrupted save leaves the old or the new
// content, never a broken file. With the storage "leveldb" the same paths live
// in the virtual file system. Paths handed back use '/'. A path with a ".."
// element or a NUL is refused. Thread-safety: none; the level table must not
// change while configurations open or save.
#ifndef ZUD_BASE_CONFIG_CFG_PATH_H_
#define ZUD_BASE_CONFIG_CFG_PATH_H_

#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>

#include "config/element_info.h"
#include "config/xml_config.h"
#include "foundation/singleton.h"
#include "zud_export.h"

namespace zud_base {
class CXMLDOMDocument2;
}  // namespace zud_base

// The level of a path: 0 system, 1 user, -1 none.
typedef int ePathCat;

struct ZUD_BASE_EXPORT sPathNode {
  sPathNode();
  sPathNode(const char* path, ePathCat category);

  ePathCat category;
  std::string path;
};

class ZUD_BASE_EXPORT CPathService {
 public:
  CPathService();
  ~CPathService();

  // Ignored when empty; separators become '/', and one is appended when
  // missing.
  void SetRootPath(const std::string& root);
  std::string GetRootPath();
  // Ignored when empty; separators become '/', a trailing one is added, a
  // leading one removed.
  void SetUnifiedPath(int level, const std::string& folder);
  // The level's folder; false (out unchanged) when the level has none.
  bool GetUnifiedPath(std::string& out, int level);
  // Root and the level's folder; false when the level has none.
  bool GetUnifiedRootPath(std::string& out, int level);
  // A path with ':' unchanged; else root, the level's folder and the path;
  // empty when the level has no folder.
  std::string MakeFullPath(std::string path, int level);
  // The node's path as it lies at `level`.
  bool GetUnifiedFullPath(std::string& out, const sPathNode& node, int level);
  // The level a path belongs to, -1 for none.
  int GetPathCat(const std::string& path);

 private:
  std::map<int, std::string> levels_;  // relative to the root, '/' separated and terminated
  std::string root_;
};

class ZUD_BASE_EXPORT CPathManager {
 public:
  static CPathManager* GetInstance();

  // Level 1 becomes cfg/user/<user name>/; nothing changes when the name cannot
  // be read.
  virtual void ResetUserPath();

  bool GetUnifiedFullPath(std::string& out, const sPathNode& node, int level);
  void SetUnifiedPath(int level, const std::string& folder);
  bool GetUnifiedRootPath(std::string& out, int level);
  int GetPathCat(const std::string& path);

 protected:
  CPathManager();
  virtual ~CPathManager();

 private:
  template <typename T>
  friend class zud_base::Singleton;
  friend class CCfgPath;

  CPathService service_;
};

class ZUD_BASE_EXPORT CCfgPath {
 public:
  // A path and the key of its master entry (write level and save check).
  CCfgPath(const char* path, const char* key);
  // The entry of `key`.
  explicit CCfgPath(const char* key);
  explicit CCfgPath(std::shared_ptr<tagElementInfo> entry);
  CCfgPath(const char* path, ePathCat write_level);
  CCfgPath(const sPathNode& node, ePathCat write_level);
  CCfgPath(const CCfgPath& other);
  CCfgPath& operator=(const CCfgPath& other);
  ~CCfgPath();

  // The node's full path at `level` (at the write level without it).
  bool GetPath(std::string& out, int level);
  bool GetPath(std::string& out);
  // The first full path, from the write level down to 0, that names a file on
  // the disk.
  bool GetExistConfigPath(std::string& out);
  // Returns true iff <level folder><mode>/<path> is a file on the disk at some
  // level from the write level down to 0.
  bool IsConfigExitByMode(const std::string& mode);
  // Creates the folders of the full path at the write level.
  bool MakeTargetFolder();
  // Copies the file from the node's level to the write level; false when they
  // are equal.
  bool CopyFileA();

  bool OpenTinyXML(TiXmlDocument& document, TiXmlEncoding encoding);
  // The only save that honours the save check.
  bool SaveTinyXML(TiXmlDocument& document);
  bool OpenXMLConfig(CXmlConfig& config);
  bool SaveXMLConfig(CXmlConfig& config);
  bool OpenSSXML(zud_base::CXMLDOMDocument2& document);
  bool SaveSSXML(zud_base::CXMLDOMDocument2& document);

 protected:
  // Moves <target>.tmp into place, keeping <target> whole on every failure.
  bool ReplaceFileA(const std::string& target);

 private:
  void FromEntry(const std::shared_ptr<tagElementInfo>& entry);
  template <typename Read>
  bool ReadLevels(Read read);
  template <typename WritePlain, typename WriteStore, typename Check>
  bool SaveLevels(WritePlain write_plain, WriteStore write_store, Check check);

  sPathNode node_;
  int modify_mode_;  // the level saving writes to and reading starts from
  int storage_;      // 0 plain files, 1 the virtual file system
  bool save_check_;
};

namespace zud_base {

// The levels of CCfgPath for documents opened for a master-file entry; lives as long as the
// process.
const EntryDocumentLevels& ConfigEntryLevels();

// Steps of a plain-file save that a test can make fail.
enum class SaveFault { kNone, kTemporaryWrite, kReadBack, kBackup, kFinalRename };
// Makes the given step of every following save fail (kNone: none). Tests only.
void SetSaveFaultForTesting(SaveFault fault);

}  // namespace zud_base

#endif  // ZUD_BASE_CONFIG_CFG_PATH_H_

/*
 * Finds, reads and saves configuration files that can exist at several levels, 0 for system and 1
 * for user, under a different folder for each. CPathService holds the root and the level folders
 * and moves a path from one level to another; CPathManager shares one such service, and a CCfgPath
 * joins a path to its write level. Reads and saves start at the write level and go down towards 0.
 * Storage type 1 leaves the file work to CZudXMLHlp; otherwise a save writes a temporary file,
 * checks it and renames it over the target.
 */
#include "config/cfg_path.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "compat/path_policy.h"
#include "config/config_operater.h"
#include "config/module_start.h"
#include "config/user_name.h"
#include "config/xml_file_io.h"
#include "config/zud_xml_hlp.h"
#include "foundation/file_helper.h"
#include "foundation/gpath.h"
#include "library_globals.h"
#include "xml/com_exception.h"
#include "xml/tinyxml_reader.h"
#include "xml/xml_dom_wrappers.h"

namespace zud_base {
namespace {

// The one save step that is made to fail, for the whole process, until it is set back to kNone.
// Relaxed reads are enough because no other data is published through it.
std::atomic<SaveFault> g_save_fault{SaveFault::kNone};

bool Failing(SaveFault step) { return g_save_fault.load(std::memory_order_relaxed) == step; }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         ::strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

std::string WithTrailingSlash(std::string path) {
  // The empty test is needed: for an empty path both npos and size() - 1 are the largest size_t,
  // so the comparison alone would add no slash.
  if (path.empty() || FindLastSeparator(path) != path.size() - 1) path += '/';
  return path;
}

int LevelFromName(const std::string& name, int fallback) {
  if (::strcasecmp(name.c_str(), "system") == 0) return 0;
  if (::strcasecmp(name.c_str(), "user") == 0) return 1;
  return fallback;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(ToNativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

// Makes a rename in the file's folder survive a crash.
void SyncFolderOf(const std::string& native) {
  // A plain byte search is enough here, since in UTF-8 the byte '/' is never part of a longer
  // character. The slash stays in the folder name so that "/a" gives "/" and not an empty text.
  size_t slash = native.rfind('/');
  std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Flushes a file that its writer has already closed. fsync acts on the file and not just on this
// descriptor's own writes, so a fresh read-only descriptor will do.
bool SyncFile(const std::string& path) {
  int fd = ::open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Any type other than 1 means plain files. The CCfgPath constructors read it once, so a later
// change does not reach existing objects.
int StorageType() {
  int type = CConfigOperater::GetInstance()->GetFileSystemType();
  return type == 1 ? 1 : 0;
}

}  // namespace

void SetSaveFaultForTesting(SaveFault fault) { g_save_fault.store(fault); }

namespace {

// Lets code that knows only the EntryDocumentLevels interface use the level search. A new CCfgPath
// is built for each call, so the entry's current attributes and the current storage type apply.
class CfgPathEntryLevels : public EntryDocumentLevels {
 public:
  bool Open(const std::shared_ptr<tagElementInfo>& entry, TiXmlDocument& document,
            TiXmlEncoding encoding) const override {
    return CCfgPath(entry).OpenTinyXML(document, encoding);
  }
  bool Save(const std::shared_ptr<tagElementInfo>& entry, TiXmlDocument& document) const override {
    return CCfgPath(entry).SaveTinyXML(document);
  }
};

}  // namespace

const EntryDocumentLevels& ConfigEntryLevels() {
  // Never destroyed: a document may still save while the process exits.
  static const CfgPathEntryLevels* levels = new CfgPathEntryLevels();
  return *levels;
}

}  // namespace zud_base

using zud_base::StartsWithNoCase;
using zud_base::ToForwardSlashes;

// ---- sPathNode ----

sPathNode::sPathNode() : category(0) {}
sPathNode::sPathNode(const char* p, ePathCat c) : category(c), path(p ? p : "") {}

// ---- CPathService ----

CPathService::CPathService() = default;
CPathService::~CPathService() = default;

void CPathService::SetRootPath(const std::string& root) {
  // An empty root is ignored and the former one stays.
  if (root.empty()) return;
  root_ = zud_base::WithTrailingSlash(ToForwardSlashes(root));
}

std::string CPathService::GetRootPath() { return root_; }

void CPathService::SetUnifiedPath(int level, const std::string& folder) {
  if (folder.empty()) return;
  std::string text = zud_base::WithTrailingSlash(ToForwardSlashes(folder));
  if (text[0] == '/') text.erase(0, 1);
  levels_[level] = text;
}

bool CPathService::GetUnifiedPath(std::string& out, int level) {
  auto it = levels_.find(level);
  if (it == levels_.end()) return false;
  out = it->second;
  return true;
}

bool CPathService::GetUnifiedRootPath(std::string& out, int level) {
  auto it = levels_.find(level);
  if (it == levels_.end()) return false;
  out = root_ + it->second;
  return true;
}

// An empty result means refusal: a parent element, a zero byte or, for a relative path, an
// unregistered level. An absolute path, or one with a colon anywhere, only gets its slashes
// rewritten, and the level is not looked at.
std::string CPathService::MakeFullPath(std::string path, int level) {
  if (zud_base::HasParentElement(path) || zud_base::HoldsNul(path)) return std::string();
  if (path.find(':') != std::string::npos || zud_base::IsAbsolutePath(path.c_str()))
    return ToForwardSlashes(path);
  auto it = levels_.find(level);
  if (it == levels_.end()) return std::string();
  return root_ + it->second + ToForwardSlashes(path);
}

// Moves a node from its own level to another. With root "/opt/app/", the system file
// "/opt/app/cfg/system/a.xml" loses the root, then "cfg/system/", and the remaining "a.xml" goes
// behind the user folder: "/opt/app/cfg/user/a.xml".
bool CPathService::GetUnifiedFullPath(std::string& out, const sPathNode& node, int level) {
  if (zud_base::HasParentElement(node.path) || zud_base::HoldsNul(node.path)) return false;
  if (level == node.category) {
    out = MakeFullPath(node.path, level);
    return !out.empty();
  }
  // A node of category -1, which GetPathCat gives to a path it cannot place, normally finds no
  // folder here and so resolves to no level.
  auto from = levels_.find(node.category);
  auto to = levels_.find(level);
  if (from == levels_.end() || to == levels_.end()) return false;
  std::string path = ToForwardSlashes(node.path);
  // A relative path counts as lying below its level folder already, so there is nothing to strip.
  if (!zud_base::GPath(path).has_root_path()) {
    out = root_ + to->second + path;
    return true;
  }
  // An absolute path outside the root, or outside the folder of its own category, has no
  // counterpart on another level. The comparison ignores case, but the result carries the
  // registered spelling of root and folder.
  if (!StartsWithNoCase(path, root_)) return false;
  std::string rest = path.substr(root_.size());
  if (!StartsWithNoCase(rest, from->second)) return false;
  out = root_ + to->second + rest.substr(from->second.size());
  return true;
}

// Returns the level whose folder begins the path, or -1. With root "/opt/app/", both
// "/opt/app/cfg/user/a.xml" and "cfg/user/a.xml" give 1. A relative path without a level folder in
// front, such as "a.xml", gives -1.
int CPathService::GetPathCat(const std::string& path) {
  std::string text = ToForwardSlashes(path);
  if (zud_base::GPath(text).has_root_path() && StartsWithNoCase(text, root_))
    text.erase(0, root_.size());
  for (const auto& level : levels_) {
    if (StartsWithNoCase(text, level.second)) return level.first;
  }
  return -1;
}

// ---- CPathManager ----

CPathManager* CPathManager::GetInstance() {
  return zud_base::Singleton<CPathManager>::Get(zud_base::PathManagerCreationLock());
}

CPathManager::CPathManager() {
  service_.SetRootPath(zud_base::ConfigRootFolder());
  service_.SetUnifiedPath(0, "cfg/system/");
  // All users share this folder until ResetUserPath puts the user's own one in its place.
  service_.SetUnifiedPath(1, "cfg/user/");
}

CPathManager::~CPathManager() = default;

// Keeps the present folder when no user name is available. CCfgPath resolves its paths on each
// call, so existing objects follow the new folder.
void CPathManager::ResetUserPath() {
  std::string user;
  if (!zud_base::GetEffectiveUserName(user)) return;
  service_.SetUnifiedPath(1, "cfg/user/" + user + "/");
}

bool CPathManager::GetUnifiedFullPath(std::string& out, const sPathNode& node, int level) {
  return service_.GetUnifiedFullPath(out, node, level);
}

void CPathManager::SetUnifiedPath(int level, const std::string& folder) {
  service_.SetUnifiedPath(level, folder);
}

bool CPathManager::GetUnifiedRootPath(std::string& out, int level) {
  return service_.GetUnifiedRootPath(out, level);
}

int CPathManager::GetPathCat(const std::string& path) { return service_.GetPathCat(path); }

// ---- CCfgPath ----

CCfgPath::CCfgPath(const char* path, const char* key)
    : node_(path, CPathManager::GetInstance()->GetPathCat(path ? path : "")),
      modify_mode_(0),
      storage_(zud_base::StorageType()),
      save_check_(false) {
  // The entry supplies only the write level and the check flag; the path remains the one passed
  // in. An unknown key leaves level 0 without a check.
  std::shared_ptr<tagElementInfo> entry =
      key ? CConfigOperater::GetInstance()->FindElementInfo(key) : nullptr;
  if (entry) {
    modify_mode_ = zud_base::LevelFromName(entry->Get("modifymode"), 0);
    save_check_ = entry->Get("savecheck") == "true";
  }
}

CCfgPath::CCfgPath(const char* key) : modify_mode_(0), storage_(0), save_check_(false) {
  FromEntry(key ? CConfigOperater::GetInstance()->FindElementInfo(key) : nullptr);
  storage_ = zud_base::StorageType();
}

CCfgPath::CCfgPath(std::shared_ptr<tagElementInfo> entry)
    : modify_mode_(0), storage_(0), save_check_(false) {
  FromEntry(entry);
  if (entry) storage_ = zud_base::StorageType();
}

CCfgPath::CCfgPath(const char* path, ePathCat write_level)
    : node_(path, CPathManager::GetInstance()->GetPathCat(path ? path : "")),
      modify_mode_(write_level),
      storage_(zud_base::StorageType()),
      save_check_(false) {}

CCfgPath::CCfgPath(const sPathNode& node, ePathCat write_level)
    : node_(node),
      modify_mode_(write_level),
      storage_(zud_base::StorageType()),
      save_check_(false) {}

CCfgPath::CCfgPath(const CCfgPath& other) = default;
CCfgPath& CCfgPath::operator=(const CCfgPath& other) = default;
CCfgPath::~CCfgPath() = default;

// Category and write level get the same value, so the first lookup takes the same-level branch of
// GetUnifiedFullPath, and CopyFileA has nothing to copy for such an object. A null entry changes
// nothing.
void CCfgPath::FromEntry(const std::shared_ptr<tagElementInfo>& entry) {
  if (!entry) return;
  int level = zud_base::LevelFromName(entry->Get("modifymode"), 0);
  node_ = sPathNode(entry->Get("path").c_str(), level);
  modify_mode_ = level;
  save_check_ = entry->Get("savecheck") == "true";
}

bool CCfgPath::GetPath(std::string& out, int level) {
  return CPathManager::GetInstance()->GetUnifiedFullPath(out, node_, level);
}

bool CCfgPath::GetPath(std::string& out) { return GetPath(out, modify_mode_); }

// The highest level wins: a user file hides the system file of the same name. When no level has a
// regular file, the output keeps its former value.
bool CCfgPath::GetExistConfigPath(std::string& out) {
  for (int level = modify_mode_; level >= 0; --level) {
    std::string path;
    if (GetPath(path, level) && zud_base::IsRegularFile(path)) {
      out = path;
      return true;
    }
  }
  return false;
}

// Looks for the node's path inside a folder named by the mode below each level folder. Mode
// "night" and path "a.xml" test "cfg/user/night/a.xml" under the root, then
// "cfg/system/night/a.xml". The parts are simply joined, so both are refused if they hold a parent
// element or a zero byte.
bool CCfgPath::IsConfigExitByMode(const std::string& mode) {
  if (mode.empty() || zud_base::HasParentElement(mode) || zud_base::HasParentElement(node_.path) ||
      zud_base::HoldsNul(mode) || zud_base::HoldsNul(node_.path))
    return false;
  CPathService& service = CPathManager::GetInstance()->service_;
  for (int level = modify_mode_; level >= 0; --level) {
    std::string folder;
    if (!service.GetUnifiedRootPath(folder, level)) continue;
    if (zud_base::IsRegularFile(folder + ToForwardSlashes(mode) + '/' +
                                ToForwardSlashes(node_.path)))
      return true;
  }
  return false;
}

bool CCfgPath::MakeTargetFolder() {
  std::string path;
  if (!GetPath(path)) return false;
  return zud_base::FileHelper::CreateDirFile(path.c_str(), false, nullptr);
}

bool CCfgPath::CopyFileA() {
  // With equal levels, source and target would be the same file.
  if (modify_mode_ == node_.category) return false;
  std::string from;
  std::string to;
  if (!GetPath(from, node_.category) || !GetPath(to, modify_mode_)) return false;
  return zud_base::FileHelper::CopyAFile(from.c_str(), to.c_str(), false);
}

// Calls the reader with the path of each level that resolves and stops at the first success. The
// reader must return false, not throw, for the search to go on.
template <typename Read>
bool CCfgPath::ReadLevels(Read read) {
  for (int level = modify_mode_; level >= 0; --level) {
    std::string path;
    if (!GetPath(path, level)) continue;
    if (read(path)) return true;
  }
  return false;
}

// Saves at the first level that accepts the document. write_plain and check get the temporary
// name, write_store the final one. A failed write or check moves on to the next lower level, so a
// document meant for the user level can end up at the system level.
template <typename WritePlain, typename WriteStore, typename Check>
bool CCfgPath::SaveLevels(WritePlain write_plain, WriteStore write_store, Check check) {
  using zud_base::Failing;
  using zud_base::SaveFault;
  for (int level = modify_mode_; level >= 0; --level) {
    std::string path;
    if (!GetPath(path, level)) continue;
    if (storage_ == 1) {
      if (write_store(path)) return true;
      continue;
    }
    // The result is not needed: without the folder, the write of the temporary file fails and the
    // next level is tried.
    zud_base::FileHelper::CreateDirFile(path.c_str(), false, nullptr);
    // A backup left by an interrupted save is older than the target: it never comes back.
    ::unlink(zud_base::ToNativePath(path + ".yoxrnbak").c_str());
    // Kept beside the target because rename cannot cross file systems. ReplaceFileA builds the
    // same name again, so the suffix must be changed in both places.
    const std::string temporary = path + ".tmp";
    if (Failing(SaveFault::kTemporaryWrite) || !write_plain(temporary)) {
      ::unlink(zud_base::ToNativePath(temporary).c_str());
      continue;
    }
    // A temporary file that fails the check stays for inspection; the next save
    // overwrites it.
    if (Failing(SaveFault::kReadBack) || !check(temporary)) continue;
    // From here the result is final: a failed replacement ends the save and no lower level is
    // tried.
    return ReplaceFileA(path);
  }
  return false;
}

// Puts the finished file "target.tmp" in the place of the target. The caller must have written it
// completely, as its content is not looked at here. On failure both the backup and the temporary
// file are removed.
bool CCfgPath::ReplaceFileA(const std::string& target) {
  using zud_base::Failing;
  using zud_base::SaveFault;
  const std::string native = zud_base::ToNativePath(target);
  const std::string backup = native + ".yoxrnbak";
  const std::string temporary = native + ".tmp";
  // A backup left by an interrupted save is older than the target: it never
  // comes back.
  ::unlink(backup.c_str());
  // The backup is a second name of the current file, so the target itself never
  // goes missing; the rename below replaces it in one step.
  if (!Failing(SaveFault::kBackup)) ::link(native.c_str(), backup.c_str());
  // The temporary file's own name must be on the disk before it replaces the target.
  zud_base::SyncFolderOf(native);
  if (!Failing(SaveFault::kFinalRename) && ::rename(temporary.c_str(), native.c_str()) == 0) {
    // The second sync puts the rename itself on the disk before the backup is dropped.
    zud_base::SyncFolderOf(native);
    ::unlink(backup.c_str());
    return true;
  }
  // A failed rename normally leaves the old target where it was; the backup gets its name back
  // only if the target has disappeared.
  if (!zud_base::Exists(native) && zud_base::Exists(backup))
    ::rename(backup.c_str(), native.c_str());
  ::unlink(backup.c_str());
  ::unlink(temporary.c_str());
  return false;
}

bool CCfgPath::OpenTinyXML(TiXmlDocument& document, TiXmlEncoding encoding) {
  if (storage_ == 1) {
    return ReadLevels([&](const std::string& path) {
      return zud_base::CZudXMLHlp::LoadFile(document, path.c_str(), encoding);
    });
  }
  // A file that is there and refused tells more than a lower level without the file: when no
  // level reads, the document keeps the first such failure (its value stays the last path).
  std::unique_ptr<TiXmlDocument> telling;
  const bool read = ReadLevels([&](const std::string& path) {
    if (zud_base::LoadTinyXmlFile(document, path, encoding)) return true;
    // An opening error usually means that the level has no such file. With a malformed user file
    // and no system file, the parse error from level 1 is copied here and put back after the
    // search, in place of the opening error from level 0.
    if (!telling && document.ErrorId() != TiXmlBase::TIXML_ERROR_OPENING_FILE)
      telling = std::make_unique<TiXmlDocument>(document);
    return false;
  });
  if (!read && telling) {
    const std::string last = document.ValueStr();
    document = *telling;
    document.SetValue(last);
  }
  return read;
}

bool CCfgPath::SaveTinyXML(TiXmlDocument& document) {
  return SaveLevels(
      [&](const std::string& temporary) {
        return zud_base::SaveXmlDocumentFile(document, temporary, true);
      },
      [&](const std::string& path) {
        return zud_base::CZudXMLHlp::SaveFile(document, path.c_str());
      },
      [&](const std::string& temporary) {
        // Only entries with savecheck="true" have the temporary file parsed again. The parse goes
        // into a separate document so that the caller's one stays unchanged, and a file that does
        // not parse never replaces the target.
        if (!save_check_) return true;
        TiXmlDocument written;
        return zud_base::LoadTinyXmlFile(written, temporary, TIXML_DEFAULT_ENCODING);
      });
}

bool CCfgPath::OpenXMLConfig(CXmlConfig& config) {
  if (storage_ == 1) {
    return ReadLevels([&](const std::string& path) {
      if (!zud_base::CZudXMLHlp::OpenCFG(config, path.c_str())) return false;
      // Set only after a successful load, so the config names the level that answered and not one
      // that was merely tried.
      config.SetLoadFilePath(path);
      return true;
    });
  }
  return ReadLevels([&](const std::string& path) { return config.LoadFile(path.c_str()); });
}

bool CCfgPath::SaveXMLConfig(CXmlConfig& config) {
  return SaveLevels(
      [&](const std::string& temporary) {
        // The content must reach the disk before the rename; otherwise a crash could leave the
        // target's name on an incomplete file. A failed flush counts as a failed write. The
        // savecheck flag has no effect on this kind of document.
        return config.SaveFile(temporary.c_str()) && zud_base::SyncFile(temporary);
      },
      [&](const std::string& path) { return zud_base::CZudXMLHlp::SaveCFG(config, path.c_str()); },
      [](const std::string&) { return true; });
}

bool CCfgPath::OpenSSXML(zud_base::CXMLDOMDocument2& document) {
  if (storage_ == 1) {
    return ReadLevels([&](const std::string& path) {
      return zud_base::CZudXMLHlp::Load(document, _variant_t(path.c_str()));
    });
  }
  return ReadLevels([&](const std::string& path) {
    try {
      // Failure shows either as a zero result or as a thrown exception; both become false so that
      // the next level is tried.
      return document.Load(_variant_t(path.c_str())) != 0;
    } catch (CException* e) {
      // The exception is caught by pointer, so the handler has to release it through Delete.
      e->Delete();
      return false;
    }
  });
}

bool CCfgPath::SaveSSXML(zud_base::CXMLDOMDocument2& document) {
  return SaveLevels(
      [&](const std::string& temporary) {
        // An exception must not leave this function: returning false lets SaveLevels remove the
        // partial temporary file and go on to the next level.
        try {
          document.Save(_variant_t(temporary.c_str()));
        } catch (CException* e) {
          e->Delete();
          return false;
        }
        return zud_base::SyncFile(temporary);
      },
      [&](const std::string& path) {
        return zud_base::CZudXMLHlp::Save(document, _variant_t(path.c_str()));
      },
      [](const std::string&) { return true; });
}

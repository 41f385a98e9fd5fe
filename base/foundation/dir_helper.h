// DirHelper: folder helpers over the disk (the program's and a library's folder, create with
// parents, copy, move, delete, parent, root test, drive list, folder picker). Paths are GBK;
// both '/' and '\' separate, results use '/', and a drive colon names the one root.
// Stateless: every operation may run on any thread.
#ifndef ZUD_BASE_FOUNDATION_DIR_HELPER_H_
#define ZUD_BASE_FOUNDATION_DIR_HELPER_H_

#include <string>
#include <vector>

#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT DirHelper {
 public:
  DirHelper();
  ~DirHelper();

  // The program's folder with a trailing '/'; true iff that folder exists.
  static bool GetExeDir(std::string& dir);
  // The folder (trailing '/') of the shared library `module`, loading it for the look-up when
  // needed; of the program for null. False when it cannot be found or loaded.
  static bool GetDLLDir(const char* module, std::string& dir);
  // Appends the root of every drive ("/": this file system has one) and returns the count.
  static int GetLogicalDrives(std::vector<std::string>& drives);
  // Creates the folder and its missing parents; the path must be absolute. An existing file
  // of that name fails with errno EEXIST.
  static bool CreateDir(const char* path);
  // Returns true iff the path, one trailing separator ignored, is an existing folder.
  static bool IsDirValid(const char* path);
  // Returns true iff the path is an existing root folder ("/", "C:", "C:/").
  static bool IsRootDir(const char* path);
  // A root is its own parent; otherwise the path must exist and the parent is the text before
  // its last separator.
  static bool GetParent(const char* path, std::string& parent);
  // Copies a folder tree; the first failure stops the walk and gives false.
  static bool CopyDir(const char* from, const char* to, bool failIfExists, bool skipEmpty);
  // Moves a folder tree and removes the source folder.
  static bool MoveDir(const char* from, const char* to, bool copyAllowed);
  // Deletes a folder tree, read-only files included, and every entry whatever its name;
  // links inside are removed, never followed, and a link to a folder is removed itself. The
  // first failure ends the walk with false.
  static bool DeleteDir(const char* path);
  // There is no folder-picker dialog here: answers as a cancelled dialog (false, `dir` untouched).
  static bool ChooseDir(const char* title, std::string& dir, void* param);
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_DIR_HELPER_H_

// CSimpleConfig: a configuration document seen as a profile of nested sections
// and typed entries (INT, STRING, BINARY as Base64), read and written by a
// '\'-separated section path and an entry name. CSystemConfig is the
// process-wide profile of the key "system\config". With mode flag 0 every
// successful write or delete saves the document. Thread-safety: a profile's
// document has no lock; one profile is used by one thread at a time (the system
// profile included).
#ifndef ZUD_BASE_CONFIG_SIMPLE_CONFIG_H_
#define ZUD_BASE_CONFIG_SIMPLE_CONFIG_H_

#include <memory>
#include <string>
#include <vector>

#include "compat/cstring.h"
#include "config/config.h"
#include "foundation/buffer.h"
#include "foundation/singleton.h"
#include "zud_export.h"

class ZUD_BASE_EXPORT CSimpleConfig {
 public:
  enum eType { NONE = -1, INT = 0, STRING = 1, BINARY = 2 };
  // 0 saves after every successful write or delete; any other value leaves it
  // to Save.
  enum eModeFlag { SAVE_ALWAYS = 0, SAVE_BY_CALLER = 1 };

  struct Entry {
    std::string name;
    eType type;
  };

  // Opens a private document of `key`; a profile whose key cannot be opened
  // holds none.
  CSimpleConfig(const char* key, eModeFlag mode);
  virtual ~CSimpleConfig();

  bool IsExist();
  bool Save();
  void Reload();

  // The entry's number (atoi), or the default when the entry or its text is
  // missing.
  int SGetProfileInt(const char* section, const char* entry, int default_value);
  // Returns 1 when written (and saved under mode flag 0), else 0.
  int SWriteProfileInt(const char* section, const char* entry, int value);
  CString SGetProfileString(const char* section, const char* entry, const char* default_value);
  int SWriteProfileString(const char* section, const char* entry, const char* value);
  // Stores the decoded bytes of the entry in a new buffer; 1, or 0 with `out`
  // unchanged.
  int SGetProfileBinary(const char* section, const char* entry,
                        std::shared_ptr<zud_base::_buffer<unsigned char>>& out);
  int SWriteProfileBinary(const char* section, const char* entry, unsigned char* data,
                          unsigned int length);
  eType SGetProfileType(const char* section, const char* entry);
  int SDeleteSection(const char* section);
  int SDeleteEntry(const char* section, const char* entry);
  // Appends the names of the sections inside `section`; returns how many.
  int EnumSection(std::vector<std::string>& names, const char* section);
  // Appends the entries of known type inside `section`; returns how many.
  int EnumEntry(std::vector<Entry>& entries, const char* section);

 protected:
  eType GetType(CCfgNode* node);
  // The section lookup of `path` below `parent`.
  CCfgNode* NodeFromPath(CCfgNode* parent, char* path);

 private:
  // The entry element of the value lookup; created with its sections when
  // `create`.
  CCfgNode* FindEntry(const char* section, const char* entry, bool create);
  CCfgNode* FindSection(const char* section);
  int Write(const char* section, const char* entry, const char* type, const std::string& text);
  int SaveRule();

  CCfgHelp config_;
  eModeFlag mode_;
};

class ZUD_BASE_EXPORT CSystemConfig : public CSimpleConfig {
 public:
  static CSystemConfig* GetInstance();
  CSimpleConfig* GetSystemConfig();
  void Reload();

 private:
  template <typename T>
  friend class zud_base::Singleton;
  CSystemConfig();
  ~CSystemConfig() override;
};

#endif  // ZUD_BASE_CONFIG_SIMPLE_CONFIG_H_

// CZudCommandLineOption: a table of named options read from a program's arguments, where an
// argument carries key=value pieces joined by '&'. Keys are case-sensitive and unique.
// Not guarded: one thread at a time per object.
#ifndef ZUD_BASE_FOUNDATION_COMMAND_LINE_OPTION_H_
#define ZUD_BASE_FOUNDATION_COMMAND_LINE_OPTION_H_

#include "compat/cobject.h"
#include "compat/cstring.h"
#include "compat/mfc_map.h"
#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT CZudCommandLineOption : public CObject {
  DECLARE_DYNAMIC(CZudCommandLineOption)

 public:
  CZudCommandLineOption();
  ~CZudCommandLineOption() override;

  // Adds the key=value pieces of every argument, argv[0] included; returns how many pieces
  // were stored by this call (replacements included). Pieces without a key are ignored.
  int ParseCommandLine(int argc, char** argv);
  // 1 when `key` is in the table, else 0.
  int HasOpiton(const char* key) const;
  // 1 with the value copied into `value` when `key` is present; else 0, `value` untouched.
  int GetOption(const char* key, CString& value) const;
  // Stores `value` under `key`, replacing an earlier value; returns 1.
  int AddOption(const char* key, const CString& value);

 private:
  CMapStringToString options_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_COMMAND_LINE_OPTION_H_

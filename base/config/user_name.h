// The login name of the user the process runs as, standing in for the Windows
// user name of the configuration levels. Thread-safe.
#ifndef ZUD_BASE_CONFIG_USER_NAME_H_
#define ZUD_BASE_CONFIG_USER_NAME_H_

#include <string>

namespace zud_base {

// Stores the name (at most 259 bytes, as the Windows call allows); false when
// it cannot be read.
bool GetEffectiveUserName(std::string& name);

}  // namespace zud_base

#endif  // ZUD_BASE_CONFIG_USER_NAME_H_

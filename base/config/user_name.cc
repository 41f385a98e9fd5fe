/*
 * Looks up the effective user id in the password database and stores its name only when usable.
 */
#include "config/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace zud_base {

bool GetEffectiveUserName(std::string& name) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit, hence the fallback.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_name || !found->pw_name[0])
    return false;
  std::string text = found->pw_name;
  if (text.size() >= 260) return false;
  name = text;
  return true;
}

}  // namespace zud_base

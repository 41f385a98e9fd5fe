/*
 * Closes and deletes an appender with its last reference, and owns the copy of its name.
 */
#include "log/appender.h"

#include <cstring>


namespace zud_base {

Appender::~Appender() { delete[] name_; }

void Appender::Release() {
  if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // The derived part is already gone in ~Appender, so Close is called here.
    Close();
    delete this;
  }
}

void Appender::SetName(const char* name) {
  if (name_ || !name) return;
  size_t length = std::strlen(name);
  name_ = new char[length + 1];
  std::memcpy(name_, name, length + 1);
}

}  // namespace zud_base

/*
 * Forwards each call to a std::recursive_mutex, so a thread has to leave as often as it entered.
 */
#include "compat/critical_section.h"

namespace zud_base {

CriticalSection::CriticalSection(unsigned spin_count) : spin_count_(spin_count) {}

CriticalSection::~CriticalSection() = default;

void CriticalSection::Enter() { mutex_.lock(); }

void CriticalSection::Leave() { mutex_.unlock(); }

bool CriticalSection::TryEnter() { return mutex_.try_lock(); }

}  // namespace zud_base

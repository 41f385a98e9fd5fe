#include "crashtrace.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace {

void printUncaught() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  const char* what = "";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  int status = 0;
  char* name = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
  std::fprintf(stderr, "\nuncaught exception %s: %s\n",
               name ? name : (type ? type->name() : "(none)"), what);
  std::free(name);
}

[[noreturn]] void onTerminate() {
  printUncaught();
  // Without a handler the stack is not unwound: the frames below are the ones that threw.
  void* frames[96];
  const int count = backtrace(frames, 96);
  std::fflush(stderr);
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  std::abort();
}

}  // namespace

void installCrashTrace() { std::set_terminate(onTerminate); }

#ifndef TESTS_CORE_THREADED_COREAPPLICATION_H
#define TESTS_CORE_THREADED_COREAPPLICATION_H

#include <QCoreApplication>

// The suites of the threaded test program share one application object, made by the first
// suite that needs an event loop and kept to the end of the program.
inline void ensureCoreApplication() {
  static int argc = 1;
  static char name[] = "core_threaded_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

#endif  // TESTS_CORE_THREADED_COREAPPLICATION_H

// The process-wide objects that exist before any exported function can be called: the
// creation locks of the singletons, registries and constants. All of them are defined in
// library_globals.cc, one translation unit, so that they are built at load in one fixed
// order and torn down at unload in the reverse order.
// The objects themselves are thread-safe as their own types say; the accessors are free.
#ifndef ZUD_BASE_LIBRARY_GLOBALS_H_
#define ZUD_BASE_LIBRARY_GLOBALS_H_

#include "compat/critical_section.h"

namespace zud_base {

class GPath;

// Creation locks of the singletons (spin count 4000).
CriticalSection& ConfigManagerCreationLock();
CriticalSection& ConfigOperaterCreationLock();
CriticalSection& PathManagerCreationLock();
CriticalSection& SystemConfigCreationLock();
CriticalSection& RuleEngineCreationLock();
CriticalSection& DefaultLoggerCreationLock();
CriticalSection& LogFileRegistryCreationLock();
CriticalSection& FileSystemCreationLock();
CriticalSection& Crc32CreationLock();
CriticalSection& PinYinCreationLock();

class ZudLog;

// The logger of the file classes, the virtual file system and the XML helper: no category
// until one of them configures it.
ZudLog& FileClassesLogger();

// The plain lock (no spin count) that serialises time-stamp formatting.
CriticalSection& TimeFormatLock();

// The shared constant paths "." and "..".
const GPath& DotPath();
const GPath& DotDotPath();

}  // namespace zud_base

#endif  // ZUD_BASE_LIBRARY_GLOBALS_H_

// Debugger output (OutputDebugStringA): there is no attached-debugger channel here, so the
// texts go to standard error, where a developer watching the process sees them.
// Thread-safe: one write per call.
#ifndef ZUD_BASE_COMPAT_DEBUG_OUTPUT_H_
#define ZUD_BASE_COMPAT_DEBUG_OUTPUT_H_

namespace zud_base {

// Writes `text` (GBK) to the debugger channel; null is ignored.
void OutputDebugText(const char* text);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_DEBUG_OUTPUT_H_

// Log configuration files: any bytes parse to a definition list or a refusal, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "log/log_config.h"
#include "log/zud_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zud_base::LogConfigFile file;
  if (!zud_base::ParseLogConfig(std::string(reinterpret_cast<const char*>(data), size), &file)) {
    return 0;
  }
  for (const auto& appender : file.appenders) {
    zud_base::LogLevelFromWord(appender.level.c_str());
    zud_base::LogLevelFromWord(appender.minlevel.c_str());
  }
  return 0;
}

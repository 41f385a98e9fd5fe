// The log configuration file of cfg/log/ as ZudLog::AttachXml reads it: the `load` list, the
// category definitions and the appender definitions, in file order (element and attribute
// names compared without letter case). Internal to the library.
// Thread-safe: pure.
#ifndef ZUD_BASE_LOG_LOG_CONFIG_H_
#define ZUD_BASE_LOG_LOG_CONFIG_H_

#include <map>
#include <string>
#include <vector>

namespace zud_base {

struct LogCategoryDefinition {
  std::string name;
  std::vector<std::string> appenders;            // appender names, in order
  std::map<std::string, std::string> parameters;  // element name -> text of each params child
};

struct LogAppenderDefinition {
  std::string name;
  std::string type;
  std::string level;
  std::string minlevel;
  std::string path;
  std::string size;
};

struct LogConfigFile {
  bool has_load = false;
  std::string load;  // text of the first `load` element
  std::vector<LogCategoryDefinition> categories;
  std::vector<LogAppenderDefinition> appenders;
};

// Returns true iff `content` parses as XML with a root element; fills `file` from the root's
// children.
bool ParseLogConfig(const std::string& content, LogConfigFile* file);

}  // namespace zud_base

#endif  // ZUD_BASE_LOG_LOG_CONFIG_H_

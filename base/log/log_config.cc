/*
 * Builds a logger's categories and appenders from an XML file under cfg/log/. AttachXml reads the
 * file, ParseLogConfig turns it into plain definition lists, and LoadLogConfig creates and
 * attaches the categories that a comma-separated list names. The logger is not touched until the
 * whole file has parsed. A category name without a definition fails the attempt and makes
 * AttachXml empty the logger, after which the file's own `load` list may be tried.
 */
#include "log/log_config.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "compat/path_policy.h"
#include "foundation/dir_helper.h"
#include "log/console_appender.h"
#include "log/file_appender.h"
#include "log/zud_log.h"
#include "xml/tinyxml_reader.h"

namespace zud_base {
namespace {

// A default for an appender definition without `size`: large enough that the rollover is rare.
constexpr uint64_t kDefaultLimitMiB = 10;

bool Named(const TiXmlElement* element, const char* name) {
  return strcasecmp(element->Value(), name) == 0;
}

// TinyXML gives null for an element without text, and a std::string must not be built from null.
std::string TextOf(const TiXmlElement* element) {
  const char* text = element->GetText();
  return text ? text : "";
}

// Walks the attributes by hand because TinyXML's own lookup is case-sensitive. The first match
// wins, and a missing attribute looks the same as an empty one.
std::string AttributeOf(const TiXmlElement* element, const char* name) {
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    if (strcasecmp(a->Name(), name) == 0) return a->Value();
  }
  return "";
}

std::string SkipOneSeparator(const char* path) {
  return IsPathSeparator(*path) ? path + 1 : path;
}

// Later definitions of a name win, so the search runs from the end.
template <typename Definition>
const Definition* FindLast(const std::vector<Definition>& definitions, const std::string& name) {
  for (auto it = definitions.rbegin(); it != definitions.rend(); ++it) {
    if (strcasecmp(it->name.c_str(), name.c_str()) == 0) return &*it;
  }
  return nullptr;
}

Appender* CreateFromDefinition(const LogAppenderDefinition& definition,
                               const std::string& program_folder) {
  int level;
  bool above;
  // `level` wins when both words are given. With neither, the empty `minlevel` becomes kLogDebug
  // with `above` true.
  if (!definition.level.empty()) {
    level = LogLevelFromWord(definition.level.c_str());
    above = false;
  } else {
    level = LogLevelFromWord(definition.minlevel.c_str());
    above = true;
  }
  if (strcasecmp(definition.type.c_str(), "file") == 0) {
    // A file appender needs a file; a definition without one creates nothing.
    if (definition.path.empty()) return nullptr;
    std::string path = definition.path;
    // A colon marks a full path, which is used as it stands. Otherwise "/net/a.log" becomes
    // program_folder + "log/net/a.log"; no separator is added after the folder, so it must already
    // end with one.
    if (path.find(':') == std::string::npos) {
      path = program_folder + "log/" + SkipOneSeparator(path.c_str());
    }
    uint64_t limit = kDefaultLimitMiB * 1048576ull;
    if (!definition.size.empty()) {
      // The size counts whole MiB: "5" gives 5242880 bytes. Parsing stops at the first character
      // that is not a digit, so text without leading digits gives 0.
      limit = std::strtoull(definition.size.c_str(), nullptr, 10) * 1048576ull;
    }
    return FileAppender::CreateAppender(definition.name.c_str(), level, above, path.c_str(),
                                        limit);
  }
  if (strcasecmp(definition.type.c_str(), "console") == 0) {
    return ConsoleAppender::CreateAppender(definition.name.c_str(), level, above);
  }
  // An unknown type yields null, which AttachAppender ignores.
  return nullptr;
}

}  // namespace

// `file` is reset only once a root element is found, so a failed parse leaves the caller's data as
// it was. Root children with other names are ignored.
bool ParseLogConfig(const std::string& content, LogConfigFile* file) {
  TiXmlDocument document;
  if (!ParseTinyXml(content.data(), content.size(), document, TIXML_ENCODING_UNKNOWN)) return false;
  const TiXmlElement* root = document.FirstChildElement();
  if (!root) return false;
  *file = LogConfigFile();
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (Named(e, "load")) {
      // The flag is kept apart from the text so that an empty first `load` still blocks later
      // ones.
      if (!file->has_load) file->load = TextOf(e);
      file->has_load = true;
    } else if (Named(e, "category")) {
      LogCategoryDefinition definition;
      definition.name = AttributeOf(e, "name");
      for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (Named(c, "appender")) {
          definition.appenders.push_back(TextOf(c));
        } else if (Named(c, "params")) {
          for (const TiXmlElement* p = c->FirstChildElement(); p; p = p->NextSiblingElement()) {
            // A repeated parameter element overwrites the earlier text; unlike the element names
            // above, these keys keep their letter case.
            definition.parameters[p->Value()] = TextOf(p);
          }
        }
      }
      file->categories.push_back(std::move(definition));
    } else if (Named(e, "appender")) {
      // The values are positional and must follow the field order of LogAppenderDefinition.
      file->appenders.push_back({AttributeOf(e, "name"), AttributeOf(e, "type"),
                                 AttributeOf(e, "level"), AttributeOf(e, "minlevel"),
                                 AttributeOf(e, "path"), AttributeOf(e, "size")});
    }
  }
  return true;
}

namespace {

// One load attempt: `names` null means the file's own `load` list.
bool LoadLogConfig(ZudLog* logger, const LogConfigFile& file, const char* names,
                   const std::string& program_folder, bool* dropped) {
  const std::string list = names ? names : file.load;
  // An empty list fails without setting `dropped`, so the logger keeps what it has.
  if (list.empty()) return false;
  const std::vector<LogCategoryDefinition>& categories = file.categories;
  const std::vector<LogAppenderDefinition>& appenders = file.appenders;
  if (categories.empty() || appenders.empty()) return false;

  std::vector<std::string> wanted;
  size_t start = 0;
  // Splits at commas without trimming: "a, b" gives "a" and " b", and a trailing comma adds an
  // empty name that is looked up like the others.
  for (;;) {
    size_t comma = list.find(',', start);
    wanted.push_back(list.substr(start, comma == std::string::npos ? std::string::npos
                                                                   : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }

  // Records reach categories and appenders from the last attached to the first, so attaching
  // from the end of each list makes them see records in the file's order.
  for (auto name = wanted.rbegin(); name != wanted.rend(); ++name) {
    // The walk runs backwards, so for "a,x,b" with x undefined, b is already attached when the
    // attempt fails. `dropped` tells the caller to clear such leftovers.
    const LogCategoryDefinition* definition = FindLast(categories, *name);
    if (!definition) {
      *dropped = true;
      return false;
    }
    Category* category = logger->GetCategoryIns(definition->name.c_str());
    if (!category) continue;
    logger->AttachCategory(category);
    for (const auto& parameter : definition->parameters) {
      category->SetParameter(parameter.first.c_str(), parameter.second.c_str());
    }
    for (auto a = definition->appenders.rbegin(); a != definition->appenders.rend(); ++a) {
      const LogAppenderDefinition* appender = FindLast(appenders, *a);
      // Unlike an unknown category, an unknown appender name is skipped and the load goes on.
      if (!appender) continue;
      category->AttachAppender(CreateFromDefinition(*appender, program_folder));
    }
  }
  return true;
}

}  // namespace

bool ZudLog::AttachXml(const char* file, const char* category, bool fallback) {
  // A colon is refused, so the name stays relative to cfg/log/.
  if (!file || std::string(file).find(':') != std::string::npos) return false;
  std::string program_folder;
  if (!DirHelper::GetExeDir(program_folder)) return false;
  std::string path = program_folder + "cfg/log/" + SkipOneSeparator(file);
  struct stat st;
  if (stat(ToNativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string content;
  if (!ReadXmlFile(path, content)) return false;

  LogConfigFile parsed;
  if (!ParseLogConfig(content, &parsed)) return false;
  bool dropped = false;
  bool loaded = LoadLogConfig(this, parsed, category, program_folder, &dropped);
  // This removes all categories of the logger, including those attached before this call.
  if (dropped) DropCategories();
  // Without `category` the first attempt already used the `load` list, so a second one would only
  // repeat it.
  if (!loaded && category && fallback) {
    dropped = false;
    loaded = LoadLogConfig(this, parsed, nullptr, program_folder, &dropped);
    if (dropped) DropCategories();
  }
  return loaded;
}

}  // namespace zud_base

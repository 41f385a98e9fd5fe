// Every load-time object of the library, in the order in which it must be built. C++ builds
// the objects of one translation unit in definition order and destroys them in reverse, so
// the order is fixed here and nowhere else; a subsystem adds its object at its number.
// A LoadTimeMark follows each object: it reports the object's number, built right after the
// object and torn down right before it, to a load observer when the host process has one.
// Objects whose destruction frees what they hold are KeptUntilUnload: any thread may use them
// while the C library's exit runs, so they go at unload only. A lock's destruction frees
// nothing.
#include "library_globals.h"

#include <map>

#include "foundation/gpath.h"
#include "foundation/high_timer.h"
#include "foundation/library_end.h"
#include "foundation/zud_timer.h"
#include "log/wnd_appender.h"
#include "log/zud_log.h"
#include "storage/table_schema.h"

// Defined by a process that wants to watch the load order (the library's own tests do);
// absent everywhere else.
extern "C" __attribute__((weak, visibility("default"))) void zud_base_load_event(int order,
                                                                                 int built);

namespace {

class LoadTimeMark {
 public:
  explicit LoadTimeMark(int order) : order_(order) { Note(1); }
  ~LoadTimeMark() { Note(0); }
  LoadTimeMark(const LoadTimeMark&) = delete;
  LoadTimeMark& operator=(const LoadTimeMark&) = delete;

 private:
  void Note(int built) const {
    if (zud_base_load_event) zud_base_load_event(order_, built);
  }
  int order_;
};

constexpr unsigned kSpinCount = 4000;

}  // namespace

namespace zud_base {

static CriticalSection config_manager_creation_lock(kSpinCount);
static LoadTimeMark mark_1(1);
static CriticalSection config_operater_creation_lock(kSpinCount);
static LoadTimeMark mark_2(2);
static CriticalSection path_manager_creation_lock(kSpinCount);
static LoadTimeMark mark_3(3);
static CriticalSection system_config_creation_lock(kSpinCount);
static LoadTimeMark mark_4(4);
static CriticalSection rule_engine_creation_lock(kSpinCount);
static LoadTimeMark mark_5(5);
KeptUntilUnload<ZudTimerTable> ZudTimer::m_mTimer(10);
static LoadTimeMark mark_6(6);
static CriticalSection default_logger_creation_lock(kSpinCount);
static LoadTimeMark mark_7(7);
static CriticalSection log_file_registry_creation_lock(kSpinCount);
static LoadTimeMark mark_8(8);
KeptUntilUnload<std::map<WndAppender*, void*>> WndAppender::wnd_appenders_;
static LoadTimeMark mark_9(9);
CriticalSection WndAppender::wnd_appenders_cs_(kSpinCount);
static LoadTimeMark mark_10(10);
static KeptUntilUnload<ZudLog> file_classes_logger;
static LoadTimeMark mark_11(11);
static CriticalSection file_system_creation_lock(kSpinCount);
static LoadTimeMark mark_13(13);
static CriticalSection time_format_lock(0);
static LoadTimeMark mark_14(14);
int64_t CHighTimer::m_llFrequency = 0;
int CHighTimer::m_bHighTick = CHighTimer::QueryFrequency(&CHighTimer::m_llFrequency);
static LoadTimeMark mark_15(15);
static KeptUntilUnload<const GPath> dot_path(".");
static LoadTimeMark mark_16(16);
static KeptUntilUnload<const GPath> dot_dot_path("..");
static LoadTimeMark mark_17(17);
static KeptUntilUnload<TableSchemaPool> table_schema_pool;
static LoadTimeMark mark_18(18);
static CriticalSection crc32_creation_lock(kSpinCount);
static LoadTimeMark mark_19(19);
static CriticalSection pinyin_creation_lock(kSpinCount);
static LoadTimeMark mark_20(20);

CriticalSection& ConfigManagerCreationLock() { return config_manager_creation_lock; }
CriticalSection& ConfigOperaterCreationLock() { return config_operater_creation_lock; }
CriticalSection& PathManagerCreationLock() { return path_manager_creation_lock; }
CriticalSection& SystemConfigCreationLock() { return system_config_creation_lock; }
CriticalSection& RuleEngineCreationLock() { return rule_engine_creation_lock; }
CriticalSection& DefaultLoggerCreationLock() { return default_logger_creation_lock; }
CriticalSection& LogFileRegistryCreationLock() { return log_file_registry_creation_lock; }
ZudLog& FileClassesLogger() { return file_classes_logger.get(); }
CriticalSection& FileSystemCreationLock() { return file_system_creation_lock; }
CriticalSection& TimeFormatLock() { return time_format_lock; }
TableSchemaPool& TableSchemaRegistry() { return table_schema_pool.get(); }
CriticalSection& Crc32CreationLock() { return crc32_creation_lock; }
CriticalSection& PinYinCreationLock() { return pinyin_creation_lock; }
const GPath& DotPath() { return dot_path.get(); }
const GPath& DotDotPath() { return dot_dot_path.get(); }

}  // namespace zud_base

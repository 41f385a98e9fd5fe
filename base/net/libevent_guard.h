// libevent inside a library that must never end its host process. libevent prints its
// messages to the standard error and calls exit() on a fatal error, such as a new event base
// that finds no descriptor for its signal pair. Here its log goes to the library's loggers,
// and a fatal error while a base is made abandons that base instead of the process.
// Thread-safe: any thread; the callbacks are installed once per process.
#ifndef ZUD_BASE_NET_LIBEVENT_GUARD_H_
#define ZUD_BASE_NET_LIBEVENT_GUARD_H_

struct event_base;

namespace zud_base {

class ZudLog;

// Switches libevent to POSIX threads and installs the library's log and fatal callbacks;
// returns true iff the threading is set up. The work is done on the first call only.
bool SetUpLibevent();

// Sends libevent's messages on the calling thread to `log` (the default logger when null)
// while the scope lives.
class LibeventLogScope {
 public:
  explicit LibeventLogScope(ZudLog* log);
  ~LibeventLogScope();
  LibeventLogScope(const LibeventLogScope&) = delete;
  LibeventLogScope& operator=(const LibeventLogScope&) = delete;

 private:
  ZudLog* previous_;
};

// Returns true iff the process can open `count` more descriptors now.
bool DescriptorsAvailable(int count);

// Returns a new event base, or null when libevent could not make one: also when libevent met a
// fatal error on the way, whose message has gone to the calling thread's log.
event_base* NewEventBase();

}  // namespace zud_base

#endif  // ZUD_BASE_NET_LIBEVENT_GUARD_H_

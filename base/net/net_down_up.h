// NetDownUp: downloads one URL at a time over HTTP(S) or FTP into a disk file, on a thread of
// its own, through libcurl: the proxy of the stock-driver settings (registry key
// Software\VAVOVE\Config\ of the current user), resume through a side file (the target's name
// followed by "_flag"), a number of attempts 3 s apart, a data callback that can stop the
// download and a finish callback. Every callback runs on the download thread.
// Not thread-safe: settings, callbacks and DownUrl belong to one thread and must not change
// while a download runs. Destroying the object stops a running download and waits for its
// thread, unless it is destroyed from one of its own callbacks.
#ifndef ZUD_BASE_NET_NET_DOWN_UP_H_
#define ZUD_BASE_NET_NET_DOWN_UP_H_

#include <cstdint>
#include <memory>

#include "zud_export.h"

namespace netdownup {

enum Down_Fin_Status { DOWN_FIN_FAIL = 0, DOWN_FIN_SUCCESS = 1 };

// Receives `length` bytes; `received` counts the file so far, `total` the announced size.
// Returning anything else than `length` stops the download without further attempts.
typedef int (*DownDataCallback)(void* data, unsigned long length, uint64_t received, uint64_t total,
                                void* context);
typedef void (*DownFinCallback)(const char* url, Down_Fin_Status status, void* context);

class ZUD_BASE_EXPORT NetDownUp {
 public:
  NetDownUp();
  ~NetDownUp();
  // Two copies would share one download state.
  NetDownUp(const NetDownUp&) = delete;
  NetDownUp& operator=(const NetDownUp&) = delete;

  // Creates the state once: reads the proxy settings and prepares libcurl. Returns true iff
  // the transfer handle exists; later calls return true at once.
  bool Init();
  // Copies the proxy settings out; `address` holds at least 20 bytes, `user` and `password`
  // at least 16.
  void GetProxySetting(int& type, char* address, int& port, bool& auth, char* user, char* password);
  // Replaces the proxy settings for the next download (type -1 none, 0 HTTP, 4 SOCKS4,
  // 5 SOCKS5); texts are cut to 19, 15 and 15 characters.
  void ApplyProxySetting(int type, const char* address, int port, bool auth, const char* user,
                         const char* password);
  void SetDownDataCallback(DownDataCallback data, void* dataContext, DownFinCallback finish,
                           void* finishContext);
  // Starts downloading `url` into `file`; `flag` names this version of the file, so that a
  // later call with the same flag resumes. `timeout` is in seconds for one transfer. Returns
  // false when a download runs, the URL is null or the thread cannot start.
  bool DownUrl(const char* url, int timeout, int attempts, const char* file, const char* flag);

  struct State;

 private:
  std::shared_ptr<State> state_;  // shared with the running download thread
  bool initialised_;
};

}  // namespace netdownup

#endif  // ZUD_BASE_NET_NET_DOWN_UP_H_

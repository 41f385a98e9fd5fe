/*
 * Fetches one URL at a time into a file on a detached thread, with retries and resume through
 * libcurl. The working state is owned jointly by the object and the running thread, so either may
 * end first. Init creates that state and has to come before the other calls, which do nothing or
 * fail without it. DownUrl takes the busy slot, stores the request and starts the thread; the
 * thread runs the attempts, while libcurl calls back with headers, body and progress, and then
 * reports to the finish callback. The mutex guards the busy flag, thread count and thread id.
 */
#include "net/net_down_up.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "compat/event.h"
#include "compat/file_handle.h"
#include "compat/ini_file.h"
#include "compat/registry.h"
#include "foundation/file_helper.h"

using zud_base::FileHelper;

namespace netdownup {
namespace {

const char kProxyKey[] = "Software\\VAVOVE\\Config\\";
constexpr uint32_t kRetryDelayMs = 3000;

// Fills the whole buffer with zeros first, so the text is terminated even when cut: a size of 16
// keeps 15 characters. A null source gives an empty text.
void CopyCut(char* to, size_t size, const char* from) {
  std::memset(to, 0, size);
  if (from) std::strncpy(to, from, size - 1);
}

// Parses the leading decimal digits after optional blanks; 0 when there are none.
uint64_t ParseNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  uint64_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + static_cast<uint64_t>(*text++ - '0');
  return value;
}

}  // namespace

// Everything a download needs, kept apart from NetDownUp because the thread may outlive that
// object. The request fields are written while the busy slot is held and before the thread starts,
// so they need no lock.
struct __attribute__((visibility("hidden"))) NetDownUp::State {
  ~State() {
    // The handle has to go before the global cleanup, which balances the curl_global_init made in
    // Init.
    if (curl) curl_easy_cleanup(curl);
    curl_global_cleanup();
  }

  DownDataCallback data_callback = nullptr;
  void* data_context = nullptr;
  DownFinCallback finish_callback = nullptr;
  void* finish_context = nullptr;
  // -1 means no proxy; other values go to libcurl unchanged as its proxy type, so they must match
  // its numbering.
  int proxy_type = -1;
  char proxy_address[20] = {};
  int proxy_port = 0;
  bool proxy_auth = false;
  char proxy_user[16] = {};
  char proxy_password[16] = {};  // memory only: never logged or written

  CURL* curl = nullptr;
  std::string url, file, flag;
  int timeout = 0;
  int attempts = 1;
  int output = -1;
  // Counts resumed bytes as well as new ones, so it is both the figure given to the data callback
  // and the resume point of the next attempt.
  uint64_t received = 0;
  // Stays 0 while the server has announced no size.
  uint64_t total = 0;
  int protocol = 0;          // 0 HTTP, 1 anything else (FTP)
  uint64_t resume_sent = 0;  // resume point asked of the server in this attempt
  bool status_seen = false;  // this attempt's answer carries the body we asked for
  bool http_failed = false;  // this attempt's answer is an HTTP error: no use retrying

  std::mutex mutex;
  std::condition_variable idle;
  bool busy = false;                // guarded by mutex: a download runs; DownUrl refused
  int threads = 0;                  // guarded by mutex: download threads not yet ended
  std::thread::id download_thread;  // guarded by mutex
  // Set when the owner is destroyed and not cleared again; the attempt loop, OnWrite and
  // OnProgress all look at it.
  std::atomic<bool> cancel{false};
  zud_base::Event wake{true, false};  // cuts the wait between attempts short on cancel

  void ReadProxyFromRegistry();
  void Run();
  bool RunAttempts();
  bool OpenOutput();
  void CloseOutput();
  void SetOptions();
  std::string SideFile() const { return file + "_flag"; }
  void DeleteSideFile() const;
  void WriteSideFile() const;
  bool SideFileMatches() const;

  static size_t OnWrite(char* data, size_t size, size_t count, void* arg);
  static size_t OnHeader(char* data, size_t size, size_t count, void* arg);
  static int OnProgress(void* arg, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

// Without the key or its ConnectType value the defaults stay: type -1, hence a direct connection.
void NetDownUp::State::ReadProxyFromRegistry() {
  uint32_t connect = 0;
  if (!zud_base::RegistryKeyExists(kProxyKey) ||
      !zud_base::RegistryQueryDword(kProxyKey, "ConnectType", &connect)) {
    return;
  }
  // The stored choice is not libcurl's number: 1 becomes HTTP (0), 2 and 3 become SOCKS4 (4), and
  // 4 becomes SOCKS5 (5).
  switch (connect) {
    case 1:
      proxy_type = 0;
      break;
    case 2:
    case 3:
      proxy_type = 4;
      break;
    case 4:
      proxy_type = 5;
      break;
    default:
      proxy_type = -1;
      break;
  }
  uint32_t auth = 0;
  proxy_auth = zud_base::RegistryQueryDword(kProxyKey, "UserAuth", &auth) && auth != 0;
  zud_base::RegistryQueryString(kProxyKey, "ProxyAddr", proxy_address, sizeof proxy_address);
  // The port is stored as text, so "8080" becomes 8080; a missing or empty value leaves the port
  // at 0.
  char port[8] = {};
  if (zud_base::RegistryQueryString(kProxyKey, "ProxyPort", port, sizeof port) && port[0]) {
    proxy_port = std::atoi(port);
  }
  zud_base::RegistryQueryString(kProxyKey, "UserName", proxy_user, sizeof proxy_user);
  zud_base::RegistryQueryString(kProxyKey, "Password", proxy_password, sizeof proxy_password);
}

// Runs before each transfer. The reset drops the options of the previous attempt, so the URL and
// resume point must be set after this call, as RunAttempts does.
void NetDownUp::State::SetOptions() {
  curl_easy_reset(curl);
  if (proxy_type != -1) {
    char proxy[64];
    // At most 19 characters, a colon and 11 for any int make 31, which fits the buffer. libcurl
    // copies the text, so the local array may go out of scope.
    std::snprintf(proxy, sizeof proxy, "%s:%d", proxy_address, proxy_port);
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(proxy_type));
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy);
    if (proxy_auth) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy_user);
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy_password);
    }
  } else {
    // No proxy means none, not one picked up from the environment.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
  }
  // Other schemes that libcurl may support, such as file, are refused.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
  // Keeps a proxy's reply to CONNECT away from OnHeader, which would otherwise take its status
  // line for the server's answer.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // libcurl must not use signals for its timeouts here, since the transfer runs on a thread of a
  // larger process.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  // A null port setting keeps FTP in passive mode; with EPSV off the plain PASV command is used.
  curl_easy_setopt(curl, CURLOPT_FTPPORT, static_cast<char*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPRT, 0L);
  // Limits one whole transfer, not the sum of the attempts; 0 means no limit.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout));
  // The progress hook prints nothing; it only lets a destruction stop a stalled transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &State::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &State::OnWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &State::OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_TIMECONDITION, static_cast<long>(CURL_TIMECOND_NONE));
}

void NetDownUp::State::DeleteSideFile() const {
  std::string side = SideFile();
  struct stat st;
  if (::stat(side.c_str(), &st) != 0) return;
  ::chmod(side.c_str(), st.st_mode | S_IWUSR);
  ::unlink(side.c_str());
}

// The result of the save is not checked: without a side file a later call simply starts at the
// first byte.
void NetDownUp::State::WriteSideFile() const {
  zud_base::IniFile ini;
  ini.Set("flag", "flag", flag);
  ini.Save(SideFile(), 0644);
}

// A missing file or entry counts as no match. Case is ignored, so "V2" matches a stored "v2".
bool NetDownUp::State::SideFileMatches() const {
  zud_base::IniFile ini;
  std::string stored;
  return ini.Load(SideFile()) && ini.Get("flag", "flag", &stored) &&
         strcasecmp(stored.c_str(), flag.c_str()) == 0;
}

// With bytes to keep, the existing file is opened; otherwise the file is created along with its
// folders. The descriptor then belongs to this state until CloseOutput.
bool NetDownUp::State::OpenOutput() {
  void* handle = nullptr;
  if (received > 0) {
    uint64_t size = 0;
    if (!FileHelper::OpenFile(file.c_str(), &size, &handle)) return false;
  } else if (!FileHelper::CreateDirFile(file.c_str(), true, &handle)) {
    return false;
  }
  output = zud_base::FdFromHandle(handle);
  return output >= 0;
}

void NetDownUp::State::CloseOutput() {
  if (output >= 0) zud_base::CloseFileHandle(zud_base::HandleFromFd(output));
  output = -1;
}

// libcurl hands over one header line per call, and a return other than the line's size aborts the
// transfer.
size_t NetDownUp::State::OnHeader(char* data, size_t size, size_t count, void* arg) {
  State* s = static_cast<State*>(arg);
  size_t n = size * count;
  if (s->url.empty()) return 0;
  std::string line(data, n);
  if (s->protocol == 0) {
    if (line.compare(0, 5, "HTTP/") == 0) {
      // A new answer (a redirect or a final one): judge its status afresh.
      size_t space = line.find(' ');
      // For "HTTP/1.1 206 Partial Content" the number after the first blank gives 206; a line
      // without a blank gives 0, which is not accepted.
      int code = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
      s->status_seen = false;
      s->http_failed = code >= 400;
      s->total = 0;
      // A partial answer is what a resumed request asks for.
      s->status_seen = code == 200 || (code == 206 && s->resume_sent > 0);
    } else if (line.size() > 15 && strncasecmp(line.c_str(), "Content-Length:", 15) == 0) {
      // With 1000 bytes kept and a Content-Length of 500, the total becomes 1500. On a fresh start
      // the resume point is 0 and the length stands alone.
      uint64_t length = ParseNumber(line.c_str() + 15);
      // A partial answer announces only what is left of the file.
      s->total = length + (s->received == s->resume_sent ? s->received : 0);
    }
  } else if (line.compare(0, 4, "213 ") == 0) {
    // FTP's size reply gives the whole file, so the resumed part is not added.
    s->total = ParseNumber(line.c_str() + 4);
  }
  return n;
}

// Any return other than the size offered makes libcurl end with CURLE_WRITE_ERROR, which
// RunAttempts treats as final.
size_t NetDownUp::State::OnWrite(char* data, size_t size, size_t count, void* arg) {
  State* s = static_cast<State*>(arg);
  size_t n = size * count;
  if (s->cancel.load()) return 0;
  // Keeps the body of an error page or redirect out of the target file.
  if (s->protocol == 0 && !s->status_seen) return 0;
  if (s->output >= 0) {
    size_t done = 0;
    // write may take fewer bytes than asked, so the rest is offered again.
    while (done < n) {
      ssize_t w = ::write(s->output, data + done, n - done);
      if (w <= 0) return 0;
      done += static_cast<size_t>(w);
    }
  }
  // Counted once the block is on its way to disk and before the callback, so the callback's figure
  // includes this block.
  s->received += n;
  if (!s->data_callback) return n;
  int r =
      s->data_callback(data, static_cast<unsigned long>(n), s->received, s->total, s->data_context);
  return r >= 0 ? static_cast<size_t>(r) : 0;
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK.
int NetDownUp::State::OnProgress(void* arg, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<State*>(arg)->cancel.load() ? 1 : 0;
}

// Returns true once a transfer completes with an accepted answer. On failure the side file stays,
// so a later call with the same flag can resume.
bool NetDownUp::State::RunAttempts() {
  protocol = strncasecmp(url.c_str(), "HTTP", 4) == 0 ? 0 : 1;
  received = 0;
  total = 0;
  // Existing bytes are trusted only if the side file names the same version; otherwise the
  // download starts from 0.
  if (!file.empty() && !flag.empty() && SideFileMatches()) {
    uint64_t size = 0;
    if (FileHelper::GetAFileSize(file.c_str(), size)) received = size;
  }
  bool restart = false;
  // With attempts of 0 or less no transfer is made and the download is reported as failed.
  for (int attempt = 0; attempt < attempts && !cancel.load(); ++attempt) {
    if (attempt > 0 && !restart) {
      wake.Wait(kRetryDelayMs);
      if (cancel.load()) break;
    }
    restart = false;
    // A side file left from another flag must not vouch for the bytes written now, even when this
    // call has no flag.
    DeleteSideFile();
    if (!OpenOutput()) return false;
    // Written once the output exists, so that its folders exist too.
    if (!flag.empty()) WriteSideFile();
    if (curl && !url.empty()) {
      SetOptions();
      status_seen = false;
      http_failed = false;
      resume_sent = received;
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(received));
      CURLcode code = curl_easy_perform(curl);
      if (code == CURLE_RANGE_ERROR && resume_sent > 0) {
        // The server ignores ranges: the file starts again from its first byte, at once and
        // without spending an attempt.
        CloseOutput();
        received = 0;
        restart = true;
        // Cancels the loop's increment: attempt 1 drops to 0 and comes back as 1. The restart flag
        // skips the delay, and the resume point of 0 keeps this branch from repeating at once.
        --attempt;
        continue;
      }
      bool answered = protocol != 0 || status_seen;
      if (code == CURLE_OK && answered) {
        DeleteSideFile();
        CloseOutput();
        return true;
      }
      // A refusal by the data handler, a stop or an HTTP error answer ends the download.
      if (code == CURLE_WRITE_ERROR || code == CURLE_ABORTED_BY_CALLBACK || http_failed ||
          (code == CURLE_OK && !answered)) {
        CloseOutput();
        return false;
      }
    }
    CloseOutput();
  }
  return false;
}

// Body of the download thread.
void NetDownUp::State::Run() {
  bool ok = RunAttempts();
  CloseOutput();
  // Copied before the slot is freed, because a new DownUrl overwrites the field.
  std::string done_url = url;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Freed before the finish callback, so that the callback can itself start the next download.
    busy = false;
  }
  if (finish_callback) {
    finish_callback(done_url.c_str(), ok ? DOWN_FIN_SUCCESS : DOWN_FIN_FAIL, finish_context);
  }
}

NetDownUp::NetDownUp() : initialised_(false) {}

// Cancels first and wakes the retry delay, then waits until no download thread is left. From a
// callback it does not wait, as the thread would wait for itself; the thread's own share keeps the
// state alive until it ends.
NetDownUp::~NetDownUp() {
  if (!state_) return;
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->cancel.store(true);
  state_->wake.Set();
  if (state_->threads > 0 && state_->download_thread != std::this_thread::get_id()) {
    state_->idle.wait(lock, [this] { return state_->threads == 0; });
  }
}

bool NetDownUp::Init() {
  if (initialised_) return true;
  state_ = std::make_shared<State>();
  state_->ReadProxyFromRegistry();
  curl_global_init(CURL_GLOBAL_ALL);
  state_->curl = curl_easy_init();
  initialised_ = true;
  return state_->curl != nullptr;
}

// Leaves every output untouched before Init; null text pointers are skipped.
void NetDownUp::GetProxySetting(int& type, char* address, int& port, bool& auth, char* user,
                                char* password) {
  if (!state_) return;
  type = state_->proxy_type;
  port = state_->proxy_port;
  auth = state_->proxy_auth;
  if (address) CopyCut(address, 20, state_->proxy_address);
  if (user) CopyCut(user, 16, state_->proxy_user);
  if (password) CopyCut(password, 16, state_->proxy_password);
}

void NetDownUp::ApplyProxySetting(int type, const char* address, int port, bool auth,
                                  const char* user, const char* password) {
  if (!state_) return;
  state_->proxy_type = type;
  state_->proxy_port = port;
  state_->proxy_auth = auth;
  CopyCut(state_->proxy_address, sizeof state_->proxy_address, address);
  CopyCut(state_->proxy_user, sizeof state_->proxy_user, user);
  CopyCut(state_->proxy_password, sizeof state_->proxy_password, password);
}

void NetDownUp::SetDownDataCallback(DownDataCallback data, void* dataContext,
                                    DownFinCallback finish, void* finishContext) {
  if (!state_) return;
  state_->data_callback = data;
  state_->data_context = dataContext;
  state_->finish_callback = finish;
  state_->finish_context = finishContext;
}

// Returning true means only that the thread has started; the outcome comes through the finish
// callback.
bool NetDownUp::DownUrl(const char* url, int timeout, int attempts, const char* file,
                        const char* flag) {
  if (!state_ || !url) return false;
  std::shared_ptr<State> s = state_;
  {
    std::lock_guard<std::mutex> lock(s->mutex);
    if (s->busy) return false;
    s->busy = true;
    // Counted here rather than in the thread, so a destructor that runs before the thread gets
    // going still waits for it.
    ++s->threads;
  }
  s->url = url;
  s->timeout = timeout;
  s->attempts = attempts;
  s->file = file ? file : "";
  s->flag = flag ? flag : "";
  s->wake.Reset();
  try {
    // The lambda holds its own share of the state, which is what allows the thread to be detached.
    std::thread([s] {
      {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->download_thread = std::this_thread::get_id();
      }
      s->Run();
      std::lock_guard<std::mutex> lock(s->mutex);
      --s->threads;
      // A download started from the finish callback may have taken the slot already.
      if (s->download_thread == std::this_thread::get_id()) s->download_thread = std::thread::id();
      s->idle.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> lock(s->mutex);
    // No thread exists, so the slot and the count are given back here; the finish callback is not
    // called.
    s->busy = false;
    --s->threads;
    return false;
  }
  return true;
}

}  // namespace netdownup

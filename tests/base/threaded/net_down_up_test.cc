#include "net/net_down_up.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../http_test_server.h"
#include "../log_test_util.h"
#include "../wait_util.h"
#include "compat/event.h"
#include "compat/ini_file.h"
#include "compat/registry.h"
#include "gtest/gtest.h"

namespace zud_base {
namespace {

using netdownup::DOWN_FIN_FAIL;
using netdownup::Down_Fin_Status;
using netdownup::DOWN_FIN_SUCCESS;
using netdownup::NetDownUp;
using testing_log::FileExists;
using testing_log::ReadFile;
using testing_log::ScratchFolder;
using testing_log::WriteFile;
using testing_net::TestHttpServer;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileSize = 1536 * 1024;
constexpr size_t kCut = 1024 * 1024;

// What the callbacks saw, written on the download thread.
struct Outcome {
  Event done{true, false};
  std::atomic<int> status{-1};
  std::atomic<int> chunks{0};
  std::atomic<uint64_t> last_received{0};
  std::atomic<uint64_t> last_total{0};
  std::atomic<int> stop_after{-1};  // the data callback returns 0 at this chunk
  std::mutex mutex;
  std::string url;

  static int OnData(void*, unsigned long length, uint64_t received, uint64_t total, void* ctx) {
    auto* o = static_cast<Outcome*>(ctx);
    o->last_received = received;
    o->last_total = total;
    if (o->chunks++ == o->stop_after.load()) return 0;
    return static_cast<int>(length);
  }
  static void OnFinish(const char* url, Down_Fin_Status status, void* ctx) {
    auto* o = static_cast<Outcome*>(ctx);
    {
      std::lock_guard<std::mutex> lock(o->mutex);
      o->url = url;
    }
    o->status = status;
    o->done.Set();
  }
};

class DownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings never carry over: the registry lives in the scratch folder.
    setenv("XDG_CONFIG_HOME", (scratch_.path() + "/config").c_str(), 1);
    ASSERT_TRUE(down_.Init());
    down_.SetDownDataCallback(&Outcome::OnData, &out_, &Outcome::OnFinish, &out_);
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  // Runs one download to its end; returns the finish status (-1 when it did not finish).
  int Download(const std::string& path, int attempts, const std::string& flag) {
    out_.done.Reset();
    out_.status = -1;
    out_.chunks = 0;
    if (!down_.DownUrl(server_.Url(path).c_str(), 30, attempts, target_.c_str(), flag.c_str())) {
      return -2;
    }
    if (!out_.done.Wait(30000)) return -1;
    return out_.status.load();
  }

  ScratchFolder scratch_;
  std::string target_ = scratch_.path() + "/sub/dir/quote.dat";
  std::string side_ = target_ + "_flag";
  TestHttpServer server_{kFileSize};
  Outcome out_;
  NetDownUp down_;  // destroyed first: it waits for a running download that reports to out_
};

TEST_F(DownloaderTest, WholeDownloadCreatesFoldersAndRemovesTheSideFile) {
  ASSERT_EQ(Download("/file", 1, "v1"), DOWN_FIN_SUCCESS);
  EXPECT_EQ(ReadFile(target_), server_.content());
  EXPECT_FALSE(FileExists(side_));
  EXPECT_EQ(out_.last_received.load(), kFileSize);
  EXPECT_EQ(out_.last_total.load(), kFileSize) << "content-length read without regard to case";
  std::lock_guard<std::mutex> lock(out_.mutex);
  EXPECT_EQ(out_.url, server_.Url("/file"));
}

TEST_F(DownloaderTest, ACutDownloadKeepsItsSideFileAndResumesWithTheSameFlag) {
  server_.CutOnceAt(kCut);
  ASSERT_EQ(Download("/cut", 1, "v1"), DOWN_FIN_FAIL);
  EXPECT_EQ(ReadFile(target_), server_.content().substr(0, kCut));
  ASSERT_TRUE(FileExists(side_));
  IniFile side;
  ASSERT_TRUE(side.Load(side_));
  std::string flag;
  EXPECT_TRUE(side.Get("flag", "flag", &flag));
  EXPECT_EQ(flag, "v1");

  ASSERT_EQ(Download("/cut", 1, "V1"), DOWN_FIN_SUCCESS) << "the flag compares without case";
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].range, "");
  EXPECT_EQ(requests[1].range, "bytes=" + std::to_string(kCut) + "-");
  EXPECT_EQ(ReadFile(target_), server_.content()) << "the 206 answer is appended";
  EXPECT_EQ(out_.last_received.load(), kFileSize);
  EXPECT_EQ(out_.last_total.load(), kFileSize) << "total counts the resumed part";
  EXPECT_FALSE(FileExists(side_));
}

TEST_F(DownloaderTest, AnotherFlagStartsOverAndRewritesTheSideFile) {
  server_.CutOnceAt(kCut);
  ASSERT_EQ(Download("/cut", 1, "v1"), DOWN_FIN_FAIL);
  server_.CutOnceAt(kCut / 2);
  ASSERT_EQ(Download("/cut", 1, "v2"), DOWN_FIN_FAIL);
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].range, "") << "a file of another version is not resumed";
  EXPECT_EQ(ReadFile(target_), server_.content().substr(0, kCut / 2));
  IniFile side;
  ASSERT_TRUE(side.Load(side_));
  std::string flag;
  side.Get("flag", "flag", &flag);
  EXPECT_EQ(flag, "v2");
}

TEST_F(DownloaderTest, AServerThatIgnoresTheRangeRestartsTheFile) {
  ASSERT_EQ(std::system(("mkdir -p '" + scratch_.path() + "/sub/dir'").c_str()), 0);
  WriteFile(target_, std::string(1000, 'x'));
  IniFile side;
  side.Set("flag", "flag", "v1");
  ASSERT_TRUE(side.Save(side_, 0644));
  ASSERT_EQ(Download("/norange", 1, "v1"), DOWN_FIN_SUCCESS);
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u) << "asked again from the start, within the one attempt";
  EXPECT_EQ(requests[0].range, "bytes=1000-");
  EXPECT_EQ(requests[1].range, "");
  EXPECT_EQ(ReadFile(target_), server_.content()) << "not the old bytes followed by the file";
}

// The target is a C string: text after a NUL in the caller's buffer is no part of it, so the
// file and its side file are named by what comes before the NUL and nothing lands elsewhere.
TEST_F(DownloaderTest, TheTargetNameEndsAtItsNul) {
  const std::string buffer = target_ + std::string(1, '\0') + "/../../../evil.dat";
  out_.done.Reset();
  ASSERT_TRUE(down_.DownUrl(server_.Url("/file").c_str(), 30, 1, buffer.data(), "v1"));
  ASSERT_TRUE(out_.done.Wait(30000));
  EXPECT_EQ(out_.status.load(), DOWN_FIN_SUCCESS);
  EXPECT_EQ(ReadFile(target_), server_.content());
  EXPECT_FALSE(FileExists(side_));
  EXPECT_FALSE(FileExists(scratch_.path() + "/evil.dat"));
  EXPECT_FALSE(FileExists(scratch_.path() + "/sub/evil.dat"));
}

TEST_F(DownloaderTest, NotFoundFailsAtOnceAndKeepsTheSideFile) {
  auto start = Clock::now();
  ASSERT_EQ(Download("/missing", 3, "v1"), DOWN_FIN_FAIL);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500)) << "no retry of an error answer";
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_TRUE(FileExists(side_));
  EXPECT_EQ(ReadFile(target_), "") << "the error page is not the file";
}

TEST_F(DownloaderTest, FailedAttemptsAreRepeatedThreeSecondsApart) {
  ASSERT_EQ(Download("/drop", 3, "v1"), DOWN_FIN_FAIL);
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (size_t i = 1; i < requests.size(); ++i) {
    auto gap =
        std::chrono::duration_cast<std::chrono::milliseconds>(requests[i].at - requests[i - 1].at);
    EXPECT_GE(gap.count(), 2900);
    EXPECT_LT(gap.count(), 6000);
  }
  EXPECT_TRUE(FileExists(side_));
}

TEST_F(DownloaderTest, ADataCallbackThatReturnsZeroStopsWithoutFurtherAttempts) {
  out_.stop_after = 2;
  auto start = Clock::now();
  ASSERT_EQ(Download("/file", 3, "v1"), DOWN_FIN_FAIL);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_EQ(out_.chunks.load(), 3);
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_TRUE(FileExists(side_));
}

TEST_F(DownloaderTest, OneDownloadAtATimeAndNullUrlRefused) {
  EXPECT_FALSE(down_.DownUrl(nullptr, 30, 1, target_.c_str(), "v1"));
  static Event in_callback(true, false);
  static Event release(true, false);
  in_callback.Reset();
  release.Reset();
  down_.SetDownDataCallback(
      [](void*, unsigned long length, uint64_t, uint64_t, void*) -> int {
        in_callback.Set();
        release.Wait(10000);
        return static_cast<int>(length);
      },
      nullptr, &Outcome::OnFinish, &out_);
  ASSERT_TRUE(down_.DownUrl(server_.Url("/file").c_str(), 30, 1, target_.c_str(), "v1"));
  ASSERT_TRUE(in_callback.Wait(10000));
  EXPECT_FALSE(down_.DownUrl(server_.Url("/file").c_str(), 30, 1, target_.c_str(), "v1"));
  release.Set();
  ASSERT_TRUE(out_.done.Wait(30000));
  EXPECT_EQ(out_.status.load(), DOWN_FIN_SUCCESS);
  // The next download is accepted once the finish callback has been reached; polled up to a
  // limit only a fault reaches.
  EXPECT_TRUE(zud_base::testing_wait::WaitUntil(
      [&] { return down_.DownUrl(server_.Url("/file").c_str(), 30, 1, target_.c_str(), "v1"); }));
}

TEST_F(DownloaderTest, DestroyingTheObjectStopsARunningDownload) {
  static Event in_callback(true, false);
  in_callback.Reset();
  auto down = std::make_unique<NetDownUp>();
  ASSERT_TRUE(down->Init());
  down->SetDownDataCallback(
      [](void*, unsigned long length, uint64_t, uint64_t, void*) -> int {
        in_callback.Set();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return static_cast<int>(length);
      },
      nullptr, &Outcome::OnFinish, &out_);
  ASSERT_TRUE(down->DownUrl(server_.Url("/file").c_str(), 30, 3, target_.c_str(), "v1"));
  ASSERT_TRUE(in_callback.Wait(10000));
  auto start = Clock::now();
  down.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(out_.status.load(), DOWN_FIN_FAIL);
}

// The proxy settings of the stock-driver key, read from the registry file at Init.
TEST_F(DownloaderTest, ProxySettingsComeFromTheRegistry) {
  const char* key = "Software\\VAVOVE\\Config\\";
  struct Case {
    uint32_t connect_type;
    int type;
  } cases[] = {{1, 0}, {2, 4}, {3, 4}, {4, 5}, {0, -1}, {9, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connect_type);
    ASSERT_TRUE(RegistrySetDword(key, "ConnectType", c.connect_type));
    ASSERT_TRUE(RegistrySetDword(key, "UserAuth", 1));
    ASSERT_TRUE(RegistrySetString(key, "ProxyAddr", "proxy.example.invalid.long"));
    ASSERT_TRUE(RegistrySetString(key, "ProxyPort", "8080"));
    ASSERT_TRUE(RegistrySetString(key, "UserName", "fake-user"));
    ASSERT_TRUE(RegistrySetString(key, "Password", "fake-password-too-long"));
    NetDownUp down;
    ASSERT_TRUE(down.Init());
    int type = 99, port = 0;
    bool auth = false;
    char address[20], user[16], password[16];
    down.GetProxySetting(type, address, port, auth, user, password);
    EXPECT_EQ(type, c.type);
    EXPECT_STREQ(address, "proxy.example.inval");
    EXPECT_EQ(port, 8080);
    EXPECT_TRUE(auth);
    EXPECT_STREQ(user, "fake-user");
    EXPECT_STREQ(password, "fake-password-t");
  }
  struct stat st;
  ASSERT_EQ(::stat(CurrentUserRegistryFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DownloaderTest, WithoutTheKeyThereIsNoProxy) {
  int type = 99, port = 0;
  bool auth = true;
  char address[20], user[16], password[16];
  down_.GetProxySetting(type, address, port, auth, user, password);
  EXPECT_EQ(type, -1);
  EXPECT_FALSE(auth);
  EXPECT_STREQ(address, "");
}

// An HTTP proxy is asked for the absolute URL, with the credentials as proxy credentials.
TEST_F(DownloaderTest, AnHttpProxyIsUsedWithItsCredentials) {
  down_.ApplyProxySetting(0, "127.0.0.1", server_.port(), true, "fake-user", "fake-pass");
  out_.done.Reset();
  ASSERT_TRUE(down_.DownUrl("http://files.example.invalid/file", 30, 1, target_.c_str(), "v1"));
  ASSERT_TRUE(out_.done.Wait(30000));
  EXPECT_EQ(out_.status.load(), DOWN_FIN_SUCCESS);
  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "http://files.example.invalid/file");
  // "fake-user:fake-pass" in base64.
  EXPECT_EQ(requests[0].proxy_authorization, "Basic ZmFrZS11c2VyOmZha2UtcGFzcw==");
  EXPECT_EQ(ReadFile(target_), server_.content());
}

}  // namespace
}  // namespace zud_base

#include "app/quitonsignal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDebug>
#include <QSocketNotifier>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How long the notice of an overdue exit may take on standard error.
constexpr unsigned kNoticeSeconds = 1;

// The pipe from the handler to the notifier. Made once and never closed, so that a handler that
// runs while an instance goes cannot write into a descriptor that was given out again.
int gPipe[2] = {-1, -1};

// The first signal since the handlers were last installed, 0 before it. Lock-free, so that the
// handlers may use it.
std::atomic<int> gFirstSignal{0};
std::atomic<int> gExitBoundSeconds{QuitOnSignal::kExitBoundSeconds};
static_assert(std::atomic<int>::is_always_lock_free, "used from a signal handler");

void putDefaultAction(int number) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

// The first signal ends the process as it would have without us.
[[noreturn]] void endByTheFirstSignal() {
  const int number = gFirstSignal.load();
  putDefaultAction(number);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(number);
  _exit(128 + number);
}

// The notice of an overdue exit did not go out in time either.
extern "C" void onNoticeOverdue(int) { endByTheFirstSignal(); }

// The exit did not end in time: the first signal ends the process, after a notice on standard
// error if it can take one now. Standard error may be a pipe that nobody reads, on which the
// log's writer is blocked already: the notice is left out then, and a write that blocks all
// the same is cut short by a second alarm. Async-signal-safe: poll, write, sigaction,
// sigprocmask, alarm, raise and _exit only.
extern "C" void onExitOverdue(int) {
  static const char kText[] = "QYOX3: the exit after a signal did not end in time; ending now\n";
  pollfd target = {STDERR_FILENO, POLLOUT, 0};
  if (::poll(&target, 1, 0) == 1 && target.revents == POLLOUT) {
    struct sigaction overdue = {};
    overdue.sa_handler = onNoticeOverdue;
    sigemptyset(&overdue.sa_mask);
    sigaction(SIGALRM, &overdue, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    alarm(kNoticeSeconds);
    const ssize_t written = ::write(STDERR_FILENO, kText, sizeof kText - 1);
    static_cast<void>(written);
  }
  endByTheFirstSignal();
}

// Async-signal-safe: sigaction, alarm, write and lock-free atomics only.
extern "C" void onQuitSignal(int number) {
  const int savedErrno = errno;
  int none = 0;
  if (gFirstSignal.compare_exchange_strong(none, number)) {
    // From now on Ctrl+C pressed again ends the program at once.
    putDefaultAction(SIGINT);
    struct sigaction overdue = {};
    overdue.sa_handler = onExitOverdue;
    sigemptyset(&overdue.sa_mask);
    sigaction(SIGALRM, &overdue, nullptr);
    alarm(static_cast<unsigned>(gExitBoundSeconds.load()));
    const unsigned char byte = static_cast<unsigned char>(number);
    // A pipe that is full already holds a request.
    const ssize_t written = ::write(gPipe[1], &byte, 1);
    static_cast<void>(written);
  }
  errno = savedErrno;
}

void installHandlers() {
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  // The three wait for one another while the handler runs.
  sigemptyset(&action.sa_mask);
  for (int number : kSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) sigaction(number, &action, nullptr);
}

// Reads what the pipe holds; returns the first signal number in it, or 0.
int drainPipe() {
  int first = 0;
  unsigned char bytes[64];
  for (;;) {
    const ssize_t n = ::read(gPipe[0], bytes, sizeof bytes);
    if (n > 0) {
      if (first == 0) first = bytes[0];
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return first;
  }
}

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent), mNotifier(nullptr) {
  static const bool sPipeMade = ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) == 0;
  if (!sPipeMade) {
    qWarning() << "QuitOnSignal: no pipe for the signals, errno" << errno
               << "; SIGTERM, SIGINT and SIGHUP end the program at once";
    return;
  }
  // What an earlier instance left unread is not a request to this one.
  drainPipe();
  mNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(mNotifier, &QSocketNotifier::activated, this, &QuitOnSignal::onPipeReadable);
  gFirstSignal.store(0);
  installHandlers();
}

QuitOnSignal::~QuitOnSignal() {
  if (!isListening()) return;
  for (int number : kSignals) putDefaultAction(number);
}

bool QuitOnSignal::isListening() const { return mNotifier && gFirstSignal.load() == 0; }

int QuitOnSignal::exitBoundSeconds() { return gExitBoundSeconds.load(); }

void QuitOnSignal::setExitBoundSeconds(int seconds) { gExitBoundSeconds.store(qMax(1, seconds)); }

QString QuitOnSignal::nameOf(int signalNumber) {
  switch (signalNumber) {
    case SIGTERM:
      return QStringLiteral("SIGTERM");
    case SIGINT:
      return QStringLiteral("SIGINT");
    case SIGHUP:
      return QStringLiteral("SIGHUP");
    default:
      return QString::number(signalNumber);
  }
}

void QuitOnSignal::onPipeReadable() {
  // The handler writes the first signal only, once per installation.
  const int number = drainPipe();
  if (number != 0) emit quitRequested(number);
}

#include "app/quitonsignal.h"

#include <fcntl.h>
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

// The pipe from the handler to the notifier. Made once and never closed, so that a handler that
// runs while an instance goes cannot write into a descriptor that was given out again.
int gPipe[2] = {-1, -1};

// A signal came since the handlers were last installed. Lock-free, so the handler may set it.
std::atomic<bool> gSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void putDefaultActions() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int number : kSignals) sigaction(number, &action, nullptr);
}

// Async-signal-safe: sigaction, write and a lock-free atomic only.
extern "C" void onQuitSignal(int number) {
  const int savedErrno = errno;
  putDefaultActions();
  gSignalled.store(true);
  const unsigned char byte = static_cast<unsigned char>(number);
  // A pipe that is full already holds a request.
  const ssize_t written = ::write(gPipe[1], &byte, 1);
  static_cast<void>(written);
  errno = savedErrno;
}

bool handlersInstalled() {
  for (int number : kSignals) {
    struct sigaction current = {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != onQuitSignal)
      return false;
  }
  return true;
}

void installHandlers() {
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  // The three wait for one another while the handler runs: one that comes meanwhile finds the
  // default action back.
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
  gSignalled.store(false);
  installHandlers();
}

QuitOnSignal::~QuitOnSignal() {
  if (mNotifier && !gSignalled.load() && handlersInstalled()) putDefaultActions();
}

bool QuitOnSignal::isListening() const {
  return mNotifier && !gSignalled.load() && handlersInstalled();
}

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
  const int number = drainPipe();
  if (number == 0 || mRequested) return;
  mRequested = true;
  emit quitRequested(number);
}

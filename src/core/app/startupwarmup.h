#ifndef STARTUPWARMUP_H
#define STARTUPWARMUP_H

#include <thread>

// Work the first window waits for that needs no application object, done on a thread of its
// own while the GUI thread constructs the application object (the platform plugin and the
// OpenGL driver take most of the start): the session bus connection. The platform's
// accessibility bridge makes it on the GUI thread at the first geometry change of an item;
// without a bus, D-Bus first tries to launch one in a child process, which holds the GUI thread
// while the whole program is forked. Made here, early and beside the GUI thread, the bridge
// finds it (or its failure) ready. (The font configuration stays on the GUI thread: read on a
// thread of its own it costs a heap arena of its own, more memory than the time it saves.)
// Create it first thing in main(), before any other thread exists.
class StartupWarmUp {
 public:
  StartupWarmUp();
  ~StartupWarmUp();  // waits

  StartupWarmUp(const StartupWarmUp&) = delete;
  StartupWarmUp& operator=(const StartupWarmUp&) = delete;

  // Returns once the work is done. Harmless when called again.
  void wait();

 private:
  std::thread mThread;
};

#endif  // STARTUPWARMUP_H

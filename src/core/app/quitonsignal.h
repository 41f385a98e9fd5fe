#ifndef QUITONSIGNAL_H
#define QUITONSIGNAL_H

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a desktop session that ends, Ctrl+C, a closed terminal)
// into quitRequested() on the thread that made the object, so that the program ends through its
// own exit path instead of dying at once with the log's held lines, the settings still to be
// written and the logout lost. The handler only writes the first signal's number into a pipe.
// Signals that come while the program quits leave its exit alone, since the system sends them
// in pairs (an ending session SIGTERM and then SIGHUP, a closed terminal SIGHUP twice); only
// SIGINT, Ctrl+C pressed again, ends it at once. The exit itself is bounded: a process still
// there exitBoundSeconds() after the first signal is ended by that signal's default action,
// whether the object is still there or not, and whatever its standard error does (a notice
// goes there first only if it can take one at once). One instance at a time. Made and used on the
// GUI thread; the handler runs on whichever thread the signal reaches.
class QuitOnSignal : public QObject {
  Q_OBJECT

 public:
  static constexpr int kExitBoundSeconds = 30;

  explicit QuitOnSignal(QObject* parent = nullptr);
  // Puts the default action of the three signals back, unless one came already: then its
  // handlers stay through the rest of the exit.
  ~QuitOnSignal() override;

  // Returns true iff the handlers are installed and no signal has come yet.
  bool isListening() const;

  // How long the exit may take after the first signal; kExitBoundSeconds unless set. Takes
  // effect for a signal that comes later.
  static int exitBoundSeconds();
  static void setExitBoundSeconds(int seconds);

  // "SIGTERM", "SIGINT" or "SIGHUP"; the number for any other signal.
  static QString nameOf(int signalNumber);

 signals:
  // The first signal came; emitted once, from the event loop of the object's thread.
  void quitRequested(int signalNumber);

 private:
  void onPipeReadable();

  QSocketNotifier* mNotifier;  // child; reads the pipe's end
};

#endif  // QUITONSIGNAL_H

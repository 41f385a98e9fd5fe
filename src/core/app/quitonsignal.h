#ifndef QUITONSIGNAL_H
#define QUITONSIGNAL_H

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a desktop session that ends, Ctrl+C, a closed terminal)
// into quitRequested() on the thread that made the object, so that the program ends through its
// own exit path instead of dying at once with the log's held lines, the settings still to be
// written and the logout lost. The handler only writes the signal's number into a pipe and puts
// the default action of all three back: a second signal while the program quits ends it at
// once. One instance at a time. Made and used on the GUI thread; the handler runs on whichever
// thread the signal reaches.
class QuitOnSignal : public QObject {
  Q_OBJECT

 public:
  explicit QuitOnSignal(QObject* parent = nullptr);
  // Puts the default action of the three signals back, unless one came already.
  ~QuitOnSignal() override;

  // Returns true iff the handlers are installed and no signal has come yet.
  bool isListening() const;

  // "SIGTERM", "SIGINT" or "SIGHUP"; the number for any other signal.
  static QString nameOf(int signalNumber);

 signals:
  // A signal came; emitted once, from the event loop of the object's thread.
  void quitRequested(int signalNumber);

 private:
  void onPipeReadable();

  QSocketNotifier* mNotifier;  // child; reads the pipe's end
  bool mRequested = false;
};

#endif  // QUITONSIGNAL_H

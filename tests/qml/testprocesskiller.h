#ifndef TESTPROCESSKILLER_H
#define TESTPROCESSKILLER_H

#include <QObject>

// Ends processes as the system does when memory runs out (SIGKILL), for tests of what the web
// views do when their renderer ends. GUI thread only.
class TestProcessKiller : public QObject {
  Q_OBJECT
  // The number of processes ended so far.
  Q_PROPERTY(int killed READ killed NOTIFY killedChanged)

 public:
  using QObject::QObject;

  int killed() const { return mKilled; }

  // Sends SIGKILL to pid; returns true iff it was sent.
  Q_INVOKABLE bool kill(qint64 pid);

 signals:
  void killedChanged();

 private:
  int mKilled = 0;
};

#endif  // TESTPROCESSKILLER_H

#ifndef TESTPROCESSES_H
#define TESTPROCESSES_H

#include <QObject>
#include <QString>

// The processes this test program started, read from /proc: end-to-end tests ask whether the
// program has started helpers (the web engine's) at a given point.
class TestProcesses : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Returns the number of live children of this process whose program name is name.
  Q_INVOKABLE int childrenNamed(const QString& name) const;

  // Returns the number of live processes below this one, at any depth, whose program name is
  // name (the web engine's renderers are children of its zygote, not of this process).
  Q_INVOKABLE int descendantsNamed(const QString& name) const;
};

#endif  // TESTPROCESSES_H

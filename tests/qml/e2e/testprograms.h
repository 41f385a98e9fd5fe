#ifndef TESTPROGRAMS_H
#define TESTPROGRAMS_H

#include <QObject>
#include <QString>
#include <QTemporaryDir>

// Order-entry programs for end-to-end tests: small executable scripts in a temporary folder that
// leave a marker file beside themselves when they run.
class TestPrograms : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Writes the executable script name and returns its path; empty when it cannot.
  Q_INVOKABLE QString writeScript(const QString& name);
  // The marker file that the script at path leaves when it runs.
  Q_INVOKABLE QString markerOf(const QString& path) const { return path + QStringLiteral(".ran"); }
  Q_INVOKABLE bool exists(const QString& path) const;
  // Deletes the file; returns true iff it is gone.
  Q_INVOKABLE bool remove(const QString& path) const;

 private:
  QTemporaryDir mFolder;
};

#endif  // TESTPROGRAMS_H

#ifndef SINGLETONAPPLICATION_H
#define SINGLETONAPPLICATION_H

#include <QGuiApplication>
#include <QString>

class QLocalServer;

// The GUI application of QZud3 that keeps the program to one running instance. Construction
// probes the local server of a running instance; the first instance listens on it and, when a
// later start probes it, brings its own window to the front. GUI thread only.
class SingletonApplication : public QGuiApplication {
  Q_OBJECT

 public:
  SingletonApplication(int& argc, char** argv);
  ~SingletonApplication() override;

  // True when another instance answered the probe at construction.
  bool isRunning() const;

  // The local server of this user's instance: a socket in the user's own runtime folder, which
  // no other user can enter.
  static QString serverName();
  // The server name for runtimeFolder (empty: there is none) and userId. Without a runtime
  // folder the name carries the user id and lands in the shared temporary folder.
  static QString serverName(const QString& runtimeFolder, uint userId);

 private slots:
  void _newLocalConnection();

 private:
  // True iff a server answers on the name within 500 ms; nothing is written or read.
  static bool probe(const QString& name);

  bool mRunning = false;
  QLocalServer* mLocalServer = nullptr;  // null when another instance was found
  QString mServerName;
};

// Restores (or maximises again, when it was maximised) the top-level window of this process
// titled "岚湾-星桨版", raises it and gives it the focus. Does nothing when there is none.
void raiseRunningInstance();

#endif  // SINGLETONAPPLICATION_H

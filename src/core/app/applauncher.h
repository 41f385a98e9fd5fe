#ifndef APPLAUNCHER_H
#define APPLAUNCHER_H

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts external programs for QML (the user's order-entry programs) and tells the
// application's identity. A program is always started as one program name with its own
// argument list, never through a shell. GUI thread only.
class AppLauncher : public QObject {
  Q_OBJECT

 public:
  explicit AppLauncher(QObject* parent = nullptr);

  Q_INVOKABLE void lauch(const QString& program);
  Q_INVOKABLE void lauch(const QString& program, const QStringList& arguments);
  Q_INVOKABLE bool lauchDetached(const QString& program);
  // Reports only programs started with lauch.
  Q_INVOKABLE bool isRunning();
  Q_INVOKABLE QString getApplicationPath();
  Q_INVOKABLE QString getProductId();
  Q_INVOKABLE QString getApplicationVersion();
  Q_INVOKABLE QString getApplicationName();
  // Group ZudClient, key copyright of zuzavu.ini, with a default.
  Q_INVOKABLE QString getApplicationCopyright();
  // Group ZudClient, key webSite of zuzavu.ini: a host name without a scheme, with a default.
  Q_INVOKABLE QString getApplicationWebSite();
  Q_INVOKABLE bool isFileExits(const QString& filePath);

  static QString defaultCopyright();
  static QString defaultWebSite();

 signals:
  void errorOccurred(QString error);

 public slots:
  void onErrorOccurred(QProcess::ProcessError error);

 private:
  QProcess* mProcess;  // child; serves lauch and isRunning
};

#endif  // APPLAUNCHER_H

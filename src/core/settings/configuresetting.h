#ifndef CONFIGURESETTING_H
#define CONFIGURESETTING_H

#include <QMutex>
#include <QString>
#include <QVariant>

class QSettings;

// One credential set of the quote gateway, as the deployment's credentials file holds it.
struct GatewayCredentials {
  QString appId;
  QString appSecret;
  QString appCode;
};

// Process-wide reader of the client settings file zuzavu.ini beside the program (or the
// user's copy of it). Created on first use in main() before any other thread exists; all
// getters run on the GUI thread. The lock guards only the replacement of the settings object.
class ConfigureSetting {
 public:
  static ConfigureSetting* instance();

  QString getHost();
  int getHeartTime();
  int getCheckUpdateInterval();
  int getIsNoCompress();
  int getThreadCount();
  int getZuzAvuType();
  int getIsOutputLogToFile();
  int getIsSoftwareOpenGL();
  // Re-reads the file, so that edits made while the program runs are taken; writes no log.
  int getLogOutputLevel();
  QString getConfigValue(const QString& group, const QString& key);
  QString getFileFullPathBySystem();
  void setSettingUserInfo(const QString& userName);

  // Credential set 1, 2 or 3 from the credentials file beside the program. It is read from
  // the program folder only (never a per-user copy) and its values are never logged.
  GatewayCredentials getGatewayCredentials(int set);

  // The program folder without a trailing "/"; writes no log (the log handler uses it).
  QString applicationFolder() const;
  // Points the reader at another program folder and reopens its shared file; for tests and
  // tools that run outside the program folder.
  void useApplicationFolder(const QString& folder);

  static QString defaultHost();
  static QString credentialsFileName();

 private:
  ConfigureSetting();
  QVariant value(const QString& key) const;
  int intValue(const QString& key) const;
  void replaceSettings(const QString& path);

  QSettings* mSettings = nullptr;
  QString mFilePath;
  QString mCurrentUser;
  QString mFolder;
  QMutex mLock;  // guards the replacement of mSettings
};

#endif  // CONFIGURESETTING_H

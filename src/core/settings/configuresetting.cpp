/*
 * Serves settings from one INI file at a time: the shared one in the application folder, or a
 * user's copy in a sub-folder named after the user. Choosing a user or another folder sets the
 * path and replaces the QSettings object that the getters read through. The getters put defaults
 * in place of missing or unusable values. Gateway credentials come from a separate file and do not
 * depend on the user.
 */
#include "settings/configuresetting.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
const char kIniName[] = "zuzavu.ini";
}

// The first call opens the shared file before returning, so callers get an instance with settings
// loaded.
ConfigureSetting* ConfigureSetting::instance() {
  static ConfigureSetting* sInstance = nullptr;
  if (!sInstance) {
    sInstance = new ConfigureSetting();
    sInstance->setSettingUserInfo(QString());
  }
  return sInstance;
}

// applicationDirPath() needs a QCoreApplication, so the first instance() call has to come after
// that object is created.
ConfigureSetting::ConfigureSetting() : mFolder(QCoreApplication::applicationDirPath()) {}

QString ConfigureSetting::defaultHost() { return QStringLiteral("quote.zuzavu.cn"); }

QString ConfigureSetting::credentialsFileName() { return QStringLiteral("zuzavu-credentials.ini"); }

QVariant ConfigureSetting::value(const QString& key) const {
  return mSettings ? mSettings->value(key) : QVariant();
}

// A missing key and text that is not a number both give 0, so callers cannot tell either from a
// stored 0.
int ConfigureSetting::intValue(const QString& key) const { return value(key).toInt(); }

QString ConfigureSetting::getHost() {
  QString host = value(QStringLiteral("ZuzAvu/service")).toString();
  if (host.isEmpty()) host = defaultHost();
  qInfo() << "ConfigureSetting::getHost()" << host;
  return host;
}

int ConfigureSetting::getHeartTime() {
  int v = intValue(QStringLiteral("ZuzAvu/heartTime"));
  if (v == 0) v = 3;
  qInfo() << "ConfigureSetting::getHeartTime()" << v << "s.";
  return v;
}

int ConfigureSetting::getCheckUpdateInterval() {
  int v = intValue(QStringLiteral("ZuzAvu/checkUpdateInterval"));
  // Values outside 1 to 86400 fall back to the default rather than to the nearest bound: 90000
  // gives 1800, not 86400.
  if (v <= 0 || v > 86400) v = 1800;
  qInfo() << "ConfigureSetting::getCheckUpdateInterval()" << v << "s.";
  return v;
}

int ConfigureSetting::getIsNoCompress() {
  int v = intValue(QStringLiteral("ZuzAvu/isNoCompress"));
  qInfo() << "ConfigureSetting::getIsNoCompress()" << v;
  return v;
}

int ConfigureSetting::getThreadCount() {
  int v = intValue(QStringLiteral("ZuzAvu/threadCount"));
  if (v <= 0) v = 1;
  qInfo() << "ConfigureSetting::getThreadCount()" << v;
  return v;
}

int ConfigureSetting::getZuzAvuType() {
  int v = intValue(QStringLiteral("ZuzAvu/yuntype"));
  qInfo() << "ConfigureSetting::getZuzAvuType()" << v;
  return v;
}

int ConfigureSetting::getIsOutputLogToFile() {
  int v = intValue(QStringLiteral("ZudLog/isOutputLogToFile"));
  qInfo() << "ConfigureSetting::getIsOutputLogToFile()" << v;
  return v;
}

int ConfigureSetting::getIsSoftwareOpenGL() {
  int v = intValue(QStringLiteral("ZudClient/isSoftwareOpenGL"));
  qInfo() << "ConfigureSetting::getIsSoftwareOpenGL()" << v;
  return v;
}

int ConfigureSetting::getLogOutputLevel() {
  // The settings are reopened first, so a level edited on disk while the program runs takes effect
  // at this call.
  replaceSettings(mFilePath);
  const QVariant v = value(QStringLiteral("ZudLog/logOutputLevel"));
  // A missing key has to be told apart from a stored 0, which is kept as a level; only absent or
  // negative values become 3.
  if (v.isNull()) return 3;
  const int level = v.toInt();
  return level < 0 ? 3 : level;
}

QString ConfigureSetting::getConfigValue(const QString& group, const QString& key) {
  const QString fullKey = group + QLatin1Char('/') + key;
  const QString v = value(fullKey).toString();
  qInfo() << "ConfigureSetting::getConfigValue()" << fullKey << v;
  return v;
}

// Unlike applicationFolder(), the result ends in a slash, so a file name can be appended directly.
QString ConfigureSetting::getFileFullPathBySystem() {
  const QString path = mFolder + QLatin1Char('/');
  qDebug() << "ConfigureSetting::getFileFullPathBySystem():" << path;
  return path;
}

QString ConfigureSetting::applicationFolder() const { return mFolder; }

void ConfigureSetting::useApplicationFolder(const QString& folder) {
  mFolder = folder;
  // Forgetting the user makes a later setSettingUserInfo() with the same name count as a change;
  // otherwise it would keep the shared file opened here.
  mCurrentUser.clear();
  mFilePath = mFolder + QLatin1Char('/') + QLatin1String(kIniName);
  replaceSettings(mFilePath);
}

// Deleting null does nothing, so this also serves the first opening. The codec is set before any
// value is read, because text is decoded with it.
void ConfigureSetting::replaceSettings(const QString& path) {
  QMutexLocker locker(&mLock);
  delete mSettings;
  mSettings = new QSettings(path, QSettings::IniFormat);
  // Values such as the copyright line may be Chinese; the file is written in UTF-8 here.
  mSettings->setIniCodec("UTF-8");
}

void ConfigureSetting::setSettingUserInfo(const QString& userName) {
  qInfo() << "ConfigureSetting::setSettingUserInfo user:" << userName;
  // The name comes from QML and names a sub-folder: it must stay one plain folder name, and
  // hold no NUL, where the system would cut it.
  QString user = userName;
  if (user == QLatin1String(".") || user == QLatin1String("..") ||
      user.contains(QLatin1Char('/')) || user.contains(QLatin1Char('\\')) ||
      user.contains(QChar(0))) {
    qWarning() << "ConfigureSetting::setSettingUserInfo user name is not a folder name,so use"
               << kIniName;
    user.clear();
  }
  const QString shared = mFolder + QLatin1Char('/') + QLatin1String(kIniName);
  if (user.isEmpty()) {
    mFilePath = shared;
  } else {
    const QString userFolder = mFolder + QLatin1Char('/') + user;
    const QString userFile = userFolder + QLatin1Char('/') + QLatin1String(kIniName);
    // A user's existing file is left as it is; the shared one is copied only when the user has
    // none yet. If the copy fails, the user's path is still used, and absent keys get the getters'
    // defaults.
    bool needCopy = false;
    if (QFileInfo(userFolder).isDir()) {
      needCopy = !QFileInfo::exists(userFile);
    } else {
      QDir().mkpath(userFolder);
      needCopy = true;
    }
    if (needCopy && !QFile::copy(shared, userFile)) qDebug() << "copy zuzavu.ini false";
    mFilePath = userFile;
  }
  qInfo() << "ConfigureSetting::filepath" << mFilePath;
  if (!QFileInfo::exists(mFilePath)) qInfo() << "ConfigureSetting::zuzavu.ini is not exist!";

  // The first call opens the file whatever the name, since an empty user would equal the initial
  // mCurrentUser and look unchanged.
  if (!mSettings) {
    mCurrentUser = user;
    replaceSettings(mFilePath);
    qInfo() << "ConfigureSetting::setSettingUserInfo first new QSettings().";
  } else if (user != mCurrentUser) {
    replaceSettings(mFilePath);
    qInfo() << "ConfigureSetting::setSettingUserInfo user change,so new QSettings().old:"
            << mCurrentUser << " new:" << user;
    mCurrentUser = user;
  }
}

// The file is opened anew on each call, and set picks the group: 2 reads from "Credentials2". A
// missing file, group or key leaves the fields concerned empty.
GatewayCredentials ConfigureSetting::getGatewayCredentials(int set) {
  QSettings file(mFolder + QLatin1Char('/') + credentialsFileName(), QSettings::IniFormat);
  file.beginGroup(QStringLiteral("Credentials%1").arg(set));
  GatewayCredentials c;
  c.appId = file.value(QStringLiteral("appId")).toString();
  c.appSecret = file.value(QStringLiteral("appSecret")).toString();
  c.appCode = file.value(QStringLiteral("appCode")).toString();
  return c;
}

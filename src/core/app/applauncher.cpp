#include "app/applauncher.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "settings/configuresetting.h"

namespace {

QString settingOr(const QString& key, const QString& fallback) {
  // An empty value counts as unset, so a key that is present but blank also gives the fallback.
  const QString value =
      ConfigureSetting::instance()->getConfigValue(QStringLiteral("ZudClient"), key);
  return value.isEmpty() ? fallback : value;
}

}  // namespace

AppLauncher::AppLauncher(QObject* parent) : QObject(parent), mProcess(new QProcess(this)) {
  connect(mProcess, &QProcess::errorOccurred, this, &AppLauncher::onErrorOccurred,
          static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection));
}

void AppLauncher::lauch(const QString& program) { lauch(program, QStringList()); }

void AppLauncher::lauch(const QString& program, const QStringList& arguments) {
  // QProcess refuses a start while its previous program is starting or running, so a second lauch
  // does not replace the first.
  mProcess->start(program, arguments, QIODevice::ReadWrite);
}

bool AppLauncher::lauchDetached(const QString& program) {
  return QProcess::startDetached(program, QStringList());
}

// The Starting state gives false too.
bool AppLauncher::isRunning() { return mProcess->state() == QProcess::Running; }

QString AppLauncher::getApplicationPath() { return QCoreApplication::applicationDirPath(); }

QString AppLauncher::getProductId() { return QStringLiteral("322"); }

QString AppLauncher::getApplicationVersion() { return QStringLiteral("1.3.0.0"); }

QString AppLauncher::getApplicationName() { return QStringLiteral("岚湾星桨版"); }

QString AppLauncher::getApplicationCopyright() {
  return settingOr(QStringLiteral("copyright"), defaultCopyright());
}

QString AppLauncher::getApplicationWebSite() {
  return settingOr(QStringLiteral("webSite"), defaultWebSite());
}

bool AppLauncher::isFileExits(const QString& filePath) { return QFileInfo(filePath).isFile(); }

QString AppLauncher::defaultCopyright() { return QStringLiteral("© 2016-2026 Zud Ltd."); }

QString AppLauncher::defaultWebSite() { return QStringLiteral("www.zuzavu.cn"); }

void AppLauncher::onErrorOccurred(QProcess::ProcessError) {}

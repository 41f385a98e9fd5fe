#include "settings/filesetting.h"

#include <sys/stat.h>

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

#include "settings/configuresetting.h"

namespace {

// The path with its existing part resolved (symbolic links followed) and the part that does not
// exist yet appended as written; empty when a part is a link that leads nowhere, since writing
// through it would create its target wherever that is.
QString resolvedPath(const QString& path) {
  QString current = QDir::cleanPath(path);
  QStringList rest;
  for (;;) {
    const QFileInfo info(current);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
      rest.prepend(canonical);
      return rest.join(QLatin1Char('/'));
    }
    if (info.isSymLink()) return QString();
    const int slash = current.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return QString();
    rest.prepend(current.mid(slash + 1));
    current = current.left(slash);
  }
}

// True iff both paths name one existing file: the same device and inode, so that a hard link
// is found whatever its name.
bool isSameFile(const QString& a, const QString& b) {
  struct stat first;
  struct stat second;
  if (::stat(QFile::encodeName(a).constData(), &first) != 0) return false;
  if (::stat(QFile::encodeName(b).constData(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

FileSetting::FileSetting(QObject* parent) : QObject(parent) {}

QString FileSetting::source() const { return mSource; }
QString FileSetting::url() const { return mUrl; }
void FileSetting::setSource(const QString& source) { mSource = source; }
void FileSetting::setUrl(const QString& url) { mUrl = url; }

bool FileSetting::hasControlCharacter(const QString& source) {
  // The operating system reads a name up to its first NUL, so the checks on the whole text
  // would judge another name than the one opened.
  for (const QChar c : source)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

bool FileSetting::isConfinedPath(const QString& source) {
  if (source.isEmpty() || source.startsWith(QLatin1Char('/')) ||
      source.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(source))
    return false;
  // A drive letter ("C:") makes a path absolute on the system the files may come from.
  if (source.size() >= 2 && source.at(1) == QLatin1Char(':')) return false;
  const QStringList parts = source.split(QRegularExpression(QStringLiteral("[/\\\\]")));
  return !parts.contains(QStringLiteral(".."));
}

QString FileSetting::targetPath() const {
  return ConfigureSetting::instance()->getFileFullPathBySystem() + mSource;
}

QString FileSetting::getPath() {
  const QString path = targetPath();
  qDebug() << "FileSetting::getPath()" << path;
  return path;
}

bool FileSetting::checkSource() {
  if (mSource.isEmpty()) {
    emit error(QStringLiteral("source is empty"));
    return false;
  }
  if (hasControlCharacter(mSource)) {
    emit error(QStringLiteral("source holds a control character"));
    return false;
  }
  // The text of the path stays inside the folder; a symbolic link on the way may still lead
  // out of it, so the resolved path is what counts.
  const QString folder =
      QFileInfo(ConfigureSetting::instance()->applicationFolder()).canonicalFilePath();
  const QString target = isConfinedPath(mSource) ? resolvedPath(targetPath()) : QString();
  if (folder.isEmpty() || !target.startsWith(folder + QLatin1Char('/'))) {
    emit error(QStringLiteral("source is outside the program folder"));
    return false;
  }
  const QString credentials = folder + QLatin1Char('/') + ConfigureSetting::credentialsFileName();
  if (target == resolvedPath(credentials) || isSameFile(target, credentials)) {
    emit error(QStringLiteral("source is the gateway credentials file"));
    return false;
  }
  return true;
}

bool FileSetting::makeParentFolder() const {
  return QDir().mkpath(QFileInfo(targetPath()).absolutePath());
}

QString FileSetting::read(FILETYPE type) {
  if (!checkSource()) return QString();
  QFile file(targetPath());
  if (!file.open(type == TYPE_BINARY ? QIODevice::ReadOnly
                                     : QIODevice::ReadOnly | QIODevice::Text)) {
    emit error(QStringLiteral("Unable to open the file"));
    return QString();
  }
  QString result;
  if (type == TYPE_BINARY) {
    QDataStream in(&file);
    in >> result;
    if (in.status() != QDataStream::Ok) result.clear();
  } else {
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) result += in.readLine();
  }
  file.close();
  return result;
}

bool FileSetting::write(const QString& data, FILETYPE type) {
  if (!checkSource()) return false;
  makeParentFolder();
  QFile file(targetPath());
  const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
  if (!file.open(type == TYPE_BINARY ? mode : mode | QIODevice::Text)) {
    emit error(QStringLiteral("source open error"));
    return false;
  }
  if (type == TYPE_BINARY) {
    QDataStream out(&file);
    out << data;
  } else {
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << data;
  }
  file.close();
  return true;
}

void FileSetting::request() {
  const QUrl address(mUrl);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    emit error(
        QStringLiteral("FileSetting::request err: only http and https addresses are fetched"));
    return;
  }
  QNetworkAccessManager* manager = new QNetworkAccessManager(this);
  connect(manager, &QNetworkAccessManager::finished, this, &FileSetting::replyFinished);
  manager->get(QNetworkRequest(address));
}

void FileSetting::replyFinished(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply->manager() && reply->manager()->parent() == this) reply->manager()->deleteLater();
  if (reply->error() != QNetworkReply::NoError) {
    qDebug() << "FileSetting::replyFinished err: " << reply->errorString();
    emit error(QStringLiteral("FileSetting::replyFinished err: ") + reply->errorString());
    return;
  }
  const QImage image = QImage::fromData(reply->readAll());
  if (checkSource()) {
    makeParentFolder();
    if (!image.isNull()) image.save(targetPath());
  }
  emit response();
}

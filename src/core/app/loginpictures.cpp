#include "app/loginpictures.h"

#include <QFile>
#include <QImageReader>
#include <QtMath>

namespace {

const QLatin1String kLoginFolder("/zud/images/login/");
const QLatin1String kPictureFolder("zud/images/");
const QLatin1String kPngSuffix(".png");

}  // namespace

const QLatin1String LoginPictureProvider::kName("zudloginpng");

LoginPictureProvider::LoginPictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage LoginPictureProvider::requestImage(const QString& id, QSize* size,
                                          const QSize& requestedSize) {
  // Refusing ".." keeps the prefix test meaningful: a later part of the id could otherwise climb
  // out of the folder.
  if (!id.startsWith(kPictureFolder) || !id.endsWith(kPngSuffix) ||
      id.contains(QLatin1String("..")))
    return QImage();
  QFile file(QStringLiteral(":/") + id);
  if (!file.open(QIODevice::ReadOnly)) return QImage();
  // A named format without detection: the reader asks no plugin whether it reads the file.
  QImageReader reader(&file, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  const QSize original = reader.size();
  const QSize scaled = readSize(original, requestedSize);
  // The scaled size must be set before read, which applies it while decoding.
  if (scaled.isValid()) reader.setScaledSize(scaled);
  QImage image;
  if (!reader.read(&image)) return QImage();
  if (size) *size = original.isValid() ? original : image.size();
  return image;
}

QSize LoginPictureProvider::readSize(const QSize& originalSize, const QSize& requestedSize) {
  // Qt Quick's rule for a picture that is not scalable and no preserved aspect fill mode; a
  // dimension left at -1 takes part as it does there.
  if (originalSize.isEmpty() || (requestedSize.width() <= 0 && requestedSize.height() <= 0))
    return QSize();
  // Zero means that no dimension has asked for a reduction yet.
  qreal ratio = 0.0;
  if (requestedSize.width() != 0 && requestedSize.width() < originalSize.width())
    ratio = qreal(requestedSize.width()) / originalSize.width();
  if (requestedSize.height() != 0 && requestedSize.height() < originalSize.height()) {
    const qreal heightRatio = qreal(requestedSize.height()) / originalSize.height();
    if (ratio == 0.0 || heightRatio < ratio) ratio = heightRatio;
  }
  // A dimension of -1 makes the ratio negative: 400x200 requested at -1x100 gives -0.0025, which
  // 0.5 does not undercut, so the picture keeps its own size.
  if (ratio <= 0.0) return QSize();
  // For 400x200 requested at 100x100 the ratios are 0.25 and 0.5; the smaller gives 100x50.
  return QSize(qRound(originalSize.width() * ratio), qRound(originalSize.height() * ratio));
}

QUrl LoginPictureInterceptor::intercept(const QUrl& url, DataType type) {
  // Documents, scripts and qmldir files arrive with other data types and pass through unchanged.
  if (type != UrlString || url.scheme() != QLatin1String("qrc") || url.hasQuery() ||
      url.hasFragment())
    return url;
  const QString path = url.path();
  if (!path.startsWith(kLoginFolder) || !path.endsWith(kPngSuffix)) return url;
  QUrl picture;
  picture.setScheme(QStringLiteral("image"));
  picture.setHost(LoginPictureProvider::kName);
  picture.setPath(path);
  return picture;
}

#ifndef LOGINPICTURES_H
#define LOGINPICTURES_H

#include <QImage>
#include <QQmlAbstractUrlInterceptor>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>

// The login window's pictures (the PNG files of qrc:/zud/images/login/) read by the built-in
// PNG reader. Qt Quick's own reading of a resource file first asks for every image format there
// is, which loads each image plugin and, through the SVG one, QtSvg and QtWidgets: work the first
// window has no use for. The interceptor hands those pictures' loads to the provider; an image's
// source property keeps its qrc address. Every other address is left as it is.
// Both keep no state: the engine may call them from its loader and image reader threads.

class LoginPictureProvider : public QQuickImageProvider {
 public:
  // The provider's name in image:// addresses. Plain characters, which no exit destroys: the
  // loader thread may still read them then.
  static const QLatin1String kName;

  LoginPictureProvider();

  // Returns the PNG picture of the resource trees at path <id> (below "zud/images/"), scaled as
  // Qt Quick scales a file for a requested source size; a null image for any other file or when
  // it cannot be read. Stores the picture's own size in *size.
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  // Returns the size a picture of originalSize is read at for requestedSize, as Qt Quick reads
  // a picture file: an invalid size (the picture's own) when nothing is requested, else scaled
  // down, never up, keeping the aspect ratio, to the smaller of the requested dimensions' ratios.
  static QSize readSize(const QSize& originalSize, const QSize& requestedSize);
};

class LoginPictureInterceptor : public QQmlAbstractUrlInterceptor {
 public:
  // Returns image://<provider>/zud/images/login/<name>.png for the address
  // qrc:/zud/images/login/<name>.png used as an image source, the address unchanged otherwise.
  QUrl intercept(const QUrl& url, DataType type) override;
};

#endif  // LOGINPICTURES_H

/*
 * Checks how login pictures reach the screen: which URLs the interceptor redirects to the image
 * provider, what the provider decodes from the resource trees, and how it scales to a requested
 * size. The provider's pixels are compared with those of QImage, which loads Qt's image plugins.
 * Loaded plugins stay visible to the whole process, so no test that runs before the comparison may
 * read an image through QImage.
 */
#include <gtest/gtest.h>
#include <link.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QUrl>
#include <cstring>

#include "app/loginpictures.h"

namespace {

// Called by dl_iterate_phdr() for each shared object mapped into the process. Qt keeps its image
// plugins in a folder named imageformats, so the path tells them apart. Returning 0 continues the
// walk; another value would stop it and cut the count short.
int countImagePlugins(dl_phdr_info* info, size_t, void* count) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/"))
    ++*static_cast<int*>(count);
  return 0;
}

int loadedImagePlugins() {
  int count = 0;
  dl_iterate_phdr(countImagePlugins, &count);
  return count;
}

// One URL and the kind of use it is asked for. Where expected equals url, the interceptor must
// leave the URL alone.
struct InterceptCase {
  const char* why;
  const char* url;
  QQmlAbstractUrlInterceptor::DataType type;
  const char* expected;
};

TEST(LoginPictures, OnlyLoginPicturesUsedAsImageSourcesGoToTheProvider) {
  const InterceptCase cases[] = {
      {"a login picture as an image source", "qrc:/zud/images/login/close-hovered.png",
       QQmlAbstractUrlInterceptor::UrlString,
       "image://zudloginpng/zud/images/login/close-hovered.png"},
      {"the banner's built-in picture", "qrc:/zud/images/login/default.png",
       QQmlAbstractUrlInterceptor::UrlString, "image://zudloginpng/zud/images/login/default.png"},
      {"a document is never an image", "qrc:/zud/images/login/close.png",
       QQmlAbstractUrlInterceptor::QmlFile, "qrc:/zud/images/login/close.png"},
      {"a script is never an image", "qrc:/zud/images/login/close.png",
       QQmlAbstractUrlInterceptor::JavaScriptFile, "qrc:/zud/images/login/close.png"},
      {"theme pictures keep Qt Quick's own reading", "qrc:/zud/images/themes/light/logo.png",
       QQmlAbstractUrlInterceptor::UrlString, "qrc:/zud/images/themes/light/logo.png"},
      {"a cached banner on disk", "file:///zud/images/login/default.png",
       QQmlAbstractUrlInterceptor::UrlString, "file:///zud/images/login/default.png"},
      {"not a PNG file", "qrc:/zud/images/login/default.jpg", QQmlAbstractUrlInterceptor::UrlString,
       "qrc:/zud/images/login/default.jpg"},
      {"a query the provider would not see", "qrc:/zud/images/login/close.png?x=1",
       QQmlAbstractUrlInterceptor::UrlString, "qrc:/zud/images/login/close.png?x=1"},
      {"a folder next to the login one", "qrc:/zud/images/login2/close.png",
       QQmlAbstractUrlInterceptor::UrlString, "qrc:/zud/images/login2/close.png"},
  };
  LoginPictureInterceptor interceptor;
  for (const InterceptCase& c : cases)
    EXPECT_EQ(interceptor.intercept(QUrl(QString::fromUtf8(c.url)), c.type),
              QUrl(QString::fromUtf8(c.expected)))
        << c.why;
}

// Reads every login picture through the provider before anything else here reads an image, so
// that the plugins' absence afterwards shows the provider did not load them.
TEST(LoginPictures, ProviderReadsEveryLoginPictureAsQtDoesWithoutImagePlugins) {
  // The names come from the resource folder itself, so a picture added there is covered without a
  // change here.
  const QStringList names =
      QDir(QStringLiteral(":/zud/images/login")).entryList({QStringLiteral("*.png")}, QDir::Files);
  // Without a minimum, a missing resource folder would leave the loops below with nothing to
  // compare, and the test would pass.
  ASSERT_GE(names.size(), 10) << "the login pictures are in the resource trees";
  ASSERT_EQ(loadedImagePlugins(), 0) << "an earlier test read an image through Qt's plugins";

  LoginPictureProvider provider;
  QList<QImage> read;
  QList<QSize> sizes;
  // This loop uses the provider alone and keeps the results. Comparing here would let QImage load
  // the plugins before they are counted.
  for (const QString& name : names) {
    QSize size;
    read.append(provider.requestImage(QStringLiteral("zud/images/login/") + name, &size, QSize()));
    sizes.append(size);
  }
  EXPECT_EQ(loadedImagePlugins(), 0) << "the provider loaded an image plugin";

  for (int i = 0; i < names.size(); ++i) {
    const QImage expected(QStringLiteral(":/zud/images/login/") + names[i]);
    ASSERT_FALSE(expected.isNull()) << names[i].toStdString();
    EXPECT_EQ(sizes[i], expected.size()) << names[i].toStdString();
    // QImage's comparison also looks at the pixel format, so both sides are converted to one
    // format and only size and colours count.
    EXPECT_EQ(read[i].convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32))
        << names[i].toStdString();
  }
}

TEST(LoginPictures, ProviderReadsNothingOutsideThePicturesOfTheTrees) {
  LoginPictureProvider provider;
  const char* ids[] = {
      "zud/components/Login.qml",                 // a document, not a picture
      "zud/images/../components/qmldir",          // climbs out of the pictures
      "zud/images/login/missing.png",             // no such picture
      "zud/images/login/../../components/x.png",  // climbs out, PNG name or not
      "/zud/images/login/close.png",              // not a path below the trees' root
  };
  for (const char* id : ids) {
    // The odd size is a sentinel: a refused id must give a null image and also leave the caller's
    // size untouched.
    QSize size(-7, -7);
    EXPECT_TRUE(provider.requestImage(QString::fromUtf8(id), &size, QSize()).isNull()) << id;
    EXPECT_EQ(size, QSize(-7, -7)) << id;
  }
}

struct SizeCase {
  const char* why;
  QSize requested;
  QSize expected;
};

// For the 620x180 banner, a width of 310 is a ratio of 0.5 and gives 310x90. With 600x45 the
// ratios are about 0.97 and 0.25, so the height decides and the result is 155x45. An expected
// QSize() means that no scaling is asked for.
TEST(LoginPictures, RequestedSourceSizeScalesDownKeepingTheAspectRatio) {
  const QSize banner(620, 180);
  const SizeCase cases[] = {
      {"nothing requested", QSize(), QSize()},
      {"zero by zero is nothing requested", QSize(0, 0), QSize()},
      {"a width alone", QSize(310, 0), QSize(310, 90)},
      {"a height alone", QSize(0, 45), QSize(155, 45)},
      {"both: the smaller ratio wins (width)", QSize(310, 170), QSize(310, 90)},
      {"both: the smaller ratio wins (height)", QSize(600, 45), QSize(155, 45)},
      {"larger than the picture: never scaled up", QSize(1240, 360), QSize()},
      {"the picture's own size", QSize(620, 180), QSize()},
  };
  for (const SizeCase& c : cases)
    EXPECT_EQ(LoginPictureProvider::readSize(banner, c.requested), c.expected) << c.why;

  // The same rule through a real read: the image comes back at half size, while the size argument
  // still reports 620x180.
  LoginPictureProvider provider;
  QSize size;
  const QImage half =
      provider.requestImage(QStringLiteral("zud/images/login/default.png"), &size, QSize(310, 0));
  EXPECT_EQ(half.size(), QSize(310, 90));
  EXPECT_EQ(size, banner) << "the size reported is the picture's own";
}

}  // namespace

#ifndef STANDININTERCEPTOR_H
#define STANDININTERCEPTOR_H

#include <QFile>
#include <QQmlAbstractUrlInterceptor>
#include <QString>
#include <QUrl>

// Reads QML documents of the resource trees from a folder of stand-ins. A component with a
// stand-in in components/ is always read from there: its real version needs native parts the
// suites do not load. A page missing from the resource trees is read from pages/, so suites
// written before a page lands keep working once it does.
class StandInInterceptor : public QQmlAbstractUrlInterceptor {
 public:
  explicit StandInInterceptor(const QString& folder) : mFolder(folder) {}

  QUrl intercept(const QUrl& url, DataType type) override {
    if (type != QmlFile || url.scheme() != QLatin1String("qrc")) return url;
    const QString path = url.path();
    const QString components = QStringLiteral("/zud/components/");
    if (path.startsWith(components)) {
      const QString standIn = mFolder + QStringLiteral("components/") + path.mid(components.size());
      return QFile::exists(standIn) ? QUrl::fromLocalFile(standIn) : url;
    }
    const QString pages = QStringLiteral("/zud/pages/");
    if (!path.startsWith(pages) || QFile::exists(QLatin1Char(':') + path)) return url;
    return QUrl::fromLocalFile(mFolder + QStringLiteral("pages/") + path.mid(pages.size()));
  }

 private:
  QString mFolder;
};

#endif  // STANDININTERCEPTOR_H

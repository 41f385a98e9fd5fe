#ifndef STANDININTERCEPTOR_H
#define STANDININTERCEPTOR_H

#include <QFile>
#include <QQmlAbstractUrlInterceptor>
#include <QString>
#include <QUrl>

// Reads QML documents of the resource trees from a folder of stand-ins. A component or chart
// with a stand-in in components/, chart/ or newChart/ is always read from there: its real
// version needs native parts or a data flow the suites do not give it. A page missing from the
// resource trees is read from pages/, and so is a page named in ZUD_QML_STUB_PAGES (file names,
// comma-separated) that has a stand-in, so suites that count a page's requests or log lines keep
// their stand-in once the real page lands.
class StandInInterceptor : public QQmlAbstractUrlInterceptor {
 public:
  explicit StandInInterceptor(const QString& folder) : mFolder(folder) {}

  QUrl intercept(const QUrl& url, DataType type) override {
    if (type != QmlFile || url.scheme() != QLatin1String("qrc")) return url;
    const QString path = url.path();
    for (const char* folder : {"components/", "chart/", "newChart/"}) {
      const QString prefix = QStringLiteral("/zud/") + QLatin1String(folder);
      if (!path.startsWith(prefix)) continue;
      const QString standIn = mFolder + QLatin1String(folder) + path.mid(prefix.size());
      return QFile::exists(standIn) ? QUrl::fromLocalFile(standIn) : url;
    }
    const QString pages = QStringLiteral("/zud/pages/");
    if (!path.startsWith(pages)) return url;
    const QString name = path.mid(pages.size());
    const QString standIn = mFolder + QStringLiteral("pages/") + name;
    const bool preferred =
        qEnvironmentVariable("ZUD_QML_STUB_PAGES").split(QLatin1Char(',')).contains(name) &&
        QFile::exists(standIn);
    if (!preferred && QFile::exists(QLatin1Char(':') + path)) return url;
    return QUrl::fromLocalFile(standIn);
  }

 private:
  QString mFolder;
};

#endif  // STANDININTERCEPTOR_H

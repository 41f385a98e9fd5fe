// Runs the contact-sheet test at one device pixel ratio, with every file of the images tree
// listed for it.
#include <QDirIterator>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QtQuickTest/quicktest.h>

class ImageSheetSetup : public QObject {
  Q_OBJECT

 public:
  // The scale factor is read when the application object is made, which happens after this.
  ImageSheetSetup() { qputenv("QT_SCALE_FACTOR", ZUD_SHEET_RATIO); }

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    QStringList files;
    QDirIterator it(QStringLiteral(":/zud/images"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QStringLiteral("qrc:") + it.next().mid(1);
    files.sort();
    QQmlContext* context = engine->rootContext();
    context->setContextProperty(QStringLiteral("imageFiles"), files);
    context->setContextProperty(QStringLiteral("sheetFile"), QStringLiteral(ZUD_SHEET_FILE));
    context->setContextProperty(QStringLiteral("sheetRatio"),
                                QString::fromLatin1(ZUD_SHEET_RATIO).toDouble());
  }
};

QUICK_TEST_MAIN_WITH_SETUP(zud_image_sheet, ImageSheetSetup)

#include "imagesheet_main.moc"

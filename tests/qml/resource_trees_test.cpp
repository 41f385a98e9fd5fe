/*
 * Checks the resource trees linked into the test program, first as raw bytes and then as files
 * under :/zud. Content checks go through readResource, while plain existence checks ask Qt's
 * resource file system directly. The qmldir test walks the whole tree and holds each declaration
 * against the files beside it.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

extern const unsigned char zud_tree_window[];
extern const unsigned char zud_tree_screens[];
extern const unsigned char zud_tree_scripts[];
extern const unsigned char zud_tree_images[];

namespace {

// Gives an empty array for a file that cannot be opened, so a missing file fails the content
// checks that follow.
QByteArray readResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

TEST(ResourceTrees, EveryTreeIsResourceDataOfFormatVersion1) {
  for (const unsigned char* tree :
       {zud_tree_window, zud_tree_screens, zud_tree_scripts, zud_tree_images}) {
    // The length 8 is given because the literal holds zero bytes; without it the expected text
    // would end after "qres".
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(tree), 8), QByteArray("qres\0\0\0\1", 8));
  }
}

TEST(ResourceTrees, AreRegisteredBeforeMainUnderZud) {
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/zud/components/Login.qml")));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/zud/core/data/DataChannel.qml")));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/zud/js/Util.js")));
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/zud/pages/qmldir")));
}

TEST(ResourceTrees, ScriptsTreeHoldsThePinnedLibrariesOutsideTheGlobalObject) {
  const QByteArray moment =
      readResource(QStringLiteral(":/zud/js/venders/moment-with-locales.min.js"));
  EXPECT_TRUE(moment.startsWith(".pragma library\n"));
  EXPECT_TRUE(moment.contains("version=\"2.13.0\""));
  EXPECT_TRUE(moment.contains("defineLocale(\"zh-cn\""));
  EXPECT_TRUE(moment.endsWith("var moment = module.exports;\n"));

  const QByteArray bezier = readResource(QStringLiteral(":/zud/js/venders/bezier-easing.js"));
  EXPECT_TRUE(bezier.startsWith(".pragma library\n"));
  EXPECT_TRUE(bezier.endsWith("var bezier = module.exports;\n"));
}

// A singleton declared for a missing file breaks every import of its folder.
TEST(ResourceTrees, EveryQmldirDeclarationNamesAFileOfTheTree) {
  // For "singleton UserService 0.1 UserService.qml" capture 2 is "0.1" and capture 3 is
  // "UserService.qml". Blank lines and lines such as "module X" do not match and are skipped.
  const QRegularExpression declaration(
      QStringLiteral("^(singleton +)?[A-Z][A-Za-z0-9_]* +([0-9.]+) +(\\S+)$"));
  int qmldirs = 0;
  QDirIterator it(QStringLiteral(":/zud"), QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (it.fileName() != QLatin1String("qmldir")) continue;
    ++qmldirs;
    const QString folder = it.fileInfo().path();
    for (const QByteArray& line : readResource(path).split('\n')) {
      const QRegularExpressionMatch match = declaration.match(QString::fromUtf8(line));
      if (!match.hasMatch()) continue;
      EXPECT_EQ(match.captured(2), QStringLiteral("0.1")) << path.toStdString();
      EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + match.captured(3)))
          << path.toStdString() << ": " << line.toStdString();
    }
  }
  // Without this count the test would pass when the walk finds nothing. It must change whenever a
  // folder gains or loses its qmldir.
  EXPECT_EQ(qmldirs, 10);
}

TEST(ResourceTrees, DataFolderDeclaresItsServices) {
  const QByteArray qmldir = readResource(QStringLiteral(":/zud/core/data/qmldir"));
  // The whole file is compared, so order, spacing and the last newline count too.
  EXPECT_EQ(qmldir,
            "singleton DataChannel 0.1 DataChannel.qml\n"
            "DataProvider 0.1 DataProvider.qml\n"
            "singleton UserService 0.1 UserService.qml\n");
}

}  // namespace

// The images tree as the screens and the theme address it: every file at its pixel size, nothing
// more, and pictures that match what the screens expect of them (fields, colours, states).
#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPoint>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One picture as the screens know it, standing for one file or two: kImages holds 68 of these, 41
// with an @2x file and 27 without, which makes 2 * 41 + 27 = 109 files.
struct ImageSizes {
  const char* name;  // path below images/, without ".png"
  QSize plain;
  QSize doubled;  // empty: no @2x file
};

// A default QSize is -1 by -1, so isValid() is false; the tests take that as the sign that an
// image has no @2x file.
const QSize kSingle;

// The listed images, with the sizes that the screens lay them out at.
const ImageSizes kImages[] = {
    {"logo", {70, 22}, {140, 44}},
    {"minilogo", {42, 37}, kSingle},
    {"feedback", {327, 481}, kSingle},
    {"login/default", {620, 180}, kSingle},
    {"login/close", {18, 18}, kSingle},
    {"login/close-hovered", {18, 18}, kSingle},
    {"login/close-actived", {18, 18}, kSingle},
    {"login/minimum", {18, 18}, kSingle},
    {"login/minimum-hovered", {18, 18}, kSingle},
    {"login/minimum-actived", {18, 18}, kSingle},
    {"login/arrow-down", {14, 7}, kSingle},
    {"login/arrow-up", {14, 7}, kSingle},
    {"login/delete", {17, 16}, kSingle},
    {"login/qq", {21, 20}, kSingle},
    {"login/qq-disabled", {21, 20}, kSingle},
    {"login/wechat", {21, 20}, kSingle},
    {"login/wechat-disabled", {21, 20}, kSingle},
    {"themes/light/Close", {34, 34}, {68, 68}},
    {"themes/light/CloseHover", {34, 34}, {68, 68}},
    {"themes/light/ClosePress", {34, 34}, {68, 68}},
    {"themes/light/MiniClose", {20, 20}, {40, 40}},
    {"themes/light/MiniCloseHover", {20, 20}, {40, 40}},
    {"themes/light/MiniClosePress", {20, 20}, {40, 40}},
    {"themes/light/Minimize", {34, 34}, {68, 68}},
    {"themes/light/MinimizeHover", {34, 34}, {68, 68}},
    {"themes/light/MinimizePress", {34, 34}, {68, 68}},
    {"themes/light/Maximize", {34, 34}, {68, 68}},
    {"themes/light/MaximizeHover", {34, 34}, {68, 68}},
    {"themes/light/MaximizePress", {34, 34}, {68, 68}},
    {"themes/light/Restore", {34, 34}, {68, 68}},
    {"themes/light/RestoreHover", {34, 34}, {68, 68}},
    {"themes/light/RestorePress", {34, 34}, {68, 68}},
    {"themes/light/BackArrow", {30, 22}, {62, 44}},
    {"themes/light/BackArrowHover", {30, 22}, {62, 44}},
    {"themes/light/BackArrowNull", {30, 22}, {62, 44}},
    {"themes/light/BackItemBackground", {52, 22}, {104, 44}},
    {"themes/light/BackItemDropdown", {22, 22}, {42, 44}},
    {"themes/light/Search", {24, 24}, {48, 48}},
    {"themes/light/SearchHover", {24, 24}, {48, 48}},
    {"themes/light/Timer", {24, 24}, {48, 48}},
    {"themes/light/TimerHover", {24, 24}, {48, 48}},
    {"themes/light/Network", {24, 24}, {48, 48}},
    {"themes/light/NetworkHover", {24, 24}, {48, 48}},
    {"themes/light/NetworkOffline", {24, 24}, {48, 48}},
    {"themes/light/NetworkOfflineHover", {24, 24}, {48, 48}},
    {"themes/light/ZiXuan", {12, 12}, {24, 24}},
    {"themes/light/ZiXuanNoActivate", {12, 12}, {24, 24}},
    {"themes/light/RecentRead", {12, 12}, {24, 24}},
    {"themes/light/RecentReadNoActivate", {12, 12}, {24, 24}},
    {"themes/light/AddMyStocks", {20, 18}, {40, 36}},
    {"themes/light/RemoveMyStocks", {20, 18}, {40, 36}},
    {"themes/light/BottomHide", {20, 18}, {40, 36}},
    {"themes/light/LeftHide", {20, 18}, {40, 36}},
    {"themes/light/RightHide", {20, 18}, {40, 36}},
    {"themes/light/List", {20, 18}, {40, 36}},
    {"themes/light/DxSpiritSet", {16, 16}, {32, 32}},
    {"themes/light/EntrustIcon", {20, 18}, {40, 36}},
    {"themes/light/IndicatorClose", {16, 16}, kSingle},
    {"themes/light/IndicatorCloseHover", {16, 16}, kSingle},
    {"themes/light/Right", {12, 12}, kSingle},
    {"themes/light/Dropdown", {12, 12}, kSingle},
    {"themes/light/Up", {6, 6}, kSingle},
    {"themes/light/Down", {6, 6}, kSingle},
    {"themes/light/Selected", {12, 12}, kSingle},
    {"themes/light/ScrollBarUp", {12, 12}, kSingle},
    {"themes/light/ScrollBarDown", {12, 12}, kSingle},
    {"themes/light/ScrollBarLeft", {12, 12}, kSingle},
    {"themes/light/ScrollBarRight", {12, 12}, kSingle},
};

// The file behind a qrc:/zud/images/ address, as QImage reads resources.
QString resourceFile(const QString& qrcAddress) {
  // QImage and QFile want the ":/" form of a resource name: "qrc:/zud/images/logo.png" has the
  // path "/zud/images/logo.png" and becomes ":/zud/images/logo.png".
  return QLatin1Char(':') + QUrl(qrcAddress).path();
}

QString plainAddress(const ImageSizes& image) {
  return QStringLiteral("qrc:/zud/images/%1.png").arg(QLatin1String(image.name));
}

QString doubledAddress(const ImageSizes& image) {
  return QStringLiteral("qrc:/zud/images/%1@2x.png").arg(QLatin1String(image.name));
}

// ARGB32 keeps colours unmultiplied by alpha, so pixel() gives the true colour of a
// half-transparent edge as well. A file that cannot be read gives a null image, not an error.
QImage load(const QString& qrcAddress) {
  return QImage(resourceFile(qrcAddress)).convertToFormat(QImage::Format_ARGB32);
}

// One file with the pixel size it must have, whereas an ImageSizes entry may stand for two files.
struct Listed {
  QString address;
  QSize size;
};

// Flattens kImages to one entry for each expected file, so the size test and the tree test work
// from the same list.
std::vector<Listed> listedFiles() {
  std::vector<Listed> files;
  for (const ImageSizes& image : kImages) {
    files.push_back({plainAddress(image), image.plain});
    if (image.doubled.isValid()) files.push_back({doubledAddress(image), image.doubled});
  }
  return files;
}

TEST(ImageFiles, EveryListedImageIsAPngOfItsListedSize) {
  for (const Listed& file : listedFiles()) {
    SCOPED_TRACE(file.address.toStdString());
    // Format and size are asked before read(), so they come from the file's own header; the
    // decoded image is then measured again below. A file that is damaged after a good header
    // passes the first two checks and fails at read().
    QImageReader reader(resourceFile(file.address));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), file.size);
    const QImage image = reader.read();
    // ASSERT leaves the whole test at the first image that cannot be decoded, so the files after
    // it in the list are not checked in that run.
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), file.size);
  }
}

TEST(ImageFiles, TreeHoldsExactlyTheListed109Images) {
  // A set, so that a name entered twice in kImages shows as a count below 109 instead of passing
  // unnoticed.
  QSet<QString> listed;
  for (const Listed& file : listedFiles()) listed.insert(file.address);
  EXPECT_EQ(listed.size(), 109);

  QSet<QString> inTree;
  // The iterator yields names like ":/zud/images/logo.png". Dropping the colon and putting "qrc:"
  // in front gives the same spelling as plainAddress(), without which the two sets would have
  // nothing in common.
  QDirIterator it(QStringLiteral(":/zud/images"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) inTree.insert(QStringLiteral("qrc:") + it.next().mid(1));
  EXPECT_EQ(inTree.size(), 109);
  // The counts alone would miss one file swapped for another; the difference taken in both
  // directions catches that and names each file concerned.
  for (const QString& extra : inTree - listed) ADD_FAILURE() << "unlisted " << extra.toStdString();
  for (const QString& missing : listed - inTree)
    ADD_FAILURE() << "missing " << missing.toStdString();
}

// The theme addresses these with ".png" at every ratio; a stray @2x file would make Qt Quick
// pick it on a double-resolution screen instead.
TEST(ImageFiles, SingleSizeImagesHaveNoDoubleResolutionFile) {
  // The images passed are counted so that changing an entry of kImages from two sizes to one, or
  // back, has to be matched by a change of the number below.
  int single = 0;
  for (const ImageSizes& image : kImages) {
    if (image.doubled.isValid()) continue;
    ++single;
    EXPECT_FALSE(QFile::exists(resourceFile(doubledAddress(image)))) << image.name;
  }
  EXPECT_EQ(single, 27);  // 11 theme marks, 13 login images, 3 brand pictures
}

// Both files of one image are the same picture: the @2x file brought down to the plain size has
// the plain file's shape (alpha) and colours (catches a state drawn from the wrong source, which
// often differs in colour only, or a shifted canvas).
TEST(ImageFiles, DoubleResolutionFileIsThePlainPictureAtTwiceTheDetail) {
  // Shape and colour are judged apart: alpha over the whole canvas, colour only where both
  // pictures are nearly opaque. Averages are compared rather than single pixels, since scaling
  // never reproduces the plain file exactly.
  for (const ImageSizes& image : kImages) {
    if (!image.doubled.isValid()) continue;
    SCOPED_TRACE(image.name);
    const QImage plain = load(plainAddress(image));
    // The aspect ratio is ignored because a few @2x files are not exactly twice as wide: BackArrow
    // is 62x44 for a plain 30x22, and keeping its ratio would give a height of 21 and fail the
    // size check. Converting again after scaling makes sure that both images are read in the same
    // format.
    const QImage doubled = load(doubledAddress(image))
                               .scaled(image.plain, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    // The loops below read both images at the same coordinates, so unequal sizes must end the test
    // here.
    ASSERT_EQ(plain.size(), doubled.size());
    double shape = 0;
    double colour = 0;
    int opaque = 0;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) {
        const QColor a = QColor::fromRgba(plain.pixel(x, y));
        const QColor b = QColor::fromRgba(doubled.pixel(x, y));
        shape += std::abs(a.alpha() - b.alpha());
        // The colour of a faint edge pixel says little about the drawing and shifts with scaling,
        // so only pixels above 200 of 255 in both images count towards the colour.
        if (a.alpha() > 200 && b.alpha() > 200) {
          // Adds the mean difference of the three channels: differences of 6, 3 and 0 add 3.0.
          // Dividing by 3.0 rather than 3 keeps the fraction.
          colour += (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                     std::abs(a.blue() - b.blue())) /
                    3.0;
          ++opaque;
        }
      }
    }
    // The limit is a mean alpha difference per pixel. For a 12x12 image the sum must stay below
    // 144 * 16 = 2304, so nine pixels that are opaque in one file and clear in the other (2295)
    // still pass, and ten (2550) do not.
    EXPECT_LT(shape / (plain.width() * plain.height()), 16.0) << "shapes differ";
    // Two pictures with no nearly opaque pixel in common cannot be compared by colour, and the
    // division below would be by zero.
    ASSERT_GT(opaque, 0);
    EXPECT_LT(colour / opaque, 8.0) << "colours differ";
  }
}

// Square fields fill their button up to the corners, rounded fields leave them mostly clear, and
// everything else lies on a transparent background.
TEST(ImageFiles, BackgroundsAreTransparentExceptForFields) {
  // Eleven names in the end: the login picture, and the Hover and Press states of the five window
  // buttons. Names here and in roundedFields are spelled as in kImages, since they are looked up
  // by entry.name.
  QSet<QString> squareFields = {QStringLiteral("login/default")};
  for (const char* button : {"Close", "MiniClose", "Minimize", "Maximize", "Restore"}) {
    for (const char* state : {"Hover", "Press"})
      squareFields.insert(QStringLiteral("themes/light/%1%2").arg(button, state));
  }
  // An image that is in neither set must have fully clear corners, so a new picture with a field
  // of its own has to be entered in one of the two.
  const QSet<QString> roundedFields = {
      QStringLiteral("feedback"),
      QStringLiteral("login/close-hovered"),
      QStringLiteral("login/close-actived"),
      QStringLiteral("login/minimum-hovered"),
      QStringLiteral("login/minimum-actived"),
      QStringLiteral("login/delete"),
      QStringLiteral("themes/light/BackItemBackground"),
      QStringLiteral("themes/light/SearchHover"),
      QStringLiteral("themes/light/TimerHover"),
      QStringLiteral("themes/light/NetworkHover"),
      QStringLiteral("themes/light/NetworkOfflineHover"),
      QStringLiteral("themes/light/AddMyStocks"),
      QStringLiteral("themes/light/RemoveMyStocks"),
  };
  for (const ImageSizes& entry : kImages) {
    const QString name = QLatin1String(entry.name);
    for (const QString& address : {plainAddress(entry), doubledAddress(entry)}) {
      // Images of a single size have no @2x file, so their second address is passed over; whether
      // the listed files are all there is checked by the tests of the tree.
      if (!QFile::exists(resourceFile(address))) continue;
      SCOPED_TRACE(address.toStdString());
      const QImage image = load(address);
      // The last column and row, since pixels count from 0: a 34x34 image has its corners at 0 and
      // 33.
      const int right = image.width() - 1;
      const int bottom = image.height() - 1;
      for (const QPoint corner :
           {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        // Three grades: a square field is fully opaque in the corner, a rounded one may keep some
        // of its smoothed edge there but less than half, and a bare glyph leaves it wholly clear.
        const int alpha = qAlpha(image.pixel(corner));
        if (squareFields.contains(name))
          EXPECT_EQ(alpha, 255) << "corner " << corner.x() << "," << corner.y();
        else if (roundedFields.contains(name))
          EXPECT_LT(alpha, 128) << "corner " << corner.x() << "," << corner.y();
        else
          EXPECT_EQ(alpha, 0) << "corner " << corner.x() << "," << corner.y();
      }
      // An entirely transparent file would pass the corner check for glyphs and rounded fields, so
      // at least one pixel must be more than half opaque. Each comparison adds 0 or 1.
      int drawn = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 128;
      EXPECT_GT(drawn, 0) << "nothing drawn";
    }
  }
}

// The colour of the drawing: the average of the opaque pixels; for a glyph on a field, of the
// pixels that stand out most from the field's colour (edges blend into the field).
QColor inkColour(const QImage& image, const QColor& field = QColor()) {
  // The sum of the three channel differences, from 0 to 765, with alpha left out. It is used only
  // when a field colour was given.
  auto distance = [&field](const QColor& c) {
    return std::abs(c.red() - field.red()) + std::abs(c.green() - field.green()) +
           std::abs(c.blue() - field.blue());
  };
  // A first pass finds how far the picture gets from the field's colour, so that the cut-off below
  // adapts to the contrast of each glyph instead of being a fixed number.
  int farthest = 0;
  if (field.isValid()) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        farthest = std::max(farthest, distance(QColor::fromRgba(image.pixel(x, y))));
  }
  double r = 0, g = 0, b = 0, weight = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = QColor::fromRgba(image.pixel(x, y));
      // Keeps the pixels at four fifths of the greatest distance or more. White on #ee2c2c is 17 +
      // 211 + 211 = 439 away, so with a white cross pixels nearer than 439 * 4 / 5 = 351 are left
      // out. If the picture has the field's colour all over, the limit is 0, nothing is left out,
      // and the result is the field itself.
      if (field.isValid() && distance(c) < farthest * 4 / 5) continue;
      // Squaring the alpha makes soft edges count for little: a half-transparent pixel weighs a
      // quarter of an opaque one, and a clear pixel nothing, whatever colour is stored in it.
      const double w = c.alphaF() * c.alphaF();
      r += c.red() * w;
      g += c.green() * w;
      b += c.blue() * w;
      weight += w;
    }
  }
  // Without any weight, as for a null or fully clear image, there is no average to take; the
  // result is then an invalid colour.
  if (weight == 0) return QColor();
  return QColor(int(r / weight), int(g / weight), int(b / weight));
}
// Coarse colour classes whose limits are set in hasHue(). They tell roles and states apart and
// leave room for the exact shade.
enum class Hue { White, Grey, Red, Orange, Blue };

// Gives the name for failure messages. The switch has no default, so a compiler that checks enum
// switches can point out a Hue added without a name; the return after it serves only values
// outside the enum.
const char* hueName(Hue hue) {
  switch (hue) {
    case Hue::White:
      return "white";
    case Hue::Grey:
      return "grey";
    case Hue::Red:
      return "red";
    case Hue::Orange:
      return "orange";
    case Hue::Blue:
      return "blue";
  }
  return "";
}

// Asks whether the colour fits the one given hue rather than sorting it into a single class: the
// limits of Red and Orange overlap, and (255, 120, 20) satisfies both.
bool hasHue(const QColor& c, Hue hue) {
  const int low = std::min({c.red(), c.green(), c.blue()});
  const int high = std::max({c.red(), c.green(), c.blue()});
  switch (hue) {
    case Hue::White:
      // The weakest channel decides, so a tinted light colour such as (255, 255, 200) is not
      // white.
      return low > 225;
    case Hue::Grey:
      // Grey means that the channels lie close together: (120, 130, 150) spreads over 30 and
      // passes. The upper bound of 225 meets the limit of White, so no colour is both.
      return high - low < 40 && low <= 225;
    case Hue::Red:
      // Red must lead both other channels by more than 100: #ee2c2c is (238, 44, 44) and leads by
      // 194.
      return c.red() > c.green() + 100 && c.red() > c.blue() + 100;
    case Hue::Orange:
      // The green channel sets orange apart: 100 or less leans to red, 190 or more to yellow.
      return c.red() > 200 && c.green() > 100 && c.green() < 190 && c.blue() < 90;
    case Hue::Blue:
      // Covers light and dark blues by comparing channels instead of fixing a brightness: #3e6ac5
      // is (62, 106, 197) and #9fbde4 is (159, 189, 228), and both pass. Blue may equal green but
      // not fall below it.
      return c.blue() > c.red() + 50 && c.blue() >= c.green();
  }
  return false;
}

// Each case reduces a picture to one average colour with inkColour() and asks hasHue() about it,
// so a file drawn from the wrong source, such as a blue picture for a red state, shows up even
// when its size and shape are right.
TEST(ImageFiles, PicturesHaveTheColoursTheirRolesCallFor) {
  struct Case {
    const char* name;
    Hue hue;
    const char* field;  // the glyph is measured apart from this field colour
    const char* why;
  };
  // A picture may be listed twice to check its field and its glyph apart. CloseHover without a
  // field colour averages the whole picture, where the red must prevail; with "#ee2c2c" only the
  // pixels far from that red count, and those must be white.
  const Case cases[] = {
      {"themes/light/Close", Hue::White, nullptr, "white cross on the title bar"},
      {"themes/light/CloseHover", Hue::Red, nullptr, "close turns red under the pointer"},
      {"themes/light/ClosePress", Hue::Red, nullptr, "pressed close stays red"},
      {"themes/light/CloseHover", Hue::White, "#ee2c2c", "the cross stays white on red"},
      {"themes/light/MiniCloseHover", Hue::Red, nullptr, "small close turns red too"},
      {"themes/light/Minimize", Hue::White, nullptr, "white bar"},
      {"themes/light/MinimizeHover", Hue::Blue, nullptr, "blue square under the pointer"},
      {"themes/light/MaximizeHover", Hue::Blue, nullptr, "blue square under the pointer"},
      {"themes/light/Maximize", Hue::White, nullptr, "white outline"},
      {"themes/light/Restore", Hue::White, nullptr, "white outlines"},
      {"themes/light/BackArrow", Hue::Blue, nullptr, "light blue arrow"},
      {"themes/light/BackArrowHover", Hue::Blue, nullptr, "deeper blue arrow"},
      {"themes/light/BackArrowNull", Hue::Blue, nullptr, "dark blue arrow"},
      {"themes/light/BackItemBackground", Hue::Blue, nullptr, "dark navy field"},
      {"themes/light/Search", Hue::Blue, nullptr, "blue magnifier"},
      {"themes/light/SearchHover", Hue::White, "#3e6ac5", "white magnifier on blue"},
      {"themes/light/Timer", Hue::Blue, nullptr, "blue clock"},
      {"themes/light/TimerHover", Hue::Blue, nullptr, "on a blue field"},
      {"themes/light/Network", Hue::Blue, nullptr, "blue signal curves"},
      {"themes/light/NetworkHover", Hue::White, "#3e6ac5", "white curves on blue"},
      {"themes/light/NetworkOffline", Hue::Red, nullptr, "the curves in red"},
      {"themes/light/ZiXuan", Hue::Orange, nullptr, "orange star"},
      {"themes/light/ZiXuanNoActivate", Hue::Grey, nullptr, "grey when inactive"},
      {"themes/light/RecentRead", Hue::Blue, nullptr, "blue clock face"},
      {"themes/light/RecentReadNoActivate", Hue::Grey, nullptr, "grey when inactive"},
      {"themes/light/AddMyStocks", Hue::Blue, nullptr, "dark blue field"},
      {"themes/light/AddMyStocks", Hue::White, "#294683", "white plus"},
      {"themes/light/RemoveMyStocks", Hue::Grey, nullptr, "grey minus, light field"},
      {"themes/light/BottomHide", Hue::Blue, nullptr, "dark blue frame"},
      {"themes/light/LeftHide", Hue::Blue, nullptr, "dark blue frame"},
      {"themes/light/RightHide", Hue::Blue, nullptr, "dark blue frame"},
      {"themes/light/List", Hue::Blue, nullptr, "dark blue frame"},
      {"themes/light/DxSpiritSet", Hue::Blue, nullptr, "dark blue gear"},
      {"themes/light/EntrustIcon", Hue::White, nullptr, "white paper plane"},
      {"themes/light/IndicatorClose", Hue::Grey, nullptr, "grey cross"},
      {"themes/light/IndicatorCloseHover", Hue::Grey, nullptr, "grey cross"},
      {"themes/light/Right", Hue::Blue, nullptr, "dark blue triangle"},
      {"themes/light/Dropdown", Hue::Blue, nullptr, "dark blue triangle"},
      {"themes/light/Selected", Hue::Blue, nullptr, "blue check mark"},
      {"themes/light/ScrollBarUp", Hue::Grey, nullptr, "grey arrow"},
      {"themes/light/ScrollBarDown", Hue::Grey, nullptr, "grey arrow"},
      {"themes/light/ScrollBarLeft", Hue::Grey, nullptr, "grey arrow"},
      {"themes/light/ScrollBarRight", Hue::Grey, nullptr, "grey arrow"},
      {"login/close-hovered", Hue::Red, nullptr, "close turns red under the pointer"},
      {"login/delete", Hue::Blue, nullptr, "light blue square"},
      {"login/delete", Hue::White, "#9fbde4", "white cross"},
      {"login/qq", Hue::Blue, nullptr, "enabled sign-in button"},
      {"login/qq-disabled", Hue::Grey, nullptr, "disabled sign-in button"},
      {"login/wechat", Hue::Blue, nullptr, "enabled sign-in button"},
      {"login/wechat-disabled", Hue::Grey, nullptr, "disabled sign-in button"},
  };
  for (const Case& c : cases) {
    for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral("@2x.png")}) {
      const QString address = QStringLiteral("qrc:/zud/images/%1%2").arg(c.name, suffix);
      if (!QFile::exists(resourceFile(address))) continue;
      // Without a field the invalid QColor makes inkColour() average the whole picture.
      const QColor ink = inkColour(load(address), c.field ? QColor(c.field) : QColor());
      EXPECT_TRUE(hasHue(ink, c.hue)) << address.toStdString() << " is " << ink.name().toStdString()
                                      << ", wants " << hueName(c.hue) << ": " << c.why;
    }
  }
}

// qGray weighs the channels 11, 16 and 5 out of 32, so green counts most: #ee2c2c gives (238 * 11
// + 44 * 16 + 44 * 5) / 32 = 110.
int luminance(const QColor& c) { return qGray(c.rgb()); }

// Compares two states of one control by the brightness of their average colours. This complements
// the hue test, which cannot tell two shades of the same red or blue apart.
TEST(ImageFiles, StatesDarkenWherePressedOrPointedAt) {
  struct Case {
    const char* lighter;
    const char* darker;
    const char* why;
  };
  // The pairs can form a chain: BackArrow must be lighter than BackArrowHover, and that one
  // lighter than BackArrowNull, so all three tones stay distinct.
  const Case cases[] = {
      {"themes/light/CloseHover", "themes/light/ClosePress", "pressed red is darker"},
      {"themes/light/MiniCloseHover", "themes/light/MiniClosePress", "pressed red is darker"},
      {"themes/light/MinimizeHover", "themes/light/MinimizePress", "pressed blue is darker"},
      {"themes/light/IndicatorClose", "themes/light/IndicatorCloseHover", "darker under pointer"},
      {"themes/light/BackArrow", "themes/light/BackArrowHover", "deeper blue under pointer"},
      {"themes/light/BackArrowHover", "themes/light/BackArrowNull", "dark blue without history"},
      {"login/close-hovered", "login/close-actived", "pressed red is darker"},
  };
  for (const Case& c : cases) {
    // Only the plain files are measured here; the comparison of both resolutions holds an @2x file
    // close to its plain picture.
    const QColor lighter = inkColour(load(QStringLiteral("qrc:/zud/images/%1.png").arg(c.lighter)));
    const QColor darker = inkColour(load(QStringLiteral("qrc:/zud/images/%1.png").arg(c.darker)));
    // The order is strict, so the same picture used for both states fails.
    EXPECT_GT(luminance(lighter), luminance(darker))
        << c.lighter << " / " << c.darker << ": " << c.why;
  }
}

}  // namespace

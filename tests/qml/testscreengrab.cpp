/*
 * Reads pixels from the display's own screen and tells whether an item's window is ready for a
 * grab or for keys.
 */
#include "testscreengrab.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>

TestScreenGrab::TestScreenGrab(QObject* parent) : QObject(parent) {}

QString TestScreenGrab::folder() const { return QStringLiteral(ZUD_SCREENSHOT_DIR); }

QString TestScreenGrab::saveScreen(const QString& fileName, int x, int y, int width,
                                   int height) const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !QDir().mkpath(folder())) return QString();
  // Window id 0 grabs the screen itself, not one window.
  const QPixmap shot = screen->grabWindow(0, x, y, width, height);
  const QString path = QDir(folder()).filePath(fileName);
  if (shot.isNull() || !shot.save(path, "PNG")) return QString();
  return path;
}

QString TestScreenGrab::pixelColor(int x, int y) const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QString();
  const QImage shot = screen->grabWindow(0, x, y, 1, 1).toImage();
  if (shot.isNull()) return QString();
  // name() leaves out alpha: opaque red gives "#ff0000".
  return shot.pixelColor(0, 0).name();
}

bool TestScreenGrab::isExposed(QQuickItem* item) const {
  return item && item->window() && item->window()->isExposed();
}

bool TestScreenGrab::takesKeys(QQuickItem* item) const {
  // Without the window check, an item in no window would match a null focusWindow(), which means
  // that no window of this program has the focus.
  return item && item->window() && item->window() == QGuiApplication::focusWindow();
}

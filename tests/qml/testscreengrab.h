#ifndef TESTSCREENGRAB_H
#define TESTSCREENGRAB_H

#include <QObject>
#include <QQuickItem>
#include <QString>

// Saves what the primary screen shows, every top-level window and pop-up included, as a PNG in
// the screenshot folder of the build tree. Needs a real display (Xvfb).
class TestScreenGrab : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString folder READ folder CONSTANT)

 public:
  explicit TestScreenGrab(QObject* parent = nullptr);

  QString folder() const;

  // Saves the screen's area (x, y, width, height; -1 reaches the screen's edge) as fileName.
  // Returns the path of the saved file, or an empty text when nothing could be grabbed or saved.
  Q_INVOKABLE QString saveScreen(const QString& fileName, int x = 0, int y = 0, int width = -1,
                                 int height = -1) const;
  // The colour ("#rrggbb") that the screen shows at (x, y); empty when nothing can be grabbed.
  Q_INVOKABLE QString pixelColor(int x, int y) const;
  // Returns true iff item is in a window that the display has exposed: the render thread draws
  // a window, and a grab of it holds pixels, only from then on.
  Q_INVOKABLE bool isExposed(QQuickItem* item) const;
  // Returns true iff item's window is the one keys go to. A window's "active" says less: a
  // dialog counts as active while only its transient parent has the focus.
  Q_INVOKABLE bool takesKeys(QQuickItem* item) const;
};

#endif  // TESTSCREENGRAB_H

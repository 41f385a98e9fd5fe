#ifndef ZUDMAINWINDOW_H
#define ZUDMAINWINDOW_H

#include <QSize>

#include "app/qframelesswindow.h"

// The frameless main window of the client: hidden until its QML shows it after login.
// GUI thread only.
class ZUDMainWindow : public QFrameLessWindow {
  Q_OBJECT

 public:
  explicit ZUDMainWindow(QWindow* parent = nullptr);

  // The size a window manager gives this window when it shows it maximised: the available area
  // of its screen while a window manager that maximises windows runs on the X display; an
  // invalid size otherwise, when showing it maximised leaves its size as it is. Asks the
  // display at each call.
  Q_INVOKABLE QSize maximizedSize() const;

 protected:
  // Content laid out at another size while the window was hidden takes the window's own size
  // before the first frame.
  void exposeEvent(QExposeEvent* event) override;
};

#endif  // ZUDMAINWINDOW_H

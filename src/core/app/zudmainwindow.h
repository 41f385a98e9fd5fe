#ifndef ZUDMAINWINDOW_H
#define ZUDMAINWINDOW_H

#include "app/qframelesswindow.h"

// The frameless main window of the client: hidden until its QML shows it after login.
// GUI thread only.
class ZUDMainWindow : public QFrameLessWindow {
 public:
  explicit ZUDMainWindow(QWindow* parent = nullptr);
};

#endif  // ZUDMAINWINDOW_H

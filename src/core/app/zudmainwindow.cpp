#include "app/zudmainwindow.h"

ZUDMainWindow::ZUDMainWindow(QWindow* parent) : QFrameLessWindow(parent) { setVisible(false); }

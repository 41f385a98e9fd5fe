/*
 * Builds the main window hidden, so it appears only when shown later.
 */
#include "zudmainwindow.h"

ZUDMainWindow::ZUDMainWindow(QWindow* parent) : QFrameLessWindow(parent) { setVisible(false); }

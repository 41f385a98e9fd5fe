/*
 * Keeps the main window hidden at first, predicts its maximised size and fits its content when it
 * is exposed. The prediction asks the X server over a short-lived connection of its own whether a
 * window manager is there and supports maximising in both directions. A failure on the way counts
 * as no, which gives the caller an invalid size.
 */
#include "app/zudmainwindow.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  // The 1 asks for existing atoms only: a name that no client has interned gives XCB_ATOM_NONE and
  // is not created on the server.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
  std::free(reply);
  return atom;
}

// True while a window manager runs on the display (the root names its check window) and
// lists both maximised states among those it supports.
bool windowManagerMaximizes() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  bool maximizes = false;
  if (!xcb_connection_has_error(connection)) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the display's default screen. With two screens and screenNumber 1 it moves once;
    // rem > 1 keeps it from running past the last one.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = internAtom(connection, "_NET_SUPPORTED");
    const xcb_atom_t vertical = internAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = internAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    xcb_get_property_reply_t* checkReply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // The value length is in bytes: 4 hold one window id.
    const bool managed = checkReply && xcb_get_property_value_length(checkReply) >= 4;
    std::free(checkReply);
    if (managed && vertical != XCB_ATOM_NONE && horizontal != XCB_ATOM_NONE) {
      xcb_get_property_reply_t* reply = xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
          nullptr);
      if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The request's limit of 4096 counts 32-bit units, the length here bytes: 240 bytes are 60
        // atoms.
        const int count = xcb_get_property_value_length(reply) / 4;
        bool hasVertical = false, hasHorizontal = false;
        for (int i = 0; i < count; ++i) {
          hasVertical = hasVertical || atoms[i] == vertical;
          hasHorizontal = hasHorizontal || atoms[i] == horizontal;
        }
        maximizes = hasVertical && hasHorizontal;
      }
      std::free(reply);
    }
  }
  // A connection that failed is still an object to be freed, so this runs on both paths.
  xcb_disconnect(connection);
  return maximizes;
}

}  // namespace

ZUDMainWindow::ZUDMainWindow(QWindow* parent) : QFrameLessWindow(parent) { setVisible(false); }

QSize ZUDMainWindow::maximizedSize() const {
  const QScreen* s = screen();
  if (!s || !windowManagerMaximizes()) return QSize();
  return s->availableGeometry().size();
}

void ZUDMainWindow::exposeEvent(QExposeEvent* event) {
  QQuickItem* content = contentItem();
  // Done before the base class handles the event, since that can draw the frame.
  if (isExposed() && content && content->size() != QSizeF(size())) content->setSize(size());
  QFrameLessWindow::exposeEvent(event);
}

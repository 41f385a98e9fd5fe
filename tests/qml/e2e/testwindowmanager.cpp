/*
 * Answers questions about windows straight from the X server over short-lived xcb connections, and
 * starts openbox when no window manager runs on the display yet. The queries turn a QObject into
 * its native window id, read one property of that window or of the root window, and return ids as
 * hex strings that can be compared with each other. Clicks go out through xdotool and are followed
 * by sync(), which has the window manager flip a harmless state and waits to see it flipped.
 * Waiting keeps Qt's events running, so the program can answer the window manager meanwhile.
 */
#include "testwindowmanager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const int kPatienceMs = 20000;

// One connection of its own per question: the answers never wait for Qt's event loop.
class Display {
 public:
  Display() : mConnection(xcb_connect(nullptr, nullptr)) {}
  ~Display() { xcb_disconnect(mConnection); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool ok() const { return !xcb_connection_has_error(mConnection); }
  xcb_connection_t* connection() const { return mConnection; }
  xcb_window_t root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root;
  }

  // The 0 lets the server create the atom if it does not exist yet, so XCB_ATOM_NONE comes back
  // only when the request itself fails.
  xcb_atom_t atom(const char* name) const {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        mConnection, xcb_intern_atom(mConnection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
  }

  // The 32-bit items of the window's property; empty when it has none.
  std::vector<uint32_t> property(xcb_window_t window, const char* name) const {
    std::vector<uint32_t> items;
    // The length is in 32-bit units: at most 4096 items are read, and a longer list is cut there.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        mConnection,
        xcb_get_property(mConnection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr);
    // The value length is in bytes, hence the division: a reply of 12 bytes gives 3 items. A
    // missing property has format 0 and leaves the list empty.
    if (reply && reply->format == 32) {
      const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
      items.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return items;
  }

 private:
  xcb_connection_t* mConnection;
};

QString hexId(uint32_t id) { return QStringLiteral("0x") + QString::number(id, 16); }

xcb_window_t nativeId(QObject* object) {
  auto* window = qobject_cast<QWindow*>(object);
  // winId() would create a native window where there is none yet, so handle() is asked first; a
  // mere question must not change the window.
  return window && window->handle() ? xcb_window_t(window->winId()) : XCB_WINDOW_NONE;
}

// Keeps the GUI thread turning until done() holds; false when the patience runs out first.
bool waitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(kPatienceMs);
  // The condition is tested before the deadline, so a result that arrives during the last pause
  // still counts.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

bool hasItem(const std::vector<uint32_t>& items, uint32_t item) {
  for (uint32_t each : items)
    if (each == item) return true;
  return false;
}

}  // namespace

TestWindowManager::TestWindowManager(QObject* parent) : QObject(parent) {}

TestWindowManager::~TestWindowManager() {
  // Only an openbox started by this object is stopped; when start() found a window manager already
  // running, mManager was never started.
  if (mManager.state() != QProcess::NotRunning) {
    mManager.terminate();
    if (!mManager.waitForFinished(5000)) mManager.kill();
    mManager.waitForFinished(5000);
  }
}

bool TestWindowManager::start() {
  Display display;
  if (!display.ok()) return false;
  // A window manager that follows the EWMH standard sets this property on the root window,
  // whichever program it is.
  auto managed = [&display] {
    return !display.property(display.root(), "_NET_SUPPORTING_WM_CHECK").empty();
  };
  if (managed()) return true;
  const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (program.isEmpty()) return false;
  mManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  mManager.start(program, {QStringLiteral("--sm-disable")});
  if (!mManager.waitForStarted(kPatienceMs)) return false;
  // A started process does not manage windows yet, so the root property decides when start() is
  // done.
  return waitFor(managed);
}

bool TestWindowManager::required() const {
  return !qEnvironmentVariableIsEmpty("ZUD_REQUIRE_WINDOW_MANAGER");
}

QString TestWindowManager::idOf(QObject* window) const {
  const xcb_window_t id = nativeId(window);
  return id == XCB_WINDOW_NONE ? QString() : hexId(id);
}

QString TestWindowManager::transientFor(QObject* window) const {
  const xcb_window_t id = nativeId(window);
  Display display;
  if (id == XCB_WINDOW_NONE || !display.ok()) return QString();
  const std::vector<uint32_t> parent = display.property(id, "WM_TRANSIENT_FOR");
  return parent.empty() ? QString() : hexId(parent.front());
}

QStringList TestWindowManager::stacking() const {
  Display display;
  QStringList ids;
  if (!display.ok()) return ids;
  // Each call reads the list afresh; an empty result can also mean that no window manager keeps
  // it.
  for (uint32_t id : display.property(display.root(), "_NET_CLIENT_LIST_STACKING"))
    ids << hexId(id);
  return ids;
}

bool TestWindowManager::click(int x, int y, QObject* anyManagedWindow) {
  const int status =
      QProcess::execute(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                         QStringLiteral("click"), QStringLiteral("1")});
  // xdotool's exit only means that the X server has the click. The window is needed just for
  // sync() and need not be the one clicked.
  return status == 0 && sync(anyManagedWindow);
}

bool TestWindowManager::sync(QObject* managedWindow) {
  const xcb_window_t id = nativeId(managedWindow);
  Display display;
  if (id == XCB_WINDOW_NONE || !display.ok()) return false;
  // What the program asked of the X server so far leaves its connection before the marker.
  QCoreApplication::processEvents();
  // The window manager reads its requests in order: once it has turned the window's "skip
  // pager" state, which nothing else here uses, it has handled the click before it.
  const xcb_atom_t state = display.atom("_NET_WM_STATE");
  const xcb_atom_t skipPager = display.atom("_NET_WM_STATE_SKIP_PAGER");
  // The state is remembered because each call leaves it flipped: the first sync() turns it from
  // off to on, the next from on to off, and both count as handled.
  const bool before = hasItem(display.property(id, "_NET_WM_STATE"), skipPager);
  xcb_client_message_event_t event = {};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = state;
  event.data.data32[0] = 2;  // toggle
  event.data.data32[1] = skipPager;
  event.data.data32[3] = 1;  // asked by an application
  // The event goes to the root window with the substructure masks, which is how EWMH requests
  // reach the window manager rather than the window's own program.
  xcb_send_event(display.connection(), 0, display.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(display.connection());
  return waitFor(
      [&] { return hasItem(display.property(id, "_NET_WM_STATE"), skipPager) != before; });
}

#ifndef TESTWINDOWMANAGER_H
#define TESTWINDOWMANAGER_H

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// A window manager on the test's X display and what it knows of the windows: each window's
// transient-for hint, the stacking order it keeps, and clicks that pass through the X server as
// a user's do (and so reach the window manager). GUI thread only.
class TestWindowManager : public QObject {
  Q_OBJECT

 public:
  explicit TestWindowManager(QObject* parent = nullptr);
  ~TestWindowManager() override;

  // Starts openbox on the display and waits until it manages windows; returns false when it is
  // not installed or does not come up.
  Q_INVOKABLE bool start();
  // Returns true iff the run asks for a window manager (ZUD_REQUIRE_WINDOW_MANAGER is set, as
  // CTest sets it for the window suites): a check that needs one fails without it instead of
  // being skipped.
  Q_INVOKABLE bool required() const;
  // The X id ("0x…") of the window's native window; empty for anything but a created window.
  Q_INVOKABLE QString idOf(QObject* window) const;
  // The X id named by the window's WM_TRANSIENT_FOR hint; empty when it has none.
  Q_INVOKABLE QString transientFor(QObject* window) const;
  // The managed windows, bottom first, as the window manager stacks them.
  Q_INVOKABLE QStringList stacking() const;
  // Presses and releases the left button at (x, y) of the screen through the X server, then
  // waits until the window manager has handled every event before it; false when it cannot.
  Q_INVOKABLE bool click(int x, int y, QObject* anyManagedWindow);
  // Returns true iff the window manager has handled everything the program and the tests sent
  // before this call: a state change it is asked for on the window shows in its properties.
  Q_INVOKABLE bool sync(QObject* managedWindow);

 private:
  QProcess mManager;
};

#endif  // TESTWINDOWMANAGER_H

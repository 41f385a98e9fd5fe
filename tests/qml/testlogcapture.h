#ifndef TESTLOGCAPTURE_H
#define TESTLOGCAPTURE_H

#include <QObject>
#include <QStringList>

// Records every Qt message (console.* of QML included) between start() and stop(), for tests
// that check what reaches the log. Messages still go on to the previous handler. Messages may come
// from any thread; start() and stop() belong to the GUI thread.
class TestLogCapture : public QObject {
  Q_OBJECT

 public:
  explicit TestLogCapture(QObject* parent = nullptr);
  ~TestLogCapture() override;

  Q_INVOKABLE void start();
  Q_INVOKABLE QStringList stop();
};

#endif  // TESTLOGCAPTURE_H

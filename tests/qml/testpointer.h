#ifndef TESTPOINTER_H
#define TESTPOINTER_H

#include <QObject>

class QQuickItem;

// Clicks with the display's own pointer (xdotool), as a user does: a web page takes Qt's
// synthetic mouse events of the test library for none. Needs a real display (Xvfb). GUI thread
// only.
class TestPointer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Moves the pointer to (x, y) of item and clicks its left button there; returns true iff
  // xdotool did.
  Q_INVOKABLE bool click(QQuickItem* item, qreal x, qreal y) const;
};

#endif  // TESTPOINTER_H

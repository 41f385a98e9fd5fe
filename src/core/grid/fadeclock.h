#ifndef FADECLOCK_H
#define FADECLOCK_H

#include <QObject>
#include <QSet>
#include <QTimer>

// The one clock of every fade in the quote grid. The steps of all fading cells fall on the same
// tick, so the window draws one frame per step however many rows fade, instead of one per row
// timer each at its own phase. GUI thread only.
class FadeClock : public QObject {
  Q_OBJECT

 public:
  // 16 steps a second.
  static constexpr int kInterval = 1000 / 16;

  // The clock every painter shares; made at the first call and kept until the process ends.
  static FadeClock* instance();

  // Keeps the clock ticking until release() with the same holder; the clock runs while anyone
  // holds it. Holding twice counts once.
  void hold(const QObject* holder);
  void release(const QObject* holder);
  bool isRunning() const { return mTimer.isActive(); }
  // The time between two steps; a fade takes the same steps whatever it is, so a test can hold
  // every fade with a long one and step them itself.
  int interval() const { return mTimer.interval(); }
  void setInterval(int interval) { mTimer.setInterval(interval); }

 signals:
  void tick();

 private:
  FadeClock();

  QTimer mTimer;
  QSet<const QObject*> mHolders;
};

#endif  // FADECLOCK_H

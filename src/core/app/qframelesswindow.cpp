/*
 * Lets a window without a system frame be resized at its edges. While no button is held,
 * mouseMoveEvent stores the zone under the pointer in mResizeZone; a press sets mMousePressed,
 * which freezes that zone, and further moves go to resizeTo until the release. Events that belong
 * to a resize are kept from QQuickWindow, the others are passed on to it. Pointer positions are
 * global, so they stay comparable while the window itself moves.
 */
#include "app/qframelesswindow.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {

const int kBand = 5;         // half the width of the resize band on each edge
const int kInnerStrip = 15;  // the inner strip ends this far inside the edge
const int kMinDragWidth = 200;
const int kMinDragHeight = 400;
const unsigned long kMoveIntervalMs = 30;

bool isResizeZone(QFrameLessWindow::ResizeZone zone) {
  // Depends on the order of the enumerators: every edge and corner must lie between Left and
  // TopRight, with None and InnerStrip outside that range.
  return zone >= QFrameLessWindow::Left && zone <= QFrameLessWindow::TopRight;
}

Qt::CursorShape cursorFor(QFrameLessWindow::ResizeZone zone) {
  switch (zone) {
    case QFrameLessWindow::Left:
    case QFrameLessWindow::Right:
      return Qt::SizeHorCursor;
    case QFrameLessWindow::Bottom:
    case QFrameLessWindow::Top:
      return Qt::SizeVerCursor;
    case QFrameLessWindow::BottomLeft:
    case QFrameLessWindow::TopRight:
      return Qt::SizeBDiagCursor;
    // TopLeft and BottomRight arrive here; the caller has already ruled out None and InnerStrip
    // with isResizeZone.
    default:
      return Qt::SizeFDiagCursor;
  }
}

}  // namespace

QFrameLessWindow::QFrameLessWindow(QWindow* parent) : QQuickWindow(parent) {
  setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  const QScreen* s = screen();
  if (s) {
    const QSize size = s->size();
    // Three quarters of the screen each way: 1920x1080 gives 1440x810.
    resize(size.width() * 3 / 4, size.height() * 3 / 4);
  }
  setMinimumHeight(300);
  setMinimumWidth(200);
}

bool QFrameLessWindow::isSelectedWebViewState() const { return mIsSelectedWebViewState; }
void QFrameLessWindow::setIsSelectedWebViewState(bool selected) {
  mIsSelectedWebViewState = selected;
}
bool QFrameLessWindow::isShowMaximized() const { return mIsShowMaximized; }
void QFrameLessWindow::setIsShowMaximized(bool maximized) { mIsShowMaximized = maximized; }
bool QFrameLessWindow::canResize() const { return mCanResize; }
void QFrameLessWindow::setCanResize(bool canResize) { mCanResize = canResize; }

int QFrameLessWindow::screenWidth() const {
  const QScreen* s = screen();
  return s ? s->size().width() : 0;
}

void QFrameLessWindow::keyPressEvent(QKeyEvent* event) {
  // With the web view selected, Escape leaves only as a signal; the items of the scene do not get
  // it.
  if (mIsSelectedWebViewState && event->key() == Qt::Key_Escape) {
    emit webViewKeyEventTrigger(Qt::Key_Escape);
    return;
  }
  // A key while the pointer drags at the right screen edge would reach a half-resized view.
  if (mMousePressed && mLastPointerX > screenWidth() - 8) return;
  QQuickWindow::keyPressEvent(event);
}

void QFrameLessWindow::keyReleaseEvent(QKeyEvent* event) { QQuickWindow::keyReleaseEvent(event); }

void QFrameLessWindow::mousePressEvent(QMouseEvent* event) {
  mMousePressed = true;
  // The press starts a resize, so the scene must not take it for a click. mMousePressed is set
  // before this return because the following moves depend on it.
  if (isResizeZone(mResizeZone)) return;
  // The web engine's own context menu stays shut.
  if (mIsSelectedWebViewState && event->button() == Qt::RightButton) return;
  QQuickWindow::mousePressEvent(event);
}

void QFrameLessWindow::mouseReleaseEvent(QMouseEvent* event) {
  mMousePressed = false;
  QQuickWindow::mouseReleaseEvent(event);
}

void QFrameLessWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (mIsSelectedWebViewState && event->button() == Qt::RightButton) return;
  QQuickWindow::mouseDoubleClickEvent(event);
}

// Finds the zone of a global point, testing corners before plain edges. The bounds are strict:
// with x at 100, a gx from 96 to 104 is on the left edge, while 95 and 105 are not.
QFrameLessWindow::ResizeZone QFrameLessWindow::classify(int gx, int gy) const {
  const int x = this->x(), y = this->y(), w = width(), h = height();
  const bool left = x - kBand < gx && gx < x + kBand;
  const bool right = x + w - kBand < gx && gx < x + w + kBand;
  const bool top = y - kBand < gy && gy < y + kBand;
  const bool bottom = y + h - kBand < gy && gy < y + h + kBand;
  const bool alongSide = y + kBand <= gy && gy <= y + h - kBand;

  if (left) {
    if (bottom) return BottomLeft;
    if (top) return TopLeft;
    // Without alongSide the point lies at least kBand above or below the window, and the previous
    // zone is kept.
    return alongSide ? Left : mResizeZone;
  }
  if (right) {
    if (bottom) return BottomRight;
    if (top) return TopRight;
    return alongSide ? Right : mResizeZone;
  }
  if (bottom) return Bottom;
  if (top) return Top;
  // The strip runs from 5 to 15 pixels inside each edge. A pointer coming in from an edge crosses
  // it, which is where mouseMoveEvent drops the resize cursor.
  if ((y + kBand <= gy && gy <= y + kInnerStrip) || (x + kBand <= gx && gx <= x + kInnerStrip) ||
      (x + w - kInnerStrip <= gx && gx <= x + w - kBand) ||
      (y + h - kInnerStrip <= gy && gy <= y + h - kBand))
    return InnerStrip;
  return None;
}

// Applies the dragged zone to the window for one pointer position. Right and bottom drags change
// only the size; left and top drags also move the window, as its position is its top left corner.
// A dimension that would not exceed its drag minimum is left alone.
void QFrameLessWindow::resizeTo(int gx, int gy) {
  // Read once before any setter runs: the new sizes and positions must all derive from the
  // geometry before this step.
  const int x = this->x(), y = this->y(), w = width(), h = height();
  switch (mResizeZone) {
    case Left: {
      // With x 300, width 800 and the pointer at 250, the width becomes 850 and x 250, so the
      // right edge stays at 1100.
      const int nw = w + (x - gx);
      if (gx > 0 && nw > kMinDragWidth) setPosition(gx, y);
      if (nw > kMinDragWidth) setWidth(nw);
      break;
    }
    case Right:
      // The comparison is strict, so 201 is the smallest width a drag can set.
      if (gx - x > kMinDragWidth) setWidth(gx - x);
      break;
    case Bottom:
      if (gy - y > kMinDragHeight) setHeight(gy - y);
      break;
    case Top: {
      const int nh = h + (y - gy);
      if (nh > kMinDragHeight) setHeight(nh);
      if (gy > 0 && nh > kMinDragHeight) setPosition(x, gy);
      break;
    }
    case BottomLeft: {
      const int nw = w + (x - gx), nh = gy - y;
      if (nw > kMinDragWidth) setWidth(nw);
      if (nh > kMinDragHeight) setHeight(nh);
      if (gx > 0 && nh > kMinDragHeight && nw > kMinDragWidth) setPosition(gx, y);
      break;
    }
    case TopLeft: {
      const int nw = w + (x - gx), nh = h + (y - gy);
      if (nw > kMinDragWidth) setWidth(nw);
      if (nh > kMinDragHeight) setHeight(nh);
      if (gx > 0 && gy >= 0 && nh > kMinDragHeight && nw > kMinDragWidth) setPosition(gx, gy);
      break;
    }
    case BottomRight:
      if (gx - x > kMinDragWidth) setWidth(gx - x);
      if (gy - y > kMinDragHeight) setHeight(gy - y);
      break;
    case TopRight: {
      const int nw = gx - x, nh = h + (y - gy);
      if (gy > 0 && nh > kMinDragHeight && nw > kMinDragWidth) setPosition(x, gy);
      if (nw > kMinDragWidth) setWidth(nw);
      if (nh > kMinDragHeight) setHeight(nh);
      break;
    }
    default:
      break;
  }
}

void QFrameLessWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!mCanResize) {
    QQuickWindow::mouseMoveEvent(event);
    return;
  }
  const QPoint global = event->globalPos();
  mLastPointerX = global.x();

  if (mMousePressed) {
    // During a drag, moves less than 30 ms after the last handled one are dropped entirely: after
    // one at 1000, a move at 1010 is ignored and one at 1030 is handled.
    if (event->timestamp() < mLastMoveTimestamp + kMoveIntervalMs) return;
    mLastMoveTimestamp = event->timestamp();
  } else {
    // The zone is not classified again during a drag, so a pointer that runs ahead of the edge
    // keeps hold of it.
    mResizeZone = classify(global.x(), global.y());
  }

  if (isResizeZone(mResizeZone)) {
    setCursor(cursorFor(mResizeZone));
    if (mMousePressed) resizeTo(global.x(), global.y());
    return;
  }
  if (mResizeZone == InnerStrip) unsetCursor();
  QQuickWindow::mouseMoveEvent(event);
}

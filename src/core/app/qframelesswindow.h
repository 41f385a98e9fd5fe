#ifndef QFRAMELESSWINDOW_H
#define QFRAMELESSWINDOW_H

#include <QQuickWindow>

// A top-level Qt Quick window without a system frame, for windows that draw their own title
// bar: it resizes itself from a 5-pixel band along its edges and corners, throttles pointer
// moves while a button is held, and hands Escape to QML while one of its web views has the
// keyboard. GUI thread only.
class QFrameLessWindow : public QQuickWindow {
  Q_OBJECT
  Q_PROPERTY(
      bool isSelectedWebViewState READ isSelectedWebViewState WRITE setIsSelectedWebViewState)
  Q_PROPERTY(bool isShowMaximized READ isShowMaximized WRITE setIsShowMaximized)
  Q_PROPERTY(bool canResize READ canResize WRITE setCanResize)

 public:
  enum ResizeZone {
    Left = 0,
    Right,
    Bottom,
    Top,
    BottomLeft,
    TopLeft,
    BottomRight,
    TopRight,
    InnerStrip,
    None
  };
  Q_ENUM(ResizeZone)

  explicit QFrameLessWindow(QWindow* parent = nullptr);

  bool isSelectedWebViewState() const;
  void setIsSelectedWebViewState(bool selected);
  bool isShowMaximized() const;
  void setIsShowMaximized(bool maximized);
  bool canResize() const;
  void setCanResize(bool canResize);

  ResizeZone resizeZone() const { return mResizeZone; }

 signals:
  void webViewKeyEventTrigger(int key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  ResizeZone classify(int gx, int gy) const;
  void resizeTo(int gx, int gy);
  int screenWidth() const;

  bool mIsSelectedWebViewState = false;
  bool mIsShowMaximized = false;
  bool mCanResize = true;
  bool mMousePressed = false;
  ResizeZone mResizeZone = None;  // zone under the pointer at the last hover move
  int mLastPointerX = 0;
  unsigned long mLastMoveTimestamp = 0;  // of the last move handled while pressed
};

#endif  // QFRAMELESSWINDOW_H

#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class RdSplitScreenMouseCapture;

namespace vn::toolkit {
class Timer;
}

// Carries one left-button drag across the split-screen windows of a session: while a drag that
// began in any of them is held, every window polls the computer-wide mouse state through the
// mouse-capture plug-in and the window under the cursor forwards the moves and the release to its
// own remote screen. One helper belongs to each PC surface view.
//
// States: idle (no timer) -> watching (100 ms, split mode only) -> polling (16 ms, while a drag is
// held) -> watching again after the release. Leaving split mode stops both timers at once.
class RdSplitScreenDragHelper final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kWatchIntervalMs = 100;
  static constexpr int kPollIntervalMs = 16;

  // What the helper asks of its view's session.
  struct Session {
    // The view serves a split-screen window or split screen is on in the saved settings.
    std::function<bool()> isSplitMode;
    // A move with `buttons` held, and the left button's release, at a point of `box`'s size.
    std::function<void(int buttons, QPointF position, QSizeF box)> sendMouseMove;
    std::function<void(QPointF position, QSizeF box)> sendMouseUp;
  };

  RdSplitScreenDragHelper(Session session, std::shared_ptr<RdSplitScreenMouseCapture> mouseCapture,
                          QObject* parent = nullptr);
  ~RdSplitScreenDragHelper() override;

  // The view's device pixel ratio.
  std::function<double()> contextGetter;
  // The render box of the pointer area; the surface view replaces it at each left press.
  std::function<QWidget*()> renderBoxGetter;

  // A left-button drag of this view is in progress (set by the surface view at a left press in
  // split mode); while set the view sends no moves or release of its own.
  bool isDragging = false;
  // A button went down in this view outside split mode.
  bool hasPointerDown = false;

  // A press starts the drag logic only in split mode and only with exactly the primary button.
  static bool startsDrag(bool splitMode, int buttons) { return splitMode && buttons == int(Qt::LeftButton); }

  void init(const QString& idKey, int channelId);
  QCoro::Task<> onPointerDown();
  QCoro::Task<> handleRelease();
  QCoro::Task<bool> isOverThisWindow();
  QCoro::Task<bool> isOutAllWidnows();
  // The session changed: leaving split mode stops everything, entering it starts the watch.
  void onViewModelChanged();
  void stopAll();
  void dispose();

  bool isWatching() const;
  bool isPolling() const;
  bool isCaptureDragStarted() const { return _isCaptureDragStarted; }
  std::optional<QPointF> lastLocalOffset() const { return _lastLocalOffset; }

 private:
  void startWatch();
  void startPoll();
  static QCoro::Task<> watchTick(QPointer<RdSplitScreenDragHelper> self);
  static QCoro::Task<> pollTick(QPointer<RdSplitScreenDragHelper> self);
  QPointF toRenderBox(QPoint clientPhysical) const;
  QSizeF renderBoxSize() const;

  Session _session;
  std::shared_ptr<RdSplitScreenMouseCapture> _mouseCapture;
  std::optional<QPointF> _lastLocalOffset;
  std::unique_ptr<vn::toolkit::Timer> _pollTimer;
  std::unique_ptr<vn::toolkit::Timer> _watchTimer;
  bool _isCaptureDragStarted = false;
  bool _disposed = false;

  Q_DISABLE_COPY_MOVE(RdSplitScreenDragHelper)
};

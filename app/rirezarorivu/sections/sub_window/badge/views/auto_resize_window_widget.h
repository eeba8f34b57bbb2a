#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <optional>

class AutoResizeWindowWidget;

// Tells a notice window's view model the size its content takes, so that the view model resizes
// the window and reports the height to the bottom-right stack. Owned by the view model.
class AutoResizeWindowController final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~AutoResizeWindowController() override;

  // What the linked frame measures now; none without a linked frame or before its first layout.
  // Reading it also notifies when the height differs from the last applied one by 1 px or more.
  std::optional<QSizeF> currentSize();
  // The last size notified; none at first.
  std::optional<QSizeF> size() const { return _size; }
  void dispose();

 Q_SIGNALS:
  void sizeChanged(QSizeF size);

 private:
  friend class AutoResizeWindowWidget;
  void notify(QSizeF size);

  QPointer<AutoResizeWindowWidget> _frame;
  std::optional<QSizeF> _size;
};

// The self-sizing frame of a notice window: lays its content out 400 wide with unbounded height,
// measures the height it takes (between 100 and 800) and either resizes the window itself or tells
// the controller. Bursts of changes fold into one update 50 ms after the last.
class AutoResizeWindowWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kWidth = 400;
  static constexpr double kMinHeight = 100;
  static constexpr double kMaxHeight = 800;
  static constexpr int kRefreshMs = 50;

  // `windowId` is the engine's own window, resized when `resizeWindow` is true.
  AutoResizeWindowWidget(QWidget* content, AutoResizeWindowController* controller, qint64 windowId,
                         bool resizeWindow, QWidget* parent = nullptr);
  ~AutoResizeWindowWidget() override;

  void setController(AutoResizeWindowController* controller);
  // The measured size, clamped; none before the first layout. Notifies the controller of a change.
  std::optional<QSizeF> measure();
  void refresh();
  double lastAppliedHeight() const { return _lastHeight; }
  bool refreshPending() const { return _refresh.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyMeasured();

  QWidget* _box;
  QWidget* _content;
  QPointer<AutoResizeWindowController> _controller;
  qint64 _windowId;
  bool _resizeWindow;
  bool _laidOut = false;
  double _lastHeight = 0;
  QTimer _refresh;
};

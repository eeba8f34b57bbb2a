#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>

class CustomScrollBar;
class QScrollArea;
class RDesktopSurfaceWidget;
class RdPanZoomWidget;
class RdSplitScreenDragHelper;
class GamepadDataBuilder;
class TabletPenStream;
struct DigiPenData;
struct GamepadEvent;
class RemoteDesktopVM;
struct RdPointerEvent;

namespace vn::toolkit {
class Timer;
}

// The desktop client's view of the remote screen: the surface at the size the view model
// computed, centred, scrolled by its own scroll bars when the picture is larger than the view
// (original size), inside the input area whose pointer events become remote mouse input while the
// session allows control. Leaving the view hands the remote clipboard over and starts the
// once-a-second check for a drag out of the remote screen; coming back ends it.
class RemoteDesktopWidgetSurfaceViewPc final : public QWidget {
  Q_OBJECT

 public:
  explicit RemoteDesktopWidgetSurfaceViewPc(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent = nullptr);
  ~RemoteDesktopWidgetSurfaceViewPc() override;

  RDesktopSurfaceWidget* surface() const { return _surface; }
  RdPanZoomWidget* inputArea() const { return _inputArea; }
  QScrollArea* content() const { return _content; }
  CustomScrollBar* horizontalBar() const { return _horizontalBar; }
  CustomScrollBar* verticalBar() const { return _verticalBar; }
  bool isDragOutCheckRunning() const;
  RdSplitScreenDragHelper* splitScreenDragHelper() const { return _splitScreenDragHelper; }

  void setViewPortByScroll();
  void resetScrollController();
  void timerStart();
  void timerStop();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool allowsControl() const;
  void onSurfaceSizeMaybeChanged();
  void wireInput();
  QSizeF box() const;
  void onPointerSignal(const RdPointerEvent& event);
  void onPointerPanZoomUpdate(const RdPointerEvent& event);
  void onDragOutTick();

  std::shared_ptr<RemoteDesktopVM> _viewModel;
  QScrollArea* _content = nullptr;
  QWidget* _holder = nullptr;
  RdPanZoomWidget* _inputArea = nullptr;
  RDesktopSurfaceWidget* _surface = nullptr;
  CustomScrollBar* _horizontalBar = nullptr;
  CustomScrollBar* _verticalBar = nullptr;
  QSizeF _shownSize{-1, -1};
  bool _hasPointerDown = false;
  std::unique_ptr<vn::toolkit::Timer> _dragOutTimer;

  // --- Split-screen drag and the local game controllers and pen (their own classes and files).
  bool isSplitMode() const;
  void initInputHelpers();
  void onGamepadEvent(const GamepadEvent& event);
  void onPenEvent(DigiPenData pen);
  RdSplitScreenDragHelper* _splitScreenDragHelper = nullptr;
  // One builder per pad id, kept while the view lives.
  std::map<QString, std::unique_ptr<GamepadDataBuilder>> _gamepadBuilders;
  std::unique_ptr<TabletPenStream> _penStream;
};

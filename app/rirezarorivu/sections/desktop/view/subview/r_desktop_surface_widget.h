#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class RemoteDesktopVM;
class RemoteDropTarget;
struct DropEventDetails;
struct DropDoneDetails;

// The inputs of the native-view size check: a change of any of them moves the core's native
// child window once, at the end of the frame.
struct RdSurfaceInputs {
  std::optional<int> tabRefreshCount;
  std::optional<qint64> nativeViewId;
  std::optional<bool> useNativeView;
  std::optional<int> quarterTurns;
  std::optional<double> imageWidth;
  std::optional<double> imageHeight;
  std::optional<bool> tabVisible;
  std::optional<double> surfaceScale;
  std::optional<bool> isFullScreen;
  friend bool operator==(const RdSurfaceInputs&, const RdSurfaceInputs&) = default;
};

// The innermost part of a remote-desktop view: the picture of one display channel (the bound
// texture, or a transparent area that the core's native child window covers), fitted to the space
// with its aspect ratio, turned by the screen rotation, and the drop target through which files
// dragged onto the session go to the core. Creating it starts the view model's speed-limit check.
class RDesktopSurfaceWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit RDesktopSurfaceWidget(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent = nullptr);
  ~RDesktopSurfaceWidget() override;

  // Reads the view model and the window again (a rebuild).
  void refresh();
  RemoteDropTarget* dropTarget() const { return _dropTarget; }
  QWidget* picture() const { return _picture; }
  // The native-view size updates this surface asked for.
  int nativeViewSizeUpdates() const { return _nativeViewSizeUpdates; }
  const RdSurfaceInputs& lastInputs() const { return _last; }
  // The fitted rectangle of the picture in this widget.
  QRect pictureRect() const;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  RdSurfaceInputs currentInputs() const;
  void scheduleUpdateNativeViewSizeIfNeeded(const RdSurfaceInputs& inputs);
  void rebuildPicture();
  void layoutPicture();
  QPoint mapDropPoint(const QPointF& position, const QSizeF& size) const;
  void onDragEntered(const DropEventDetails& details);
  void onDragUpdated(const DropEventDetails& details);
  void onDragExited(const DropEventDetails& details);
  void onDragDone(const DropDoneDetails& details);

  std::shared_ptr<RemoteDesktopVM> _viewModel;
  RemoteDropTarget* _dropTarget = nullptr;
  QPointer<QWidget> _picture;
  RdSurfaceInputs _last;
  bool _isNativeViewSizeUpdateScheduled = false;
  int _nativeViewSizeUpdates = 0;
  // What the picture was made for: a texture (its id and turns) or the native placeholder.
  std::optional<qint64> _pictureTexture;
  int _pictureTurns = 0;
  bool _pictureNative = false;
};

#pragma once

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <atomic>
#include <functional>
#include <memory>

class CameraVM;
class PexaBubbleMenu;
class RemoteCameraVM;

// The picture of the camera window and the area a screenshot captures: the texture's latest
// frame in a box centred in the area, turned about the centre and, when mirrored, flipped
// horizontally. Repaints when the core writes a frame (from any thread).
class CameraPictureArea final : public QWidget {
  Q_OBJECT

 public:
  explicit CameraPictureArea(QWidget* parent = nullptr);
  ~CameraPictureArea() override;

  // The box for an available size: at a quarter or three quarters of a turn as wide as the
  // available height and as high as that height squared over the available width; else the
  // whole area.
  static QSizeF pictureBox(QSizeF available, double rotation);

  void show(qint64 textureId, double rotation, bool mirror);
  qint64 textureId() const { return _textureId; }
  quint64 paintedFrames() const { return _painted; }

  // QWidget
 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void _listen(qint64 textureId);

  qint64 _textureId = -1;
  double _rotation = 0;
  bool _mirror = false;
  quint64 _painted = 0;
  std::shared_ptr<std::atomic<bool>> _repaintQueued = std::make_shared<std::atomic<bool>>(false);

  Q_DISABLE_COPY_MOVE(CameraPictureArea)
};

// The content of a camera session window: the host camera's picture on black under the floating
// session toolbar with the camera's menu. It asks before it ends the session, closes under
// "kRemoteCameraWindowCloseTargetIdTag" and hands the tool server's "camera" events to its view
// model while mounted.
class RemoteCameraPage final : public QWidget {
  Q_OBJECT

 public:
  using CloseRegistration = std::function<void(std::function<void()> showQuitDialog)>;

  static QString releaseEventName();  // "SyncReleaseResource"

  RemoteCameraPage(QString remoteId, CloseRegistration closeRegistration, std::shared_ptr<CameraVM> cameraVM,
                   QWidget* parent = nullptr);
  ~RemoteCameraPage() override;

  // A back request stays on the page and asks the quit question.
  void requestBack();

  const QString& remoteId() const { return _remoteId; }
  const std::shared_ptr<RemoteCameraVM>& viewModel() const { return _viewModel; }
  CameraPictureArea* pictureArea() const { return _picture; }
  PexaBubbleMenu* toolbar() const { return _toolbar; }
  bool isMounted() const { return _mounted; }

  // QWidget
 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void _rebuild();
  void _dispose();

  QString _remoteId;
  CloseRegistration _closeRegistration;
  std::shared_ptr<RemoteCameraVM> _viewModel;
  CameraPictureArea* _picture = nullptr;
  PexaBubbleMenu* _toolbar = nullptr;
  int _sub = -1;
  bool _mounted = false;

  Q_DISABLE_COPY_MOVE(RemoteCameraPage)
};

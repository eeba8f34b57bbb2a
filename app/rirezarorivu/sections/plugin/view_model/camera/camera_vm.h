#pragma once

#include <QtCore/QObject>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "base_remote_camera_vm.h"
#include "vn_plugin_mgr.h"

// The screen a session window is fitted on: its size and the height of its bottom dock, in
// logical pixels.
struct CameraScreenMetrics {
  double width = 0;
  double height = 0;
  double bottomDock = 0;
};

// What the camera start calls beyond itself; tests replace members. Defaults: the feature
// manager's camera control and connector, the screen metrics and this engine's window.
struct CameraVMServices {
  std::function<qint64(const QString& remoteId)> cameraCount;
  std::function<void(const QString& remoteId, qint64 device, qint64 width, qint64 height, qint64 rate)> connect;
  std::function<void(const QString& remoteId)> notFoundCamera;
  std::function<void(const QString& remoteId, const std::shared_ptr<ControlCameraListener>& listener)> setListener;
  std::function<CameraScreenMetrics()> screenMetrics;
  // This sub-window's id as an integer, 0 when it is none.
  std::function<qint64()> windowId;
  std::function<QCoro::Task<>(qint64 windowId, QRectF frame)> setWindowFrame;

  static CameraVMServices& instance();
  // Puts the defaults back.
  static void reset();
};

// Listens to a host's camera while it starts: opens the first camera once the list arrives (or
// moves the feature to notFoundCamera), records the image size and fits the window to a portrait
// image. The camera window's view model takes the camera events over once it registers.
class CameraVM final : public QObject,
                       public BaseRemoteCameraVM,
                       public IPluginMgrStateListener,
                       public std::enable_shared_from_this<CameraVM> {
  Q_OBJECT

 public:
  static std::shared_ptr<CameraVM> create(const QString& remoteId);
  ~CameraVM() override;

  const QString& remoteId() const { return _remoteId; }
  int imageWidth() const { return _imageWidth; }
  int imageHeight() const { return _imageHeight; }

  // Centres the window on its screen around the image, shrunk to fit above the dock.
  QCoro::Task<> setWindowSize(int width, int height);
  // The frame setWindowSize gives an image on a screen.
  static QRectF windowFrameFor(int width, int height, const CameraScreenMetrics& screen);
  void dispose();

  // ControlCameraListener (the rest only log)
  void onReceiveCameraList() override;
  void onImageSize(int width, int height) override;
  // IPluginMgrStateListener: state changes leave the start as it is.
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;

 Q_SIGNALS:
  void changed();

 private:
  explicit CameraVM(QString remoteId);

  QString _remoteId;
  int _imageWidth = 0;
  int _imageHeight = 0;
  bool _disposed = false;
};

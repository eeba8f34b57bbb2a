#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "model/camera/camera_property.h"
#include "plugin_type.h"
#include "uikit_plugin_texture.h"

class ControlCameraListener;
class QWidget;
class RemoteAudioVM;
class VNHost;

// The host's camera feature as the camera window reaches it. Every call does nothing, and every
// read gives its default, without the feature's control.
struct RemoteCameraControl {
  virtual ~RemoteCameraControl() = default;
  virtual bool exists() = 0;
  virtual std::shared_ptr<VNHost> host() = 0;
  virtual qint64 pluginId() = 0;
  virtual PluginType pluginType() = 0;
  virtual void setListener(const std::shared_ptr<ControlCameraListener>& listener) = 0;
  virtual qint64 currentDeviceId() = 0;
  virtual qint64 count() = 0;
  virtual CameraProperty videoProperty(qint64 deviceId, qint64 index) = 0;
  virtual std::optional<quint32> currentFormat() = 0;
  // -2 when unknown.
  virtual qint64 formatCount(qint64 deviceId) = 0;
  virtual void bindView(const QString& viewId) = 0;
  virtual void unbindView(const QString& viewId, quint32 flag) = 0;
  virtual void updateView(quint32 windowId) = 0;
  virtual void connect(qint64 deviceId, qint64 width, qint64 height, qint64 fifth) = 0;
  virtual void closeCamera(qint64 deviceId) = 0;
  virtual void disconnect() = 0;
  virtual void setResolutionType(qint64 level, qint64 deviceId) = 0;
  virtual void startRecord(const QString& path) = 0;
  virtual void stopRecord() = 0;
};

// The calls the camera window and its view model make into other subsystems; tests replace
// members. The defaults reach the real owners: the feature manager, the texture plug-in, the
// session folder, the kit's toasts and dialogs, the shell helper and the session-window closer.
struct RemoteCameraVMServices {
  std::function<std::shared_ptr<RemoteCameraControl>(const QString& remoteId)> control;
  std::function<QCoro::Task<std::optional<TextureIds>>(qint64 pluginId, qint64 subId)> createTexture;
  std::function<void(qint64 viewId)> releaseTexture;
  // Starts connecting the camera's sound feature; the connection's answer.
  std::function<QCoro::Task<int>(std::shared_ptr<VNHost> host)> connectCameraSound;
  std::function<std::shared_ptr<RemoteAudioVM>(const QString& remoteId)> createSound;
  // One switch of the sound view model by its name ("setMute", "putIsChat", "putEnableCapture",
  // "putEnablePlayout").
  std::function<void(RemoteAudioVM& sound, const QString& name, qint64 value)> soundSwitch;
  std::function<void(PluginType type, const QString& remoteId)> disconnectFeature;
  std::function<QCoro::Task<QString>()> sessionFolder;
  std::function<bool(const QString& folder)> isWritable;
  std::function<void(QWidget* context, const QString& text)> showToast;
  std::function<void(QWidget* context, const QString& text, const QString& link, double maxWidth,
                     std::function<void()> onLink)>
      showLinkToast;
  std::function<void(const QString& folder)> openFolder;
  std::function<void(QWidget* context, std::function<void()> onConfirm)> showQuitDialog;
  std::function<void(const QString& fastCode, bool isFastCode, PluginType type, const QString& remoteId)>
      tellMainDisconnected;
  // Closes the session window under `targetId`; in the main window runs `callback`.
  std::function<void(const QString& targetId, std::function<void()> callback)> closePage;
  // This sub-window engine's window id as an integer, 0 when it is not a number.
  std::function<qint64()> windowId;

  static RemoteCameraVMServices& instance();
  // Puts the defaults back.
  static void reset();
};

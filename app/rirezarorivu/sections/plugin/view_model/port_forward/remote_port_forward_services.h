#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class PluginUploadLog;
class PortForwardChannelControl;
class QWidget;

// The calls the port-forward page and its view model make into other subsystems. The default
// reaches the real owners: the main window's messages and host store, the feature manager, the
// session-window page closer and the kit's dialog router. Tests replace single members.
struct RemotePortForwardServices {
  // The main window's rules of the host ("getPortForwardInfo").
  std::function<QCoro::Task<QCborValue>(QString remoteId)> getPortForwardInfo;
  std::function<QCoro::Task<bool>()> getCloseConfirm;
  std::function<QCoro::Task<>(bool isCloseConfirm)> setCloseConfirm;
  // The host's port-forward connection in this engine; nullptr without one.
  std::function<std::shared_ptr<PortForwardChannelControl>(const QString& remoteId)> control;
  // The core plug-in id of the connection (0 without one), and whether it stands.
  std::function<qint64(const QString& remoteId)> pluginId;
  std::function<bool(const QString& remoteId)> isConnected;
  // Hands the view model to the connection as its (event-less) listener.
  std::function<void(const QString& remoteId, const std::shared_ptr<void>& viewModel)> setEventListener;
  // The session's start log of the host, registered under `key` and checking.
  std::function<std::shared_ptr<PluginUploadLog>(const QString& remoteId, qint64 pluginId, const QString& key)>
      startUploadLog;
  std::function<void(const QString& key)> removeUploadLog;
  std::function<void(const QString& remoteId)> disconnect;
  // Closes the page in its window under `targetId`; in the main window runs `callback`.
  std::function<void(const QString& targetId, std::function<void()> callback)> closePage;
  // The quit question over the app's root (else `context`): `onConfirm` when confirmed,
  // `onDontRemind` on every change of its check box.
  std::function<void(QWidget* context, std::function<void()> onConfirm, std::function<void(bool)> onDontRemind)>
      showQuitDialog;

  static std::shared_ptr<RemotePortForwardServices> standard();
  static std::shared_ptr<RemotePortForwardServices> installed();
  // nullptr puts the standard services back.
  static void install(std::shared_ptr<RemotePortForwardServices> services);
};

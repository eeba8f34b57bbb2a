#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "plugin_type.h"

// What a session window's message table uses of its feature connections: the connector registry
// and the connector manager with its connection-state calls. One object per engine; the defaults
// answer as a window without connections, and the connector layer installs the real ones.
class RemoteWindowServices {
 public:
  virtual ~RemoteWindowServices() = default;

  static RemoteWindowServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<RemoteWindowServices> services);

  // Connectors of every feature kind registered in this window.
  virtual int countOfPluginConnectors() { return 0; }
  // With no kind: every connection of the window; with one, that connector, recording the
  // disconnect error `errorMsgType`.
  virtual void disconnectWithHostCode(std::optional<PluginType> type, const QString& remoteId,
                                      bool removePlugin, qint64 errorMsgType) {
    Q_UNUSED(type) Q_UNUSED(remoteId) Q_UNUSED(removePlugin) Q_UNUSED(errorMsgType)
  }
  virtual void disconnectAll(bool removePlugin, qint64 errorMsg) {
    Q_UNUSED(removePlugin) Q_UNUSED(errorMsg)
  }
  virtual void disconnectWithPluginType(qint64 showErrorMsg, PluginType type, bool removePlugin) {
    Q_UNUSED(showErrorMsg) Q_UNUSED(type) Q_UNUSED(removePlugin)
  }
  // Releases this window's use of the core and its native receive port.
  virtual void uninit() {}
  // The live connector's state, else the stored virtual state, else init.
  virtual PluginState state(PluginType type, const QString& remoteId) {
    Q_UNUSED(type) Q_UNUSED(remoteId)
    return PluginState::init;
  }
  // The text of the last error; "" when there is none.
  virtual QString errorText(PluginType type, const QString& remoteId) {
    Q_UNUSED(type) Q_UNUSED(remoteId)
    return {};
  }
  virtual void sendCreditFirstAppToPlugin() {}
  // Whether the core accepted cancelling the hand-over request of the desktop connection of
  // `remoteId`; none when there is no such connection or the core gave no result.
  virtual std::optional<bool> cancelChangeControl(const QString& remoteId) {
    Q_UNUSED(remoteId)
    return std::nullopt;
  }

 protected:
  RemoteWindowServices() = default;
  friend std::shared_ptr<RemoteWindowServices> makeDefaultRemoteWindowServices();
};

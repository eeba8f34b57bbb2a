#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "channel.pb.h"
#include "message_info.h"
#include "plugin_type.h"

// Builds the frames of the control-channel requests.
class ControlRequestBuild final {
 public:
  ControlRequestBuild() = delete;

  static pexa::vornic::channel::service::dto::Plugin pluginOf(PluginType type);
  static QByteArray buildControlRequest(qint64 serialNumber, const QString& serialId, PluginType pluginType,
                                        bool isFastCode, const QString& sid, const QString& sessionId);
  static QByteArray buildControlRequestClose(qint64 serialNumber, quint64 controlId, const QString& sessionId);
  static QByteArray buildControlKeepAlive(qint64 serialNumber, const QString& sessionId);
  static MessageInfo buildMessageInfoWithControlRequest() { return {kControlOpenTarget}; }
  static MessageInfo buildMessageInfoWithControlClose() { return {kControlCloseTarget}; }
  static MessageInfo buildMessageInfoWithControlKeepAlive() { return {kControlKeepAliveTarget}; }
};

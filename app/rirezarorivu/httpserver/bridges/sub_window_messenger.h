#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "plugin_type.h"

// The answer kinds a command may want of its session window.
enum class SubAnswerType { boolean, integer, text, map, list };

QString subAnswerTypeName(SubAnswerType type);
// The name of a received answer's kind, as the mismatch text shows it.
QString subAnswerActualName(const QCborValue& value);

struct SubWindowCommand {
  QString remoteId;
  PluginType pluginType = PluginType::unknown;
  QString methodCommand;
  QCborMap requestArgs;
  bool isFastCode = false;
  std::optional<QString> windowId;
};

// Carries a tool-server command into the session window of a host's feature. Fails with a
// BridgeException: 118 when no such window exists, 500 for no answer, an error answer or an
// answer of another kind. It has no time-out of its own.
namespace SubWindowMessenger {

QCoro::Task<QCborValue> sendSubWindowCommand(SubWindowCommand command, SubAnswerType wanted);

// The PluginState index of the feature in its session window ("GetPluginState"), in the named
// window when one is given.
QCoro::Task<qint64> getPluginState(bool isFastCode, PluginType pluginType, QString remoteId,
                                   std::optional<QString> windowId = std::nullopt);
// The text of the feature connector's last error; "" when there is none ("GetPluginError").
QCoro::Task<QString> getPluginError(bool isFastCode, PluginType pluginType, QString remoteId);

}  // namespace SubWindowMessenger

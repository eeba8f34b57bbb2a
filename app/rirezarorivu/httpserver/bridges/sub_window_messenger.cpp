#include "sub_window_messenger.h"

#include <QtCore/QStringList>

#include "app_window_manager.h"
#include "bridge_exception.h"
#include "model_utils.h"
#include "multi_window.h"
#include "plugin_manager_helper.h"

using namespace Qt::Literals::StringLiterals;

QString subAnswerTypeName(SubAnswerType type) {
  switch (type) {
    case SubAnswerType::boolean:
      return u"bool"_s;
    case SubAnswerType::integer:
      return u"int"_s;
    case SubAnswerType::text:
      return u"String"_s;
    case SubAnswerType::map:
      return u"Map"_s;
    case SubAnswerType::list:
      return u"List"_s;
  }
  return {};
}

QString subAnswerActualName(const QCborValue& value) {
  if (value.isBool()) return u"bool"_s;
  if (value.isInteger()) return u"int"_s;
  if (value.isDouble()) return u"double"_s;
  if (value.isString()) return u"String"_s;
  if (value.isMap()) return u"Map"_s;
  if (value.isArray()) return u"List"_s;
  if (value.isNull() || value.isUndefined()) return u"Null"_s;
  return u"Object"_s;
}

namespace {

bool isOfType(const QCborValue& value, SubAnswerType type) {
  switch (type) {
    case SubAnswerType::boolean:
      return value.isBool();
    case SubAnswerType::integer:
      return value.isInteger();
    case SubAnswerType::text:
      return value.isString();
    case SubAnswerType::map:
      return value.isMap();
    case SubAnswerType::list:
      return value.isArray();
  }
  return false;
}

}  // namespace

QCoro::Task<QCborValue> SubWindowMessenger::sendSubWindowCommand(SubWindowCommand command, SubAnswerType wanted) {
  QString windowId = command.windowId.value_or(QString());
  if (windowId.isEmpty()) {
    QCoro::Task<QStringList> finding =
        PluginManagerHelper::findWindowIdListWithRemoteId(command.remoteId, command.pluginType);
    const QStringList ids = co_await finding;
    if (ids.isEmpty()) {
      throw BridgeException(118, u"No window found for "_s + (command.isFastCode ? u"fastCode"_s : u"remoteId"_s) +
                                     u": "_s + command.remoteId + u", pluginType: PluginType."_s +
                                     pluginTypeName(command.pluginType));
    }
    windowId = ids.first();
  }
  const QCborMap request = ModelUtils::sanitizeJson(command.requestArgs).toMap();
  QCborValue answer;
  try {
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToSub(command.methodCommand, windowId, request);
    answer = co_await sending;
  } catch (const vn::toolkit::WindowAnswerError& error) {
    throw BridgeException(500, u"Sub window returned error: "_s + error.message());
  } catch (const vn::toolkit::MultiWindowError&) {
    // A window that is gone, or never was, answers nothing.
    answer = QCborValue(QCborValue::Null);
  }
  if (answer.isNull() || answer.isUndefined()) {
    throw BridgeException(500, u"Sub window returned null for command: "_s + command.methodCommand);
  }
  if (!isOfType(answer, wanted)) {
    throw BridgeException(500, u"Sub window return type mismatch: expected="_s + subAnswerTypeName(wanted) +
                                   u", actual="_s + subAnswerActualName(answer));
  }
  co_return answer;
}

namespace {

SubWindowCommand stateCommand(const QString& method, bool isFastCode, PluginType pluginType, const QString& remoteId) {
  SubWindowCommand command;
  command.remoteId = remoteId;
  command.pluginType = pluginType;
  command.methodCommand = method;
  command.requestArgs = QCborMap{{u"remoteId"_s, remoteId}, {u"pluginType"_s, int(pluginType)}};
  command.isFastCode = isFastCode;
  return command;
}

}  // namespace

QCoro::Task<qint64> SubWindowMessenger::getPluginState(bool isFastCode, PluginType pluginType, QString remoteId,
                                                       std::optional<QString> windowId) {
  SubWindowCommand command = stateCommand(u"GetPluginState"_s, isFastCode, pluginType, remoteId);
  if (windowId && !windowId->isEmpty()) command.windowId = windowId;
  QCoro::Task<QCborValue> sending = sendSubWindowCommand(std::move(command), SubAnswerType::integer);
  const QCborValue answer = co_await sending;
  co_return answer.toInteger();
}

QCoro::Task<QString> SubWindowMessenger::getPluginError(bool isFastCode, PluginType pluginType, QString remoteId) {
  SubWindowCommand command = stateCommand(u"GetPluginError"_s, isFastCode, pluginType, remoteId);
  QCoro::Task<QCborValue> sending = sendSubWindowCommand(std::move(command), SubAnswerType::text);
  const QCborValue answer = co_await sending;
  co_return answer.toString();
}

#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "http_request_task.h"
#include "http_result.h"
#include "plugin_type.h"
#include "sub_window_messenger.h"
#include "vn_host.h"

// Turns a session window's answer into the route's answer.
using AnswerMapper = std::function<HttpResult(const QCborValue& answer)>;

// One plug-in task: an action that opens or closes a feature (or runs a power action) on a host
// and the readers the task polls afterwards.
struct PluginTask {
  std::function<QCoro::Task<>()> action;
  QString failMessage;
  std::shared_ptr<VNHost> host;
  bool isFastCode = false;
  QString pluginName;
  QString successMessage;
  QString taskId;
  std::optional<int> timeoutSeconds;
  // The host record as the back end has it now; none when it is not cached.
  std::function<QCoro::Task<std::shared_ptr<VNHost>>(QString remoteId)> getHostState;
  // A PluginState index of the feature in its window.
  using StateReader =
      std::function<QCoro::Task<qint64>(QString remoteId, PluginType pluginType, QString windowId, bool isFastCode)>;
  StateReader getPluginState;
};

// Carries a route's work into the session windows and brings one answer back; the host's
// silent-operation flag is set while it works.
namespace ExecuteTaskHelper {

inline constexpr qint64 kPollIntervalMs = 500;

using SendFunction = std::function<QCoro::Task<QCborValue>(SubWindowCommand command)>;

QCoro::Task<HttpResult> executePluginTask(PluginTask task);
QCoro::Task<HttpResult> executePluginCommand(AnswerMapper mapper, SubAnswerType wanted, QString commandName,
                                             QString messageName, QCborMap requestMap, QString sessionId,
                                             HttpRequestTask task);
QCoro::Task<HttpResult> executePluginAction(SendFunction send, AnswerMapper mapper, QString commandName,
                                            QString messageName, QCborMap requestMap, QString sessionId,
                                            QString taskId, std::optional<int> timeoutSeconds);
QCoro::Task<HttpResult> executeSimpleUITask(std::function<QCoro::Task<QCborValue>()> action, AnswerMapper mapper,
                                            QString failureText, std::shared_ptr<VNHost> host, QString taskId,
                                            std::optional<int> timeoutSeconds);

// Waits for `work` at most `timeoutMs` of the time seam; past that a vn::httpserver::TimeoutError
// with `timeoutText`. The work itself goes on unobserved.
QCoro::Task<QCborValue> withTimeout(std::function<QCoro::Task<QCborValue>()> work, qint64 timeoutMs,
                                    QString timeoutText);

// The status an error answer of `code` goes out with: the code when it is a final HTTP status,
// 200 for the application codes (118 among them), 502 for a call that got no status (-1).
int statusForCode(int code);

}  // namespace ExecuteTaskHelper

#include "execute_task_helper.h"

#include <QtCore/QJsonObject>
#include <QtCore/QtGlobal>

#include <exception>

#include "bridge_exception.h"
#include "bridge_host_helper.h"
#include "bridge_plugin_helper.h"
#include "bridge_session_helper.h"
#include "bridge_session_id.h"
#include "exception_text.h"
#include "http_errors.h"
#include "model_utils.h"
#include "p_http_error.h"
#include "plugin_connect_detector.h"
#include "plugin_type_utils.h"
#include "raw_response.h"
#include "task_registry.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString stateName(PluginState state) {
  const QString text = toString(state);
  const qsizetype dot = text.indexOf(u'.');
  return dot < 0 ? text : text.mid(dot + 1);
}

HttpResult errorAnswer(const QString& taskId, int code, const QString& message, const QJsonValue& data = {}) {
  return RawResponse::error(taskId, ExecuteTaskHelper::statusForCode(code), message, code, data);
}

QJsonObject taskResultData(const PluginTask& task) {
  const std::shared_ptr<VNHost>& host = task.host;
  const QString fastcode = host ? host->fastcode() : QString();
  const QString remoteId = host ? host->remoteId() : QString();
  BridgeSessionId session;
  session.id = task.isFastCode ? fastcode : remoteId;
  session.hostIdType = task.isFastCode ? HostIdType::fastCode : HostIdType::remoteId;
  session.pluginName = task.pluginName;
  session.pluginType = PluginTypeUtils::getPluginType(task.pluginName);
  QJsonObject data;
  data.insert(u"type"_s, task.pluginName);
  data.insert(u"remote_id"_s, remoteId);
  data.insert(u"fastcode"_s, removeFastCodePrefix(fastcode));
  data.insert(u"session_id"_s, session.toString());
  return data;
}

// Clears (or puts back) the flag on every way out of a task.
class SilentFlag {
 public:
  SilentFlag(std::shared_ptr<VNHost> host, bool restoreTo) : _host(std::move(host)), _restoreTo(restoreTo) {}
  ~SilentFlag() {
    if (_host) _host->isSilentOperation = _restoreTo;
  }
  SilentFlag(const SilentFlag&) = delete;
  SilentFlag& operator=(const SilentFlag&) = delete;

 private:
  std::shared_ptr<VNHost> _host;
  bool _restoreTo;
};

enum class PollEnd { none, done, cameraMissing, codeNeeded };

// How long a task polls after its report. Only with the window hub's test seam on, a positive
// VN_TEST_TASK_POLL_WINDOW_MS stands for both windows, so a demo test that waits a window out (a
// host that stays online through a restart) need not wait the minute and a half for it.
qint64 pollWindowMs(bool autoLogin) {
  if (qgetenv("VN_WINDOW_TEST_SEAM") == "1") {
    if (const int given = qEnvironmentVariableIntValue("VN_TEST_TASK_POLL_WINDOW_MS"); given > 0) return given;
  }
  return autoLogin ? 30'000 : 90'000;
}

}  // namespace

int ExecuteTaskHelper::statusForCode(int code) {
  if (code >= 200 && code <= 599) return code;
  if (code < 100) return 502;
  return 200;
}

QCoro::Task<QCborValue> ExecuteTaskHelper::withTimeout(std::function<QCoro::Task<QCborValue>()> work,
                                                       qint64 timeoutMs, QString timeoutText) {
  struct Race {
    bool done = false;
    QCborValue value;
    std::exception_ptr error;
    std::shared_ptr<TaskFuture> signal = std::make_shared<TaskFuture>();
  };
  auto race = std::make_shared<Race>();
  auto run = [](std::function<QCoro::Task<QCborValue>()> body, std::shared_ptr<Race> state) -> QCoro::Task<> {
    QCborValue value;
    std::exception_ptr failure;
    try {
      QCoro::Task<QCborValue> running = body();
      value = co_await running;
    } catch (...) {
      failure = std::current_exception();
    }
    if (state->done) co_return;
    state->done = true;
    state->value = value;
    state->error = failure;
    state->signal->complete(true);
  };
  run(std::move(work), race);
  std::unique_ptr<vn::toolkit::Timer> timer;
  if (!race->done) {
    timer = vn::toolkit::singleShot(timeoutMs, [race, timeoutText] {
      if (race->done) return;
      race->done = true;
      race->error = std::make_exception_ptr(vn::httpserver::TimeoutError(timeoutText.toStdString()));
      race->signal->complete(true);
    });
    co_await TaskFuture::wait(race->signal);
  }
  if (race->error) std::rethrow_exception(race->error);
  const QCborValue value = race->value;
  co_return value;
}

QCoro::Task<HttpResult> ExecuteTaskHelper::executePluginTask(PluginTask task) {
  const QString taskId = task.taskId;
  const std::shared_ptr<VNHost> host = task.host;
  SilentFlag silent(host, false);
  try {
    const PluginType pluginType = PluginTypeUtils::getPluginType(task.pluginName);
    if (std::optional<HttpResult> refused = BridgePluginHelper::validatePlatform(host, pluginType, taskId, task.isFastCode)) {
      co_return *refused;
    }
    if (host) host->isSilentOperation = true;
    bool autoLogin = false;
    try {
      QCoro::Task<bool> detecting = PluginConnectDetector::canAutoLogin(host);
      autoLogin = co_await detecting;
    } catch (...) {
      VnLogger::debug(u"Failed to detect auto login status: "_s + vn::tool::exceptionText(std::current_exception()));
    }
    const qint64 waitMs = task.timeoutSeconds && *task.timeoutSeconds > 0 ? qint64(*task.timeoutSeconds) * 1000 : (autoLogin ? 60'000 : 120'000);
    const qint64 pollWindow = pollWindowMs(autoLogin);

    const std::shared_ptr<TaskFuture> future = TaskRegistry::_instance().registerTask(taskId, waitMs);
    try {
      QCoro::Task<> acting = task.action();
      co_await acting;
    } catch (...) {
      TaskRegistry::_instance().fail(taskId, vn::tool::exceptionText(std::current_exception()));
      throw;
    }
    const QCborValue report = co_await TaskFuture::wait(future);
    QJsonObject data = taskResultData(task);
    if (report.isBool() && report.toBool()) co_return RawResponse::success(taskId, task.successMessage, data);
    if (!report.isMap() || !ModelUtils::toNonNullBool(report.toMap().value(u"success"_s).toJsonValue())) {
      co_return RawResponse::fail(taskId, 111, task.failMessage);
    }
    const QCborMap reportMap = report.toMap();
    const qint64 deadline = vn::toolkit::monotonicMs() + pollWindow;
    const QString windowId = ModelUtils::textForm(reportMap.value(u"window_id"_s).toJsonValue());
    const QString remoteId = ModelUtils::textForm(reportMap.value(u"remote_id"_s).toJsonValue());
    const qint64 featureIndex = reportMap.value(u"plugin_type"_s).toInteger(-1);
    const PluginType feature =
        featureIndex >= 0 && featureIndex < kPluginTypeCount ? PluginType(featureIndex) : PluginType::unknown;
    PluginState state = PluginState::init;
    PollEnd end = PollEnd::none;

    if (task.getPluginState) {
      while (end == PollEnd::none && vn::toolkit::monotonicMs() < deadline) {
        try {
          QCoro::Task<qint64> asking = task.getPluginState(remoteId, feature, windowId, task.isFastCode);
          const qint64 index = co_await asking;
          if (index >= 0 && index <= 16) {
            state = PluginState(index);
            VnLogger::debug(u"Polling plugin state: "_s + stateName(state) + u", windowId: "_s + windowId);
            if (state == PluginState::success) {
              end = PollEnd::done;
            } else if (state == PluginState::disconnect) {
              break;
            } else if (state == PluginState::notFoundCamera) {
              end = PollEnd::cameraMissing;
            } else if (state == PluginState::waitingInputVerifyCode || state == PluginState::waitingInputVisitPassword) {
              end = PollEnd::codeNeeded;
            }
          } else {
            VnLogger::debug(u"Invalid plugin state response: "_s + QString::number(index) + u", windowId: "_s + windowId);
          }
        } catch (...) {
          VnLogger::debug(u"Polling plugin state error (retrying): "_s +
                          vn::tool::exceptionText(std::current_exception()));
        }
        if (end != PollEnd::none) break;
        co_await vn::toolkit::sleepFor(kPollIntervalMs);
      }
    }
    if (task.getHostState && end == PollEnd::none) {
      while (vn::toolkit::monotonicMs() < deadline) {
        try {
          QCoro::Task<std::shared_ptr<VNHost>> asking = task.getHostState(remoteId);
          const std::shared_ptr<VNHost> seen = co_await asking;
          if (seen && !seen->isOnline() && (feature == PluginType::shutdown || feature == PluginType::restart)) {
            end = PollEnd::done;
            break;
          }
        } catch (...) {
          VnLogger::debug(u"Polling host state error (retrying): "_s +
                          vn::tool::exceptionText(std::current_exception()));
        }
        co_await vn::toolkit::sleepFor(kPollIntervalMs);
      }
    }
    switch (end) {
      case PollEnd::done:
        co_return RawResponse::success(taskId, task.successMessage, data);
      case PollEnd::cameraMissing:
        data.insert(u"state"_s, stateName(state));
        data.insert(u"window_id"_s, windowId);
        co_return RawResponse::success(taskId, u"Camera not found"_s, data);
      case PollEnd::codeNeeded:
        data.insert(u"state"_s, stateName(state));
        data.insert(u"window_id"_s, windowId);
        co_return RawResponse::fail(taskId, 1103, u"Please input verify code, call pluginstate again"_s, data);
      case PollEnd::none:
        break;
    }
    co_return RawResponse::fail(taskId, 111, task.failMessage, QJsonObject{{u"state"_s, stateName(state)}});
  } catch (const BridgeException& error) {
    co_return errorAnswer(taskId, error.code, error.message);
  } catch (const vn::httpserver::TimeoutError&) {
    co_return errorAnswer(taskId, 504, task.failMessage + u", time out"_s);
  } catch (const PHttpError& error) {
    VnLogger::debug(u"execute plugin failed: "_s + error.toString());
    co_return errorAnswer(taskId, error.code, error.message);
  } catch (...) {
    const QString text = vn::tool::exceptionText(std::current_exception());
    VnLogger::debug(u"execute task failed, "_s + text);
    co_return errorAnswer(taskId, 500, text);
  }
}

QCoro::Task<HttpResult> ExecuteTaskHelper::executePluginCommand(AnswerMapper mapper, SubAnswerType wanted,
                                                                QString commandName, QString messageName,
                                                                QCborMap requestMap, QString sessionId,
                                                                HttpRequestTask task) {
  SendFunction send = [wanted](SubWindowCommand command) {
    return SubWindowMessenger::sendSubWindowCommand(std::move(command), wanted);
  };
  QCoro::Task<HttpResult> acting = executePluginAction(std::move(send), std::move(mapper), commandName, messageName,
                                                       std::move(requestMap), sessionId, task.taskId, task.timeout);
  const HttpResult answer = co_await acting;
  co_return answer;
}

QCoro::Task<HttpResult> ExecuteTaskHelper::executePluginAction(SendFunction send, AnswerMapper mapper,
                                                               QString commandName, QString messageName,
                                                               QCborMap requestMap, QString sessionId, QString taskId,
                                                               std::optional<int> timeoutSeconds) {
  const QString failureText = commandName + u" failed"_s;
  try {
    const SessionLookup lookup = BridgeSessionHelper::getPluginInfoFromSession(sessionId, taskId);
    if (lookup.answer) co_return *lookup.answer;
    const BridgeSessionId session = *lookup.session;
    const bool isFastCode = session.isFastCode();
    QCoro::Task<HostLookup> looking = BridgeHostHelper::getHost(session.remoteId(), taskId, isFastCode, false, true);
    const HostLookup found = co_await looking;
    if (found.answer) co_return *found.answer;
    QCoro::Task<bool> checking =
        BridgePluginHelper::isPluginActiveByType(session.remoteId(), session.pluginType, taskId, isFastCode);
    if (!co_await checking) {
      co_return RawResponse::fail(taskId, 112, session.pluginName + u" plugin is not connected"_s);
    }
    if (std::optional<HttpResult> refused = BridgeHostHelper::validateHost(found.host, taskId)) co_return *refused;
    const std::shared_ptr<VNHost> host = found.host;
    SubWindowCommand command;
    command.remoteId = host->remoteId();
    command.methodCommand = messageName;
    command.pluginType = session.pluginType;
    command.requestArgs = requestMap;
    command.isFastCode = isFastCode;
    auto action = [send, command]() { return send(command); };
    QCoro::Task<HttpResult> running =
        executeSimpleUITask(std::move(action), std::move(mapper), failureText, host, taskId, timeoutSeconds);
    const HttpResult answer = co_await running;
    co_return answer;
  } catch (const BridgeException& error) {
    co_return errorAnswer(taskId, error.code, error.message);
  } catch (const vn::httpserver::TimeoutError& error) {
    VnLogger::debug(commandName + u" timeout: "_s + QString::fromUtf8(error.what()));
    co_return errorAnswer(taskId, 504, commandName + u" timeout, please check the network"_s);
  } catch (...) {
    VnLogger::debug(failureText + u": "_s + vn::tool::exceptionText(std::current_exception()));
    co_return errorAnswer(taskId, 500, failureText);
  }
}

QCoro::Task<HttpResult> ExecuteTaskHelper::executeSimpleUITask(std::function<QCoro::Task<QCborValue>()> action,
                                                               AnswerMapper mapper, QString failureText,
                                                               std::shared_ptr<VNHost> host, QString taskId,
                                                               std::optional<int> timeoutSeconds) {
  const bool remembered = host ? host->isSilentOperation : false;
  SilentFlag silent(host, remembered);
  if (host) host->isSilentOperation = true;
  try {
    const qint64 timeoutMs = timeoutSeconds && *timeoutSeconds > 0 ? qint64(*timeoutSeconds) * 1000 : 60'000;
    QCoro::Task<QCborValue> waiting = withTimeout(std::move(action), timeoutMs, failureText + u", time out"_s);
    const QCborValue value = co_await waiting;
    co_return mapper(value);
  } catch (const BridgeException& error) {
    co_return errorAnswer(taskId, error.code, error.message);
  } catch (const vn::httpserver::TimeoutError&) {
    co_return errorAnswer(taskId, 504, failureText + u", time out"_s);
  } catch (...) {
    VnLogger::debug(u"execute task failed, "_s + vn::tool::exceptionText(std::current_exception()) + u"\n"_s);
    co_return errorAnswer(taskId, 500, failureText + u", task failed"_s);
  }
}

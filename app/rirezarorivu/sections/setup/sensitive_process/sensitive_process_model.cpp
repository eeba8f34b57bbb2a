#include "sensitive_process_model.h"

#include <QtCore/QCborValue>
#include <QtCore/QFuture>
#include <QtCore/QPromise>

#include <qcoro/qcorofuture.h>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_base_model.h"
#include "p_http_error.h"
#include "sensitive_process_services.h"
#include "sensitive_upload_request.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kIdAttempts = 10;
constexpr int kIdPauseMs = 50;

QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

QString keyCode() { return QString::fromUtf16(SensitiveProcessModel::kKeyCode); }

// The alert-task chain: each task's end carries its failure text ("" when it went well), so any
// number of later tasks may wait for it.
QFuture<QString>& alertTaskChain() {
  static QFuture<QString> chain = QtFuture::makeReadyFuture(QString());
  return chain;
}

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const QString what = QString::fromUtf8(e.what());
    return what.isEmpty() ? u"unknown error"_s : what;
  } catch (...) {
    return u"unknown error"_s;
  }
}

// A message that may echo request data is logged only by its length.
QString redacted(const QString& message) {
  return message.isEmpty() ? u"empty"_s : u"redacted(length="_s + QString::number(message.size()) + u")"_s;
}

QString typeName(const std::exception& error) {
  int status = 0;
  char* readable = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
  const QString name = QString::fromLatin1(status == 0 && readable != nullptr ? readable : typeid(error).name());
  std::free(readable);
  return name;
}

SensitiveProcessModel* instance = nullptr;

}  // namespace

SensitiveProcessModel& SensitiveProcessModel::share() {
  if (instance == nullptr) instance = new SensitiveProcessModel();
  instance->ensureActionListener();
  return *instance;
}

SensitiveProcessModel::SensitiveProcessModel() { ensureActionListener(); }

void SensitiveProcessModel::resetForTest() {
  if (instance != nullptr && instance->_listenerRegistered) {
    AppMainWindowsListenerManager::share().removeMethodListener(QString::fromUtf16(kActionMethod));
  }
  delete instance;
  instance = nullptr;
  alertTaskChain() = QtFuture::makeReadyFuture(QString());
}

bool SensitiveProcessModel::isValidId(const QString& id) { return !id.isEmpty() && id != u"-1"_s; }

void SensitiveProcessModel::ensureActionListener() {
  if (_listenerRegistered) return;
  _listenerRegistered = true;
  AppMainWindowsListenerManager::share().addMethodListener(
      QString::fromUtf16(kActionMethod), [](QCborMap payload) -> QCoro::Task<QCborValue> {
        const QCborValue action = payload.value(u"action"_s);
        SensitiveProcessModel::share().handleSensitiveProcessAlertAction(action.isString() ? action.toString()
                                                                                           : QString());
        co_return QCborValue();
      });
}

void SensitiveProcessModel::handleSensitiveProcessAlertAction(const QString& action) {
  if (action == u"interrupt"_s) {
    closeAllFastcodeControl();
  } else if (action != u"continue"_s) {
    VnLogger::warning(u"[sensitive_process_model] [handleSensitiveProcessAlertAction] unknown action: "_s + action);
  }
}

void SensitiveProcessModel::closeAllFastcodeControl() {
  SensitiveProcessServices::current().sendCommand(QString::fromUtf16(kStopCommand));
}

void SensitiveProcessModel::clearSensitiveProcess(bool isRunning) {
  SensitiveProcessServices::current().clearSensitiveProcess(isRunning);
}

std::optional<QString> SensitiveProcessModel::getSensitiveProcess(bool isRunning) {
  return SensitiveProcessServices::current().getSensitiveProcess(isRunning);
}

std::optional<QString> SensitiveProcessModel::getSensitiveProcessInfo() {
  return SensitiveProcessServices::current().getSensitiveProcessInfo();
}

QCoro::Task<> SensitiveProcessModel::alertSensitiveProcess(bool isRunning) {
  const std::optional<QString> process = getSensitiveProcess(isRunning);
  if (!process) {
    VnLogger::error(u"[sensitive_process_model] [alertSensitiveProcess] failed to get sensitive process for alert, isRunning="_s +
                    flag(isRunning));
    co_return;
  }
  QString info;
  if (!isRunning) {
    const std::optional<QString> read = getSensitiveProcessInfo();
    if (!read || read->isEmpty()) {
      VnLogger::error(
          u"[sensitive_process_model] [alertSensitiveProcess] failed to get sensitive process info for alert, isRunning="_s +
          flag(isRunning));
      co_return;
    }
    info = *read;
  }
  // The window is not waited for: the upload runs beside it.
  [](QCoro::Task<> display) -> QCoro::Task<> {
    try {
      co_await std::move(display);
    } catch (...) {
      // The next window task logs it as its predecessor's failure.
    }
  }(showFastcodeProcessAlert(*process, isRunning));
  std::exception_ptr failure;
  try {
    co_await uploadSensitiveProcess(*process, info, isRunning);
  } catch (...) {
    failure = std::current_exception();
  }
  clearSensitiveProcess(isRunning);
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> SensitiveProcessModel::showFastcodeProcessAlert(QString process, bool isRunning) {
  if (isRunning) co_return;
  if (process.isEmpty()) {
    VnLogger::warning(u"[sensitive_process_model] [showFastcodeProcessAlert] sensitive process is empty, skip showing alert"_s);
    co_return;
  }
  const bool interrupt = SensitiveProcessServices::current().showSensitiveProcessRule() == u"3"_s;
  if (interrupt) closeAllFastcodeControl();
  co_await showSensitiveProcessSubWindow(std::move(process), interrupt);
}

QCoro::Task<> SensitiveProcessModel::showSensitiveProcessSubWindow(QString process, bool interrupt) {
  QFuture<QString> previous = alertTaskChain();
  auto done = std::make_shared<QPromise<QString>>();
  done->start();
  alertTaskChain() = done->future();
  const QString previousError = co_await previous;
  if (!previousError.isEmpty()) {
    VnLogger::error(u"[sensitive_process_model] [showSensitiveProcessSubWindow] previous task failed: "_s + previousError);
  }
  QString error;
  try {
    if (AppMainWindowManager::share().entry(keyCode())) {
      co_await refreshSensitiveProcessAlertWindow(process, interrupt);
    } else {
      co_await createSensitiveProcessAlertWindow(process, interrupt);
    }
  } catch (...) {
    error = errorText(std::current_exception());
  }
  done->addResult(error);
  done->finish();
  if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}

QCoro::Task<> SensitiveProcessModel::refreshSensitiveProcessAlertWindow(QString process, bool interrupt) {
  const std::shared_ptr<AppWindowBaseModel> entry = AppMainWindowManager::share().entry(keyCode());
  QString windowId = entry ? entry->windowId : QString();
  if (!isValidId(windowId)) windowId = co_await waitForValidWindowId();
  if (!isValidId(windowId)) {
    VnLogger::warning(
        u"[sensitive_process_model] [refreshSensitiveProcessAlertWindow] invalid windowId after retry, recreate window, keyCode=sensitiveProcessAlert"_s);
    AppMainWindowManager::share().removeMainWindowDataByKeyCode(keyCode());
    co_await createSensitiveProcessAlertWindow(std::move(process), interrupt);
    co_return;
  }
  SensitiveProcessServices& services = SensitiveProcessServices::current();
  QCborMap payload;
  payload.insert(u"sensitiveProcess"_s, process);
  payload.insert(u"shouldInterruptDirectly"_s, interrupt);
  co_await services.sendToWindow(windowId, payload);
  co_await services.outDock(windowId);
}

QCoro::Task<> SensitiveProcessModel::createSensitiveProcessAlertWindow(QString process, bool interrupt) {
  const QString code = keyCode();
  AppMainWindowManager::share().putModel(std::make_shared<AppWindowBaseModel>(false, code, code, u"-1"_s, false));
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"sensitiveProcess"_s, process);
  arguments.insert(u"shouldInterruptDirectly"_s, interrupt);
  try {
    co_await SensitiveProcessServices::current().createAlertWindow(code, arguments);
  } catch (...) {
    VnLogger::warning(u"[sensitive_process_model] [createSensitiveProcessAlertWindow] failed to create sub window: "_s +
                      errorText(std::current_exception()));
    AppMainWindowManager::share().removeMainWindowDataByKeyCode(code);
    co_return;
  }
  const QString windowId = co_await waitForValidWindowId();
  if (!isValidId(windowId)) {
    VnLogger::warning(
        u"[sensitive_process_model] [createSensitiveProcessAlertWindow] windowId was not ready after creation, keyCode=sensitiveProcessAlert"_s);
  }
}

QCoro::Task<QString> SensitiveProcessModel::waitForValidWindowId() {
  for (int attempt = 0; attempt < kIdAttempts; ++attempt) {
    const std::shared_ptr<AppWindowBaseModel> entry = AppMainWindowManager::share().entry(keyCode());
    if (entry && isValidId(entry->windowId)) {
      QString found = entry->windowId;
      co_return found;
    }
    co_await SensitiveProcessServices::current().pause(kIdPauseMs);
  }
  const std::shared_ptr<AppWindowBaseModel> entry = AppMainWindowManager::share().entry(keyCode());
  QString last = entry ? entry->windowId : QString();
  co_return last;
}

QCoro::Task<> SensitiveProcessModel::uploadSensitiveProcess(QString process, QString info, bool isRunning) {
  if (process.isEmpty()) {
    VnLogger::error(u"[sensitive_process_model] [uploadSensitiveProcess] sensitive process is null or empty"_s);
    co_return;
  }
  SensitiveProcessServices& services = SensitiveProcessServices::current();
  const QString remoteId = services.remoteId();
  if (!isValidId(remoteId)) {
    VnLogger::warning(
        u"[sensitive_process_model] [uploadSensitiveProcess] account is not bound, skip uploading sensitive process info"_s);
    co_return;
  }
  co_await uploadSensitiveProcessInfo(services.userId(), remoteId, std::move(process), std::move(info), isRunning);
}

QCoro::Task<> SensitiveProcessModel::uploadSensitiveProcessInfo(QString userId, QString remoteId, QString process,
                                                               QString info, bool isRunning) {
  const QString tag = u"[sensitive_process_model] [uploadSensitiveProcessInfo] "_s;
  if (userId.isEmpty()) {
    VnLogger::warning(tag + u"empty userId, skip upload, isRunning="_s + flag(isRunning));
    co_return;
  }
  if (!isValidId(remoteId)) {
    VnLogger::warning(tag + u"invalid remoteId, skip upload, isRunning="_s + flag(isRunning));
    co_return;
  }
  if (process.isEmpty()) {
    VnLogger::warning(tag + u"empty sensitiveProcess, skip upload, isRunning="_s + flag(isRunning));
    co_return;
  }
  SensitiveProcessServices& services = SensitiveProcessServices::current();
  try {
    auto request = std::make_shared<SensitiveUploadRequest>();
    request->userId = userId;
    request->process = process;
    request->remoteId = remoteId;
    QCoro::Task<QString> naming = services.deviceName();
    request->pcName = co_await std::move(naming);
    request->fastCode = services.fastCode();
    request->info = info;
    request->isRemoted = isRunning;
    QCoro::Task<PHttpResponse> firing = services.fire(request);
    const PHttpResponse response = co_await std::move(firing);
    if (response.isSuccessful()) VnLogger::info(tag + u"sensitive process upload success"_s);
  } catch (const PHttpError& error) {
    const PHttpResponse* response = error.response();
    const int status = response != nullptr && response->statusCode ? *response->statusCode : -1;
    VnLogger::error(tag + u"sensitive process failed with status code: "_s + QString::number(status));
    std::optional<QCborMap> body;
    try {
      body = error.jsonData();
    } catch (...) {
      body.reset();
    }
    const qint64 code = body ? body->value(u"code"_s).toInteger(0) : 0;
    QString message = error.message;
    if (message.isEmpty() && body) message = body->value(u"error"_s).toString();
    VnLogger::error(tag + u"sensitive process failed with error code: "_s + QString::number(code) +
                    u", errorMessage="_s + redacted(message));
  } catch (const std::exception& error) {
    VnLogger::error(tag + u"unexpected error: "_s + typeName(error));
  }
}

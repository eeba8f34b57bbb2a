#include "app_main_windows_listener_manager.h"

#include "app_main_window_manager.h"
#include "multi_window.h"
#include "window_message_rules.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

AppMainWindowsListenerManager& AppMainWindowsListenerManager::share() {
  static AppMainWindowsListenerManager manager;
  return manager;
}

void AppMainWindowsListenerManager::addMethodListener(const QString& methodName,
                                                      WindowMethod method,
                                                      const QString& targetId) {
  if (!method) {
    windowDebugPrint(u"AppMainWindowsListenerManager: 注册的函数 "_s + methodName +
                     u" 必须接收一个Map参数并返回一个值或Future"_s);
    return;
  }
  _records.append(WindowMethodRecord{methodName, std::move(method), targetId, false});
}

QStringList AppMainWindowsListenerManager::methodNames() const {
  QStringList names;
  for (const WindowMethodRecord& record : _records) names.append(record.methodName);
  return names;
}

void AppMainWindowsListenerManager::removeMethodListener(const QString& methodName,
                                                         const QString& targetId) {
  _records.removeIf([&](const WindowMethodRecord& record) {
    return record.methodName == methodName && record.methodTargetId == targetId;
  });
}

QCoro::Task<QCborValue> AppMainWindowsListenerManager::dispatchMessage(QString methodName,
                                                                       QCborMap payload,
                                                                       QString methodTargetId) {
  AppMainWindowManager& registry = AppMainWindowManager::share();
  const QCborValue null(QCborValue::Null);
  // Read before the first wait: the sender belongs to this message only up to there.
  const qint64 sender = currentWindowMessageSender();
  if (const std::optional<QCborValue> refusal =
          WindowMessageRules::share().refusalFor(methodName, sender)) {
    co_return *refusal;
  }
  if (methodName == u"addOrUpdateMainWindowData"_s) {
    if (!registry.addOrUpdateMainWindowDataFrom(sender, payload)) {
      logWindowRefusal(u"app_main_windows_listener_manager"_s, methodName, sender);
    }
    co_return null;
  }
  if (methodName == u"removeMainWindowDataByWindowId"_s) {
    if (!registry.removeMainWindowDataByWindowIdFrom(
            sender, windowValueText(payload.value(u"subWindowId"_s)))) {
      logWindowRefusal(u"app_main_windows_listener_manager"_s, methodName, sender);
    }
    co_return null;
  }
  if (methodName == u"removeMainWindowDataByKeyCode"_s) {
    if (!registry.removeMainWindowDataByKeyCodeFrom(sender,
                                                    windowValueText(payload.value(u"keyCode"_s)))) {
      logWindowRefusal(u"app_main_windows_listener_manager"_s, methodName, sender);
    }
    co_return null;
  }
  if (methodName == u"clearMainWindowInvalidData"_s) {
    co_await registry.clearMainWindowInvalidData();
    co_return null;
  }
  if (methodName == u"getMainWindowMap"_s) co_return registry.getMainWindowData();
  co_return co_await dispatchToHandlers(std::move(methodName), std::move(payload),
                                        std::move(methodTargetId));
}

QCoro::Task<QCborValue> AppMainWindowsListenerManager::dispatchToHandlers(QString methodName,
                                                                          QCborMap payload,
                                                                          QString methodTargetId) {
  QList<WindowMethodRecord> matching;
  for (qsizetype i = _records.size() - 1; i >= 0; --i) {
    if (_records.at(i).methodName == methodName && _records.at(i).method) {
      matching.append(_records.at(i));
    }
  }
  for (const WindowMethodRecord& record : matching) {
    if (record.methodTargetId == notConfigTarget() || record.methodTargetId != methodTargetId) {
      continue;
    }
    try {
      co_return co_await record.method(payload);
    } catch (const vn::toolkit::WindowAnswerError&) {
      throw;
    } catch (...) {
      windowDebugPrint(u"主窗口要执行的函数"_s + methodName + u"报错了: "_s +
                       windowErrorText(std::current_exception()));
    }
  }
  if (matching.isEmpty()) co_return QCborValue(QCborValue::Null);
  try {
    co_return co_await matching.first().method(payload);
  } catch (const vn::toolkit::WindowAnswerError&) {
    throw;
  } catch (...) {
    windowDebugPrint(u"主窗口要执行的函数"_s + methodName + u"报错了: "_s +
                     windowErrorText(std::current_exception()));
  }
  co_return QCborValue(QCborValue::Null);
}

/*
 * Keeps a sub-window engine's handlers in registration order and searches them from the newest
 * backwards. For an ordinary message at most one handler runs, and one registered for the
 * message's target wins over newer ones of the same name. Closing works differently: the
 * closeWindow records run one after another, and the window is unregistered and closed here only
 * if there are none.
 */
#include "app_sub_windows_listener_manager.h"

#include "app_window_create_manager.h"
#include "multi_window.h"

using namespace Qt::Literals::StringLiterals;

AppSubWindowsListenerManager& AppSubWindowsListenerManager::share() {
  static AppSubWindowsListenerManager manager;
  return manager;
}

void AppSubWindowsListenerManager::addMethodListener(const QString& methodName, WindowMethod method,
                                                     const QString& targetId,
                                                     bool isForceIntercept) {
  if (!method) {
    windowDebugPrint(u"AppSubWindowsListenerManager: 注册的函数 "_s + methodName +
                     u" 必须接收一个Map参数并返回一个值或Future"_s);
    return;
  }
  // Because lookups run backwards, a later registration hides an earlier one with the same name
  // and target.
  _records.append(WindowMethodRecord{methodName, std::move(method), targetId, isForceIntercept});
}

void AppSubWindowsListenerManager::removeMethodListener(const QString& methodName,
                                                        const QString& targetId) {
  _records.removeIf([&](const WindowMethodRecord& record) {
    return record.methodName == methodName && record.methodTargetId == targetId;
  });
}

QCoro::Task<QCborValue> AppSubWindowsListenerManager::dispatchMessage(QString methodName,
                                                                      QCborMap payload,
                                                                      QString methodTargetId) {
  // These are copies, not references into _records, so a handler that adds or removes
  // registrations while it runs does not destroy the function being executed.
  WindowMethod fallback;
  WindowMethod exact;
  for (qsizetype i = _records.size() - 1; i >= 0; --i) {
    const WindowMethodRecord& record = _records.at(i);
    if (record.methodName != methodName || !record.method) continue;
    // Say one handler is registered for "x" and then another for the default target. A message for
    // "x" notes the second as fallback, goes on to the first and stops there; a message for "y"
    // ends with the second. The default target never counts as an exact match.
    if (!methodTargetId.isEmpty() && record.methodTargetId != notConfigTarget() &&
        record.methodTargetId == methodTargetId) {
      exact = record.method;
      break;
    }
    // The first hit of a backward search is the newest. Its own target does not matter, so a
    // handler registered for a different target can also serve as fallback.
    if (!fallback) fallback = record.method;
  }
  if (exact) {
    try {
      co_return co_await exact(payload);
    } catch (const vn::toolkit::WindowAnswerError&) {
      throw;
    } catch (...) {
      windowDebugPrint(u"AppSubWindowsListenerManager: 子窗口执行指定Target函数 "_s + methodName +
                       u" 报错: "_s + windowErrorText(std::current_exception()));
      // A failing exact handler ends the dispatch; the fallback is not tried after it.
      co_return QCborValue(QCborValue::Null);
    }
  }
  if (!fallback) co_return QCborValue(QCborValue::Null);
  try {
    co_return co_await fallback(payload);
  } catch (const vn::toolkit::WindowAnswerError&) {
    throw;
  } catch (...) {
    windowDebugPrint(u"AppSubWindowsListenerManager: 子窗口执行兜底函数 "_s + methodName +
                     u" 报错: "_s + windowErrorText(std::current_exception()));
  }
  co_return QCborValue(QCborValue::Null);
}

bool AppSubWindowsListenerManager::isFitCloseSubWindow(const QString& methodName) {
  return methodName == u"closeWindow"_s;
}

QCoro::Task<> AppSubWindowsListenerManager::willCloseSubWindow(QCborValue payload, QString windowId,
                                                               QString methodName) {
  const QCborMap map = copyPayloadMap(payload, nullptr);
  // The interceptors may register or remove handlers while they run, so they are taken first.
  QList<WindowMethodRecord> interceptors;
  for (qsizetype i = _records.size() - 1; i >= 0; --i) {
    const WindowMethodRecord& record = _records.at(i);
    // Matches the fixed name, not the methodName argument, which is used only in the log text.
    if (record.methodName == u"closeWindow"_s && record.method) interceptors.append(record);
  }
  bool intercepted = false;
  for (const WindowMethodRecord& record : interceptors) {
    // Set before the handler runs, so an interceptor that throws still keeps the window from being
    // closed below.
    intercepted = true;
    try {
      co_await record.method(map);
      // Reached only when the interceptor finishes normally; if a forcing one throws, the next
      // older one still runs.
      if (record.isForceIntercept) break;
    } catch (...) {
      windowDebugPrint(u"AppSubWindowsListenerManager: 执行关闭拦截函数 "_s + methodName +
                       u" 报错: "_s + windowErrorText(std::current_exception()));
    }
  }
  if (intercepted) co_return;
  try {
    // Awaited before the close: if removing the entry throws, the close is not attempted and the
    // error is logged.
    co_await AppWindowCreateManager::share().closeWindowRemoveData(windowId);
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    if (host == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
    bool ok = false;
    qint64 id = windowId.toLongLong(&ok);
    // A failed toLongLong returns 0, which is the main window's id, so the failure has to be
    // mapped to -1.
    if (!ok) id = -1;
    co_await vn::toolkit::WindowController(*host, id).close();
  } catch (...) {
    windowDebugPrint(u"AppSubWindowsListenerManager: 关闭窗口失败: "_s +
                     windowErrorText(std::current_exception()));
  }
}

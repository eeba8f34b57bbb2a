#include "app_main_window_core.h"

#include <optional>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "multi_window.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MultiWindow;

AppMainWindowCore& AppMainWindowCore::share() {
  static AppMainWindowCore core;
  return core;
}

AppMainWindowCore::AppMainWindowCore() { install(); }

void AppMainWindowCore::install() {
  if (MultiWindow* host = MultiWindow::instance()) {
    host->setMethodReceiver([](QString method, QCborValue payload, qint64 from) {
      return AppMainWindowCore::share().receive(std::move(method), std::move(payload), from);
    });
  }
}

QCoro::Task<QCborValue> AppMainWindowCore::sendMessage(QString methodName, QCborMap requestMap,
                                                       QString toWindowId) {
  QString target = toWindowId;
  if (target.isEmpty() && requestMap.contains(u"subWindowId"_s)) {
    const QCborValue value = requestMap.value(u"subWindowId"_s);
    if (!value.isNull()) target = windowValueText(value);
  }
  if (target.isEmpty()) {
    windowDebugPrint(u"缺少目标窗口id"_s);
    co_return QCborValue(QCborValue::Null);
  }
  bool ok = false;
  const qint64 id = target.toLongLong(&ok);
  if (!ok) co_return QCborValue(QCborValue::Null);
  MultiWindow* host = MultiWindow::instance();
  if (host == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
  const QList<qint64> open = co_await host->getAllSubWindowIds();
  if (!open.contains(id)) {
    windowDebugPrint(u"目标窗口id"_s + QString::number(id) + u"不存在"_s);
    co_return QCborValue(QCborValue::Null);
  }
  co_return co_await host->invokeMethod(id, methodName, requestMap);
}

QCoro::Task<QCborValue> AppMainWindowCore::receive(QString methodName, QCborValue payload,
                                                   qint64 fromWindowId) {
  QString error;
  const QCborMap map = copyPayloadMap(payload, &error);
  // The one built-in whose answer depends on the sender: the hub sets the sender id, so an engine
  // cannot pose as a session window.
  if (methodName == u"getMainWindowMap"_s) {
    co_return AppMainWindowManager::share().getMainWindowDataFor(fromWindowId);
  }
  if (!error.isEmpty()) windowDebugPrint(u"AppMainWindowCore: 参数格式转换错误: "_s + error);
  // Arguments of an awaited call are built beforehand: GCC 12 destroys temporaries of a
  // conditional inside a co_await expression twice.
  QString target;
  if (map.contains(u"methodTargetId"_s)) target = windowValueText(map.value(u"methodTargetId"_s));
  try {
    // Handlers start eagerly and read their sender before their first wait, so the scope need
    // only cover the start of the dispatch.
    std::optional<QCoro::Task<QCborValue>> dispatch;
    {
      const WindowMessageSenderScope sender(fromWindowId);
      dispatch.emplace(AppMainWindowsListenerManager::share().dispatchMessage(methodName, map,
                                                                              target));
    }
    co_return co_await std::move(*dispatch);
  } catch (const vn::toolkit::WindowAnswerError&) {
    throw;
  } catch (...) {
    windowDebugPrint(u"主窗口要执行的函数"_s + methodName + u"报错了: "_s +
                     windowErrorText(std::current_exception()));
  }
  co_return QCborValue(QCborValue::Null);
}

/*
 * Carries messages between this sub-window engine and the other windows. The first use of the
 * shared instance puts a callback on the multi-window host, which hands incoming calls to receive;
 * there a close request goes to the listener table's close routine and other messages to its
 * handler lookup. Outgoing calls go through sendMessage, which resolves the target id and checks
 * that a sub-window is open before invoking it.
 */
#include "app_sub_window_core.h"

#include <optional>

#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "window_message_sender.h"
#include "window_method_record.h"
#include "multi_window.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MultiWindow;

AppSubWindowCore& AppSubWindowCore::share() {
  static AppSubWindowCore core;
  return core;
}

AppSubWindowCore::AppSubWindowCore() { install(); }

void AppSubWindowCore::install() {
  // Without a host nothing is installed and no error is raised, so install has to be called again
  // once a host exists.
  if (MultiWindow* host = MultiWindow::instance()) {
    host->setMethodReceiver([](QString method, QCborValue payload, qint64 from) {
      return AppSubWindowCore::share().receive(std::move(method), std::move(payload), from);
    });
  }
}

QCoro::Task<QCborValue> AppSubWindowCore::sendMessage(QString methodName, QCborMap requestMap,
                                                      QString toWindowId) {
  if (toWindowId.isEmpty()) toWindowId = u"0"_s;
  bool ok = false;
  const qint64 target = toWindowId.toLongLong(&ok);
  // "12" goes on to the open check, while "abc" leaves ok false and "-1" parses to a negative
  // number; both end here, before the host is needed.
  if (!ok || target < 0) co_return QCborValue(QCborValue::Null);
  MultiWindow* host = MultiWindow::instance();
  if (host == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
  if (target != 0) {
    const QList<qint64> open = co_await host->getAllSubWindowIds();
    if (!open.contains(target)) {
      windowDebugPrint(u"目标窗口id"_s + QString::number(target) + u"不存在"_s);
      co_return QCborValue(QCborValue::Null);
    }
  }
  // insert overwrites a methodTargetId set by the caller, so a message sent from here cannot
  // address one particular target.
  requestMap.insert(u"methodTargetId"_s, notConfigTarget());
  co_return co_await host->invokeMethod(target, methodName, requestMap);
}

QCoro::Task<QCborValue> AppSubWindowCore::receive(QString methodName, QCborValue payload,
                                                  qint64 fromWindowId) {
  QString error;
  const QCborMap map = copyPayloadMap(payload, &error);
  if (!error.isEmpty()) windowDebugPrint(u"AppSubWindowCore: 参数格式转换错误: "_s + error);
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  if (AppSubWindowsListenerManager::isFitCloseSubWindow(methodName)) {
    // The window to close is this engine's own, whoever asked.
    const std::optional<QString> ownId = AppSubWindowManger::share().windowId();
    const QString closing = ownId.value_or(QString::number(fromWindowId));
    co_await table.willCloseSubWindow(map, closing, methodName);
    co_return QCborValue(QCborValue::Null);
  }
  // Built beforehand: GCC 12 destroys temporaries of a conditional inside co_await twice.
  QString target;
  // Without the key the target stays empty, and dispatchMessage then looks for no exact match.
  if (map.contains(u"methodTargetId"_s)) target = windowValueText(map.value(u"methodTargetId"_s));
  try {
    // As in the main window: a handler reads its sender before its first wait.
    std::optional<QCoro::Task<QCborValue>> dispatch;
    {
      // The task starts running as soon as it is created, so the handler reaches its first
      // suspension inside this block. The scope closes before the await below and is not held
      // while other messages are handled.
      const WindowMessageSenderScope sender(fromWindowId);
      dispatch.emplace(table.dispatchMessage(methodName, map, target));
    }
    co_return co_await std::move(*dispatch);
  } catch (const vn::toolkit::WindowAnswerError&) {
    // Has to be caught ahead of the catch-all, which would turn the error answer into null.
    throw;
  } catch (...) {
    windowDebugPrint(u"子窗口要执行的函数"_s + methodName + u"报错了: "_s +
                     windowErrorText(std::current_exception()));
  }
  co_return QCborValue(QCborValue::Null);
}

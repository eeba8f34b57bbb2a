/*
 * Routes window messages to the engine that handles them. Both send methods read _isSubWindow at
 * each call: a sub-window engine passes messages through AppSubWindowCore, while the main engine
 * dispatches to its own listeners or sends through AppMainWindowCore. The registry reads build on
 * sendMessageToMain, so getWindowId works the same in either kind of engine.
 */
#include "app_window_manager.h"

#include <optional>

#include "app_main_window_core.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

AppWindowManager& AppWindowManager::share() {
  static AppWindowManager manager;
  return manager;
}

QCoro::Task<QCborValue> AppWindowManager::sendMessageToMain(QString methodName,
                                                            QCborMap requestMap) {
  if (_isSubWindow) {
    co_return co_await AppSubWindowCore::share().sendMessage(methodName, requestMap, u"0"_s);
  }
  // The main engine's own calls count as sent by window 0, also from inside a handler of another
  // window's message.
  std::optional<QCoro::Task<QCborValue>> dispatch;
  {
    // The scope covers only the synchronous start of the dispatch: a QCoro task runs at once up to
    // its first suspension. Awaiting inside the scope would keep sender 0 in force while other
    // messages are handled.
    const WindowMessageSenderScope sender(0);
    dispatch.emplace(AppMainWindowsListenerManager::share().dispatchMessage(methodName, requestMap,
                                                                            QString()));
  }
  co_return co_await std::move(*dispatch);
}

QCoro::Task<QCborValue> AppWindowManager::sendMessageToSub(QString methodName, QString toWindowId,
                                                           QCborMap requestMap) {
  if (_isSubWindow) {
    co_return co_await AppSubWindowCore::share().sendMessage(methodName, requestMap, toWindowId);
  }
  co_return co_await AppMainWindowCore::share().sendMessage(methodName, requestMap, toWindowId);
}

void AppWindowManager::init(const std::function<void()>& registerHandlers) {
  // The receiver is installed before the handlers are registered, and isInit turns true only after
  // both.
  AppMainWindowCore::share().install();
  if (registerHandlers) registerHandlers();
  _isInit = true;
}

QCoro::Task<WindowDataList> AppWindowManager::getMainWindowsData() {
  WindowDataList result;
  try {
    const QCborValue answer = co_await sendMessageToMain(u"getMainWindowMap"_s);
    if (answer.isMap()) {
      const QCborMap map = answer.toMap();
      for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.key().isString() || !it.value().isMap()) continue;
        // Caught per entry, so one unreadable entry costs only itself; the outer catch turns a
        // failed request into an empty list.
        try {
          result.append({it.key().toString(), AppWindowBaseModel::fromFullJson(it.value())});
        } catch (...) {
          windowDebugPrint(u"解析窗口数据失败 key:"_s + it.key().toString() + u", error:"_s +
                           windowErrorText(std::current_exception()));
        }
      }
    }
  } catch (...) {
    windowDebugPrint(u"getMainWindowsData error:"_s + windowErrorText(std::current_exception()));
  }
  co_return result;
}

QCoro::Task<QString> AppWindowManager::getWindowId(QString keyCode) {
  const WindowDataList data = co_await getMainWindowsData();
  for (const auto& [key, model] : data) {
    if (key == keyCode) co_return model.windowId;
  }
  // Also the answer when the registry could not be read, since the list is then empty.
  co_return u"-1"_s;
}

/*
 * Hands both calls to the engine's shared AppWindowManager and gives its reply back unchanged,
 * keeping no state of its own.
 */
#include "window_main_messenger.h"

#include "app_window_manager.h"

bool WindowMainMessenger::isSubWindow() const { return AppWindowManager::share().isSubWindow(); }

QCoro::Task<QCborValue> WindowMainMessenger::sendMessageToMain(QString method, QCborMap request) {
  QCoro::Task<QCborValue> sending =
      AppWindowManager::share().sendMessageToMain(std::move(method), std::move(request));
  co_return co_await sending;
}

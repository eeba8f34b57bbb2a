#include "sub_window_utils.h"

#include "app_main_window_manager.h"
#include "app_window_manager.h"

void SubWindowUtils::sendInfoToSubWindow(const QCborMap& map, const QString& method) {
  for (const std::shared_ptr<AppWindowBaseModel>& entry : AppMainWindowManager::share().entries()) {
    [](QString name, QString windowId, QCborMap payload) -> QCoro::Task<> {
      try {
        co_await AppWindowManager::share().sendMessageToSub(std::move(name), std::move(windowId),
                                                            std::move(payload));
      } catch (...) {
        // A window that closed meanwhile has nothing to be told.
      }
    }(method, entry->windowId, map);
  }
}

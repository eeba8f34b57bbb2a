// The sessions' menu-rebuild callbacks of a session window.
#include "multiple_tab_menu_controller.h"

int MultipleTabMenuController::addBuildMenuCallback(BuildMenuCallback callback) {
  const int id = _nextListenerId++;
  _buildMenuCallbacks.append({id, std::move(callback)});
  return id;
}

void MultipleTabMenuController::removeBuildMenuCallback(int id) {
  _buildMenuCallbacks.removeIf([id](const auto& entry) { return entry.first == id; });
}

void MultipleTabMenuController::notifyBuildRdMenuList() {
  const auto callbacks = _buildMenuCallbacks;
  for (const auto& [id, callback] : callbacks) {
    if (callback) callback(true);
  }
}

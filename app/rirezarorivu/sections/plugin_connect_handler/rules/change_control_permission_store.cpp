#include "change_control_permission_store.h"

#include <utility>

ChangeControlPermissionStore& ChangeControlPermissionStore::share() {
  static ChangeControlPermissionStore store;
  return store;
}

std::optional<int> ChangeControlPermissionStore::remove() {
  return std::exchange(changeControlPermissionSetting, std::nullopt);
}

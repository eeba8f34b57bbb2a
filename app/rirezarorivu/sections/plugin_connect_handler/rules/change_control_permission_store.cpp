#include "change_control_permission_store.h"

#include <utility>

ChangeControlPermissionStore& ChangeControlPermissionStore::share() {
  static ChangeControlPermissionStore store;
  return store;
}

std::optional<int> ChangeControlPermissionStore::remove() {
  return std::exchange(changeControlPermissionSetting, std::nullopt);
}

void ChangeControlPermissionStore::put(const QString& fastCode, int setting) {
  _pendingByFastCode.insert(fastCode, setting);
}

std::optional<int> ChangeControlPermissionStore::take(const QString& fastCode) {
  const auto it = _pendingByFastCode.constFind(fastCode);
  if (it == _pendingByFastCode.constEnd()) return std::nullopt;
  const int setting = *it;
  _pendingByFastCode.erase(it);
  return setting;
}

void ChangeControlPermissionStore::clear() {
  changeControlPermissionSetting.reset();
  _pendingByFastCode.clear();
}

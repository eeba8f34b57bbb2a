#pragma once

// Helpers the three files of the controlled side's relay share.

#include <QtCore/QString>

#include "app_main_window_manager.h"
#include "app_window_base_model.h"
#include "home_sub_window_services.h"

namespace vn::home::relay {

inline HomeSubWindowServices& services() { return HomeSubWindowServices::instance(); }

inline const QString& connectGroupKey() {
  static const QString key = QStringLiteral("badgeConnectGroup");
  return key;
}

// The key code is in the registry: its window exists or is being created.
inline bool registered(const QString& key) { return AppMainWindowManager::share().entry(key) != nullptr; }

// The entry a handler writes before it asks for a window, so a second request is dropped.
inline void writePlaceholder(const QString& key, const QString& rootType) {
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      AppWindowBaseModel(true, rootType, key, QStringLiteral("-1"), false).toJsonFullMap());
}

}  // namespace vn::home::relay

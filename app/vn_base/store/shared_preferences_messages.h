#pragma once

#include <QtCore/QString>

// Names of the window messages through which sub-windows reach the app-wide preferences, and of
// their request keys.
namespace shared_preferences_messages {

inline QString methodSetData() { return QStringLiteral("shared_preferences_set_data"); }
inline QString methodGetData() { return QStringLiteral("shared_preferences_get_data"); }
inline QString methodGetAndSetIfEmpty() {
  return QStringLiteral("shared_preferences_get_and_set_if_empty");
}
inline QString methodDeleteData() { return QStringLiteral("shared_preferences_delete_data"); }
inline QString methodDeleteAllData() {
  return QStringLiteral("shared_preferences_delete_all_data");
}

inline QString keyKey() { return QStringLiteral("shared_preferences_key"); }
inline QString keyValue() { return QStringLiteral("shared_preferences_value"); }
inline QString keyDefaultValue() { return QStringLiteral("shared_preferences_default_value"); }

}  // namespace shared_preferences_messages

#pragma once

#include <QtCore/QString>

// What happened to a named page, for the page-type callbacks.
enum class RouterState { push, pop };

namespace RouterStates {
// "RouterState.push", "RouterState.pop".
QString text(RouterState state);
// The key of a page-type callback list: the state's text, "_" and the route name.
QString pageTypeKey(RouterState state, const QString& routeName);
}  // namespace RouterStates

// The sections of the settings window, in the order its menu lists them.
enum class RouterName { appSetupAccountMgr, appSetupGeneral, appSetupRemote, appSetupSafe, appSetupPrivacy };

namespace RouterNames {
QString name(RouterName name);
}  // namespace RouterNames

/*
 * Maps the router enums to fixed strings, and joins a state's text with a route name into a
 * callback key.
 */
#include "router_enums.h"

using namespace Qt::Literals::StringLiterals;

namespace RouterStates {

QString text(RouterState state) {
  return state == RouterState::push ? u"RouterState.push"_s : u"RouterState.pop"_s;
}

// For a push of "/desktop" the key is "RouterState.push_/desktop", so the push and pop lists of
// one name stay apart.
QString pageTypeKey(RouterState state, const QString& routeName) {
  return text(state) + u'_' + routeName;
}

}  // namespace RouterStates

namespace RouterNames {

QString name(RouterName name) {
  // There is no default case, so a compiler that warns about unhandled enumerators points out a
  // section added without a name. A value outside the enum gives a null string.
  switch (name) {
    case RouterName::appSetupAccountMgr: return u"appSetupAccountMgr"_s;
    case RouterName::appSetupGeneral: return u"appSetupGeneral"_s;
    case RouterName::appSetupRemote: return u"appSetupRemote"_s;
    case RouterName::appSetupSafe: return u"appSetupSafe"_s;
    case RouterName::appSetupPrivacy: return u"appSetupPrivacy"_s;
  }
  return {};
}

}  // namespace RouterNames

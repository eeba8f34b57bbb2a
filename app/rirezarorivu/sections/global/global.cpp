/*
 * Keeps the app's process-wide state in function-local statics, each made at first use, so no
 * start-up order between source files matters. The root context is looked up through the home
 * delegate first and the navigator key second; the delegate should be set before the first
 * navigatorKey() call if its key is to be the one used.
 */
#include "global.h"

#include "api_manager.h"
#include "pexa_router_delegate.h"

namespace {

struct GlobalState {
  QPointer<PexaRouterDelegate> homeDelegate;
  PexaNavigatorKeyPtr navigatorKey;
  std::optional<bool> landscape;
  bool remotePlugin = false;
};

GlobalState& state() {
  static GlobalState instance;
  return instance;
}

}  // namespace

void VariantNotifier::setValue(QVariant value) {
  _value = std::move(value);
  Q_EMIT changed();
}

void Global::setHomeRouterDelegate(PexaRouterDelegate* delegate) { state().homeDelegate = delegate; }

PexaRouterDelegate* Global::homeRouterDelegate() { return state().homeDelegate; }

QWidget* Global::appContextOrNull() {
  // The delegate is held by a QPointer, so after its destruction this reads null and the lookup
  // falls through to the key.
  if (PexaRouterDelegate* home = state().homeDelegate) {
    if (QWidget* context = home->context()) return context;
  }
  const PexaNavigatorKeyPtr& key = state().navigatorKey;
  return key ? key->navigator() : nullptr;
}

QWidget* Global::appContext() {
  QWidget* context = appContextOrNull();
  if (context == nullptr) throw AppContextUnavailable();
  return context;
}

PexaNavigatorKeyPtr Global::navigatorKey() {
  GlobalState& global = state();
  if (!global.navigatorKey) {
    // Decided once: a delegate set after this point does not replace the key already handed out.
    global.navigatorKey = global.homeDelegate ? global.homeDelegate->navigatorKey() : nullptr;
    if (!global.navigatorKey) global.navigatorKey = std::make_shared<PexaNavigatorKey>();
  }
  return global.navigatorKey;
}

namespace {
bool& internationalFlag() {
  static bool flag = false;
  return flag;
}
}  // namespace

// Either source is enough, so setInternational(false) does not switch the flag off while
// ApiManager reports overseas.
bool Global::isInternational() { return internationalFlag() || ApiManager::isOverseas(); }

void Global::setInternational(bool on) { internationalFlag() = on; }

BoolValueNotifier& Global::isExitApp() {
  static BoolValueNotifier notifier(false);
  return notifier;
}

VariantNotifier& Global::needHandleAdvInfoBeforeLogin() {
  static VariantNotifier notifier;
  return notifier;
}

bool Global::isLandscape() {
  std::optional<bool>& landscape = state().landscape;
  if (!landscape) landscape = true;
  return *landscape;
}

void Global::setLandscapeForTest(bool landscape) { state().landscape = landscape; }

bool Global::isRemotePlugin() { return state().remotePlugin; }

void Global::setRemotePlugin(bool on) { state().remotePlugin = on; }

void Global::resetForTest() {
  state() = GlobalState{};
  // The notifiers are handed out by reference, so they are given start values, not replaced, and
  // their listeners stay connected.
  isExitApp().setValue(false);
  needHandleAdvInfoBeforeLogin().setValue({});
}

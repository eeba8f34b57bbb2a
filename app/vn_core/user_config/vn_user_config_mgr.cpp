#include "vn_user_config_mgr.h"

#include <algorithm>

#include "user_client_config_change_listener_impl.h"
#include "vn_config_mgr.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;

VNUserConfigMgr& VNUserConfigMgr::share() {
  // Never destroyed: a pushed change may still be loading while the engine ends.
  static VNUserConfigMgr* manager = new VNUserConfigMgr();
  return *manager;
}

void VNUserConfigMgr::setUserIdReader(std::function<QString()> reader) {
  _userIdReader = std::move(reader);
}

void VNUserConfigMgr::addListener(const std::shared_ptr<IVNUserConfigListener>& listener) {
  if (!listener) return;
  const bool known = std::any_of(_listeners.begin(), _listeners.end(),
                                 [&](const auto& weak) { return weak.lock() == listener; });
  if (!known) _listeners.push_back(listener);
}

QCoro::Task<std::optional<UserConfigPayload>> VNUserConfigMgr::loadConfigModules(
    QList<ModuleName> modules) {
  QCoro::Task<std::optional<UserConfigPayload>> loading = getConfigModules(std::move(modules));
  std::optional<UserConfigPayload> payload = co_await loading;
  _userId = _userIdReader ? _userIdReader() : QString();
  co_return payload;
}

QCoro::Task<std::optional<UserConfigPayload>> VNUserConfigMgr::getConfigModules(
    QList<ModuleName> modules) {
  QCoro::Task<std::optional<UserConfigPayload>> loading =
      VNConfigMgr::share().loadConfig(std::move(modules), ConfigModuleType::user);
  std::optional<UserConfigPayload> payload = co_await loading;
  co_return payload;
}

void VNUserConfigMgr::attachUserConfigChange() {
  VNWebSocketMgr::share().setUserClientConfigListener(
      std::make_shared<UserClientConfigChangeListenerImpl>(*this));
}

QCoro::Task<> VNUserConfigMgr::_clientConfigChange(QString type, QStringList modules) {
  struct Handled {
    int& count;
    ~Handled() { ++count; }
  } handled{_pushedChangesHandled};
  if (type != u"user"_s) co_return;
  QList<ModuleName> selected;
  for (const ModuleName module : {ModuleName::common, ModuleName::remoteTemplate, ModuleName::littlez}) {
    if (modules.contains(wireName(module))) selected << module;
  }
  QCoro::Task<std::optional<UserConfigPayload>> loading = getConfigModules(selected);
  const std::optional<UserConfigPayload> payload = co_await loading;
  if (!payload) co_return;
  // Only the common module is kept here; the others have their own readers.
  for (const ConfigModule& module : payload->configurations) {
    if (module.module() != ModuleName::common) continue;
    _updateUserConfigAndNotify(ModuleName::common, module.configAs<CommonModuleConfig>());
  }
}

void VNUserConfigMgr::_updateUserConfigAndNotify(ModuleName module,
                                                 const CommonModuleConfig* config) {
  if (module == ModuleName::common) {
    _commonConfig = config ? std::optional<CommonModuleConfig>(*config) : std::nullopt;
  }
  _notifyListeners(module);
}

void VNUserConfigMgr::_notifyListeners(ModuleName module) {
  for (auto index = static_cast<std::ptrdiff_t>(_listeners.size()) - 1; index >= 0; --index) {
    // A listener may add another while it is told: index, and copy the entry first.
    const std::shared_ptr<IVNUserConfigListener> listener =
        _listeners[static_cast<std::size_t>(index)].lock();
    if (!listener) {
      _listeners.erase(_listeners.begin() + index);
      continue;
    }
    listener->callbackVNUserConfigChange(module);
  }
}

void VNUserConfigMgr::resetForTest() {
  _listeners.clear();
  _userId.reset();
  _commonConfig.reset();
  _userIdReader = {};
  _pushedChangesHandled = 0;
}

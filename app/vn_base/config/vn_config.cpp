#include "vn_config.h"

#include "i_pexa_store.h"
#include "i_vn_config_listener.h"

using namespace Qt::Literals::StringLiterals;

VNConfig& VNConfig::share() {
  static VNConfig config;
  return config;
}

VNConfig::VNConfig() : _store(u"config"_s) {}

QCoro::Task<> VNConfig::init() { co_await _store.open(); }

QCoro::Task<> VNConfig::close() { co_await _store.close(); }

void VNConfig::addListener(const std::shared_ptr<IVNConfigListener>& listener) {
  _listeners.append(listener);
}

void VNConfig::setAccountConfigStore(std::shared_ptr<IPexaStore> store) {
  _accountStore = std::move(store);
}

void VNConfig::setSavedAutoLoginReader(SavedAutoLoginReader reader) {
  _savedAutoLogin = std::move(reader);
}

void VNConfig::notifyListeners() {
  // A copy: a listener may add another while being told.
  const QList<std::weak_ptr<IVNConfigListener>> listeners = _listeners;
  _listeners.removeIf([](const std::weak_ptr<IVNConfigListener>& entry) { return entry.expired(); });
  for (const auto& entry : listeners) {
    if (const std::shared_ptr<IVNConfigListener> listener = entry.lock()) {
      listener->onVNConfigChanged();
    }
  }
}

QCoro::Task<std::optional<QString>> VNConfig::accountGet(QString key) {
  const std::shared_ptr<IPexaStore> store = _accountStore;
  if (!store) {
    co_return std::nullopt;
  }
  co_return co_await store->get(std::move(key));
}

QCoro::Task<> VNConfig::accountSet(QString key, QString value) {
  const std::shared_ptr<IPexaStore> store = _accountStore;
  if (store) {
    co_await store->set(std::move(key), std::move(value));
  }
}

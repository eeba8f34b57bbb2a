// ExtensionConnectState: queries, weakly held listeners and named events of the feature manager.

#include "plugin_mgr_p.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::debugLine;

namespace {

template <typename Listener>
QString listenerText(const Listener* listener) {
  return u"0x"_s + QString::number(reinterpret_cast<quintptr>(listener), 16);
}

}  // namespace

std::optional<PluginError> VNPluginMgr::error(std::optional<PluginType> type, const std::optional<QString>& remoteId) {
  if (!type || !remoteId) return std::nullopt;
  const std::shared_ptr<VNPluginConnector> connector = _getConnector(*type, remoteId);
  return connector ? connector->error : std::nullopt;
}

void VNPluginMgr::setError(PluginType type, const QString& remoteId) {
  if (const std::shared_ptr<VNPluginConnector> connector = _getConnector(type, remoteId)) connector->error.reset();
}

std::shared_ptr<VNPluginConnector> VNPluginMgr::_getConnector(PluginType type, const std::optional<QString>& remoteId) {
  if (!remoteId) return nullptr;
  return VnPluginConnectorMgr::getConnector(type, *remoteId);
}

void VNPluginMgr::addWeakListener(const std::shared_ptr<IPluginMgrStateListener>& listener, PluginType type,
                                  const QString& remoteId) {
  if (!listener) return;
  WeakStateList& list = stateListeners[static_cast<int>(type)][remoteId];
  for (const auto& entry : list) {
    if (entry.lock() == listener) return;
  }
  list.push_back(listener);
}

void VNPluginMgr::removeWeakListener(const std::shared_ptr<IPluginMgrStateListener>& listener, PluginType type,
                                     const QString& remoteId) {
  const int typeKey = static_cast<int>(type);
  auto typeIt = stateListeners.find(typeKey);
  if (typeIt == stateListeners.end()) return;
  auto listIt = typeIt->find(remoteId);
  if (listIt == typeIt->end()) return;
  std::erase_if(*listIt, [&listener](const auto& entry) {
    const auto target = entry.lock();
    return !target || target == listener;
  });
  if (listIt->empty()) typeIt->erase(listIt);
  if (typeIt->isEmpty()) stateListeners.erase(typeIt);
}

void VNPluginMgr::_notifyStateModify(const VNPluginConnector& connector, PluginState state,
                                     const std::optional<PluginError>& error) {
  auto typeIt = stateListeners.find(static_cast<int>(connector.type()));
  if (typeIt == stateListeners.end()) return;
  const QString remoteId = connector.remoteId();
  auto listIt = typeIt->find(remoteId);
  if (listIt == typeIt->end()) return;
  // A snapshot: a listener may add or remove listeners while it is told.
  const WeakStateList snapshot = *listIt;
  bool sawDead = false;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const std::shared_ptr<IPluginMgrStateListener> listener = it->lock();
    if (!listener) {
      sawDead = true;
      continue;
    }
    debugLine(u"notify listener("_s + listenerText(listener.get()) + u"), remoteid "_s + remoteId + u" type "_s +
              toString(connector.type()) + u" state = "_s + toString(state) + u", error = "_s +
              (error ? error->toString() : u"null"_s));
    listener->pluginMgrStateModify(state, error);
  }
  if (!sawDead) return;
  typeIt = stateListeners.find(static_cast<int>(connector.type()));
  if (typeIt == stateListeners.end()) return;
  listIt = typeIt->find(remoteId);
  if (listIt != typeIt->end()) std::erase_if(*listIt, [](const auto& entry) { return entry.expired(); });
}

void VNPluginMgr::addWeakCreditListener(const std::shared_ptr<IPluginMgrCreditListener>& screen) {
  if (!screen) return;
  for (const auto& entry : creditListeners) {
    if (entry.lock() == screen) return;
  }
  creditListeners.push_back(screen);
}

void VNPluginMgr::removeWeakCreditListener(const std::shared_ptr<IPluginMgrCreditListener>& screen) {
  std::erase_if(creditListeners, [&screen](const auto& entry) {
    const auto target = entry.lock();
    return !target || target == screen;
  });
}

void VNPluginMgr::sendCreditFirstAppToPlugin() {
  VnLogger::debug(u"[vn_plugin_mgr] [sendCreditFirstAppToPlugin] [credit] recieve credit first app"_s);
  const auto snapshot = creditListeners;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (const auto screen = it->lock()) screen->onCreditFirstApp();
  }
  std::erase_if(creditListeners, [](const auto& entry) { return entry.expired(); });
}

void VNPluginMgr::onEventCallback(const QString& eventId, PluginEventCallback callback, PluginType type,
                                  const QString& remoteId) {
  eventCallbacks[static_cast<int>(type)][remoteId].insert(eventId, std::move(callback));
}

void VNPluginMgr::offEventCallback(const QString& eventId, PluginType type, const QString& remoteId) {
  auto typeIt = eventCallbacks.find(static_cast<int>(type));
  if (typeIt == eventCallbacks.end()) return;
  auto remoteIt = typeIt->find(remoteId);
  if (remoteIt == typeIt->end()) return;
  remoteIt->remove(eventId);
  if (remoteIt->isEmpty()) typeIt->erase(remoteIt);
  if (typeIt->isEmpty()) eventCallbacks.erase(typeIt);
}

QCoro::Task<std::optional<QVariant>> VNPluginMgr::emitRaw(QString eventId, PluginType type, QString remoteId,
                                                          QVariant data) {
  const PluginEventCallback callback =
      eventCallbacks.value(static_cast<int>(type)).value(remoteId).value(eventId);
  if (!callback) co_return std::nullopt;
  try {
    auto call = callback(std::move(data));
    const QVariant answer = co_await std::move(call);
    if (!answer.isValid() || answer.isNull()) co_return std::nullopt;
    co_return answer;
  } catch (...) {
    VnLogger::error(u"[vn_plugin_mgr] [emit] failed to call plugin event callback, pluginType: "_s + toString(type) +
                    u", remoteId: "_s + remoteId + u", eventId: "_s + eventId + u", error: "_s +
                    vn::plugin_mgr::errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

void VNPluginMgr::cancelRequest(std::optional<PluginType> type, const QString& remoteId) {
  if (!type || remoteId.isEmpty()) return;
  if (const std::shared_ptr<VNPluginConnector> connector = _getConnector(*type, remoteId)) connector->cancelRequest();
}

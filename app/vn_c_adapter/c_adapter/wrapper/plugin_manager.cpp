#include "plugin_manager.h"

#include <exception>

#include "connector_wrapper.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kScreenCheckIntervalMs = 10'000;

bool holdsScreen(const PluginImpl& plugin) {
  const std::optional<qint64> kind = plugin.pluginType();
  return kind && (*kind == 1 || *kind == 2);
}

}  // namespace

PluginManager& PluginManager::instance() {
  // Never destroyed: the engine's timer and connector live as long as the process.
  static PluginManager* manager = new PluginManager();
  return *manager;
}

PluginManager::PluginManager()
    : _screenCheck(vn::toolkit::periodic(kScreenCheckIntervalMs, [this] { checkConnectingPlugins(); })) {}

PluginManager::~PluginManager() = default;

int PluginManager::newPlugin() {
  ++_lastIndex;
  return newPluginWithId(_lastIndex);
}

int PluginManager::newPluginWithId(int index) {
  auto plugin = std::make_unique<PluginImpl>(index);
  for (auto& [kept, existing] : _plugins) {
    if (kept == index) {
      existing = std::move(plugin);
      return index;
    }
  }
  _plugins.emplace_back(index, std::move(plugin));
  return index;
}

Plugin* PluginManager::getPlugin(int index) const {
  for (const auto& [kept, plugin] : _plugins) {
    if (kept == index) {
      return plugin.get();
    }
  }
  return nullptr;
}

const std::shared_ptr<ConnectorWrapper>& PluginManager::requireConnector(const char* operation) const {
  if (!_connector) {
    throw ConnectorNotSetError(std::string("PluginManager.") + operation +
                               ": no connector was set before the start");
  }
  return _connector;
}

void PluginManager::startPlugin(int index, const QString& addressList, const QString& session,
                                qint64 nativeKind, qint64 windowId, const QString& aesKey,
                                const std::optional<P2PServerInfo>& p2pServer,
                                const std::optional<P2PServerInfo>& forwardServer,
                                qint64 proxyType, const QString& proxyAddress, qint64 proxyPort,
                                const QString& proxyUser, const QString& proxyPassword,
                                const QString& proxyDomain) {
  Plugin* plugin = getPlugin(index);
  if (plugin == nullptr) {
    return;
  }
  plugin->start(requireConnector("startPlugin"), addressList, session, nativeKind, windowId, aesKey,
                p2pServer, forwardServer, proxyType, proxyAddress, proxyPort, proxyUser,
                proxyPassword, proxyDomain);
}

void PluginManager::reStartPlugin(int index, const QString& addressList, const QString& session,
                                  qint64 windowId, const QString& aesKey,
                                  const std::optional<P2PServerInfo>& p2pServer,
                                  const std::optional<P2PServerInfo>& forwardServer) {
  if (Plugin* plugin = getPlugin(index)) {
    plugin->reStart(addressList, session, windowId, aesKey, p2pServer, forwardServer);
  }
}

void PluginManager::startPluginSplit(int index) {
  if (Plugin* plugin = getPlugin(index)) {
    plugin->startSplit(requireConnector("startPluginSplit"));
  }
}

void PluginManager::stopPlugin(int index) {
  if (Plugin* plugin = getPlugin(index)) {
    plugin->stop();
  }
}

VN_PropertyParam_* PluginManager::getProperty(int index, qint64 nativeIndex) {
  Plugin* plugin = getPlugin(index);
  return plugin == nullptr ? nullptr : plugin->getProperty(nativeIndex);
}

void PluginManager::checkConnectingPlugins() {
  try {
    PluginImpl* desktop = nullptr;
    for (const auto& [kept, plugin] : _plugins) {
      if (holdsScreen(*plugin)) {
        desktop = plugin.get();
        break;
      }
    }
    if (desktop != nullptr && !_screenHeld) {
      desktop->keepScreenOn();
      _screenHeld = true;
    } else if (desktop == nullptr && _screenHeld && _connector) {
      _connector->allowScreenSleep();
      _screenHeld = false;
    }
  } catch (const std::exception& error) {
    // A tick must not unwind into the event loop; the next tick tries again.
    VnLogger::error(u"[plugin_manager] [checkConnectingPlugins] "_s + QString::fromUtf8(error.what()));
  }
}

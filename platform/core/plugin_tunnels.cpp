#include "plugin_tunnels.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <cstdlib>

#include "forward_channels.h"
#include "standin_core.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

PluginTunnels::PluginTunnels(const char* environment, const char* command) {
  if (const char* fromEnvironment = std::getenv(environment)) _target = fromEnvironment;
  const QString name = QString::fromLatin1(command);
  extraCommands().insert(name, [this, name](const QJsonObject& request) -> QString {
    const QString target = request.value(u"target"_s).toString();
    if (!target.contains(u':')) return name + u" needs a \"target\" host:port"_s;
    setTarget(target.toStdString());
    return {};
  });
}

void PluginTunnels::setTarget(const std::string& target) {
  const std::lock_guard lock(_mutex);
  _target = target;
}

std::string PluginTunnels::target() {
  const std::lock_guard lock(_mutex);
  return _target;
}

std::string PluginTunnels::open(uint32_t plugin) {
  const std::string to = target();
  if (to.empty()) return {};
  close(plugin);
  const int32_t channel = forward_channels::open(to, 0);
  if (channel <= 0) return {};
  const std::lock_guard lock(_mutex);
  _channels[plugin] = channel;
  return forward_channels::address(channel);
}

std::string PluginTunnels::address(uint32_t plugin) {
  const std::lock_guard lock(_mutex);
  const auto it = _channels.find(plugin);
  return it == _channels.end() ? std::string() : forward_channels::address(it->second);
}

bool PluginTunnels::close(uint32_t plugin) {
  int32_t channel = 0;
  {
    const std::lock_guard lock(_mutex);
    const auto it = _channels.find(plugin);
    if (it == _channels.end()) return false;
    channel = it->second;
    _channels.erase(it);
  }
  return forward_channels::close(channel);
}

}  // namespace vn::core_standin

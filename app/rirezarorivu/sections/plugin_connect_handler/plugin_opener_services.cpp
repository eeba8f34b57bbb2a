#include "plugin_opener_services.h"

#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<PluginOpenerServices>& installed() {
  static std::shared_ptr<PluginOpenerServices> services = std::make_shared<PluginOpenerServices>();
  return services;
}

}  // namespace

PluginOpenerServices& PluginOpenerServices::instance() { return *installed(); }

void PluginOpenerServices::install(std::shared_ptr<PluginOpenerServices> services) {
  installed() = services ? std::move(services) : std::make_shared<PluginOpenerServices>();
}

std::optional<QString> PluginOpenerServices::localCheckCode(const QString&) { return std::nullopt; }
std::optional<QString> PluginOpenerServices::signedInAccountName() { return std::nullopt; }
std::optional<QString> PluginOpenerServices::signedInLocalFastcode() { return std::nullopt; }

QString PluginOpenerServices::pluginTitle(const QString& name, PluginType type) {
  switch (type) {
    case PluginType::file: return l10n().remoteFile() + u" "_s + name;
    case PluginType::camera: return l10n().camera() + u" "_s + name;
    case PluginType::ssh: return u"SSH "_s + name;
    case PluginType::cmd: return u"CMD "_s + name;
    case PluginType::rdp: return u"RDP "_s + name;
    default: return name;
  }
}

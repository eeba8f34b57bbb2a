#include "plugin_opener_services.h"

#include "app_localizations.h"
#include "l10n.h"
#include "plugin_title_tool.h"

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
  return PluginTitleTool::getTitle(l10n(), name, type);
}

#include "plugin_title_tool.h"

#include "app_localizations.h"

using namespace Qt::Literals::StringLiterals;

QString PluginTitleTool::getTitle(const AppLocalizations& texts, const QString& name, PluginType feature) {
  switch (feature) {
    case PluginType::file: return texts.remoteFile() + u" "_s + name;
    case PluginType::camera: return texts.camera() + u" "_s + name;
    case PluginType::ssh: return u"SSH "_s + name;
    case PluginType::cmd: return u"CMD "_s + name;
    case PluginType::rdp: return u"RDP "_s + name;
    default: break;
  }
  return name;
}

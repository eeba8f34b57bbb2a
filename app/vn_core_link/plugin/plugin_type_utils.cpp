#include "plugin_type_utils.h"

#include <array>
#include <utility>

namespace {

struct AcceptedName {
  const char16_t* name;
  PluginType type;
};

// In the order names are compared.
constexpr std::array<AcceptedName, 22> kAcceptedNames = {{
    {u"desktop", PluginType::desktop},
    {u"desktop_view", PluginType::desktopWatch},
    {u"desktopWatch", PluginType::desktopWatch},
    {u"camera", PluginType::camera},
    {u"newcamera", PluginType::camera},
    {u"file", PluginType::file},
    {u"cmd", PluginType::cmd},
    {u"cmd2", PluginType::cmd},
    {u"ssh", PluginType::ssh},
    {u"rdp", PluginType::rdp},
    {u"foldershare", PluginType::foldShare},
    {u"soundv2", PluginType::audio},
    {u"microphonev2", PluginType::cameraAudio},
    {u"sound_chat", PluginType::chatAudio},
    {u"restart", PluginType::restart},
    {u"shutdown", PluginType::shutdown},
    {u"extendscreen", PluginType::extendScreen},
    {u"auxiliary_channel", PluginType::auxchannel},
    {u"soundv1", PluginType::audioV1},
    {u"forward", PluginType::portforward},
    {u"portforward", PluginType::portforward},
    {u"usbip", PluginType::usbip},
}};

// The mapping table, in lookup order: cmd comes before ssh, so control kind 2 maps back to cmd.
constexpr std::array<std::pair<PluginType, ConnectControlType>, 5> kControlMapping = {{
    {PluginType::desktop, ConnectControlType::connectFastcodeDesktop},
    {PluginType::file, ConnectControlType::connectFastcodeFile},
    {PluginType::cmd, ConnectControlType::connectFastcodeCmdSsh},
    {PluginType::ssh, ConnectControlType::connectFastcodeCmdSsh},
    {PluginType::usbip, ConnectControlType::connectFastcodeUsbip},
}};

}  // namespace

PluginType PluginTypeUtils::getPluginType(const QString& name) {
  for (const auto& accepted : kAcceptedNames) {
    if (name == QStringView(accepted.name)) {
      return accepted.type;
    }
  }
  return PluginType::unknown;
}

std::optional<ConnectControlType> PluginTypeUtils::controlType(PluginType type) {
  for (const auto& [pluginType, control] : kControlMapping) {
    if (pluginType == type) {
      return control;
    }
  }
  return std::nullopt;
}

int PluginTypeUtils::getCtrlTypeIndex(int pluginTypeIndex) {
  if (pluginTypeIndex < 0 || pluginTypeIndex >= kPluginTypeCount) {
    return 0;
  }
  const auto control = controlType(static_cast<PluginType>(pluginTypeIndex));
  return control ? static_cast<int>(*control) : 0;
}

PluginType PluginTypeUtils::getPluginTypeByCtrlIndex(int ctrlIndex) {
  for (const auto& [pluginType, control] : kControlMapping) {
    if (static_cast<int>(control) == ctrlIndex) {
      return pluginType;
    }
  }
  return PluginType::desktop;
}

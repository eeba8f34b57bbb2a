#include "plugin_enums.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

template <size_t N, typename E>
QString enumText(const char16_t* enumName, const std::array<const char16_t*, N>& names, E value) {
  const auto index = static_cast<size_t>(value);
  return QString::fromUtf16(enumName) + u'.' + (index < N ? QString::fromUtf16(names[index]) : QString());
}

}  // namespace

QString toString(PluginConnectSourceType value) {
  static constexpr std::array<const char16_t*, 2> names = {u"unknown", u"flashTransfer"};
  return enumText(u"PluginConnectSourceType", names, value);
}

QString toString(PluginWakeUpType value) {
  static constexpr std::array<const char16_t*, 2> names = {u"kvmWakeUpByMouse", u"kvmWakeUpByMacAddress"};
  return enumText(u"PluginWakeUpType", names, value);
}

QString toString(PluginDebugMode value) {
  static constexpr std::array<const char16_t*, 2> names = {u"rpc", u"http"};
  return enumText(u"PluginDebugMode", names, value);
}

QString toString(PluginBottomType value) {
  static constexpr std::array<const char16_t*, 2> names = {u"none", u"credit"};
  return enumText(u"PluginBottomType", names, value);
}

QString toString(ChannelCondition value) {
  static constexpr std::array<const char16_t*, 4> names = {u"channelImg", u"channelDoc", u"channelFile",
                                                           u"channelDownload"};
  return enumText(u"ChannelCondition", names, value);
}

QString toString(VNMouseType value) {
  static constexpr std::array<const char16_t*, 8> names = {u"left",  u"middle", u"right", u"hover",
                                                           u"wheel", u"hwheel", u"x1",    u"x2"};
  return enumText(u"VNMouseType", names, value);
}

QString toString(VNUIEventType value) {
  static constexpr std::array<const char16_t*, 19> names = {
      u"remote_screenshot",       u"remote_mouse_click",        u"remote_mouse_move",
      u"remote_mouse_scroll",     u"remote_mouse_drag",         u"remote_typing_text",
      u"remote_typing_keys",      u"remote_paste_text",         u"remote_press_keys",
      u"remote_shell_command",    u"remote_ssh_command",        u"remote_port_forward",
      u"remote_file_list",        u"remote_file_mkdir",         u"remote_file_rename",
      u"remote_file_delete",      u"remote_file_transferfile",  u"remote_file_transferstate",
      u"remote_file_transfercancel"};
  return enumText(u"VNUIEventType", names, value);
}

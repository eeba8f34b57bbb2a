#pragma once

#include <QtCore/QString>

// Small enumerations kept beside the feature types; the index order is fixed.

// Where a file feature was started from; flashTransfer names the feature "fileflash".
enum class PluginConnectSourceType : int { unknown = 0, flashTransfer = 1 };
// How a host is woken through a KVM device.
enum class PluginWakeUpType : int { kvmWakeUpByMouse = 0, kvmWakeUpByMacAddress = 1 };
// How a partner-product plug-in command runs.
enum class PluginDebugMode : int { rpc = 0, http = 1 };
// Which bottom area the feature connect screen shows.
enum class PluginBottomType : int { none = 0, credit = 1 };
// The kind of local storage folder chosen by default for a file channel on HarmonyOS.
enum class ChannelCondition : int { channelImg = 0, channelDoc = 1, channelFile = 2, channelDownload = 3 };
// The mouse button or wheel of a remote mouse action.
enum class VNMouseType : int { left = 0, middle, right, hover, wheel, hwheel, x1, x2 };
// UI events that the loopback tool server fires into session windows.
enum class VNUIEventType : int {
  remote_screenshot = 0,
  remote_mouse_click,
  remote_mouse_move,
  remote_mouse_scroll,
  remote_mouse_drag,
  remote_typing_text,
  remote_typing_keys,
  remote_paste_text,
  remote_press_keys,
  remote_shell_command,
  remote_ssh_command,
  remote_port_forward,
  remote_file_list,
  remote_file_mkdir,
  remote_file_rename,
  remote_file_delete,
  remote_file_transferfile,
  remote_file_transferstate,
  remote_file_transfercancel,
};

// "<Enumeration>.<value>" forms for log lines.
QString toString(PluginConnectSourceType value);
QString toString(PluginWakeUpType value);
QString toString(PluginDebugMode value);
QString toString(PluginBottomType value);
QString toString(ChannelCondition value);
QString toString(VNMouseType value);
QString toString(VNUIEventType value);

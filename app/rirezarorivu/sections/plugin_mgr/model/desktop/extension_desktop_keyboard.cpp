// _IVNPluginDesktopInterfaceKeyboard: keys, typed texts, hot keys and the unlock text. None of
// them is logged: what is typed into a remote session (passwords among it) stays out of every
// log and console line; a failed send is logged without its key.

#include "vn_core_link_control_desktop_interface.h"
#include "vn_logger.h"
#include "vn_plugin_desktop_connector.h"

using namespace Qt::Literals::StringLiterals;

bool VNPluginDesktopConnector::_sendKeyboardEventWithVKey(bool isUp, qint64 keyCode, qint64 state) {
  if (keyCode <= 0) return false;
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  const bool sent = _desktopLib->control_desktop_send_key_with_vkey(*pid, keyCode, isUp ? 1 : 0, isUp ? 0 : state) == 0;
  if (!sent) VnLogger::debug(u"[vn_plugin_desktop_keyboard] [_sendKeyboardEventWithVKey] send failed"_s);
  return sent;
}

bool VNPluginDesktopConnector::_sendKeyboardEventWithName(bool isUp, const QString& name, qint64 unused) {
  Q_UNUSED(unused)
  if (name.isEmpty()) return false;
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_key_with_name(*pid, name, isUp ? 1 : 0, 0) == 0;
}

bool VNPluginDesktopConnector::_sendKeyboardString(const QString& text) {
  if (text.isEmpty()) return false;
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  // The core counts the text in UTF-16 code units, as QString does.
  return _desktopLib->control_desktop_send_key_string(*pid, text, text.size()) == 0;
}

bool VNPluginDesktopConnector::_sendHotkeyString(const QString& modifier, const QString& key) {
  if (key.isEmpty()) return false;
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_hotkey(*pid, key, modifier) == 0;
}

bool VNPluginDesktopConnector::_sendAutoUnLock(const QString& text) {
  if (text.isEmpty()) return false;
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_auto_unlock(*pid, text, text.size()) == 0;
}

// The whiteboard of a session: switching it, and the core's whiteboard calls and events.

#include <QtCore/QList>
#include <QtCore/QVariant>

#include "remote_desktop_vm.h"
#include "system_type.h"
#include "vn_logger.h"
#include "model/desktop/vn_plugin_desktop_connector.h"

using namespace Qt::Literals::StringLiterals;

void RemoteDesktopVM::setWhiteBoardVisiable(bool show) {
  if (!host() || expressPlatform() != SystemType::windows) return;
  isShowWhiteBoard = show;
  // The hot key reads the state under this name.
  extraStates.insert(u"isShowWhiteBoard"_s, show);
  if (propertyData.splitScreenEnable) {
    // Every split-screen window shows or hides its own bar with this one.
    QList<int> channels;
    for (const auto& [index, data] : propertyData.splitScreenData.entries()) channels.append(data.channelId);
    for (const int channel : channels) QCoro::Task<> telling = sendSplitScreenWhiteboard(channel, show);
  }
  if (!show) {
    sendWhiteBoardEnable(0, channelId);
    // A key still held keeps combination keys blocked until it is released.
    if (getPressedKeys().isEmpty()) _setCanCheckCombinationsKey(true);
  }
  _notifyListeners();
}

void RemoteDesktopVM::sendWhiteBoardEnable(int enable, int channel) {
  if (const auto connector = _interface()) connector->_sendControlDesktopWhiteBoardEnable(enable != 0, channel);
}

void RemoteDesktopVM::sendWhiteBoardType(int type, int size, int red, int green, int blue, int channel) {
  if (const auto connector = _interface()) connector->_sendControlDesktopWhiteBoardType(type, size, red, green, blue, channel);
}

void RemoteDesktopVM::setIsShowTextEdit(bool on) {
  isShowTextEdit = on;
  _notifyListeners();
}

void RemoteDesktopVM::onRemoteChangeWhiteBoardSetting(int type, int brushSize, int brushColor, const QString& data) {
  _debugLog(u"onRemoteChangeWhiteBoardSetting type: "_s + QString::number(type) + u", brush_size: "_s +
            QString::number(brushSize) + u", brush_clr: "_s + QString::number(brushColor) + u", data: "_s + data);
}

void RemoteDesktopVM::onDoodleWhiteboard(bool enable) {
  VnLogger::debug(u"onDoodleWhiteboard enable: "_s + (enable ? u"true"_s : u"false"_s));
}

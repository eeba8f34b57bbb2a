// Files dragged between the local desktop and the remote screen: drop events mapped into the
// remote image and handed to the core, the drag out of the remote screen, and the core's transfer
// speed limit for dragged files, switched by the kind of connection every 5 seconds.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

#include <stdexcept>

#include "host_connect_records.h"
#include "model/desktop/r_desktop_property.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "pexa_timer.h"
#include "remote_desktop_vm.h"
#include "vn_core_link_base_interface.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kIsEnableSpeedLimit = "isEnableSpeedLimit";
constexpr qint64 kSpeedLimitPeriodMs = 5000;

}  // namespace

QPoint RemoteDesktopVM::client2Image(int x, int y, int width, int height, int channel) {
  const auto connector = _interface();
  if (!connector) return {x, y};
  return connector->client2Image(channel, x, y, 0, width, height);
}

void RemoteDesktopVM::handleDragEnter(int x, int y, const QString& files, int channel) {
  if (const auto connector = _interface()) connector->handleDragEnter(channel, x, y, files);
}

void RemoteDesktopVM::handleDragOver(int x, int y, int channel) {
  if (const auto connector = _interface()) connector->handleDragOver(channel, x, y);
}

void RemoteDesktopVM::handleDragLeave(int x, int y, int channel) {
  if (const auto connector = _interface()) connector->handleDragLeave(channel, x, y);
}

void RemoteDesktopVM::handleDragDrop(int x, int y, const QString& files, int channel) {
  if (const auto connector = _interface()) connector->handleDragDrop(channel, x, y, files);
}

void RemoteDesktopVM::checkRemoteDragDrop() {
  if (_finalDownButtonType() != VNMouseType::left) return;
  if (const auto connector = _interface()) connector->checkRemoteDragDrop(channelId);
}

bool RemoteDesktopVM::_isP2pOfUdpConnect() const {
  return extraStates.value(QString::fromLatin1(kIsEnableSpeedLimit), true).toBool();
}

void RemoteDesktopVM::_setIsP2pOfUdpConnect(bool value) {
  extraStates.insert(QString::fromLatin1(kIsEnableSpeedLimit), value);
}

void RemoteDesktopVM::handleLimitSpeedIfNeed() {
  dragDropSpeedTimer.reset();
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  dragDropSpeedTimer = std::make_unique<PexaTimer>(kSpeedLimitPeriodMs, [weak](PexaTimer&) {
    if (const auto vm = weak.lock(); vm && !vm->isDisposed) vm->_handleLimitSpeed();
  });
}

void RemoteDesktopVM::_handleLimitSpeed() {
  const bool now = isP2pOfUdpConnect();
  if (now == _isP2pOfUdpConnect()) return;
  _setIsP2pOfUdpConnect(now);
  const auto connector = _interface();
  if (!connector) return;
  if (now) {
    connector->enableSpeedLimit(false);
    return;
  }
  const std::shared_ptr<VNHost> record = connector->host();
  QString auth;
  if (record && record->remoteAddrInfo && record->remoteAddrInfo->server) auth = record->remoteAddrInfo->server->auth;
  if (auth.isEmpty()) {
    VnLogger::warning(u"[remote_desktop_vm_dragdrop][_handleLimitSpeed]: auth is null or empty"_s);
    return;
  }
  try {
    const QString plain = ExtensionEncryptOnString::decrypt(auth, true);
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(plain.toUtf8(), &parsed);
    if (parsed.error != QJsonParseError::NoError) throw std::runtime_error(parsed.errorString().toStdString());
    if (!document.isObject()) return;
    const QJsonValue limit = document.object().value(u"clipboard"_s);
    const qint64 clipboard = limit.isDouble() ? static_cast<qint64>(limit.toDouble()) : 0;
    if (clipboard <= 0) return;
    connector->_setPropertyData(clipboard);
    connector->enableSpeedLimit(true);
  } catch (const std::exception& error) {
    VnLogger::error(u"[remote_desktop_vm_dragdrop][_handleLimitSpeed] jsonDecode error:"_s +
                    QString::fromUtf8(error.what()));
  }
}

bool RemoteDesktopVM::isP2pOfUdpConnect() {
  const auto connector = _interface();
  if (!connector) return false;
  try {
    const std::optional<PropertyValue> value =
        connector->_getPropertyData(static_cast<int>(RPropertyType::sDataConnectType));
    const QString* text = value ? std::get_if<QString>(&*value) : nullptr;
    if (text == nullptr) return false;
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parsed);
    if (parsed.error != QJsonParseError::NoError) throw std::runtime_error(parsed.errorString().toStdString());
    if (!document.isObject()) return false;
    const QJsonObject map = document.object();
    const bool isP2p = map.value(u"isP2p"_s).toBool(false);
    if (isP2p && map.value(u"isUdp"_s).isBool()) return map.value(u"isUdp"_s).toBool();
    if (!isP2p) {
      VnLogger::debug(u"[remote_desktop_vm_dragdrop][isP2pOfUdpConnect] sDataConnectJson: "_s +
                      QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[remote_desktop_vm_dragdrop][isP2pOfUdpConnect] getPropertyData sDataConnectType error:"_s +
                    QString::fromUtf8(error.what()));
  }
  return false;
}

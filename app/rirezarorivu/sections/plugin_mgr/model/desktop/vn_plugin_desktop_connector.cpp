#include "vn_plugin_desktop_connector.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "listener_managers.h"
#include "model/auxiliary_channel/vn_plugin_aux_channel_control.h"
#include "model/desktop/vn_desktop_listener_impl.h"
#include "plugin_mgr_p.h"
#include "vn_core_link_control_desktop_interface.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"
#include "vn_plugin_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::debugLine;

namespace {

constexpr int kMinMaxFps = 30;
constexpr qint64 kDisplayColourDepth = 32;

QString n(qint64 value) { return QString::number(value); }

std::optional<RDesktopPropertyModel> modelOf(VN_PropertyParam_* record) {
  if (record == nullptr) return std::nullopt;
  return RDesktopPropertyModel{record->type, record->data, record->data.asInt32, record};
}

}  // namespace

VNPluginDesktopConnector::VNPluginDesktopConnector(std::shared_ptr<VNHost> host, PluginType type,
                                                   std::shared_ptr<ConnectorWrapper> wrapper,
                                                   std::optional<qint64> pluginid)
    : VNPluginConnector(std::move(host), type, std::move(wrapper), pluginid) {}

VNPluginDesktopConnector::~VNPluginDesktopConnector() = default;

void VNPluginDesktopConnector::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _desktopLib = std::make_unique<VNCoreLinkControlDesktopInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginDesktopConnector::createPluginListener(int index) {
  auto listener = std::make_shared<VNDesktopListenerImpl>(
      std::static_pointer_cast<VNPluginConnector>(shared_from_this()));
  ControlDesktopListenerManager::instance().addListener(index, listener);
  debugLine(u"create desktop plugin listener: "_s + n(index));
  return listener;
}

std::shared_ptr<VNDesktopListenerImpl> VNPluginDesktopConnector::_desktopListenerOwner() const {
  return std::dynamic_pointer_cast<VNDesktopListenerImpl>(pluginListener);
}

bool VNPluginDesktopConnector::getShouldReconnect() const {
  if (host() && host()->expressPlatform() == SystemType::kvm) return false;
  const auto listener = _desktopListenerOwner();
  return listener && listener->shouldReconnect;
}

void VNPluginDesktopConnector::setShouldReconnect(bool value) {
  if (const auto listener = _desktopListenerOwner()) listener->shouldReconnect = value;
}

bool VNPluginDesktopConnector::setDesktopEventListener(const std::shared_ptr<ControlDesktopListener>& viewModel) {
  VnLogger::info(viewModel ? u"[vn_plugin_desktop] add desktop listener"_s
                           : u"[vn_plugin_desktop] remove desktop listener"_s);
  if (const auto listener = _desktopListenerOwner()) listener->setViewModel(viewModel);
  return true;
}

int VNPluginDesktopConnector::imgWidth() const {
  const auto listener = _desktopListenerOwner();
  return listener ? listener->imgWidth : 0;
}

int VNPluginDesktopConnector::imgHeight() const {
  const auto listener = _desktopListenerOwner();
  return listener ? listener->imgHeight : 0;
}

int VNPluginDesktopConnector::vgaStatus() const {
  const auto listener = _desktopListenerOwner();
  return listener ? listener->vgaStatus : 0;
}

int VNPluginDesktopConnector::maxFps() const {
  const auto listener = _desktopListenerOwner();
  return std::max((listener ? listener->reportedMaxFps : 0) + 1, kMinMaxFps);
}

std::optional<RDesktopPropertyModel> VNPluginDesktopConnector::_getProperty(int type) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return std::nullopt;
  return modelOf(_desktopLib->control_desktop_get_property(*pid, type));
}

std::optional<RDesktopPropertyModel> VNPluginDesktopConnector::_getChannelProperty(int type) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return std::nullopt;
  return modelOf(_desktopLib->control_desktop_get_channel_property(*pid, type));
}

std::optional<PropertyValue> VNPluginDesktopConnector::readProperty(int type, bool channel) {
  const std::optional<RDesktopPropertyModel> model = channel ? _getChannelProperty(type) : _getProperty(type);
  if (!model) return std::nullopt;
  // Decoded (texts copied) before the record goes back to the core.
  std::optional<PropertyValue> value = VnPluginUtils::parsePropertyData(model->type, model->value);
  VNPluginMgr::share().releasePropertyparam(model->record);
  return value;
}

std::optional<PropertyValue> VNPluginDesktopConnector::_getPropertyData(int type) { return readProperty(type, false); }

std::optional<PropertyValue> VNPluginDesktopConnector::_getChannelPropertyData(int type) {
  return readProperty(type, true);
}

QString VNPluginDesktopConnector::getReconnectSession() {
  const std::optional<PropertyValue> value = readProperty(RDesktopPropertyId::reconnectSession, false);
  return value && std::holds_alternative<QString>(*value) ? std::get<QString>(*value) : QString();
}

QString VNPluginDesktopConnector::getAuxiliaryChannelSession() {
  const std::optional<PropertyValue> value = readProperty(RDesktopPropertyId::auxiliaryChannelSession, false);
  return value && std::holds_alternative<QString>(*value) ? std::get<QString>(*value) : QString();
}

bool VNPluginDesktopConnector::bindView(const QString& viewId, qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return false;
  debugLine(u"bind plugin view index = "_s + (pluginIndex ? n(*pluginIndex) : u"null"_s) + u", pid = "_s + n(*pid) +
            u", viewId = "_s + viewId);
  if (_desktopLib) _desktopLib->control_desktop_bind_view(*pid, viewId, channelId);
  return true;
}

bool VNPluginDesktopConnector::unbindView(const QString& viewId, qint64 mode, qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return false;
  debugLine(u"unbind plugin view index = "_s + (pluginIndex ? n(*pluginIndex) : u"null"_s) + u", pid = "_s +
            n(*pid) + u", viewId = "_s + viewId);
  if (_desktopLib) _desktopLib->control_desktop_unbind_view(*pid, viewId, mode, channelId);
  return true;
}

bool VNPluginDesktopConnector::updateDesktopImage() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return false;
  if (_desktopLib) _desktopLib->control_desktop_update_view(*pid);
  return true;
}

void VNPluginDesktopConnector::requestDisplaySetting(qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_request_displaysetting(*pid, channelId);
}

std::optional<RDisplaySettingItem> VNPluginDesktopConnector::getCurrentDisplaySetting(qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return std::nullopt;
  return vn::core_link::readCurrentDisplaySetting(*_desktopLib, *pid, channelId);
}

std::optional<QList<RDisplaySettingItem>> VNPluginDesktopConnector::_getAllDisplaySetting(qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return std::nullopt;
  std::optional<QList<RDisplaySettingItem>> modes = vn::core_link::readDisplaySettings(*_desktopLib, *pid, channelId);
  if (!modes || modes->isEmpty()) return std::nullopt;
  return modes;
}

bool VNPluginDesktopConnector::_setDisplaySetting(qint64 channelId, const RDisplaySettingItem& item) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  // The binding always sends a colour depth of 32; the item's own colour is not asked for.
  static_assert(kDisplayColourDepth == 32);
  return _desktopLib->control_desktop_change_displaysetting_ex(*pid, item.width, item.height, item.hiDPI == 1 ? 1 : 0,
                                                               channelId) == 0;
}

bool VNPluginDesktopConnector::_controlDesktopPresetSize(qint64 width, qint64 height) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_preset_size(*pid, width, height) == 0;
}

bool VNPluginDesktopConnector::setLimitSize(qint64 height, qint64 width, qint64 channelId, bool isSet) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_set_limitsize(*pid, isSet ? 1 : 0, width, height, channelId) == 0;
}

QList<RDisplayDetail> VNPluginDesktopConnector::controlDesktopGetDisplayDetails() {
  const std::optional<PropertyValue> value = _getPropertyData(static_cast<int>(RPropertyType::sRemoteScreenDetail));
  if (!value || !std::holds_alternative<QString>(*value)) return {};
  return RDisplayDetail::detailsFromJson(std::get<QString>(*value));
}

void VNPluginDesktopConnector::controlDesktopSetFollowdisplay() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return;
  VnLogger::info(u"[vn_plugin_desktop] [controlDesktopSetFollowdisplay] feature: 0 width: 0 height: 0"_s);
  _desktopLib->control_desktop_set_followdisplay(*pid);
}

void VNPluginDesktopConnector::controlDesktopSetFollowdisplayExt(qint64 feature, qint64 width, qint64 height,
                                                                 qint64 rotate, qint64 fps, qint64 scalePercent) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return;
  VnLogger::info(u"[vn_plugin_desktop] [controlDesktopSetFollowdisplayExt] feature: "_s + n(feature) + u" width: "_s +
                 n(width) + u" height: "_s + n(height) + u" roate: "_s + n(rotate) + u" fps: "_s + n(fps) +
                 u" scalePercent: "_s + n(scalePercent));
  _desktopLib->control_desktop_set_followdisplayex(*pid, feature, width, height, rotate, fps, scalePercent);
}

std::optional<QVariantMap> VNPluginDesktopConnector::controlDesktopGetFollowDisplayStatus() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return std::nullopt;
  return vn::core_link::readStatusText(_desktopLib->control_desktop_get_followdisplay_status(*pid));
}

std::optional<QVariantMap> VNPluginDesktopConnector::controlDesktopGetExtendDisplayStatus() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return std::nullopt;
  return vn::core_link::readStatusText(_desktopLib->control_desktop_get_extenddisplay_status(*pid));
}

qint64 VNPluginDesktopConnector::controlDesktopSetExtendDisplay(qint64 value) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return -1;
  return _desktopLib->control_desktop_config_extenddisplay_ex(*pid, value);
}

void VNPluginDesktopConnector::controlDesktopSetSeamless(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_set_seamless(*pid, enable ? 2 : 0);
}

void VNPluginDesktopConnector::controlDesktopStartClientSeamless(const QString& path) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_start_client_seamless(*pid, path);
}

std::optional<QVariantMap> VNPluginDesktopConnector::controlDesktopGetSeamlessStatus() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return std::nullopt;
  return vn::core_link::readStatusText(_desktopLib->control_desktop_get_seamless_status(*pid));
}

std::optional<QVariantMap> VNPluginDesktopConnector::controlDesktopGetClientSeamlessCount() {
  return controlDesktopGetSeamlessStatus();
}

void VNPluginDesktopConnector::setAuxiliaryChannel(std::optional<qint64> id) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return;
  debugLine(u"[vn_plugin_desktop]setAuxiliaryChannel:"_s + (id ? n(*id) : u"null"_s));
  _desktopLib->control_desktop_set_auxiliarychannel(*pid, id.value_or(0));
}

void VNPluginDesktopConnector::setAuxiliaryChannelMode(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return;
  debugLine(u"[vn_plugin_desktop]setAuxiliaryChannelMode:"_s + n(*pid));
  _desktopLib->control_desktop_set_auxiliarychannel_mode(*pid, enable ? 1 : 0);
}

QList<RDisplayDetail> RDisplayDetail::detailsFromJson(const QString& json) {
  VnLogger::debug(u"displaydetail "_s + json);
  const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
  QList<RDisplayDetail> details;
  if (!document.isArray()) return details;
  for (const QJsonValue& entry : document.array()) {
    if (!entry.isObject()) continue;
    const QJsonObject o = entry.toObject();
    details.append({o.value("x"_L1).toInt(), o.value("y"_L1).toInt(), o.value("width"_L1).toInt(),
                    o.value("height"_L1).toInt(), o.value("idd"_L1).toInt() != 0});
  }
  return details;
}

// ExtensionDesktopOnMgr and ExtensionAuxChannelOnMgr.

std::shared_ptr<VNPluginDesktopConnector> VNPluginMgr::desktopInterface(PluginType type, const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginDesktopConnector>(_getConnector(type, remoteId));
}

void VNPluginMgr::setAuxiliaryChannelMode(const QString& remoteId, bool enable) {
  if (const auto desktop = desktopInterface(PluginType::desktop, remoteId)) desktop->setAuxiliaryChannelMode(enable);
}

std::shared_ptr<VNPluginAuxChannelControl> VNPluginMgr::auxiliaryChannelInterface(const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginAuxChannelControl>(_getConnector(PluginType::auxchannel, remoteId));
}

std::optional<qint64> VNPluginMgr::auxiliaryChannelPluginId(const QString& remoteId) {
  const auto channel = auxiliaryChannelInterface(remoteId);
  return channel ? channel->_pluginId() : std::nullopt;
}

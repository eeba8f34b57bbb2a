// _IVNPluginDesktopInterfaceMenu: the calls behind the session toolbar and its menus. Answers the
// core sends later arrive as events through the desktop listener.

#include "vn_core_link_control_desktop_interface.h"
#include "vn_logger.h"
#include "vn_plugin_desktop_connector.h"
#include "vn_plugin_mgr.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr quint64 kAllPermissions = 0xFFFFFFFFu;
constexpr quint32 kNoRemotePrintFlag = 0x10;
constexpr qint64 kHandOverInvite = 5;
constexpr qint64 kHandOverWithdraw = 6;

QString menuFlag(bool value) { return value ? u"true"_s : u"false"_s; }
QString menuNumber(qint64 value) { return QString::number(value); }

}  // namespace

bool VNPluginDesktopConnector::setFps(qint64 fps, qint64 channelId, bool isLock) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_set_maxfps(*pid, fps, isLock ? 1 : 0, channelId) == 0;
}

bool VNPluginDesktopConnector::_setDesktopMode(qint64 mode, qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return false;
  if (_desktopLib) _desktopLib->control_desktop_set_mode(*pid, mode, channelId);
  return true;
}

bool VNPluginDesktopConnector::_switchDesktopMode(qint64 mode, qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return false;
  if (_desktopLib) _desktopLib->control_desktop_switch_mode(*pid, mode, channelId);
  return true;
}

std::optional<qint64> VNPluginDesktopConnector::controlDesktopSetHdr(bool enable, bool second, qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return -1;
  if (!_desktopLib) return std::nullopt;
  VnLogger::debug(u"[vn_plugin_desktop]controlDesktopSetHdr enable:"_s + menuFlag(enable));
  return _desktopLib->control_desktop_set_hdr_ex(*pid, channelId, enable ? 1 : 0, second ? 1 : 0);
}

std::optional<qint64> VNPluginDesktopConnector::controlDesktopSetEncodeBitrateParam(qint64 channelId, qint64 kbps,
                                                                                   double kbpsPercent,
                                                                                   double maxBitrateFactor) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return -1;
  if (!_desktopLib) return std::nullopt;
  VnLogger::debug(u"[vn_plugin_desktop] [controlDesktopSetEncodeBitrateParam] kbps:"_s + menuNumber(kbps) +
                  u" maxBitrateFactor:"_s + QString::number(maxBitrateFactor) + u" kbpsPercent:"_s +
                  QString::number(kbpsPercent) + u" channelId:"_s + menuNumber(channelId));
  return _desktopLib->control_desktop_set_encode_bitrate_param(*pid, kbps, maxBitrateFactor, kbpsPercent);
}

bool VNPluginDesktopConnector::_controlDesktopSetImageQuality(qint64 quality) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  const qint64 value = quality > 1 ? 2 : (quality == 1 ? 1 : 0);
  return _desktopLib->control_desktop_set_image_quality(*pid, value) == 0;
}

bool VNPluginDesktopConnector::_controlDesktopQueryImageQuality() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_query_image_quality(*pid) == 0;
}

bool VNPluginDesktopConnector::_controlDesktopRefresh() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_refresh(*pid) == 0;
}

bool VNPluginDesktopConnector::_controlDesktopEnableOrtcDesktop(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_enable_prtcdesktop(*pid, enable ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_enableCapture(qint64 channelId, qint64 value) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_enable_capture(*pid, value, channelId) == 0;
}

bool VNPluginDesktopConnector::_setDesktopEnableDiagnosis() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_enable_performance_diagnosis(*pid) == 0;
}

bool VNPluginDesktopConnector::_setDesktopEnableDiagnosisDetail() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_enable_performance_diagnosis_detail(*pid) == 0;
}

bool VNPluginDesktopConnector::_switchScreen(qint64 channelId, qint64 screen) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_switch_screen(*pid, screen, channelId) == 0;
}

qint64 VNPluginDesktopConnector::_createSubDisplayChannel(qint64 screen) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return -1;
  return _desktopLib->control_desktop_create_subdisplay_channel(*pid, screen);
}

qint64 VNPluginDesktopConnector::_enableSubDisplayChannel(qint64 channelId, bool enable, bool second) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return -1;
  return _desktopLib->control_desktop_enable_subdisplay_channel(*pid, enable ? 1 : 0, channelId, second ? 1 : 0);
}

bool VNPluginDesktopConnector::_controlDesktopRotateClientscreen() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_rotate_clientscreen(*pid) == 0;
}

qint64 VNPluginDesktopConnector::getMobileControlType() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return 6;
  return _desktopLib->control_desktop_get_controltype(*pid);
}

std::optional<qint64> VNPluginDesktopConnector::controlDesktopSetClientControlMode(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return -1;
  if (!_desktopLib) return std::nullopt;
  VnLogger::debug(u"[vn_plugin_desktop] [controlDesktopSetClientControlMode] enable:"_s + menuFlag(enable));
  return _desktopLib->control_desktop_set_client_contorl_mode(*pid, enable ? 1 : 0);
}

std::optional<qint64> VNPluginDesktopConnector::controlDesktopQueryClientControlMode() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return -1;
  if (!_desktopLib) return std::nullopt;
  VnLogger::debug(u"[vn_plugin_desktop] [controlDesktopQueryClientControlMode]"_s);
  return _desktopLib->control_desktop_query_client_contorl_mode(*pid);
}

bool VNPluginDesktopConnector::_calibrateBlackBorderCoordinates(qint64 left, qint64 top, qint64 right, qint64 bottom,
                                                                bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_calibrate_coordinates(*pid, enable ? 1 : 0, left, top, right, bottom) == 0;
}

bool VNPluginDesktopConnector::setPrivacyScreen(bool enable, bool isOldVersion, bool showLogo) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  if (isOldVersion) return _desktopLib->control_desktop_enable_blackscreen(*pid, enable ? 1 : 0) == 0;
  return _desktopLib->control_desktop_enable_blackscreen2(*pid, enable ? 1 : 0, showLogo ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_checkPrivacyScreenEnable() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_query_support_blackscreen(*pid) == 0;
}

bool VNPluginDesktopConnector::_queryPrivacyScreen() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_query_blackscreen(*pid) == 0;
}

bool VNPluginDesktopConnector::_setDesktopBackground(bool show) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_enable_desktopthemes(*pid, show ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_sendControlDesktopWhiteBoardEnable(bool enable, qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  if (_desktopLib->control_desktop_enable_whiteboard(*pid, enable ? 1 : 0, channelId) != 0) return false;
  return _desktopLib->control_desktop_enable_whiteboard_doodle(*pid, enable ? 1 : 0, channelId) == 0;
}

bool VNPluginDesktopConnector::_sendControlDesktopWhiteBoardType(qint64 tool, qint64 size, qint64 red, qint64 green,
                                                                 qint64 blue, qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  LUMO_RGBPALETTE_* colour = _desktopLib->control_desktop_create_rgb_palette(blue, green, red);
  if (colour == nullptr) return false;
  return _desktopLib->control_desktop_whiteboard_setstyle(*pid, tool, size, colour, channelId) == 0;
}

bool VNPluginDesktopConnector::_controlDesktopSnap(qint64 channelId, const QString& path) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_snap(*pid, channelId, path) == 0;
}

bool VNPluginDesktopConnector::_setRecordStart(qint64 channelId, const QString& path) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_record_start(*pid, path, channelId) == 0;
}

bool VNPluginDesktopConnector::_setRecordStop(qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_record_stop(*pid, channelId) == 0;
}

bool VNPluginDesktopConnector::_sendChatMessage(const QString& text) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_chatmessage(*pid, text + u'\r') == 0;
}

bool VNPluginDesktopConnector::_sendTwoWayAudioMessage(qint64 code) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return false;
  if (_desktopLib) _desktopLib->control_desktop_request_twoway_audio(*pid, code);
  return true;
}

QCoro::Task<bool> VNPluginDesktopConnector::_changeControl(bool syncClipboard, bool transferFiles, bool allowControl) {
  const quint64 bits = 8u | (allowControl ? 4u : 0u) | (syncClipboard ? 2u : 0u) | (transferFiles ? 1u : 0u);
  co_return co_await _sendChangeControlRequest(kHandOverInvite, bits, true);
}

QCoro::Task<bool> VNPluginDesktopConnector::_cancelChangeControl() {
  co_return co_await _sendChangeControlRequest(kHandOverWithdraw, 0, false);
}

QCoro::Task<bool> VNPluginDesktopConnector::_sendChangeControlRequest(qint64 type, quint64 bits, bool fresh) {
  // The connector may go while the main window answers.
  const std::shared_ptr<VNPluginConnector> self = shared_from_this();
  if (!_pluginId()) co_return false;
  const QString fastCode = VnPluginMgrServices::instance().localFastcode();
  if (fastCode.isEmpty()) co_return false;
  QString code;
  if (fresh) {
    code = co_await VnPluginMgrServices::instance().refreshChangeControlCode(u"k"_s + fastCode);
    if (code.isEmpty()) co_return false;
  }
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) co_return false;
  co_return _desktopLib->control_desktop_change_control_request(*pid, fastCode, code, type, bits) == 0;
}

qint64 VNPluginDesktopConnector::sendLockScreen() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return -1;
  return _desktopLib->control_desktop_send_lock_screen(*pid);
}

bool VNPluginDesktopConnector::_controlDesktopSendPermissions() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_permissions(*pid, kAllPermissions) == 0;
}

bool VNPluginDesktopConnector::_controlDesktopEnableClientIME(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_enable_clientIME(*pid, enable ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_controlDesktopRequestClientIME() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_request_clientIME(*pid) == 0;
}

bool VNPluginDesktopConnector::controlDesktopEnableCloudStorage(std::optional<qint64> enable,
                                                                const std::optional<QString>& url,
                                                                const std::optional<QString>& userName,
                                                                const std::optional<QString>& password,
                                                                std::optional<quint64> totalSize) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  const QString address = url.value_or(QString());
  return _desktopLib->control_desktop_enable_clouddisk(*pid, enable.value_or(0), address.size(), address,
                                                       userName.value_or(QString()), password.value_or(QString()),
                                                       totalSize.value_or(0)) == 0;
}

bool VNPluginDesktopConnector::controlDesktopSendPrints() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_prints(*pid) == 0;
}

bool VNPluginDesktopConnector::checkSupportRemotePrint() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  const std::optional<RDesktopPropertyModel> flags = _getProperty(RDesktopPropertyId::featureFlags);
  if (!flags) return false;
  const quint32 value = flags->value.asUInt32;
  VNPluginMgr::share().releasePropertyparam(flags->record);
  return (value & kNoRemotePrintFlag) == 0;
}

void VNPluginDesktopConnector::requestRemoteUpdate() {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_requst_remote_update(*pid, 1);
}

void VNPluginDesktopConnector::checkRemoteUpdate() {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_requst_remote_update(*pid, 0);
}

bool VNPluginDesktopConnector::_isSupportAiReport() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_support_aireport(*pid) == 1;
}

bool VNPluginDesktopConnector::_setAiReportStart(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_aireport_start(*pid, enable ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::controlDesktopQueryClientDeviceStatus() {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_query_client_device_status(*pid) == 0;
}

bool VNPluginDesktopConnector::enableSpeedLimit(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  VnLogger::debug(u"[vn_plugin_desktop] [enableSpeedLimit] speed limit enabled - enable: "_s + menuFlag(enable));
  return _desktopLib->control_desktop_enable_speed_limit(*pid, enable ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_setPropertyData(qint64 value) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  // Success is the core's 0, as for every other write.
  return _desktopLib->control_desktop_set_property(*pid, RDesktopPropertyId::relaySpeedLimit, value) == 0;
}

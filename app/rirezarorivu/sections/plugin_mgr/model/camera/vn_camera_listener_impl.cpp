#include "vn_camera_listener_impl.h"

#include "console_print.h"
#include "vn_plugin_connector.h"

using namespace Qt::Literals::StringLiterals;
using vn::c_adapter::consolePrint;

namespace {
QString cameraNumber(qint64 value) { return QString::number(value); }
}  // namespace

void VNCameraListenerImpl::onReceiveCameraList() {
  consolePrint(u">>> onReceiveCameraList"_s);
  if (const auto vm = target()) vm->onReceiveCameraList();
}

void VNCameraListenerImpl::onOperation(int deviceId, int result) {
  consolePrint(u">>> onOperation deviceId "_s + cameraNumber(deviceId) + u" result "_s + cameraNumber(result));
  if (const auto vm = target()) vm->onOperation(deviceId, result);
}

void VNCameraListenerImpl::onImageSize(int width, int height) {
  // The camera counts as connected once its picture has a size, with or without a window.
  if (const auto connector = _connector.lock()) connector->_pluginPluginStateModify(PluginState::success, std::nullopt);
  consolePrint(u">>>> onImageSize width "_s + cameraNumber(width) + u" height "_s + cameraNumber(height));
  if (const auto vm = target()) vm->onImageSize(width, height);
}

void VNCameraListenerImpl::onRender() {
  if (const auto vm = target()) vm->onRender();
}

void VNCameraListenerImpl::onReceiveEncodeData(const QString& data, int size) {
  consolePrint(u">>> onReceiveEncodeData data "_s + data + u" size "_s + cameraNumber(size));
  if (const auto vm = target()) vm->onReceiveEncodeData(data, size);
}

void VNCameraListenerImpl::onReceiveConfig(const QString& configs) {
  consolePrint(u">>> onReceiveConfig configs "_s + configs);
  if (const auto vm = target()) vm->onReceiveConfig(configs);
}

void VNCameraListenerImpl::onReceiveCameraParam(const QString& params) {
  consolePrint(u">>> onReceiveCameraParam params "_s + params);
  if (const auto vm = target()) vm->onReceiveCameraParam(params);
}

void VNCameraListenerImpl::onNoResolutionInfo() {
  consolePrint(u">>>> onNoResolutionInfo"_s);
  if (const auto vm = target()) vm->onNoResolutionInfo();
}

void VNCameraListenerImpl::onConnectCount(int uCurrentCount, int uAllCount) {
  consolePrint(u">>>> onConnectCount "_s + cameraNumber(uCurrentCount) + u" uAllCount "_s + cameraNumber(uAllCount));
  if (const auto vm = target()) vm->onConnectCount(uCurrentCount, uAllCount);
}

void VNCameraListenerImpl::onStatusChanged(int status) {
  consolePrint(u">>>> onStatusChanged status "_s + cameraNumber(status));
  if (const auto vm = target()) vm->onStatusChanged(status);
}

/*
 * Gives camera listeners harmless default handlers that write a tagged debug line, or do nothing
 * for a render event. The handlers keep no state and do not call one another, so a derived view
 * model can override any of them separately.
 */
#include "base_remote_camera_vm.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void logEvent(const QString& text) { VnLogger::debug(u"[base_remote_camera_vm] "_s + text); }

}  // namespace

void BaseRemoteCameraVM::onReceiveCameraList() { logEvent(u"[onReceiveCameraList]"_s); }

void BaseRemoteCameraVM::onOperation(int deviceId, int result) {
  logEvent(u"[onOperation] deviceId: "_s + QString::number(deviceId) + u", result: "_s + QString::number(result));
}

void BaseRemoteCameraVM::onImageSize(int width, int height) {
  logEvent(u"[onImageSize] "_s + QString::number(width) + u"x"_s + QString::number(height));
}

// Stays silent, unlike the other handlers, so rendering adds no lines to the log.
void BaseRemoteCameraVM::onRender() {}

// Only the reported size is logged; the encoded data itself stays out of the log, as do the config
// and parameter texts below.
void BaseRemoteCameraVM::onReceiveEncodeData(const QString& data, int size) {
  Q_UNUSED(data)
  logEvent(u"[onReceiveEncodeData] size: "_s + QString::number(size));
}

void BaseRemoteCameraVM::onReceiveConfig(const QString& configs) {
  Q_UNUSED(configs)
  logEvent(u"[onReceiveConfig]"_s);
}

void BaseRemoteCameraVM::onReceiveCameraParam(const QString& params) {
  Q_UNUSED(params)
  logEvent(u"[onReceiveCameraParam]"_s);
}

void BaseRemoteCameraVM::onNoResolutionInfo() { logEvent(u"[onNoResolutionInfo]"_s); }

void BaseRemoteCameraVM::onConnectCount(int uCurrentCount, int uAllCount) {
  logEvent(u"[onConnectCount] "_s + QString::number(uCurrentCount) + u"/"_s + QString::number(uAllCount));
}

void BaseRemoteCameraVM::onStatusChanged(int status) { logEvent(u"[onStatusChanged] "_s + QString::number(status)); }

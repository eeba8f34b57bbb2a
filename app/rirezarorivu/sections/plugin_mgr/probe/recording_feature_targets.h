#pragma once

#include <QtCore/QStringList>

#include <functional>
#include <utility>

#include "control_camera_listener.h"
#include "control_cmd_listener.h"
#include "control_rdp_listener.h"
#include "control_ssh_listener.h"
#include "control_usbip_listener.h"

namespace vn::plugin_mgr {

// Event targets of the camera, console, SSH, RDP and USB controls that hand every event they
// hear to `heard` as "method(arguments)"; the probe prints them, tests collect them.
using HeardLine = std::function<void(const QString&)>;

inline QString joinArgs(std::initializer_list<QString> parts) { return QStringList(parts).join(QLatin1Char(',')); }

class RecordingCameraTarget final : public ControlCameraListener {
 public:
  explicit RecordingCameraTarget(HeardLine heard) : _heard(std::move(heard)) {}
  void onReceiveCameraList() override { say("onReceiveCameraList", {}); }
  void onOperation(int deviceId, int result) override { say("onOperation", {n(deviceId), n(result)}); }
  void onImageSize(int width, int height) override { say("onImageSize", {n(width), n(height)}); }
  void onRender() override { say("onRender", {}); }
  void onReceiveEncodeData(const QString& data, int size) override { say("onReceiveEncodeData", {data, n(size)}); }
  void onReceiveConfig(const QString& configs) override { say("onReceiveConfig", {configs}); }
  void onReceiveCameraParam(const QString& params) override { say("onReceiveCameraParam", {params}); }
  void onNoResolutionInfo() override { say("onNoResolutionInfo", {}); }
  void onConnectCount(int current, int all) override { say("onConnectCount", {n(current), n(all)}); }
  void onStatusChanged(int status) override { say("onStatusChanged", {n(status)}); }

 private:
  static QString n(int value) { return QString::number(value); }
  void say(const char* method, std::initializer_list<QString> args) {
    _heard(QString::fromLatin1(method) + QLatin1Char('(') + joinArgs(args) + QLatin1Char(')'));
  }
  HeardLine _heard;
};

class RecordingCmdTarget final : public ControlCMDListener {
 public:
  explicit RecordingCmdTarget(HeardLine heard) : _heard(std::move(heard)) {}
  void onPluginConnected() override { _heard(QStringLiteral("onPluginConnected()")); }
  void onPluginDisconnected() override { _heard(QStringLiteral("onPluginDisconnected()")); }
  void onConsoleClose() override { _heard(QStringLiteral("onConsoleClose()")); }
  void onChangeSize(const SmallRect& rect, int attributes) override {
    _heard(QStringLiteral("onChangeSize(") + rect.toString() + QLatin1Char(',') + QString::number(attributes) +
           QLatin1Char(')'));
  }
  void onChangeScreenBuffer(const QByteArray& buffer) override {
    _heard(QStringLiteral("onChangeScreenBuffer(") + QString::number(buffer.size()) + QLatin1Char(')'));
  }
  void onChangeCursor(const Coord&, const Coord& cursorPos, const Coord&, const SmallRect&, int) override {
    _heard(QStringLiteral("onChangeCursor(") + cursorPos.toString() + QLatin1Char(')'));
  }

 private:
  HeardLine _heard;
};

class RecordingSshTarget final : public ControlSSHListener {
 public:
  explicit RecordingSshTarget(HeardLine heard) : _heard(std::move(heard)) {}
  void onPluginConnected(const QString& address) override {
    _heard(QStringLiteral("onPluginConnected(") + address + QLatin1Char(')'));
  }
  void onPluginDisconnected() override { _heard(QStringLiteral("onPluginDisconnected()")); }
  void onNotifyEvent(int code, const QString& text) override {
    _heard(QStringLiteral("onNotifyEvent(") + QString::number(code) + QLatin1Char(',') + text + QLatin1Char(')'));
  }

 private:
  HeardLine _heard;
};

class RecordingRdpTarget final : public ControlRdpListener {
 public:
  explicit RecordingRdpTarget(HeardLine heard) : _heard(std::move(heard)) {}
  void ConnectRdp(const QString& info) override { _heard(QStringLiteral("ConnectRdp(") + info + QLatin1Char(')')); }
  void DisConnectRdp() override { _heard(QStringLiteral("DisConnectRdp()")); }
  void InjectSas() override { _heard(QStringLiteral("InjectSas()")); }
  void EnableFullScreen() override { _heard(QStringLiteral("EnableFullScreen()")); }
  void OnConnectChannel(const QString& addr, bool result) override {
    _heard(QStringLiteral("OnConnectChannel(") + addr + QLatin1Char(',') + QString::number(result ? 1 : 0) +
           QLatin1Char(')'));
  }

 private:
  HeardLine _heard;
};

class RecordingUsbipTarget final : public ControlUsbipListener {
 public:
  explicit RecordingUsbipTarget(HeardLine heard) : _heard(std::move(heard)) {}
  void OnDeviceStatus(const QString& busid, UsbipDeviceStatus status) override {
    _heard(QStringLiteral("OnDeviceStatus(") + busid + QLatin1Char(',') + toString(status) + QLatin1Char(')'));
  }
  void OnDeviceListChanged() override { _heard(QStringLiteral("OnDeviceListChanged()")); }
  void OnDevicePerf(const QList<UsbipDevicePerfReport>& reports) override {
    _heard(QStringLiteral("OnDevicePerf(") + QString::number(reports.size()) + QLatin1Char(')'));
  }

 private:
  HeardLine _heard;
};

}  // namespace vn::plugin_mgr

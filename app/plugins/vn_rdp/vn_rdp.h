#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

// What VnRdp forwards to; the default calls the channel "vn_rdp". Each answers the native side's
// int, -1 when it answers nothing (or no int).
class VnRdpPlatform {
 public:
  virtual ~VnRdpPlatform();

  static VnRdpPlatform& instance();
  // nullptr goes back to the channel.
  static void setInstance(std::shared_ptr<VnRdpPlatform> platform);

  virtual QCoro::Task<int> connect(QString ip, int port, int width, int height, QString computerName) = 0;
  virtual QCoro::Task<int> showRDPWindow(int port) = 0;
  virtual QCoro::Task<int> disConnect(int port) = 0;
};

// "connect" {"ip", "port", "width", "height", "computerName"}, "showRDPWindow" {"port"},
// "disConnect" {"port"}.
class MethodChannelVnRdp final : public VnRdpPlatform {
 public:
  QCoro::Task<int> connect(QString ip, int port, int width, int height, QString computerName) override;
  QCoro::Task<int> showRDPWindow(int port) override;
  QCoro::Task<int> disConnect(int port) override;
};

// The native RDP client: it connects to the tunnel's local port in a window of its own and
// reports on the same channel ("onRdpEvent").
class VnRdp final {
 public:
  VnRdp() = delete;

  static constexpr const char* kChannel = "vn_rdp";

  static QCoro::Task<int> connect(QString ip, int port, int width, int height, QString computerName) {
    return VnRdpPlatform::instance().connect(std::move(ip), port, width, height, std::move(computerName));
  }
  static QCoro::Task<int> showRDPWindow(int port) { return VnRdpPlatform::instance().showRDPWindow(port); }
  static QCoro::Task<int> disConnect(int port) { return VnRdpPlatform::instance().disConnect(port); }
};

#include "connectivity_info.h"

#include <QtCore/QTimer>
#include <QtNetwork/QNetworkInformation>
#include <QtNetwork/QNetworkInterface>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

constexpr int kPollIntervalMs = 5000;

QString kindOfInformation(const QNetworkInformation& information) {
  if (information.reachability() == QNetworkInformation::Reachability::Disconnected) {
    return u"none"_s;
  }
  switch (information.transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi: return u"wifi"_s;
    case QNetworkInformation::TransportMedium::Ethernet: return u"ethernet"_s;
    case QNetworkInformation::TransportMedium::Cellular: return u"mobile"_s;
    case QNetworkInformation::TransportMedium::Bluetooth: return u"bluetooth"_s;
    default: return u"other"_s;
  }
}

}  // namespace

ConnectivityInfo& ConnectivityInfo::instance() {
  static ConnectivityInfo* info = new ConnectivityInfo();  // lives as long as the process
  return *info;
}

void ConnectivityInfo::start() {
  if (_started) return;
  _started = true;
  if (!_held) begin();
}

void ConnectivityInfo::hold() { _held = true; }

void ConnectivityInfo::release() {
  if (!_held) return;
  _held = false;
  if (_started) begin();
}

void ConnectivityInfo::begin() {
  if (qEnvironmentVariable("VN_WINDOW_TEST_SEAM") == u"1"_s) return;
  if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability |
                                                 QNetworkInformation::Feature::TransportMedium)) {
    QNetworkInformation* information = QNetworkInformation::instance();
    auto update = [this, information] { report(kindOfInformation(*information)); };
    connect(information, &QNetworkInformation::reachabilityChanged, this, update);
    connect(information, &QNetworkInformation::transportMediumChanged, this, update);
    return;
  }
  _poll = new QTimer(this);
  _poll->setInterval(kPollIntervalMs);
  connect(_poll, &QTimer::timeout, this, [this] {
    const QString kind = pollKind();
    if (kind != _lastPolled) {
      _lastPolled = kind;
      report(kind);
    }
  });
  _lastPolled = pollKind();
  _poll->start();
}

void ConnectivityInfo::inject(const QString& kind) { report(kind); }

void ConnectivityInfo::report(const QString& kind) { Q_EMIT changed(kind); }

QString ConnectivityInfo::pollKind() {
  bool wifi = false;
  bool ethernet = false;
  bool vpn = false;
  bool other = false;
  const auto interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& interface : interfaces) {
    const auto flags = interface.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    switch (interface.type()) {
      case QNetworkInterface::Wifi: wifi = true; break;
      case QNetworkInterface::Ethernet: ethernet = true; break;
      case QNetworkInterface::Virtual:
      case QNetworkInterface::Ppp: vpn = true; break;
      default: other = true; break;
    }
  }
  if (ethernet) return u"ethernet"_s;
  if (wifi) return u"wifi"_s;
  if (vpn) return u"vpn"_s;
  if (other) return u"other"_s;
  return u"none"_s;
}

}  // namespace vn::toolkit

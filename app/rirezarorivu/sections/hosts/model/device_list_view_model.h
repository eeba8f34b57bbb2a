#pragma once

#include <QtCore/QObject>

// The device list's state that the host panels watch: the manual refresh raises both flags, and
// a panel that finds `deviceListRefreshNotice` set reloads and clears it. Each setter tells the
// listeners when the value changes.
class DeviceListViewModel final : public QObject {
  Q_OBJECT

 public:
  explicit DeviceListViewModel(QObject* parent = nullptr) : QObject(parent) {}

  bool deviceListRefreshNotice() const { return _deviceListRefreshNotice; }
  void setDeviceListRefreshNotice(bool value);
  bool cableListRefreshNotice() const { return _cableListRefreshNotice; }
  void setCableListRefreshNotice(bool value);

 Q_SIGNALS:
  void changed();

 private:
  bool _deviceListRefreshNotice = false;
  bool _cableListRefreshNotice = false;
};

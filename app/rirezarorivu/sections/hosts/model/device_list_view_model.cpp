#include "device_list_view_model.h"

void DeviceListViewModel::setDeviceListRefreshNotice(bool value) {
  if (_deviceListRefreshNotice == value) return;
  _deviceListRefreshNotice = value;
  Q_EMIT changed();
}

void DeviceListViewModel::setCableListRefreshNotice(bool value) {
  if (_cableListRefreshNotice == value) return;
  _cableListRefreshNotice = value;
  Q_EMIT changed();
}

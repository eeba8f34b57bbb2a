#include "device_list_refresh_notice.h"

DeviceListRefreshNotice::~DeviceListRefreshNotice() = default;

void InMemoryDeviceListRefreshNotice::setDeviceListRefreshNotice(bool value) {
  if (_notice == value) return;
  _notice = value;
  Q_EMIT changed();
}

#include "device_list_refresh_notice.h"

#include "device_list_view_model.h"

DeviceListRefreshNotice::~DeviceListRefreshNotice() = default;

void InMemoryDeviceListRefreshNotice::setDeviceListRefreshNotice(bool value) {
  if (_notice == value) return;
  _notice = value;
  Q_EMIT changed();
}

DeviceListViewModelRefreshNotice::DeviceListViewModelRefreshNotice(DeviceListViewModel* viewModel, QObject* parent)
    : DeviceListRefreshNotice(parent), _viewModel(viewModel) {
  if (viewModel != nullptr) {
    connect(viewModel, &DeviceListViewModel::changed, this, &DeviceListRefreshNotice::changed);
  }
}

bool DeviceListViewModelRefreshNotice::deviceListRefreshNotice() const {
  return !_viewModel.isNull() && _viewModel->deviceListRefreshNotice();
}

void DeviceListViewModelRefreshNotice::clearDeviceListRefreshNotice() {
  if (!_viewModel.isNull()) _viewModel->setDeviceListRefreshNotice(false);
}

/*
 * Chooses the page for a connected device from its Bluetooth name and fills itself with that
 * single page, which it owns as a child.
 */
#include "non_wireless_ble_network_page.h"

#include <QtWidgets/QVBoxLayout>

#include "sim_device_ble_add_page.h"
#include "smart_device_network_configure_page.h"
#include "socket_request_utils.h"

using namespace Qt::Literals::StringLiterals;

NonWirelessBleNetworkPage::NonWirelessBleNetworkPage(const ScannedSmartDevice& device, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"nonWirelessBleNetworkPage"_s);
  const QString model = SocketRequestUtils::getModelByBleName(device.name);
  if (SocketRequestUtils::isPowerStripJ7Model(model)) {
    _content = new SimDeviceBleAddPage(device, SimBleAddResources::forModel(model), this);
  } else {
    // The flag is true when the name contains "h6" in either case, so "AB-H6-01" sets it and
    // "AB-H5-01" does not.
    _content = new SmartDeviceNetworkConfigurePage(device, device.name.toLower().contains(u"h6"_s), this);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_content);
}

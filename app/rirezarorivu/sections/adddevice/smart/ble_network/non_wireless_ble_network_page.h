#pragma once

#include <QtWidgets/QWidget>

#include "scanned_smart_device.h"

// "/nonWirelessBleConfigure": where a connected device whose name marks Ethernet or a SIM card
// goes on. A J7 power strip gets the cellular add page; every other model the Wi-Fi
// configuration page.
class NonWirelessBleNetworkPage final : public QWidget {
  Q_OBJECT

 public:
  explicit NonWirelessBleNetworkPage(const ScannedSmartDevice& device, QWidget* parent = nullptr);

  // The page shown inside: a SimDeviceBleAddPage or a SmartDeviceNetworkConfigurePage.
  QWidget* content() const { return _content; }

 private:
  QWidget* _content = nullptr;
};

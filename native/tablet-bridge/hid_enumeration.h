#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tablet_plugin {

// One HID device kept by the enumeration.
struct HidDeviceEntry {
  uint32_t vendorId = 0;
  uint32_t productId = 0;
  std::string idText;       // "vid_%04x&pid_%04x"
  std::string productName;  // product string + "_%04x" of the product id, UTF-8
  std::string companyName;  // manufacturer string, UTF-8, may be empty
  std::string versionText;  // "%04x" of the version number
  uint16_t usage = 0;
  uint16_t usagePage = 0;
};

// The present HID devices in enumeration order: one entry per vendor and product id (the first
// collection found wins), without devices whose product string is empty or names a virtual or
// USB device. Devices that fail a query are left out; no device set gives an empty list.
std::vector<HidDeviceEntry> EnumerateHidDevices();

// UTF-16 to UTF-8; empty for empty or unconvertible input.
std::string ToUtf8(const std::u16string& text);

}  // namespace tablet_plugin

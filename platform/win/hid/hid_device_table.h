#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vn::win {

// One device interface of the scripted table, with switches that make single calls fail.
struct ScriptedHidDevice {
  std::u16string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t version = 0;
  std::u16string product;
  std::u16string manufacturer;
  uint16_t usage = 0;
  uint16_t usagePage = 0;
  bool openFails = false;
  bool attributesFail = false;
  bool productFails = false;
  bool manufacturerFails = false;
  bool preparsedFails = false;
};

// The scripted device table. Shape of the file:
//   {"classDevsFails": false, "devices": [{"path", "vid", "pid", "version", "product",
//    "manufacturer", "usage", "usagePage", "openFails", "attributesFail", "productFails",
//    "manufacturerFails", "preparsedFails"}, ...]}
// A missing file is a machine without HID devices.
class HidDeviceTable final {
 public:
  // The table file's path in the runtime folder; empty when the folder is unknown.
  static QString path();
  // std::nullopt when the device set cannot be obtained (scripted, or a malformed table).
  static std::optional<std::vector<ScriptedHidDevice>> load();
  static std::optional<std::vector<ScriptedHidDevice>> parse(const QByteArray& json);
};

}  // namespace vn::win

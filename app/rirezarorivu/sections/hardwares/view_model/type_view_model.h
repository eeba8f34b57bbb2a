#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// A tab of the hardware page.
enum class HardwareNavType { all, socket, box };

// "all", "socket", "box": the names the route arguments carry.
QString hardwareNavTypeName(HardwareNavType type);
std::optional<HardwareNavType> hardwareNavTypeFromName(const QString& name);
// Whether a record of `deviceType` belongs in the tab: 5 in all and socket; 0, 6, 7, 8, 9 in box.
bool hardwareNavTypeContains(HardwareNavType tab, qint64 deviceType);
// The tab a device of `deviceType` is found in first: socket for 5, box for the box family,
// all for anything else.
HardwareNavType hardwareNavTypeForDevice(qint64 deviceType);

// One tab with its title. A new list is built on every call, so tabs compare by type.
struct HardwareTypeViewModel {
  HardwareNavType type = HardwareNavType::all;
  QString title;
};

class TypeViewModel final {
 public:
  TypeViewModel() = delete;
  // All, socket, box, titled in the current language.
  static QList<HardwareTypeViewModel> getTypeLists();
};

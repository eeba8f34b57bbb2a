#include "type_view_model.h"

#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

QString hardwareNavTypeName(HardwareNavType type) {
  switch (type) {
    case HardwareNavType::all:
      return u"all"_s;
    case HardwareNavType::socket:
      return u"socket"_s;
    case HardwareNavType::box:
      return u"box"_s;
  }
  return u"all"_s;
}

std::optional<HardwareNavType> hardwareNavTypeFromName(const QString& name) {
  for (const HardwareNavType type : {HardwareNavType::all, HardwareNavType::socket, HardwareNavType::box}) {
    if (hardwareNavTypeName(type) == name) return type;
  }
  return std::nullopt;
}

bool hardwareNavTypeContains(HardwareNavType tab, qint64 deviceType) {
  switch (tab) {
    case HardwareNavType::all:
    case HardwareNavType::socket:
      return deviceType == 5;
    case HardwareNavType::box:
      return deviceType == 0 || deviceType == 6 || deviceType == 7 || deviceType == 8 || deviceType == 9;
  }
  return false;
}

HardwareNavType hardwareNavTypeForDevice(qint64 deviceType) {
  if (deviceType == 5) return HardwareNavType::socket;
  if (hardwareNavTypeContains(HardwareNavType::box, deviceType)) return HardwareNavType::box;
  return HardwareNavType::all;
}

QList<HardwareTypeViewModel> TypeViewModel::getTypeLists() {
  const AppLocalizations& texts = l10n();
  return {{HardwareNavType::all, texts.hardwareAll()},
          {HardwareNavType::socket, texts.hardwareSocket()},
          {HardwareNavType::box, texts.hardwareBox()}};
}

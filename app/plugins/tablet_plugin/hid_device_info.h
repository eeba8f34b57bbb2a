#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

// One HID device of an attached tablet, as the tablet plug-in lists it.
struct HidDeviceInfo {
  int vid = 0;
  int pid = 0;
  QString pidVid;
  QString productName;
  QString companyName;
  QString productVer;
  int usage = 0;
  int usagePage = 0;

  // A missing key keeps its default.
  static HidDeviceInfo fromMap(const QVariantMap& map);
  // "HidDeviceInfo(vid=0x56a, pid=0x...)".
  QString toString() const;
};

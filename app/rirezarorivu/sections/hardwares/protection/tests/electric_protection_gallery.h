#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

#include "protect_records.h"

class WakeupDeviceItem;

// The electric protection page on a display of its own, under the app's root router so that its
// dialogs show, its device cloud a small in-process device (no record until the first save, the
// given rules kept by id).
struct ElectricProtectionGalleryOptions {
  std::shared_ptr<WakeupDeviceItem> device;
  QList<PduPowerProtect> rules;
  PduVdcProtect vdc = PduVdcProtect::defaults();
  PduCurrentProtect cur = PduCurrentProtect::defaults();
  bool stacked = true;
  bool dark = false;
  // What to drive the page to (the scene's states; "" leaves it as opened).
  QString state;
  // Print what is shown as one JSON line once the state is reached.
  bool report = false;
  // Save the drawn page there and end.
  QString shot;
};

// Runs the page until the program ends; the QApplication must exist.
int runElectricProtectionGallery(const ElectricProtectionGalleryOptions& options);

// "hardware-gallery --page electric-protection --sn <sn> [--stacked] [light|dark]" for a device
// of the demo seed (`seedPath`); -1 when the arguments ask for another page.
int runElectricProtectionGalleryPage(const QStringList& arguments, const QString& seedPath);

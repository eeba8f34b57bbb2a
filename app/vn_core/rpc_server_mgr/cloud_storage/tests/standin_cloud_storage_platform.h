#pragma once

#include <QtCore/QString>

#include <cstdint>

#include "cloud_storage_platform.h"

// The tests' platform: letters C and D taken, the driver's key present, version "10.0.19045"; a
// test changes them.
class StandinCloudStoragePlatform final : public ICloudStoragePlatform {
 public:
  uint32_t logicalDriveMask() override { return driveMask; }
  bool machineRegistryKeyExists(const QString&) override { return registryKeyPresent; }
  QString osVersionText() override { return versionText; }

  uint32_t driveMask = (1u << 2) | (1u << 3);
  bool registryKeyPresent = true;
  QString versionText = QStringLiteral("10.0.19045");
};

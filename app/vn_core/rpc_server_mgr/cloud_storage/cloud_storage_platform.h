#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <memory>

// The operating-system facilities the cloud disk needs: which drive letters are taken, whether
// the file-system driver's service key exists, and the system's version text.
class ICloudStoragePlatform {
 public:
  virtual ~ICloudStoragePlatform() = default;
  // Bit 0 = A ... bit 25 = Z; a set bit is a letter in use.
  virtual uint32_t logicalDriveMask() = 0;
  virtual bool machineRegistryKeyExists(const QString& path) = 0;
  virtual QString osVersionText() = 0;
};

// This machine's stand-in: letters C and D taken, the key present, version "10.0.19045"; a test
// changes them.
class StandinCloudStoragePlatform final : public ICloudStoragePlatform {
 public:
  uint32_t logicalDriveMask() override { return driveMask; }
  bool machineRegistryKeyExists(const QString&) override { return registryKeyPresent; }
  QString osVersionText() override { return versionText; }

  uint32_t driveMask = (1u << 2) | (1u << 3);
  bool registryKeyPresent = true;
  QString versionText = QStringLiteral("10.0.19045");
};

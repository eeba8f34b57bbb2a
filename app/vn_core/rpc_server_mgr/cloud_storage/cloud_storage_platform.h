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

// This machine's own answers, read from the system: the volumes it has mounted take the letters,
// the file-system driver of the other system is never installed here, and the version text is
// the kernel's release numbers.
std::shared_ptr<ICloudStoragePlatform> makeSystemCloudStoragePlatform();

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QStorageInfo>

#include "cloud_storage_platform.h"
#include "os_version.h"

namespace {

// The letters C to Z, as the drive mask numbers them.
constexpr int kFirstDriveBit = 2;
constexpr int kLastDriveBit = 25;

class SystemCloudStoragePlatform final : public ICloudStoragePlatform {
 public:
  // Each mounted volume of a device with space on it holds a letter, in mount order from C, as
  // the other system letters its volumes; pseudo and memory file systems (no device file or no
  // size) hold none, so that they do not use up the letters the cloud disk can take.
  uint32_t logicalDriveMask() override {
    uint32_t mask = 0;
    int bit = kFirstDriveBit;
    QSet<QByteArray> devices;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
      if (bit > kLastDriveBit) break;
      if (!volume.isValid() || !volume.isReady() || volume.bytesTotal() <= 0) continue;
      const QByteArray device = volume.device();
      if (!device.startsWith("/dev/") || devices.contains(device)) continue;
      devices.insert(device);
      mask |= 1u << bit;
      ++bit;
    }
    return mask;
  }
  // The driver's key belongs to the other system's registry: it is never there.
  bool machineRegistryKeyExists(const QString&) override { return false; }
  QString osVersionText() override { return vn::platform::windowsVersionText(); }
};

}  // namespace

std::shared_ptr<ICloudStoragePlatform> makeSystemCloudStoragePlatform() {
  return std::make_shared<SystemCloudStoragePlatform>();
}

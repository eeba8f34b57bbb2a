#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class W8DetectionServices;
class W8DeviceDetection;
class W8UploadOperationData;

// The main window's KVM box manager, owned by the home page's fast-code panel: it runs the box's
// detection and owns the usage records the detection writes. The panel starts it when it is
// created and stops it when the main window exits or the panel goes.
class W8DeviceManager final {
 public:
  // On the product services; `fastcode` gives this PC's ID as the home page shows it.
  explicit W8DeviceManager(std::function<QString()> fastcode);
  W8DeviceManager(std::shared_ptr<W8DetectionServices> services, std::shared_ptr<W8UploadOperationData> upload);
  ~W8DeviceManager();
  W8DeviceManager(const W8DeviceManager&) = delete;
  W8DeviceManager& operator=(const W8DeviceManager&) = delete;

  void startW8Detection();
  void stopW8Detection();

  W8DeviceDetection& detection() { return *_detection; }
  W8UploadOperationData& uploadOperationData() { return *_uploadOperationData; }

 private:
  std::shared_ptr<W8UploadOperationData> _uploadOperationData;
  std::unique_ptr<W8DeviceDetection> _detection;
};

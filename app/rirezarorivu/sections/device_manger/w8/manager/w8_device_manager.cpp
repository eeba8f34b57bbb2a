#include "w8_device_manager.h"

#include <utility>

#include "w8_detection_product_services.h"
#include "w8_device_detection.h"
#include "w8_upload_operation_data.h"

W8DeviceManager::W8DeviceManager(std::function<QString()> fastcode)
    : W8DeviceManager(std::make_shared<W8DetectionProductServices>(),
                      std::make_shared<W8UploadOperationData>(
                          std::make_shared<W8UploadOperationDataProductServices>(std::move(fastcode)))) {}

W8DeviceManager::W8DeviceManager(std::shared_ptr<W8DetectionServices> services,
                                 std::shared_ptr<W8UploadOperationData> upload)
    : _uploadOperationData(std::move(upload)),
      _detection(std::make_unique<W8DeviceDetection>(std::move(services), _uploadOperationData)) {}

W8DeviceManager::~W8DeviceManager() = default;

void W8DeviceManager::startW8Detection() { _detection->startW8Detection(); }

void W8DeviceManager::stopW8Detection() { _detection->stopW8Detection(); }

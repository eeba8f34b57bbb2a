#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

#include "products.h"
#include "vn_base_request.h"

// The back end's catalogue, in its order.
struct ADHostGroup {
  QList<Products> products;
};

enum class ManuallyAddTipsVariant { defaultTips, h6Tips };

// A row of the models the app knows how to add.
struct SocketModel {
  QString modelCode;
  QString image;
  ManuallyAddTipsVariant tipsVariant;
  QString helpKey;  // the [add_device] setting holding the model's manual address
};

const QList<SocketModel>& builtInSocketModels();

struct SmartDevice {
  DeviceInfo info;
  QString hardwareName;
  QString documentUrl;
  QString image;
  ManuallyAddTipsVariant tipsVariant = ManuallyAddTipsVariant::defaultTips;

  bool isBluetoothAddPlugCatalog() const { return info.type == QStringLiteral("4"); }
  bool isScanCodeAddPlugCatalog() const { return info.type == QStringLiteral("6"); }
};

struct SmartDeviceCategory {
  QString name;
  QList<SmartDevice> devices;
};

class CatalogFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GET "vornic/get.logo" with the one header "Content-Range: row offset-limit/total", verbatim.
class AllDeviceRequest final : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::vnApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/vornic/get.logo"); }
  QCborMap getHeaders() const override;
};

class AddDeviceRequest final {
 public:
  static QCoro::Task<ADHostGroup> loadAllDevice();
  // Reads the catalogue body, object or array form; CatalogFormatError when it is neither.
  static ADHostGroup _handleGroups(const QCborValue& body);
};

// The "smartplug" categories of known models, in the back end's order; categories left empty
// are not kept.
QList<SmartDeviceCategory> formSmartDeviceCategories(const ADHostGroup& group);

// 3 columns from a list width of 480 on, else 2.
int computeCrossAxisCount(double width);

// Scroll positions of the model grid's blocks, one per category.
class SmartDeviceScrollMixin {
 public:
  static constexpr double kRowHeight = 96;
  static constexpr double kBlockPadding = 16;
  static constexpr double kTolerance = 1;

  static QList<double> computeSectionOffsets(const QList<SmartDeviceCategory>& categories, int crossAxisCount);
  // The highest block whose start has reached the top; -1 without blocks, 0 above every block.
  static int computeSelectedByScrollOffset(const QList<double>& offsets, double position);
};

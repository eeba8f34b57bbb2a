/*
 * Fetches the add-device catalogue from the back end and turns it into the categories of models
 * the app can add, with the arithmetic for scrolling through them. loadAllDevice() sends the
 * request and hands the decoded body to _handleGroups(), which reads either body form into one
 * ADHostGroup. formSmartDeviceCategories() then joins that group with the built-in table, so a
 * model has to be in both to appear. The scroll helpers work on those categories: one turns them
 * into block starts, the other turns a scroll position back into a block index.
 */
#include "smart_device_catalog.h"

#include "install_settings.h"
#include "p_http_error.h"
#include "vn_http.h"
#include "vn_logger.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns a value of whatever type into text, so that a number sent where a string is expected still
// compares equal: a type of 4 becomes "4", as the add-method checks want it. Missing and null both
// give an empty string; maps and arrays become compact JSON.
QString textOf(const QCborValue& value) {
  if (value.isUndefined() || value.isNull()) return {};
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
}

// The model code is a parameter because the two body forms keep it in different places: as the map
// key in one, under `modelName` in the other.
DeviceInfo infoOf(const QCborMap& map, const QString& model) {
  return {model, textOf(map.value(u"url"_s)), textOf(map.value(u"name"_s)), textOf(map.value(u"type"_s))};
}

}  // namespace

// Built on the first call and shared by reference afterwards. The order matters only for lookups,
// which stop at the first row that fits; the order shown to the user comes from the back end.
const QList<SocketModel>& builtInSocketModels() {
  static const QList<SocketModel> models{
      {u"H3Pro BLE"_s, u"assets/images/img_device_h3.png"_s, ManuallyAddTipsVariant::defaultTips, u"help_h3pro_ble"_s},
      {u"J7"_s, u"assets/images/image_device_j7.png"_s, ManuallyAddTipsVariant::defaultTips, u"help_j7"_s},
      {u"H6"_s, u"assets/images/image_device_h6.png"_s, ManuallyAddTipsVariant::h6Tips, u"help_h6"_s},
      {u"J5Pro"_s, u"assets/images/image_device_j5pro.png"_s, ManuallyAddTipsVariant::defaultTips, u"help_j5pro"_s},
      {u"H4 BLE"_s, u"assets/images/img_device_h3.png"_s, ManuallyAddTipsVariant::defaultTips, u"help_h4_ble"_s},
      {u"J9"_s, u"assets/images/image_device_j9.png"_s, ManuallyAddTipsVariant::defaultTips, u"help_j9"_s},
      {u"J9Pro"_s, u"assets/images/image_device_j9.png"_s, ManuallyAddTipsVariant::defaultTips, u"help_j9"_s},
  };
  return models;
}

QCborMap AllDeviceRequest::getHeaders() const { return QCborMap{{u"Content-Range"_s, u"row offset-limit/total"_s}}; }

// Only an HTTP failure is translated here. A CatalogFormatError from _handleGroups() passes the
// catch untouched, so callers meet the same exception type for a failed request and an unreadable
// body.
QCoro::Task<ADHostGroup> AddDeviceRequest::loadAllDevice() {
  auto request = std::make_shared<AllDeviceRequest>();
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    co_return _handleGroups(response.data);
  } catch (const PHttpError& error) {
    VnLogger::info(u"[add_device_request] [loadAllDevice] "_s + error.toString());
    throw CatalogFormatError(QString(u"hostMgr error "_s + error.toString()).toStdString());
  }
}

// Only a wrong outer shape throws. A malformed category or model inside is logged and skipped, so
// one bad element does not cost the user the rest of the catalogue.
ADHostGroup AddDeviceRequest::_handleGroups(const QCborValue& body) {
  if (!body.isMap()) {
    throw CatalogFormatError("Invalid JSON format");
  }
  const QCborValue data = body.toMap().value(u"data"_s);
  ADHostGroup group;
  if (data.isMap()) {
    const QCborMap categories = data.toMap();
    for (auto it = categories.constBegin(); it != categories.constEnd(); ++it) {
      if (!it.value().isMap()) {
        VnLogger::info(u"Invalid data format for products."_s);
        continue;
      }
      const QCborMap category = it.value().toMap();
      // The map key becomes the category code that formSmartDeviceCategories() filters on. The
      // model list starts as nullopt and stays so unless `model` is a map, which later drops the
      // category.
      Products products{it.key().toString(), textOf(category.value(u"name"_s)), std::nullopt};
      const QCborValue models = category.value(u"model"_s);
      if (models.isMap()) {
        DeviceModel model;
        const QCborMap map = models.toMap();
        for (auto m = map.constBegin(); m != map.constEnd(); ++m) {
          if (!m.value().isMap()) {
            VnLogger::info(u"Invalid data format for info."_s);
            continue;
          }
          model.entries.append(infoOf(m.value().toMap(), m.key().toString()));
        }
        products.model = model;
      }
      group.products.append(products);
    }
    return group;
  }
  if (data.isArray()) {
    const QCborArray list = data.toArray();
    for (const QCborValue& element : list) {
      if (!element.isMap()) {
        VnLogger::info(u"Invalid element format in list for ADHostGroup."_s);
        continue;
      }
      const QCborMap category = element.toMap();
      DeviceModel model;
      const QCborValue models = category.value(u"model"_s);
      // A `model` that is not an array counts as an empty list here, so the category is still
      // added, with no entries. It vanishes later because it yields no devices.
      const QCborArray entries = models.isArray() ? models.toArray() : QCborArray();
      for (const QCborValue& entry : entries) {
        if (!entry.isMap()) {
          VnLogger::info(u"Invalid element format in list for DeviceModel."_s);
          continue;
        }
        const QCborMap map = entry.toMap();
        model.entries.append(infoOf(map, textOf(map.value(u"modelName"_s))));
      }
      group.products.append({textOf(category.value(u"dataType"_s)), textOf(category.value(u"name"_s)), model});
    }
    return group;
  }
  throw CatalogFormatError("Invalid JSON format for ADHostGroup");
}

QList<SmartDeviceCategory> formSmartDeviceCategories(const ADHostGroup& group) {
  QList<SmartDeviceCategory> categories;
  for (const Products& products : group.products) {
    // This comparison is case-sensitive, unlike the one for model codes below: "SmartPlug" is not
    // kept.
    if (products.cetagory != u"smartplug"_s || !products.model) continue;
    SmartDeviceCategory category{products.name, {}};
    for (const DeviceInfo& info : products.model->entries) {
      for (const SocketModel& row : builtInSocketModels()) {
        // The displayed name comes from the table while `info` keeps the back end's spelling: a
        // model "j7" gives hardwareName "J7" and info.model "j7". A model listed twice gives two
        // devices.
        if (row.modelCode.compare(info.model, Qt::CaseInsensitive) == 0) {
          category.devices.append({info, row.modelCode, vn::platform::installSetting(u"add_device"_s, row.helpKey),
                                   row.image, row.tipsVariant});
          break;
        }
      }
    }
    if (!category.devices.isEmpty()) categories.append(category);
  }
  return categories;
}

int computeCrossAxisCount(double width) { return width >= 480 ? 3 : 2; }

QList<double> SmartDeviceScrollMixin::computeSectionOffsets(const QList<SmartDeviceCategory>& categories,
                                                            int crossAxisCount) {
  QList<double> offsets;
  double at = 0;
  const int columns = qMax(1, crossAxisCount);
  for (const SmartDeviceCategory& category : categories) {
    offsets.append(at);
    // Rounds up so that a partly filled row counts in full: 7 devices in 3 columns give (7 + 2) /
    // 3 = 3 rows. `columns` is at least 1, which keeps the division valid.
    const auto rows = (category.devices.size() + columns - 1) / columns;
    at += double(rows) * kRowHeight + kBlockPadding;
  }
  return offsets;
}

// Relies on ascending offsets, so the last one that passes is the highest block reached. The
// tolerance absorbs fractional positions: with a block at 208, position 207.5 already selects it,
// since 207.5 + 1 >= 208.
int SmartDeviceScrollMixin::computeSelectedByScrollOffset(const QList<double>& offsets, double position) {
  if (offsets.isEmpty()) return -1;
  int selected = 0;
  for (qsizetype i = 0; i < offsets.size(); ++i) {
    if (position + kTolerance >= offsets.at(i)) selected = int(i);
  }
  return selected;
}

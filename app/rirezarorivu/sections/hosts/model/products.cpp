#include "products.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A field as text: numbers and booleans by their text form, absent or null as empty text.
QString text(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Double: {
      const double number = value.toDouble();
      return number == static_cast<double>(static_cast<qint64>(number)) ? QString::number(static_cast<qint64>(number))
                                                                         : QString::number(number);
    }
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    default:
      return {};
  }
}

}  // namespace

DeviceInfo DeviceInfo::fromAllJson(const QJsonObject& object) {
  return {.model = text(object.value(u"model"_s)),
          .url = text(object.value(u"url"_s)),
          .name = text(object.value(u"name"_s)),
          .type = text(object.value(u"type"_s))};
}

DeviceInfo DeviceInfo::fromJson(const QString& model, const QJsonObject& object) {
  DeviceInfo info = fromAllJson(object);
  info.model = model;
  return info;
}

DeviceModel DeviceModel::fromJsonList(const QJsonArray& array) {
  DeviceModel model;
  for (const QJsonValue& element : array) {
    if (!element.isObject()) {
      VnLogger::debug(u"Invalid element format in list for DeviceModel."_s);
      continue;
    }
    model.entries.append(DeviceInfo::fromAllJson(element.toObject()));
  }
  return model;
}

DeviceModel DeviceModel::fromJson(const QJsonObject& object) {
  DeviceModel model;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!it.value().isObject()) {
      VnLogger::debug(u"Invalid data format for info."_s);
      continue;
    }
    model.entries.append(DeviceInfo::fromJson(it.key(), it.value().toObject()));
  }
  return model;
}

Products Products::fromAllJson(const QJsonObject& object) {
  const QJsonValue models = object.value(u"model"_s);
  return {.cetagory = text(object.value(u"dataType"_s)),
          .name = text(object.value(u"name"_s)),
          .model = DeviceModel::fromJsonList(models.isArray() ? models.toArray() : QJsonArray())};
}

Products Products::fromJson(const QString& key, const QJsonObject& object) {
  const QJsonValue models = object.value(u"model"_s);
  Products products{.cetagory = key, .name = text(object.value(u"name"_s)), .model = std::nullopt};
  if (models.isObject()) products.model = DeviceModel::fromJson(models.toObject());
  return products;
}

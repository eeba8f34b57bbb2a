#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// One device model the add-device screens offer, as the back end lists it: its model name, the
// picture address, the display name and the kind of device; every field "" when missing or null.
struct DeviceInfo {
  QString model;
  QString url;
  QString name;
  // "4": added over Bluetooth; "6": added by scanning the code printed on it; else neither.
  QString type;

  // From a list entry, which names its model under "model".
  static DeviceInfo fromAllJson(const QJsonObject& object);
  // From an entry keyed by its model.
  static DeviceInfo fromJson(const QString& model, const QJsonObject& object);

  bool operator==(const DeviceInfo&) const = default;
};

// The device models of one category, in the order read.
struct DeviceModel {
  QList<DeviceInfo> entries;

  // Objects become entries; anything else is skipped with a debug line.
  static DeviceModel fromJsonList(const QJsonArray& array);
  // Every key whose value is an object becomes an entry with the key as its model; other values
  // are skipped with a debug line.
  static DeviceModel fromJson(const QJsonObject& object);
};

// One product category of the add-device catalogue.
struct Products {
  QString cetagory;
  QString name;
  std::optional<DeviceModel> model;

  // An entry of the catalogue's list form: the category under "dataType"; "model" a list (any
  // other value gives a category without devices).
  static Products fromAllJson(const QJsonObject& object);
  // An entry of the catalogue's keyed form: the category is the key; "model" an object, else none.
  static Products fromJson(const QString& key, const QJsonObject& object);
};

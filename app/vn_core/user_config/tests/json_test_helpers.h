#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <string>

#include "ordered_compact_json.h"

// A JSON object text as a map (its keys come out sorted: QJsonObject does not keep their order).
inline QCborMap parseJsonMap(const char* json) {
  return QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object()).toMap();
}

// A map as compact JSON text in its own key order.
inline std::string jsonText(const QCborMap& map) { return orderedCompactJson(map).toStdString(); }

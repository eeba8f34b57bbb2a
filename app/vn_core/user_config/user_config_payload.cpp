#include "user_config_payload.h"

#include <QtCore/QCborArray>

#include "argument_error.h"

using namespace Qt::Literals::StringLiterals;

UserConfigPayload UserConfigPayload::fromJson(const QCborMap& json) {
  UserConfigPayload payload;
  const QCborValue list = json.value(u"configurations"_s);
  if (list.isUndefined() || list.isNull()) {
    return payload;
  }
  if (!list.isArray()) {
    throw ArgumentError(u"configurations"_s, u"Configurations is not a list"_s,
                        list.toDiagnosticNotation());
  }
  const QCborArray items = list.toArray();
  for (const QCborValue& item : items) {
    if (!item.isMap()) {
      throw ArgumentError(u"configurations"_s, u"Configuration module is not a map"_s,
                          item.toDiagnosticNotation());
    }
    payload.configurations.append(ConfigModule::fromJson(item.toMap()));
  }
  return payload;
}

QCborMap UserConfigPayload::toJson() const {
  QCborArray modules;
  for (const ConfigModule& module : configurations) {
    modules.append(module.toJson());
  }
  QCborMap json;
  json.insert(u"configurations"_s, modules);
  return json;
}

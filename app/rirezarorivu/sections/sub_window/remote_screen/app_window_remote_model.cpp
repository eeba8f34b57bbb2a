#include "app_window_remote_model.h"

#include <stdexcept>

#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborValue optionalText(const std::optional<QString>& text) {
  return text ? QCborValue(*text) : QCborValue(QCborValue::Null);
}

[[noreturn]] void wrongKind(const QString& key, const QCborValue& value) {
  throw std::invalid_argument(
      QString(key + u" has the wrong kind: "_s + windowValueText(value)).toStdString());
}

bool absent(const QCborValue& value) { return value.isUndefined() || value.isNull(); }

std::optional<QString> readOptionalText(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (absent(value)) return std::nullopt;
  if (!value.isString()) wrongKind(key, value);
  return value.toString();
}

QString readText(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return absent(value) ? QString() : windowValueText(value);
}

bool readLenientFlag(const QCborMap& map, const QString& key, bool fallback) {
  const QCborValue value = map.value(key);
  if (value.isBool()) return value.toBool();
  if (value.isString()) {
    if (value.toString() == u"true"_s) return true;
    if (value.toString() == u"false"_s) return false;
  }
  return fallback;
}

PluginType readPluginType(const QCborMap& map) {
  const QCborValue value = map.value(u"pluginTypeInx"_s);
  qint64 index = 0;
  if (value.isInteger()) {
    index = value.toInteger();
  } else if (value.isDouble() && value.toDouble() == qint64(value.toDouble())) {
    index = qint64(value.toDouble());
  } else if (value.isString()) {
    bool ok = false;
    index = value.toString().toLongLong(&ok);
    if (!ok) wrongKind(u"pluginTypeInx"_s, value);
  } else if (!absent(value)) {
    wrongKind(u"pluginTypeInx"_s, value);
  }
  if (index < 0 || index >= kPluginTypeCount) wrongKind(u"pluginTypeInx"_s, value);
  return PluginType(int(index));
}

}  // namespace

QCborMap AppWindowRemoteModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"subHost"_s, host ? QCborValue(host->toJsonMap()) : QCborValue(QCborValue::Null));
  map.insert(u"pluginTypeInx"_s, int(pluginType));
  map.insert(u"fastCode"_s, optionalText(fastCode));
  map.insert(u"visitCode"_s, optionalText(visitCode));
  map.insert(u"controlUserName"_s, controlUserName);
  map.insert(u"controlUserPwd"_s, controlUserPwd);
  map.insert(u"signalIsHighLight"_s, signalIsHighLight);
  map.insert(u"localFastcode"_s, optionalText(localFastcode));
  map.insert(u"title"_s, title);
  map.insert(u"extraData"_s, extraData ? QCborValue(*extraData) : QCborValue(QCborValue::Null));
  map.insert(u"seamlessPath"_s, optionalText(seamlessPath));
  map.insert(u"isFirstSeamless"_s,
             isFirstSeamless ? QCborValue(*isFirstSeamless) : QCborValue(QCborValue::Null));
  return map;
}

AppWindowRemoteModel AppWindowRemoteModel::fromFullJson(const QCborValue& value) {
  AppWindowRemoteModel model;
  const QCborMap map = value.isMap() ? value.toMap() : QCborMap();
  model.extraData = QCborMap();
  model.rootType = readText(map, u"rootType"_s);
  model.keyCode = readText(map, u"keyCode"_s);
  model.windowId = readText(map, u"windowId"_s);
  model.subWindowIsMore = readLenientFlag(map, u"subWindowIsMore"_s, true);
  model.clearBackgroundColor = false;
  model.fastCode = readOptionalText(map, u"fastCode"_s);
  const QCborValue subHost = map.value(u"subHost"_s);
  if (!absent(subHost) && !subHost.isMap()) wrongKind(u"subHost"_s, subHost);
  if ((model.fastCode && !model.fastCode->isEmpty()) || subHost.isMap()) {
    model.host = SessionHost::toClassOfMap(
        model.fastCode, subHost.isMap() ? std::optional<QCborMap>(subHost.toMap()) : std::nullopt);
  }
  model.pluginType = readPluginType(map);
  model.visitCode = readOptionalText(map, u"visitCode"_s);
  model.controlUserName = readOptionalText(map, u"controlUserName"_s).value_or(QString());
  model.controlUserPwd = readOptionalText(map, u"controlUserPwd"_s).value_or(QString());
  model.localFastcode = readOptionalText(map, u"localFastcode"_s);
  model.seamlessPath = readOptionalText(map, u"seamlessPath"_s);
  const QCborValue extra = map.value(u"extraData"_s);
  if (extra.isMap()) {
    model.extraData = extra.toMap();
  } else if (!absent(extra)) {
    wrongKind(u"extraData"_s, extra);
  }
  const QCborValue first = map.value(u"isFirstSeamless"_s);
  if (first.isBool()) {
    model.isFirstSeamless = first.toBool();
  } else if (!absent(first)) {
    wrongKind(u"isFirstSeamless"_s, first);
  }
  model.signalIsHighLight = readLenientFlag(map, u"signalIsHighLight"_s, false);
  model.title = readText(map, u"title"_s);
  return model;
}

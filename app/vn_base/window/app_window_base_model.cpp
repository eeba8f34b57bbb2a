/*
 * Converts the base window model to and from the CBOR map used for registry entries and start
 * data, strict about flags and lenient about texts.
 */
#include "app_window_base_model.h"

#include <stdexcept>

#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

QCborMap AppWindowBaseModel::toJsonFullMap() const {
  return cborMap(u"subWindowIsMore"_s, subWindowIsMore, u"rootType"_s, rootType, u"keyCode"_s, keyCode, u"windowId"_s, windowId, u"clearBackgroundColor"_s, clearBackgroundColor);
}

QString AppWindowBaseModel::toString() const {
  return u"AppWindowBaseModel(subWindowId: "_s + windowId + u", rootType: "_s + rootType +
         u", keyCode: "_s + keyCode + u")"_s;
}

namespace {

// A missing or null flag reads as false, but the text "true" or the number 1 throws, so a sender's
// type mistake shows up instead of silently becoming false.
bool readFlag(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (value.isUndefined() || value.isNull()) return false;
  if (!value.isBool()) {
    throw std::invalid_argument(
        QString(key + u" must be a boolean, not "_s + windowValueText(value)).toStdString());
  }
  return value.toBool();
}

// Values that are not text are converted, not refused. Only a missing or null value gives
// `absent`; an empty string that is present does not.
QString readText(const QCborMap& map, const QString& key, const QString& absent) {
  const QCborValue value = map.value(key);
  return value.isUndefined() || value.isNull() ? absent : windowValueText(value);
}

}  // namespace

AppWindowBaseModel AppWindowBaseModel::fromFullJson(const QCborValue& value) {
  AppWindowBaseModel model;
  if (!value.isMap()) return model;
  const QCborMap map = value.toMap();
  model.subWindowIsMore = readFlag(map, u"subWindowIsMore"_s);
  model.clearBackgroundColor = readFlag(map, u"clearBackgroundColor"_s);
  model.rootType = readText(map, u"rootType"_s, {});
  model.keyCode = readText(map, u"keyCode"_s, {});
  // "-1" stands for no window yet; closeWindowRemoveData skips it.
  model.windowId = readText(map, u"windowId"_s, u"-1"_s);
  return model;
}

#include "rb_window_y_model.h"

#include <QtCore/QCborValue>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString> textOf(const QCborValue& value) {
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<double> numberOf(const QCborValue& value) {
  if (value.isInteger()) return double(value.toInteger());
  if (value.isDouble()) return value.toDouble();
  return std::nullopt;
}

QCborValue orNull(const std::optional<QString>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

QCborValue orNull(const std::optional<double>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

}  // namespace

RBWindowYModel RBWindowYModel::fromJson(const QCborMap& map) {
  RBWindowYModel model;
  model.keyCode = textOf(map.value(u"keyCode"_s));
  model.subWindowId = textOf(map.value(u"subWindowId"_s));
  model.height = numberOf(map.value(u"height"_s));
  model.width = numberOf(map.value(u"width"_s));
  model.x = numberOf(map.value(u"x"_s));
  model.y = numberOf(map.value(u"y"_s));
  const QCborValue update = map.value(u"isUpdatePosition"_s);
  model.isUpdatePosition = update.isBool() && update.toBool();
  return model;
}

QCborMap RBWindowYModel::toJson() const {
  QCborMap map;
  map.insert(u"keyCode"_s, orNull(keyCode));
  map.insert(u"subWindowId"_s, orNull(subWindowId));
  map.insert(u"height"_s, orNull(height));
  map.insert(u"width"_s, orNull(width));
  map.insert(u"x"_s, orNull(x));
  map.insert(u"y"_s, orNull(y));
  map.insert(u"isUpdatePosition"_s, isUpdatePosition);
  return map;
}

qint64 RBWindowYModel::windowId() const {
  if (!subWindowId) return 0;
  bool ok = false;
  const qint64 id = subWindowId->toLongLong(&ok);
  return ok ? id : 0;
}

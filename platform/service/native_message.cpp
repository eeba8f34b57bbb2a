#include "native_message.h"

#include <QtCore/QJsonDocument>

#include <cmath>

namespace vn::service_standin {

VnValue* NativeMessage::make(VnValue value) {
  _values.push_back(value);
  return &_values.back();
}

void NativeMessage::addInteger(int64_t value) { _items.push_back(make(vn_value_int64(value))); }

void NativeMessage::addText(const QByteArray& utf8) {
  _texts.push_back(utf8);
  _items.push_back(make(vn_value_string(_texts.back().constData())));
}

void NativeMessage::addNull() { _items.push_back(make(vn_value_null())); }

void NativeMessage::addJson(const QJsonValue& value) { _items.push_back(fromJson(value)); }

VnValue* NativeMessage::fromJson(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return make(vn_value_bool(value.toBool()));
    case QJsonValue::Double: {
      const double number = value.toDouble();
      if (std::trunc(number) == number && std::abs(number) < 9.0e18) {
        return make(vn_value_int64(static_cast<int64_t>(number)));
      }
      return make(vn_value_double(number));
    }
    case QJsonValue::String:
      _texts.push_back(value.toString().toUtf8());
      return make(vn_value_string(_texts.back().constData()));
    case QJsonValue::Array: {
      std::vector<VnValue*> elements;
      for (const QJsonValue& element : value.toArray()) {
        elements.push_back(fromJson(element));
      }
      _lists.push_back(std::move(elements));
      return make(vn_value_array(_lists.back().data(), static_cast<int64_t>(_lists.back().size())));
    }
    case QJsonValue::Object:
      _texts.push_back(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
      return make(vn_value_string(_texts.back().constData()));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      break;
  }
  return make(vn_value_null());
}

const VnValue* NativeMessage::value() {
  _root = vn_value_array(_items.data(), static_cast<int64_t>(_items.size()));
  return &_root;
}

StandinMsgHeader headerOfPost(const QJsonObject& post) {
  StandinMsgHeader header;
  header.scope = static_cast<uint32_t>(post.value(QStringLiteral("scope")).toInteger());
  header.type = static_cast<uint32_t>(post.value(QStringLiteral("type")).toInteger());
  const qint64 id = post.value(QStringLiteral("id")).toInteger();
  header.id = static_cast<uint32_t>(id);
  header.reserved = static_cast<uint32_t>(post.value(QStringLiteral("reserved")).toInteger());
  const QJsonValue args = post.value(QStringLiteral("args"));
  if (args.isArray()) {
    const QJsonArray list = args.toArray();
    for (qsizetype n = 0; n < list.size() && n < 4; ++n) {
      header.args[n] = list.at(n).toInteger();
    }
  } else if (header.scope == 0) {
    header.args[0] = post.value(QStringLiteral("level")).toInteger();
  } else {
    // The id as the first argument's h32, the low-order 32 bits; l32 stays 0.
    header.args[0] = static_cast<int64_t>(static_cast<uint32_t>(id));
  }
  return header;
}

}  // namespace vn::service_standin

#include "file_item.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>


#include "core_decode_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void wrongKind(QStringView key, const char* kind) {
  throw vn::c_adapter::CoreDecodeError("FileItem: \"" + key.toString().toStdString() + "\" is not " +
                                       kind);
}

void readInteger(const QJsonValue& value, QStringView key, std::optional<qint64>& out) {
  if (!value.isDouble()) {
    wrongKind(key, "an integer");
  }
  // Qt keeps integers that fit in 64 bits exact; a number with a fraction is not an integer.
  const qint64 integer = value.toInteger();
  if (static_cast<double>(integer) != value.toDouble()) {
    wrongKind(key, "an integer");
  }
  out = integer;
}

void readText(const QJsonValue& value, QStringView key, std::optional<QString>& out) {
  if (!value.isString()) {
    wrongKind(key, "a text");
  }
  out = value.toString();
}

void readBool(const QJsonValue& value, QStringView key, std::optional<bool>& out) {
  if (!value.isBool()) {
    wrongKind(key, "a bool");
  }
  out = value.toBool();
}

}  // namespace

FileItem FileItem::fromJson(const QJsonObject& json) {
  FileItem item;
  // One pass over the object's members: a listing holds thousands of entries.
  for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
    const QJsonValue value = it.value();
    if (value.isNull() || value.isUndefined()) {
      continue;
    }
    const QString key = it.key();
    if (key == "count"_L1) readInteger(value, key, item.count);
    else if (key == "full_path"_L1) readText(value, key, item.full_path);
    else if (key == "file_name"_L1) readText(value, key, item.file_name);
    else if (key == "path"_L1) readText(value, key, item.path);
    else if (key == "file_ext"_L1) readText(value, key, item.file_ext);
    else if (key == "special_name"_L1) readText(value, key, item.special_name);
    else if (key == "data_len"_L1) readInteger(value, key, item.data_len);
    else if (key == "creation_time"_L1) readInteger(value, key, item.creation_time);
    else if (key == "last_write_time"_L1) readInteger(value, key, item.last_write_time);
    else if (key == "last_access_time"_L1) readInteger(value, key, item.last_access_time);
    else if (key == "is_dir"_L1) readBool(value, key, item.is_dir);
    else if (key == "is_exist"_L1) readBool(value, key, item.is_exist);
    else if (key == "file_attributes"_L1) readInteger(value, key, item.file_attributes);
    else if (key == "get_store_size"_L1) readInteger(value, key, item.get_store_size);
    else if (key == "GetSpaceSize"_L1) readInteger(value, key, item.GetSpaceSize);
    else if (key == "drive_type"_L1) readInteger(value, key, item.drive_type);
    else if (key == "is_enable_explorer"_L1) readBool(value, key, item.is_enable_explorer);
    else if (key == "items"_L1) {
      if (!value.isArray()) {
        wrongKind(key, "a list");
      }
      const QJsonArray entries = value.toArray();
      QList<FileItem> decoded;
      decoded.reserve(entries.size());
      for (const QJsonValue& entry : entries) {
        if (!entry.isObject()) {
          wrongKind(key, "a list of objects");
        }
        decoded.append(fromJson(entry.toObject()));
      }
      item.items = std::move(decoded);
    }
  }
  return item;
}

QString FileItem::toString() const {
  QString text = u"FileItem(full_path: "_s;
  text += full_path ? u"\""_s + *full_path + u"\""_s : u"null"_s;
  text += u", is_dir: "_s + (is_dir ? (*is_dir ? u"true"_s : u"false"_s) : u"null"_s);
  text += u", data_len: "_s + (data_len ? QString::number(*data_len) : u"null"_s);
  text += u", items: "_s + (items ? QString::number(items->size()) : u"null"_s);
  text += u')';
  return text;
}

#include "r_file_item.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QMimeDatabase>

#include <algorithm>
#include <limits>

#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The file screens' selection flag: a copy keeps it, a drives root clears it on its children.
const QString kSelectedFlag = QStringLiteral("isSelected");

// FILETIME ticks of the Unix epoch, and ticks per second.
constexpr qint64 kFileTimeEpochTicks = 116444736000000000LL;
constexpr qint64 kFileTimeTicksPerSecond = 10000000LL;

// The plain JSON kinds are read directly; anything else goes through the tolerant converters.
qint64 entryInt(const QJsonObject& json, QLatin1StringView key) {
  const QJsonValue value = json.value(key);
  if (value.isDouble()) {
    constexpr qint64 kNotExact = std::numeric_limits<qint64>::min();
    const qint64 exact = value.toInteger(kNotExact);
    if (exact != kNotExact) return exact;
  } else if (value.isUndefined() || value.isNull()) {
    return 0;
  }
  return pexaSafeInt(value.toVariant());
}
bool entryBool(const QJsonObject& json, QLatin1StringView key) {
  const QJsonValue value = json.value(key);
  if (value.isBool()) return value.toBool();
  if (value.isUndefined() || value.isNull()) return false;
  return pexaSafeBool(value.toVariant());
}
QString entryText(const QJsonObject& json, QLatin1StringView key) {
  const QJsonValue value = json.value(key);
  if (value.isString()) return value.toString();
  if (value.isNull() || value.isUndefined()) return {};
  return vn::tool::textForm(value.toVariant());
}

qint64 fileTimeToUnixSeconds(qint64 ticks) { return (ticks - kFileTimeEpochTicks) / kFileTimeTicksPerSecond; }

std::optional<QString> mimeTypeOfName(const QString& fileName) {
  static const QMimeDatabase database;
  if (RFileItem::extensionOf(fileName).isEmpty()) return std::nullopt;
  const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return std::nullopt;
  return type.name();
}

}  // namespace

QString RFileItem::extensionOf(const QString& fileName) {
  const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
  const QStringView name = QStringView(fileName).mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot <= 0) return {};
  return name.mid(dot + 1).toString().toLower();
}

RFileItem::Ptr RFileItem::fromJson(const QJsonObject& json) {
  auto item = std::make_shared<RFileItem>();
  item->getSpaceSize = entryInt(json, "GetSpaceSize"_L1);
  item->count = entryInt(json, "count"_L1);
  item->creationTime = entryInt(json, "creation_time"_L1);
  item->dataLen = entryInt(json, "data_len"_L1);
  item->driveType = entryInt(json, "drive_type"_L1);
  item->fileAttributes = entryInt(json, "file_attributes"_L1);
  item->fileName = entryText(json, "file_name"_L1);
  const QJsonValue ext = json.value("file_ext"_L1);
  item->fileExt = (ext.isNull() || ext.isUndefined()) ? extensionOf(item->fileName) : entryText(json, "file_ext"_L1);
  item->fullPath = entryText(json, "full_path"_L1);
  item->getStoreSize = entryInt(json, "get_store_size"_L1);
  item->isDir = entryBool(json, "is_dir"_L1);
  item->isEnableExplorer = entryBool(json, "is_enable_explorer"_L1);
  item->isExist = entryBool(json, "is_exist"_L1);
  item->lastAccessTime = entryInt(json, "last_access_time"_L1);
  item->lastWriteTime = entryInt(json, "last_write_time"_L1);
  item->path = entryText(json, "path"_L1);
  item->specialName = entryText(json, "special_name"_L1);
  const QJsonValue children = json.value("items"_L1);
  if (children.isArray()) {
    const QJsonArray list = children.toArray();
    item->items.reserve(list.size());
    for (const QJsonValue& child : list) {
      if (child.isObject()) item->items.append(fromJson(child.toObject()));
    }
  }
  item->fileIcon = entryText(json, "file_icon"_L1);
  item->isSpecialPath = entryBool(json, "is_special_path"_L1);
  item->specialPath = entryText(json, "special_path"_L1);
  return item;
}

QCborMap RFileItem::toJson() const {
  QCborArray children;
  for (const Ptr& child : items) children.append(child->toJson());
  return QCborMap{{u"GetSpaceSize"_s, getSpaceSize},
                     {u"count"_s, count},
                     {u"creation_time"_s, creationTime},
                     {u"data_len"_s, dataLen},
                     {u"drive_type"_s, driveType},
                     {u"file_attributes"_s, fileAttributes},
                     {u"file_ext"_s, fileExt},
                     {u"file_name"_s, fileName},
                     {u"full_path"_s, fullPath},
                     {u"get_store_size"_s, getStoreSize},
                     {u"is_dir"_s, isDir},
                     {u"is_enable_explorer"_s, isEnableExplorer},
                     {u"is_exist"_s, isExist},
                     {u"last_access_time"_s, lastAccessTime},
                     {u"last_write_time"_s, lastWriteTime},
                     {u"path"_s, path},
                     {u"special_name"_s, specialName},
                     {u"is_special_path"_s, isSpecialPath},
                     {u"special_path"_s, specialPath},
                     {u"items"_s, children},
                     {u"file_icon"_s, fileIcon}};
}

QCborMap RFileItem::toMap() const {
  return QCborMap{{u"type"_s, isDir ? u"folder"_s : u"file"_s},
                     {u"path"_s, path},
                     {u"name"_s, fileName},
                     {u"ext"_s, fileExt},
                     {u"fullname"_s, fullPath},
                     {u"size"_s, dataLen},
                     {u"created"_s, fileTimeToUnixSeconds(creationTime)},
                     {u"modified"_s, fileTimeToUnixSeconds(lastWriteTime)},
                     {u"mime_type"_s, mimeTypeOfName(fileName).value_or(QString())}};
}

std::optional<QString> RFileItem::mimeType() const { return mimeTypeOfName(fileName); }

QString RFileItem::toString() const {
  return u"RFileItem{fileName: "_s + fileName + u", fullPath: "_s + fullPath +
         u", path: "_s + path + u"}"_s;
}

RFileItem::Ptr RFileItem::drivesFiles(const QList<Ptr>& children, const Ptr& fileItem) {
  auto root = std::make_shared<RFileItem>();
  auto pick = [&](const QString RFileItem::*field) {
    return fileItem && !((*fileItem).*field).isEmpty() ? (*fileItem).*field : kDrives;
  };
  root->fileName = pick(&RFileItem::fileName);
  root->specialName = pick(&RFileItem::specialName);
  root->fullPath = pick(&RFileItem::fullPath);
  root->isExist = fileItem ? fileItem->isExist : true;
  root->isDir = true;
  root->isEnableExplorer = true;
  for (const Ptr& child : children) {
    if (!child) continue;
    child->viewMap.insert(kSelectedFlag, false);
    root->items.append(child);
  }
  return root;
}

RFileItem::Ptr RFileItem::copy(const std::optional<QString>& fileName, const CopyArgs& args) {
  const Ptr& source = args.source;
  Ptr entry = drivesFiles(source ? source->items : QList<Ptr>());
  auto text = [&](const std::optional<QString>& given, const QString RFileItem::*field, const QString& fallback) {
    return given ? *given : (source ? (*source).*field : fallback);
  };
  auto flag = [&](std::optional<bool> given, bool RFileItem::*field) {
    return given ? *given : (source ? (*source).*field : false);
  };
  entry->fileName = fileName.value_or(kDrives);
  entry->fullPath = text(args.fullPath, &RFileItem::fullPath, kDrives);
  entry->specialName = text(args.specialName, &RFileItem::specialName, kDrives);
  entry->specialPath = text(args.specialPath, &RFileItem::specialPath, QString());
  entry->isDir = flag(args.isDir, &RFileItem::isDir);
  entry->isEnableExplorer = flag(args.isEnableExplorer, &RFileItem::isEnableExplorer);
  entry->isExist = flag(args.isExist, &RFileItem::isExist);
  entry->isSpecialPath = flag(args.isSpecialPath, &RFileItem::isSpecialPath);
  if (source) {
    entry->getSpaceSize = source->getSpaceSize;
    entry->count = source->count;
    entry->creationTime = source->creationTime;
    entry->dataLen = source->dataLen;
    entry->driveType = source->driveType;
    entry->fileAttributes = source->fileAttributes;
    entry->getStoreSize = source->getStoreSize;
    entry->lastAccessTime = source->lastAccessTime;
    entry->lastWriteTime = source->lastWriteTime;
    entry->fileExt = source->fileExt;
    entry->path = source->path;
    entry->fileIcon = source->fileIcon;
  }
  entry->viewMap.insert(kSelectedFlag, source ? source->viewMap.value(kSelectedFlag).toBool() : false);
  return entry;
}

RFileItem::Ptr RFileItem::deepCopy() const {
  auto copied = std::make_shared<RFileItem>(*this);
  copied->_fileIconModel.reset();
  for (Ptr& child : copied->items) child = child->deepCopy();
  return copied;
}

FileIconModel& RFileItem::fileIconModel() {
  if (!_fileIconModel) _fileIconModel = std::make_shared<FileIconModel>(fileIcon);
  return *_fileIconModel;
}

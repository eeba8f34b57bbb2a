#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include "app_localizations.h"
#include "date_size_extensions.h"
#include "file_item_attrs.h"
#include "l10n.h"
#include "model/file/r_file_item.h"
#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSelected = u"isSelected"_s;
const QString kRename = u"isRename"_s;
const QString kRenameNewFold = u"isRenameNewFold"_s;
const QString kEditName = u"editName"_s;
const QString kEditFullPath = u"editFullPath"_s;
const QString kPreCreate = u"isPreCreate"_s;

constexpr qint64 kFileTimeTicksPerSecond = 10000000;
constexpr qint64 kSecondsFrom1601To1970 = 11644473600LL;
// A four-digit year is what the time column prints; a file time past it is garbage.
constexpr int kLastPrintableYear = 9999;

bool viewFlag(const RFileItem& entry, const QString& key) { return entry.viewMap.value(key).toBool(); }

}  // namespace

bool ExtensionViewModelOnRFileItem::isSelected(const RFileItem& entry) { return viewFlag(entry, kSelected); }
void ExtensionViewModelOnRFileItem::selected(RFileItem& entry, bool flag) { entry.viewMap.insert(kSelected, flag); }
bool ExtensionViewModelOnRFileItem::isRename(const RFileItem& entry) { return viewFlag(entry, kRename); }
void ExtensionViewModelOnRFileItem::rename(RFileItem& entry, bool flag) { entry.viewMap.insert(kRename, flag); }
bool ExtensionViewModelOnRFileItem::isRenameNewFold(const RFileItem& entry) { return viewFlag(entry, kRenameNewFold); }
void ExtensionViewModelOnRFileItem::renameNewFold(RFileItem& entry, bool flag) {
  entry.viewMap.insert(kRenameNewFold, flag);
}
QString ExtensionViewModelOnRFileItem::editName(const RFileItem& entry) {
  return SafeCast::toStringValue(entry.viewMap.value(kEditName));
}
void ExtensionViewModelOnRFileItem::editName(RFileItem& entry, const QString& name) {
  entry.viewMap.insert(kEditName, name);
}
QString ExtensionViewModelOnRFileItem::editFullPath(const RFileItem& entry) {
  return SafeCast::toStringValue(entry.viewMap.value(kEditFullPath));
}
void ExtensionViewModelOnRFileItem::editFullPath(RFileItem& entry, const QString& path) {
  entry.viewMap.insert(kEditFullPath, path);
}
bool ExtensionViewModelOnRFileItem::isPreCreate(const RFileItem& entry) { return viewFlag(entry, kPreCreate); }
void ExtensionViewModelOnRFileItem::preCreate(RFileItem& entry) { entry.viewMap.insert(kPreCreate, true); }

QStringList ExtensionViewModelOnRFileItem::getFilePathList(const RFileItem& entry, bool isWindows) {
  const QString separator = isWindows ? u"\\"_s : u"/"_s;
  if (entry.fullPath == separator) return {separator};
  return entry.fullPath.split(separator, Qt::SkipEmptyParts);
}

QString ExtensionViewModelOnRFileItem::getFileType(const RFileItem& entry) {
  if (FileItemAttrs::isDisk(entry)) return l10n().disks();
  if (entry.isDir) return l10n().fileDes();
  return FileItemAttrs::fileExtNotEmpty(entry);
}

QString ExtensionViewModelOnRFileItem::getFileSize(const RFileItem& entry) {
  if (entry.isDir && entry.dataLen <= 0) return {};
  if (entry.dataLen < 0) return u"-"_s;
  return ExtensionSpaceSizeOnInt::formatSpaceSize(entry.dataLen, 2);
}

QString ExtensionViewModelOnRFileItem::getLastWriteTime(const RFileItem& entry) {
  const qint64 seconds = entry.lastWriteTime / kFileTimeTicksPerSecond - kSecondsFrom1601To1970;
  if (seconds < 1) return {};
  const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime();
  if (!local.isValid() || local.date().year() > kLastPrintableYear) return {};
  return local.toString(u"yyyy-MM-dd HH:mm"_s);
}

bool ExtensionViewModelOnRFileItem::canOpen(const RFileItem& entry) {
  return entry.isDir || FileItemAttrs::isDisk(entry);
}

std::shared_ptr<RFileItem> ExtensionViewModelOnRFileItem::preAddNewFold(RFileItem& folder, const QString& baseName,
                                                                         bool isWindows) {
  const qint64 now =
      (ExtensionFormatDateTime::getCurrentTimeStamp() + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond;
  const QJsonObject fields{{u"path"_s, folder.fullPath},
                           {u"file_name"_s, baseName},
                           {u"last_write_time"_s, now},
                           {u"creation_time"_s, now},
                           {u"is_dir"_s, true}};
  RFileItem::Ptr placeholder = RFileItem::fromJson(fields);
  renameNewFold(*placeholder, true);
  preCreate(*placeholder);
  editFullPath(*placeholder, folder.fullPath + (isWindows ? u"\\"_s : u"/"_s) + baseName);
  folder.items << placeholder;
  return placeholder;
}

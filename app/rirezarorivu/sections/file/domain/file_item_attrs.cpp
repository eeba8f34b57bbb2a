#include "file_item_attrs.h"

#include "app_localizations.h"
#include "file_name_localizer.h"
#include "l10n.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kHiddenAttribute = 2;
constexpr qint64 kFixedDrive = 3;

bool isDrivesRootName(const QString& name) {
  const QString lower = name.toLower();
  return lower == u"#drives"_s || lower == u"#emptyroot"_s;
}

}  // namespace

bool FileItemAttrs::isHiddenFile(const RFileItem& entry, std::optional<SystemType> systemType) {
  if (!systemType || *systemType == SystemType::windows) return (entry.fileAttributes & kHiddenAttribute) != 0;
  const QString& name = entry.fileName;
  return name.startsWith(u'.') && name != u"."_s && name != u".."_s;
}

bool FileItemAttrs::isDrivesRoot(const RFileItem& entry) {
  return isDrivesRootName(entry.specialName) || isDrivesRootName(entry.fullPath);
}

bool FileItemAttrs::isDisk(const RFileItem& entry) { return entry.driveType == kFixedDrive; }

bool FileItemAttrs::isNormalFolder(const RFileItem& entry) { return entry.isDir && !isDisk(entry); }

QString FileItemAttrs::fileExtNotEmpty(const RFileItem& entry) {
  const QString& ext = entry.fileExt;
  if (ext.isEmpty()) return entry.isDir ? l10n().fileDes() : l10n().rdMenuFile();
  if (ext.compare(u"unknown"_s, Qt::CaseInsensitive) == 0) return l10n().rdMenuFile();
  return ext;
}

QList<std::shared_ptr<RFileItem>> FileItemAttrs::getShowItems(const RFileItem& entry, bool showHidden,
                                                              std::optional<SystemType> systemType) {
  if (showHidden) return entry.items;
  QList<std::shared_ptr<RFileItem>> shown;
  shown.reserve(entry.items.size());
  for (const auto& child : entry.items) {
    if (child && !isHiddenFile(*child, systemType)) shown << child;
  }
  return shown;
}

QString FileItemAttrs::getShowName(const RFileItem& entry, std::optional<SystemType> systemType) {
  return FileNameLocalizer::getLocalizedFolderName(&entry, systemType);
}

#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "system_type.h"

class RFileItem;

// What the file screens read and keep on an entry of the file feature, besides what the core
// sends: its kind, its shown texts and its view flags. A missing view flag reads as false or "".
// `systemType` is the system of the side the entry belongs to; absent means the local one.

namespace FileItemAttrs {
// Windows (or an unknown side): the hidden attribute bit; elsewhere a leading dot, "." and ".."
// excepted.
bool isHiddenFile(const RFileItem& entry, std::optional<SystemType> systemType = std::nullopt);
bool isDrivesRoot(const RFileItem& entry);
bool isDisk(const RFileItem& entry);
bool isNormalFolder(const RFileItem& entry);
// The type word: the extension, or "File"/"Folder" texts where it is empty or "unknown".
QString fileExtNotEmpty(const RFileItem& entry);
QList<std::shared_ptr<RFileItem>> getShowItems(const RFileItem& entry, bool showHidden,
                                               std::optional<SystemType> systemType = std::nullopt);
QString getShowName(const RFileItem& entry, std::optional<SystemType> systemType = std::nullopt);
}  // namespace FileItemAttrs

namespace ExtensionViewModelOnRFileItem {
bool isSelected(const RFileItem& entry);
void selected(RFileItem& entry, bool flag);
bool isRename(const RFileItem& entry);
void rename(RFileItem& entry, bool flag);
bool isRenameNewFold(const RFileItem& entry);
void renameNewFold(RFileItem& entry, bool flag);
QString editName(const RFileItem& entry);
void editName(RFileItem& entry, const QString& name);
QString editFullPath(const RFileItem& entry);
void editFullPath(RFileItem& entry, const QString& path);
bool isPreCreate(const RFileItem& entry);
// A placeholder never turns back into a real entry in place: it is replaced by the listing.
void preCreate(RFileItem& entry);

// The parts of the full path; the separator alone stays one part, empty parts are dropped.
QStringList getFilePathList(const RFileItem& entry, bool isWindows = true);
QString getFileType(const RFileItem& entry);
QString getFileSize(const RFileItem& entry);
// Local "yyyy-MM-dd HH:mm"; "" for a time before 1970-01-01 00:00:01 UTC or beyond any date.
QString getLastWriteTime(const RFileItem& entry);
bool canOpen(const RFileItem& entry);
// Appends a folder that exists only on screen, named `baseName`, to the entries and returns it.
std::shared_ptr<RFileItem> preAddNewFold(RFileItem& folder, const QString& baseName, bool isWindows);
}  // namespace ExtensionViewModelOnRFileItem

#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include "file_icon_model.h"

// One entry of the file feature: a file, a folder, a drive or the virtual root of all drives
// ("#drives"), with its children when it is a listed folder. Children are shared objects: a copy
// or a drives root puts existing children into its own list, so one child can sit in two lists.
class RFileItem final {
 public:
  using Ptr = std::shared_ptr<RFileItem>;

  qint64 getSpaceSize = 0;
  qint64 count = 0;
  qint64 creationTime = 0;  // FILETIME ticks
  qint64 dataLen = 0;
  qint64 driveType = 0;
  qint64 fileAttributes = 0;
  QString fileExt;
  QString fileName;
  QString fullPath;
  qint64 getStoreSize = 0;
  bool isDir = false;
  bool isEnableExplorer = false;
  bool isExist = false;
  qint64 lastAccessTime = 0;
  qint64 lastWriteTime = 0;
  QString path;
  QString specialName;
  QList<Ptr> items;
  QString fileIcon;
  QVariantMap viewMap;  // view flags of the file screens, never written out
  bool isSpecialPath = false;
  QString specialPath;

  static inline const QString kDrives = QStringLiteral("#drives");

  // Every key read tolerantly; children to any depth, non-object elements of "items" skipped.
  static Ptr fromJson(const QJsonObject& json);
  // The 21 keys in the order the file screens and the tool server expect (a CBOR map keeps it).
  QCborMap toJson() const;
  // The local tool server's short form of the entry, 9 keys in order.
  QCborMap toMap() const;
  std::optional<QString> mimeType() const;
  QString toString() const;

  // The virtual root over `children` (null elements dropped); each child's "isSelected" cleared.
  static Ptr drivesFiles(const QList<Ptr>& children, const Ptr& fileItem = nullptr);

  struct CopyArgs {
    std::optional<QString> fullPath;
    std::optional<bool> isDir;
    std::optional<bool> isEnableExplorer;
    std::optional<bool> isExist;
    std::optional<bool> isSpecialPath;
    Ptr source;
    std::optional<QString> specialName;
    std::optional<QString> specialPath;
  };
  static Ptr copy(const std::optional<QString>& fileName, const CopyArgs& args = {});

  // A tree that shares nothing with this one (children copied too); what crosses threads.
  Ptr deepCopy() const;

  // Made on first use over `fileIcon` and kept.
  FileIconModel& fileIconModel();

  // The extension of a name's last path component, lower-cased, without the dot.
  static QString extensionOf(const QString& fileName);

 private:
  std::shared_ptr<FileIconModel> _fileIconModel;
};

Q_DECLARE_METATYPE(RFileItem::Ptr)

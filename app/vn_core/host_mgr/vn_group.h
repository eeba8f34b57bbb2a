#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <optional>

// One group as the back end answers its creation or renaming. Every field may be absent: the
// answer is read tolerantly, and a group without a tag id counts as no group at all.
struct VNGroup {
  // A value of another kind than expected reads as absent.
  static VNGroup fromJson(const QCborMap& map);
  // All eight keys, absent values as null.
  QCborMap toJson() const;
  // "VNGroup{_tagId: 9, _userId: 500001, _name: Ops, ...}", for logs.
  QString toString() const;

  std::optional<qint64> tagId;
  std::optional<qint64> userId;
  std::optional<QString> name;
  std::optional<QString> bgColor;
  std::optional<QString> path;
  std::optional<qint64> depth;
  std::optional<qint64> tagType;
  std::optional<bool> hasGrantAction;
};

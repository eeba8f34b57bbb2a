#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// A program of a remote computer that the user can start directly. Every field is read from the
// key of its name; an update keeps a field whose key is missing.
class VNHostQuickApp final {
 public:
  static VNHostQuickApp fromRemotesJson(const QCborMap& map);
  void _updateFromRemotesJson(const QCborMap& map);
  // The nine keys, in the order the back end sends them.
  QCborMap toJsonMap() const;

  std::optional<QString> appKey;
  std::optional<QString> appName;
  std::optional<QStringList> columns;  // only a list of texts is taken
  std::optional<QString> executePath;
  std::optional<QString> icon;
  std::optional<QString> iconHash;
  std::optional<bool> isTop;
  std::optional<qint64> lastUseTime;
  std::optional<qint64> sort;
};

#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include "host_data_source.h"

class VNHost;

// One node of the account's group tree. Its hosts and children are looked up in the cache that
// holds it; once that cache is gone every lookup gives none.
class VNHostGroup final {
 public:
  static constexpr auto kNotGroupedTagId = "-1";

  static std::shared_ptr<VNHostGroup> fromJson(const QCborValue& map);
  // The text form of every element; none when `list` is no list or empty.
  static std::optional<QStringList> _parserRemoteIds(const QCborValue& list);

  bool isNotGrouped() const { return tagId == QLatin1String(kNotGroupedTagId); }

  // The hosts of `remoteIds` the cache knows, in order (the not-grouped group: the hosts without
  // any group); none when empty.
  std::optional<QList<std::shared_ptr<VNHost>>> remoteHosts() const;
  std::optional<QList<std::shared_ptr<VNHostGroup>>> childGroups() const;
  // remoteHosts, then those of each direct child, each host once; none when empty.
  std::optional<QList<std::shared_ptr<VNHost>>> totalRemoteHosts() const;
  // "{tagId = 9\n" + the children's text forms + "\n}", for logs.
  QString toString() const;

  QString tagId;
  QString userId;
  QString name;
  QString bgColor;
  qint64 remoteNum = 0;
  std::optional<QStringList> remoteIds;
  QString parentId;
  QString path;
  qint64 depth = 0;
  qint64 tagType = 0;
  bool hasGrantAction = false;
  std::optional<qint64> orderId;
  std::weak_ptr<_IHostGroupDataSource> groupDataSource;
  QVariantMap viewState;  // the group list screen's own ("isExpand", ...)
};

#include "vn_host_group.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QSet>

#include "pexa_map.h"
#include "pexa_safe_convert.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<VNHostGroup> VNHostGroup::fromJson(const QCborValue& value) {
  const QCborMap map = value.isMap() ? value.toMap() : QCborMap();
  const PexaMap reader(map);
  auto group = std::make_shared<VNHostGroup>();
  group->tagId = reader.safeStringValue(u"tag_id"_s);
  group->userId = reader.safeStringValue(u"user_id"_s);
  group->name = reader.safeStringValue(u"name"_s);
  group->bgColor = reader.safeStringValue(u"bg_color"_s);
  group->remoteNum = reader.safeIntValue(u"remote_num"_s);
  group->remoteIds = _parserRemoteIds(map.value(u"remote_ids"_s));
  group->parentId = reader.safeStringValue(u"parent_id"_s);
  group->path = reader.safeStringValue(u"path"_s);
  group->depth = reader.safeIntValue(u"depth"_s);
  group->tagType = reader.safeIntValue(u"tag_type"_s);
  group->hasGrantAction = reader.safeBoolValue(u"has_grant_action"_s);
  if (map.contains(u"order_id"_s)) group->orderId = reader.safeIntValue(u"order_id"_s);
  return group;
}

std::optional<QStringList> VNHostGroup::_parserRemoteIds(const QCborValue& list) {
  if (!list.isArray() || list.toArray().isEmpty()) return std::nullopt;
  QStringList ids;
  const QCborArray items = list.toArray();
  ids.reserve(items.size());
  for (const QCborValue& item : items) ids.append(vn::tool::textForm(item.toVariant()));
  return ids;
}

std::optional<QList<std::shared_ptr<VNHost>>> VNHostGroup::remoteHosts() const {
  const auto source = groupDataSource.lock();
  if (!source) return std::nullopt;
  QList<std::shared_ptr<VNHost>> hosts;
  if (isNotGrouped()) {
    hosts = source->notGroupedGroupGetHosts();
  } else if (remoteIds) {
    hosts.reserve(remoteIds->size());
    for (const QString& id : *remoteIds) {
      if (auto host = source->hostGroupGetHost(id)) hosts.append(std::move(host));
    }
  }
  if (hosts.isEmpty()) return std::nullopt;
  return hosts;
}

std::optional<QList<std::shared_ptr<VNHostGroup>>> VNHostGroup::childGroups() const {
  const auto source = groupDataSource.lock();
  if (!source) return std::nullopt;
  return source->hostGroupGetChildGroups(*this);
}

std::optional<QList<std::shared_ptr<VNHost>>> VNHostGroup::totalRemoteHosts() const {
  QList<std::shared_ptr<VNHost>> hosts;
  QSet<QString> seen;
  const auto take = [&](const std::optional<QList<std::shared_ptr<VNHost>>>& list) {
    if (!list) return;
    for (const auto& host : *list) {
      if (!seen.contains(host->remoteId())) {
        seen.insert(host->remoteId());
        hosts.append(host);
      }
    }
  };
  take(remoteHosts());
  if (const auto children = childGroups()) {
    for (const auto& child : *children) take(child->remoteHosts());
  }
  if (hosts.isEmpty()) return std::nullopt;
  return hosts;
}

namespace {

// A tree the back end sent with a cycle in it must still print, so each group prints once.
QString groupText(const VNHostGroup& group, QSet<QString>& printed) {
  printed.insert(group.tagId);
  QString text = u"{tagId = "_s + group.tagId + u'\n';
  if (const auto children = group.childGroups()) {
    for (const auto& child : *children) {
      if (!printed.contains(child->tagId)) text += groupText(*child, printed);
    }
  }
  return text + u"\n}"_s;
}

}  // namespace

QString VNHostGroup::toString() const {
  QSet<QString> printed;
  return groupText(*this, printed);
}

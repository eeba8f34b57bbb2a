#include "device_search_model.h"

#include <QtCore/QSet>

#include "host_data_source.h"
#include "vn_host_group.h"

namespace device_search_model {

namespace {

void walk(const QList<std::shared_ptr<VNHostGroup>>& groups, QSet<const VNHostGroup*>& seen,
          QList<std::shared_ptr<VNHostGroup>>& out) {
  for (const std::shared_ptr<VNHostGroup>& group : groups) {
    if (!group || group->tagType == 2) continue;
    // A tree from the back end that loops back on itself would otherwise never end.
    if (seen.contains(group.get())) continue;
    seen.insert(group.get());
    out.append(group);
    if (const auto source = group->groupDataSource.lock()) {
      if (const auto children = source->hostGroupGetChildGroups(*group)) walk(*children, seen, out);
    }
  }
}

}  // namespace

QList<std::shared_ptr<VNHostGroup>> getAllGroupListData(const QList<std::shared_ptr<VNHostGroup>>& groups) {
  QList<std::shared_ptr<VNHostGroup>> out;
  QSet<const VNHostGroup*> seen;
  walk(groups, seen, out);
  return out;
}

}  // namespace device_search_model

#pragma once

#include <QtCore/QList>

#include <memory>

class VNHostGroup;

namespace device_search_model {

// The groups of the tree under `groups`, depth first: each group, then its child groups in their
// order, looked up in the cache that still holds the group. A group of tag type 2 is left out
// with everything under it.
QList<std::shared_ptr<VNHostGroup>> getAllGroupListData(const QList<std::shared_ptr<VNHostGroup>>& groups);

}  // namespace device_search_model

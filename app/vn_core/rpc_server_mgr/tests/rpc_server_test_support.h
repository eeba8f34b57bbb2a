#pragma once

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <deque>
#include <memory>

#include "i_cloud_disk_service_owner.h"
#include "vn_core_link_types.h"

namespace vn::test {

// Counts the steps the server's notices drive.
class RecordingServiceOwner final : public ICloudDiskServiceOwner {
 public:
  QCoro::Task<void> rcCloneInteractive() override {
    steps << QStringLiteral("connected");
    co_return;
  }
  QCoro::Task<void> startCloudSwitch() override {
    steps << QStringLiteral("data");
    co_return;
  }
  QStringList steps;
};

// A notice as the server half posts it: item 0 the header's address, then the given items.
class NoticeMaker {
 public:
  QVariantList make(uint32_t scope, uint32_t type, uint32_t id, const QVariantList& items) {
    auto header = std::make_unique<VN_MsgHeader_>();
    *header = {};
    header->scope = scope;
    header->type = type;
    header->id = id;
    QVariantList message{static_cast<qint64>(reinterpret_cast<quintptr>(header.get()))};
    message += items;
    _headers.push_back(std::move(header));
    return message;
  }

 private:
  std::deque<std::unique_ptr<VN_MsgHeader_>> _headers;
};

}  // namespace vn::test

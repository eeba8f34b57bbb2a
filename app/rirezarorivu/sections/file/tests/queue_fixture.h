#pragma once

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <memory>

#include "file_transfer_item.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "transfer_queue.h"
#include "vn_logger.h"

namespace vn::test {

// A queue whose store and report are recorders, on a manual clock.
class QueueTest : public ::testing::Test {
 protected:
  struct Report {
    FileTransferState state;
    FileTransferItem::Ptr item;
  };

  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  TransferQueueServices recorders() {
    TransferQueueServices services;
    services.readRecord = [this](QString remoteId) -> QCoro::Task<FileTransferModel> {
      reads << remoteId;
      FileTransferModel loaded = stored;
      co_return loaded;
    };
    services.writeRecord = [this](const QString& remoteId, const FileTransferModel& model) {
      writes << remoteId;
      lastWritten = model;
    };
    services.report = [this](const std::optional<QString>&, qint64, FileTransferState state,
                             const FileTransferItem::Ptr& item) { reports.append({state, item}); };
    return services;
  }

  static FileTransferItem::Ptr item(const QString& name, FileTransferType type = FileTransferType::upload,
                                    qint64 size = 1000) {
    auto entry = std::make_shared<RFileItem>();
    entry->fileName = name;
    entry->fullPath = QStringLiteral("/src/") + name;
    entry->dataLen = size;
    return std::make_shared<FileTransferItem>(QStringLiteral("/dst"), entry, name, entry->fullPath, name, type);
  }
  static std::optional<FileTransferState> stateOf(const FileTransferItem::Ptr& item) { return item->transferState; }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  RecordingLogger log;
  FileTransferModel stored;
  FileTransferModel lastWritten;
  QStringList reads;
  QStringList writes;
  QList<Report> reports;
};

}  // namespace vn::test

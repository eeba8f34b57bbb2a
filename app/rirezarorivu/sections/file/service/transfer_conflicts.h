#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "file_transfer_enums.h"
#include "file_transfer_item.h"
#include "model/file/r_file_item.h"

class TransferQueue;

// One conflict found before a transfer is queued.
struct ConflictDescription {
  FileOperationType operation = FileOperationType::send;
  RFileItem::Ptr fileItem;
  QString targetFolder;
  FileConflictType conflictType = FileConflictType::sendConflict;
  std::optional<SendConflictType> sendConflictType;  // send conflicts only
  FileTransferItem::Ptr existing;                    // transfer-list conflicts only
};

// The entries of a transfer's target folder.
struct RFileItemListConflict {
  QList<RFileItem::Ptr> entries;
};

// The conflicts of a send: the same file already in the transfer list to the same folder, an
// unfinished "<name>.###" in the target folder, or an entry of the same name there. Names are
// compared trimmed and exactly; folders and files alike.
class SendDetectionStrategy final {
 public:
  explicit SendDetectionStrategy(const TransferQueue& queue);
  QList<ConflictDescription> hasConflict(const QList<RFileItem::Ptr>& items, const RFileItemListConflict* targets,
                                         const QString& targetFolder) const;

 private:
  const TransferQueue& _queue;
};

struct DetectionStrategyFactory {
  static std::unique_ptr<SendDetectionStrategy> getStrategy(const TransferQueue& queue);
};

// The texts of one conflict's dialog; the buttons' texts may be unset.
struct FileConflictDialogText {
  QString title;
  QString content;
  std::optional<QString> cancelText;
  std::optional<QString> sureText;
};

FileConflictDialogText buildFileConflictDialogText(const ConflictDescription& conflict);

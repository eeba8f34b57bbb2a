#include "transfer_conflicts.h"

#include "app_localizations.h"
#include "file_item_attrs.h"
#include "l10n.h"
#include "transfer_queue.h"

using namespace Qt::Literals::StringLiterals;

SendDetectionStrategy::SendDetectionStrategy(const TransferQueue& queue) : _queue(queue) {}

QList<ConflictDescription> SendDetectionStrategy::hasConflict(const QList<RFileItem::Ptr>& items,
                                                              const RFileItemListConflict* targets,
                                                              const QString& targetFolder) const {
  QList<ConflictDescription> conflicts;
  auto targetNamed = [targets](const QString& name) {
    if (!targets) return false;
    for (const RFileItem::Ptr& entry : targets->entries) {
      if (entry && entry->fileName.trimmed() == name) return true;
    }
    return false;
  };
  for (const RFileItem::Ptr& item : items) {
    if (!item) continue;
    ConflictDescription conflict{FileOperationType::send, item, targetFolder, FileConflictType::sendConflict, {}, {}};
    const QString name = item->fileName.trimmed();
    if (const FileTransferItem::Ptr existing = _queue.hasSameFileTransferring(targetFolder, item->fullPath)) {
      conflict.conflictType = FileConflictType::transferListConflict;
      conflict.existing = existing;
    } else if (targetNamed(name + u".###"_s)) {
      conflict.sendConflictType = SendConflictType::resumeTransfer;
    } else if (targetNamed(name)) {
      conflict.sendConflictType = SendConflictType::overwrite;
    } else {
      continue;
    }
    conflicts << conflict;
  }
  return conflicts;
}

std::unique_ptr<SendDetectionStrategy> DetectionStrategyFactory::getStrategy(const TransferQueue& queue) {
  return std::make_unique<SendDetectionStrategy>(queue);
}

FileConflictDialogText buildFileConflictDialogText(const ConflictDescription& conflict) {
  const AppLocalizations& texts = l10n();
  const QString name = conflict.fileItem ? conflict.fileItem->fileName : QString();
  if (conflict.operation == FileOperationType::rename || conflict.conflictType == FileConflictType::renameConflict) {
    const QString typed = conflict.fileItem ? ExtensionViewModelOnRFileItem::editName(*conflict.fileItem) : QString();
    return {texts.isNameExist(), (typed.isEmpty() ? name : typed) + u' ' + texts.isNameExist(), {}, {}};
  }
  if (conflict.conflictType == FileConflictType::transferListConflict) {
    return {texts.remoteFile(), texts.isCoverTransfer(name), {}, texts.coverTransfer()};
  }
  if (conflict.sendConflictType == SendConflictType::resumeTransfer) {
    return {texts.remoteFile(), texts.isContinueTransfer(name), {}, texts.resumeTransfer()};
  }
  return {texts.isNameExist(), name + u' ' + texts.isNameExist(), {}, texts.cover()};
}

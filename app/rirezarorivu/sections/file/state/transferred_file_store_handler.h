#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "file_transfer_item.h"
#include "file_transfer_model.h"

class KeyValueBox;

// The hosts' transferred-file records of the signed-in account: one JSON text per remote id in
// the box "fileTransferredRecord" of the account's folder. The box lives in the main window; a
// session window reads and writes through window messages.
class TransferredFileStoreHandler final {
 public:
  TransferredFileStoreHandler() = delete;

  static inline const QString kBoxName = QStringLiteral("fileTransferredRecord");

  // Session side. Only the transferred items are read back; an item that cannot be read is
  // skipped (logged) and the others stay.
  static QCoro::Task<FileTransferModel> getTransferredRecord(QString remoteId);
  static void updateTransferCacheFileAsync(const QString& remoteId, const FileTransferModel& model);
  static void addTransferRecordInMemory(const FileTransferItem::Ptr& item, FileTransferModel& model);
  static void deleteTransferRecordInMemory(const FileTransferItem::Ptr& item, FileTransferModel& model);
  // The model a stored text reads as (what getTransferredRecord does with the main window's
  // answer).
  static FileTransferModel parseRecord(const std::optional<QString>& text);

  // Main window side: the handlers of "getFileTransferItem", "addFileTransferItem" and
  // "cleanAllOfCurrentAccount".
  static QCoro::Task<std::optional<QString>> innerGetTransferredRecord(QString key);
  static QCoro::Task<> innerUpdateTransferredRecord(QString value, QString key);
  static QCoro::Task<> innerCleanAllOfCurrentAccount();

 private:
  static QCoro::Task<std::shared_ptr<KeyValueBox>> _getBox();
};

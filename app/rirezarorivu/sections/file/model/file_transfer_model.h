#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

#include "file_transfer_item.h"

// The transfer records of one host, by direction.
class FileTransferModel final {
 public:
  using ItemError = std::function<void(const QString& error)>;

  QList<FileTransferItem::Ptr> downloadList;
  QList<FileTransferItem::Ptr> uploadList;

  QCborMap toJson() const;
  // A missing list reads as empty. An item that cannot be read fails the whole read
  // (std::invalid_argument), unless `onItemError` is given: then that item alone is skipped and
  // its error handed over.
  static FileTransferModel fromJson(const QJsonObject& json, const ItemError& onItemError = {});

  QList<FileTransferItem::Ptr>& addDownloadFile(const FileTransferItem::Ptr& item);
  QList<FileTransferItem::Ptr>& addUploadFile(const FileTransferItem::Ptr& item);
  QList<FileTransferItem::Ptr>& addDownloadFileAll(const QList<FileTransferItem::Ptr>& items);
  QList<FileTransferItem::Ptr>& addUploadFileAll(const QList<FileTransferItem::Ptr>& items);
  // The first entry that is that same object.
  QList<FileTransferItem::Ptr>& deleteDownloadFile(const FileTransferItem::Ptr& item);
  QList<FileTransferItem::Ptr>& deleteUploadFile(const FileTransferItem::Ptr& item);
  void clearAll();
};

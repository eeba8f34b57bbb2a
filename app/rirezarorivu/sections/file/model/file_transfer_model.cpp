#include "file_transfer_model.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

QCborArray itemsJson(const QList<FileTransferItem::Ptr>& items) {
  QCborArray list;
  for (const FileTransferItem::Ptr& item : items) {
    if (item) list.append(item->toJson());
  }
  return list;
}

QList<FileTransferItem::Ptr> itemsOf(const QJsonValue& value, const FileTransferModel::ItemError& onItemError) {
  QList<FileTransferItem::Ptr> items;
  for (const QJsonValue& entry : value.toArray()) {
    if (!onItemError) {
      items.append(FileTransferItem::fromJson(entry.toObject()));
      continue;
    }
    try {
      items.append(FileTransferItem::fromJson(entry.toObject()));
    } catch (const std::exception& error) {
      onItemError(QString::fromUtf8(error.what()));
    }
  }
  return items;
}

QList<FileTransferItem::Ptr>& removeFirst(QList<FileTransferItem::Ptr>& list, const FileTransferItem::Ptr& item) {
  const qsizetype at = list.indexOf(item);
  if (at >= 0) list.removeAt(at);
  return list;
}

}  // namespace

QCborMap FileTransferModel::toJson() const {
  QCborMap map;
  map.insert(u"downloadList"_s, itemsJson(downloadList));
  map.insert(u"uploadList"_s, itemsJson(uploadList));
  return map;
}

FileTransferModel FileTransferModel::fromJson(const QJsonObject& json, const ItemError& onItemError) {
  FileTransferModel model;
  model.downloadList = itemsOf(json.value(u"downloadList"_s), onItemError);
  model.uploadList = itemsOf(json.value(u"uploadList"_s), onItemError);
  return model;
}

QList<FileTransferItem::Ptr>& FileTransferModel::addDownloadFile(const FileTransferItem::Ptr& item) {
  downloadList.append(item);
  return downloadList;
}

QList<FileTransferItem::Ptr>& FileTransferModel::addUploadFile(const FileTransferItem::Ptr& item) {
  uploadList.append(item);
  return uploadList;
}

QList<FileTransferItem::Ptr>& FileTransferModel::addDownloadFileAll(const QList<FileTransferItem::Ptr>& items) {
  downloadList.append(items);
  return downloadList;
}

QList<FileTransferItem::Ptr>& FileTransferModel::addUploadFileAll(const QList<FileTransferItem::Ptr>& items) {
  uploadList.append(items);
  return uploadList;
}

QList<FileTransferItem::Ptr>& FileTransferModel::deleteDownloadFile(const FileTransferItem::Ptr& item) {
  return removeFirst(downloadList, item);
}

QList<FileTransferItem::Ptr>& FileTransferModel::deleteUploadFile(const FileTransferItem::Ptr& item) {
  return removeFirst(uploadList, item);
}

void FileTransferModel::clearAll() {
  downloadList.clear();
  uploadList.clear();
}

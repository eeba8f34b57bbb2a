#include "file_transfer_item.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "date_size_extensions.h"
#include "pexa_map.h"
#include "transfer_progress.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborValue textOrNull(const std::optional<QString>& text) {
  return text ? QCborValue(*text) : QCborValue(QCborValue::Null);
}

qint64 nowSeconds() { return ExtensionFormatDateTime::getCurrentTimeStamp(); }

QString twoDigits(qint64 value) { return QString::number(value).rightJustified(2, u'0'); }

}  // namespace

QCborMap FileTransferredInfo::toJson() const {
  QCborMap map;
  map.insert(u"transferredSize"_s, transferredSize);
  map.insert(u"timestamp"_s, timestamp);
  return map;
}

FileTransferredInfo FileTransferredInfo::fromJson(const QJsonObject& json) {
  const PexaMap map(json);
  return {map.safeIntValue(u"transferredSize"_s), map.safeIntValue(u"timestamp"_s)};
}

FileTransferItem::FileTransferItem(std::optional<QString> dstPath, RFileItem::Ptr fileItem,
                                   std::optional<QString> fileName, std::optional<QString> srcPath,
                                   std::optional<QString> transferId, std::optional<FileTransferType> transferType,
                                   FileTransferSourceType sourceType)
    : startTime(nowSeconds()),
      fileItem(std::move(fileItem)),
      fileName(std::move(fileName)),
      transferType(transferType),
      srcPath(std::move(srcPath)),
      dstPath(std::move(dstPath)),
      sourceType(sourceType),
      transferId(std::move(transferId)) {}

void FileTransferItem::setFileSize(qint64 size) {
  if (fileItem) fileItem->dataLen = size;
}

qint64 FileTransferItem::fileTotalSize() const { return reportedTotalSize ? *reportedTotalSize : fileSize(); }

QString FileTransferItem::getFileName() const {
  if (fileName) return *fileName;
  return fileItem ? fileItem->fileName : QString();
}

bool FileTransferItem::isDone() const {
  return transferState == FileTransferState::transferred || transferState == FileTransferState::canceled ||
         transferState == FileTransferState::failed;
}

QString FileTransferItem::timeRemaining() const {
  const qint64 seconds = std::max<qint64>(0, remainingSeconds);
  return twoDigits(seconds / 3600) + u":"_s + twoDigits(seconds / 60 % 60) + u":"_s + twoDigits(seconds % 60);
}

QString FileTransferItem::speedString() const {
  return ExtensionSpaceSizeOnInt::formatSpaceSize(static_cast<qint64>(speed), 1);
}

QString FileTransferItem::lastUpdateFormatTimeShort() const {
  return ExtensionDateFormatOnInt::formatDateTime(lastUpdateTime);
}

QString FileTransferItem::debugText() const {
  return u" FileTransferItem {fileName: "_s + fileName.value_or(u"null"_s) + u", fullPath: "_s +
         (fileItem ? fileItem->fullPath : u"null"_s) + u", desPath:"_s + dstPath.value_or(u"null"_s) +
         u", sourceType: "_s + toString(sourceType) + u", _transferState: "_s + toString(transferState) +
         u", fileSize: "_s + QString::number(fileSize()) + u", _transferredSize: "_s +
         QString::number(transferredSize) + u", _progress: "_s + QString::number(progress) +
         u", _lastUpdateTime: "_s + QString::number(lastUpdateTime) + u"}"_s;
}

void FileTransferItem::setTransferState(FileTransferState state) {
  transferState = state;
  lastUpdateTime = nowSeconds();
  if (state == FileTransferState::transferred) {
    progress = 1.0;
    currentSize = fileSize();
  }
}

void FileTransferItem::addTransferredInfo(const FileTransferredInfo& sample, qint64 totalSize) {
  const qint64 size = fileSize();
  const bool useTotal = (fileItem && fileItem->isDir) || size < 1;
  QList<TransferProgressSample> window;
  for (const FileTransferredInfo& info : transferList.value_or(QList<FileTransferredInfo>())) {
    window.append({info.transferredSize, info.timestamp});
  }
  const TransferProgressSnapshot snapshot = computeTransferProgress(
      size, {sample.transferredSize, sample.timestamp}, transferredSize, window, totalSize, useTotal);
  if (snapshot.reportedTotal) reportedTotalSize = snapshot.reportedTotal;
  if (fileItem && fileItem->dataLen < 1) fileItem->dataLen = totalSize;
  currentSize = snapshot.deltaBytes;
  transferredSize = snapshot.transferredBytes;
  progress = snapshot.progress;
  speed = snapshot.speed;
  remainingSeconds = snapshot.remainingSeconds;
  QList<FileTransferredInfo> kept;
  for (const TransferProgressSample& entry : snapshot.window) kept.append({entry.transferredBytes, entry.timestamp});
  transferList = kept;
  lastUpdateTime = nowSeconds();
}

QCborMap FileTransferItem::toJson() const {
  QCborMap map;
  map.insert(u"fileItem"_s, fileItem ? QCborValue(fileItem->toJson()) : QCborValue(QCborValue::Null));
  map.insert(u"fileName"_s, textOrNull(fileName));
  map.insert(u"fileId"_s, textOrNull(fileId));
  map.insert(u"transferState"_s,
             transferState ? QCborValue(static_cast<int>(*transferState)) : QCborValue(QCborValue::Null));
  map.insert(u"transferType"_s,
             transferType ? QCborValue(static_cast<int>(*transferType)) : QCborValue(QCborValue::Null));
  map.insert(u"srcPath"_s, textOrNull(srcPath));
  map.insert(u"dstPath"_s, textOrNull(dstPath));
  map.insert(u"srcFileId"_s, textOrNull(srcFileId));
  map.insert(u"dstFileId"_s, textOrNull(dstFileId));
  map.insert(u"transferredSize"_s, transferredSize);
  map.insert(u"currentSize"_s, currentSize);
  map.insert(u"speed"_s, speed);
  map.insert(u"progress"_s, progress);
  map.insert(u"timeRemaining"_s, remainingSeconds);
  map.insert(u"lastUpdateTime"_s, lastUpdateTime);
  if (transferList) {
    QCborArray window;
    for (const FileTransferredInfo& info : *transferList) window.append(info.toJson());
    map.insert(u"transferList"_s, window);
  }
  map.insert(u"sourceType"_s, static_cast<int>(sourceType));
  map.insert(u"startTime"_s, startTime);
  map.insert(u"fileSize"_s, fileSize());
  map.insert(u"transferId"_s, textOrNull(transferId));
  return map;
}

FileTransferItem::Ptr FileTransferItem::fromJson(const QJsonObject& json) {
  const PexaMap map(json);
  auto item = std::make_shared<FileTransferItem>();
  item->speed = 0.0;
  if (json.value(u"fileItem"_s).isObject()) item->fileItem = RFileItem::fromJson(json.value(u"fileItem"_s).toObject());
  item->fileName = map.nullableStringValue(u"fileName"_s);
  item->fileId = map.nullableStringValue(u"fileId"_s);
  if (const std::optional<qint64> state = map.nullableIntValue(u"transferState"_s)) {
    if (*state < 0) throw std::invalid_argument("transferState index " + std::to_string(*state) + " is negative");
    if (*state < 6) item->transferState = static_cast<FileTransferState>(*state);
  }
  if (const std::optional<qint64> type = map.nullableIntValue(u"transferType"_s)) {
    if (*type < 0) throw std::invalid_argument("transferType index " + std::to_string(*type) + " is negative");
    if (*type < 2) item->transferType = static_cast<FileTransferType>(*type);
  }
  item->srcPath = map.nullableStringValue(u"srcPath"_s);
  item->dstPath = map.nullableStringValue(u"dstPath"_s);
  item->srcFileId = map.nullableStringValue(u"srcFileId"_s);
  item->dstFileId = map.nullableStringValue(u"dstFileId"_s);
  item->transferredSize = map.safeIntValue(u"transferredSize"_s);
  item->currentSize = map.safeIntValue(u"currentSize"_s);
  item->speed = map.safeDoubleValue(u"speed"_s);
  item->progress = map.safeDoubleValue(u"progress"_s);
  item->remainingSeconds = map.safeIntValue(u"timeRemaining"_s);
  item->lastUpdateTime = map.safeIntValue(u"lastUpdateTime"_s);
  if (json.value(u"transferList"_s).isArray()) {
    QList<FileTransferredInfo> window;
    for (const QJsonValue& entry : json.value(u"transferList"_s).toArray()) {
      window.append(FileTransferredInfo::fromJson(entry.toObject()));
    }
    item->transferList = window;
  }
  const qint64 source = map.safeIntValue(u"sourceType"_s);
  if (source < 0 || source > 3) {
    throw std::invalid_argument("sourceType index " + std::to_string(source) + " is out of range");
  }
  item->sourceType = static_cast<FileTransferSourceType>(source);
  item->transferId = map.nullableStringValue(u"transferId"_s);
  return item;
}

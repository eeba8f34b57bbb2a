#include "file_flash_transfer_model.h"

#include <QtCore/QtMath>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

QString fileTransferStateName(FileTransferState state) {
  switch (state) {
    case FileTransferState::transferring: return u"transferring"_s;
    case FileTransferState::waiting: return u"waiting"_s;
    case FileTransferState::paused: return u"paused"_s;
    case FileTransferState::transferred: return u"transferred"_s;
    case FileTransferState::canceled: return u"canceled"_s;
    case FileTransferState::failed: return u"failed"_s;
  }
  return u"waiting"_s;
}

QJsonObject FileFlashTransferModel::toJson() const {
  return QJsonObject{{u"fileName"_s, fileName},
                     {u"filePath"_s, filePath},
                     {u"targetPath"_s, targetPath},
                     {u"fileSize"_s, fileSize}};
}

QString FileFlashTransferModel::toString() const {
  return u"FileFlashTransferModel{fileName: "_s + fileName + u", filePath: "_s + filePath + u", targetPath: "_s +
         targetPath + u", fileSize: "_s + QString::number(fileSize, 'f', 0) + u", initDateTime: "_s + initDateTime +
         u"}"_s;
}

QString FileFlashTransferProgressModel::progressPercentage() const {
  if (transferState == FileTransferState::transferred) return u"100%"_s;
  const double ratio = file.fileSize > 0 ? std::clamp(currentSize / file.fileSize, 0.01, 1.0) : 0.01;
  return QString::number(qRound(ratio * 100)) + u"%"_s;
}

void FileFlashTransferProgressModel::updateProgress(double current, double totalSize, const QString& target) {
  transferState = FileTransferState::transferring;
  currentSize = current;
  file.fileSize = totalSize;
  targetPath = target;
}

QJsonObject FileFlashTransferProgressModel::toJson() const {
  return QJsonObject{{u"file"_s, file.toJson()},
                     {u"currentSize"_s, currentSize},
                     {u"targetPath"_s, targetPath},
                     {u"state"_s, fileTransferStateName(transferState)}};
}

QString FileFlashTransferProgressModel::toString() const {
  return u"FileFlashTransferProgressModel{file: "_s + file.filePath + u", currentSize: "_s +
         QString::number(currentSize, 'f', 0) + u", targetPath: "_s + targetPath + u", transferState: "_s +
         ::toString(transferState) + u", isAddedTransferList: "_s + (isAddedTransferList ? u"true"_s : u"false"_s) +
         u"}"_s;
}

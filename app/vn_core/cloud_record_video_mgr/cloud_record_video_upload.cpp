// The uploads of CloudRecordVideoMgr: in chunks to the service, or as one form to an object store.
#include <QtConcurrent/QtConcurrent>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>

#include <qcoro/qcorofuture.h>

#include "client_engine_adapter.h"
#include "cloud_record_requests.h"
#include "cloud_record_video_mgr.h"
#include "p_http_error.h"
#include "pexa_http.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kUploadTag = u"[vn_cloud_record_video_mgr]"_s;

QString uploadErrorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

// One chunk read at its position; none when the file cannot give all of it.
std::optional<QByteArray> readChunk(const QString& path, qint64 offset, qint64 size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return std::nullopt;
  QByteArray bytes = file.read(size);
  if (bytes.size() != size) return std::nullopt;
  return bytes;
}

std::optional<QByteArray> readWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

}  // namespace

QCoro::Task<bool> CloudRecordVideoMgr::_uploadFile(std::shared_ptr<CloudRecordData> record) {
  const bool chunked = record->uploadType == 0 && record->sliceSize > 0;
  const bool form = record->uploadType == 1 || record->uploadType == 2;
  if (!chunked && !form) co_return false;
  VnLogger::debug(kUploadTag + u"[_uploadFile] Uploading file "_s + record->filename);
  bool failed = false;
  try {
    if (chunked) {
      auto uploading = _uploadLocalFileWithInfo(record);
      co_await std::move(uploading);
    } else {
      auto uploading = _uploadOssFileWithInfo(record);
      co_await std::move(uploading);
    }
  } catch (const std::exception& error) {
    VnLogger::error(kUploadTag + u"[_uploadFile] Upload file error for "_s + record->filename + u": "_s + uploadErrorText(error),
                    error);
    failed = true;
  }
  if (failed) {
    auto failing = _markFailed(record);
    co_await std::move(failing);
  }
  co_return true;
}

QCoro::Task<> CloudRecordVideoMgr::_uploadLocalFileWithInfo(std::shared_ptr<CloudRecordData> record) {
  const QString tag = kUploadTag + u"[_uploadLocalFileWithInfo] "_s;
  record->isUploading = true;
  auto marking = _saveRecord(record);
  co_await std::move(marking);
  const qint64 start = record->statusOffset;
  const qint64 slice = record->sliceSize;
  if (!QFileInfo::exists(record->filename)) {
    VnLogger::error(tag + u"cloud record video File not found: "_s + record->filename);
    auto failing = _markFailed(record);
    co_await std::move(failing);
    co_return;
  }
  const QString path = _insideRecordings(record->filename);
  if (path.isEmpty()) {
    VnLogger::error(tag + u"Unsafe file path detected: "_s + record->filename);
    auto failing = _markFailed(record);
    co_await std::move(failing);
    co_return;
  }
  const qint64 remaining = qMax<qint64>(0, record->fileRawsize - start);
  const qint64 count = (remaining + slice - 1) / slice;
  for (qint64 i = 0; i < count; ++i) {
    const qint64 offset = start + slice * i;
    const qint64 size = qMin(slice, record->fileRawsize - offset);
    record->statusOffset = offset;
    auto saving = _saveRecord(record);
    co_await std::move(saving);
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run(&readChunk, path, offset, size);
    std::optional<QByteArray> chunk = co_await reading;
    if (!chunk) throw std::runtime_error("the recording is shorter than its recorded size");
    auto sending = _uploadVideoChunkWithInfo(std::move(*chunk), size, offset, record);
    if (!co_await std::move(sending)) {
      record->isUploading = false;
      auto keeping = _saveRecord(record);
      co_await std::move(keeping);
      co_return;
    }
  }
  QFile::remove(path);
  VnLogger::debug(tag + u"Upload video file success: "_s + record->filename);
  auto deleting = _deleteRecord(record->filename);
  co_await std::move(deleting);
}

QCoro::Task<bool> CloudRecordVideoMgr::_uploadVideoChunkWithInfo(QByteArray chunk, qint64 size, qint64 offset,
                                                                 std::shared_ptr<CloudRecordData> record) {
  const auto decimal = [](qint64 value) { return QString::number(value); };
  const QCborMap query{{u"sid"_s, decimal(record->sessionId.toLongLong())},
                       {u"seq_num"_s, decimal(record->sequence)},
                       {u"remote_id"_s, decimal(cloudRecordRemoteIdNumber(record->remoteId).value_or(0))},
                       {u"fastcode"_s, record->fastcode},
                       {u"seq_start_time"_s, decimal(record->startTime)},
                       {u"seq_end_time"_s, decimal(record->endTime)},
                       {u"file_sha256"_s, record->fileSha256},
                       {u"slice_size"_s, decimal(record->sliceSize)},
                       {u"upload_offset"_s, decimal(offset)},
                       {u"upload_size"_s, decimal(size)},
                       {u"file_rawsize"_s, decimal(record->fileRawsize)},
                       {u"cc_user_id"_s, decimal(record->ccUserid)},
                       {u"cc_ent_id"_s, decimal(record->ccEntid)},
                       {u"rc_user_id"_s, u"0"_s},
                       {u"rc_ent_id"_s, u"0"_s}};
  try {
    auto call = VNHttp::share().fire(
        std::make_shared<VideoChunkUploadRequest>(record->uploadUrl, query, std::move(chunk), record->tempToken));
    co_await std::move(call);
    co_return true;
  } catch (const PHttpError& error) {
    VnLogger::error(kUploadTag + u"[_uploadVideoChunkWithInfo] Upload chunk failed with status: "_s +
                    QString::number(error.code));
  } catch (const std::exception& error) {
    VnLogger::error(kUploadTag + u"[_uploadVideoChunkWithInfo] Upload chunk error: "_s + uploadErrorText(error), error);
  }
  co_return false;
}

QCoro::Task<> CloudRecordVideoMgr::_uploadOssFileWithInfo(std::shared_ptr<CloudRecordData> record) {
  record->isUploading = true;
  auto marking = _saveRecord(record);
  co_await std::move(marking);
  bool uploaded = false;
  try {
    // Without the store's fields there is nothing to send: left marked uploading it would wait
    // an hour for nothing.
    if (!record->ossData.isEmpty()) {
      auto uploading = _uploadToOssWithInfo(record);
      uploaded = co_await std::move(uploading);
    }
  } catch (const std::exception& error) {
    VnLogger::error(kUploadTag + u"[_uploadOssFileWithInfo] uploadOssFile error: "_s + uploadErrorText(error) + u" \n "_s, error);
  }
  if (!uploaded) {
    auto failing = _markFailed(record);
    co_await std::move(failing);
    co_return;
  }
  const QString path = _insideRecordings(record->filename);
  if (!path.isEmpty()) QFile::remove(path);
  VnLogger::debug(kUploadTag + u"[_uploadOssFileWithInfo] OSS upload success: "_s + record->filename);
  auto deleting = _deleteRecord(record->filename);
  co_await std::move(deleting);
}

QCoro::Task<bool> CloudRecordVideoMgr::_uploadToOssWithInfo(std::shared_ptr<CloudRecordData> record) {
  try {
    const QJsonObject signature = QJsonDocument::fromJson(record->ossData.toUtf8()).object();
    auto uploading = uploadVideoFile(record->tempToken, record->filename, signature, record->uploadUrl);
    co_return co_await std::move(uploading);
  } catch (const std::exception& error) {
    VnLogger::error(kUploadTag + u"[_uploadToOssWithInfo] upload To Oss error: "_s + uploadErrorText(error));
  }
  co_return false;
}

QCoro::Task<bool> CloudRecordVideoMgr::uploadVideoFile(QString token, QString filename, QJsonObject signature,
                                                       QString uploadUrl) {
  const QString tag = kUploadTag + u" [uploadVideoFile] "_s;
  if (uploadUrl.trimmed().isEmpty()) {
    VnLogger::error(tag + u"upload url is empty, skip upload, file: "_s + filename);
    co_return false;
  }
  const QUrl address(uploadUrl.trimmed());
  if (!address.isValid() || address.scheme() != u"https"_s || address.host().isEmpty()) {
    VnLogger::error(tag + u"request failed with status: -1 (not an https address)"_s);
    co_return false;
  }
  const QString path = _insideRecordings(filename);
  if (path.isEmpty()) {
    VnLogger::error(kUploadTag + u"[_uploadLocalFileWithInfo] Unsafe file path detected: "_s + filename);
    co_return false;
  }
  try {
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run(&readWhole, path);
    std::optional<QByteArray> bytes = co_await reading;
    if (!bytes) throw std::runtime_error("the recording cannot be read");
    auto call = _fireOutside(std::make_shared<FileUploadRequest>(
        std::move(*bytes), FileUploadRequest::partFileName(filename), signature, token, address));
    co_await std::move(call);
    co_return true;
  } catch (const PHttpError& error) {
    if (error.code > 0) {
      VnLogger::error(tag + u"request failed with status: "_s + QString::number(error.code));
    } else {
      VnLogger::error(tag + u"upload failed, file kept locally for retry error: "_s + error.toString() + u" \n "_s,
                      error);
      VnLogger::error(tag + u"PHttpError detail: "_s + error.description());
    }
  } catch (const std::exception& error) {
    VnLogger::error(tag + u"upload failed, file kept locally for retry error: "_s + uploadErrorText(error) + u" \n "_s, error);
  }
  co_return false;
}

QCoro::Task<PHttpResponse> CloudRecordVideoMgr::_fireOutside(std::shared_ptr<BaseRequest> request) {
  // The address is the object store's: the back end's account token, client headers, token
  // refresh and host failover stay at home, so only the video token goes there.
  BaseOption option = PexaHttp::share().baseOption();
  option.interceptors.clear();
  option.defaultHeaders = QCborMap();
  if (option.connectionClientFactory && !request->httpClient) request->httpClient = option.connectionClientFactory();
  ClientEngineAdapter adapter;
  auto sending = adapter.send(option, request);
  PHttpResponse response = co_await std::move(sending);
  if (!response.isSuccessful()) {
    const int code = response.statusCode.value_or(-1);
    QString message = response.statusMessage.value_or(QString());
    throw PHttpError(code, std::move(message), std::move(response));
  }
  co_return response;
}

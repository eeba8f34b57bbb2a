#include "cloud_record_video_mgr.h"

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QtGlobal>

#include <qcoro/qcorofuture.h>

#include "cloud_record_config_cache_impl.h"
#include "cloud_record_requests.h"
#include "p_http_error.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTag = u"[vn_cloud_record_video_mgr]"_s;

qint64 nowSeconds() { return vn::toolkit::nowMs() / 1000; }

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

std::optional<QString> digestOf(const QString& filename) {
  QFile file(filename);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Block by block, so a recording of any length costs one buffer.
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 read = file.read(block.data(), block.size());
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    hash.addData(QByteArrayView(block.constData(), read));
  }
  return QString::fromLatin1(hash.result().toHex().toUpper());
}

}  // namespace

CloudRecordVideoMgr& CloudRecordVideoMgr::share() {
  static CloudRecordVideoMgr manager;
  return manager;
}

QCoro::Task<> CloudRecordVideoMgr::setConfigProvider(CloudRecordConfigCacheImpl* store) {
  _store = store;
  auto starting = _initialize();
  co_await std::move(starting);
}

QCoro::Task<> CloudRecordVideoMgr::_initialize() {
  if (_store == nullptr) {
    VnLogger::debug(kTag + u" [_initialize] Config provider is not set before initialization"_s);
    co_return;
  }
  auto loading = _loadAndStartUploadProcess();
  co_await std::move(loading);
}

QCoro::Task<> CloudRecordVideoMgr::_loadAndStartUploadProcess() {
  try {
    auto opening = _store->initialize();
    co_await std::move(opening);
    auto loading = _store->loadAllRecords();
    const QList<CloudRecordData> loaded = co_await std::move(loading);
    _allRecordData.clear();
    for (const CloudRecordData& each : loaded) {
      auto record = std::make_shared<CloudRecordData>(each);
      _allRecordData.append(record);
      // An upload cut off by the end of the last run is not running any more.
      if (record->isUploading) {
        record->isUploading = false;
        auto saving = _store->saveRecord(record->filename, *record);
        co_await std::move(saving);
      }
    }
    _startCacheThread();
    VnLogger::debug(kTag + u" [_loadAndStartUploadProcess] Manager initialized with "_s +
                    QString::number(_allRecordData.size()) + u" records"_s);
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u" [_loadAndStartUploadProcess] Failed to initialize: "_s + errorText(error), error);
  }
}

namespace {

// Only with the window hub's test seam on, a positive VN_TEST_CLOUD_RECORD_LOOP_MS stands for the
// loop's minute, so a demo test of a finished segment's upload need not wait a minute out.
qint64 loopIntervalMs() {
  if (qgetenv("VN_WINDOW_TEST_SEAM") == "1") {
    if (const int given = qEnvironmentVariableIntValue("VN_TEST_CLOUD_RECORD_LOOP_MS"); given > 0) return given;
  }
  return CloudRecordVideoMgr::kLoopIntervalMs;
}

}  // namespace

void CloudRecordVideoMgr::_startCacheThread() {
  if (_timer && _timer->isActive()) return;
  _timer = vn::toolkit::periodic(loopIntervalMs(), [this] {
    [](CloudRecordVideoMgr* self) -> QCoro::Task<> {
      auto tick = self->_readCacheThread();
      co_await std::move(tick);
    }(this);
  });
}

void CloudRecordVideoMgr::_stopCacheThread() { _timer.reset(); }

QCoro::Task<> CloudRecordVideoMgr::startRecord(QString fastcode, QString filename, QString remoteId, qint64 seqNum,
                                               qint64 sid, qint64 startTime) {
  auto asking = _getVideoToken(fastcode, remoteId, seqNum, sid, startTime);
  const std::optional<VideoTokenResponse> token = co_await std::move(asking);
  if (!token) {
    VnLogger::error(kTag + u" [startRecord] Failed to get video token"_s);
    co_return;
  }
  std::shared_ptr<CloudRecordData> record = _find(filename);
  if (!record) {
    record = std::make_shared<CloudRecordData>();
    _allRecordData.append(record);
  }
  *record = CloudRecordData();
  record->remoteId = remoteId;
  record->fastcode = fastcode;
  record->sessionId = QString::number(sid);
  record->sequence = seqNum;
  record->startTime = startTime;
  record->ccUserid = token->userId;
  record->ccEntid = token->entId;
  record->tempToken = token->token;
  record->tokenExpire = token->tokenExpire;
  record->filename = filename;
  auto saving = _saveRecord(record);
  co_await std::move(saving);
  _recordData = *record;
  _startCacheThread();
}

QCoro::Task<> CloudRecordVideoMgr::endRecord(qint64 endTime, QString sha256, qint64 fileSize, QString filename) {
  auto reading = _getRecord(filename);
  const std::shared_ptr<CloudRecordData> record = co_await std::move(reading);
  if (!record) {
    VnLogger::error(kTag + u"[endRecord] Failed to get record for file: "_s + filename);
    co_return;
  }
  auto asking = _getFileUploadStatus(*record, endTime, sha256, fileSize);
  const std::optional<FileUploadResponse> status = co_await std::move(asking);
  if (!status) {
    VnLogger::error(kTag + u"[endRecord] Failed to get file upload status for: "_s + filename);
    co_return;
  }
  record->endTime = endTime;
  record->fileRawsize = fileSize;
  record->fileSha256 = sha256;
  record->uploadUrl = status->uploadUrl;
  record->sliceSize = status->sliceSize;
  record->uploadType = status->uploadType;
  record->statusOffset = status->statusSize;
  record->ossData = status->ossData;
  VnLogger::debug(kTag + u"[endRecord] Recording ended for file: "_s + filename + u", endTime: "_s +
                  QString::number(endTime) + u", fileSize: "_s + QString::number(fileSize));
  auto saving = _saveRecord(record);
  co_await std::move(saving);
}

QCoro::Task<> CloudRecordVideoMgr::_readCacheThread() {
  if (_allRecordData.isEmpty()) {
    if (_store != nullptr) {
      auto clearing = _store->clearAllRecords();
      if (!co_await std::move(clearing)) {
        VnLogger::debug(kTag + u"[_readCacheThread] Failed to clear records: the store did not clear"_s);
      }
    }
    _stopCacheThread();
    co_return;
  }
  const qint64 now = nowSeconds();
  const QList<std::shared_ptr<CloudRecordData>> snapshot = _allRecordData;
  for (const std::shared_ptr<CloudRecordData>& record : snapshot) {
    // Removed by an earlier step of this tick or by a running one.
    if (!_allRecordData.contains(record)) continue;
    const QString times = u"start_time: "_s + QString::number(record->startTime) + u" end_time: "_s +
                          QString::number(record->endTime);
    if (record->tokenExpire != 0 && record->tokenExpire < now) {
      VnLogger::info(kTag + u"[_readCacheThread] Video token expired! "_s + times + u" expire_time:"_s +
                     QString::number(record->tokenExpire) + u" filename "_s + record->filename);
      auto renewing = saveNewTempToken(record);
      co_await std::move(renewing);
      continue;
    }
    if (!record->uploadUrl.isEmpty() && !record->isError && !record->isUploading) {
      VnLogger::debug(kTag + u"[_readCacheThread] Start upload video file in thread! "_s + times + u" filename "_s +
                      record->filename);
      auto uploading = _uploadFile(record);
      // A record whose upload cannot start does not hold up the ones after it.
      if (co_await std::move(uploading)) co_return;
      continue;
    }
    const QFileInfo file(record->filename);
    if (record->startTime != 0 && now - record->startTime > kOldRecordSeconds && !record->filename.isEmpty()) {
      if (file.exists() && record->statusRetryCount <= kMaxStatusRetries) {
        const QDateTime modified = file.lastModified();
        if (!modified.isValid()) {
          VnLogger::error(kTag + u"[_readCacheThread] Failed to get file stat: no modification time for "_s +
                          record->filename);
          _stopCacheThread();
          continue;
        }
        record->endTime = modified.toSecsSinceEpoch();
        auto asking = _getUploadStatus(record);
        co_await std::move(asking);
        continue;
      }
      VnLogger::debug(kTag + u"[_readCacheThread] Video delete this config! "_s + times + u" filename "_s +
                      record->filename + u" url "_s + record->uploadUrl + u", retry_time "_s +
                      QString::number(record->statusRetryCount));
      if (file.exists()) {
        const QString inside = _insideRecordings(record->filename);
        if (inside.isEmpty()) {
          VnLogger::error(kTag + u"[_readCacheThread] Failed to delete video file: outside the recordings folder: "_s +
                          record->filename);
        } else if (QFile::remove(inside)) {
          VnLogger::debug(kTag + u"[_readCacheThread] Deleted video file: "_s + record->filename);
        } else {
          VnLogger::error(kTag + u"[_readCacheThread] Failed to delete video file: "_s + record->filename);
        }
      }
      auto deleting = _deleteRecord(record->filename);
      co_await std::move(deleting);
      continue;
    }
    if (record->endTime != 0 && !record->isUploading && !record->uploadUrl.isEmpty() && !file.exists()) {
      VnLogger::debug(kTag + u"[_readCacheThread] Cleanup completed upload record: "_s + record->filename);
      auto deleting = _deleteRecord(record->filename);
      co_await std::move(deleting);
    }
  }
}

QCoro::Task<> CloudRecordVideoMgr::_getUploadStatus(std::shared_ptr<CloudRecordData> record) {
  VnLogger::debug(kTag + u"[_getUploadStatus] Getting upload status for "_s + record->filename);
  try {
    auto asking = _getFileUploadStatus(*record, record->endTime, record->fileSha256, record->fileRawsize);
    const std::optional<FileUploadResponse> status = co_await std::move(asking);
    ++record->statusRetryCount;
    if (!status) {
      VnLogger::error(kTag + u"[_getUploadStatus] Get upload status failed for "_s + record->filename);
    } else {
      record->uploadUrl = status->uploadUrl;
      record->sliceSize = status->sliceSize;
      record->uploadType = status->uploadType;
      record->statusOffset = status->statusSize;
      record->ossData = status->ossData;
      record->isError = false;
      VnLogger::debug(kTag + u"[_getUploadStatus] Get upload status success for "_s + record->filename);
    }
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_getUploadStatus] Get upload status error for "_s + record->filename + u": "_s +
                        errorText(error),
                    error);
    ++record->statusRetryCount;
  }
  auto saving = _saveRecord(record);
  co_await std::move(saving);
}

QCoro::Task<std::optional<FileUploadResponse>> CloudRecordVideoMgr::_getFileUploadStatus(const CloudRecordData& record,
                                                                                         qint64 endTime, QString sha256,
                                                                                         qint64 fileSize) {
  FileUploadStatusRequest::Fields fields;
  fields.remoteId = record.remoteId;
  fields.fastcode = record.fastcode;
  fields.sid = record.sessionId.toLongLong();
  fields.seqNum = record.sequence;
  fields.seqStartTime = record.startTime;
  fields.seqEndTime = endTime;
  fields.fileSha256 = sha256;
  fields.fileRawsize = fileSize;
  fields.ccUserId = record.ccUserid;
  fields.ccEntId = record.ccEntid;
  fields.tempToken = record.tempToken;
  try {
    auto call = VNHttp::share().fire(std::make_shared<FileUploadStatusRequest>(std::move(fields)));
    const PHttpResponse response = co_await std::move(call);
    const std::optional<QCborMap> json = response.jsonData();
    if (!json) throw std::runtime_error("the upload status is not a JSON object");
    co_return FileUploadResponse::fromJson(json->toJsonObject());
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u" [_getFileUploadStatus] error: "_s + errorText(error) + u" \n "_s, error);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<VideoTokenResponse>> CloudRecordVideoMgr::_getVideoToken(QString fastcode, QString remoteId,
                                                                                   qint64 seqNum, qint64 sid,
                                                                                   qint64 startTime) {
  try {
    auto call = VNHttp::share().fire(
        std::make_shared<GetCloudRecordRequest>(remoteId, fastcode, sid, seqNum, startTime));
    const PHttpResponse response = co_await std::move(call);
    std::optional<QCborMap> json;
    try {
      json = response.jsonData();
    } catch (const std::exception& error) {
      VnLogger::error(u"[cloud_record_token][parserVideoTokenResponse] Error parsing video token response: "_s +
                          errorText(error),
                      error);
      co_return std::nullopt;
    }
    if (!json) {
      VnLogger::error(u"[cloud_record_token][parserVideoTokenResponse] Invalid response format: expected Map"_s);
      co_return std::nullopt;
    }
    VideoTokenResponse token = VideoTokenResponse::fromJson(json->toJsonObject());
    // A token answer without a token authorises nothing.
    if (token.token.isEmpty()) co_return std::nullopt;
    co_return token;
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u" [getVideoToken] error: "_s + errorText(error) + u" \n "_s, error);
  }
  co_return std::nullopt;
}

QCoro::Task<int> CloudRecordVideoMgr::saveNewTempToken(std::shared_ptr<CloudRecordData> record) {
  const QString tag = kTag + u"[_refreshToken] "_s;
  VnLogger::debug(tag + u"Refreshing token for "_s + record->filename);
  try {
    auto asking = _getVideoToken(record->fastcode, record->remoteId, record->sequence, record->sessionId.toLongLong(),
                                 record->startTime);
    const std::optional<VideoTokenResponse> token = co_await std::move(asking);
    if (!token) {
      VnLogger::error(tag + u"Refresh video token failed for "_s + record->filename);
      co_return -1;
    }
    record->tempToken = token->token;
    record->tokenExpire = token->tokenExpire;
    record->ccUserid = token->userId;
    record->ccEntid = token->entId;
    auto saving = _saveRecord(record);
    co_await std::move(saving);
    VnLogger::debug(tag + u"Refresh video token successed for "_s + record->filename);
    co_return 0;
  } catch (const std::exception& error) {
    VnLogger::error(tag + u"Refresh token error for "_s + record->filename + u": "_s + errorText(error), error);
  }
  co_return -1;
}

QCoro::Task<bool> CloudRecordVideoMgr::checkAllowUpload(QString remoteId) {
  try {
    auto call = VNHttp::share().fire(std::make_shared<UploadCheckAllowRequest>(remoteId));
    const PHttpResponse response = co_await std::move(call);
    const std::optional<QCborMap> json = response.jsonData();
    const QCborValue allow = json ? json->value(u"is_allow"_s) : QCborValue();
    co_return allow.isBool() && allow.toBool();
  } catch (const PHttpError& error) {
    VnLogger::error(kTag + u" [checkAllowUpload] request failed with status: "_s + QString::number(error.code));
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u" [checkAllowUpload] error: "_s + errorText(error) + u" \n "_s, error);
  }
  co_return false;
}

QCoro::Task<QString> CloudRecordVideoMgr::getCloudRecordStorage() {
  try {
    auto call = VNHttp::share().fire(std::make_shared<GetCloudRecordStorageRequest>());
    const PHttpResponse response = co_await std::move(call);
    VnLogger::debug(kTag + u" [getCloudRecordStorage] resquest result data: "_s + response.toString());
    const std::optional<QCborMap> json = response.jsonData();
    if (!json) throw std::runtime_error("the storage answer is not a JSON object");
    const qint64 all = json->value(u"all"_s).toInteger();
    const qint64 used = json->value(u"used"_s).toInteger();
    co_return formatSpaceSize(all - used);
  } catch (const PHttpError& error) {
    VnLogger::error(kTag + u" [getCloudRecordStorage] request failed with status: "_s + QString::number(error.code));
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u" [getCloudRecordStorage]  error: "_s + errorText(error) + u" \n "_s, error);
  }
  co_return QString();
}

QString CloudRecordVideoMgr::formatSpaceSize(qint64 bytes) {
  static const QStringList units{u"B"_s, u"KB"_s, u"MB"_s, u"GB"_s, u"TB"_s, u"PB"_s, u"EB"_s};
  double value = double(bytes);
  qsizetype unit = 0;
  while (value >= 1024 && unit + 1 < units.size()) {
    value /= 1024;
    ++unit;
  }
  return QString::number(value, 'f', 2) + u' ' + units.at(unit);
}

QCoro::Task<QString> CloudRecordVideoMgr::calcFileSha256Stream(QString filename) {
  QFuture<std::optional<QString>> hashing = QtConcurrent::run(&digestOf, filename);
  const std::optional<QString> digest = co_await hashing;
  if (!digest) {
    VnLogger::error(kTag + u" [calcFileSha256Stream] SHA256 error: cannot read "_s + filename);
    co_return QString();
  }
  co_return *digest;
}

qint64 CloudRecordVideoMgr::getVideoFileSize(const QString& filename) {
  const QFileInfo file(filename);
  if (!file.exists()) return 0;
  if (!file.isFile()) {
    VnLogger::error(kTag + u" [getVideoFileSize] video filesize error: not a file: "_s + filename);
    return 0;
  }
  return file.size();
}

QCoro::Task<> CloudRecordVideoMgr::_saveRecord(std::shared_ptr<CloudRecordData> record) {
  if (!_allRecordData.contains(record)) {
    if (const auto known = _find(record->filename)) {
      *known = *record;
      record = known;
    } else {
      _allRecordData.append(record);
    }
  }
  if (_store == nullptr) co_return;
  auto saving = _store->saveRecord(record->filename, *record);
  if (co_await std::move(saving)) {
    VnLogger::debug(kTag + u"[_saveRecord] Saved record for: "_s + record->filename);
  } else {
    VnLogger::error(kTag + u"[_saveRecord] Failed to save record: "_s + record->filename);
  }
}

QCoro::Task<std::shared_ptr<CloudRecordData>> CloudRecordVideoMgr::_getRecord(QString filename) {
  // The loop's own object is the record: changing a copy would race the loop's saves.
  if (auto known = _find(filename)) co_return known;
  if (_store == nullptr) co_return std::shared_ptr<CloudRecordData>();
  auto reading = _store->getRecord(filename);
  const std::optional<CloudRecordData> stored = co_await std::move(reading);
  if (!stored) co_return std::shared_ptr<CloudRecordData>();
  if (auto known = _find(filename)) co_return known;
  auto record = std::make_shared<CloudRecordData>(*stored);
  _allRecordData.append(record);
  co_return record;
}

QCoro::Task<> CloudRecordVideoMgr::_deleteRecord(QString filename) {
  _allRecordData.removeIf([&filename](const std::shared_ptr<CloudRecordData>& record) {
    return record->filename == filename;
  });
  if (_store == nullptr) co_return;
  auto deleting = _store->deleteRecord(filename);
  if (co_await std::move(deleting)) {
    VnLogger::debug(kTag + u"[_deleteRecord] Deleted record for: "_s + filename);
  } else {
    VnLogger::error(kTag + u"[_deleteRecord] Failed to delete record: "_s + filename);
  }
}

QCoro::Task<> CloudRecordVideoMgr::_markFailed(std::shared_ptr<CloudRecordData> record) {
  record->isError = true;
  record->isUploading = false;
  auto saving = _saveRecord(record);
  co_await std::move(saving);
}

QString CloudRecordVideoMgr::_insideRecordings(const QString& filename) const {
  const QString folder = _recordingsFolder ? _recordingsFolder() : QDir::currentPath();
  const QString root = QFileInfo(folder).canonicalFilePath();
  const QString path = QFileInfo(filename).canonicalFilePath();
  if (root.isEmpty() || path.isEmpty()) return {};
  const QString prefix = root.endsWith(u'/') ? root : root + u'/';
  return path.startsWith(prefix) ? path : QString();
}

std::shared_ptr<CloudRecordData> CloudRecordVideoMgr::_find(const QString& filename) const {
  for (const auto& record : _allRecordData) {
    if (record->filename == filename) return record;
  }
  return nullptr;
}

QList<CloudRecordData> CloudRecordVideoMgr::records() const {
  QList<CloudRecordData> copies;
  for (const auto& record : _allRecordData) copies.append(*record);
  return copies;
}

void CloudRecordVideoMgr::resetForTest() {
  _stopCacheThread();
  _store = nullptr;
  _recordData.reset();
  _allRecordData.clear();
  _recordingsFolder = nullptr;
}

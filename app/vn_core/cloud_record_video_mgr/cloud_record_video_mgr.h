#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "cloud_record_data.h"
#include "time_source.h"

class BaseRequest;
class CloudRecordConfigCacheImpl;
class PHttpResponse;

// The main window's side of cloud recording: a token when a segment starts, the upload status
// when it ends, one persistent record per file, and a 60-second loop that uploads finished files
// (in chunks to the service, or as a form to an object store), renews tokens, re-queries old
// records and removes what is done or hopeless. Every failure is logged; none reaches the user.
// Files are read or deleted only inside the recordings folder.
class CloudRecordVideoMgr final {
 public:
  static CloudRecordVideoMgr& share();

  // Keeps the store, opens it, loads its records and starts the loop.
  QCoro::Task<> setConfigProvider(CloudRecordConfigCacheImpl* store);
  // Where recordings are written; files elsewhere are never read or deleted. Unset: the
  // process's working folder.
  void setRecordingsFolder(std::function<QString()> folder) { _recordingsFolder = std::move(folder); }

  QCoro::Task<> startRecord(QString fastcode, QString filename, QString remoteId, qint64 seqNum, qint64 sid,
                            qint64 startTime);
  QCoro::Task<> endRecord(qint64 endTime, QString sha256, qint64 fileSize, QString filename);
  QCoro::Task<bool> checkAllowUpload(QString remoteId);
  QCoro::Task<QString> getCloudRecordStorage();

  // Upper-case hexadecimal SHA-256 of the file read as a stream on a worker; empty on any failure.
  static QCoro::Task<QString> calcFileSha256Stream(QString filename);
  static qint64 getVideoFileSize(const QString& filename);
  // "5.00 GB": divided by 1024 while at least 1024, two decimals.
  static QString formatSpaceSize(qint64 bytes);

  // 0 renewed, -1 failed.
  QCoro::Task<int> saveNewTempToken(std::shared_ptr<CloudRecordData> record);
  QCoro::Task<bool> uploadVideoFile(QString token, QString filename, QJsonObject signature, QString uploadUrl);

  // One tick of the loop; the loop's timer runs it every minute without waiting for the last one.
  QCoro::Task<> _readCacheThread();

  // The record of the segment started last.
  const std::optional<CloudRecordData>& recordData() const { return _recordData; }
  // Copies of the records in loop order.
  QList<CloudRecordData> records() const;
  bool isLoopRunning() const { return _timer != nullptr; }
  // Forgets the store, records and loop (tests).
  void resetForTest();

  static constexpr qint64 kLoopIntervalMs = 60'000;
  static constexpr qint64 kOldRecordSeconds = 3'600;
  static constexpr qint64 kMaxStatusRetries = 3;

 private:
  CloudRecordVideoMgr() = default;

  QCoro::Task<> _initialize();
  QCoro::Task<> _loadAndStartUploadProcess();
  void _startCacheThread();
  void _stopCacheThread();
  QCoro::Task<> _getUploadStatus(std::shared_ptr<CloudRecordData> record);
  QCoro::Task<std::optional<FileUploadResponse>> _getFileUploadStatus(const CloudRecordData& record, qint64 endTime,
                                                                      QString sha256, qint64 fileSize);
  QCoro::Task<std::optional<VideoTokenResponse>> _getVideoToken(QString fastcode, QString remoteId, qint64 seqNum,
                                                                qint64 sid, qint64 startTime);
  // Whether an upload could start; a record it cannot start stays as it is.
  QCoro::Task<bool> _uploadFile(std::shared_ptr<CloudRecordData> record);
  QCoro::Task<> _uploadLocalFileWithInfo(std::shared_ptr<CloudRecordData> record);
  QCoro::Task<bool> _uploadVideoChunkWithInfo(QByteArray chunk, qint64 size, qint64 offset,
                                              std::shared_ptr<CloudRecordData> record);
  QCoro::Task<> _uploadOssFileWithInfo(std::shared_ptr<CloudRecordData> record);
  QCoro::Task<bool> _uploadToOssWithInfo(std::shared_ptr<CloudRecordData> record);
  QCoro::Task<> _saveRecord(std::shared_ptr<CloudRecordData> record);
  QCoro::Task<std::shared_ptr<CloudRecordData>> _getRecord(QString filename);
  QCoro::Task<> _deleteRecord(QString filename);
  QCoro::Task<> _markFailed(std::shared_ptr<CloudRecordData> record);

  // The file's canonical path when it lies inside the recordings folder, else empty.
  QString _insideRecordings(const QString& filename) const;
  std::shared_ptr<CloudRecordData> _find(const QString& filename) const;
  // Sends a request that leaves the back end: no interceptors, no default headers.
  static QCoro::Task<PHttpResponse> _fireOutside(std::shared_ptr<BaseRequest> request);

  CloudRecordConfigCacheImpl* _store = nullptr;
  std::optional<CloudRecordData> _recordData;
  QList<std::shared_ptr<CloudRecordData>> _allRecordData;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::function<QString()> _recordingsFolder;
};

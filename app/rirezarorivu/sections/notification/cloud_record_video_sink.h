#pragma once

#include <QtCore/QString>

#include <memory>

// Where the main window's notice service hands the recordings' start and end: the cloud-recording
// manager, which start-up installs behind this; until then the calls go nowhere.
class CloudRecordVideoSink {
 public:
  virtual ~CloudRecordVideoSink() = default;

  virtual void startRecord(const QString& fastcode, const QString& filename, const QString& remoteid, qint64 seqnum,
                           qint64 sid, qint64 starttime) = 0;
  // `digest`: upper-case hexadecimal SHA-256 of the file; `size` in bytes.
  virtual void endRecord(qint64 endtime, const QString& digest, qint64 size, const QString& filename) = 0;

  // The installed manager; none until one is installed.
  static CloudRecordVideoSink* share();
  static void install(std::shared_ptr<CloudRecordVideoSink> manager);
};

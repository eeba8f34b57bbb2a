#pragma once

#include <QtCore/QString>

#include <memory>

// The session's cloud-recording manager as the main window's notice service reaches it. The
// remote-desktop subsystem installs its manager; until then the calls go nowhere.
class CloudRecordVideoMgr {
 public:
  virtual ~CloudRecordVideoMgr() = default;

  virtual void startRecord(const QString& fastcode, const QString& filename, const QString& remoteid, qint64 seqnum,
                           qint64 sid, qint64 starttime) = 0;
  // `digest`: upper-case hexadecimal SHA-256 of the file; `size` in bytes.
  virtual void endRecord(qint64 endtime, const QString& digest, qint64 size, const QString& filename) = 0;

  // The installed manager; none until one is installed.
  static CloudRecordVideoMgr* share();
  static void install(std::shared_ptr<CloudRecordVideoMgr> manager);
};

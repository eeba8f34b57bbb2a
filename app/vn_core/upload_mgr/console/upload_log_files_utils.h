#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "console_upload_data.h"
#include "log_zip_packer.h"

// Packs the recent logs of the log folder into one zip of at most 50 MiB and uploads it as a
// client log on the log-upload host. Only the main window packs; a sub-window asks it with the
// window message "upload_log_zip". Packing runs on a worker thread.
class UploadLogFilesUtils final {
 public:
  UploadLogFilesUtils() = delete;

  static constexpr int kDefaultDays = 3;

  // Packs the last `days` days and uploads; none on any failure (logged, never thrown). The
  // archive is deleted after the upload; a failure on the way leaves it in the working folder.
  static QCoro::Task<std::optional<ConsoleUploadData>> uploadLogZipFile(
      std::optional<QCborMap> uploadParams, int days = kDefaultDays);
  // The entry for screens of any window: the answer map, or none. The thank-you toast shows
  // only for an answer without error.
  static QCoro::Task<std::optional<QCborMap>> handleAppWindowUploadLogFile(
      int days, std::optional<QCborMap> uploadParams);

  // The archive path. Throws vn::upload_log::LogZipError.
  static QCoro::Task<QString> packageLogs(int days);
  static QList<vn::upload_log::LogFileEntry> getRecentLogFiles(const QString& folder, int days);
  static QString handleLogFileSize(const QList<vn::upload_log::LogFileEntry>& files,
                                   const QString& workingFolder, const QString& archivePath,
                                   const QString& archiveName);
  // "<owner>-<version>-win-<yyyyMMdd-HHmmss>.zip"; owner = user id, else "k" + fast code.
  static QString getZipName();
  // "Vornic/log_upload" in the user's cache folder (mode 0700 once packed into).
  static QString workingFolder();

  // The request headers of an upload: HTTP Basic from the service's license pair while no
  // account is signed in, nothing otherwise.
  static QCborMap uploadHeaders();
};

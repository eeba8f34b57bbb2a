#include "upload_log_files_utils.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>

#include <exception>

#include "console_upload_params.h"
#include "isolate.h"
#include "main_window_link.h"
#include "time_source.h"
#include "upload_log_sources.h"
#include "vn_logger.h"
#include "vn_upload_api_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString fastCodeAddPrefix(const QString& code) {
  if (code.startsWith(u'k') || code.startsWith(u'K')) return code;
  return u"k"_s + code;
}

// The caller's upload fields as a field map: a text "track_position" becomes its position (null
// when no member matches).
QVariantMap callerFields(const QCborMap& uploadParams) {
  QVariantMap fields = uploadParams.toVariantMap();
  const QVariant position = fields.value(u"track_position"_s);
  if (position.typeId() == QMetaType::QString) {
    const auto member = consoleUploadPositionFromValue(position.toString());
    fields.insert(u"track_position"_s,
                  member ? QVariant::fromValue(*member) : QVariant());
  }
  return fields;
}

UploadFilePart readArchivePart(const QString& archivePath) {
  QFile file(archivePath);
  if (!file.open(QIODevice::ReadOnly)) {
    throw vn::upload_log::LogZipError(
        QString(u"cannot read "_s + archivePath + u": "_s + file.errorString()).toStdString());
  }
  return {QFileInfo(archivePath).fileName(), file.readAll()};
}

}  // namespace

QString UploadLogFilesUtils::workingFolder() {
  // The user's own cache folder, not a fixed name in the shared temporary folder, which another
  // user could create first and read the logs from.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return QDir(cache).filePath(u"Vornic/log_upload"_s);
}

QString UploadLogFilesUtils::getZipName() {
  QString owner = UploadLogEnvironment::userId();
  if (owner.isEmpty()) owner = fastCodeAddPrefix(UploadLogEnvironment::localFastCode());
  const QString time =
      QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).toString(u"yyyyMMdd-HHmmss"_s);
  return owner + u"-"_s + UploadLogEnvironment::appVersion() + u"-win-"_s + time + u".zip"_s;
}

QList<vn::upload_log::LogFileEntry> UploadLogFilesUtils::getRecentLogFiles(const QString& folder,
                                                                           int days) {
  return vn::upload_log::recentLogFiles(folder, days, vn::toolkit::nowMs());
}

QString UploadLogFilesUtils::handleLogFileSize(const QList<vn::upload_log::LogFileEntry>& files,
                                               const QString& workingFolder,
                                               const QString& archivePath,
                                               const QString& archiveName) {
  return vn::upload_log::reduceToLimit(files, workingFolder, archivePath, archiveName);
}

QCoro::Task<QString> UploadLogFilesUtils::packageLogs(int days) {
  const QString logFolder = UploadLogEnvironment::logFolder();
  const QString folder = workingFolder();
  const QString name = getZipName();
  const qint64 now = vn::toolkit::nowMs();
  auto pack = vn::toolkit::Isolate::run([logFolder, folder, name, days, now] {
    return vn::upload_log::packFolder(logFolder, folder, name, days, now);
  });
  QString archive = co_await std::move(pack);
  co_return archive;
}

QCborMap UploadLogFilesUtils::uploadHeaders() {
  QCborMap headers;
  if (!UploadLogEnvironment::userId().isEmpty()) return headers;
  const auto license = UploadLogEnvironment::serviceLicense();
  if (license && !license->name.isEmpty()) {
    const QByteArray pair = QString(license->name + u":"_s + license->password).toUtf8();
    headers.insert(u"Authorization"_s, QString(u"Basic "_s + QString::fromLatin1(pair.toBase64())));
  }
  return headers;
}

QCoro::Task<std::optional<ConsoleUploadData>> UploadLogFilesUtils::uploadLogZipFile(
    std::optional<QCborMap> uploadParams, int days) {
  try {
    auto pack = packageLogs(days);
    const QString archive = co_await std::move(pack);
    auto read = vn::toolkit::Isolate::run([archive] { return readArchivePart(archive); });
    const UploadFilePart part = co_await std::move(read);

    QVariantMap fields{{u"file"_s, QVariant::fromValue(part)},
                       {u"type"_s, QVariant::fromValue(ConsoleUploadType::vnClientLog)}};
    if (uploadParams) {
      const QVariantMap overrides = callerFields(*uploadParams);
      for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        fields.insert(it.key(), it.value());
      }
    }
    ConsoleUploadParams params;
    params.updateFromJson(fields);

    const QCborMap extra{{u"hostApi"_s, u"log_upload_api"_s}};
    auto post = VNUploadApiMgr::share().postConsoleUpload(std::move(params), extra, uploadHeaders());
    std::optional<ConsoleUploadData> result = co_await std::move(post);
    QFile::remove(archive);
    co_return result;
  } catch (const std::exception& error) {
    VnLogger::error(u"[upload_log_file_utils][uploadLogZipFile] - "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    VnLogger::error(u"[upload_log_file_utils][uploadLogZipFile] - unknown error"_s);
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QCborMap>> UploadLogFilesUtils::handleAppWindowUploadLogFile(
    int days, std::optional<QCborMap> uploadParams) {
  std::optional<QCborMap> result;
  if (MainWindowLink::isSubWindow()) {
    QCborMap request{{u"days"_s, days}};
    request.insert(u"uploadParams"_s,
                   uploadParams ? QCborValue(*uploadParams) : QCborValue(QCborValue::Null));
    auto send = MainWindowLink::sendMessageToMain(u"upload_log_zip"_s, request);
    const QCborValue answer = co_await std::move(send);
    result = answer.isMap() ? answer.toMap() : QCborMap();
  } else {
    auto upload = uploadLogZipFile(uploadParams, days);
    const std::optional<ConsoleUploadData> data = co_await std::move(upload);
    if (data) result = data->toJson();
  }
  // A failed upload must not read as a success: no thanks without a clean answer.
  if (result && !result->isEmpty() && !result->contains(u"error"_s)) {
    UploadLogEnvironment::showThanksToast();
  }
  co_return result;
}

#include "upload_log_window_handler.h"

#include <cmath>
#include <limits>

#include "app_main_windows_listener_manager.h"
#include "upload_log_files_utils.h"
#include "upload_log_sources.h"

using namespace Qt::Literals::StringLiterals;

namespace {

int requestDays(const QCborValue& value) {
  if (value.isInteger()) {
    const qint64 days = value.toInteger();
    if (days >= std::numeric_limits<int>::min() && days <= std::numeric_limits<int>::max()) {
      return int(days);
    }
  } else if (value.isDouble() && std::isfinite(value.toDouble()) &&
             std::abs(value.toDouble()) < double(std::numeric_limits<int>::max())) {
    return int(value.toDouble());
  }
  return UploadLogFilesUtils::kDefaultDays;
}

}  // namespace

QCoro::Task<QCborValue> answerUploadLogZip(QCborMap request) {
  const int days = requestDays(request.value(u"days"_s));
  const QCborValue params = request.value(u"uploadParams"_s);
  std::optional<QCborMap> uploadParams;
  if (params.isMap()) uploadParams = params.toMap();
  auto upload = UploadLogFilesUtils::uploadLogZipFile(uploadParams, days);
  const std::optional<ConsoleUploadData> data = co_await std::move(upload);
  if (!data) co_return QCborValue(QCborValue::Null);
  co_return QCborValue(data->toJson());
}

void registerUploadLogZipHandler(const QString& appVersion) {
  if (!UploadLogEnvironment::sources().appVersion && !appVersion.isEmpty()) {
    UploadLogSources sources = UploadLogEnvironment::sources();
    sources.appVersion = [appVersion] { return appVersion; };
    UploadLogEnvironment::setSources(std::move(sources));
  }
  AppMainWindowsListenerManager::share().addMethodListener(u"upload_log_zip"_s,
                                                           answerUploadLogZip);
}

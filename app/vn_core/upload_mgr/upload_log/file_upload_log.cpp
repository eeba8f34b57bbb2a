#include "file_upload_log.h"

#include <cmath>
#include <exception>

#include "upload_log_data_manager.h"
#include "upload_log_http_sender.h"
#include "upload_log_property_helper.h"
#include "upload_log_record_text.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

namespace ful = vn::upload_log;

// Bytes in whole thousands; a counter below 1 as it is.
qint64 wholeThousands(qint64 bytes) { return bytes < 1 ? bytes : bytes / 1000; }

}  // namespace

FileUploadLog::FileUploadLog(QString remoteId, std::function<qint64()> pluginId,
                             std::shared_ptr<IUploadLogSender> sender)
    : _remoteId(std::move(remoteId)),
      _pluginId(std::move(pluginId)),
      _sender(sender ? std::move(sender) : std::make_shared<UploadLogHttpSender>()) {}

FileUploadLog::~FileUploadLog() = default;

void FileUploadLog::startCheck(const QString& featureName) {
  _featureType = PluginType::file;
  _featureName = featureName;
  _key = _remoteId + u'-' + _featureName;
  if (isChecking()) return;
  _timer = vn::toolkit::periodic(2000, [this] { onTick(); });
}

void FileUploadLog::onTick() {
  _key = _remoteId + u'-' + _featureName;
  const auto storage = UploadLogDataManager::instance().getInstance(_key);
  if (!storage || !storage->fileStartText) return;
  _timer->cancel();
  _fileStartUploadLog();
}

void FileUploadLog::_fileStartUploadLog() {
  try {
    const qint64 pluginId = _pluginId ? _pluginId() : 0;
    const std::optional<QJsonObject> properties =
        ful::getConnectorPropertyInfo(pluginId, _featureType, _remoteId);
    if (!properties) return;
    const auto storage = UploadLogDataManager::instance().getInstance(_key);
    if (!storage || !storage->fileConnectionData) {
      VnLogger::info(
          u"[file_upload_log] [_uploadStartUploadLog] failed to get file connect data, data is null"_s);
      return;
    }
    if (!storage->fileStartText) return;
    const QJsonObject& connection = *storage->fileConnectionData;
    const QString fields =
        u"|udx:"_s + QString::number(ful::jsonInt(*properties, u"isUdx"_s)) + u"|flow_up:"_s +
        QString::number(wholeThousands(ful::jsonInt(*properties, u"upload"_s))) + u"|flow_down:"_s +
        QString::number(wholeThousands(ful::jsonInt(*properties, u"download"_s))) + u"|p2p_type:"_s +
        UploadDataStorage::getProtocol(ful::jsonInt(connection, u"protocol"_s),
                                       ful::jsonInt(connection, u"protocolType"_s));
    const QString kind = properties->value(u"mode"_s).toVariant().toString();
    const ful::CompletedRecord completed = ful::completeRecord(*storage->fileStartText, fields, kind);
    storage->fileStartText = completed.stored;
    VnLogger::debug(u"[file_upload_log] [_uploadStartUploadLog] fist log file start:"_s + completed.line);
    fireHttpRequest(completed.line);
  } catch (...) {
    VnLogger::info(
        u"[file_upload_log] [_uploadStartUploadLog] exception occurred while uploading desktop start "
        "log: "_s +
        ful::errorText(std::current_exception()));
  }
}

void FileUploadLog::dispose() {
  try {
    if (_timer) _timer->cancel();
    UploadLogDataManager::instance().removeInstance(_key);
  } catch (...) {
    VnLogger::error(u"[file_upload_log] [dispose] start remote timer catch:"_s +
                    ful::errorText(std::current_exception()));
  }
}

QCoro::Task<> FileUploadLog::fireHttpRequest(QString record) {
  QCoro::Task<> sending = ful::fireRecord(_sender, std::move(record), u"file_upload_log"_s);
  co_await sending;
}

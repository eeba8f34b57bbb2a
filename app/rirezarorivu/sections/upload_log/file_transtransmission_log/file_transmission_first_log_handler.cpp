#include "file_transmission_first_log_handler.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

#include "ordered_json.h"
#include "p_http_error.h"
#include "pexa_map.h"
#include "plugin_type.h"
#include "safe_cast.h"
#include "time_source.h"
#include "upload_data_storage.h"
#include "upload_log_data_manager.h"
#include "upload_log_file_transmission_request.h"
#include "upload_log_property_helper.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Digest {
  QString hex;
  QString error;
};

// Runs on a worker thread; reads the file in blocks, never whole.
Digest digestOf(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || info.isDir()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {QString(), file.errorString()};
  QCryptographicHash hash(QCryptographicHash::Md5);
  if (!hash.addData(&file)) return {QString(), file.errorString()};
  return {QString::fromLatin1(hash.result().toHex()), QString()};
}

QString extensionOf(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot <= 0 ? QString() : name.mid(dot);
}

qint64 connectValue(const std::optional<QJsonObject>& info, const QString& key) {
  if (!info) return 0;
  return SafeCast::toInt(info->value(key).toVariant(), 0);
}

QString statusOf(FileTransferState state) {
  switch (state) {
    case FileTransferState::transferred:
      return u"done"_s;
    case FileTransferState::canceled:
      return u"cancel"_s;
    default:
      return u"fail"_s;
  }
}

bool isFlash(FileTransferSourceType type) {
  return type == FileTransferSourceType::flashTransfer || type == FileTransferSourceType::remoteFileToFlashTransfer;
}

}  // namespace

QString FileTransmissionFirstLogHandler::localPath(const FileTransferItem& item) {
  if (item.transferType != FileTransferType::download) return item.srcPath.value_or(QString());
  const QString folder = item.dstPath.value_or(QString());
  const QString name = item.fileName.value_or(QString());
  if (folder.isEmpty()) return name;
  return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

QCoro::Task<QString> FileTransmissionFirstLogHandler::_getFileMd5(QString path) {
  QFuture<Digest> reading = QtConcurrent::run(&digestOf, path);
  const Digest digest = co_await std::move(reading);
  if (!digest.error.isEmpty()) {
    throw std::runtime_error(QString(u"cannot read "_s + path + u": "_s + digest.error).toStdString());
  }
  const QString hex = digest.hex;
  co_return hex;
}

QCborMap FileTransmissionFirstLogHandler::buildRecord(const std::optional<QString>& remoteId, qint64 pluginId,
                                                      FileTransferState endState, const FileTransferItem& item,
                                                      const QString& md5) {
  const QString kind = isFlash(item.sourceType) ? u"fileflash"_s : u"file"_s;
  const std::shared_ptr<UploadDataStorage> report =
      UploadLogDataManager::instance().getInstance(remoteId.value_or(QString()) + u"-"_s + kind);
  const std::optional<QJsonObject> connect = report ? report->fileConnectionData : std::nullopt;
  const auto common = [&report](const QString& key) {
    return report && report->uploadFields ? report->uploadFields->value(key).value_or(QString()) : QString();
  };
  const QString p2pType =
      report ? UploadDataStorage::getProtocol(UploadDataStorage::protocolFromIndex(connectValue(connect, u"protocol"_s)),
                                              UploadDataStorage::relayFromIndex(connectValue(connect, u"protocolType"_s)))
             : QString();
  const std::optional<QJsonObject> property =
      vn::upload_log::getConnectorPropertyInfo(pluginId, PluginType::file, remoteId.value_or(QString()));
  const QString mode = property ? PexaMap(*property).safeStringValue(u"mode"_s) : u"p2p"_s;
  if (report) report->mode = mode;

  const qint64 size = item.fileSize();
  QCborMap record;
  record.insert(u"avg_speed"_s, static_cast<qint64>(item.speed / 1000));
  record.insert(u"begintime"_s, item.startTime);
  record.insert(u"endtime"_s, vn::toolkit::nowMs() / 1000);
  record.insert(u"src_path"_s, item.srcPath.value_or(QString()));
  record.insert(u"dest_path"_s, item.dstPath.value_or(QString()));
  record.insert(u"dir"_s, item.transferType == FileTransferType::download ? u"down"_s : u"up"_s);
  record.insert(u"filename"_s, item.fileName ? QCborValue(*item.fileName) : QCborValue(QCborValue::Null));
  record.insert(u"filetype"_s, extensionOf(item.srcPath.value_or(QString())));
  record.insert(u"size"_s, size / 1000);
  record.insert(u"size_bytes"_s, size);
  record.insert(u"md"_s, md5);
  record.insert(u"type"_s, kind);
  record.insert(u"status"_s, statusOf(endState));
  record.insert(u"userid"_s, common(u"userid"_s));
  record.insert(u"remote"_s, remoteId ? QCborValue(*remoteId) : QCborValue(QCborValue::Null));
  record.insert(u"sid"_s, common(u"sid"_s));
  record.insert(u"p2p_type"_s, p2pType);
  record.insert(u"udpv4_state"_s, connectValue(connect, u"udpv4"_s));
  record.insert(u"udpv6_state"_s, connectValue(connect, u"udpv6"_s));
  record.insert(u"qfl_state"_s, connectValue(connect, u"qfl"_s));
  record.insert(u"udx_state"_s, connectValue(connect, u"udx"_s));
  record.insert(u"udx"_s, connectValue(connect, u"udx"_s));
  record.insert(u"qfl_local_nat_type"_s, connectValue(connect, u"qflLocalNat"_s));
  record.insert(u"qfl_peer_nat_type"_s, connectValue(connect, u"qflPeerNat"_s));
  record.insert(u"mode"_s, mode);
  return record;
}

QCoro::Task<> FileTransmissionFirstLogHandler::handleFileTransmissionInfo(std::optional<QString> remoteId,
                                                                         qint64 pluginId, FileTransferState endState,
                                                                         FileTransferItem::Ptr item) {
  if (!item) co_return;
  try {
    const QString local = localPath(*item);
    QCoro::Task<QString> hashing = _getFileMd5(local);
    const QString md5 = co_await std::move(hashing);
    const QString body = QString::fromUtf8(vn::tool::orderedJson(QCborValue(buildRecord(remoteId, pluginId, endState, *item, md5))));
    QCoro::Task<> sending = fireHttpRequest(body);
    co_await std::move(sending);
    VnLogger::debug(u"[file_upload_log] [_uploadStartUploadLog] fist log file transfile:"_s + body);
  } catch (const std::exception& error) {
    // The record would carry no digest of the file it names: none is sent.
    VnLogger::error(u"[file_transtransmission_log] [handleFileTransmissionInfo] no record: "_s +
                    QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> FileTransmissionFirstLogHandler::fireHttpRequest(QString body) {
  try {
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(std::make_shared<UploadLogFileTransmissionRequest>(body));
    co_await std::move(firing);
  } catch (const PHttpError& error) {
    VnLogger::error(u"[file_transtransmission_log] [fireHttpRequest] file transmission http request catch:"_s +
                    error.toString());
  } catch (const std::exception& error) {
    VnLogger::error(u"[file_transtransmission_log] [fireHttpRequest] file transmission http request catch:"_s +
                    QString::fromUtf8(error.what()));
  }
}

#include "w8_download_vm.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <exception>
#include <stdexcept>
#include <utility>

#include "download_cancel_token.h"
#include "download_exception.h"
#include "download_helper.h"
#include "http_connection_client.h"
#include "pexa_path_define.h"
#include "pexa_ssl_cert.h"
#include "shell_helper.h"
#include "vn_path_provider.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
// A statement is a few fields; anything larger is not one.
constexpr qint64 kMaxStatementBytes = 64 * 1024;

}  // namespace

W8DownloadVM::W8DownloadVM(QString folder, std::shared_ptr<HttpConnectionClient> client, int timeoutMs,
                           SignCheck checkSign)
    : _folder(std::move(folder)), _client(std::move(client)), _timeoutMs(timeoutMs), _checkSign(std::move(checkSign)) {
  if (!_checkSign) _checkSign = [](QString path) { return ShellHelper::checkSign(std::move(path)); };
}

QString W8DownloadVM::privateFolder() {
  // The float window's engine starts without the main window's path set-up: the same system
  // folders, named here on first use.
  if (!VnPathProvider::isInitialized()) VnPathProvider::init();
  return PPathDefine::getUserAppSupport() + u"/w8_upgrade"_s;
}

bool W8DownloadVM::makePrivateFolder(const QString& folder) {
  const QFileInfo before(folder);
  if (before.isSymLink()) return false;
  if (!before.exists() && !QDir().mkpath(folder)) return false;
  const QFileInfo info(folder);
  if (info.isSymLink() || !info.isDir()) return false;
  if (!QFile::setPermissions(folder, kOwnerOnly)) return false;
  QFileInfo after(folder);
  after.refresh();
  return (after.permissions() & kOthers) == 0;
}

QString W8DownloadVM::statementMismatch(const QString& statementPath, const QString& path, const QString& version) {
  QFile statement(statementPath);
  if (!statement.open(QIODevice::ReadOnly) || statement.size() > kMaxStatementBytes) {
    return u"the signed statement cannot be read"_s;
  }
  const QJsonDocument document = QJsonDocument::fromJson(statement.readAll());
  if (!document.isObject()) return u"the signed statement is no JSON object"_s;
  const QJsonObject fields = document.object();
  const QString kind = fields.value(u"kind"_s).toString();
  if (kind != QString::fromUtf16(kFirmwareKind)) return u"the signed package is no firmware but \""_s + kind + u"\""_s;
  const QString model = fields.value(u"model"_s).toString();
  if (model != QString::fromUtf16(kBoxModel)) return u"the firmware is for another box: \""_s + model + u"\""_s;
  const QString signedVersion = fields.value(u"version"_s).toString();
  if (version.isEmpty() || signedVersion != version) {
    return u"the signed version \""_s + signedVersion + u"\" is not the offered \""_s + version + u"\""_s;
  }
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return u"the firmware cannot be read"_s;
  if (fields.value(u"sha256"_s).toString().toLower() != QString::fromLatin1(hash.result().toHex())) {
    return u"the signed statement names another file"_s;
  }
  return {};
}

QCoro::Task<QString> W8DownloadVM::downloadFile(QString url, QString md5, QString version) {
  try {
    const QString folder = _folder.isEmpty() ? privateFolder() : _folder;
    if (!makePrivateFolder(folder)) throw std::runtime_error("the firmware folder cannot be made private");
    const QString path = QDir(folder).filePath(QString::fromUtf16(kFileName));
    std::shared_ptr<HttpConnectionClient> client = _client;
    if (!client) {
      auto trust = initAppSecurityContext();
      co_await std::move(trust);
      client = getHttpClientWithCache(true);
    }
    DownloadHelper helper({}, {}, client);
    auto token = std::make_shared<DownloadCancelToken>();
    helper.setCancelToken(token);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [token] { token->cancel(u"timed out"_s); });
    limit.start(_timeoutMs);
    const QString statement = path + u".statement"_s;
    const QString signature = statement + u".sig"_s;
    QFile::remove(statement);
    QFile::remove(signature);
    auto fetch = helper.download(url, path, md5);
    co_await std::move(fetch);
    if (QFileInfo(path).size() <= 0) {
      QFile::remove(path);
      VnLogger::error(u"[w8_download_vm] [downloadFile] download failed, data is empty, url="_s + url);
      co_return QString();
    }
    // The box flashes what it is handed: without the publisher's signed statement that this is the
    // offered firmware of this box the file goes, and no digest of the same answer stands in for it.
    bool signedByPublisher = false;
    QString failure = u"signature verification failed"_s;
    try {
      auto fetchStatement = helper.download(url + u".statement"_s, statement, QString());
      co_await std::move(fetchStatement);
      auto fetchSignature = helper.download(url + u".statement.sig"_s, signature, QString());
      co_await std::move(fetchSignature);
      auto checking = _checkSign(statement);
      if (co_await std::move(checking)) {
        failure = statementMismatch(statement, path, version);
        signedByPublisher = failure.isEmpty();
      }
    } catch (const DownloadException& error) {
      failure = u"the signed statement cannot be downloaded: "_s + error.message();
    } catch (const std::exception& error) {
      failure = u"the signed statement cannot be downloaded: "_s + QString::fromUtf8(error.what());
    }
    limit.stop();
    QFile::remove(statement);
    QFile::remove(signature);
    if (!signedByPublisher) {
      QFile::remove(path);
      VnLogger::error(u"[w8_download_vm] [downloadFile] download failed: "_s + failure + u", url="_s + url);
      co_return QString();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    VnLogger::debug(u"[w8_download_vm] [downloadFile] downloading, keep file path: "_s + path);
    co_return path;
  } catch (const DownloadException& error) {
    VnLogger::error(u"[w8_download_vm] [downloadFile] download failed: "_s + error.message() + u", url="_s + url);
  } catch (const std::exception& error) {
    VnLogger::error(u"[w8_download_vm] [downloadFile] download failed: "_s + QString::fromUtf8(error.what()) +
                    u", url="_s + url);
  }
  co_return QString();
}

#include "mcp_server_helper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>

#include <stdexcept>

#include "download_helper.h"
#include "plug_upgrade_helper.h"
#include "shell_helper.h"
#include "user_agent_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kVersionFile = u"version.json"_s;

}  // namespace

McpServerHelper::Services McpServerHelper::defaultServices() {
  Services services;
  services.checkUpgrade = [](QString localVersion) -> QCoro::Task<std::optional<VNPublish>> {
    const PlugUpgradeHelper helper(u"VN_MCPSERVER_WINDOWS_X64"_s, std::move(localVersion), u"stable"_s);
    QCoro::Task<std::optional<VNPublish>> asking = helper.checkUpgrade();
    std::optional<VNPublish> publish = co_await std::move(asking);
    co_return publish;
  };
  services.download = [](QString url, QString path, QString md5) -> QCoro::Task<> {
    DownloadHelper helper({}, {{u"User-Agent"_s, UserAgentUtils::userAgent()}});
    QCoro::Task<> fetching = helper.download(std::move(url), std::move(path), std::move(md5));
    co_await std::move(fetching);
  };
  services.checkSign = [](QString path) -> QCoro::Task<bool> {
    QCoro::Task<bool> checking = ShellHelper::checkSign(std::move(path));
    const bool ok = co_await std::move(checking);
    co_return ok;
  };
  return services;
}

McpServerHelper::McpServerHelper(QString programPath, Services services)
    : _programPath(std::move(programPath)), _services(std::move(services)) {}

QString McpServerHelper::_dirOf(const QString& path) { return QFileInfo(path).absolutePath(); }

void McpServerHelper::_ensureExecutablePermission(const QString& path) {
  // This user's alone: the program serves this user's tool server.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString McpServerHelper::readLocalVersion(const QString& folder) {
  const QString path = QDir(folder).filePath(kVersionFile);
  QFile file(path);
  if (!file.exists()) return u"0.0.0"_s;
  if (!file.open(QIODevice::ReadOnly)) {
    VnLogger::error(u"[McpServerHelper] [readLocalVersion] read version failed: "_s + file.errorString());
    return u"0.0.0"_s;
  }
  const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024));
  if (!document.isObject()) return u"0.0.0"_s;
  const QJsonValue value = document.object().value(u"version"_s);
  QString version = value.isString() ? value.toString().trimmed()
                    : value.isDouble() ? QString::number(value.toDouble())
                                       : QString();
  return version.isEmpty() ? u"0.0.0"_s : version;
}

void McpServerHelper::writeLocalVersion(const QString& folder, const QString& version) {
  const QString trimmed = version.trimmed();
  if (trimmed.isEmpty()) return;
  QSaveFile file(QDir(folder).filePath(kVersionFile));
  if (!file.open(QIODevice::WriteOnly)) {
    VnLogger::error(u"[McpServerHelper] [writeLocalVersion] write version failed: "_s + file.errorString());
    return;
  }
  file.write(QJsonDocument(QJsonObject{{u"version"_s, trimmed}}).toJson(QJsonDocument::Compact));
  if (!file.commit()) {
    VnLogger::error(u"[McpServerHelper] [writeLocalVersion] write version failed: "_s + file.errorString());
  }
}

void McpServerHelper::removeLocalVersion(const QString& folder) {
  const QString path = QDir(folder).filePath(kVersionFile);
  if (QFile::exists(path) && !QFile::remove(path)) {
    VnLogger::error(u"[McpServerHelper] [removeLocalVersion] delete version failed: "_s + path);
  }
}

QCoro::Task<> McpServerHelper::checkUpgradeAndDownload(bool missing) {
  const QString folder = _dirOf(_programPath);
  const bool present = !missing && QFile::exists(_programPath);
  if (!present) removeLocalVersion(folder);
  const QString local = readLocalVersion(folder);
  QCoro::Task<std::optional<VNPublish>> asking = _services.checkUpgrade(local);
  const std::optional<VNPublish> publish = co_await std::move(asking);
  if (!publish) co_return;
  if (present && !publish->isforce) co_return;
  if (!publish->version || publish->version->downloadurl.isEmpty()) co_return;
  const VNAppVersion version = *publish->version;
  if (version.md5.isEmpty()) throw std::runtime_error("the publication names no MD5 digest");

  // Staged beside the program: it replaces the program only once digest and signature pass.
  const QString staged = _programPath + u".pending"_s;
  auto discard = [staged] {
    QFile::remove(staged);
    QFile::remove(staged + u".sig"_s);
  };
  discard();
  std::optional<QString> failure;
  try {
    QCoro::Task<> fetching = _services.download(version.downloadurl, staged, version.md5);
    co_await std::move(fetching);
    QCoro::Task<> fetchingSig = _services.download(version.downloadurl + u".sig"_s, staged + u".sig"_s, QString());
    co_await std::move(fetchingSig);
    QCoro::Task<bool> checking = _services.checkSign(staged);
    if (!co_await std::move(checking)) failure = u"signature verification failed"_s;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (failure) {
    discard();
    throw std::runtime_error(failure->toStdString());
  }
  QFile::remove(_programPath);
  if (!QFile::rename(staged, _programPath)) {
    discard();
    throw std::runtime_error("the downloaded program could not be put in place");
  }
  QFile::remove(_programPath + u".sig"_s);
  QFile::rename(staged + u".sig"_s, _programPath + u".sig"_s);
  _ensureExecutablePermission(_programPath);
  writeLocalVersion(folder, !version.versionno.isEmpty() ? version.versionno : publish->versionno);
}

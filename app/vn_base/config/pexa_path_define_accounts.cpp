// The per-account and per-host folders and files of PPathDefine.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "log_mask.h"
#include "pexa_path_define.h"
#include "pexa_path_define_p.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

using pexa_path_detail::ensureDir;

namespace {

std::optional<QString> accountFile(const QString& fileName, const QString& name) {
  const std::optional<QString> dir = PPathDefine::getAccountDir(name);
  if (!dir) {
    VnLogger::warning(u"[pexa_path_define] [_getAccountFile] dir is null, name: "_s +
                      vn::tool::maskAccountName(name));
    return std::nullopt;
  }
  const QString file = QDir(*dir).filePath(fileName);
  if (!QFileInfo::exists(file)) {
    VnLogger::warning(u"[pexa_path_define] [_getAccountFile] file not exist, file: "_s + PPathDefine::maskedPath(file));
  }
  return file;
}

}  // namespace

bool PPathDefine::isValidStorageSegment(const QString& text) {
  return !text.isEmpty() && text.size() <= 128 && text != u"."_s && text != u".."_s &&
         !text.contains(u'/') && !text.contains(u'\\');
}

QString PPathDefine::getAllAccountsDir() {
  const QString support = getUserAppSupport();
  if (!QFileInfo(support).isDir()) {
    VnLogger::warning(u"[pexa_path_define] [getAllAccountsDir] documentDir not exist, path: "_s + support);
  }
  const QString path = QDir(support).filePath(u"accounts"_s);
  ensureDir(path);
  return path;
}

std::optional<QString> PPathDefine::getAccountDir(const QString& name, bool autoCreate) {
  if (name.isEmpty()) {
    VnLogger::warning(u"[pexa_path_define] [getAccountDir] name is empty"_s);
    return std::nullopt;
  }
  if (!isValidStorageSegment(name)) {
    VnLogger::warning(u"[pexa_path_define] [getAccountDir] name is not a folder name: "_s +
                      vn::tool::maskAccountName(name));
    return std::nullopt;
  }
  const QString accounts = getAllAccountsDir();
  if (!QFileInfo(accounts).isDir()) {
    VnLogger::warning(u"[pexa_path_define] [getAccountDir] allAccountsDir not exist, path: "_s + accounts);
  }
  const QString path = QDir(accounts).filePath(name);
  if (autoCreate && !ensureDir(path)) {
    return std::nullopt;
  }
  return path;
}

std::optional<QString> PPathDefine::getAccountBaseFile(const QString& name) {
  return accountFile(u"base"_s, name);
}

std::optional<QString> PPathDefine::getAccountRemoteConfigFile(const QString& name) {
  return accountFile(u"hostConfig"_s, name);
}

std::optional<QString> PPathDefine::getAccountConfigFile() {
  return accountFile(u"config"_s, u"fsCodeData"_s);
}

std::optional<QString> PPathDefine::getSearchHistoryFile(const QString& name) {
  const std::optional<QString> dir = getAccountDir(name);
  if (!dir) {
    return std::nullopt;
  }
  const QString path = QDir(*dir).filePath(u"searchHistory"_s);
  if (!QFileInfo::exists(path)) {
    // A file that cannot be created is still named: the history then starts empty.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.close();
    }
  }
  return path;
}

std::optional<QString> PPathDefine::getAllHostsDir(const QString& name) {
  const std::optional<QString> dir = getAccountDir(name);
  if (!dir) {
    return std::nullopt;
  }
  const QString path = QDir(*dir).filePath(u"hosts"_s);
  if (!ensureDir(path)) {
    return std::nullopt;
  }
  return path;
}

std::optional<QString> PPathDefine::getHostDir(const QString& hostId, const QString& name) {
  if (!isValidStorageSegment(hostId) || !isValidStorageSegment(name)) {
    return std::nullopt;
  }
  const std::optional<QString> hosts = getAllHostsDir(name);
  if (!hosts) {
    return std::nullopt;
  }
  const QString path = QDir(*hosts).filePath(hostId);
  if (!ensureDir(path)) {
    return std::nullopt;
  }
  return path;
}

std::optional<QString> PPathDefine::getHostGeneralFile(const QString& fileName, const QString& hostId,
                                                       const QString& name) {
  const std::optional<QString> dir = getHostDir(hostId, name);
  if (!dir) {
    return std::nullopt;
  }
  return QDir(*dir).filePath(fileName);
}

std::optional<QString> PPathDefine::getHostLoginFile(const QString& hostId, const QString& name) {
  return getHostGeneralFile(u"remote"_s, hostId, name);
}

std::optional<QString> PPathDefine::getHostPortForwardFile(const QString& hostId, const QString& name) {
  return getHostGeneralFile(u"portForward"_s, hostId, name);
}

QCoro::Task<> PPathDefine::enumHistoryAccounts(std::function<QCoro::Task<>(QString baseFile)> callback) {
  const QDir accounts(getAllAccountsDir());
  const QStringList entries =
      accounts.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QString& entry : entries) {
    const QString base = accounts.filePath(entry + u"/base"_s);
    if (QFileInfo(base).isFile()) {
      QCoro::Task<> visit = callback(base);
      co_await std::move(visit);
    }
  }
}

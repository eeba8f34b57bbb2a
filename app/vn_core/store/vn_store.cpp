#include "vn_store.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include "p_store.h"
#include "pexa_map.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString& accountsFolder() {
  static QString folder;
  return folder;
}

const QString kFinalLoginName = u"finalLoginName"_s;
const QString kLastLoginName = u"lastLoginName"_s;

}  // namespace

void VNStore::setAccountsFolder(QString folder) { accountsFolder() = std::move(folder); }

QCoro::Task<> VNStore::setFinalLoginAccName(std::optional<QString> name) {
  if (name && !name->isEmpty()) {
    QCoro::Task<> last = setLastLoginAccName(name);
    co_await std::move(last);
  }
  QCoro::Task<bool> writing = PStore::share().set(kFinalLoginName, std::move(name));
  co_await std::move(writing);
}

QCoro::Task<> VNStore::setLastLoginAccName(std::optional<QString> name) {
  QCoro::Task<bool> writing = PStore::share().set(kLastLoginName, std::move(name));
  co_await std::move(writing);
}

QCoro::Task<std::optional<QString>> VNStore::getFinalLoginAccName() {
  if (std::optional<QString> handedOver = tmpLoadFinalLoginAccName()) co_return handedOver;
  QCoro::Task<std::optional<QString>> reading = PStore::share().get(kFinalLoginName);
  co_return co_await std::move(reading);
}

std::optional<QJsonObject> VNStore::tmpLoadFinalLoginData() {
  if (accountsFolder().isEmpty()) return std::nullopt;
  QFile file(QDir(accountsFolder()).filePath(kFinalLoginName));
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) {
    VnLogger::warning(u"[vn_store] [tmpLoadFinalLoginData] error: FileError: "_s + file.errorString());
    return std::nullopt;
  }
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isObject()) return std::nullopt;
  return document.object();
}

std::optional<QString> VNStore::tmpLoadFinalLoginAccName() {
  const std::optional<QJsonObject> data = tmpLoadFinalLoginData();
  if (!data) return std::nullopt;
  const QJsonValue name = data->value(kFinalLoginName);
  if (!name.isString() || name.toString().isEmpty()) return std::nullopt;
  return name.toString();
}

std::optional<bool> VNStore::tmpLoadIsAutoLogin() {
  const std::optional<QJsonObject> data = tmpLoadFinalLoginData();
  if (!data) return std::nullopt;
  return PexaMap(*data).safeBoolValue(u"isAutoLogin"_s);
}

QCoro::Task<> VNStore::close() {
  QCoro::Task<> closing = PStore::share().close();
  co_await std::move(closing);
}

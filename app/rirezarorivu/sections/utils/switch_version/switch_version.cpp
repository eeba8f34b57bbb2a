#include "switch_version.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

#include <exception>
#include <memory>

#include "switch_version_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<SwitchVersion>& switchVersionSlot() {
  static std::unique_ptr<SwitchVersion> held;
  return held;
}

bool present(const QJsonValue& value) { return !value.toVariant().toString().isEmpty(); }

// An integer, a real number cut to an integer or a text holding an integer; anything else is 0.
int visitTypeOf(const QJsonValue& value) {
  if (value.isDouble()) return static_cast<int>(value.toDouble());
  if (value.isString()) {
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
  }
  return 0;
}

QString loginTypeValue(const QString& loginName) {
  if (loginName == u"admin-wechat"_s) return u"3"_s;
  if (loginName == u"admin-mobile"_s) return u"2"_s;
  if (loginName == u"admin-code"_s) return u"1"_s;
  return u"0"_s;
}

QString recrypt(const QString& controlledText) {
  SwitchVersionServices& services = SwitchVersionServices::hooks();
  if (controlledText.isEmpty()) return {};
  const QString plain = services.decrypt(controlledText, true);
  return plain.isEmpty() ? QString() : services.encrypt(plain, false);
}

}  // namespace

SwitchVersion& SwitchVersion::instance() {
  std::unique_ptr<SwitchVersion>& held = switchVersionSlot();
  if (!held) held.reset(new SwitchVersion());
  return *held;
}

void SwitchVersion::resetForTest() { switchVersionSlot().reset(); }

std::optional<QJsonObject> SwitchVersion::classicHostRecord(const QJsonObject& host) {
  for (const char* key : {"key", "visitPwd", "visitType", "isRememberPwd"}) {
    if (!host.contains(QLatin1String(key))) return std::nullopt;
  }
  const bool hasVisitPwd = present(host.value(u"visitPwd"_s));
  const bool hasWindowsAccount = present(host.value(u"sysName"_s)) && present(host.value(u"sysPwd"_s));
  if (!hasVisitPwd && !present(host.value(u"sysName"_s))) return std::nullopt;
  SwitchVersionServices& services = SwitchVersionServices::hooks();
  QJsonObject record;
  if (hasVisitPwd) record.insert(u"sVerifyCode"_s, recrypt(host.value(u"visitPwd"_s).toString()));
  if (hasWindowsAccount) {
    record.insert(u"sWindowsAcount"_s, services.encrypt(host.value(u"sysName"_s).toString(), false));
    record.insert(u"sVerifyCode"_s, recrypt(host.value(u"sysPwd"_s).toString()));
  }
  record.insert(u"bUsePwd"_s, host.value(u"isRememberPwd"_s));
  record.insert(u"LoginType"_s, hasWindowsAccount ? 0 : hasVisitPwd ? 1 : visitTypeOf(host.value(u"visitType"_s)));
  return record;
}

void SwitchVersion::_putHostRecord(const QString& key, const QString& value) {
  for (auto& entry : _hostRecords) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  _hostRecords.append({key, value});
}

void SwitchVersion::getFileContent(const QString& path) {
  try {
    QFile file(path);
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
      throw std::runtime_error("not a JSON object");
    }
    const QJsonObject host = document.object();
    const std::optional<QJsonObject> record = classicHostRecord(host);
    if (!record) return;
    const QString encryptedKey = host.value(u"key"_s).toString();
    const QString key = encryptedKey.isEmpty() ? QString() : SwitchVersionServices::hooks().decrypt(encryptedKey, true);
    const QByteArray json = QJsonDocument(*record).toJson(QJsonDocument::Compact);
    _putHostRecord(key, QString::fromLatin1(json.toBase64()));
  } catch (const std::exception& error) {
    // The host's file name is its id, never a secret; the account folder is left out.
    VnLogger::error(u"[switch_version] [getFileContent] skip "_s + QFileInfo(path).fileName() + u": "_s +
                    QString::fromUtf8(error.what()));
  }
}

void SwitchVersion::traverseDirectory(const QString& folder) {
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink()) continue;
    if (entry.isDir()) {
      traverseDirectory(entry.filePath());
    } else if (entry.isFile()) {
      getFileContent(entry.filePath());
    }
  }
}

QCoro::Task<> SwitchVersion::syncRemotePasswordToPexaUi() {
  SwitchVersionServices& services = SwitchVersionServices::hooks();
  auto asking = services.accountName();
  const QString account = co_await std::move(asking);
  if (account.isEmpty()) co_return;
  const std::optional<QString> folder = services.hostsDir(account);
  if (!folder || !QFileInfo(*folder).isDir()) co_return;
  traverseDirectory(*folder);
}

QCoro::Task<bool> SwitchVersion::startSwitchVersion() {
  SwitchVersionServices& services = SwitchVersionServices::hooks();
  auto cloudOff = services.switchCloudDiskOff();
  co_await std::move(cloudOff);
  auto finalName = services.finalLoginAccountName();
  const std::optional<QString> name = co_await std::move(finalName);
  _lastAccountName = name.value_or(QString());

  bool allLanded = true;
  const auto write = [&](const QString& section, const QString& key, const QString& value) {
    if (!services.writeConfig(section, key, value)) {
      allLanded = false;
      VnLogger::warning(u"[switch_version] [startSwitchVersion] not handed over: "_s + section + u"/"_s + key);
    }
  };
  write(u"base"_s, u"login_type"_s, loginTypeValue(services.loginType()));
  const QMap<QString, QString> tokens = services.tokenMap();
  const auto encrypted = [&](const QString& key) {
    const QString value = tokens.value(key);
    return value.isEmpty() ? QString() : services.encrypt(value, false);
  };
  write(u"base"_s, u"access_token"_s, encrypted(u"access_token"_s));
  write(u"base"_s, u"refresh_token"_s, encrypted(u"refresh_token"_s));
  write(u"base"_s, u"expire_time"_s, tokens.value(u"expire_time"_s));
  write(u"base"_s, u"last_account"_s, _lastAccountName);
  write(u"base"_s, u"auto_account"_s, _lastAccountName);
  write(u"base"_s, u"autologin"_s, services.autoLogin() ? u"1"_s : u"0"_s);

  auto hosts = syncRemotePasswordToPexaUi();
  co_await std::move(hosts);
  for (const auto& [key, value] : _hostRecords) write(u"host_info_record"_s, key, value);
  co_return allLanded;
}

QCoro::Task<> SwitchVersion::windowsSwitchVersion() {
  bool started = false;
  try {
    auto start = SwitchVersionServices::hooks().startUiShell();
    started = co_await std::move(start);
  } catch (const std::exception& error) {
    // The service already switched: the app leaves whatever the shell helper answered.
    VnLogger::error(u"[switch_version] [windowsSwitchVersion] ui shell start failed: "_s + QString::fromUtf8(error.what()));
  }
  VnLogger::info(u"[switch_version] [windowsSwitchVersion] ui shell started: "_s + (started ? u"true"_s : u"false"_s));
  auto leaving = exitApp();
  co_await std::move(leaving);
}

QCoro::Task<> SwitchVersion::exitApp() {
  auto leaving = SwitchVersionServices::hooks().exitApp();
  co_await std::move(leaving);
}

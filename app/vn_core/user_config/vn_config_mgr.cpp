#include "vn_config_mgr.h"

#include <QtCore/QCborArray>
#include <QtCore/QCryptographicHash>

#include <exception>
#include <memory>

#include "user_config_v2_request.h"
#include "verify_check_code_request.h"
#include "verify_login_pwd_request.h"
#include "verify_send_code_request.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool answeredWith(const PHttpResponse& response, int status) {
  return response.statusCode.value_or(0) == status;
}

}  // namespace

VNConfigMgr& VNConfigMgr::share() {
  static VNConfigMgr instance;
  return instance;
}

QCoro::Task<std::optional<UserConfigPayload>> VNConfigMgr::loadConfig(QList<ModuleName> modules,
                                                                      ConfigModuleType moduleType) {
  QStringList names;
  for (const ModuleName module : modules) names << wireName(module);
  auto request = std::make_shared<UserConfigV2Request>(
      QCborMap{{u"type"_s, name(moduleType)}, {u"modules"_s, names.join(u',')}},
      UserConfigV2Type::read);
  std::optional<UserConfigPayload> payload;
  try {
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    const PHttpResponse response = co_await firing;
    if (answeredWith(response, 200)) {
      const std::optional<QCborMap> json = response.jsonData();
      if (json) payload = UserConfigPayload::fromJson(*json);
    }
  } catch (...) {
    payload.reset();
  }
  co_return payload;
}

QCoro::Task<bool> VNConfigMgr::setConfig(QList<ConfigModule> modules) {
  QCborArray list;
  for (const ConfigModule& module : modules) list.append(module.toJson());
  auto request = std::make_shared<UserConfigV2Request>(QCborMap{{u"configurations"_s, list}},
                                                       UserConfigV2Type::write);
  bool stored = false;
  try {
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    const PHttpResponse response = co_await firing;
    stored = answeredWith(response, 200);
  } catch (...) {
    stored = false;
  }
  co_return stored;
}

QCoro::Task<std::variant<QCborMap, VerifyError>> VNConfigMgr::verifyContactSendCode(
    QString checksum, QString method, QString target, QString time) {
  auto request = std::make_shared<vn::rc_config::VerifySendCodeRequest>(
      std::move(checksum), std::move(method), std::move(target), std::move(time));
  std::variant<QCborMap, VerifyError> result = VerifyError{};
  try {
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    const PHttpResponse response = co_await firing;
    if (answeredWith(response, 200)) {
      result = response.data.isMap() ? response.data.toMap() : response.jsonData().value_or(QCborMap());
    } else {
      VerifyError error;
      error.response = response;
      result = error;
    }
  } catch (...) {
    result = VerifyError::fromError(std::current_exception());
  }
  co_return result;
}

QCoro::Task<std::optional<VerifyError>> VNConfigMgr::verifyContactCheckCode(QString checkcode,
                                                                            QString method,
                                                                            QString target) {
  auto request = std::make_shared<vn::rc_config::VerifyCheckCodeRequest>(
      std::move(checkcode), std::move(method), std::move(target));
  std::optional<VerifyError> result;
  try {
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    const PHttpResponse response = co_await firing;
    if (!answeredWith(response, 204)) {
      VerifyError error;
      error.response = response;
      result = error;
    }
  } catch (...) {
    result = VerifyError::fromError(std::current_exception());
  }
  co_return result;
}

QCoro::Task<bool> VNConfigMgr::verifyLoginPassword(QString account, QString password) {
  const QString passwordMd5 = QString::fromLatin1(
      QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
  auto request =
      std::make_shared<vn::rc_config::VerifyLoginPwdRequest>(std::move(account), passwordMd5);
  bool matched = false;
  try {
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    const PHttpResponse response = co_await firing;
    matched = answeredWith(response, 200);
  } catch (...) {
    matched = false;
  }
  co_return matched;
}

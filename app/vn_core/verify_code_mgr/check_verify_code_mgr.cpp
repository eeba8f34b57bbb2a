#include "check_verify_code_mgr.h"

#include <QtCore/QCryptographicHash>

#include <exception>
#include <memory>
#include <stdexcept>

#include "install_settings.h"
#include "p_http_error.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "weak_code_check_request.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void logStatus(int status) {
  VnLogger::error(u"[CheckVerifyCodeRequest] [checkVerifyCode] request failed with status: "_s +
                  QString::number(status));
}

// Whether an answer found the hash: a non-empty "code_hash" text. Throws for what is not an
// object or a "code_hash" that is neither text nor absent.
bool foundInAnswer(const PHttpResponse& response) {
  if (!response.data.isMap()) throw std::invalid_argument("the answer is not an object");
  const QCborValue hash = response.data.toMap().value(u"code_hash"_s);
  if (hash.isUndefined() || hash.isNull()) return false;
  if (!hash.isString()) throw std::invalid_argument("code_hash is not a text");
  return !hash.toString().isEmpty();
}

}  // namespace

CheckVerifyCodeMgr& CheckVerifyCodeMgr::share() {
  static CheckVerifyCodeMgr instance;
  return instance;
}

QString CheckVerifyCodeMgr::codeHash(const QString& code) {
  const QString salt = vn::platform::installSetting(u"weak_code"_s, u"salt"_s);
  return QString::fromLatin1(QCryptographicHash::hash((salt + code + salt).toUtf8(), QCryptographicHash::Md5).toHex());
}

QCoro::Task<bool> CheckVerifyCodeMgr::checkVerifyCode(QString code) {
  try {
    auto sending = VNHttp::share().fire(std::make_shared<vn::weak_code::CheckVerifyCodeRequest>(codeHash(code)));
    const PHttpResponse response = co_await std::move(sending);
    if (!response.isSuccessful()) {
      logStatus(response.statusCode.value_or(0));
      co_return true;
    }
    co_return foundInAnswer(response);
  } catch (const PHttpError& error) {
    // An answer other than 2xx; -1 is no answer at all.
    if (error.code > 0) logStatus(error.code);
    co_return true;
  } catch (const std::exception&) {
    co_return true;
  }
}

#include "login_register.h"

#include <QtCore/QCborMap>

#include "p_http_response.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace login_register {

LoginError invalidAuthCodeError() {
  PHttpResponse response;
  response.statusCode = -1;
  response.data = QCborMap{{u"code"_s, -1}, {u"message"_s, u"无效授权码"_s}};
  return {LoginErrorType::other, response};
}

QCoro::Task<std::optional<LoginError>> autoRegisterBy3rdAuthCode(QVariantMap authorize,
                                                                 QString terminalName) {
  const QVariant code = authorize.value(u"code"_s);
  if (!code.isValid() || code.isNull()) co_return invalidAuthCodeError();
  const QVariantMap params{{u"account"_s, u""_s},
                           {u"accounttype"_s, u"pexk"_s},
                           {u"mobile"_s, QVariant()},
                           {u"code"_s, QVariant()},
                           {u"authorize"_s, authorize},
                           {u"verifytype"_s, u"internal"_s}};
  VNAccountMgr& manager = VNAccountMgr::share();
  const bool registered = co_await manager.autoRegisterBy3rdAuthCode(params, std::move(terminalName));
  if (registered) co_return std::nullopt;
  co_return manager.error();
}

}  // namespace login_register

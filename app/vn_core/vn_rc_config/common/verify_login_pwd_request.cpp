#include "verify_login_pwd_request.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::rc_config {

VerifyLoginPwdRequest::VerifyLoginPwdRequest(QString account, QString passwordMd5)
    : _account(std::move(account)), _passwordMd5(std::move(passwordMd5)) {}

QString VerifyLoginPwdRequest::getPath() const { return u"/password/verification"_s; }

std::optional<QCborMap> VerifyLoginPwdRequest::getParams() const {
  return QCborMap{{u"account"_s, _account},
                  {u"password"_s, _passwordMd5},
                  {u"ismd5"_s, true},
                  {u"type"_s, u"password"_s}};
}

}  // namespace vn::rc_config

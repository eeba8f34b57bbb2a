#include "check_verify_code_request.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::verify_code {

CheckVerifyCodeRequest::CheckVerifyCodeRequest(QString clientId, bool byPhone, QString account, QString code)
    : _clientId(std::move(clientId)), _byPhone(byPhone), _account(std::move(account)), _code(std::move(code)) {}

QString CheckVerifyCodeRequest::getPath() const { return u"/twice/checkcode"_s; }

std::optional<QCborMap> CheckVerifyCodeRequest::getParams() const {
  return QCborMap{{u"client_id"_s, _clientId},
                  {u"method"_s, _byPhone ? u"mobile"_s : u"email"_s},
                  {u"account"_s, _account},
                  {u"code"_s, _code}};
}

}  // namespace vn::verify_code

#include "verify_check_code_request.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::rc_config {

VerifyCheckCodeRequest::VerifyCheckCodeRequest(QString checkcode, QString method, QString target)
    : _checkcode(std::move(checkcode)), _method(std::move(method)), _target(std::move(target)) {}

QString VerifyCheckCodeRequest::getPath() const { return u"/users/verify/check-code"_s; }

std::optional<QCborMap> VerifyCheckCodeRequest::getParams() const {
  return QCborMap{{u"checkcode"_s, _checkcode}, {u"method"_s, _method}, {u"target"_s, _target}};
}

}  // namespace vn::rc_config

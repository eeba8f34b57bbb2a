#include "verify_send_code_request.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::rc_config {

VerifySendCodeRequest::VerifySendCodeRequest(QString checksum, QString method, QString target,
                                             QString time)
    : _checksum(std::move(checksum)),
      _method(std::move(method)),
      _target(std::move(target)),
      _time(std::move(time)) {}

QString VerifySendCodeRequest::getPath() const { return u"/users/verify/send-code"_s; }

std::optional<QCborMap> VerifySendCodeRequest::getParams() const {
  return QCborMap{{u"checksum"_s, _checksum},
                  {u"method"_s, _method},
                  {u"target"_s, _target},
                  {u"time"_s, _time},
                  {u"brand_id"_s, kBrandId}};
}

}  // namespace vn::rc_config

#include "verify_code_send_code_request.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::verify_code {

VerifySendCodeRequest::VerifySendCodeRequest(QString clientId, bool byPhone, bool withCount)
    : _clientId(std::move(clientId)), _byPhone(byPhone), _withCount(withCount) {}

QString VerifySendCodeRequest::getPath() const { return u"/twice/sendcode"_s; }

std::optional<QCborMap> VerifySendCodeRequest::getParams() const {
  return QCborMap{{u"client_id"_s, _clientId},
                  {u"method"_s, _byPhone ? u"mobile"_s : u"email"_s},
                  {u"with_count"_s, _withCount}};
}

}  // namespace vn::verify_code

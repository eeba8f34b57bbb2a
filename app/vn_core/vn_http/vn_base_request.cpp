#include "vn_base_request.h"

using namespace Qt::Literals::StringLiterals;

QCborMap VNBaseRequest::extraMap() const {
  return {{u"accessTokenSupport"_s, accessTokenSupport()},
          {u"forbidRefreshToken"_s, forbidRefreshToken()}};
}

#include "config_rpc/delete_share_url_request.h"

using namespace Qt::Literals::StringLiterals;

std::optional<QCborMap> DeleteShareUrlRequest::getParams() const {
  return QCborMap{{u"code"_s, _code},
                  {u"auth"_s, _auth},
                  {u"client"_s, u"VNRC_WINDOWS"_s},
                  {u"version"_s, _version},
                  {u"remoteid"_s, _remoteid}};
}

#include "extend_screen_request.h"

#include <QtCore/QCborMap>

#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<QString()>& clientIdSource() {
  static std::function<QString()> source;
  return source;
}

QString currentClientId() {
  if (clientIdSource()) return clientIdSource()();
  return VNAccountMgr::share().clientId().value_or(QString());
}

}  // namespace

ExtendScreenRequest::ExtendScreenRequest(QString controlClientId, QString fastcode, qint64 nowSeconds, QString seed)
    : _controlClientId(std::move(controlClientId)),
      _fastcode(std::move(fastcode)),
      _nowSeconds(nowSeconds),
      _seed(std::move(seed)) {}

HttpBody ExtendScreenRequest::requestBody() const {
  // A map keeps its keys in insertion order, and the back end reads them in this order.
  QCborMap body;
  body.insert(u"client_id"_s, currentClientId());
  body.insert(u"control_client_id"_s, _controlClientId);
  body.insert(u"fastcode"_s, _fastcode);
  body.insert(u"now_time"_s, _nowSeconds);
  body.insert(u"seed"_s, _seed);
  return HttpBody(QCborValue(body));
}

void ExtendScreenRequest::setClientIdSource(std::function<QString()> source) { clientIdSource() = std::move(source); }

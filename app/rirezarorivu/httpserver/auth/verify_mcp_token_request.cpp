#include "verify_mcp_token_request.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {

std::atomic<qint64> verifyDeadlineMs{15'000};

}  // namespace

VerifyMcpTokenRequest::VerifyMcpTokenRequest(QString apiToken, QString clientId, QString accessToken, QString path,
                                             QString method)
    : _apiToken(std::move(apiToken)),
      _clientId(std::move(clientId)),
      _accessToken(std::move(accessToken)),
      _path(std::move(path)),
      _method(std::move(method)) {}

QString VerifyMcpTokenRequest::getPath() const { return u"/keyguard/v1/tokenverify"_s; }

QCborMap VerifyMcpTokenRequest::getHeaders() const {
  QCborMap headers{{u"X-Ca-Api-Token"_s, _apiToken}, {u"Ex-ClientId"_s, _clientId}};
  if (!_accessToken.isEmpty()) headers.insert(u"Authorization"_s, QString(u"Bearer "_s + _accessToken));
  return headers;
}

HttpBody VerifyMcpTokenRequest::requestBody() const {
  // A CBOR map keeps its keys in insertion order: "method", then "path".
  return HttpBody(QCborValue(QCborMap{{u"method"_s, _method}, {u"path"_s, _path}}));
}

qint64 VerifyMcpTokenRequest::deadline() { return verifyDeadlineMs.load(); }
void VerifyMcpTokenRequest::setDeadline(qint64 ms) { verifyDeadlineMs.store(ms); }

#include "hardware_api_request.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QUrl>

#include <utility>

#include "hardware_json.h"

using namespace Qt::Literals::StringLiterals;

HardwareApiRequest::HardwareApiRequest(HttpMethod method, HostType host, QString path, QCborMap params,
                                       BodyKind bodyKind, QCborMap jsonBody)
    : _params(std::move(params)),
      _method(method),
      _host(host),
      _path(std::move(path)),
      _bodyKind(bodyKind),
      _jsonBody(std::move(jsonBody)) {}

std::optional<QCborMap> HardwareApiRequest::getParams() const {
  if (_params.isEmpty()) return std::nullopt;
  return _params;
}

HttpBody HardwareApiRequest::requestBody() const {
  switch (_bodyKind) {
    case BodyKind::form:
      return HttpBody(QCborValue(QString::fromUtf8(hardwareFormBody(_params))));
    case BodyKind::json:
      return HttpBody(QCborValue(_jsonBody));
    case BodyKind::none:
      break;
  }
  return {};
}

std::optional<QString> HardwareApiRequest::getContentType() const {
  if (_bodyKind == BodyKind::form) return u"application/x-www-form-urlencoded"_s;
  if (_bodyKind == BodyKind::json) return u"application/json"_s;
  return std::nullopt;
}

QByteArray hardwareFormBody(const QCborMap& params) {
  QByteArrayList pairs;
  for (auto it = params.cbegin(); it != params.cend(); ++it) {
    pairs.append(QUrl::toPercentEncoding(vn::hardware_json::textOf(it.key())) + '=' +
                 QUrl::toPercentEncoding(vn::hardware_json::textOf(it.value())));
  }
  return pairs.join('&');
}

#include "auth_code_request.h"

#include <QtCore/QCborValue>
#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

AuthCodeRequest::AuthCodeRequest(AuthToken token, QString action, QString code)
    : _token(std::move(token)), _action(std::move(action)), _code(std::move(code)) {}

std::optional<QCborMap> AuthCodeRequest::getParams() const {
  return QCborMap{{QStringLiteral("action"), _action}, {QStringLiteral("code"), _code}};
}

QString qrcodePathSegment(const QString& id) {
  return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool isQrcodePathSegment(const QString& id) { return !id.isEmpty() && id != u"."_s && id != u".."_s; }

HttpBody QrcodeWebRequest::requestBody() const { return HttpBody(QCborValue(QStringLiteral("{}"))); }

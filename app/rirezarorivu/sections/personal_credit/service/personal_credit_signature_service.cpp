#include "personal_credit_signature_service.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <utility>

using namespace Qt::Literals::StringLiterals;

std::optional<QString> Md5PersonalCreditSignatureService::sign(const QString& clientId,
                                                               const QString& clientSecret) const {
  if (clientId.isEmpty() || clientSecret.isEmpty()) return std::nullopt;
  const QByteArray joined = clientId.toUtf8() + clientSecret.toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Md5).toHex());
}

PersonalCreditConnectAdapter::PersonalCreditConnectAdapter(
    std::shared_ptr<const PersonalCreditSignatureService> signature, ClientSecretProvider clientSecret)
    : _signature(std::move(signature)), _clientSecret(std::move(clientSecret)) {}

std::optional<QString> PersonalCreditConnectAdapter::buildConnectParamsJson(const PersonalCreditLoginInfo& login) const {
  const std::optional<PersonalCreditClientSecret> secret = _clientSecret ? _clientSecret() : std::nullopt;
  if (!secret || !secret->isValid() || !_signature) return std::nullopt;
  const std::optional<QString> signature = _signature->sign(secret->clientId, secret->clientSecret);
  if (!signature || signature->isEmpty()) return std::nullopt;
  // The members in this order: the hosts read the text as it is written.
  QByteArray json = R"({"credit_version":"2","is_credit_apply":"0","credit_signature":)";
  json += QJsonDocument(QJsonObject{{u"v"_s, *signature}}).toJson(QJsonDocument::Compact).mid(5).chopped(1);
  if (login.key && !login.key->isEmpty()) {
    json += R"(,"credit_key":)";
    json += QJsonDocument(QJsonObject{{u"v"_s, *login.key}}).toJson(QJsonDocument::Compact).mid(5).chopped(1);
  }
  json += '}';
  return QString::fromUtf8(json);
}

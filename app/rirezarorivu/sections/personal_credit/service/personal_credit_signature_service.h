#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "personal_credit_records.h"

// Proves this PC's client registration to a host.
class PersonalCreditSignatureService {
 public:
  virtual ~PersonalCreditSignatureService() = default;
  // None when either text is empty.
  virtual std::optional<QString> sign(const QString& clientId, const QString& clientSecret) const = 0;
};

// The signature the express login and the hosts expect: MD5 of the client id immediately followed
// by the secret, as 32 lowercase hexadecimal characters. It is never logged.
class Md5PersonalCreditSignatureService final : public PersonalCreditSignatureService {
 public:
  std::optional<QString> sign(const QString& clientId, const QString& clientSecret) const override;
};

// Builds the signed connect parameters of a personal-authorisation connect.
class PersonalCreditConnectAdapter {
 public:
  using ClientSecretProvider = std::function<std::optional<PersonalCreditClientSecret>()>;

  PersonalCreditConnectAdapter(std::shared_ptr<const PersonalCreditSignatureService> signature,
                               ClientSecretProvider clientSecret);

  // {"credit_version":"2","is_credit_apply":"0","credit_signature":…[,"credit_key":…]}; none
  // without a valid client secret or a signature.
  std::optional<QString> buildConnectParamsJson(const PersonalCreditLoginInfo& login) const;

 private:
  std::shared_ptr<const PersonalCreditSignatureService> _signature;
  ClientSecretProvider _clientSecret;
};

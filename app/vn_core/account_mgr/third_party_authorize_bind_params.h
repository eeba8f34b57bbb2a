#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

// The records the account back end takes to register or bind an account from an external
// provider's sign-in. Each `fromJson` throws std::invalid_argument naming the key when a required
// key is missing or of the wrong kind, so a caller can drop the message as unusable.

struct FullName {
  QString familyName;
  QString givenName;

  static FullName fromJson(const QCborMap& json);
  QCborMap toJson() const;
};

// The mini-program user information; every key is required.
struct MpUserinfo {
  QString avatarurl;
  QString city;
  QString country;
  qint64 gender = 0;
  QString language;
  QString nickname;
  QString province;

  static MpUserinfo fromJson(const QCborMap& json);
  QCborMap toJson() const;
};

// The external provider's authorisation ("type" is the provider, for example "wechat").
struct Authorize {
  std::optional<QString> authorizationCode;
  std::optional<QString> code;
  std::optional<QString> email;
  bool exclusive = false;
  std::optional<FullName> fullName;
  std::optional<QString> identityToken;
  std::optional<MpUserinfo> mpUserinfo;
  QString type;
  std::optional<QString> userID;

  static Authorize fromJson(const QCborMap& json);
  // "exclusive" first, then the back end's order; absent fields are left out.
  QCborMap toJson() const;
};

struct ThirdPartyAuthorizeBindParams {
  std::optional<QString> account;
  Authorize authorize;
  std::optional<QString> code;
  std::optional<QString> mobile;
  QString verifytype;
  std::optional<QString> accounttype;

  // Keys other than the six are dropped; null counts as absent.
  static ThirdPartyAuthorizeBindParams fromJson(const QCborMap& json);
  // "code" goes only together with "mobile" (the back end reads it as the mobile's verification
  // code); an empty "accounttype" is left out.
  QCborMap toJson() const;
};

#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

// What a profile update changes; the wire value is the name.
enum class UserInfoUpdateType { bindmobile, bindemail, mobile, email, password, outhbindmobile };

QString toWireValue(UserInfoUpdateType type);
// Throws std::invalid_argument naming the supported values for anything else.
UserInfoUpdateType userInfoUpdateTypeFromWire(const QString& value);

struct UserInfoUpdateParams {
  UserInfoUpdateType type = UserInfoUpdateType::mobile;
  std::optional<QString> bindemail;
  std::optional<QString> bindmobile;
  std::optional<QString> code;
  std::optional<QString> email;
  std::optional<QString> isforcible;
  std::optional<qint64> isinitpw;
  std::optional<QString> mobile;
  std::optional<QString> outhbindmobile;
  std::optional<QString> password;

  // Throws std::invalid_argument for a missing or unknown "type" or a value of the wrong kind.
  static UserInfoUpdateParams fromJson(const QCborMap& json);
  // "type" first, then each present value.
  QCborMap toJson() const;
};

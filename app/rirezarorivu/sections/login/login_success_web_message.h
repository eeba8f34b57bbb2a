#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

#include "auth_token.h"

// The account the page signed in with; only its name is read.
struct LoginInfo {
  QString account;
};

// What the web sign-in page posts once a sign-in succeeded.
struct LoginSuccessWebMessage {
  AuthToken auth;
  bool autoLogin = false;
  LoginInfo loginInfo;
  QString webLoginType;

  // Absent when the payload is not a JSON object: the caller treats that as no sign-in. Wrong
  // types of single fields fall back to their defaults.
  static std::optional<LoginSuccessWebMessage> fromJson(const QJsonValue& payload);
};

/*
 * Checks how the JSON a web page sends after a sign-in becomes a LoginSuccessWebMessage. A payload
 * that is not an object gives no message at all, while an object gives one even if its fields have
 * the wrong type.
 */
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "login_success_web_message.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(LoginSuccessWebMessage, NonObjectPayloadIsNoSignIn) {
  // The text "{}" is a JSON string here and is not parsed into an object.
  EXPECT_FALSE(LoginSuccessWebMessage::fromJson(QJsonValue(u"{}"_s)));
  EXPECT_FALSE(LoginSuccessWebMessage::fromJson(QJsonArray{1}));
  EXPECT_FALSE(LoginSuccessWebMessage::fromJson(QJsonValue()));
}

TEST(LoginSuccessWebMessage, AutoLoginIsReadLeniently) {
  // Numbers count as true when not zero, also when written as text, as in "2" and "0". Words are
  // matched without regard to case; null and an object read as false.
  const QList<QPair<QJsonValue, bool>> cases = {
      {true, true},       {false, false},       {1, true},          {0, false},        {u"TRUE"_s, true},
      {u"Yes"_s, true},   {u"2"_s, true},       {u"0"_s, false},    {u"no"_s, false},  {QJsonValue(), false},
      {QJsonObject{}, false},
  };
  for (const auto& [value, expected] : cases) {
    const auto message = LoginSuccessWebMessage::fromJson(QJsonObject{{u"autoLogin"_s, value}});
    ASSERT_TRUE(message);
    EXPECT_EQ(message->autoLogin, expected) << QJsonDocument(QJsonObject{{u"v"_s, value}}).toJson().toStdString();
  }
}

TEST(LoginSuccessWebMessage, ReadsTokenAccountAndTypeAndToleratesWrongTypes) {
  const auto message = LoginSuccessWebMessage::fromJson(QJsonObject{
      {u"auth"_s, QJsonObject{{u"access_token"_s, u"at"_s}, {u"refresh_token"_s, u"rt"_s}}},
      {u"loginInfo"_s, QJsonObject{{u"account"_s, u"a"_s}}},
      {u"webLoginType"_s, u"password"_s}});
  ASSERT_TRUE(message);
  EXPECT_EQ(message->auth.accessToken(), u"at"_s);
  EXPECT_EQ(message->loginInfo.account, u"a"_s);
  EXPECT_EQ(message->webLoginType, u"password"_s);

  // Text and a number stand where objects belong, and an array where text belongs; each field
  // falls back to empty.
  const auto odd = LoginSuccessWebMessage::fromJson(
      QJsonObject{{u"auth"_s, u"x"_s}, {u"loginInfo"_s, 3}, {u"webLoginType"_s, QJsonArray{}}});
  ASSERT_TRUE(odd);
  EXPECT_TRUE(odd->auth.accessToken().isEmpty());
  EXPECT_TRUE(odd->loginInfo.account.isEmpty());
  EXPECT_TRUE(odd->webLoginType.isEmpty());
}

}  // namespace

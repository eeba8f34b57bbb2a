#include <gtest/gtest.h>

#include <stdexcept>

#include "jwt_fixture.h"
#include "log_mask_utils.h"

using namespace Qt::Literals::StringLiterals;

TEST(LogMaskUtils, MasksAccountNamesByLength) {
  const struct {
    QString name;
    QString masked;
  } cases[] = {
      {u""_s, u"<empty>"_s},        {u"a"_s, u"a***"_s},          {u"abcd"_s, u"a***"_s},
      {u"abcde"_s, u"ab***de"_s},   {u"abcdef"_s, u"ab***ef"_s},
      {u"alice@example.com"_s, u"al***om"_s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogMaskUtils::maskAccountName(c.name), c.masked) << c.name.toStdString();
  }
}

TEST(LogMaskUtils, AccessTokenShowsLengthValidityAndExpiryOnly) {
  EXPECT_EQ(LogMaskUtils::formatAccessToken(u""_s), u"accessToken=<empty>"_s);

  const QString garbage = u"not-a-jwt-at-all"_s;
  const QString text = LogMaskUtils::formatAccessToken(garbage);
  EXPECT_TRUE(text.startsWith(u"accessToken(len=16, valid=false, exp=0, remains=-"_s))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(u")s"_s));

  const QString token = makeToken(R"({"iss":"secret-user","exp":4102444800})");
  const QString masked = LogMaskUtils::formatAccessToken(token);
  EXPECT_TRUE(masked.startsWith(u"accessToken(len="_s + QString::number(token.size()) +
                                u", valid=true, exp=4102444800, remains="_s))
      << masked.toStdString();
  EXPECT_FALSE(masked.contains(u"secret"_s));
  EXPECT_FALSE(masked.contains(token.section(u'.', 1, 1)));
}

TEST(LogMaskUtils, RefreshTokenShowsItsLengthOnly) {
  EXPECT_EQ(LogMaskUtils::formatRefreshToken(u""_s), u"refreshToken=<empty>"_s);
  const QString token(64, u'x');
  EXPECT_EQ(LogMaskUtils::formatRefreshToken(token), u"refreshToken(len=64)"_s);
}

TEST(LogMaskUtils, FormatsErrorsWithTheirTypeName) {
  EXPECT_EQ(LogMaskUtils::formatError(static_cast<const std::exception*>(nullptr)), u"<null>"_s);
  EXPECT_EQ(LogMaskUtils::formatError(std::exception_ptr{}), u"<null>"_s);
  const std::runtime_error error("disk full");
  EXPECT_EQ(LogMaskUtils::formatError(&error, u"trace"_s), u"std::runtime_error: disk full"_s);
  EXPECT_EQ(LogMaskUtils::formatError(std::make_exception_ptr(std::out_of_range("idx"))),
            u"std::out_of_range: idx"_s);
}

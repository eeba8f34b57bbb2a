// The access-password rule, the unattended-access method check and the contact masks.

#include <QtCore/QCryptographicHash>

#include <gtest/gtest.h>

#include "account_utils.h"
#include "app_localizations.h"
#include "l10n.h"
#include "localization_scope.h"
#include "user_verification_form.h"
#include "verify_method_availability.h"
#include "visit_password_rule.h"

using namespace Qt::Literals::StringLiterals;

// The length is judged before the character classes: "aB1!x" mixes four kinds but has five
// characters, so it is too short, while "aaaaaa" is long enough and fails on its single class.
TEST(VisitPasswordRuleTest, RefusesShortAndSingleClassPasswords) {
  // No value in `expected` means that the password is accepted.
  struct Case {
    QString password;
    std::optional<VisitPasswordError> expected;
  };
  const Case cases[] = {
      {u""_s, VisitPasswordError::tooShort},
      {u"abcde"_s, VisitPasswordError::tooShort},
      {u"aB1!x"_s, VisitPasswordError::tooShort},
      {u"aaaaaa"_s, VisitPasswordError::charTypes},
      {u"AAAAAA"_s, VisitPasswordError::charTypes},
      {u"111111"_s, VisitPasswordError::charTypes},
      {u"!!!!!!"_s, VisitPasswordError::charTypes},
      {u"abcABC"_s, std::nullopt},
      {u"abc123"_s, std::nullopt},
      {u"1!1!1!"_s, std::nullopt},
      // Parentheses are outside the symbols-only class.
      {u"(((((("_s, std::nullopt},
      // A line break is no character of the pattern's tail.
      {u"abc\n123"_s, VisitPasswordError::charTypes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password.toStdString());
    EXPECT_EQ(VisitPasswordRule::validate(c.password), c.expected);
  }
  // The messages depend on the current locale, so English is set for the rest of the test.
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  EXPECT_EQ(VisitPasswordErrorMessage::message(VisitPasswordError::tooShort, l10n()), u"Enter 6+ character password"_s);
  EXPECT_EQ(VisitPasswordErrorMessage::message(VisitPasswordError::charTypes, l10n()),
            u"At least 2 types: digits/letters/symbols"_s);
}

TEST(VisitPasswordRuleTest, AllowsWordCharactersAndTheThirtySymbolsOnly) {
  const QString allowed = u"aZ09_!@#$%^&*(),.?\":{}|<>=+\\/;~`[]-"_s;
  // Five word characters, a Z 0 9 and the underscore, and the thirty symbols. The count guards the
  // list against a symbol lost in editing.
  ASSERT_EQ(allowed.size(), 5 + 30);
  // Each character is matched alone, so that a refused one cannot hide among accepted neighbours.
  for (const QChar c : allowed) {
    EXPECT_TRUE(VisitPasswordRule::allowedCharacters().match(QString(c)).hasMatch()) << QString(c).toStdString();
  }
  // Letters outside ASCII are refused along with blanks and the apostrophe.
  for (const QString& c : {u" "_s, u"'"_s, u"é"_s, u"中"_s, u"\t"_s}) {
    EXPECT_FALSE(VisitPasswordRule::allowedCharacters().match(c).hasMatch()) << c.toStdString();
  }
}

TEST(VerifyMethodAvailabilityTest, AWindowsAccountCountsOnlyWithItsPassword) {
  EXPECT_FALSE(VerifyMethodAvailability{}.hasAnyMethod());
  // Fields that are not named stay false, so each line tests just the settings it lists.
  EXPECT_FALSE((VerifyMethodAvailability{.useSystemUser = true}).hasAnyMethod());
  EXPECT_TRUE((VerifyMethodAvailability{.useSystemUser = true, .curUserHavePwd = true}).hasAnyMethod());
  // A password by itself opens nothing while the system account is not in use.
  EXPECT_FALSE((VerifyMethodAvailability{.curUserHavePwd = true}).hasAnyMethod());
  EXPECT_TRUE((VerifyMethodAvailability{.useCustomPassword = true}).hasAnyMethod());
  EXPECT_TRUE((VerifyMethodAvailability{.useAppAuth = true}).hasAnyMethod());
}

TEST(AccountUtilsTest, MasksTheMiddleOfNumbersAndTheNameOfAddresses) {
  EXPECT_EQ(AccountUtils::maskPhoneNumber(u"13812345678"_s), u"138****5678"_s);
  // Three digits stay and the next four are masked, so of seven digits none is left to show after
  // the stars.
  EXPECT_EQ(AccountUtils::maskPhoneNumber(u"1234567"_s), u"123****"_s);
  // Six digits are too few for that pattern and come back unchanged.
  EXPECT_EQ(AccountUtils::maskPhoneNumber(u"123456"_s), u"123456"_s);
  EXPECT_EQ(AccountUtils::maskPhoneNumber(u""_s), u""_s);
  EXPECT_EQ(AccountUtils::maskEmail(u"abcdef@x.com"_s), u"abc***@x.com"_s);
  // The name keeps three characters at most: "abcd" gets one star and "abc" gets none.
  EXPECT_EQ(AccountUtils::maskEmail(u"abcd@x.com"_s), u"abc*@x.com"_s);
  EXPECT_EQ(AccountUtils::maskEmail(u"abc@x.com"_s), u"abc@x.com"_s);
  // Without an at sign there is no name to mask, and the text is returned as it is.
  EXPECT_EQ(AccountUtils::maskEmail(u"no-at-sign"_s), u"no-at-sign"_s);
}

TEST(SendCodeChecksumTest, HashesTheKeyTheMethodAndTheHashOfTargetAndTime) {
  // The target and the time are joined without a separator, "13812345678" followed by
  // "1700000000".
  const QString inner = QString::fromLatin1(
      QCryptographicHash::hash("138123456781700000000", QCryptographicHash::Md5).toHex());
  const QString expected = QString::fromLatin1(
      QCryptographicHash::hash((u"key-of-15-chars"_s + u"mobile"_s + inner).toUtf8(), QCryptographicHash::Md5).toHex());
  EXPECT_EQ(UserVerificationForm::sendCodeChecksum(u"key-of-15-chars"_s, u"mobile"_s, u"13812345678"_s,
                                                   u"1700000000"_s),
            expected);
  // Only the length of the configured key is checked.
  EXPECT_EQ(UserVerificationForm::sendCodeKey().size(), 15);
}

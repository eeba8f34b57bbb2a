// The agreement line's wordings and links: the phone maker's terms only for its sign-in kind, its
// dark-look address, and a tapped link opening the installation's address.

#include <QtTest/QTest>

#include "i_read_user_agreement_widget.h"
#include "install_settings.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "opened_addresses.h"
#include "text/multi_l10n_widget.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture for the agreement line. The English locale is a member, so it is in force before a test
// makes its first line and the wordings can be compared literally.
class AgreementLineTest : public vn::kit::test::KitTest {
 protected:
  IReadUserAgreementWidget* make(ReadText type, LoginType kind) {
    auto* line = new IReadUserAgreementWidget({.type = type, .loginType = kind}, root());
    line->setGeometry(0, 0, 380, 60);
    return line;
  }
  // Reduces the links to their keys in display order, so a comparison catches a missing, an extra
  // and a misplaced link alike.
  static QStringList keys(const IReadUserAgreementWidget* line) {
    QStringList result;
    for (const auto& link : line->links()) result << link.key;
    return result;
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(AgreementLineTest, ThePhoneMakersTermsShowOnlyForItsKind) {
  struct Case {
    ReadText type;
    LoginType kind;
    QStringList keys;
    QString text;
  };
  // Each row pairs a wording with a sign-in kind and gives the links and the plain text expected.
  // The terms link appears in the rows that combine a third-party wording with the huawei kind.
  const QList<Case> cases{
      {ReadText::normal, LoginType::mobile, {u"userAgreement"_s, u"privacyPolicy"_s},
       u"I have read and agree to User Agreement and Privacy Policy"_s},
      {ReadText::dialog, LoginType::wechat, {u"userAgreement"_s, u"privacyPolicy"_s},
       u"Please read and agree to User Agreement and Privacy Policy"_s},
      {ReadText::thirdParty, LoginType::huawei, {u"userAgreement"_s, u"privacyPolicy"_s, u"thirdPartyPolicy"_s},
       u"I agree to User Agreement, Privacy Policy and HUAWEI ID Agreement"_s},
      {ReadText::thirdPartyDialog, LoginType::huawei,
       {u"userAgreement"_s, u"privacyPolicy"_s, u"thirdPartyPolicy"_s},
       u"Please read and agree to User AgreementPrivacy Policy and HUAWEI ID Agreement"_s},
      // Another kind drops the terms and the words around their mark stay.
      {ReadText::thirdParty, LoginType::password, {u"userAgreement"_s, u"privacyPolicy"_s},
       u"I agree to User Agreement, Privacy Policy and "_s},
  };
  for (const Case& row : cases) {
    IReadUserAgreementWidget* line = make(row.type, row.kind);
    EXPECT_EQ(keys(line), row.keys) << row.text.toStdString();
    EXPECT_EQ(line->plainText(), row.text);
    // Lines are children of the root, so each is deleted before the next row adds its own.
    delete line;
  }
}

TEST_F(AgreementLineTest, TheTermsAddressFollowsTheLook) {
  IReadUserAgreementWidget* line = make(ReadText::thirdParty, LoginType::huawei);
  const QString base = vn::platform::installSetting(u"sign_in_screens"_s, u"huawei_terms"_s);
  // An empty setting would leave only the query to compare, so the test stops here instead of
  // passing on it.
  ASSERT_FALSE(base.isEmpty());
  // Index 2 is the terms link, after the user agreement and the privacy policy.
  EXPECT_EQ(line->links().at(2).url, base + u"?code=CN&language=zh-CN"_s);
  // The line is not rebuilt after the switch, so links() has to give the address for the current
  // look, not for the one it was made in.
  setMode(PexaThemeMode::dark);
  EXPECT_EQ(line->links().at(2).url, base + u"?code=CN&language=zh-CN&bgmode=black"_s);
}

TEST_F(AgreementLineTest, ATappedLinkOpensItsPageInTheBrowser) {
  // Must exist before the tap: its constructor registers the URL handlers and its destructor
  // removes them.
  OpenedAddresses browser;
  IReadUserAgreementWidget* line = make(ReadText::normal, LoginType::mobile);
  showRoot();
  const auto recognizer = line->textView()->recognizerOf(u"privacyPolicy"_s);
  ASSERT_TRUE(recognizer && recognizer->onTap);
  recognizer->onTap();
  // The page may open after onTap has returned, so the test waits up to three seconds for it.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !browser.opened.isEmpty(); }, 3000));
  EXPECT_EQ(browser.opened, QStringList{vn::platform::installSetting(u"sign_in_screens"_s, u"privacy_policy"_s)});
}

}  // namespace

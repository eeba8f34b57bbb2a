// The verification methods the app-unlock page offers, read from the account the real account
// manager signed in on the stand-in back end, and the one-second step of the page's countdown.

#include "account_mgr_fixture.h"
#include "account_mgr_seams.h"
#include "await_task.h"
#include "get_code_control.h"
#include "localization_scope.h"
#include "verification_account.h"
#include "verify_method.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Offers are read from whichever account is signed in at the moment of the call, so the tests
// change the account and ask again.
class UnlockMethodsTest : public account_test::AccountMgrTest {
 protected:
  void SetUp() override {
    AccountMgrTest::SetUp();
    // Installed on top of the base fixture and removed before the base is torn down.
    account_mgr_seams::install();
  }
  void TearDown() override {
    account_mgr_seams::uninstall();
    AccountMgrTest::TearDown();
  }
  // An empty mobile or email creates an account without that contact. The user id is derived from
  // the name, "both" giving "both-id", so each case needs a name of its own.
  static void addUser(const QString& name, const QString& mobile, const QString& email) {
    standin().command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, name}, {u"password"_s, account_test::kPassword},
                       {u"userid"_s, QString(name + u"-id"_s)}, {u"nick"_s, name}, {u"mobile"_s, mobile}, {u"email"_s, email}});
  }
  static QStringList labels() {
    QStringList result;
    for (const VerifyMethodModel& model : verificationMethodsOfAccount()) result << model.label;
    return result;
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(UnlockMethodsTest, ThePhoneComesFirstAndEachContactOnlyWhenTheAccountHasIt) {
  EXPECT_TRUE(labels().isEmpty()) << "signed out there is nothing to offer";
  struct Case {
    QString name;
    QString mobile;
    QString email;
    QStringList labels;
  };
  const QList<Case> cases{
      {u"both"_s, u"13812345678"_s, u"abcdef@x.com"_s,
       {u"Mobile verification 138****5678"_s, u"Email verification abc***@x.com"_s}},
      {u"mail"_s, QString(), u"abcdef@x.com"_s, {u"Email verification abc***@x.com"_s}},
      {u"phone"_s, u"13900001111"_s, QString(), {u"Mobile verification 139****1111"_s}},
      {u"none"_s, QString(), QString(), {}},
  };
  for (const Case& row : cases) {
    addUser(row.name, row.mobile, row.email);
    ASSERT_TRUE(signIn(row.name)) << row.name.toStdString();
    // Read afresh from the account signed in now, not from the one before.
    EXPECT_EQ(labels(), row.labels) << row.name.toStdString();
    // Signing out between rows also proves that no offer outlives its account.
    vn::test::awaitTask(mgr().logout());
    EXPECT_TRUE(labels().isEmpty()) << "signed out again";
  }
  addUser(u"again"_s, u"13812345678"_s, u"abcdef@x.com"_s);
  ASSERT_TRUE(signIn(u"again"_s));
  const QList<VerifyMethodModel> methods = verificationMethodsOfAccount();
  ASSERT_EQ(methods.size(), 2);
  // The kinds are checked apart from the labels, since the page acts on the method and not on its
  // text.
  EXPECT_EQ(methods[0].method, VerifyMethod::phone);
  EXPECT_EQ(methods[1].method, VerifyMethod::email);
}

TEST_F(UnlockMethodsTest, TheCountdownReachesZeroAfterSixtyTicksAndStopsAtTheSixtyFirst) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Installed before the control is built, and destroyed after it because locals go in reverse
  // order.
  vn::toolkit::ScopedTimeSource installed(clock);
  int starts = 0;
  GetCodeControl control([&starts] { ++starts; });
  control.startCountdown();
  ASSERT_TRUE(control.isCounting());
  EXPECT_EQ(control.countdown(), 60);
  // One tick a second: 60 - 59 = 1.
  clock->advance(59'000);
  EXPECT_EQ(control.countdown(), 1);
  clock->advance(1000);
  EXPECT_EQ(control.countdown(), 0);
  EXPECT_TRUE(control.isCounting()) << "the sixtieth tick only reaches 0";
  clock->advance(1000);
  EXPECT_FALSE(control.isCounting());
  EXPECT_EQ(control.text(), u"Get Code"_s);
  // More time after the end must neither take the count below 0 nor start it again.
  clock->advance(5000);
  EXPECT_EQ(control.countdown(), 0);
  EXPECT_EQ(starts, 1);
}

}  // namespace

// The sign-in view model's automatic registration through the account manager, on the stand-in
// account back end.

#include <QtCore/QCryptographicHash>

#include "account_e2e_fixture.h"
#include "login_services.h"
#include "login_view_model.h"
#include "qstring_print.h"
#include "vn_account_mgr.h"
#include "vn_register.h"

using namespace Qt::Literals::StringLiterals;
using namespace account_test;

namespace {

// The clock members are built with the fixture, before SetUp runs, so the sign-in model already
// starts under the manual time.
class LoginRegisterTest : public AccountStandinTest {
 protected:
  void SetUp() override {
    AccountStandinTest::SetUp();
    LoginServices::reset();
    // Gives the device name at once as a finished coroutine, so the result does not depend on the
    // machine running the test.
    LoginServices::get().deviceName = []() -> QCoro::Task<QString> { co_return u"pc"_s; };
    model = std::make_unique<LoginViewModel>();
    standin().command({{u"cmd"_s, u"register.set"_s}, {u"account"_s, u"fresh"_s}, {u"skey"_s, u"sk"_s}});
  }
  void TearDown() override {
    model.reset();
    LoginServices::reset();
    AccountStandinTest::TearDown();
  }
  std::optional<LoginError> autoRegister(const QVariantMap& authorize) {
    return vn::test::awaitTask(model->autoRegisterBy3rdAuthCode(authorize));
  }

  std::unique_ptr<LoginViewModel> model;

  // The last millisecond of second T. The sign-in must send T, so a timestamp rounded up to T + 1
  // instead of cut to whole seconds would fail. `clockGuard` takes this pointer and therefore has
  // to be declared after it.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(T * 1000 + 999);
  vn::toolkit::ScopedTimeSource clockGuard{clock};
};

TEST_F(LoginRegisterTest, WithoutACodeNothingIsSent) {
  // Covers an empty map, a map with only a type, and a code that is present but null. All of them
  // must give the same error.
  for (const QVariantMap& authorize :
       {QVariantMap{}, QVariantMap{{u"type"_s, u"huawei"_s}}, QVariantMap{{u"code"_s, QVariant()}}}) {
    const std::optional<LoginError> error = autoRegister(authorize);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), -1);
    EXPECT_EQ(error->body().value(u"message"_s).toString(), u"无效授权码"_s);
  }
  // Stands after the loop, so one check covers the whole set of attempts.
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(LoginRegisterTest, ACodeRegistersThenSignsInWithTheRegistrationsCode) {
  const std::optional<LoginError> error =
      autoRegister({{u"type"_s, u"huawei"_s}, {u"code"_s, u"hw-7"_s}, {u"exclusive"_s, false}});
  EXPECT_FALSE(error.has_value());

  const QList<QJsonObject> calls = requests();
  // Asserts the size because the list is indexed below; the order matters too, registration first
  // and sign-in second.
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].value(u"path"_s).toString(), u"/users/register"_s);
  const QJsonObject registration =
      QJsonDocument::fromJson(calls[0].value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(registration.value(u"account"_s).toString(), QString());
  EXPECT_EQ(registration.value(u"verifytype"_s).toString(), u"internal"_s);
  EXPECT_EQ(registration.value(u"accounttype"_s).toString(), u"pexk"_s);
  EXPECT_TRUE(registration.value(u"authorize"_s).isObject());
  EXPECT_FALSE(registration.contains(u"mobile"_s));

  EXPECT_EQ(calls[1].value(u"path"_s).toString(), u"/authorization"_s);
  const QJsonObject signIn =
      QJsonDocument::fromJson(calls[1].value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(signIn.value(u"type"_s).toString(), u"interior"_s);
  EXPECT_EQ(signIn.value(u"timestamp"_s).toInteger(), T);
  // The code is the lower-case hex MD5 of the timestamp directly followed by the skey: 1700000000
  // and "sk" give the input "1700000000sk".
  EXPECT_EQ(signIn.value(u"code"_s).toString(),
            QString::fromLatin1(QCryptographicHash::hash("1700000000sk", QCryptographicHash::Md5).toHex()));

  const auto record = VNAccountMgr::share().registration();
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->token().has_value());
  EXPECT_EQ(record->token()->name(), u"fresh"_s);
}

TEST_F(LoginRegisterTest, ARefusedRegistrationIsTheManagersError) {
  // Answers a single registration with 409; the `error` text of this body is what must come back
  // as the description.
  standin().script({{u"path"_s, u"/users/register"_s}, {u"status"_s, 409}, {u"times"_s, 1},
                    {u"body"_s, QJsonObject{{u"error"_s, u"user/exists"_s}}}});
  const std::optional<LoginError> error =
      autoRegister({{u"type"_s, u"huawei"_s}, {u"code"_s, u"hw-8"_s}, {u"exclusive"_s, false}});
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->desc(), u"user/exists"_s);
  // A refused registration ends the flow, so no sign-in request follows it.
  EXPECT_TRUE(requestsTo(u"/authorization"_s).isEmpty());
}

TEST_F(LoginRegisterTest, AnAuthorisationTheBackEndCannotReadSendsNothing) {
  // "exclusive" is required by the back end.
  const std::optional<LoginError> error = autoRegister({{u"type"_s, u"huawei"_s}, {u"code"_s, u"c"_s}});
  // Only the absence of requests is checked. The successful test passes the same kind of map with
  // `exclusive` added, which is the difference that lets it through.
  EXPECT_TRUE(requests().isEmpty());
  Q_UNUSED(error)
}

}  // namespace

// The lower layers read the signed-in account through the installed seams.

#include "account_base_listener.h"
#include "account_mgr_fixture.h"
#include "account_mgr_seams.h"
#include "client_bind.h"
#include "host_account_source.h"
#include "interceptor_services.h"
#include "rc_config_account.h"
#include "token_refresh_utils.h"
#include "upload_log_files_utils.h"
#include "upload_log_sources.h"

using namespace Qt::Literals::StringLiterals;

namespace account_test {
namespace {

class SeamsTest : public AccountMgrTest {
 protected:
  void SetUp() override {
    AccountMgrTest::SetUp();
    account_mgr_seams::install();
  }
  void TearDown() override {
    account_mgr_seams::uninstall();
    AccountMgrTest::TearDown();
  }
};

TEST_F(SeamsTest, SignedInAccountReachesTokenHelpersLogsAndSettings) {
  EXPECT_EQ(vn::test::awaitTask(TokenRefreshUtils::getAccessToken()), QString());
  EXPECT_TRUE(UploadLogFilesUtils::getZipName().startsWith(u"k"_s));
  EXPECT_EQ(rc_config_account::signedInName(), QString());

  ASSERT_TRUE(signIn());
  EXPECT_EQ(vn::test::awaitTask(TokenRefreshUtils::getAccessToken()), *mgr().getToken());
  EXPECT_TRUE(UploadLogFilesUtils::getZipName().startsWith(u"42-"_s)) << UploadLogFilesUtils::getZipName().toStdString();
  EXPECT_EQ(rc_config_account::signedInName(), u"a"_s);
  EXPECT_EQ(InterceptorServices::getClientId(), u"cid-1"_s);
  EXPECT_TRUE(InterceptorServices::consumeAccountChanged());
  EXPECT_FALSE(InterceptorServices::consumeAccountChanged());
  ASSERT_TRUE(host_sources::accountSource());
  EXPECT_EQ(host_sources::accountSource()->signedInUserId(), u"42"_s);

  InterceptorServices::markLoginFailure();
  EXPECT_EQ(mgr().state(), LoginState::failure);
  EXPECT_EQ(vn::test::awaitTask(TokenRefreshUtils::getAccessToken()), QString());
}

TEST_F(SeamsTest, ViewModelListenersRegisterWithTheManagerWhileTheyLive) {
  class Follower final : public AccountBaseListener {
   public:
    void accountMgrStateModify(LoginState state) override { states << state; }
    QList<LoginState> states;
  };
  auto follower = std::make_unique<Follower>();
  ASSERT_TRUE(signIn());
  EXPECT_EQ(follower->states, (QList<LoginState>{LoginState::logging, LoginState::success}));
  follower.reset();
  vn::test::awaitTask(mgr().logout());  // a gone listener is dropped, not called
  EXPECT_EQ(mgr().state(), LoginState::logout);
}

}  // namespace
}  // namespace account_test

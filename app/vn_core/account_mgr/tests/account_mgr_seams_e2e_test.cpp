// The lower layers read the signed-in account through the installed seams.

#include "account_base_listener.h"
#include "account_mgr_fixture.h"
#include "account_mgr_seams.h"
#include "account_store.h"
#include "client_bind.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "fake_service_config_port.h"
#include "vn_rc_config.h"
#include "host_account_source.h"
#include "app_interceptor_chain.h"
#include "interceptor_services.h"
#include "manual_time_source.h"
#include "pexa_http.h"
#include "rc_config_account.h"
#include "token_interceptor.h"
#include "token_refresh_utils.h"
#include "upload_log_files_utils.h"
#include "upload_log_sources.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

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
  // The flag the work after a sign-in sets reaches the interceptors once.
  EXPECT_FALSE(InterceptorServices::consumeAccountChanged());
  AccountStore::share().setNeedResetApi(true);
  EXPECT_TRUE(InterceptorServices::consumeAccountChanged());
  EXPECT_FALSE(InterceptorServices::consumeAccountChanged());
  ASSERT_TRUE(host_sources::accountSource());
  EXPECT_EQ(host_sources::accountSource()->signedInUserId(), u"42"_s);

  InterceptorServices::markLoginFailure();
  EXPECT_EQ(mgr().state(), LoginState::failure);
  EXPECT_EQ(vn::test::awaitTask(TokenRefreshUtils::getAccessToken()), QString());
}

TEST_F(SeamsTest, ThisPcsNewNameIsStoredInTheSignedInAccountsBaseFile) {
  const auto hosts = host_sources::accountSource();
  ASSERT_TRUE(hosts);
  vn::test::awaitTask(hosts->setLocalHostName(u"N"_s));  // signed out: nothing to write to
  ASSERT_TRUE(signIn());
  vn::test::awaitTask(hosts->setLocalHostName(u"N"_s));
  const QJsonObject base = QJsonDocument::fromJson(readBase(u"a"_s)).object();
  EXPECT_EQ(base.value(u"localHostName"_s).toString(), u"N"_s) << readBase(u"a"_s).left(400).toStdString();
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

TEST_F(SeamsTest, RefreshAnswered401MarksFailureAndAsksForTheForcedSignOut) {
  BaseOption option = PexaHttp::share().baseOption();
  option.interceptors = appInterceptorChain();
  PexaHttp::share().setBaseOption(option);
  int signOuts = 0;
  InterceptorServices::hooks().publish = [&signOuts](const InterceptorEvent& event) {
    if (std::holds_alternative<TokenRefreshLogout>(event)) ++signOuts;
  };
  ASSERT_TRUE(signIn());
  const QString before = mgr().authToken()->accessToken();
  standin().script({{u"path"_s, u"/authorize/refreshing"_s}, {u"status"_s, 401},
                    {u"body"_s, u"{\"error\":\"authorize/refresh_token_expired\"}"_s}});
  EXPECT_EQ(vn::test::awaitTask(mgr().refreshToken()), QString());
  EXPECT_EQ(mgr().authToken()->accessToken(), before);
  EXPECT_EQ(mgr().state(), LoginState::failure);
  EXPECT_EQ(signOuts, 1);
  InterceptorServices::hooks().publish = {};
}

// The refresh is flagged for retries, so a dropped connection waits 1, 2, ... 8 s on the time
// seam before giving up; the manual clock runs those waits at once.
TEST_F(SeamsTest, RefreshOnDroppedConnectionRetriesThenKeepsTheAccountSignedIn) {
  BaseOption option = PexaHttp::share().baseOption();
  option.interceptors = appInterceptorChain();
  // Retries leave on their own client; here it must trust the stand-in's test certificate.
  for (std::shared_ptr<BaseInterceptor>& step : option.interceptors) {
    if (std::dynamic_pointer_cast<TokenInterceptor>(step)) {
      step = std::make_shared<TokenInterceptor>(trustingClient());
    }
  }
  PexaHttp::share().setBaseOption(option);
  int signOuts = 0;
  InterceptorServices::hooks().publish = [&signOuts](const InterceptorEvent& event) {
    if (std::holds_alternative<TokenRefreshLogout>(event)) ++signOuts;
  };
  ASSERT_TRUE(signIn());
  const QString before = mgr().authToken()->accessToken();
  auto manual = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedTime(manual);
  standin().clearLog();
  standin().script({{u"path"_s, u"/authorize/refreshing"_s}, {u"close"_s, true}});

  const qint64 start = manual->monotonicMs();
  auto state = std::make_shared<vn::test::detail::AwaitState<QString>>();
  auto runner = vn::test::detail::runInto<QString>(mgr().refreshToken(), state);
  for (int round = 0; !state->done && round < 2000; ++round) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
    if (!state->done && manual->pendingTimerCount() > 0) {
      manual->advance(500);
    }
  }
  ASSERT_TRUE(state->done) << "the refresh did not end";
  ASSERT_FALSE(state->error);
  EXPECT_EQ(*state->value, QString());
  qsizetype attempts = 0;
  for (const QJsonObject& call : requests()) {
    attempts += call.value(u"path"_s).toString() == u"/authorize/refreshing"_s;
  }
  // At least the first try and each retry; the network layer may resend a request whose
  // connection closed without an answer once more by itself.
  EXPECT_GE(attempts, 1 + TokenInterceptor::kDefaultRetryLimit);
  EXPECT_GE(manual->monotonicMs() - start, 36'000);  // 1 + 2 + ... + 8 s
  EXPECT_EQ(log.matching(u"[token_interceptor] [onError] retry after"_s).size(),
            TokenInterceptor::kDefaultRetryLimit);
  EXPECT_EQ(mgr().authToken()->accessToken(), before);
  EXPECT_TRUE(mgr().isLoginSuccess());
  EXPECT_EQ(signOuts, 0);
  InterceptorServices::hooks().publish = {};
}

TEST_F(SeamsTest, SignOutUnbindsABoundPcExceptForTheForcedSignOut) {
  struct Case {
    QString reason;
    qsizetype unbinds;
  };
  for (const Case& c : {Case{u"logout"_s, 1}, Case{u"token_refresh_logout"_s, 0}}) {
    auto port = std::make_shared<FakeServiceConfigPort>();
    installServiceConfigPort(port);
    ASSERT_TRUE(signIn());
    port->set(u"need_bind"_s, u"a"_s, u"1"_s);
    vn::test::awaitTask(VNRcConfig::share()->loadVnrcConfig(true));
    ASSERT_EQ(VNRcConfig::share()->boolField(VNRcConfigKeys::bindDevicelist), true);
    vn::test::awaitTask(mgr().logout({.reason = c.reason}));
    EXPECT_EQ(port->unbinds.size(), c.unbinds) << c.reason.toStdString();
    if (c.unbinds) {
      EXPECT_EQ(port->get(u"base"_s, u"need_bind"_s), u"1"_s);  // auto unbind
    }
    installServiceConfigPort(nullptr);
  }
}

}  // namespace
}  // namespace account_test

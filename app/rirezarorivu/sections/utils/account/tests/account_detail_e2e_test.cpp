// The WeChat nickname of the account details against the stand-in back end over its test root;
// the day rule on the manual clock.
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <gtest/gtest.h>

#include "account_detail_view_model.h"
#include "account_helper_services.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "http_connection_client.h"
#include "manual_time_source.h"
#include "pexa_http.h"
#include "vn_account.h"
#include "vn_http_config.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SignedIn final : public AccountHelperServices {
 public:
  std::shared_ptr<VNAccount> account;
  std::shared_ptr<VNAccount> currentAccount() override { return account; }
};

std::shared_ptr<VNAccount> wechatAccount(const QString& userId, bool authorised) {
  auto account = VNAccount::fromAuth(AuthToken(), u"a"_s);
  account->setUserMap(QCborMap{{u"isauthorizeweixin"_s, authorised}, {u"mobile"_s, u"138"_s}});
  account->setServiceMap(QCborMap{{u"userid"_s, userId}});
  return account;
}

class AccountDetailE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                   dir->path(), QStringList{u"user=https"_s});
  }
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
  }
  void SetUp() override {
    standin->reset();
    standin->clearLog();
    QFile ca(standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const auto roots = QSslCertificate::fromData(ca.readAll());
    HttpClientFactoryRegistry::install([roots](const std::optional<QSslConfiguration>&) {
      QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
      tls.setCaCertificates(roots);
      return std::make_shared<HttpConnectionClient>(tls);
    });
    PexaHttp::share().setBaseOption(BaseOption::defaults());
    VNHttpConfig::setBaseUrl(HostType::userApi, standin->authority(u"user"_s));
    services = std::make_shared<SignedIn>();
    AccountHelperServices::install(services);
  }
  void TearDown() override {
    AccountHelperServices::install(nullptr);
    HttpClientFactoryRegistry::install(nullptr);
    VNHttpConfig::resetHosts();
  }
  static void answerNick(int status, const QJsonValue& body) {
    standin->script(QJsonObject{
        {u"path"_s, u"/users/externals/wechat"_s}, {u"status"_s, status}, {u"body"_s, body}, {u"times"_s, 1}});
  }
  static int nickRequests() {
    int count = 0;
    for (const QJsonObject& call : standin->calls()) count += call.value(u"path"_s).toString() == u"/users/externals/wechat"_s;
    return count;
  }
  static bool settled(const AccountDetailViewModel& model) {
    return vn::test::waitUntil([&model] { return !model.isFetchingNick(); }, 10000);
  }

  std::shared_ptr<SignedIn> services;
  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(AccountDetailE2eTest, TheNickIsFetchedOnceADayPerUserAndAtOnceAfterAnAnnouncedBinding) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>(QDateTime(QDate(2026, 3, 4), QTime(9, 0)).toMSecsSinceEpoch());
  vn::toolkit::ScopedTimeSource scoped(clock);
  AccountDetailViewModel model;
  int changes = 0;
  QObject::connect(&model, &AccountDetailViewModel::changed, [&changes] { ++changes; });
  services->account = wechatAccount(u"u1"_s, true);
  model.accountMgrInfoModify(*services->account);
  EXPECT_EQ(model.mobile(), u"138"_s);
  EXPECT_TRUE(model.isAuthorizeWechat());

  answerNick(200, QJsonObject{{u"nick"_s, QString::fromLatin1(QByteArray("nick \xE5\xB0\x8F").toBase64())}});
  model.fetchWechatNickIfNeeded();
  ASSERT_TRUE(settled(model));
  EXPECT_EQ(model.wechatNick(), QString::fromUtf8("nick \xE5\xB0\x8F"));
  EXPECT_EQ(nickRequests(), 1);

  // Known now: asking again does nothing; forgetting it the same day for the same user neither.
  answerNick(404, QJsonObject{{u"error"_s, u"not bound"_s}});
  model.fetchWechatNickIfNeeded();
  clock->advance(3600'000);
  model.accountMgrInfoModify(*wechatAccount(u"u1"_s, false));
  EXPECT_TRUE(model.wechatNick().isEmpty()) << "unbinding clears the name";
  auto again = wechatAccount(u"u1"_s, true);
  model.accountMgrInfoModify(*again);  // authorised again without the bind mark: forced once
  model.fetchWechatNickIfNeeded();
  ASSERT_TRUE(settled(model));
  EXPECT_EQ(nickRequests(), 2);
  model.fetchWechatNickIfNeeded();
  ASSERT_TRUE(settled(model));
  EXPECT_EQ(nickRequests(), 2) << "same user, same day";

  clock->advance(24 * 3600'000);
  answerNick(200, QJsonObject{{u"nick"_s, QString::fromLatin1(QByteArray("next").toBase64())}});
  model.fetchWechatNickIfNeeded();
  ASSERT_TRUE(settled(model));
  EXPECT_EQ(nickRequests(), 3) << "the next day";
  EXPECT_EQ(model.wechatNick(), u"next"_s);

  clock->advance(24 * 3600'000);
  // A known name is not fetched again; a binding the pages announced fetches at once.
  model.accountMgrInfoModify(*wechatAccount(u"u1"_s, false));
  model.markFetchNickOnBind();
  answerNick(200, QJsonObject{{u"nick"_s, QString::fromLatin1(QByteArray("bound").toBase64())}});
  model.accountMgrInfoModify(*wechatAccount(u"u1"_s, true));
  ASSERT_TRUE(settled(model));
  EXPECT_EQ(model.wechatNick(), u"bound"_s);
  EXPECT_EQ(nickRequests(), 4);
  EXPECT_GT(changes, 0);
}

TEST_F(AccountDetailE2eTest, AFailedAnswerOrABadNickLeavesNoNameAndLogsTheStatus) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  AccountDetailViewModel model;
  services->account = wechatAccount(u"u2"_s, true);
  model.accountMgrInfoModify(*services->account);
  answerNick(500, QJsonObject{{u"error"_s, u"busy"_s}});
  model.fetchWechatNickIfNeeded();
  ASSERT_TRUE(settled(model));
  EXPECT_TRUE(model.wechatNick().isEmpty());
  EXPECT_TRUE(log.contains(u"[account_detail_view_model] _fetchWechatNick statusCode: 500 busy]"_s));

  services->account = wechatAccount(u"u3"_s, true);  // another user: fetched again
  answerNick(200, QJsonObject{{u"nick"_s, u"%%% not base64"_s}});
  model.fetchWechatNickIfNeeded();
  ASSERT_TRUE(settled(model));
  EXPECT_TRUE(model.wechatNick().isEmpty());
  EXPECT_EQ(nickRequests(), 2);
  VnLogger::setImpl(nullptr);
}

}  // namespace

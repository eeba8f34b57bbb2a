#include <QtCore/QRegularExpression>

#include "account_upload_log.h"
#include "await_task.h"
#include "http_test_support.h"
#include "manual_time_source.h"
#include "upload_log_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class AccountUploadLogTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    vn::test::StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    UploadLogRequest::setCollectionHost(standin().authority(u"api"_s));
    AccountUploadLog::setSources({[] { return u"u-42"_s; }, [] { return u"client-7"_s; },
                                  [] { return u"00:11:22:33:44:55"_s; }, [] { return u"pc-1"_s; },
                                  [] { return u"1.2.3.4"_s; }});
  }
  void TearDown() override {
    AccountUploadLog::setSources({});
    UploadLogRequest::setCollectionHost({});
    VnLogger::setImpl(nullptr);
    vn::test::StandinHttpTest::TearDown();
  }

  QJsonObject lastCall() {
    const auto calls = standin().calls();
    return calls.isEmpty() ? QJsonObject() : calls.last();
  }

  // 2025-01-02 03:04:05 local time.
  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock = std::make_shared<vn::toolkit::ManualTimeSource>(
      QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)).toMSecsSinceEpoch(), 1'000);
  vn::toolkit::ScopedTimeSource _clockGuard{_clock};
};

}  // namespace

TEST_F(AccountUploadLogTest, SignInSuccessSendsOneRecordWithTheTimeItTook) {
  AccountUploadLog::startLoginTimer();
  _clock->advance(1'234);
  vn::test::awaitTask(AccountUploadLog::uploadLoginSuccess());
  const QJsonObject call = lastCall();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(call.value(u"path"_s).toString(), u"/vncollection"_s);
  EXPECT_EQ(call.value(u"headers"_s).toObject().value(u"content-type"_s).toString(), u"text/plain"_s);
  EXPECT_EQ(call.value(u"body"_s).toString(),
            u"2025/01/02:03:04:06|userid:u-42|remote:0|sid:-|adevice:windows|aversion:1.2.3.4|pdevice:-|pversion:-|ip:|event:3|type:-|state:1|mode:-|time:1234|fail:-|uuid:client-7|mac:00:11:22:33:44:55|pcname:pc-1|memo:|appname:vornicRemoteUikit"_s);

  // The stopwatch was used up: a second success took no measured time.
  vn::test::awaitTask(AccountUploadLog::uploadLoginSuccess());
  EXPECT_TRUE(lastCall().value(u"body"_s).toString().contains(u"|time:0|"_s));
}

TEST_F(AccountUploadLogTest, FailureAndSignOutRecords) {
  AccountUploadLog::startLoginTimer();
  _clock->advance(50);
  vn::test::awaitTask(AccountUploadLog::uploadLoginFail(u"wrong password"_s));
  EXPECT_TRUE(lastCall().value(u"body"_s).toString().contains(
      u"|event:3|type:-|state:0|mode:-|time:50|fail:wrong password|"_s));
  vn::test::awaitTask(AccountUploadLog::uploadLogout());
  EXPECT_TRUE(lastCall().value(u"body"_s).toString().contains(
      u"|event:4|type:-|state:1|mode:-|time:0|fail:-|uuid:client-7|"_s));
  EXPECT_EQ(standin().calls().size(), 2);
}

TEST_F(AccountUploadLogTest, AServerErrorIsLoggedAndNeverReachesTheCaller) {
  standin().script({{u"path"_s, u"/vncollection"_s}, {u"status"_s, 500}});
  EXPECT_NO_THROW(vn::test::awaitTask(AccountUploadLog::uploadLogout()));
  const QStringList lines = log.matching(u"[account_upload_log] [_upload] catch: "_s);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines.first().startsWith(u"error:"_s));
}

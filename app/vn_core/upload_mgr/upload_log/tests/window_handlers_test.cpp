#include "await_task.h"
#include "app_window_manager.h"
#include "desktop_upload_event_handler.h"
#include "p_http_error.h"
#include "upload_log_http_sender.h"
#include "upload_log_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class UploadLogWindowHandlersTest : public vn::test::UploadLogRecordsTest {};

class FixedTotals final : public IPortForwardTotals {
 public:
  double totalSendData(const QString&) const override { return 4096.9; }
  double totalRecvData(const QString&) const override { return 10.0; }
};

}  // namespace

TEST_F(UploadLogWindowHandlersTest, GetHostInfoAnswersTheAccountDataInOrder) {
  const QCborValue answer = vn::test::awaitTask(AppWindowManager::share().sendMessageToMain(
      u"getHostInfo"_s, QCborMap{{u"remoteid"_s, u"R1"_s}}));
  ASSERT_TRUE(answer.isMap());
  QStringList keys;
  const QCborMap map = answer.toMap();
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, QStringList({u"userid"_s, u"adevice"_s, u"aversion"_s, u"channel"_s}));
  EXPECT_EQ(map.value(u"adevice"_s).toString(), u"windows"_s);
  EXPECT_EQ(map.value(u"aversion"_s).toString(), u"1.2.3.4"_s);

  const UploadLogFields info = vn::test::awaitTask(UploadLogCrossWindowGetInfo::share().getHostInfo(QString()));
  EXPECT_EQ(info.lineText(), u"|userid:u-42|adevice:windows|aversion:1.2.3.4|channel:web"_s);
}

TEST_F(UploadLogWindowHandlersTest, ACloseRecordHandedOverIsSentByTheMainWindow) {
  EXPECT_TRUE(vn::test::awaitTask(UploadLogCrossWindowGetInfo::share().firstLogCloseDesktop(u"t|event:32774"_s)));
  const QList<QJsonObject> calls = waitForCalls(1);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(body(calls[0]), u"t|event:32774"_s);

  // A payload without a record text sends nothing and still answers.
  const QCborValue answer = vn::test::awaitTask(AppWindowManager::share().sendMessageToMain(
      u"firstlogCloseDesktop"_s, QCborMap{{u"data"_s, 5}}));
  EXPECT_TRUE(answer.isTrue());
  EXPECT_EQ(settledCalls().size(), 1);
  EXPECT_EQ(log.matching(u"[firstlogCloseDesktop] no record text"_s).size(), 1);
}

TEST_F(UploadLogWindowHandlersTest, APortForwardSessionClosesWithItsByteCounters) {
  core->connection = [] { return std::optional<QJsonObject>(QJsonObject{{u"mode"_s, u"forward"_s}}); };
  auto handler = UploadLogEventManager::instance().createEventHandler(u"R6-forward"_s);
  vn::test::awaitTask(handler->onLoginResult(u"R6"_s, u"S6"_s, u"R6-forward"_s, std::nullopt, std::nullopt));
  vn::test::awaitTask(handler->onStartRemote(u"forward"_s, u"ok"_s));
  PluginUploadLogDeps deps{std::make_shared<UploadLogPortForwardTextStore>(),
                           std::make_shared<UploadLogPropertySource>(), std::make_shared<FixedTotals>(),
                           std::make_shared<UploadLogHttpSender>()};
  auto startLog = std::make_shared<PluginUploadLog>(u"R6"_s, 4, PluginType::portforward, u"forward"_s, deps);
  UploadLogEventManager::instance().setPluginInstance(u"R6-forward"_s, startLog);
  startLog->startCheck();
  clock->advance(2000);
  ASSERT_EQ(waitForCalls(1).size(), 1);
  EXPECT_TRUE(body(standin().calls()[0]).contains(u"|type:forward|mode:forward|"_s));

  clock->advance(3000);
  vn::test::awaitTask(handler->onCloseRemote());
  const QList<QJsonObject> calls = waitForCalls(2);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_TRUE(body(calls[1]).startsWith(u"2025/01/02:03:04:10|"_s));
  EXPECT_TRUE(body(calls[1]).endsWith(u"|event:32774|flow_up:4096|flow_down:10|time:5000"_s))
      << body(calls[1]).toStdString();
  UploadLogEventManager::instance().removePluginInstance(u"R6-forward"_s);
  EXPECT_FALSE(startLog->isChecking());
}

TEST_F(UploadLogWindowHandlersTest, BadPropertyRecordsGiveNoneAndAreGivenBack) {
  core->connection = [] { return std::optional<QJsonObject>(); };
  EXPECT_FALSE(vn::upload_log::getConnectorPropertyInfo(1, PluginType::desktop, u"R1"_s));
  EXPECT_EQ(core->lastHandle, 77);
  // A record whose text is not a JSON object is given back too (checked at tear-down).
  core->connection = nullptr;
  for (const char* text : {"", "[1]", "{broken"}) {
    VN_PropertyParam_* record = core->handText(text);
    EXPECT_FALSE(vn::upload_log::propertyRecordJson(record)) << text;
    vn::upload_log::releaseConnectorPropertyParam(record);
  }
  vn::upload_log::releaseConnectorPropertyParam(nullptr);
}

TEST_F(UploadLogWindowHandlersTest, TheCollectionRouteTakesOnlyPosts) {
  auto request = this->request(u"/vncollection"_s);
  request->authority = standin().authority(u"api"_s);
  int status = 0;
  try {
    vn::test::awaitTask(VNHttp::share().fire(request));
  } catch (const PHttpError& error) {
    status = error.code;
  }
  EXPECT_EQ(status, 405);
}

#include "await_task.h"
#include "desktop_upload_event_handler.h"
#include "file_upload_log.h"
#include "upload_log_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FileUploadLogTest : public vn::test::UploadLogRecordsTest {
 protected:
  void SetUp() override {
    UploadLogRecordsTest::SetUp();
    core->connection = [] {
      return std::optional<QJsonObject>(QJsonObject{
          {u"isUdx"_s, 1}, {u"upload"_s, 123'456}, {u"download"_s, 999}, {u"mode"_s, u"forward"_s}});
    };
  }

  std::shared_ptr<DesktopUploadEventHandler> startFileSession(const QString& feature) {
    const QString id = u"R5-"_s + feature;
    auto handler = UploadLogEventManager::instance().createEventHandler(id);
    vn::test::awaitTask(handler->onLoginResult(u"R5"_s, u"S5"_s, id, std::nullopt, std::nullopt));
    vn::test::awaitTask(handler->onStartRemote(feature, u"ok"_s));
    return handler;
  }
};

}  // namespace

TEST_F(FileUploadLogTest, WithoutFileConnectionDataNothingIsSent) {
  const auto handler = startFileSession(u"file"_s);
  FileUploadLog reporter(u"R5"_s, [] { return qint64(9); });
  reporter.startCheck(u"file"_s);
  EXPECT_TRUE(reporter.isChecking());
  clock->advance(2000);
  EXPECT_FALSE(reporter.isChecking());
  EXPECT_EQ(log.matching(u"info:[file_upload_log] [_uploadStartUploadLog] failed to get file connect data, data is null"_s)
                .size(),
            1);
  EXPECT_TRUE(settledCalls().isEmpty());
}

TEST_F(FileUploadLogTest, TheStartRecordWaitsForTheStartTextAndCarriesTheConnection) {
  FileUploadLog reporter(u"R5"_s, [] { return qint64(9); });
  reporter.startCheck(u"fileflash"_s);
  reporter.startCheck(u"fileflash"_s);  // a second start keeps the one timer
  clock->advance(4000);
  EXPECT_TRUE(reporter.isChecking());

  const auto handler = startFileSession(u"fileflash"_s);
  const auto storage = UploadLogDataManager::instance().getInstance(u"R5-fileflash"_s);
  storage->fileConnectionData = QJsonObject{{u"protocol"_s, 5}, {u"protocolType"_s, 3}};
  clock->advance(2000);
  EXPECT_FALSE(reporter.isChecking());
  QList<QJsonObject> calls = waitForCalls(1);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(core->lastPluginId, 9);
  const QString start = body(calls[0]);
  EXPECT_EQ(start,
            u"2025/01/02:03:04:11|p2p_server:|remote:R5|sid:S5|pdevice:null|pversion:null"
            "|p2p_server_ip:null|type:fileflash|mode:forward|mac:null|fail:-|state:2|userid:u-42"
            "|adevice:windows|aversion:1.2.3.4|channel:web|event:32773|udx:1|flow_up:123|flow_down:0"
            "|p2p_type:udx_forward"_s);

  // The close record: the start text with the storage's mode and the duration.
  clock->advance(5000);
  vn::test::awaitTask(handler->onCloseRemote());
  calls = waitForCalls(2);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(body(calls[1]),
            u"2025/01/02:03:04:16|p2p_server:|remote:R5|sid:S5|pdevice:null|pversion:null"
            "|p2p_server_ip:null|type:fileflash|mode:p2p|mac:null|fail:-|state:2|userid:u-42"
            "|adevice:windows|aversion:1.2.3.4|channel:web|event:32774|udx:1|flow_up:123|flow_down:0"
            "|p2p_type:udx_forward|time:7000"_s);
  EXPECT_EQ(UploadLogDataManager::instance().getInstance(u"R5-fileflash"_s), nullptr);
}

TEST_F(FileUploadLogTest, DisposeStopsTheCheckAndDropsTheStorage) {
  const auto handler = startFileSession(u"file"_s);
  FileUploadLog reporter(u"R5"_s, [] { return qint64(9); });
  reporter.startCheck(u"file"_s);
  reporter.dispose();
  EXPECT_FALSE(reporter.isChecking());
  EXPECT_EQ(UploadLogDataManager::instance().getInstance(u"R5-file"_s), nullptr);
  clock->advance(10'000);
  EXPECT_TRUE(settledCalls().isEmpty());
}

TEST_F(FileUploadLogTest, FileTransferRecordsGoToTheirOwnEndpointWhole) {
  const QString text = u"2025/01/02:03:04:05|file:/tmp/a b/中文.txt|size:12|ok:{\"x\":1}"_s;
  auto firing = VNHttp::share().fire(std::make_shared<UploadLogFileTransmissionRequest>(text));
  const PHttpResponse response = vn::test::awaitTask(std::move(firing));
  EXPECT_EQ(response.statusCode, 200);
  const QList<QJsonObject> calls = standin().calls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"path"_s).toString(), u"/vnct"_s);
  EXPECT_EQ(calls[0].value(u"headers"_s).toObject().value(u"content-type"_s).toString(), u"application/json"_s);
  EXPECT_EQ(body(calls[0]), text);
}

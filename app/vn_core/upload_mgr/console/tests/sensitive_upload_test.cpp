#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "await_task.h"
#include "http_test_support.h"
#include "sensitive_upload_request.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SensitiveUploadTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
  }
  void TearDown() override {
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }

  static std::shared_ptr<SensitiveUploadRequest> report(const QString& info, bool remoted) {
    auto request = std::make_shared<SensitiveUploadRequest>();
    request->userId = u"u-1"_s;
    request->process = u"regedit.exe"_s;
    request->remoteId = u"77"_s;
    request->pcName = u"pc-a"_s;
    request->fastCode = u"123456"_s;
    request->info = info;
    request->isRemoted = remoted;
    return request;
  }
};

TEST_F(SensitiveUploadTest, TheBodyKeepsItsMemberOrderOnTheWire) {
  vn::test::awaitTask(VNHttp::share().fire(report({}, true)));
  const auto calls = standin().calls();
  ASSERT_EQ(calls.size(), 2);  // the request, then the route's raw body
  EXPECT_EQ(calls.first().value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(calls.first().value(u"path"_s).toString(), u"/rc-notification/sensitive-message"_s);
  EXPECT_EQ(calls.last().value(u"rawBody"_s).toString(),
            uR"({"client_userid":"u-1","proccess":"regedit.exe","rc_pc_name":"pc-a","rc_remote_id":"77","rc_fastcode":"123456","message_type":"remote_sensitive","cc_info":[{"cc_userid":"u-1","sid":"","cc_ip":"","cc_account":"","cc_pc_name":"","cc_version":"","cc_type":"","client_id":""}]})"_s);
}

TEST_F(SensitiveUploadTest, InformationTextChoosesTheControllerEntries) {
  struct Case {
    const char* name;
    QString info;
    bool remoted;
    QString messageType;
    QString ccInfo;
  };
  const QList<Case> cases{
      {"empty, not remoted", u""_s, false, u"control_sensitive"_s, u"[]"_s},
      {"two objects and a number", uR"({"info":[{"sid":"a"},7,{"sid":"b"}]})"_s, true,
       u"remote_sensitive"_s, uR"([{"sid":"a"},{"sid":"b"}])"_s},
      {"info not a list", uR"({"info":{"sid":"a"}})"_s, true, u"remote_sensitive"_s, u"[]"_s},
      {"not JSON", u"{broken"_s, false, u"control_sensitive"_s, u"[]"_s},
  };
  for (const Case& c : cases) {
    const auto request = report(c.info, c.remoted);
    const QJsonObject body = QJsonDocument::fromJson(request->bodyText().toUtf8()).object();
    EXPECT_EQ(body.value(u"message_type"_s).toString(), c.messageType) << c.name;
    EXPECT_EQ(QString::fromUtf8(QJsonDocument(body.value(u"cc_info"_s).toArray()).toJson(QJsonDocument::Compact)),
              c.ccInfo)
        << c.name;
  }
  // The sent body is the built text.
  const auto request = report(uR"({"info":[{"sid":"a"},7,{"sid":"b"}]})"_s, true);
  vn::test::awaitTask(VNHttp::share().fire(request));
  EXPECT_EQ(standin().calls().last().value(u"rawBody"_s).toString(), request->bodyText());
}

}  // namespace

#include "await_task.h"
#include "client_mgr_fixture.h"
#include "vn_client_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using VNClientMgrTest = ClientMgrHttpTest;

const ClientFeatures kEmpty = ClientFeatures::fromJson(QJsonObject());

ClientFeatures fetch() { return vn::test::awaitTask(VNClientMgr::share().getClientFeatures()); }

}  // namespace

TEST_F(VNClientMgrTest, AnyTwoHundredStatusWithAMapIsUsed) {
  // 204 cannot carry a body over HTTP/1.1, so 201 and 299 stand for the rest of the range.
  for (const int status : {200, 201, 299}) {
    answer(u"/console/client/features"_s, status,
           QJsonObject{{u"log_upload_api"_s, u"logs.example"_s}, {u"expire_ttl"_s, 60}});
    const ClientFeatures record = fetch();
    EXPECT_EQ(record.logUploadApi, u"logs.example"_s) << status;
    EXPECT_EQ(record.expireTtl, 60);
  }
  const auto calls = callsTo(u"/console/client/features"_s);
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls.last().value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(calls.last().value(u"query"_s).toString(), QString());
}

TEST_F(VNClientMgrTest, EveryOtherAnswerGivesTheEmptyRecord) {
  struct Case {
    int status;
    QJsonValue body;
  };
  const QList<Case> cases{
      {300, QJsonObject{{u"tracksrv"_s, u"t"_s}}},
      {500, QJsonObject{{u"tracksrv"_s, u"t"_s}}},
      {200, QJsonArray{1, 2}},
      {200, u"not json"_s},
      {200, QJsonObject{{u"alarm_malware_type"_s, u"x"_s}, {u"tracksrv"_s, u"t"_s}}},
  };
  for (const Case& item : cases) {
    answer(u"/console/client/features"_s, item.status, item.body);
    EXPECT_EQ(fetch(), kEmpty) << item.status;
  }
  standin().script({{u"path"_s, u"/console/client/features"_s}, {u"close"_s, true}});
  EXPECT_EQ(fetch(), kEmpty);
  EXPECT_TRUE(log.lines().isEmpty());
}

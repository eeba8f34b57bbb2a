/*
 * Follows a usage record of the box from its facts to the report body, the plug-in's store and the
 * upload. FakeServices stands in for the facts, the clock and the upload, while FakeStore answers
 * the uikit_w8 method channel, so a test sees both sides of one operation. The expected order is
 * to write the record, upload it, and then mark it as sent under the index the write returned. A
 * failure at one step stops the steps after it, which leaves an unsent record in the store for the
 * later bulk send.
 */
#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include <stdexcept>

#include "await_task.h"
#include "method_channel.h"
#include "qstring_print.h"
#include "w8_upload_operation_data.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

W8RecordFacts sampleFacts() {
  W8RecordFacts facts;
  facts.userId = u"1024"_s;
  facts.fastcode = u"123 456 789"_s;
  facts.appVersion = u"7.1.0.2034"_s;
  facts.clientId = u"client-1"_s;
  facts.sn = u"W08SN"_s;
  facts.deviceName = u"W0.8"_s;
  facts.hwVersion = u"1.0.3"_s;
  facts.hdmiStatus = u"1"_s;
  return facts;
}

class FakeServices final : public W8UploadOperationDataServices {
 public:
  QCoro::Task<W8RecordFacts> facts() override { co_return sampleFacts(); }
  QString folder() override { return u"/support/"_s; }
  QCoro::Task<bool> upload(QString body) override {
    bodies << body;
    const bool answer = uploadSucceeds;
    co_return answer;
  }
  // In seconds this is 1766200000.9; the fraction is above one half so that the expected
  // 1766200000 can only come from truncation, not from rounding.
  int64_t nowMicros() override { return 1766200000900000; }
  bool uploadSucceeds = true;
  QStringList bodies;
};

// The plug-in's store as the channel's native side: write gives `nextIndex`, read gives `unsent`.
class FakeStore {
 public:
  // The handler captures this and is registered under the channel's name, not tied to the
  // temporary object. The store therefore has to exist before the first call, and the destructor
  // has to take the handler off again.
  FakeStore() {
    vn::toolkit::MethodChannel(u"uikit_w8"_s)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          // Each call is logged as the method name, a space and its arguments as compact JSON.
          calls << call.method + u" "_s + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(call.arguments.toMap())).toJson(QJsonDocument::Compact));
          if (call.method == u"writeW8DataToDB"_s) result.success(QVariant::fromValue<qlonglong>(nextIndex));
          else if (call.method == u"readAllW8UnUploadDataFromDB"_s) result.success(unsent);
          else result.success(true);
        });
  }
  ~FakeStore() { vn::toolkit::MethodChannel(u"uikit_w8"_s).setMethodCallHandler({}); }
  qlonglong nextIndex = 3;
  QString unsent;
  QStringList calls;
};

}  // namespace

// Compares the raw text because a parsed object would hide the key order. The user id becomes a
// number, the signal status "1" becomes true, and the sign is the MD5 in hex of the sn followed
// directly by the last argument.
TEST(W8UploadOperationDataTest, RecordKeepsKeyOrderTruncatesTimeAndSigns) {
  const QString record = W8UploadOperationData::constituentW8Json(u"in"_s, u"1080"_s, sampleFacts(),
                                                                  1766200000900000, u"Vn8kW0d"_s);
  const QString sign = QString::fromLatin1(QCryptographicHash::hash("W08SNVn8kW0d", QCryptographicHash::Md5).toHex());
  EXPECT_EQ(record, uR"({"userid":1024,"entid":0,"ent_userid":0,"fastcode":"123 456 789","event":"in","os":"windows",)"
                    uR"("client_type":"vnrc","model":"W0.8","version":"7.1.0.2034","client_id":"client-1","sn":"W08SN",)"
                    uR"("device_name":"W0.8","hw_version":"1.0.3","output_resolution":"1080","has_video_signal":true,)"
                    uR"("createtime":1766200000,"sign":")"_s + sign + u"\"}"_s);
}

// An empty user id is reported as 0, but one that is only partly a number, such as 12ab, throws
// instead of being cut to 12. A null resolution becomes an empty string.
TEST(W8UploadOperationDataTest, UserIdRules) {
  W8RecordFacts facts = sampleFacts();
  facts.userId.clear();
  facts.hdmiStatus = u"0"_s;
  const QJsonObject record = QJsonDocument::fromJson(
      W8UploadOperationData::constituentW8Json(u"out"_s, QString(), facts, 0, u"x"_s).toUtf8()).object();
  EXPECT_EQ(record.value(u"userid"_s).toInteger(), 0);
  EXPECT_EQ(record.value(u"output_resolution"_s).toString(), QString());
  EXPECT_FALSE(record.value(u"has_video_signal"_s).toBool());
  facts.userId = u"12ab"_s;
  EXPECT_THROW(W8UploadOperationData::constituentW8Json(u"in"_s, u"720"_s, facts, 0, u"x"_s), std::invalid_argument);
}

TEST(W8UploadOperationDataTest, FreshRecordIsStoredSentAndMarked) {
  FakeStore store;
  auto services = std::make_shared<FakeServices>();
  W8UploadOperationData data(services);
  EXPECT_TRUE(awaitTask(data.writeW8DataToDBAndUpload(u"in"_s, u"1080"_s)));
  ASSERT_EQ(services->bodies.size(), 1);
  EXPECT_TRUE(services->bodies.first().startsWith(uR"({"report_w8s":[{"userid":1024,)"_s));
  ASSERT_EQ(store.calls.size(), 2);
  EXPECT_TRUE(store.calls.at(0).startsWith(u"writeW8DataToDB "_s));
  EXPECT_EQ(store.calls.at(1), uR"(updateDbW8UnUploadData {"index":3})"_s);
}

// After the failed upload the store has seen the write alone, so the record stays unmarked. An
// index of 0 means the store did not take the record, and the upload is skipped even though it
// would now succeed: the one body is from the first attempt.
TEST(W8UploadOperationDataTest, FailedReportLeavesTheRecordAndRefusedRecordIsNotSent) {
  FakeStore store;
  auto services = std::make_shared<FakeServices>();
  W8UploadOperationData data(services);
  services->uploadSucceeds = false;
  EXPECT_FALSE(awaitTask(data.writeW8DataToDBAndUpload(u"out"_s, u"720"_s)));
  EXPECT_EQ(store.calls.size(), 1);
  store.nextIndex = 0;
  services->uploadSucceeds = true;
  EXPECT_FALSE(awaitTask(data.writeW8DataToDBAndUpload(u"out"_s, u"720"_s)));
  EXPECT_EQ(services->bodies.size(), 1);
}

// An empty read ends the run with false and no upload. Otherwise the stored text is sent
// unchanged, and the marking call carries index 0 where a single record carries its own index.
TEST(W8UploadOperationDataTest, StartSendsAllUnsentInOneBodyOrNothing) {
  FakeStore store;
  auto services = std::make_shared<FakeServices>();
  W8UploadOperationData data(services);
  EXPECT_FALSE(awaitTask(data.handleAllW8UnUploadDataFromDB()));
  EXPECT_TRUE(services->bodies.isEmpty());
  store.unsent = uR"({"report_w8s":[{"event":"in"},{"event":"out"}]})"_s;
  EXPECT_TRUE(awaitTask(data.handleAllW8UnUploadDataFromDB()));
  EXPECT_EQ(services->bodies, QStringList{store.unsent});
  EXPECT_EQ(store.calls.last(), uR"(updateDbW8UnUploadData {"index":0})"_s);
}

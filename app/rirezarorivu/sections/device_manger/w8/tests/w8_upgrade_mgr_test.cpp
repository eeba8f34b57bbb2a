// The firmware release record: the request the box's about page sends and how its answer is read.
#include <QtCore/QCborMap>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "await_task.h"
#include "p_http_response.h"
#include "qstring_print.h"
#include "w8_upgrade_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Builds a release answer. A default QCborValue is undefined, which selects the complete version
// object made from url and version; a defined versionField takes its place as it is, so a test can
// put plain text where an object is expected.
QCborMap record(QCborValue ispublish, QString url, QString version, QCborValue versionField = {}) {
  QCborMap body{{u"isforce"_s, false}, {u"ispublish"_s, ispublish}};
  if (versionField.isUndefined()) {
    body.insert(u"version"_s, QCborMap{{u"versionno"_s, version},
                                       {u"downloadurl"_s, url},
                                       {u"memo"_s, u"Faster start\nSteadier picture"_s},
                                       {u"md5"_s, u"ABCDEF0123456789ABCDEF0123456789"_s}});
  } else {
    body.insert(u"version"_s, versionField);
  }
  return body;
}

TEST(W8UpgradeMgrTest, TheRequestNamesTheBoxsVersionInTheBackEndsOrder) {
  const CheckVersionRequest request(u"1.0.3"_s);
  EXPECT_EQ(request.getHttpMethod(), HttpMethod::get);
  EXPECT_EQ(request.getHostType(), HostType::clientApi);
  EXPECT_EQ(request.getPath(), u"softwares/VN_KVM_W0D8/publish"_s);
  const QCborMap query = request.getQueryParams().value();
  // QCborMap iterates in insertion order, so comparing the collected keys as a list also fails
  // when the parameters are merely reordered.
  QStringList keys;
  for (auto it = query.begin(); it != query.end(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, (QStringList{u"version"_s, u"lang"_s, u"type"_s, u"account"_s}));
  EXPECT_EQ(query.value(u"version"_s).toString(), u"1.0.3"_s);
  EXPECT_EQ(query.value(u"lang"_s).toString(), u"zh_CN"_s);
  EXPECT_EQ(query.value(u"type"_s).toString(), u"stable"_s);
  EXPECT_EQ(query.value(u"account"_s).toString(), QString());
}

// An offer needs a true publish flag, an address and a version together. The flag is read loosely:
// the text "yes" and the number 1 count as true, the text "0" as false. Answers of the wrong shape
// are refused without an exception.
TEST(W8UpgradeMgrTest, OnlyAPublishedReleaseWithAnAddressAndAVersionIsOffered) {
  struct Case {
    const char* name;
    QCborValue json;
    bool offered;
  };
  const QList<Case> cases{
      {"published", record(true, u"https://x/fw.hex"_s, u"1.1.0"_s), true},
      {"published as text", record(u"yes"_s, u"https://x/fw.hex"_s, u"1.1.0"_s), true},
      {"published as 1", record(1, u"https://x/fw.hex"_s, u"1.1.0"_s), true},
      {"not published", record(false, u"https://x/fw.hex"_s, u"1.1.0"_s), false},
      {"published as 0 text", record(u"0"_s, u"https://x/fw.hex"_s, u"1.1.0"_s), false},
      {"no address", record(true, QString(), u"1.1.0"_s), false},
      {"no version", record(true, u"https://x/fw.hex"_s, QString()), false},
      {"version no object", record(true, QString(), QString(), QCborValue(u"1.1.0"_s)), false},
      {"no object", QCborValue(u"nothing"_s), false},
  };
  for (const Case& c : cases) {
    // The JSON goes straight to analyzeVersionData, so the sender only has to satisfy the
    // constructor. A new manager per case keeps a record held from an earlier case out of the
    // result.
    W8UpgradeMgr manager([](std::shared_ptr<BaseRequest>) -> QCoro::Task<PHttpResponse> { co_return {}; });
    EXPECT_EQ(manager.analyzeVersionData(c.json), c.offered) << c.name;
  }
  W8UpgradeMgr manager([](std::shared_ptr<BaseRequest>) -> QCoro::Task<PHttpResponse> { co_return {}; });
  ASSERT_TRUE(manager.analyzeVersionData(record(true, u"https://x/fw.hex"_s, u"1.1.0"_s)));
  EXPECT_EQ(manager.info().versionno, u"1.1.0"_s);
  EXPECT_EQ(manager.info().memo, u"Faster start\nSteadier picture"_s);
  // The hash arrives in upper case and is held in lower case.
  EXPECT_EQ(manager.info().md5, u"abcdef0123456789abcdef0123456789"_s);
  // An unpublished record still replaces the one held.
  EXPECT_FALSE(manager.analyzeVersionData(record(false, u"https://y/fw.hex"_s, u"1.2.0"_s)));
  EXPECT_EQ(manager.info().versionno, u"1.2.0"_s);
}

// checkVersion returns false both for an unpublished release and for a failed request.
// lastRequestFailed separates the two, so a caller has to read it after a false result.
TEST(W8UpgradeMgrTest, AFailedRequestIsToldApartFromAnUnpublishedRelease) {
  QString sentVersion;
  W8UpgradeMgr answered([&](std::shared_ptr<BaseRequest> request) -> QCoro::Task<PHttpResponse> {
    // This coroutine writes through a captured reference, so sentVersion has to outlive the
    // request. awaitTask delivers the result before the test goes on, which keeps that true.
    sentVersion = request->getQueryParams().value().value(u"version"_s).toString();
    PHttpResponse response;
    response.statusCode = 200;
    response.data = record(true, u"https://x/fw.hex"_s, u"1.1.0"_s);
    co_return response;
  });
  EXPECT_TRUE(awaitTask(answered.checkVersion(u"1.0.3"_s)));
  EXPECT_EQ(sentVersion, u"1.0.3"_s);
  EXPECT_FALSE(answered.lastRequestFailed());

  W8UpgradeMgr unpublished([](std::shared_ptr<BaseRequest>) -> QCoro::Task<PHttpResponse> {
    PHttpResponse response;
    response.statusCode = 200;
    response.data = record(false, QString(), u"1.1.0"_s);
    co_return response;
  });
  EXPECT_FALSE(awaitTask(unpublished.checkVersion(u"1.0.3"_s)));
  EXPECT_FALSE(unpublished.lastRequestFailed());

  W8UpgradeMgr failing([](std::shared_ptr<BaseRequest>) -> QCoro::Task<PHttpResponse> {
    throw std::runtime_error("HTTP 502");
    // Not reached, yet needed: co_return makes the lambda a coroutine, so the exception is kept in
    // the task and comes out where the task is awaited. Without it the lambda would throw at the
    // call, before there was a task.
    co_return {};
  });
  EXPECT_FALSE(awaitTask(failing.checkVersion(u"1.0.3"_s)));
  EXPECT_TRUE(failing.lastRequestFailed());
}

}  // namespace

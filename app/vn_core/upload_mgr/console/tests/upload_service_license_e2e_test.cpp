// The upload's HTTP Basic pair as the local service's sign-in record holds it: the stand-in
// service Tarvel, reached through the stand-in RPC library loaded in this process, and the
// stand-in back end taking the upload.
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonObject>

#include "await_task.h"
#include "main_client_e2e.h"
#include "upload_fixture.h"
#include "upload_log_files_utils.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

class UploadServiceLicenseTest : public vn::test::UploadTest {
 protected:
  static void SetUpTestSuite() {
    vn::test::UploadTest::SetUpTestSuite();
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
    vn::test::UploadTest::TearDownTestSuite();
  }
  void SetUp() override {
    vn::test::UploadTest::SetUp();
    ASSERT_NE(service, nullptr);
    // The default reader: the service's own record.
    UploadLogSources sources = UploadLogEnvironment::sources();
    sources.serviceLicense = nullptr;
    UploadLogEnvironment::setSources(std::move(sources));
  }

  static bool setServiceRecord(const QJsonValue& record) {
    return service->command({{u"cmd"_s, u"set"_s}, {u"login_info"_s, record}}).value("ok"_L1).toBool();
  }
  // The digest the stand-in back end logs for the upload's "Authorization" header; "" for none.
  QString lastAuthorization() const {
    const auto posts = requestsTo(u"/console/upload"_s);
    if (posts.isEmpty()) return u"<no upload>"_s;
    return posts.last().value("headers"_L1).toObject().value("authorization"_L1).toString();
  }
  static QString digestOfBasic(const QByteArray& pair) {
    const QByteArray header = "Basic " + pair.toBase64();
    return u"sha256:"_s +
           QString::fromLatin1(QCryptographicHash::hash(header, QCryptographicHash::Sha256).toHex());
  }

  static inline ServiceRun* service = nullptr;
};

TEST_F(UploadServiceLicenseTest, TheServicesLicensePairSignsTheUploadWhileNoAccountIsSignedIn) {
  ASSERT_TRUE(setServiceRecord(QJsonObject{{u"account"_s, u"svc@example"_s}, {u"fastcode"_s, u"k123456"_s},
                                           {u"license"_s, u"LIC-7"_s}, {u"licensepwd"_s, u"s3cr3t-pw"_s}}));
  ASSERT_TRUE(vn::test::awaitTask(UploadLogFilesUtils::uploadLogZipFile(std::nullopt)));
  EXPECT_EQ(lastAuthorization(), digestOfBasic("LIC-7:s3cr3t-pw"));

  // Signed in: the pair stays home.
  userId = u"u-42"_s;
  ASSERT_TRUE(vn::test::awaitTask(UploadLogFilesUtils::uploadLogZipFile(std::nullopt)));
  EXPECT_EQ(lastAuthorization(), QString());
  EXPECT_EQ(requestsTo(u"/console/upload"_s).size(), 2);

  // Neither half of the pair reaches the log.
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(u"s3cr3t-pw"_s) || line.contains(u"LIC-7"_s)) << line.toStdString();
  }
}

TEST_F(UploadServiceLicenseTest, NoPairInTheServicesRecordSendsNoAuthorisation) {
  const QList<std::pair<const char*, QJsonValue>> cases{
      {"record without a license", QJsonObject{{u"account"_s, u"svc@example"_s}}},
      {"empty license", QJsonObject{{u"license"_s, u""_s}, {u"licensepwd"_s, u"pw"_s}}},
      {"record that is no JSON map", u"not json"_s},
  };
  for (const auto& [name, record] : cases) {
    ASSERT_TRUE(setServiceRecord(record)) << name;
    ASSERT_TRUE(vn::test::awaitTask(UploadLogFilesUtils::uploadLogZipFile(std::nullopt))) << name;
    EXPECT_EQ(lastAuthorization(), QString()) << name;
  }
}

}  // namespace

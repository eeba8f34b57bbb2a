// The fast-code history against the stand-in service Tarvel, its main client loaded in this
// process: a remote control by partner ID as "alice" lands in the service's configuration
// sections "history_record_info" and "fastcode_info_record", read back with the service's own
// config command.

#include <QtCore/QCborArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "await_task.h"
#include "fastcode_record.h"
#include "home_fc_history_view_model.h"
#include "home_services.h"
#include "home_view_model.h"
#include "local_mgr.h"
#include "secret_protector.h"
#include "main_client_e2e.h"
#include "manual_time_source.h"
#include "ordered_json.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;
namespace history = ExtensionHomeFcHistoryViewModel;

namespace {

class AliceHistoryServices final : public HomeFcHistoryServices {
 public:
  QStringList visitCodes;
  QString accountName() override { return u"alice"_s; }
  void setVisitCode(const QString& fastcode, const QString& code) override { visitCodes << fastcode + u' ' + code; }
};

class HomeFcHistoryE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    // The service's configuration for real; the core's cipher and the account stand in.
    FastcodeRecord::setSources({}, [](const QString& text) -> QString { return text.mid(4, text.size() - 5); });
    FastcodeRecord::setWriteSources({}, [](const QString& clear) -> QString { return u"enc("_s + clear + u")"_s; },
                                    [] { return u"alice"_s; });
    HomeFcHistoryServices::install(services);
    SecretProtector::setKeyFilePath(localDir.filePath(u"key/secret.key"_s));
    auto local = std::make_shared<LocalMgr>();
    local->setFilePathSource([this]() -> std::optional<QString> { return localDir.filePath(u"fsCodeData/config"_s); });
    LocalMgr::install(local);
    home = std::make_unique<HomeViewModel>();
  }
  void TearDown() override {
    home->dispose();
    home.reset();
    HomeFcHistoryServices::install(nullptr);
    LocalMgr::install(nullptr);
    FastcodeRecord::setSources({}, {});
    FastcodeRecord::setWriteSources({}, {}, {});
  }
  // The stored value as the service holds it, Base64 undone.
  QByteArray stored(const QString& section, const QString& key) {
    const QJsonObject answer = service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, section}, {u"key"_s, key}});
    return QByteArray::fromBase64(answer.value("value"_L1).toString().toLatin1());
  }

  QTemporaryDir localDir;
  static inline ServiceRun* service = nullptr;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>(1'766'000'000'000);
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  std::shared_ptr<AliceHistoryServices> services = std::make_shared<AliceHistoryServices>();
  std::unique_ptr<HomeViewModel> home;
};

TEST_F(HomeFcHistoryE2eTest, ARemoteControlLandsInTheServiceConfiguration) {
  ASSERT_TRUE(VNRpcclientMgr::share().isConnect());
  EXPECT_TRUE(vn::test::awaitTask(history::setFastcodeCtrl(*home, u"123456789"_s, 0, u"ab12"_s)));
  const QByteArray list = stored(u"history_record_info"_s, u"alice"_s);
  const auto parsed = vn::tool::parseOrderedJson(list);
  ASSERT_TRUE(parsed && parsed->isArray()) << list.constData();
  const QByteArray first = vn::tool::orderedJson(parsed->toArray().at(0));
  EXPECT_EQ(vn::tool::orderedJsonObjectKeys(first),
            (QStringList{u"nPluginType"_s, u"sFastCode"_s, u"sRemark"_s, u"bShow"_s, u"nControlCount"_s,
                         u"uInsertTimestamp"_s, u"isStarred"_s, u"sortTimestamp"_s}));
  const QJsonObject entry = QJsonDocument::fromJson(first).object();
  EXPECT_EQ(entry.value("sFastCode"_L1).toString(), u"123456789"_s);
  EXPECT_TRUE(entry.value("bShow"_L1).toBool());
  EXPECT_EQ(entry.value("nControlCount"_L1).toInt(), 1);
  EXPECT_EQ(entry.value("uInsertTimestamp"_L1).toInt(), 0);
  EXPECT_EQ(entry.value("sortTimestamp"_L1).toInteger(), 1'766'000'000'000);
  EXPECT_FALSE(entry.contains("sVerifyCode"_L1));
  EXPECT_EQ(stored(u"fastcode_info_record"_s, u"123456789"_s),
            R"j({"bUsePwd":true,"sAccount":"alice","sVerifyCode":"enc(ab12)","extend":{"alice":)j"
            R"j({"bUsePwd":true,"sAccount":"alice","sVerifyCode":"enc(ab12)"}}})j");
  // The code also lands in the local list, protected on disk.
  vn::test::awaitTask(LocalMgr::share().readFsFromFile());
  EXPECT_EQ(LocalMgr::share().getCheckCode(u"123456789"_s), u"ab12"_s);

  // The same again: one entry, counted twice, at the front; the shown list read back from the service.
  clock->advance(1000);
  EXPECT_TRUE(vn::test::awaitTask(history::setFastcodeCtrl(*home, u"123456789"_s, 0, u"ab12"_s)));
  const QJsonArray again = QJsonDocument::fromJson(stored(u"history_record_info"_s, u"alice"_s)).array();
  ASSERT_EQ(again.size(), 1);
  EXPECT_EQ(again.at(0).toObject().value("nControlCount"_L1).toInt(), 2);
  ASSERT_EQ(home->fcHistoryList.size(), 1);
  EXPECT_EQ(home->fcHistoryList.first().visitCode, u"ab12"_s);

  // An empty partner ID writes nothing.
  EXPECT_FALSE(vn::test::awaitTask(history::setFastcodeCtrl(*home, QString(), 0, u"ab12"_s)));
  EXPECT_TRUE(stored(u"history_record_info"_s, QString()).isEmpty());
}

}  // namespace

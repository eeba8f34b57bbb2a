// This PC's entry from the sign-in record of the stand-in service Tarvel, set with vn-service-ctl
// and read the app's way (the service library loaded here, the account manager's record, the
// account seams): unbound ("-1") it gets the placeholder entry, bound to R the entry moves to R.

#include <QtCore/QProcess>

#include "account_mgr_seams.h"
#include "await_task.h"
#include "group_view_model.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "main_client_e2e.h"
#include "recording_logger.h"
#include "vn_account_mgr.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

// The feature shown and this PC's name; where the PC is bound comes from the service.
class ThisPcServices final : public HostListServices {
 public:
  bool showUnattendedFeature() override { return true; }
  std::optional<QString> accountLocalRemoteId() override { return std::nullopt; }
  QCoro::Task<QString> localHostName() override { co_return u"Desk PC"_s; }
  void showLoading(QWidget*) override {}
  void dismissLoading() override {}
  void track(const QString&, const QString&, const QString&) override {}
  void publishHostDetailExpand() override {}
};

class ThisPcServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    account_mgr_seams::install();
    HostListServices::install(std::make_shared<ThisPcServices>());
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    HostListServices::install(nullptr);
    account_mgr_seams::uninstall();
  }

  // Sets the service's sign-in record with vn-service-ctl, then has the app read it.
  void serviceRecord(const QString& remoteId) {
    const QJsonObject command{{u"cmd"_s, u"set"_s},
                              {u"login_info"_s, QJsonObject{{u"account"_s, u"alice"_s},
                                                            {u"fastcode"_s, u"k111222333"_s},
                                                            {u"remoteid"_s, remoteId}}}};
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_SERVICE_CTL_PATH),
              {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(10'000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
    ASSERT_TRUE(VNRpcclientMgr::share().getRpcLoginInfo(true));
  }
  std::shared_ptr<VNHost> held(const QString& id) {
    for (const auto& host : mgr.remoteHosts()) {
      if (host->remoteId() == id) return host;
    }
    return nullptr;
  }
  bool logged(const QString& text) const { return log.contains(text); }

  static inline ServiceRun* service = nullptr;
  vn::test::RecordingLogger log;
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
};

TEST_F(ThisPcServiceTest, TheServicesSignInRecordPlacesThisPcsEntry) {
  serviceRecord(QString());
  ASSERT_EQ(VNAccountMgr::share().rpcLoginInfo()->remoteid, u"-1"_s) << "no remote id reads as unbound";
  vn::test::awaitTask(vm.addLocalHost());
  const auto placeholder = held(u"-1"_s);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->name(), u"Desk PC"_s);
  EXPECT_TRUE(placeholder->isOnline());
  EXPECT_TRUE(logged(u"[host_manager_model] [addUnbindLocalHost] successfully created -1 device for addLocalHost"_s));

  serviceRecord(u"2000000077"_s);
  vn::test::awaitTask(vm.addLocalHost());
  EXPECT_EQ(held(u"-1"_s), nullptr);
  const auto bound = held(u"2000000077"_s);
  ASSERT_NE(bound, nullptr);
  EXPECT_TRUE(bound->isOnline());
  EXPECT_EQ(bound->name(), u"Desk PC"_s);
  EXPECT_TRUE(logged(
      u"[host_manager_model] [addLocalHost] successfully created local host with changed remoteId - vnrcRemoteId: 2000000077"_s));
}

}  // namespace

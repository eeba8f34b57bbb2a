// A refresh of the device page's host list: 10,000 hosts in 500 groups from the stand-in back
// end, through HostManagerVm up to its rebuilt group entries (the refresh, then the entries the
// page builds when it completes), against the host cache's refresh alone on the same answers, in
// the same run.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <qcoro/qcorotask.h>

#include "backend_standin_process.h"
#include "bench_pairs.h"
#include "bench_support.h"
#include "group_view_model.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "http_connection_client.h"
#include "vn_host_mgr.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kHosts = 10'000;
constexpr int kGroups = 500;

// No overlay, no analytics, and this PC left out: only the list's own work is timed.
class QuietServices final : public HostListServices {
 public:
  bool showUnattendedFeature() override { return false; }
  void showLoading(QWidget*) override {}
  void dismissLoading() override {}
  void track(const QString&, const QString&, const QString&) override {}
};

struct Fixture {
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void BM_HostManagerVmRefreshToEntries(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    QCoro::waitFor(f.vm.refreshDeviceList(nullptr, true, false));
    f.vm.updateGroupListData();
    if (!f.vm.loaded || f.vm.getGroupList().size() != 3) state.SkipWithError("the refresh failed");
    benchmark::DoNotOptimize(f.vm.allGroupHostList());
  }
}
BENCHMARK(BM_HostManagerVmRefreshToEntries)->Unit(benchmark::kMillisecond);

void BM_HostMgrRefreshAlone(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    QCoro::waitFor(f.mgr.refresh());
    if (f.mgr.remoteHosts().size() != kHosts) state.SkipWithError("the refresh failed");
  }
}
BENCHMARK(BM_HostMgrRefreshAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  vn::bench::QuietLogger silent;
  VnLogger::setImpl(&silent);
  VNHostMgr::setConsolePrinter([](const QString&) {});
  QTemporaryDir dir;
  auto standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                      dir.path(), QStringList{u"api=https"_s});
  standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"bench"_s}, {u"password"_s, u"pw-bench"_s},
                    {u"userid"_s, u"500001"_s}});
  const QJsonObject issued = standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"bench"_s}});
  standin->command({{u"cmd"_s, u"hosts.generate"_s}, {u"userid"_s, u"500001"_s}, {u"hosts"_s, kHosts},
                    {u"groups"_s, kGroups}, {u"recents"_s, 20}, {u"fastcodes"_s, 10}});
  QFile ca(standin->caPem());
  ca.open(QIODevice::ReadOnly);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  auto client = std::make_shared<HttpConnectionClient>(tls);
  BaseOption option;
  option.connectionClientFactory = [client] { return client; };
  option.defaultHeaders.insert(u"Authorization"_s, QString(u"Bearer "_s + issued.value(u"access_token"_s).toString()));
  VNHttp::share().initBaseOption(std::move(option));
  VNHttpConfig::setBaseUrl(HostType::stdApi, standin->authority(u"api"_s));
  HostListServices::install(std::make_shared<QuietServices>());

  const int code = vn_bench::run_with_pairs(
      argc, argv, {{"HostManagerVm refresh to entries vs host cache refresh", "BM_HostManagerVmRefreshToEntries",
                    "BM_HostMgrRefreshAlone"}});
  HostListServices::install(nullptr);
  VnLogger::setImpl(nullptr);
  standin.reset();
  return code;
}

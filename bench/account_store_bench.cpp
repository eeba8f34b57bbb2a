// The saved-account list and a host record write against the plain file work under them:
// loading 100 saved accounts (each base file read, parsed and its token deciphered by the
// stand-in core) against listing the accounts folder alone, and a host record write (lock,
// read of the current file, merge, temporary file, flush to the disk, rename) against a plain
// QFile write of the same bytes.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <qcoro/qcorotask.h>

#include <optional>

#include "app_path_provider.h"
#include "dynamic_library.h"
#include "extension_history.h"
#include "host_store.h"
#include "ordered_json.h"
#include "pexa_path_define.h"
#include "signed_in_account.h"
#include "store_io_queue.h"
#include "vn_account.h"
#include "vn_logger.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Swallows the log: the bench measures the files, not the console.
// A path layout in a temporary folder with the stand-in core loaded for the cipher.
class Layout {
 public:
  Layout() {
    static vn::bench::QuietLogger quiet;
    VnLogger::setImpl(&quiet);
    static const auto core = vn::c_adapter::DynamicLibrary::open(QString::fromUtf8(VN_CORE_STANDIN_PATH), true);
    PathRoots roots;
    roots.appDataRoaming = _dir.path();
    VnPathProvider::init(roots);
    VnPathProvider::install(std::make_shared<AppPathProvider>());
  }
  ~Layout() {
    StoreIoQueue::share().waitForIdle();
    VnPathProvider::reset();
    VnLogger::setImpl(nullptr);
  }

 private:
  QTemporaryDir _dir;
};

constexpr int kAccounts = 100;

void saveAccounts() {
  const QString access =
      u"eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiI0MiIsImlzYSI6MTcwMDAwMDAwMCwiZXhwIjoxNzAwMDAzNjAwfQ.sig"_s;
  for (int i = 0; i < kAccounts; ++i) {
    auto account = VNAccount::fromAuth(
        AuthToken::fromJson(QVariantMap{{u"access_token"_s, access}, {u"refresh_token"_s, u"r"_s},
                                        {u"refresh_ttl"_s, u"2592000"_s}}),
        u"account-"_s + QString::number(i));
    account->setDetailMap(vn::tool::parseOrderedJson(R"({"userid":"42","client_api":"api.example","nick":"n"})")->toMap());
    vn::bench::runSync(account->_saveToLocal());
  }
}

void BM_LoadHistoryAccounts(benchmark::State& state) {
  Layout layout;
  saveAccounts();
  for (auto _ : state) {
    const auto accounts = vn::bench::runSync(ExtensionHistory::loadHistoryAccounts());
    if (accounts.size() != kAccounts) state.SkipWithError("not every account loaded");
  }
  state.SetItemsProcessed(state.iterations() * kAccounts);
}
BENCHMARK(BM_LoadHistoryAccounts)->Unit(benchmark::kMillisecond);

void BM_ListAccountsFolderAlone(benchmark::State& state) {
  Layout layout;
  saveAccounts();
  const QDir accounts(PPathDefine::getAllAccountsDir());
  for (auto _ : state) {
    int found = 0;
    for (const QString& entry : accounts.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      found += QFileInfo(accounts.filePath(entry + u"/base"_s)).isFile() ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kAccounts);
}
BENCHMARK(BM_ListAccountsFolderAlone)->Unit(benchmark::kMillisecond);

std::shared_ptr<HostStoreModel> benchRecord() {
  auto record = std::make_shared<HostStoreModel>(HostStoreModel::fromJson({}));
  record->setSysName(u"administrator"_s);
  record->setVisitPwd(u"visit-password"_s);
  record->desktop().currentFps = 60;
  return record;
}

void BM_HostRecordWrite(benchmark::State& state) {
  Layout layout;
  SignedInAccount::install([] { return std::optional<QString>(u"a"_s); });
  const auto record = benchRecord();
  for (auto _ : state) {
    if (!vn::bench::runSync(HostStore::setHostDesktopInfo(record, u"123456789"_s))) state.SkipWithError("write failed");
  }
  SignedInAccount::install({});
}
BENCHMARK(BM_HostRecordWrite)->Unit(benchmark::kMicrosecond);

void BM_PlainQFileWriteOfTheSameBytes(benchmark::State& state) {
  Layout layout;
  const auto record = benchRecord();
  record->setKey(u"123456789"_s);
  const QByteArray bytes = vn::tool::orderedJson(QCborValue(record->toJson()));
  const QString path = *PPathDefine::getHostLoginFile(u"123456789"_s, u"a"_s);
  for (auto _ : state) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
      state.SkipWithError("write failed");
    }
  }
}
BENCHMARK(BM_PlainQFileWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The host table of the device list: scrolling a page of 200 hosts in nine columns, one frame a
// step, against a plain QTableView over the same rows; and the first frame of the device list
// over 10,000 hosts at 200 a page against 20 a page. Both pairs in the same run.

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <memory>

#include "bench_pairs.h"
#include "device_list_services.h"
#include "device_list_style_widget.h"
#include "device_list_widget.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPageHosts = 200;
constexpr int kManyHosts = 10000;
const QSize kSize(1200, 700);

const QList<DeviceColumnType> kColumns = {DeviceColumnType::name,          DeviceColumnType::memo,
                                          DeviceColumnType::group,         DeviceColumnType::fastcode,
                                          DeviceColumnType::vornicVersion, DeviceColumnType::macAddress,
                                          DeviceColumnType::lastLoginIP,   DeviceColumnType::lastOnlineTime,
                                          DeviceColumnType::operate};

// Nothing leaves the process: no analytics, no stored columns.
class QuietServices final : public DeviceListServices {
 public:
  void track(const QString&, const QString&, const QString&) override {}
  bool isSupportGroupManage() override { return true; }
  bool isSearchOpen() override { return false; }
};

HostList makeHosts(int count) {
  HostList hosts;
  for (int i = 0; i < count; ++i) {
    QCborMap state{{u"state"_s, QCborValue(i % 3 != 0)},
                   {u"login_time"_s, qint64(1767225600 + i)},
                   {u"osname"_s, QCborMap{{u"desktop"_s, QCborValue(true)}, {u"file"_s, QCborValue(true)}}}};
    QCborMap info{{u"name"_s, QString(u"host "_s + QString::number(i))},
                  {u"os"_s, i % 2 ? u"windows"_s : u"linux"_s},
                  {u"description"_s, QString(u"rack "_s + QString::number(i % 40))}};
    hosts << VNHost::fromRemotesJson(
        QCborMap{{u"remote_id"_s, QString::number(100000 + i)}, {u"info"_s, info}, {u"state"_s, state}});
  }
  return hosts;
}

// A themed window with the host list view model over `count` hosts in All Devices.
struct Scene {
  explicit Scene(int count, int pageSize) {
    DeviceListServices::install(std::make_shared<QuietServices>());
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(kSize);
    hosts = makeHosts(count);
    GroupItemModel item;
    item.groupItemType = GroupItemType::all;
    item.hostList = hosts;
    vm.setCurrentGroupItem(item);
    vm.setCurrentGroupHostList(hosts);
    vm.setPageSize(pageSize);
    vm.loaded = true;
    vm.updateShowHostList();
  }
  ~Scene() { DeviceListServices::install(nullptr); }

  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QWidget root;
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  HostList hosts;
};

void paintFrame(QWidget& widget, QImage& image) {
  QPainter painter(&image);
  widget.render(&painter);
}

void BM_HostTableScroll(benchmark::State& state) {
  Scene scene(kPageHosts, kPageHosts);
  DeviceListStyleWidget::Options options;
  options.columns = kColumns;
  DeviceListStyleWidget table(scene.vm, options, &scene.root);
  table.resize(kSize);
  scene.root.show();
  QApplication::processEvents();
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  for (auto _ : state) {
    const int offset = (step++ * DeviceListStyleWidget::kRowHeight) % (table.maxOffset() + 1);
    table.verticalBar()->setValue(offset);
    paintFrame(table, image);
  }
  benchmark::DoNotOptimize(image.bits());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_QTableViewScroll(benchmark::State& state) {
  Scene scene(kPageHosts, kPageHosts);
  QStandardItemModel model(kPageHosts, static_cast<int>(kColumns.size()));
  const HostList& rows = scene.vm.currentPageRemotes();
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < kColumns.size(); ++c) {
      model.setItem(r, c, new QStandardItem(DeviceItemUtils::getDeviceDetailItemText(kColumns.at(c), rows.at(r))));
    }
  }
  QTableView view(&scene.root);
  view.setModel(&model);
  view.verticalHeader()->setDefaultSectionSize(DeviceListStyleWidget::kRowHeight);
  view.resize(kSize);
  scene.root.show();
  QApplication::processEvents();
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  QScrollBar* bar = view.verticalScrollBar();
  for (auto _ : state) {
    bar->setValue((step++ * DeviceListStyleWidget::kRowHeight) % (bar->maximum() + 1));
    paintFrame(view, image);
  }
  benchmark::DoNotOptimize(image.bits());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DeviceListFirstFrame(benchmark::State& state) {
  Scene scene(kManyHosts, static_cast<int>(state.range(0)));
  scene.root.show();
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    DeviceListWidget::Options options;
    options.columns = kColumns;
    options.title = u"All Devices"_s;
    auto frame = std::make_unique<DeviceListWidget>(scene.vm, options, &scene.root);
    frame->resize(kSize);
    frame->show();
    paintFrame(*frame, image);
    benchmark::DoNotOptimize(image.bits());
  }
}

BENCHMARK(BM_HostTableScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableViewScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceListFirstFrame)->Arg(200)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"scroll 200 hosts x 9 vs QTableView", "BM_HostTableScroll", "BM_QTableViewScroll"},
       {"first frame 10000 at 200 vs at 20", "BM_DeviceListFirstFrame/200", "BM_DeviceListFirstFrame/20"}});
}

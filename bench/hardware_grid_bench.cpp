// The hardware grid after one record changed in place: 200 cards repainted on the manager's
// detail notification, against a QListView showing the same 200 rows repainted after a
// dataChanged of one row, in the same run. Both paint into an offscreen window of equal size.

#include <QtCore/QAbstractListModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <memory>

#include "bench_pairs.h"
#include "hardware_card_item_widget.h"
#include "hardware_grid_style_widget.h"
#include "hardware_view_model.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCards = 200;

HardwareViewModel::DeviceList devices() {
  HardwareViewModel::DeviceList list;
  for (int i = 0; i < kCards; ++i) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = i + 1;
    item->sn = u"SN%1"_s.arg(i);
    item->name = u"插座 Socket %1"_s.arg(i);
    item->description = i % 3 == 0 ? u"Rack %1"_s.arg(i) : QString();
    item->type = 5;
    item->isEnable = i % 7 != 0;
    list << item;
  }
  return list;
}

class RowModel final : public QAbstractListModel {
 public:
  explicit RowModel(HardwareViewModel::DeviceList list) : _list(std::move(list)) {}
  int rowCount(const QModelIndex&) const override { return static_cast<int>(_list.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const auto& item = _list.at(index.row());
    return QString(item->name + u"  "_s + item->description);
  }
  void touch(int row) { Q_EMIT dataChanged(index(row), index(row)); }

 private:
  HardwareViewModel::DeviceList _list;
};

struct Fixture {
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  HardwareGridStyleWidget* grid = nullptr;
  QListView* view = nullptr;
  std::unique_ptr<RowModel> model;
  HardwareViewModel::DeviceList list = devices();

  Fixture() {
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    root.resize(1240, 900);
    grid = new HardwareGridStyleWidget(list, {}, nullptr, &root);
    grid->setGeometry(0, 0, 1240, 900);
    // Every card on screen, as a tall window shows them.
    grid->widget()->resize(1240, 900);
    view = new QListView(&root);
    model = std::make_unique<RowModel>(list);
    view->setModel(model.get());
    view->setGeometry(0, 0, 1240, 900);
    view->hide();
    root.show();
    QCoreApplication::processEvents();
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void BM_GridAfterDetailNotification(benchmark::State& state) {
  Fixture& f = fixture();
  f.view->hide();
  f.grid->show();
  for (auto _ : state) {
    f.list.first()->name = state.iterations() % 2 ? u"Renamed"_s : u"插座 Socket 0"_s;
    VNHardwareMgr::share()._notifyListenersHardwareDetailChanged(f.list.first());
    // Every card is asked to repaint; paint them now, as the next frame would.
    for (HardwareCardItemWidget* card : f.grid->cards()) card->repaint();
  }
}
BENCHMARK(BM_GridAfterDetailNotification)->Unit(benchmark::kMillisecond);

void BM_ListViewAfterDataChanged(benchmark::State& state) {
  Fixture& f = fixture();
  f.grid->hide();
  f.view->show();
  for (auto _ : state) {
    f.model->touch(0);
    f.view->viewport()->repaint();
  }
}
BENCHMARK(BM_ListViewAfterDataChanged)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"200 cards vs QListView rows after one change", "BM_GridAfterDetailNotification",
                                    "BM_ListViewAfterDataChanged"}});
}

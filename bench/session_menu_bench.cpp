// The session menus' rebuild: buildRdMenuList of a session with every group (desktop settings with
// its detailed section, keyboard and mouse with the shortcuts, file, interaction, security, KVM
// mobile mode, update, more, exit, the icon row and the bottom menu) against a deep copy of the
// same finished tree, time per build, in one run. The session has no connected host, so every
// group is built and only the platform tests differ from a Windows session.

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "remote_desktop_vm.h"

namespace {

std::shared_ptr<BubbleMenuItemModel> deepCopy(const std::shared_ptr<BubbleMenuItemModel>& item);

BubbleMenuItemList deepCopy(const BubbleMenuItemList& list) {
  BubbleMenuItemList copy;
  copy.reserve(list.size());
  for (const auto& item : list) copy.append(deepCopy(item));
  return copy;
}

std::shared_ptr<BubbleMenuItemModel> deepCopy(const std::shared_ptr<BubbleMenuItemModel>& item) {
  auto copy = std::make_shared<BubbleMenuItemModel>(*item);
  copy->subList = deepCopy(item->subList);
  copy->collapsedList = deepCopy(item->collapsedList);
  copy->labelList = deepCopy(item->labelList);
  return copy;
}

std::shared_ptr<RemoteDesktopVM> session() {
  RemoteDesktopVM::Arguments arguments;
  arguments.remoteId = QStringLiteral("BENCH");
  arguments.availableServerLines = QList<qint64>{2, 5, 7};
  auto vm = RemoteDesktopVM::create(arguments);
  vm->enableControl = true;
  vm->isSupportBitrate = true;
  vm->isSupportBlackScreen = true;
  vm->isSupportAutoUnlock = true;
  vm->isSupportSplitScreen = true;
  vm->propertyData.screenCount = 3;
  vm->propertyData.hasRemoteUpdate = true;
  vm->propertyData.displaySettingList = {RDisplaySettingItem{.width = 2560, .height = 1440},
                                         RDisplaySettingItem{.width = 1920, .height = 1080},
                                         RDisplaySettingItem{.width = 1280, .height = 720}};
  *vm->displayDetails = {RDisplayDetail{}, RDisplayDetail{.x = 1920}, RDisplayDetail{.x = 3840, .idd = true}};
  return vm;
}

void BM_BuildRdMenuList(benchmark::State& state) {
  auto vm = session();
  for (auto _ : state) {
    vm->buildRdMenuList();
    benchmark::DoNotOptimize(vm->bubbleMenuData.menuList.size());
  }
  vm->dispose();
}
BENCHMARK(BM_BuildRdMenuList)->Unit(benchmark::kMicrosecond);

void BM_DeepCopyOfTheFinishedTree(benchmark::State& state) {
  auto vm = session();
  vm->buildRdMenuList();
  const BubbleMenuData finished = vm->bubbleMenuData;
  for (auto _ : state) {
    BubbleMenuItemList menus = deepCopy(finished.menuList);
    BubbleMenuItemList icons = deepCopy(finished.expandMenuIconList);
    BubbleMenuItemList bottom = deepCopy(finished.controlMobileBottonList);
    benchmark::DoNotOptimize(menus.size() + icons.size() + bottom.size());
  }
  vm->dispose();
}
BENCHMARK(BM_DeepCopyOfTheFinishedTree)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

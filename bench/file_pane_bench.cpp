// The file list pane over 100,000 entries, in the same run: its first paint (sorting the folder,
// making the rows in view, the strip and the header) and a full scroll page by page, against a
// plain QListView with uniform rows over a QStringListModel of the same names.

#include <QtCore/QStringListModel>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>

#include <memory>

#include "bench_pairs.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "browse_ops.h"
#include "file_host_context.h"
#include "file_list_widget.h"
#include "file_ui_effects.h"
#include "file_workspace.h"
#include "model/file/r_file_item.h"
#include "plugin_file_io_adapter.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kEntries = 100'000;
constexpr QSize kPaneSize(616, 700);

QString entryName(int i) { return u"report-%1.txt"_s.arg(i, 6, 10, QChar(u'0')); }

class QuietEffects final : public FileUiEffects {
 public:
  void onOperateError(FileOperateErrorType, const QString&, bool) override {}
  void onDisconnected() override {}
};

// One session's browsing parts with a remote folder of kEntries files already listed.
struct BenchSession {
  BenchSession() {
    auto folder = std::make_shared<RFileItem>();
    folder->fullPath = u"D:\\big"_s;
    folder->isDir = true;
    folder->items.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      auto entry = std::make_shared<RFileItem>();
      entry->fileName = entryName(i);
      entry->fileExt = u"txt"_s;
      entry->path = folder->fullPath;
      entry->fullPath = folder->fullPath + u"\\"_s + entry->fileName;
      entry->dataLen = 1000 + i;
      entry->isExist = true;
      folder->items << entry;
    }
    controller.remote().applyOpenSuccess(folder);
    controller.remote().currentPath = folder->fullPath;
  }
  static BrowseOpsServices quiet() {
    BrowseOpsServices services;
    services.getCommonConfig = []() -> QCoro::Task<std::optional<UserConfigPayload>> { co_return std::nullopt; };
    services.saveCommonConfig = [](const CommonModuleConfig&) {};
    services.userId = [] { return QString(); };
    return services;
  }
  FileDialogParts parts() {
    return FileDialogParts{.browseCommands = &commands,
                           .browseController = &controller,
                           .transferCommands = nullptr,
                           .transferQueue = nullptr,
                           .exitGate = nullptr,
                           .hostContext = &hostContext,
                           .uiEffects = [this]() -> FileUiEffects* { return &effects; },
                           .track = [](const QString&, const QString&) {}};
  }

  std::shared_ptr<RemoteFileService> service = std::make_shared<RemoteFileService>(RemoteFileService::ConnectorProvider{});
  RemoteFilePathStore pathStore{[] { return u"bench"_s; },
                                PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> { co_return true; })};
  BrowseController controller;
  QuietEffects effects;
  FileHostContext hostContext{[] { return u"bench"_s; }, [] { return std::shared_ptr<VNHost>(); }};
  BrowseOps ops{service,
                pathStore,
                controller.local(),
                controller.remote(),
                FileHostContext([] { return u"bench"_s; }, [] { return std::shared_ptr<VNHost>(); }),
                [this]() -> FileUiEffects* { return &effects; },
                CommonModuleConfig(),
                quiet()};
  PluginFileIoAdapter fileIo{service};
  BrowseCommands commands{controller, fileIo, ops.toDelegate()};
};

// Paints the widget, then every page of its scroll range.
void paintAndScroll(QWidget* widget, QAbstractScrollArea* area) {
  QPixmap canvas(widget->size());
  widget->render(&canvas);
  QScrollBar* bar = area->verticalScrollBar();
  for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
    bar->setValue(value);
    widget->render(&canvas);
  }
  benchmark::DoNotOptimize(canvas);
}

void BM_FileListPaneFirstPaintAndScroll(benchmark::State& state) {
  BenchSession session;
  for (auto _ : state) {
    FileListWidget::Options options;
    options.isLocal = false;
    options.isActive = true;
    options.parts = session.parts();
    FileListWidget pane(std::move(options));
    pane.resize(kPaneSize);
    auto* area = qobject_cast<QAbstractScrollArea*>(pane.listViewport()->parentWidget());
    paintAndScroll(&pane, area);
  }
}
BENCHMARK(BM_FileListPaneFirstPaintAndScroll)->Unit(benchmark::kMillisecond);

void BM_QListViewFirstPaintAndScroll(benchmark::State& state) {
  QStringList names;
  names.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) names << entryName(i);
  for (auto _ : state) {
    QStringListModel model(names);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(kPaneSize);
    paintAndScroll(&view, &view);
  }
}
BENCHMARK(BM_QListViewFirstPaintAndScroll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"file list pane vs QListView over 100,000 names", "BM_FileListPaneFirstPaintAndScroll",
                                    "BM_QListViewFirstPaintAndScroll"}});
}

// The file manager's dialogs on the real root router with the kit's alert card, each asked for
// through the dialog part the panes hold: deleting two entries ("file_dialog_delete"), leaving
// while a transfer runs, with its do-not-ask box ("file_dialog_quit"), and a name too long
// ("file_dialog_rename_failed"). Button presses print what they do ("track 删除文件提示 确认").

#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <memory>

#include "app_localizations.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "browse_ops.h"
#include "dialog/pexa_alert_dialog.h"
#include "exit_gate.h"
#include "file_host_context.h"
#include "file_transfer_item.h"
#include "file_ui_effects.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "m_file_dialog_widget.h"
#include "model/file/r_file_item.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "plugin_file_io_adapter.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"
#include "router_kit_bridge.h"
#include "transfer_queue.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Both reports are dropped, so a failing file operation shows nothing in these scenes.
class SceneDialogEffects final : public FileUiEffects {
 public:
  void onOperateError(FileOperateErrorType, const QString&, bool) override {}
  void onDisconnected() override {}
};

// One session's parts and a root router filling the stage, for the length of a scene.
class SceneDialogSession final : public QObject {
 public:
  // The members with initializers are complete before this body runs, so the addresses handed to
  // the dialog part are valid here. The track callback keeps ctx by reference, so ctx must last as
  // long as a button can be pressed.
  SceneDialogSession(GalleryContext& ctx, QWidget* stage) : QObject(stage) {
    RouterKitBridge::install();
    auto* layout = new QVBoxLayout(stage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget();
    page->setObjectName(u"/root"_s);
    // The page is given the same name, /root, as the widget's object name; keep the two alike when
    // renaming.
    delegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(page, u"/root"_s)}, u"rootDelegate"_s, stage);
    layout->addWidget(delegate->build(stage));
    PexaRootRouter::install(stage, delegate);
    // Set before the parts are made, because they receive the pointer's value at that moment and
    // would otherwise get null.
    view = page;
    parts = std::make_unique<MFileDialogWidget>(
        view, FileDialogParts{.browseCommands = &commands,
                              .browseController = &controller,
                              .transferCommands = nullptr,
                              .transferQueue = &queue,
                              .exitGate = &gate,
                              .hostContext = &hostContext,
                              .uiEffects = [this]() -> FileUiEffects* { return &effects; },
                              .track = [&ctx](const QString& action, const QString& value) {
                                ctx.log(u"track "_s + action + u" "_s + value);
                              }});
  }

  // Stands in for the stored configuration and the user: loading finishes at once with no value,
  // saving discards its argument, and the user id is an empty string. It is static because it is
  // called while the session's members are still being initialized.
  static BrowseOpsServices quietServices() {
    BrowseOpsServices services;
    services.getCommonConfig = []() -> QCoro::Task<std::optional<UserConfigPayload>> { co_return std::nullopt; };
    services.saveCommonConfig = [](const CommonModuleConfig&) {};
    services.userId = [] { return QString(); };
    return services;
  }
  // Builds an entry directly under D:\share, so a.txt gets the full path D:\share\a.txt. Nothing
  // is looked up on disk, and fields not set here keep their defaults.
  static RFileItem::Ptr entry(const QString& name) {
    auto item = std::make_shared<RFileItem>();
    item->fileName = name;
    item->fullPath = u"D:\\share\\"_s + name;
    item->path = u"D:\\share"_s;
    return item;
  }
  // The alert card on screen, once the router has shown it.
  void nameCard(GalleryContext& ctx) {
    // The call is queued, so the lookup waits for the event loop and runs after the scene function
    // has returned, when the router has had a chance to show the card. With this as the context,
    // the call is dropped if the session is destroyed first; ctx must still be alive when it runs.
    QMetaObject::invokeMethod(
        this,
        [this, &ctx] {
          // Searches the whole window below the top level. If no alert dialog is found, no name is
          // registered and nothing is reported.
          if (auto* dialog = delegate->context()->window()->findChild<PexaAlertDialog*>()) {
            ctx.name(dialog->card(), u"dialog"_s);
          }
        },
        Qt::QueuedConnection);
  }

  // Members are initialized in the order they are declared, and the later ones are built from the
  // earlier: ops needs service, pathStore and controller, and commands needs fileIo and ops.
  // Moving one of them above what it uses would hand over an object not yet constructed.
  std::shared_ptr<RemoteFileService> service = std::make_shared<RemoteFileService>(RemoteFileService::ConnectorProvider{});
  RemoteFilePathStore pathStore{[] { return u"gallery"_s; },
                                PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> { co_return true; })};
  BrowseController controller;
  SceneDialogEffects effects;
  FileHostContext hostContext{[] { return u"gallery"_s; }, [] { return std::shared_ptr<VNHost>(); }};
  BrowseOps ops{service,
                pathStore,
                controller.local(),
                controller.remote(),
                FileHostContext([] { return u"gallery"_s; }, [] { return std::shared_ptr<VNHost>(); }),
                [this]() -> FileUiEffects* { return &effects; },
                CommonModuleConfig(),
                quietServices()};
  PluginFileIoAdapter fileIo{service};
  BrowseCommands commands{controller, fileIo, ops.toDelegate()};
  TransferQueue queue{TransferQueueServices{}};
  // Both coroutines finish without suspending: the first answers true, the second ignores its
  // argument.
  ExitGate gate{&queue, []() -> QCoro::Task<bool> { co_return true; }, [](bool) -> QCoro::Task<> { co_return; }};
  PexaRouterDelegate* delegate = nullptr;
  QWidget* view = nullptr;
  // Declared last and therefore destroyed first, while the commands, queue, gate and host context
  // it points to still exist.
  std::unique_ptr<MFileDialogWidget> parts;
};

}  // namespace

VN_GALLERY_SCENE(file_dialog_delete, "the file manager's delete question for two entries") {
  auto* session = new SceneDialogSession(ctx, ctx.stage());
  // The entries exist only as objects in memory, so the question can be shown without any real
  // files.
  session->parts->showDeleteFileDialog({SceneDialogSession::entry(u"a.txt"_s), SceneDialogSession::entry(u"b.txt"_s)},
                                       false);
  session->nameCard(ctx);
}

VN_GALLERY_SCENE(file_dialog_quit, "the file manager's leave question while a transfer runs") {
  auto* session = new SceneDialogSession(ctx, ctx.stage());
  auto entry = SceneDialogSession::entry(u"big.iso"_s);
  auto item = std::make_shared<FileTransferItem>(u"D:\\"_s, entry, u"big.iso"_s, u"/src/big.iso"_s, u"big.iso"_s,
                                                 FileTransferType::upload);
  // The state is set and the item made the queue's current transfer before the question is asked,
  // so that a running transfer is there to ask about.
  item->transferState = FileTransferState::transferring;
  session->queue.setCurrentTransferItem(item);
  session->parts->showQuitDialogIfNeed();
  session->nameCard(ctx);
}

VN_GALLERY_SCENE(file_dialog_rename_failed, "the file manager's refusal of a name too long") {
  auto* session = new SceneDialogSession(ctx, ctx.stage());
  // The texts are looked up through the session's view, so the session has to be built first.
  const AppLocalizations& texts = getLocalizations(session->view);
  // The task is held but not awaited: the scene has to return to the event loop before the queued
  // naming of the card can run. The button callback does nothing.
  [[maybe_unused]] QCoro::Task<QVariant> shown = session->parts->showFileDialog(
      texts.renameFailedContent(), [](QWidget*) {}, texts.confirm(), texts.renameFailedTitle());
  session->nameCard(ctx);
}

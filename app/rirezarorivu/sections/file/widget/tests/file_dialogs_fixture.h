#pragma once

// The real root router with the kit's alert card (the host screens' dialog ground) under one
// session's real browse commands and operations over a listing service, with recorders for the
// usage events, the console and the page.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

#include <memory>

#include "browse_fixture.h"
#include "exit_gate.h"
#include "file_transfer_item.h"
#include "transfer_queue.h"
#include "m_file_dialog_widget.h"
#include "root_dialog_fixture.h"

namespace vn::test {

// Console lines written while it lives.
class ConsoleLines final {
 public:
  ConsoleLines() {
    current() = this;
    _previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
      if (current() != nullptr) current()->lines << line;
    });
  }
  ~ConsoleLines() {
    qInstallMessageHandler(_previous);
    current() = nullptr;
  }
  ConsoleLines(const ConsoleLines&) = delete;
  ConsoleLines& operator=(const ConsoleLines&) = delete;

  QStringList lines;

 private:
  static ConsoleLines*& current() {
    static ConsoleLines* instance = nullptr;
    return instance;
  }
  QtMessageHandler _previous = nullptr;
};

class UiEffectsRecorder final : public FileUiEffects {
 public:
  void onOperateError(FileOperateErrorType, const QString&, bool) override {}
  void onDisconnected() override { ++disconnects; }
  int disconnects = 0;
};

class FileDialogsTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    view = new QWidget(delegate->context());
    view->resize(600, 400);
    view->show();
    parts = std::make_unique<MFileDialogWidget>(
        view, FileDialogParts{.browseCommands = &commands,
                              .browseController = &controller,
                              .transferCommands = nullptr,
                              .transferQueue = &queue,
                              .exitGate = &gate,
                              .hostContext = &hostContext,
                              .uiEffects = [this]() -> FileUiEffects* { return &effects; },
                              .track = [this](const QString& action, const QString& value) {
                                events << qMakePair(action, value);
                              }});
  }
  void TearDown() override {
    parts.reset();
    RootDialogFixture::TearDown();
  }

  BrowseOpsServices recordingServices() {
    BrowseOpsServices recorders;
    recorders.getCommonConfig = []() -> QCoro::Task<std::optional<UserConfigPayload>> { co_return std::nullopt; };
    recorders.saveCommonConfig = [](const CommonModuleConfig&) {};
    recorders.userId = [] { return QString(); };
    return recorders;
  }
  // Lets the browse operations' continuations and the router run.
  void settle() {
    router_test::settle();
    passLock();
  }
  QString alertContent() const {
    PexaAlertDialog* dialog = alert();
    return dialog != nullptr ? dialog->options().content.value_or(QString()) : QString();
  }

  std::shared_ptr<ListingFileService> service = std::make_shared<ListingFileService>();
  RemoteFilePathStore pathStore{[] { return QStringLiteral("r1"); },
                                PathPersist([](auto, auto, auto, auto) -> QCoro::Task<bool> { co_return true; })};
  BrowseController controller;
  RecordingUiEffects browsePage;
  FileHostContext hostContext{[] { return QStringLiteral("r1"); }, [this] { return service->hostRecord; }};
  BrowseOps ops{service,
                pathStore,
                controller.local(),
                controller.remote(),
                FileHostContext([] { return QStringLiteral("r1"); }, [this] { return service->hostRecord; }),
                [this]() -> FileUiEffects* { return &browsePage; },
                CommonModuleConfig(),
                recordingServices()};
  PluginFileIoAdapter fileIo{service};
  BrowseCommands commands{controller, fileIo, ops.toDelegate()};
  QList<bool> savedConfirm;
  TransferQueue queue{TransferQueueServices{}};
  ExitGate gate{&queue, []() -> QCoro::Task<bool> { co_return true; },
                [this](bool confirm) -> QCoro::Task<> {
                  savedConfirm << confirm;
                  co_return;
                }};
  UiEffectsRecorder effects;
  QList<QPair<QString, QString>> events;
  QWidget* view = nullptr;
  std::unique_ptr<MFileDialogWidget> parts;
};

}  // namespace vn::test

// The remote file page and its two-pane view over a file session on the real feature manager and
// file connector over the stand-in core, with the real root router for its dialogs: the quit and
// the release end the feature once, the page's end disconnects it 300 ms later, the page's error
// dialogs, the panes' taps, double clicks, transfers and paste, HarmonyOS's protected roots, and
// files dropped from the desktop on the remote pane.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "file_list_title_widget.h"
#include "file_list_widget.h"
#include "file_session.h"
#include "file_transfer_list_widget.h"
#include "file_transfer_progress_widget.h"
#include "file_transfer_status_widget.h"
#include "file_workspace.h"
#include "global.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "model/file/r_file_item.h"
#include "pexa_navigator.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "reconnect_fixture.h"
#include "remote_desktop_drop.h"
#include "remote_drop_target.h"
#include "remote_file_landscape_widget.h"
#include "remote_file_page.h"
#include "remote_file_page_services.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "button/pexa_button.h"
#include "theme_config.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "kit/kit_text.h"
#include "transfer_queue.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// What the page asked of the world around it. The fixture and the service callbacks share one
// object through shared pointers, so a call that comes late, such as the delayed disconnect, still
// has a place to write. In `told` an empty first field shows as a leading bar.
struct PageCalls {
  QStringList told;        // fastCode|isFastCode|type|remoteId
  QStringList closed;      // target ids
  QStringList flashClosed; // remote ids
  QStringList disconnects; // remote ids
};

class RemoteFilePageTest : public ReconnectTest {
 protected:
  void SetUp() override {
    // The base comes first: the test clock moved by `passLock` below belongs to it.
    ReconnectTest::SetUp();
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    // The callbacks are static and would carry over from one test to the next, so they are cleared
    // here and again in `TearDown`.
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    root = new QWidget();
    root->resize(1280, 800);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, root);
    layout->addWidget(delegate->build(root));
    Global::setHomeRouterDelegate(delegate);
    PexaRootRouter::install(root, delegate);
    root->show();
    // Lets the lock of the first route run out, so that the first action of a test is not
    // swallowed by it.
    passLock();

    auto page = RemoteFilePageServices::standard();
    // Sessions keep their default services except for two: no upload log is started, and the
    // remembered folder is an empty model, so the panes do not start from a path stored earlier.
    page->makeSession = [](const QString& remoteId, PluginConnectSourceType source) {
      FileSessionServices defaults = FileSessionServices::defaults();
      defaults.startUploadLog = false;
      defaults.lastAccessPath = [](QString) -> QCoro::Task<HostStoreRemoteFileModel> { co_return HostStoreRemoteFileModel(); };
      return FileSession::create(remoteId, source, std::move(defaults));
    };
    const std::shared_ptr<PageCalls> record = calls;
    page->tellMainDisconnected = [record](const QString& fastCode, bool isFastCode, PluginType type, const QString& id) {
      record->told << fastCode + u"|"_s + (isFastCode ? u"true"_s : u"false"_s) + u"|"_s + QString::number(int(type)) +
                          u"|"_s + id;
    };
    // The callback passed along is dropped, so closing the page is only noted and nothing that
    // should follow it runs.
    page->closePage = [record](const QString& targetId, std::function<void()>) { record->closed << targetId; };
    page->closeFlashTransferWindow = [record](const QString& id) { record->flashClosed << id; };
    // The real function is fetched before it is replaced, because the recording one still calls
    // it: tests wait for the resulting request to reach the core.
    const auto realDisconnect = page->disconnect;
    page->disconnect = [record, realDisconnect](PluginType type, const QString& id) {
      record->disconnects << id;
      realDisconnect(type, id);
    };
    // No native drop target is registered; tests hand drop messages to `RemoteDesktopDrop`
    // themselves through `drop`.
    page->registerDropTarget = [] {};
    page->unregisterDropTarget = [] {};
    // Installed only once every replacement is in place, and before `start` builds the page that
    // uses the services.
    RemoteFilePageServices::install(page);
  }
  void TearDown() override {
    // The page goes before the root whose router context it was built with. If the test has
    // deleted it already, the guarded pointer is null and this does nothing.
    delete filePage.data();
    delete root;
    RemoteFilePageServices::install(nullptr);
    // The global pointer to the delegate must not stay set after the test's widgets have gone.
    Global::setHomeRouterDelegate(nullptr);
    PexaRouterDelegate::clearEngineCallbacks();
    ReconnectTest::TearDown();
  }
  // Moves the clock `stepMs` at a time while waiting for `done`, one step per 100 ms of real time
  // at most: the file worker's requests time out on this clock too, and a clock moved as fast as
  // the loop turns ends them before the worker has had the time to answer.
  bool tickUntil(qint64 stepMs, const std::function<bool()>& done, int timeoutMs = 15000) {
    QElapsedTimer paced;
    paced.start();
    return StandinHarness::waitFor(
        [&] {
          // The clock moves only when 100 ms of real time have passed since the last step. With
          // steps of 1000 and the default limit of 15 s, that is at most about 150 steps, or 150 s
          // on the test clock.
          if (paced.elapsed() >= kRealMsPerStep) {
            clock->advance(stepMs);
            paced.restart();
          }
          // Asked on every turn, also when the clock did not move, so an answer from the core is
          // noticed without waiting for the next step.
          return done();
        },
        timeoutMs);
  }
  static constexpr qint64 kRealMsPerStep = 100;
  void passLock() {
    // One millisecond more than the lock, so the clock stands past its end and not on it.
    clock->advance(PexaRouterDelegate::kOpenLockMs + 1);
    router_test::settle();
  }

  // A connected file feature of `remoteId` and its page, both sides at their first folder.
  void start(const QString& remoteId = u"FP7"_s) {
    host = makeHost(remoteId);
    // The feature must be connected before the page is built on it.
    connectUntil(host, PluginType::file, PluginState::success);
    filePage = new RemoteFilePage(remoteId, PluginConnectSourceType::unknown, delegate->context());
    filePage->resize(1280, 760);
    filePage->show();
    // Both first listings have to be in: the accessors below and the tests read the current items
    // without checking them.
    ASSERT_TRUE(StandinHarness::waitFor([&] {
      return browse().local().currentItem != nullptr && browse().remote().currentItem != nullptr;
    }));
  }
  // Valid only while the page exists; after `delete filePage.data()` neither this nor the
  // accessors built on it may be used.
  FileSession& session() const { return *filePage->state()->session(); }
  BrowseController& browse() const { return session().browse(); }
  RemoteFileLandscapeWidget* view() const { return filePage->landscape(); }
  void open(FileSide side, const QString& path) {
    ASSERT_TRUE(StandinHarness::waitFor([&] {
      // The open is asked again on every turn until the workspace stands at the path, so one that
      // fails early does not fail the test. A folder that is never reached ends in the timeout,
      // with its path printed.
      awaitTask(session().browseCommands().open(side, path));
      return session().browseCommands().workspace(side).currentPath == path;
    })) << path.toStdString();
  }
  // A local folder of `names` (each holding its name), opened in the local pane.
  void localFolder(const QStringList& names) {
    for (const QString& name : names) {
      QFile file(localDir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(name.toUtf8());
    }
    // Opened only after the files are written, so the first listing already has them.
    open(FileSide::local, localDir.path());
  }
  int rowOf(FileListWidget* pane, const QString& name) const {
    const QList<RFileItem::Ptr>& rows = pane->rows().fileValues;
    for (int index = 0; index < rows.size(); ++index) {
      if (rows.at(index)->fileName == name) return index;
    }
    // -1 means not listed. Tests that pass the result straight to `clickRow` count on having
    // created the file.
    return -1;
  }
  QStringList uploadedNamesSince(qint64 from) const {
    QStringList names;
    // Counts only the requests made after the mark `from`; the second argument of each carries the
    // path whose file name is taken.
    for (const QJsonArray& args : harness().argsOf(from, u"control_file_add_update_file"_s)) {
      names << QFileInfo(args.at(1).toString()).fileName();
    }
    // Sorted, so a test compares names and not the order in which the requests went out. Expected
    // lists have to be alphabetical: one, three, two.
    names.sort();
    return names;
  }
  QList<PexaAlertDialog*> openDialogs() const {
    QList<PexaAlertDialog*> dialogs;
    for (PexaAlertDialog* dialog : root->findChildren<PexaAlertDialog*>()) {
      // Dialogs that exist but are not visible are left out, so one that has been dismissed does
      // not count as open.
      if (dialog->isVisible()) dialogs << dialog;
    }
    return dialogs;
  }
  QString alertContent() const {
    const QList<PexaAlertDialog*> dialogs = openDialogs();
    // The last dialog found is the one read. Without any the text is empty, so a comparison fails
    // cleanly instead of reading a missing dialog.
    return dialogs.isEmpty() ? QString() : dialogs.last()->options().content.value_or(QString());
  }
  PexaAlertDialogFooter* footer() const {
    const QList<PexaAlertDialog*> dialogs = openDialogs();
    // Null when there is no dialog, and also when the footer is of another kind; callers have to
    // check.
    return dialogs.isEmpty() ? nullptr : qobject_cast<PexaAlertDialogFooter*>(dialogs.last()->footer());
  }
  bool waitForDialog() {
    return StandinHarness::waitFor([&] {
      router_test::settle();
      return !openDialogs().isEmpty();
    });
  }
  // The user's press, after the dialog's open lock.
  void pressSure() {
    // A press inside the open lock would not count, so the clock goes past it first. The second
    // `passLock` below does the same for whatever the press closed or opened, leaving the next
    // step free to act.
    passLock();
    PexaAlertDialogFooter* buttons = footer();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->sureButton(), nullptr);
    QTest::mouseClick(buttons->sureButton(), Qt::LeftButton);
    router_test::settle();
    passLock();
  }
  void pressCancel() {
    passLock();
    PexaAlertDialogFooter* buttons = footer();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->cancelButton(), nullptr);
    QTest::mouseClick(buttons->cancelButton(), Qt::LeftButton);
    router_test::settle();
    passLock();
  }
  static QString toastText() {
    ToastWidget* toast = BaseToast::toastWidget();
    // No toast so far, or one without its text yet, reads as an empty text.
    if (toast == nullptr || toast->text() == nullptr) return {};
    return toast->text()->options().text;
  }
  const AppLocalizations& texts() const { return getLocalizations(root); }
  static void drop(const QString& method, const QVariant& arguments) {
    RemoteDesktopDrop::instance().handleMethodCall({method, arguments});
  }
  // The window's drop channel carries paths as a list of texts.
  static QVariantList pathList(const QStringList& files) {
    QVariantList list;
    for (const QString& file : files) list << file;
    return list;
  }
  QPointF remotePaneCentre() const {
    RemoteDropTarget* target = view()->remoteDropTarget();
    // The drop messages carry window coordinates, so the centre of the target is mapped to its
    // window.
    return QPointF(target->mapTo(target->window(), target->rect().center()));
  }

  // Fixes the language, since many expectations below are literal English texts.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<PageCalls> calls = std::make_shared<PageCalls>();
  QWidget* root = nullptr;
  PexaRouterDelegate* delegate = nullptr;
  // Becomes null by itself when a test deletes the page, which keeps the delete in `TearDown`
  // harmless.
  QPointer<RemoteFilePage> filePage;
  std::shared_ptr<VNHost> host;
  QTemporaryDir localDir;
};

TEST_F(RemoteFilePageTest, TheSessionsPartsArePublishedToTheViewsAndTheRemotePaneStartsAtTheDrives) {
  start();
  const RemoteFileScope* scope = RemoteFileScopeHost::of(view()->remotePane());
  ASSERT_NE(scope, nullptr);
  EXPECT_TRUE(scope->isComplete());
  // Addresses are compared, here and below: the views must work on the session's own objects and
  // not on copies of them.
  EXPECT_EQ(scope->transferQueue, &session().transferQueue());
  EXPECT_EQ(scope->remoteWorkspace, &session().browse().remote());
  EXPECT_EQ(scope->uiEffects, filePage->state().get());
  EXPECT_TRUE(session().isAttached());
  EXPECT_TRUE(browse().remote().isDrivesRoot());
  EXPECT_FALSE(view()->remoteDropTarget()->enable()) << "no desktop drops at the drives list";
  EXPECT_GT(rowOf(view()->remotePane(), u"C:"_s), -1);
}

TEST_F(RemoteFilePageTest, AConfirmedQuitEndsTheFeatureOnceAndALaterReleaseChangesNothing) {
  start();
  // Taken before the quit, so that only requests made from here on are looked at.
  const qint64 from = harness().mark();
  filePage->state()->onDisconnected();
  // The main window and both closings are told within the call itself, so no waiting is needed
  // here; only the request to the core is waited for.
  EXPECT_EQ(calls->told, QStringList{u"|false|"_s + QString::number(int(PluginType::file)) + u"|FP7"_s});
  EXPECT_EQ(calls->closed, QStringList{u"kRemoteFileWindowCloseTargetIdTag"_s});
  EXPECT_EQ(calls->flashClosed, QStringList{u"FP7"_s});
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !harness().argsOf(from, u"disconnect_plugin"_s).isEmpty(); }));
  EXPECT_FALSE(session().isAttached());

  // The window's release of its sessions after the quit.
  awaitTask(VNPluginMgr::share().emitRaw(u"SyncReleaseResource"_s, PluginType::file, u"FP7"_s, QVariant()));
  // The counts stay at one: the release finds the feature ended already and must not report or
  // close a second time.
  EXPECT_EQ(calls->told.size(), 1);
  EXPECT_EQ(calls->closed.size(), 1);
  EXPECT_EQ(calls->flashClosed.size(), 1);
}

TEST_F(RemoteFilePageTest, TheReleaseEventAloneEndsTheFeature) {
  start();
  // Here no quit came first, so the release itself has to do the telling and the closing.
  awaitTask(VNPluginMgr::share().emitRaw(u"SyncReleaseResource"_s, PluginType::file, u"FP7"_s, QVariant()));
  EXPECT_EQ(calls->told.size(), 1);
  EXPECT_EQ(calls->closed.size(), 1);
}

TEST_F(RemoteFilePageTest, DisposingWithoutADisconnectDisconnectsTheFeature300MsLater) {
  start();
  const qint64 from = harness().mark();
  QElapsedTimer elapsed;
  elapsed.start();
  // A weak pointer, because a shared one would keep the state alive and the check after the delete
  // could never pass.
  std::weak_ptr<_RemoteFilePageState> state = filePage->state();
  delete filePage.data();
  EXPECT_TRUE(state.expired());
  // The request must not go out with the delete itself; it belongs to the delay that follows.
  EXPECT_TRUE(calls->disconnects.isEmpty()) << "not at once";
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !harness().argsOf(from, u"disconnect_plugin"_s).isEmpty(); }));
  // Measured from before the delete, with 10 ms of slack below the 300.
  EXPECT_GE(elapsed.elapsed(), 290);
  EXPECT_EQ(calls->disconnects, QStringList{u"FP7"_s});
  EXPECT_TRUE(calls->told.isEmpty()) << "the main window hears of a quit, not of the page's end";
}

TEST_F(RemoteFilePageTest, AConfirmAnswersTheButtonsAndNullOnceThePageHasGone) {
  start();
  // Held by a shared pointer on purpose of the last part below: the state has to survive the page
  // so that it can still be asked a question.
  const std::shared_ptr<_RemoteFilePageState> state = filePage->state();
  // The outer optional tells whether an answer has come, the inner one what it was: true, false or
  // null. A plain optional could not tell "not answered yet" from "answered with null".
  auto answer = std::make_shared<std::optional<std::optional<bool>>>();
  // A coroutine reads the captures from the lambda object and not from its own frame, so `ask`
  // must stay in scope until each task it started has finished.
  const auto ask = [state, answer]() -> QCoro::Task<> {
    *answer = co_await state->_showConfirmDialog(u"Title"_s, u"Replace it?"_s, u"No"_s, u"Yes"_s, true);
  };
  [[maybe_unused]] QCoro::Task<> asking = ask();
  ASSERT_TRUE(waitForDialog());
  EXPECT_EQ(alertContent(), u"Replace it?"_s);
  pressSure();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return answer->has_value(); }));
  EXPECT_EQ(**answer, std::optional<bool>(true));

  // Emptied first; otherwise the wait below would be satisfied by the answer to the first
  // question.
  answer->reset();
  [[maybe_unused]] QCoro::Task<> again = ask();
  ASSERT_TRUE(waitForDialog());
  pressCancel();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return answer->has_value(); }));
  EXPECT_EQ(**answer, std::optional<bool>(false));

  delete filePage.data();
  answer->reset();
  [[maybe_unused]] QCoro::Task<> late = ask();
  // No waiting here: without a page the question is answered during the call, with null and
  // without a dialog.
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ(**answer, std::nullopt);
  EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(RemoteFilePageTest, AFolderCreationFailureShowsItsDialogAndAnInvalidPathAToast) {
  start();
  filePage->state()->onOperateError(FileOperateErrorType::createFolderFailed, u"C:\\x\\New Folder"_s, false);
  ASSERT_TRUE(waitForDialog());
  EXPECT_EQ(alertContent(), u"New Remote Folder\uFF1AC:\\x\\New Folder Failed"_s);
  EXPECT_EQ(openDialogs().last()->options().title.value_or(QString()), u"Remote File"_s);
  ASSERT_NE(footer(), nullptr);
  // A failure can only be acknowledged, so the footer has the one button and no cancel.
  EXPECT_EQ(footer()->cancelButton(), nullptr);
  ASSERT_NE(footer()->sureButton(), nullptr);
  EXPECT_EQ(footer()->sureButton()->options().text, u"OK"_s);
  pressSure();
  EXPECT_TRUE(openDialogs().isEmpty());

  filePage->state()->onOperateError(FileOperateErrorType::pathIsNotValid);
  // This error goes to a toast, and it needs neither a path nor a press.
  EXPECT_EQ(toastText(), u"Invalid path"_s);
}

TEST_F(RemoteFilePageTest, ARefusedRenameSaysSoInItsDialog) {
  start();
  filePage->state()->onOperateError(FileOperateErrorType::renameFailed, u"C:\\x\\../evil.txt"_s, false);
  ASSERT_TRUE(waitForDialog());
  // The path is shown as it was passed, with ".." and both kinds of separator, not resolved to
  // another folder.
  EXPECT_EQ(alertContent(), u"Rename\uFF1AC:\\x\\../evil.txt Failed"_s);
  EXPECT_EQ(openDialogs().last()->options().title.value_or(QString()), u"Rename Failed"_s);
  ASSERT_NE(footer(), nullptr);
  ASSERT_NE(footer()->sureButton(), nullptr);
  pressSure();
  EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(RemoteFilePageTest, ATapInTheRemotePaneClearsTheLocalSelectionAndTheButtonReceives) {
  start();
  localFolder({u"a.txt"_s, u"b.txt"_s});
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  FileListWidget* local = view()->localPane();
  FileListWidget* remote = view()->remotePane();
  local->clickRow(rowOf(local, u"a.txt"_s), {});
  EXPECT_EQ(browse().local().selected.size(), 1);
  EXPECT_TRUE(view()->isLocalActive());
  EXPECT_EQ(view()->titleRow()->transferButton()->looks().text, texts().transfer());
  // 600 ms keep the next tap apart from this one; with 100 ms between them two taps count as a
  // double click, as the upload test shows.
  clock->advance(600);
  ASSERT_GT(remote->rows().fileValues.size(), 0);
  remote->clickRow(0, {});
  // Only one pane holds a selection at a time, so the tap on the right has to empty the left. The
  // button's text then follows the active pane.
  EXPECT_TRUE(browse().local().selected.isEmpty());
  EXPECT_EQ(browse().remote().selected.size(), 1);
  EXPECT_FALSE(view()->isLocalActive());
  EXPECT_TRUE(remote->options().isActive);
  EXPECT_FALSE(local->options().isActive);
  EXPECT_EQ(view()->titleRow()->transferButton()->looks().text, texts().receiveOperation());
}

TEST_F(RemoteFilePageTest, ADoubleClickOnALocalFileUploadsItAtOnce) {
  start();
  localFolder({u"a.txt"_s, u"b.txt"_s});
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  FileListWidget* local = view()->localPane();
  const qint64 from = harness().mark();
  const int row = rowOf(local, u"b.txt"_s);
  local->clickRow(row, {});
  // Close enough to the first tap on the same row to make a double click on the test's clock.
  clock->advance(100);
  local->clickRow(row, {});
  // No button is pressed: the upload request has to come from the second tap alone.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return uploadedNamesSince(from).size() == 1; }));
  EXPECT_EQ(uploadedNamesSince(from), QStringList{u"b.txt"_s});
}

TEST_F(RemoteFilePageTest, SendWithNothingSelectedAsksToSelectFiles) {
  start();
  localFolder({u"a.txt"_s});
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  // The folder holds a file, so it is the missing selection and not an empty folder that brings up
  // the dialog.
  QTest::mouseClick(view()->titleRow()->transferButton(), Qt::LeftButton);
  ASSERT_TRUE(waitForDialog());
  EXPECT_EQ(alertContent(), texts().selectFileTip());
}

TEST_F(RemoteFilePageTest, AHarmonyHostAtStorageRefusesNewFolderAndUploadButDownloads) {
  start();
  localFolder({u"a.txt"_s});
  ExpressInfo express;
  express.osInfo = QCborMap{{u"platform"_s, u"harmony"_s}};
  express.target = u"harmony"_s;
  // Rewrites the record of the host already connected, so the session sees another platform
  // without connecting again.
  session().hostContext().host()->expressInfo = express;
  // The refusals below depend on the platform, so the test stops here if the change has not
  // reached the host context.
  ASSERT_EQ(session().hostContext().remoteExpressPlatform(), SystemType::harmony);
  // The remote side at "/storage" with one file in it.
  auto entry = std::make_shared<RFileItem>();
  entry->path = u"/storage"_s;
  entry->fileName = u"photo.jpg"_s;
  entry->fullPath = u"/storage/photo.jpg"_s;
  entry->isExist = true;
  entry->dataLen = 10;
  auto folder = std::make_shared<RFileItem>();
  folder->fullPath = u"/storage"_s;
  folder->fileName = u"storage"_s;
  folder->isDir = true;
  folder->isExist = true;
  folder->items = {entry};
  // Puts the hand-made listing into the workspace without asking the core, then sets the path that
  // the checks on protected folders look at.
  browse().remote().applyOpenSuccess(folder);
  browse().remote().currentPath = u"/storage"_s;

  view()->onAddFileFunc(false);
  ASSERT_TRUE(waitForDialog());
  EXPECT_EQ(alertContent(), texts().permissionTip());
  // Closed before the next step: `waitForDialog` is content with any open dialog and would
  // otherwise return at once on this one.
  pressSure();

  // The local folder holds just a.txt, so the first item is that file.
  session().browseCommands().replaceSelection(browse().local().currentItem->items.first(), FileSide::local, true, true);
  view()->sendTransferProcess();
  ASSERT_TRUE(waitForDialog());
  EXPECT_EQ(alertContent(), texts().privacyAccessTip());
  pressSure();

  // A download from there is not refused: it goes to the transfer commands.
  session().browseCommands().replaceSelection(entry, FileSide::remote, true, true);
  const qint64 from = harness().mark();
  view()->receiveTransferProcess();
  router_test::settle();
  // With no dialog open the content is empty, which passes too; only the refusal is ruled out.
  EXPECT_NE(alertContent(), texts().privacyAccessTip());
  // That the download is not merely tolerated but carried out shows in the request reaching the
  // core.
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    return !harness().argsOf(from, u"control_file_add_download_file"_s).isEmpty();
  }));
}

TEST_F(RemoteFilePageTest, PasteOnTheLocalPaneDownloadsWhatTheRemotePaneCopied) {
  start();
  localFolder({u"a.txt"_s});
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  // The host's folder gets a file of its own first.
  session().browseCommands().replaceSelection(browse().local().currentItem->items.first(), FileSide::local, true, true);
  view()->sendTransferProcess();
  // The upload has to be finished before the refresh, or the new listing might come without the
  // file.
  ASSERT_TRUE(tickUntil(1000, [&] {
    const QList<FileTransferItem::Ptr>& items = session().transferQueue().items();
    return !items.isEmpty() && items.first()->transferState == FileTransferState::transferred;
  }));
  awaitTask(session().browseCommands().refresh(FileSide::remote));
  // A second, empty folder, so that the download cannot meet the a.txt it came from.
  QTemporaryDir target;
  open(FileSide::local, target.path());
  FileListWidget* remote = view()->remotePane();
  int fileRow = -1;
  for (int index = 0; index < remote->rows().fileValues.size(); ++index) {
    // Folders are skipped; if there are several files the last one is taken, as any will do.
    if (!remote->rows().fileValues.at(index)->isDir) fileRow = index;
  }
  ASSERT_GE(fileRow, 0) << "the demo folder holds a file";
  const QString name = remote->rows().fileValues.at(fileRow)->fileName;
  remote->clickRow(fileRow, {});
  session().browseCommands().copySelection(FileSide::remote);
  // The selection is emptied after the copy, so what gets pasted can only come from the copied
  // items.
  session().browseCommands().clearSelection(FileSide::remote);
  ASSERT_TRUE(browse().remote().selected.isEmpty());
  ASSERT_EQ(browse().remote().copied.size(), 1);

  const qint64 from = harness().mark();
  FileListRowLists rows = view()->localPane()->rows();
  view()->_onOperation(OperationType::paste, true, rows);
  // Steps of 100 ms, at most one per 100 ms of real time, so here the clock never runs ahead of
  // real time.
  const bool reached = tickUntil(100, [&] {
    return !harness().argsOf(from, u"control_file_add_download_file"_s).isEmpty();
  });
  ASSERT_TRUE(reached);
  const QJsonArray args = harness().argsOf(from, u"control_file_add_download_file"_s).first();
  // The name is looked for in the whole request, which keeps the check free of the position of
  // each argument.
  EXPECT_TRUE(QJsonDocument(args).toJson().contains(name.toUtf8()));
}

TEST_F(RemoteFilePageTest, FilesDroppedFromTheDesktopOnTheRemotePaneAreUploadedAndAVanishedOneIsLeftOut) {
  start();
  localFolder({u"one.txt"_s, u"two.txt"_s, u"three.txt"_s});
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  EXPECT_TRUE(view()->remoteDropTarget()->enable());
  QStringList events;
  view()->setTrack([&](const QString& action, const QString& value) { events << action + value; });
  // gone.txt was never created. It stands before three.txt, so the test also shows that a missing
  // file does not stop those after it.
  const QStringList files{localDir.filePath(u"one.txt"_s), localDir.filePath(u"two.txt"_s),
                          localDir.filePath(u"gone.txt"_s), localDir.filePath(u"three.txt"_s)};
  const QPointF at = remotePaneCentre();
  const qint64 from = harness().mark();
  // "entered" brings the position and the paths, "updated" only a new position.
  drop(u"entered"_s, QVariantList{at.x(), at.y(), pathList(files)});
  EXPECT_TRUE(view()->isDragOverRemote());
  EXPECT_TRUE(view()->titleRow()->isDragOverRemote());
  EXPECT_FALSE(view()->isLocalActive());
  // A drag over the remote pane is a transfer to it, so the button offers that although the remote
  // pane is now the active one.
  EXPECT_EQ(view()->titleRow()->transferButton()->looks().text, texts().transfer());
  drop(u"updated"_s, QVariantList{at.x() + 5, at.y()});
  // The drop itself names no position, so the pane it belongs to is known only from the messages
  // before it.
  drop(u"performOperation"_s, pathList(files));
  EXPECT_FALSE(view()->isDragOverRemote());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return uploadedNamesSince(from).size() == 3; }))
      << uploadedNamesSince(from).join(u' ').toStdString();
  EXPECT_EQ(uploadedNamesSince(from), (QStringList{u"one.txt"_s, u"three.txt"_s, u"two.txt"_s}));
  EXPECT_TRUE(events.contains(u"拖拽传输文件"_s));

  // Over the local pane a drop does nothing.
  const qint64 later = harness().mark();
  FileListWidget* local = view()->localPane();
  const QPointF overLocal(local->mapTo(local->window(), local->rect().center()));
  drop(u"entered"_s, QVariantList{overLocal.x(), overLocal.y(), pathList(files)});
  EXPECT_FALSE(view()->isDragOverRemote());
  drop(u"performOperation"_s, pathList(files));
  // Gives an upload started by mistake the time to show before its absence is checked.
  clock->advance(1000);
  router_test::settle();
  EXPECT_TRUE(harness().argsOf(later, u"control_file_add_update_file"_s).isEmpty());

  // Back at the drives list the remote pane takes no drops.
  open(FileSide::remote, u"#drives"_s);
  EXPECT_FALSE(view()->remoteDropTarget()->enable());
}

TEST_F(RemoteFilePageTest, SendUploadsThreeSelectedFilesAndTheRemotePaneRefreshesPerFinishedUpload) {
  start();
  localFolder({u"f1.txt"_s, u"f2.txt"_s, u"f3.txt"_s});
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  FileListWidget* local = view()->localPane();
  local->clickRow(rowOf(local, u"f1.txt"_s), {});
  // The pause keeps the clicks from joining into a double click, which would upload at once;
  // Control then adds each row to the selection.
  clock->advance(600);
  local->clickRow(rowOf(local, u"f2.txt"_s), Qt::ControlModifier);
  clock->advance(600);
  local->clickRow(rowOf(local, u"f3.txt"_s), Qt::ControlModifier);
  ASSERT_EQ(browse().local().selected.size(), 3);
  const qint64 from = harness().mark();
  QTest::mouseClick(view()->titleRow()->transferButton(), Qt::LeftButton);
  // Waits for all three to be transferred, since every finished upload sets off one of the
  // refreshes counted at the end.
  ASSERT_TRUE(tickUntil(1000, [&] {
    int done = 0;
    for (const FileTransferItem::Ptr& item : session().transferQueue().items()) {
      done += item->transferState == FileTransferState::transferred ? 1 : 0;
    }
    return done == 3;
  }));
  EXPECT_EQ(uploadedNamesSince(from), (QStringList{u"f1.txt"_s, u"f2.txt"_s, u"f3.txt"_s}));
  ASSERT_TRUE(view()->statusBar()->isVisibleTo(view()));
  EXPECT_EQ(view()->statusBar()->statusText(), texts().fileSentFromSelf());
  // The remote pane lists the three files once the refreshes are in, whatever order their
  // listings answer in.
  ASSERT_TRUE(StandinHarness::waitFor([&] {
    router_test::settle();
    return rowOf(view()->remotePane(), u"f1.txt"_s) >= 0 && rowOf(view()->remotePane(), u"f2.txt"_s) >= 0 &&
           rowOf(view()->remotePane(), u"f3.txt"_s) >= 0;
  })) << [&] {
    // Runs only if the wait fails, and then prints the rows that were listed.
    QStringList rows;
    for (const RFileItem::Ptr& row : view()->remotePane()->rows().fileValues) rows << row->fileName;
    return rows.join(u", "_s).toStdString();
  }();
  // Counted from before the upload. More than three is fine, as other actions may list the folder
  // too.
  const qsizetype lists = harness().argsOf(from, u"control_file_enum_remotefile"_s).size();
  EXPECT_GE(lists, 3) << "one listing per finished upload at least";
}

TEST_F(RemoteFilePageTest, TheStatusBarPausesResumesAndCancelsTheRunningUploadAndOpensTheList) {
  start();
  QStringList events;
  view()->setTrack([&](const QString& action, const QString& value) { events << action + u"/"_s + value; });
  // Slows the core's copying down. The 4 MiB file below is 64 times this value, so the upload is
  // still running when it is paused, resumed and cancelled; the last command sets the rate back to
  // 0.
  ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"file"_s}, {u"rate"_s, 64 * 1024}}));
  {
    // The block ends the file's life, so its data is written out before the folder is listed.
    QFile big(localDir.filePath(u"big.bin"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(4 * 1024 * 1024, 'x'));
  }
  open(FileSide::local, localDir.path());
  open(FileSide::remote, u"C:\\Users\\demo"_s);
  session().browseCommands().replaceSelection(browse().local().currentItem->items.first(), FileSide::local, true, true);
  view()->sendTransferProcess();
  FileTransferStatusWidget* bar = view()->statusBar();
  // The speed text needs the clock to move, so its presence shows that the bar has seen progress
  // and not just the start.
  ASSERT_TRUE(tickUntil(1000, [&] {
    return bar->isVisibleTo(view()) && bar->shownItem() &&
           bar->shownItem()->transferState == FileTransferState::transferring && !bar->speedText().isEmpty();
  }));
  EXPECT_TRUE(bar->remainingText().startsWith(u"(Left\uFF1A"_s)) << bar->remainingText().toStdString();
  // Holds on to the item itself, so its state can be followed whatever the bar shows later.
  const FileTransferItem::Ptr running = bar->shownItem();
  QTest::mouseClick(bar->pauseResumeButton(), Qt::LeftButton);
  // Waits without moving the clock: the pause is complete with the core's answer.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return running->transferState == FileTransferState::paused; }));
  EXPECT_TRUE(events.contains(u"传输进度/暂停"_s));
  EXPECT_EQ(bar->pausedText(), texts().pausedTransfer());
  EXPECT_EQ(bar->pauseResumeButton()->options().glyph, 59087);

  // The list slides in over 300 ms from below the window to its bottom edge, and back.
  EXPECT_GE(view()->transferList()->y(), view()->height());
  QTest::mouseClick(bar->openListButton(), Qt::LeftButton);
  EXPECT_TRUE(view()->isTransferListShown());
  // The slide runs in real time and not on the test's clock, hence the plain wait. It ends at 32,
  // where the list takes the height of the view less those 32 px.
  ASSERT_TRUE(QTest::qWaitFor([&] { return view()->transferList()->y() == 32; }, 3000));
  EXPECT_EQ(view()->transferList()->height(), view()->height() - 32);
  EXPECT_EQ(view()->transferList()->rowCount(), 1);
  QTest::mouseClick(view()->transferList()->collapseButton(), Qt::LeftButton);
  EXPECT_FALSE(view()->isTransferListShown());
  EXPECT_TRUE(events.contains(u"传输进度_传输列表/收起传输列表"_s));

  // A tap on the paused item resumes it on the core, where it carries on from its part.
  const double pausedAt = running->progress;
  QTest::mouseClick(bar->pauseResumeButton(), Qt::LeftButton);
  EXPECT_TRUE(events.contains(u"传输进度/开始"_s));
  // The resume needs no time to pass: it ends with the core's answer.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return running->transferState == FileTransferState::transferring; }));
  EXPECT_EQ(bar->pauseResumeButton()->options().glyph, 59085);
  // Progress beyond the value noted at the pause shows that the upload went on and not just that
  // its state changed.
  ASSERT_TRUE(tickUntil(1000, [&] { return running->progress > pausedAt && !bar->speedText().isEmpty(); }));

  // A resume tapped as soon as the pause is answered, while the core may still be stopping the
  // file, resumes it all the same.
  QTest::mouseClick(bar->pauseResumeButton(), Qt::LeftButton);
  // Nothing waits between this answer and the next click, which is the very case under test.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return running->transferState == FileTransferState::paused; }));
  QTest::mouseClick(bar->pauseResumeButton(), Qt::LeftButton);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return running->transferState == FileTransferState::transferring; }));
  const double resumedAt = running->progress;
  // The state alone would not prove that the core took the file up again; growing progress does.
  ASSERT_TRUE(tickUntil(1000, [&] { return running->progress > resumedAt; }));

  // Cancel ends it on the core; nothing keeps copying once the test is over.
  QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
  // The clock has to move here, unlike for the pause, until the item counts as done.
  ASSERT_TRUE(tickUntil(1000, [&] { return running->isDone(); }));
  EXPECT_TRUE(events.contains(u"传输进度/取消"_s));
  ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"file"_s}, {u"rate"_s, 0}}));
}

}  // namespace

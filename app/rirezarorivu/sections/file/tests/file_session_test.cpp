// A file session over a recording core and feature manager, in a session window engine whose
// main window is a fake window host: assembly and binding, attach and the initial paths,
// disposal, the engine's side effects, two sessions in one engine and the quit question.

#include <QtCore/QCborArray>

#include "active_transfer_queue.h"
#include "await_task.h"
#include "browse_controller.h"
#include "exit_gate.h"
#include "file_link_policy.h"
#include "l10n.h"
#include "app_localizations.h"
#include "app_sub_windows_listener_manager.h"
#include "multi_window.h"
#include "remote_window_message_dispatch.h"
#include "session_fixture.h"
#include "sub_window_quit_utils.h"
#include "transfer_engine.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::listedFolder;
using vn::test::waitUntil;

namespace {

using FileSessionTest = vn::test::SessionTest;

TEST_F(FileSessionTest, ASessionAtSuccessBindsAtOnceAndOpensTheStoredRemotePath) {
  storedPaths.lastRemotePath = u"D:\\work"_s;
  service->remote.insert(u"D:\\work"_s, listedFolder(u"D:\\work"_s, {u"a.txt"_s}));
  const auto session = makeSession();
  EXPECT_EQ(listenerCalls, QStringList{u"add R1"_s});
  EXPECT_TRUE(pathRequests.isEmpty()) << "the last paths wait for a page";
  // Bound: a file event of the core reaches the engine, whose end-of-file report goes out.
  listener->onFileTransfered(u"C:\\x.bin"_s, 5, 3, true, true, false);
  ASSERT_EQ(waitSent(u"fileTransferStateChange"_s).size(), 1);
  EXPECT_EQ(sent(u"fileTransferStateChange"_s).first().value(u"eventId"_s).toString(), u"3"_s);

  attach(session);
  EXPECT_TRUE(session->isAttached());
  ASSERT_TRUE(waitUntil([&] { return session->browse().remote().currentItem != nullptr; }));
  EXPECT_EQ(pathRequests, QStringList{u"R1"_s});
  EXPECT_EQ(log.matching(u"debug:[file_session] [_openInitialPaths] lastRemotePath: D:\\work, lastLocalPath: null"_s).size(), 1);
  EXPECT_EQ(session->browse().remote().currentItem->fullPath, u"D:\\work"_s);
  const QString localDefault = session->browseCommands().defaultPath(FileSide::local);
  EXPECT_FALSE(service->callsStarting(u"enumLocal "_s + localDefault).isEmpty())
      << "no stored local path: the local side opens at its default";
  EXPECT_FALSE(log.matching(u"enum local quick file"_s).isEmpty());
  EXPECT_FALSE(log.matching(u"enum remote quick file"_s).isEmpty());
}

TEST_F(FileSessionTest, SuccessLaterBindsThenAndEventsBeforeThatAreNotHeard) {
  state = PluginState::connecting;
  const auto session = makeSession();
  listener->onFileTransfered(u"C:\\x.bin"_s, 5, 3, true, true, false);
  EXPECT_TRUE(sent(u"fileTransferStateChange"_s).isEmpty()) << "not bound before success";
  session->pluginMgrStateModify(PluginState::reConnecting, std::nullopt);
  listener->onFileTransfered(u"C:\\x.bin"_s, 5, 3, true, true, false);
  EXPECT_TRUE(sent(u"fileTransferStateChange"_s).isEmpty());
  session->pluginMgrStateModify(PluginState::success, std::nullopt);
  listener->onFileTransfered(u"C:\\x.bin"_s, 5, 3, true, true, false);
  EXPECT_EQ(waitSent(u"fileTransferStateChange"_s).size(), 1);
}

TEST_F(FileSessionTest, ANewConnectorAfterAReconnectIsBoundAtTheNextSuccess) {
  hasConnector = false;
  const auto session = makeSession();
  EXPECT_FALSE(connectorSource()) << "no connector yet";
  hasConnector = true;
  session->pluginMgrStateModify(PluginState::success, std::nullopt);
  EXPECT_EQ(connectorSource(), connector) << "the file service asks for the connector of the moment";
  listener->onFileTransfered(u"C:\\x.bin"_s, 5, 3, true, true, false);
  EXPECT_EQ(waitSent(u"fileTransferStateChange"_s).size(), 1);
}

TEST_F(FileSessionTest, DisposeBeforeTheLastPathsArriveOpensNothingAndASecondDisposeDoesNothing) {
  holdPaths = true;
  storedPaths.lastRemotePath = u"D:\\work"_s;
  const auto session = makeSession();
  attach(session);
  ASSERT_EQ(pathRequests.size(), 1);
  const qsizetype callsBefore = service->callsStarting(u"enumRemote D:"_s).size();
  session->dispose();
  EXPECT_EQ(listenerCalls, (QStringList{u"add R1"_s, u"remove R1"_s}));
  EXPECT_FALSE(session->isAttached());
  EXPECT_FALSE(session->transferEngine()->isPolling());
  EXPECT_FALSE(session->linkPolicy().isProbePending());
  EXPECT_FALSE(session->flashTransferBridge().isAttached());
  clock->advance(1000);
  QCoreApplication::processEvents();
  EXPECT_EQ(service->callsStarting(u"enumRemote D:"_s).size(), callsBefore) << "nothing opened after dispose";
  EXPECT_TRUE(log.matching(u"lastRemotePath: "_s).isEmpty());
  session->dispose();
  EXPECT_EQ(listenerCalls.size(), 2) << "a second dispose does nothing";
}

TEST_F(FileSessionTest, AFailedPathRequestOpensBothDefaultsAndLogs) {
  failPaths = true;
  const auto session = makeSession();
  attach(session);
  EXPECT_EQ(log.matching(u"error:[file_session] [_openInitialPaths] failed to get last access path: store gone"_s).size(), 1);
  EXPECT_FALSE(service->callsStarting(u"enumLocal "_s + session->browseCommands().defaultPath(FileSide::local)).isEmpty());
}

TEST_F(FileSessionTest, AHostWithoutRemoteIdKeepsItsPathsUnderThePagesId) {
  service->hostRecord = std::make_shared<VNHost>();
  const auto session = makeSession();
  EXPECT_EQ(session->hostContext().remoteId(), u"R1"_s);
  attach(session);
  EXPECT_EQ(pathRequests, QStringList{u"R1"_s});
}

TEST_F(FileSessionTest, TheEngineSideEffectsRefreshAndReport) {
  service->remote.insert(u"D:\\w"_s, listedFolder(u"D:\\w"_s, {u"new/"_s}));
  storedPaths.lastRemotePath = u"D:\\w"_s;
  const auto session = makeSession();
  attach(session);
  ASSERT_TRUE(waitUntil([&] { return session->browse().remote().currentItem != nullptr; }));
  const qsizetype listings = service->callsStarting(u"enumRemote D:\\w"_s).size();
  listener->onDeleteRemoteFile(u"D:\\w\\gone"_s, false);
  EXPECT_EQ(service->callsStarting(u"enumRemote D:\\w"_s).size(), listings + 1) << "a delete refreshes, whatever the outcome";
  listener->onCreateRemoteFile(u"D:\\w\\new"_s, true);
  EXPECT_EQ(service->callsStarting(u"enumRemote D:\\w"_s).size(), listings + 2);

  // A failed creation drops the placeholder and tells the page.
  session->browseCommands().preAddNewFold(u"Folder"_s, FileSide::remote);
  page->errors.clear();
  listener->onCreateRemoteFile(u"D:\\w\\Folder"_s, false);
  ASSERT_EQ(page->errors.size(), 1);
  EXPECT_EQ(page->errors.first(), QString::number(int(FileOperateErrorType::createFolderFailed)) +
                                      u" D:\\w\\Folder 0"_s)
      << "the placeholder's path, reported for the remote side";

  // Pausing everything goes through the bridge to the queue and the main window.
  awaitTask(session->transferCommands().pauseAll());
  ASSERT_EQ(waitSent(u"fileAlreadyPaused"_s).size(), 1);
  EXPECT_EQ(sent(u"fileAlreadyPaused"_s).first().value(u"isResumed"_s).toString(), u"false"_s);
}

TEST_F(FileSessionTest, TheActiveQueueIsTheLaterSessionsAndTheQuitQuestionReadsIt) {
  const auto first = makeSession();
  const auto second = makeSession();
  EXPECT_EQ(activeTransferQueue(), &second->transferQueue());
  first->dispose();
  EXPECT_EQ(activeTransferQueue(), &second->transferQueue()) << "disposing the earlier one leaves it";

  const AppLocalizations& texts = l10n();
  auto textsNow = [] { return SubWindowQuitUtils::quitTexts(PluginType::file, false, QString(), false); };
  ASSERT_TRUE(textsNow());
  EXPECT_EQ(textsNow()->first, texts.remoteFile());
  EXPECT_EQ(textsNow()->second, texts.rfQuitContent());

  auto item = std::make_shared<FileTransferItem>(u"D:\\"_s, vn::test::listedFile(u"/tmp/a"_s), u"a"_s, u"/tmp/a"_s,
                                                 u"id1"_s, FileTransferType::upload);
  second->transferQueue().addTransferFile(9, {item});
  item->setTransferState(FileTransferState::transferring);
  second->transferQueue().setCurrentTransferItem(item);
  EXPECT_EQ(textsNow()->second, texts.sureExitTransferTip());
  second->transferQueue().pauseFileTransfer(item);
  EXPECT_EQ(textsNow()->second, texts.rfQuitContent()) << "a paused item is not transferring";

  second->dispose();
  EXPECT_EQ(activeTransferQueue(), nullptr);
}

TEST_F(FileSessionTest, ToolServerRequestsAreAnsweredOnlyWhileAttached) {
  service->remote.insert(u"C:\\Users"_s, listedFolder(u"C:\\Users"_s, {u"a/"_s, u"b.txt"_s, u"c.txt"_s}));
  const auto session = makeSession();
  const VNUIEvent request{u"file"_s, VNUIEventType::remote_file_list,
                          QCborMap{{u"eventType"_s, 12}, {u"path"_s, u"C:\\Users"_s}, {u"limit"_s, 2}}};
  attach(session);
  const QCborValue answer = awaitTask(UIEventBus::share().fireAndWait(request, 5000));
  ASSERT_TRUE(answer.isArray());
  EXPECT_EQ(answer.toArray().size(), 2);

  session->detach();
  auto fired = std::make_shared<std::optional<QString>>();
  [](VNUIEvent event, std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<> {
    try {
      co_await UIEventBus::share().fireAndWait(event, 5000);
      *out = u"answered"_s;
    } catch (const UIEventError& error) {
      *out = error.message();
    }
  }(request, fired);
  QCoreApplication::processEvents();
  EXPECT_FALSE(*fired) << "a detached session does not answer";
  clock->advance(5000);
  ASSERT_TRUE(waitUntil([&] { return fired->has_value(); }));
  EXPECT_EQ(**fired, UIEventBus::timeoutText(5000));

  attach(session);
  attach(session);
  const qsizetype before = service->callsStarting(u"enumRemote C:\\Users"_s).size();
  EXPECT_EQ(awaitTask(UIEventBus::share().fireAndWait(request, 5000)).toArray().size(), 2);
  EXPECT_EQ(service->callsStarting(u"enumRemote C:\\Users"_s).size(), before + 1)
      << "attaching twice keeps one subscription";
}

// The road of the tool server: the window message "RemoteFileCommand" of this window's message
// table, the UI event bus, the session and its command adapter.
TEST_F(FileSessionTest, TheToolServersWindowMessageIsAnsweredByTheAttachedSession) {
  RemoteWindowMessageDispatch::initListener();
  service->remote.insert(u"C:\\Users"_s, listedFolder(u"C:\\Users"_s, {u"a/"_s, u"b.txt"_s, u"c.txt"_s}));
  const auto session = makeSession();
  attach(session);
  const auto command = [](const QCborMap& payload) {
    return awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(u"RemoteFileCommand"_s, payload,
                                                                            notConfigTarget()));
  };
  const QCborArray two = command(QCborMap{{u"eventType"_s, 12}, {u"path"_s, u"C:\\Users"_s}, {u"limit"_s, 2}}).toArray();
  ASSERT_EQ(two.size(), 2);
  for (const QString& key : {u"type"_s, u"name"_s, u"fullname"_s, u"modified"_s}) {
    EXPECT_TRUE(two.at(1).toMap().contains(key)) << key.toStdString();
  }
  EXPECT_EQ(two.at(1).toMap().value(u"fullname"_s).toString(), u"C:\\Users\\b.txt"_s);
  EXPECT_TRUE(command(QCborMap{{u"eventType"_s, 12}, {u"path"_s, u"C:\\Users"_s}, {u"keyword"_s, u"zz"_s}})
                  .toArray()
                  .isEmpty());
  EXPECT_EQ(command(QCborMap{{u"eventType"_s, 12}, {u"path"_s, u"C:\\Users"_s}, {u"limit"_s, 0}}).toArray().size(), 3);

  log.clear();
  try {
    command(QCborMap{{u"eventType"_s, 3}});
    ADD_FAILURE() << "a desktop event is no file command";
  } catch (const vn::toolkit::WindowAnswerError& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"Not a file event: "_s)) << error.what();
  }
  EXPECT_EQ(log.matching(u"[http_file_command_adapter] handle error: "_s).size(), 1);
}

}  // namespace

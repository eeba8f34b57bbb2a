// What a view model hears from its window: the main window's network and account notices (one
// receiver for every tab of the window), the connector events of its session and the release
// when the window closes.

#include "app_sub_windows_listener_manager.h"
#include "rd_session_window_receivers.h"
#include "vm_fixture.h"
#include "vn_window_info.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// Drives a started view model from two sides: messages of the main window go through the
// sub-window listener manager, events of one session go through the plug-in manager. The results
// are read back from the fixture's fakes and from the log.
class MessagesTest : public VmTest {
 protected:
  // Connects the session, creates its view model and waits for the start-up, then empties the
  // records that the start-up filled, so that a later count of 1 or 2 belongs to the test alone.
  // The propertySaves counter and the windowMessages list are not emptied here: tests compare with
  // an earlier value or read the start-up's entries.
  std::shared_ptr<RemoteDesktopVM> startedVm(const QString& id, bool split = false, int channel = 0,
                                             const QString& keyCode = u"tab-1"_s) {
    connectDesktop(id);
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = id;
    arguments.windowKeyCode = keyCode;
    arguments.isSplitScreenWindow = split;
    arguments.multipleTabController = tabs;
    auto vm = RemoteDesktopVM::create(arguments);
    // The channel is no creation argument, so it is written before the wait below; the
    // split-screen test expects the ready message of the start-up to carry it.
    vm->channelId = channel;
    made.push_back(vm);
    // A function that returns a value cannot use ASSERT, so a start-up that times out is recorded
    // as a failure and the view model is still returned.
    EXPECT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
    vmServices->actions.clear();
    cloudAllowanceAsked.clear();
    cloudMessages.clear();
    vmServices->menuBuilds = 0;
    log.clear();
    return vm;
  }
  static QCborValue windowMessage(const QString& method, const QCborMap& payload) {
    return awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(method, payload, notConfigTarget()));
  }
  static QCborMap network(const QString& now, const QString& before) {
    return QCborMap{{u"result"_s, now}, {u"bresult"_s, before}};
  }
  // An event that nobody answered and an answer that is an invalid QVariant come out alike here; a
  // test that has to tell them apart calls emitRaw itself.
  static QVariant event(const QString& name, const QString& id, const QVariant& data = {}) {
    return awaitTask(VNPluginMgr::share().emitRaw(name, PluginType::desktop, id, data)).value_or(QVariant());
  }
  static bool networkDown(const QString& id) {
    return VNPluginMgr::share().desktopInterface(PluginType::desktop, id)->isNetworkDown;
  }
  // Keeps the lines in log order with their common prefix cut off, so the sequence of release
  // steps can be compared as one list.
  QStringList releaseLines() const {
    QStringList lines;
    for (const QString& line : log.lines()) {
      if (line.startsWith(u"info:[remote_desktop_vm] [_runReleaseResource] "_s)) {
        lines << line.mid(QStringLiteral("info:[remote_desktop_vm] [_runReleaseResource] ").size());
      }
    }
    return lines;
  }
};

TEST_F(MessagesTest, NetworkChangesReachEveryLiveTabOfTheWindow) {
  auto first = startedVm(u"N1"_s);
  auto second = startedVm(u"N2"_s);
  EXPECT_EQ(windowMessage(u"AppWindowNotifyNetWorkChanged"_s, network(u"none"_s, u"wifi"_s)), QCborValue(true));
  EXPECT_TRUE(networkDown(u"N1"_s));
  EXPECT_TRUE(networkDown(u"N2"_s));
  EXPECT_EQ(log.matching(u"info:[network] changed to none"_s).size(), 2);

  // Between two working kinds nothing goes down or up.
  log.clear();
  windowMessage(u"AppWindowNotifyNetWorkChanged"_s, network(u"ethernet"_s, u"wifi"_s));
  EXPECT_TRUE(log.contains(u"info:[network] changed wifi to ethernet"_s));
  // Still down from the first message: a change from wifi to ethernet leaves the flag alone,
  // although both kinds work.
  EXPECT_TRUE(networkDown(u"N1"_s));

  windowMessage(u"AppWindowNotifyNetWorkChanged"_s, network(u"wifi"_s, u"none"_s));
  EXPECT_FALSE(networkDown(u"N1"_s));
  EXPECT_FALSE(networkDown(u"N2"_s));

  // A disposed tab hears nothing more; the other still does.
  first->dispose();
  EXPECT_EQ(RdSessionWindowReceivers::liveCount(), 1);
  windowMessage(u"AppWindowNotifyNetWorkChanged"_s, network(u"none"_s, u"wifi"_s));
  // N1 keeps the false it got from the last wifi message; its connector outlives the disposed view
  // model, so the flag can still be read.
  EXPECT_FALSE(networkDown(u"N1"_s));
  EXPECT_TRUE(networkDown(u"N2"_s));
  first.reset();
  // The made list holds a second reference, and its front is N1 because startedVm appends in the
  // order of creation.
  made.erase(made.begin());

  // A kind the platform does not have is an error answer, and the next message is handled.
  EXPECT_THROW(windowMessage(u"AppWindowNotifyNetWorkChanged"_s, network(u"warp"_s, u"none"_s)),
               vn::toolkit::WindowAnswerError);
  // The refused message named none as the kind before, yet the flag has not moved.
  EXPECT_TRUE(networkDown(u"N2"_s));
  windowMessage(u"AppWindowNotifyNetWorkChanged"_s, network(u"wifi"_s, u"none"_s));
  EXPECT_FALSE(networkDown(u"N2"_s));
}

TEST_F(MessagesTest, AccountServiceChangeCopiesTheAccountIntoTheWindowInfo) {
  auto vm = startedVm(u"AS"_s);
  const QCborMap payload{{u"name"_s, u"acct-b"_s},
                         {u"clientId"_s, u"client-9"_s},
                         {u"userId"_s, u"user-4"_s},
                         {u"localFastcode"_s, u"700800900"_s}};
  EXPECT_EQ(windowMessage(u"AppWindowNotifyUpdateServiceSub"_s, payload), QCborValue(true));
  const VNWindowInfo& info = VNWindowInfo::share();
  EXPECT_EQ(info.name, u"acct-b"_s);
  EXPECT_EQ(info.clientId, u"client-9"_s);
  EXPECT_EQ(info.userId, u"user-4"_s);
  EXPECT_EQ(info.localFastcode, u"700800900"_s);
  EXPECT_TRUE(vmServices->mainMessages.contains(u"getMainInfo"_s));
  // The cloud-recording allowance is asked again (not allowed: nothing starts); the menus are
  // built after it and at the end.
  EXPECT_EQ(cloudAllowanceAsked.size(), 1);
  EXPECT_TRUE(vmServices->actionNames().isEmpty());
  EXPECT_EQ(vmServices->menuBuilds, 2);
}

TEST_F(MessagesTest, AGivenUpPermissionRequestCancelsOnlyItsKind) {
  auto vm = startedVm(u"KM"_s);
  vm->_isClipboardPermissionWaitingShow = true;
  vm->_isMkPermissionWaitingShow = true;
  const qint64 granted = harness().mark();
  // Index 1 is the clipboard request and the integer 1 counts as true: the core gets no call, the
  // wait flag stays and the menu is built once.
  event(u"kDesktopConnectGroupKMPermissionChange"_s, u"KM"_s, QVariantMap{{u"enumIndex"_s, 1}, {u"boolValue"_s, 1}});
  EXPECT_TRUE(harness().argsOf(granted, u"control_desktop_requst_keymouse_auth"_s).isEmpty());
  EXPECT_TRUE(vm->_isClipboardPermissionWaitingShow);
  EXPECT_EQ(vmServices->menuBuilds, 1);

  const qint64 mark = harness().mark();
  // The same index with false calls the core once and clears the clipboard flag, while the
  // keyboard-mouse flag stays set.
  event(u"kDesktopConnectGroupKMPermissionChange"_s, u"KM"_s,
        QVariantMap{{u"enumIndex"_s, 1}, {u"boolValue"_s, false}});
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_requst_keymouse_auth"_s).size(), 1);
  EXPECT_FALSE(vm->_isClipboardPermissionWaitingShow);
  EXPECT_TRUE(vm->_isMkPermissionWaitingShow);
  // A bad index counts as the keyboard-mouse request.
  event(u"kDesktopConnectGroupKMPermissionChange"_s, u"KM"_s, QVariantMap{{u"enumIndex"_s, u"x"_s}});
  // The map has no boolValue either, and its absence works like false.
  EXPECT_FALSE(vm->_isMkPermissionWaitingShow);
}

TEST_F(MessagesTest, ChatAnswersWhetherTheCoreTookTheMessage) {
  auto vm = startedVm(u"CH"_s);
  const qint64 mark = harness().mark();
  EXPECT_EQ(event(u"masterWantChat"_s, u"CH"_s, u"hello"_s), QVariant(true));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_chatmessage"_s).size(), 1);
  // Without its connector the view model answers false.
  VNPluginMgr::share().disconnect(PluginType::desktop, u"CH"_s);
  // The disconnect finishes later, so the next event has to wait until the lookup no longer finds
  // the connector.
  ASSERT_TRUE(StandinHarness::waitFor([] { return !VNPluginMgr::share().desktopInterface(PluginType::desktop, u"CH"_s); }));
  EXPECT_EQ(event(u"masterWantChat"_s, u"CH"_s, u"hello"_s), QVariant(false));
  // A disposed view model answers nothing: the sender gets its default.
  vm->dispose();
  // Asked through emitRaw, because event() would turn the missing answer into an invalid QVariant
  // and hide the difference.
  EXPECT_FALSE(awaitTask(VNPluginMgr::share().emitRaw(u"refreshTabletGamepadSetting"_s, PluginType::desktop,
                                                      u"CH"_s, {})));
}

TEST_F(MessagesTest, ReleaseRunsItsStepsInOrderAndTellsTheMainWindow) {
  auto vm = startedVm(u"REL"_s);
  // Without an auxiliary channel that is up at this point, the last check of this test would pass
  // even if the release left the channel alone.
  connectUntil(makeHost(u"REL"_s), PluginType::auxchannel, PluginState::success);
  vm->isRecording = true;
  const int saves = vmServices->propertySaves;
  event(u"SyncReleaseResource"_s, u"REL"_s);
  EXPECT_EQ(releaseLines(), (QStringList{u"entry releasing resources(remoteid:REL, plugintype:PluginType.desktop)"_s,
                                         u"will call closeRemoteOtherSubWindow"_s, u"will call closeDiagnosisTimer"_s,
                                         u"will call savePropertyData"_s, u"will call closeSplitScreenWindows"_s,
                                         u"will call menuQuit"_s, u"leave"_s}))
      << log.lines().join(u"\n"_s).toStdString();
  EXPECT_EQ(vmServices->otherWindowsClosed, QStringList{u"REL"_s});
  EXPECT_EQ(vmServices->disconnectedTold, (QList<QVariantList>{QVariantList{QString(), false, 0, u"REL"_s}}));
  EXPECT_EQ(vmServices->propertySaves, saves + 1);
  // The names are compared as a whole list, so a step that moves, runs twice or drops out fails
  // the test.
  EXPECT_EQ(vmServices->actionNames(),
            (QStringList{u"closeRecord"_s, u"saveCloudRecordRememberSwitch"_s,
                         u"stopDiagnosisNetworkTimer"_s, u"closeSplitScreenWindows"_s, u"menuQuit"_s}));
  EXPECT_EQ(vm->textureId, -1);
  // A local recording without the AI report closes without a notice to the main window.
  EXPECT_TRUE(cloudMessages.isEmpty());
  // The host's auxiliary channel goes with the session.
  EXPECT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::auxchannel, u"REL"_s) != PluginState::success; }));
}

TEST_F(MessagesTest, ASplitScreenWindowReleasesOnlyItsChannelAndTexture) {
  // The window key is read like a query: its splitScreenMainWindowId=9 gives the address
  // splitScreenNotify@9, and the channel 2 passed here comes back as channelId.
  auto vm = startedVm(u"SPL"_s, true, 2, u"remoteScreen?remoteId=SPL&pluginType=0&screenIndex=1&splitScreenMainWindowId=9"_s);
  const qint64 pid = *VNPluginMgr::share().desktopInterface(PluginType::desktop, u"SPL"_s)->_pluginId();
  // Its start told the main session window that it is ready.
  ASSERT_EQ(vmServices->windowMessages.size(), 1);
  EXPECT_EQ(vmServices->windowMessages[0].first, u"splitScreenNotify@9"_s);
  EXPECT_EQ(vmServices->windowMessages[0].second,
            (QVariantMap{{u"eventType"_s, u"splitScreenEventReady"_s}, {u"channelId"_s, 2}}));

  const int saves = vmServices->propertySaves;
  const qint64 mark = harness().mark();
  // For channel 2 the core is expected to get 0 and then 2 after the plug-in id: the switch goes
  // off, for that channel.
  awaitTask(vm->_runReleaseResource({}));
  // The core takes the switch before the channel.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_enable_subdisplay_channel"_s),
            (QList<QJsonArray>{QJsonArray{pid, 0, 2, 0}}));
  EXPECT_EQ(vm->textureId, -1);
  // One line against the seven of an ordinary window: the steps that save, quit the menu or close
  // other windows are not reached.
  EXPECT_EQ(releaseLines().size(), 1);
  EXPECT_TRUE(vmServices->otherWindowsClosed.isEmpty());
  EXPECT_TRUE(vmServices->disconnectedTold.isEmpty());
  EXPECT_EQ(vmServices->propertySaves, saves);
  EXPECT_TRUE(vmServices->actions.isEmpty());
}

}  // namespace

// The host list's loading against the stand-in back end, this PC's entry as the binding changes,
// and the mobile-grant gate.

#include <QtCore/QCborArray>

#include "group_view_model.h"
#define VN_HOSTLIST_TEST_NO_QSTRING_PRINT
#include "host_list_fixture.h"
#include "host_list_services_fake.h"
#include "host_manager_vm.h"
#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using hostlist_test::HostFixture;

class HostListLoadingTest : public hostlist_test::HostListStandinTest {
 protected:
  QList<QJsonObject> hostPageCalls() const { return callsTo(u"/remotes"_s); }
  // Replaces the whole login, so every field but the remote id falls back to its default. An id of
  // "-1" means this PC is not bound. The tests follow it with addLocalHost or a refresh, which is
  // where the view model acts on the new id.
  void bindService(const QString& remoteId) {
    VnrcLoginInfo login;
    login.remoteid = remoteId;
    account.source->login = login;
  }
  void put(const HostFixture& fixture) { mgr.addRemoteHost(hostlist_test::host(fixture)); }
  // The host under exactly this key (the cache's lookup also answers the placeholder for this
  // PC's remote id).
  std::shared_ptr<VNHost> held(const QString& key) const {
    // Without the key comparison held("R1") could answer the "-1" entry, and the binding tests
    // would pass although nothing had moved.
    auto host = mgr.hostGroupGetHost(key);
    return host && host->remoteId() == key ? host : nullptr;
  }

  // The order of these members matters: groups and vm are built on references to mgr, so mgr has
  // to be constructed first and destroyed last.
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
};

TEST_F(HostListLoadingTest, ASecondRefreshWhileOneRunsSendsNothingAndAForcedOneRuns) {
  generate(5);
  // With the feature hidden no entry for this PC is added, so the list checked below holds exactly
  // the five generated hosts.
  services->unattended = false;
  // The task is kept, not awaited, so that it is still running when the second call comes. The
  // flag is already set once the call returns.
  auto first = vm.refreshDeviceList(nullptr, false);
  EXPECT_TRUE(vm.refreshing);
  auto dropped = vm.refreshDeviceList(nullptr, false);
  awaitTask(std::move(dropped));
  awaitTask(std::move(first));
  EXPECT_FALSE(vm.refreshing);
  EXPECT_TRUE(vm.loaded);
  EXPECT_EQ(hostPageCalls().size(), 1) << calls().join(u'\n').toStdString();
  // The device page rebuilds the entries when the refresh completes.
  vm.updateGroupListData();
  EXPECT_EQ(vm.getCurrentGroupItem()->groupItemType, GroupItemType::all);
  EXPECT_EQ(vm.currentGroupHostList()->size(), 5);
  EXPECT_TRUE(logged(u"[host_manager_model] [_load] loading device list data"_s));
  EXPECT_EQ(services->loadingShown, 1);
  EXPECT_EQ(services->loadingDismissed, 1);

  auto again = vm.refreshDeviceList(nullptr, false);
  // Forced while the previous refresh is under way. One request from the first part, one from
  // again and one from forced make the 3 expected below; a dropped forced refresh would leave 2.
  auto forced = vm.refreshDeviceList(nullptr, true);
  awaitTask(std::move(again));
  awaitTask(std::move(forced));
  EXPECT_EQ(hostPageCalls().size(), 3);
}

TEST_F(HostListLoadingTest, AFailedReloadClearsLoadedSkipsThisPcAndDismissesTheOverlay) {
  generate(3);
  bindService(u"-1"_s);
  // Set by hand so that the check after the failure shows the flag being cleared, not merely never
  // set.
  vm.loaded = true;
  // The last argument limits the error to one request, so the second refresh below gets the
  // ordinary answer and succeeds.
  answer(u"GET"_s, u"/remotes"_s, 500, QJsonObject{{u"error"_s, u"boom"_s}}, 1);
  awaitTask(vm.refreshDeviceList(nullptr, false));
  EXPECT_FALSE(vm.loaded);
  EXPECT_FALSE(vm.refreshing);
  EXPECT_EQ(held(u"-1"_s), nullptr) << "this PC's entry waits for a good load";
  EXPECT_EQ(services->loadingShown, 1);
  EXPECT_EQ(services->loadingDismissed, 1);

  // The third argument turns the overlay off, so the counter stays at the 1 left by the failed
  // load.
  awaitTask(vm.refreshDeviceList(nullptr, false, false));
  EXPECT_TRUE(vm.loaded);
  EXPECT_EQ(services->loadingShown, 1) << "no overlay asked for";
}

TEST_F(HostListLoadingTest, AnUnboundPcGetsAnOnlinePlaceholderEntry) {
  bindService(u"-1"_s);
  // Gives the sort check at the end a second host to compare with.
  put({u"5"_s, u"other"_s});
  // Both flags have to be set before the task runs: they are what makes it select the new entry.
  // Without them the entry is handled but nothing is selected, as in the test with both entries.
  vm.setIsDevicePage(true);
  vm.setIsClickAddHost(true);
  awaitTask(vm.addLocalHost());
  const auto self = held(u"-1"_s);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->name(), u"Desk PC"_s);
  EXPECT_EQ(self->pcNameText(), u"Desk PC"_s);
  EXPECT_TRUE(self->isOnline());
  EXPECT_EQ(self->info->value(u"os_name"_s).toString(), u"windows"_s);
  // The cache key is the text "-1", but inside the info map the id is an integer.
  EXPECT_EQ(self->info->value(u"remote_id"_s).toInteger(), -1);
  EXPECT_TRUE(logged(u"[host_manager_model] [addUnbindLocalHost] successfully created -1 device for addLocalHost"_s));
  // Asked to add this PC on the device page: it is selected, the detail panel opens, and the
  // request stays open until the PC is bound.
  EXPECT_EQ(vm.selectedHost(), self);
  EXPECT_TRUE(vm.showHostDetailPopup());
  EXPECT_EQ(services->expandEvents, 1);
  EXPECT_TRUE(vm.isClickAddHost());
  EXPECT_EQ(vm.currentGroupHostList()->first(), self) << "this PC sorts first";
}

TEST_F(HostListLoadingTest, BindingMovesThePlaceholderToTheNewRemoteId) {
  // The placeholder starts offline, so finding the moved entry online shows that the move itself
  // sets the state.
  put({u"-1"_s, u"Desk PC"_s, false});
  bindService(u"R1"_s);
  vm.setIsDevicePage(true);
  vm.setIsClickAddHost(true);
  awaitTask(vm.addLocalHost());
  // The old key has to go, or this PC would be listed twice.
  EXPECT_EQ(held(u"-1"_s), nullptr);
  const auto moved = held(u"R1"_s);
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(moved->isOnline());
  EXPECT_EQ(moved->name(), u"Desk PC"_s);
  EXPECT_TRUE(logged(
      u"[host_manager_model] [addLocalHost] successfully created local host with changed remoteId - vnrcRemoteId: R1"_s));
  EXPECT_EQ(vm.selectedHost(), moved);
  EXPECT_FALSE(vm.isClickAddHost()) << "a real remote id ends the request";
}

TEST_F(HostListLoadingTest, BindingWithBothEntriesDeletesThePlaceholder) {
  put({u"-1"_s, u"Desk PC"_s});
  // The two names differ on purpose: the name check at the end shows that the bound entry survived
  // and was not overwritten by the placeholder.
  put({u"R1"_s, u"Desk PC bound"_s, false});
  bindService(u"R1"_s);
  awaitTask(vm.addLocalHost());
  EXPECT_EQ(held(u"-1"_s), nullptr);
  ASSERT_NE(held(u"R1"_s), nullptr);
  EXPECT_EQ(held(u"R1"_s)->name(), u"Desk PC bound"_s);
  EXPECT_EQ(vm.selectedHost(), nullptr) << "nobody asked to add this PC";
}

TEST_F(HostListLoadingTest, UnbindingMovesTheEntryToThePlaceholderAndTheSelectionFollows) {
  put({u"R1"_s, u"Desk PC"_s});
  put({u"7"_s, u"other"_s});
  // Ties R1 to this PC even though the login now says "-1"; this is how the entry to move is
  // found.
  account.source->mapEntry = u"R1"_s;
  // Selected before the move, so the selection has to be carried over to the entry under the new
  // key.
  vm.setSelectedHost(held(u"R1"_s));
  bindService(u"-1"_s);
  awaitTask(vm.addLocalHost());
  EXPECT_EQ(held(u"R1"_s), nullptr);
  const auto placeholder = held(u"-1"_s);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_TRUE(placeholder->isOnline());
  EXPECT_EQ(vm.selectedHost(), placeholder);
}

TEST_F(HostListLoadingTest, WithTheUnattendedFeatureHiddenThisPcIsLeftAlone) {
  // The same state as in the unbinding test except for this switch, so the switch alone keeps R1
  // in place.
  services->unattended = false;
  put({u"R1"_s, u"Desk PC"_s});
  account.source->mapEntry = u"R1"_s;
  bindService(u"-1"_s);
  awaitTask(vm.addLocalHost());
  EXPECT_NE(held(u"R1"_s), nullptr);
  EXPECT_EQ(held(u"-1"_s), nullptr);
  // Called directly as well, since it has to respect the switch without relying on addLocalHost to
  // check it first.
  awaitTask(vm.addUnbindLocalHost());
  EXPECT_EQ(held(u"-1"_s), nullptr);
}

TEST_F(HostListLoadingTest, TheRecentEntryNeverListsThisPc) {
  account.source->mapEntry = u"R1"_s;
  QCborArray recents;
  // R1 (through mapEntry) and "-1" both mean this PC, so of the five recents 1, 2 and 3 remain, in
  // their order.
  for (const char* id : {"1", "R1", "2", "-1", "3"}) {
    const QString key = QString::fromLatin1(id);
    recents.append(QCborMap{{u"target"_s, key}, {u"object_type"_s, u"remote"_s},
                            {u"remote"_s, QCborMap{{u"remote_id"_s, key}, {u"info"_s, QCborMap{{u"name"_s, key}}}}}});
  }
  mgr._handleRecent(QCborMap{{u"recents"_s, recents}});
  vm.updateGroupListData();
  const auto history = vm.findGroupItemModel(GroupItemType::history);
  ASSERT_TRUE(history);
  EXPECT_EQ(hostlist_test::idsOf(history->hostList), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
  // The current list is computed anew when the entry is opened, so this PC has to be left out
  // there too.
  vm.selectGroupItemModel(*history);
  vm.updateCurrentGroupHostList(GroupItemType::history);
  EXPECT_EQ(hostlist_test::idsOf(*vm.currentGroupHostList()), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
}

// --- the mobile-grant gate ---------------------------------------------------------------------

class MobileGrantTest : public HostListLoadingTest {
 protected:
  void SetUp() override {
    // Has to come first: it signs in and installs the fake services that the lines below build on.
    HostListLoadingTest::SetUp();
    put({u"77"_s, u"phone"_s, true, u"android"_s});
    // No host is granted and the total is 3; that number reappears in the text of the confirmation
    // alert.
    mgr._handleMobRemotesGrantList(QCborMap{{u"remotes"_s, QCborArray()}, {u"grant_count"_s, 0},
                                            {u"grant_remote"_s, 0}, {u"total_remote"_s, 3}});
    phone = held(u"77"_s);
  }
  bool check(PluginType type = PluginType::desktop) {
    // The result only says whether the caller may go on at once. After a grant the way on is the
    // callback, which records the host in retried.
    return awaitTask(vm.checkMobileGrant(phone, nullptr, [this](std::shared_ptr<VNHost> host) { retried.append(host); },
                                         type));
  }
  std::shared_ptr<VNHost> phone;
  QList<std::shared_ptr<VNHost>> retried;
};

TEST_F(MobileGrantTest, PushChannelDownShowsTheNotAuthorisedAlertAndSendsNoGrant) {
  services->pushUp = false;
  EXPECT_FALSE(check());
  ASSERT_EQ(services->alerts.size(), 1);
  const PexaAlertDialog::Options& alert = services->alerts.first();
  EXPECT_EQ(alert.title, u"Remote mobile"_s);
  EXPECT_EQ(alert.content, u"This device is not authorized. Please authorize before remote access"_s);
  EXPECT_FALSE(alert.showCancelBtn);
  EXPECT_EQ(alert.sureText, l10n().shellOkBtn());
  // The fake only stores the alert, so calling the callback stands for pressing the button. Here
  // it closes the alert and sends nothing.
  alert.sureCallback();
  EXPECT_EQ(services->pops, 1);
  EXPECT_TRUE(callsTo(u"/remote-grant/grant"_s).isEmpty());
  EXPECT_TRUE(services->tracks.isEmpty());
}

TEST_F(MobileGrantTest, ConfirmingGrantsTheHostToastsAndRetries) {
  answer(u"POST"_s, u"/remote-grant/grant"_s, 200, QJsonObject{}, 1);
  // False even though the user confirms afterwards: the check ends before the grant is known.
  EXPECT_FALSE(check(PluginType::file));
  // The part after the last bar is empty when the alert is shown; pressing a button adds its label
  // there.
  EXPECT_EQ(services->tracks, QStringList{u"导航_设备|远程移动设备授权弹窗|"_s});
  ASSERT_EQ(services->alerts.size(), 1);
  const PexaAlertDialog::Options alert = services->alerts.first();
  EXPECT_EQ(alert.title, u"Remote mobile"_s);
  EXPECT_TRUE(alert.content->endsWith(u"up to 3 mobile devices at the same time."_s)) << alert.content->toStdString();
  EXPECT_EQ(alert.cancelText, l10n().cancel());
  alert.sureCallback();
  // The callback only starts the request, so the test waits for the toast that reports its
  // outcome.
  ASSERT_TRUE(vn::test::waitUntil([this] { return !services->toasts.isEmpty(); }));
  const auto grants = callsTo(u"/remote-grant/grant"_s);
  ASSERT_EQ(grants.size(), 1);
  // The id goes out as a number, although the cache keys it as text.
  EXPECT_EQ(QJsonDocument::fromJson(grants.first().value(u"body"_s).toString().toUtf8()).object(),
            (QJsonObject{{u"remote_id"_s, 77}}));
  EXPECT_EQ(services->toasts, QStringList{u"Granted"_s});
  EXPECT_EQ(services->pops, 1);
  EXPECT_EQ(retried, QList<std::shared_ptr<VNHost>>{phone});
  EXPECT_EQ(services->tracks.last(), u"导航_设备|远程移动设备授权弹窗|确定"_s);
}

TEST_F(MobileGrantTest, AFailedGrantToastsAndDoesNotRetry) {
  answer(u"POST"_s, u"/remote-grant/grant"_s, 500, QJsonObject{{u"error"_s, u"no"_s}}, 1);
  EXPECT_FALSE(check());
  services->alerts.first().sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !services->toasts.isEmpty(); }));
  EXPECT_EQ(services->toasts, QStringList{u"Grant failed"_s});
  EXPECT_TRUE(retried.isEmpty());
}

TEST_F(MobileGrantTest, CancelPopsWithoutARequest) {
  EXPECT_FALSE(check());
  services->alerts.first().cancelCallback();
  EXPECT_EQ(services->pops, 1);
  EXPECT_EQ(services->tracks.last(), u"导航_设备|远程移动设备授权弹窗|取消"_s);
  EXPECT_TRUE(callsTo(u"/remote-grant/grant"_s).isEmpty());
}

TEST_F(MobileGrantTest, WatchingOtherAccountsGrantedAndDesktopHostsPass) {
  // From here each step changes one condition and puts it back before the next, so each pass has a
  // single cause.
  EXPECT_TRUE(check(PluginType::desktopWatch));
  services->personal = false;
  EXPECT_TRUE(check());
  services->personal = true;
  services->needGrant = false;
  EXPECT_TRUE(check());
  services->needGrant = true;
  phone->isMobGranted = true;
  EXPECT_TRUE(check());
  phone = held(u"-1"_s);
  put({u"9"_s, u"desk"_s});
  phone = held(u"9"_s);
  // Kept ungranted, so this host passes because of its kind and not because of a grant.
  phone->isMobGranted = false;
  EXPECT_TRUE(check());
  EXPECT_TRUE(services->alerts.isEmpty());
}

}  // namespace

// Deleting a host, unbinding this PC and the flash-transfer host, through the real dialogs, with
// a recorder of the cache, stores, service and analytics behind them.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "await_task.h"
#include "checkbox/pexa_checkbox.h"
#include "device_column_type.h"
#include "mixin_flash_transfer.h"
#include "root_dialog_fixture.h"
#include "row_services_recorder.h"

namespace {

using vn::test::awaitTask;

// The four status bits that a successful unbinding has to clear. The tests add 0x8, which is not
// part of the expected clearing, to show that other bits survive.
constexpr qint64 kPluginBits = VNHost::kQflEnabledBit | VNHost::kQflWorkingBit | VNHost::kFncEnabledBit |
                               VNHost::kFncWorkingBit;

class RowActionsTest : public RootDialogFixture {
 public:
  // The base fixture comes first because the dialogs need its router. The id "55" matches the
  // recorder's default ownRemoteId and the host that the unbind tests pass in.
  void SetUp() override {
    RootDialogFixture::SetUp();
    HostRowActionServices::install(services);
    account.source->mapEntry = u"55"_s;
    // The callback counts events in this fixture and captures this, so TearDown has to unregister
    // it before the fixture goes away.
    changes = VNEventBus::registerSubscription<FileFlashTransferHostChangedEvent>(
        u"test-flash"_s, [this](const FileFlashTransferHostChangedEvent&) { ++flashChanges; });
  }
  void TearDown() override {
    VNEventBus::unregisterSubscription(u"test-flash"_s);
    HostRowActionServices::install(nullptr);
    RootDialogFixture::TearDown();
  }
  // Goes beyond passLock by running the pending Qt events too. Tests call it before reading
  // flashChanges or looking at a dialog.
  void settle() {
    passLock();
    QApplication::processEvents();
  }

  host_test::AccountScope account;
  // Shared with the installed services: the test scripts answers and reads calls on the same
  // object that the row actions use.
  std::shared_ptr<RecordingRowServices> services = std::make_shared<RecordingRowServices>();
  std::shared_ptr<VNEventSubscription> changes;
  int flashChanges = 0;
};

TEST_F(RowActionsTest, DeletingAnAccountHostAsksThenRemovesItAndClosesThePanel) {
  DeviceItemUtils::deleteHost(delegate->context(), rowtest::accountHost(u"77"_s));
  settle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().title, u"Delete device"_s);
  EXPECT_EQ(alert()->options().content, u"Confirm delete? This cannot be undone."_s);
  // The click on the menu entry is tracked as soon as the question opens; the answer adds a second
  // entry with its label at the end.
  EXPECT_EQ(services->tracks, QStringList{u"设备_右键|删除设备"_s});
  pressSure();
  settle();
  EXPECT_TRUE(openDialogs().isEmpty());
  // The comparison is exact, so it fixes the order as well: the host is removed first and the
  // panel collapsed afterwards.
  EXPECT_EQ(services->calls, (QStringList{u"removeHost 77"_s, u"collapse"_s}));
  EXPECT_EQ(services->tracks, (QStringList{u"设备_右键|删除设备"_s, u"设备_右键|删除设备|确定"_s}));
}

TEST_F(RowActionsTest, DeletingAPartnerIdHostClearsItsLoginDataFirstThenRemovesRecordVisitCodeAndRecent) {
  int succeeded = 0;
  DeviceItemUtils::deleteHost(delegate->context(), rowtest::partnerHost(u"123456789"_s), [&] { ++succeeded; });
  settle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().content, u"Confirm delete device?"_s);
  pressSure();
  settle();
  // The login data goes first, while the record still exists. The record and the recent entry are
  // addressed by the key k123456789, the login data and visit code by the plain ID 123456789.
  EXPECT_EQ(services->calls,
            (QStringList{u"clearLoginInfo 123456789"_s, u"removeFastCode 123456789 k123456789"_s,
                         u"setVisitCode 123456789 ''"_s, u"removeHistoryDevice k123456789 fastcode"_s, u"collapse"_s}));
  EXPECT_EQ(succeeded, 1);

  services->calls.clear();
  // The second round scripts a failed removal. The counter must stay at 1 from the first round,
  // yet the panel still collapses.
  services->removeFastCodeOk = false;
  DeviceItemUtils::deleteHost(delegate->context(), rowtest::partnerHost(u"123456789"_s), [&] { ++succeeded; });
  settle();
  pressSure();
  settle();
  EXPECT_EQ(succeeded, 1) << "no success action after a failed removal";
  EXPECT_TRUE(services->calls.contains(u"collapse"_s));
}

TEST_F(RowActionsTest, CancellingADeleteRemovesNothingAndStillClosesThePanel) {
  DeviceItemUtils::deleteHost(delegate->context(), rowtest::accountHost(u"77"_s));
  settle();
  pressCancel();
  settle();
  EXPECT_TRUE(openDialogs().isEmpty());
  // The collapse is the only call, so closing the panel does not depend on the answer given.
  EXPECT_EQ(services->calls, QStringList{u"collapse"_s});
  EXPECT_EQ(services->tracks, (QStringList{u"设备_右键|删除设备"_s, u"设备_右键|删除设备|取消"_s}));
}

TEST_F(RowActionsTest, TheUnbindDialogOffersTheUntickedKeepOptionAndAnswersWhetherToClear) {
  struct Row {
    bool tick;
    QString call;
  };
  // An unticked box means that the stored password data is cleared, a ticked one that it is kept;
  // the recorder spells the flag as "clear" or "keep".
  for (const Row& row : {Row{false, u"updateBindDeviceList unbind clear"_s}, Row{true, u"updateBindDeviceList unbind keep"_s}}) {
    SCOPED_TRACE(row.tick);
    services->calls.clear();
    // The coroutine runs up to the dialog and then waits for an answer. The task is therefore held
    // here, and awaited only after the button press; awaiting it earlier would block on a dialog
    // nobody answers.
    QCoro::Task<> unbinding = DeviceItemUtils::unbindLocalHost(delegate->context(), rowtest::accountHost(u"55"_s));
    settle();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->options().title, u"Unbind this device"_s);
    EXPECT_FALSE(alert()->options().showCloseButton);
    auto* option = alert()->findChild<PexaCheckbox*>();
    ASSERT_NE(option, nullptr);
    // Read before any click, because the second row ticks the box and this checks its starting
    // value.
    EXPECT_FALSE(option->options().value);
    auto* optionText = alert()->findChild<QLabel*>(u"creditRemoteInfoText"_s);
    ASSERT_NE(optionText, nullptr);
    EXPECT_EQ(optionText->text(),
              u"Keep this device’s controlled security verification settings for reuse when it is bound again."_s);
    // No help glyph on this box.
    EXPECT_EQ(alert()->findChild<QWidget*>(u"creditRemoteInfoHelp"_s), nullptr);
    // Searches all kit texts by their opening words, since the dialog holds several and their
    // order is not part of the rule.
    bool textShown = false;
    for (auto* text : alert()->findChildren<vn::kit::KitText*>()) {
      textShown = textShown || text->options().text.startsWith(u"After unbinding, remote networking"_s);
    }
    EXPECT_TRUE(textShown);
    if (row.tick) {
      click(option);
      EXPECT_TRUE(option->options().value);
    }
    pressSure();
    awaitTask(std::move(unbinding));
    // Only the first call is compared because a successful unbinding adds more after it. value(0)
    // gives an empty string on an empty list, so a missing call fails the check without stopping
    // the run.
    EXPECT_EQ(services->calls.value(0), row.call);
  }
}

TEST_F(RowActionsTest, CancellingTheUnbindDialogUnbindsNothing) {
  QCoro::Task<> unbinding = DeviceItemUtils::unbindLocalHost(delegate->context(), rowtest::accountHost(u"55"_s));
  settle();
  pressCancel();
  awaitTask(std::move(unbinding));
  EXPECT_TRUE(services->calls.isEmpty());
}

TEST_F(RowActionsTest, ARefusedUnbindingToastsCloseFailedAndKeepsThePluginBits) {
  // A refusal can arrive as the bool false or as a negative int; both must lead to the same
  // result.
  for (const std::variant<int, bool> answer : {std::variant<int, bool>(false), std::variant<int, bool>(-5)}) {
    const auto host = rowtest::accountHost(u"55"_s);
    host->statusCode = kPluginBits | 0x8;
    services->bindAnswer = answer;
    bool unbound = false;
    QCoro::Task<> unbinding = DeviceItemUtils::unbindLocalHost(delegate->context(), host, [&] { unbound = true; });
    settle();
    pressSure();
    awaitTask(std::move(unbinding));
    EXPECT_EQ(toastText(), u"Close Failed"_s);
    // Nothing local may change when the unbinding is refused: the host keeps the plugin bits as
    // well as 0x8.
    EXPECT_EQ(host->statusCode, kPluginBits | 0x8);
    EXPECT_FALSE(services->calls.contains(u"setNeedAutoBindDeviceSP false"_s));
    EXPECT_FALSE(unbound);
  }
}

TEST_F(RowActionsTest, ASuccessfulUnbindingClearsThePluginBitsOnBothHostsAndTheAutoBindPreference) {
  const auto host = rowtest::accountHost(u"55"_s);
  host->statusCode = kPluginBits | 0x8;
  // A second object with the same id. The host in the list and the one returned by selfHost() are
  // separate, so each needs its own bits cleared.
  services->own = rowtest::accountHost(u"55"_s);
  services->own->statusCode = kPluginBits;
  bool unbound = false;
  QCoro::Task<> unbinding = DeviceItemUtils::unbindLocalHost(delegate->context(), host, [&] { unbound = true; });
  settle();
  pressSure();
  awaitTask(std::move(unbinding));
  EXPECT_TRUE(unbound);
  // Only the plugin bits go: kPluginBits | 0x8 becomes 0x8 here, and the own host, which had
  // nothing else set, becomes 0.
  EXPECT_EQ(host->statusCode, 0x8);
  EXPECT_EQ(services->own->statusCode, 0);
  // The bind list is updated first and the local state follows only after its answer, so a refusal
  // can still leave everything in place.
  EXPECT_EQ(services->calls, (QStringList{u"updateBindDeviceList unbind clear"_s, u"qfl.updateState 55 false ''"_s,
                                          u"fnc.setEnabled 55 false"_s, u"setNeedAutoBindDeviceSP false"_s}));
  EXPECT_TRUE(toastText().isEmpty());
}

TEST_F(RowActionsTest, AFailingAutoBindPreferenceIsLoggedAndTheDirectUnbindStillSucceeds) {
  services->own = rowtest::accountHost(u"55"_s);
  services->own->statusCode = kPluginBits;
  // Makes the recorder throw "store closed" from setNeedAutoBindDeviceSP. The log line below ends
  // with that text, and the result must remain true because the unbinding itself was accepted.
  services->autoBindFails = true;
  // The direct variant asks no question, so it can be awaited at once without pressing a button.
  EXPECT_TRUE(awaitTask(DeviceItemUtils::unbindLocalHostDirectly()));
  EXPECT_EQ(services->own->statusCode, 0);
  EXPECT_EQ(services->calls.value(0), u"updateBindDeviceList unbind clear"_s);
  EXPECT_TRUE(log.contains(u"[device_item_utils] [_applyLocalStateAfterUnbind] setNeedAutoBindDeviceSP failed: store closed"_s));

  services->bindAnswer = -2;
  EXPECT_FALSE(awaitTask(DeviceItemUtils::unbindLocalHostDirectly()));
}

TEST_F(RowActionsTest, TheNoteRuleRefusesOnlyARecentPartnerIdHostOutsideThePartnerIdList) {
  struct Row {
    std::shared_ptr<VNHost> host;
    bool recent;
    bool inList;
    bool editable;
  };
  // Only the fourth row is refused: a partner ID host, recent and absent from the list. Changing
  // any one of the three conditions, as the rows around it do, makes the note editable again.
  const QList<Row> rows = {{rowtest::accountHost(u"77"_s), true, false, true},
                           {rowtest::accountHost(u"77"_s), false, false, true},
                           {rowtest::partnerHost(u"123456789"_s), false, false, true},
                           {rowtest::partnerHost(u"123456789"_s), true, false, false},
                           {rowtest::partnerHost(u"123456789"_s), true, true, true}};
  for (const Row& row : rows) {
    // Puts the host's own ID on the list or leaves the list empty, which is what isInFastcodeList
    // looks up.
    services->fastcodeList = row.inList ? QStringList{row.host->remoteId()} : QStringList();
    EXPECT_EQ(DeviceItemUtils::canEditRemark(row.host, row.recent), row.editable) << row.host->remoteId().toStdString();
  }
  EXPECT_FALSE(DeviceItemUtils::canEditRemark(nullptr, false));
}

TEST_F(RowActionsTest, ChoosingTheFlashTransferHostSetsItAndChoosingItAgainClearsIt) {
  // The status code 0x8000 is what sets the accepted hosts apart here; the macOS host in the next
  // test has 0 and is turned down.
  const auto pc = rowtest::accountHost(u"80"_s, u"windows"_s, 0x8000);
  EXPECT_TRUE(awaitTask(MixinFlashTransfer::setFlashTransferHost(pc)));
  EXPECT_EQ(services->calls, (QStringList{u"setFileFlashTransferRemoteId 80"_s, u"syncFileFlashTransferHost 80"_s}));
  EXPECT_EQ(toastText(), u"Set successfully"_s);
  EXPECT_EQ(services->tracks, QStringList{u"设备_设备详情|设为唯一文件闪传设备|开启"_s});
  // The change event is counted only once the pending events have run, so the counter is read
  // after settling.
  settle();
  EXPECT_EQ(flashChanges, 1);

  services->calls.clear();
  // The recorder stored "80" in flashId during the first call, so the same host now counts as the
  // current one and the choice is undone: both calls carry "none".
  EXPECT_TRUE(awaitTask(MixinFlashTransfer::setFlashTransferHost(pc)));
  EXPECT_EQ(services->calls, (QStringList{u"setFileFlashTransferRemoteId none"_s, u"syncFileFlashTransferHost none"_s}));
  EXPECT_EQ(services->tracks.value(1), u"设备_设备详情|设为唯一文件闪传设备|取消"_s);
  EXPECT_EQ(toastText(), u"Canceled"_s);
  settle();
  EXPECT_EQ(flashChanges, 2);

  // Another eligible host replaces the current one.
  services->flashId = u"80"_s;
  services->calls.clear();
  EXPECT_TRUE(awaitTask(MixinFlashTransfer::setFlashTransferHost(rowtest::accountHost(u"81"_s, u"macos"_s, 0x8000))));
  EXPECT_EQ(services->flashId, u"81"_s);
}

TEST_F(RowActionsTest, AnOldMacClientGetsTheNotSupportedDialogAndIneligibleHostsNothing) {
  const auto mac = rowtest::accountHost(u"82"_s, u"macos"_s, 0);
  QCoro::Task<bool> setting = MixinFlashTransfer::setFlashTransferHost(mac);
  settle();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().title, u"Set as Quick-Send Device"_s);
  EXPECT_EQ(alert()->options().content, u"Not supported, please upgrade remote client"_s);
  EXPECT_EQ(alert()->options().width, 320.0);
  pressSure();
  EXPECT_FALSE(awaitTask(std::move(setting)));
  EXPECT_TRUE(services->calls.isEmpty());

  // Neither host gets even a dialog: "55" is this PC itself, despite its 0x8000, and the other is
  // known by partner ID only. With no question to answer, the tasks are awaited directly.
  for (const auto& host : {rowtest::accountHost(u"55"_s, u"windows"_s, 0x8000), rowtest::partnerHost(u"123456789"_s)}) {
    EXPECT_FALSE(awaitTask(MixinFlashTransfer::setFlashTransferHost(host)));
  }
  settle();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(services->calls.isEmpty());
  // No event may be sent when the flash-transfer host did not change, neither after the dialog nor
  // after the silent refusals.
  EXPECT_EQ(flashChanges, 0);
}

}  // namespace

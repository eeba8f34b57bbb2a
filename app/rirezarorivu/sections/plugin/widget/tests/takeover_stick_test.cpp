// The take-over bar of a controlled host and the power-on stick detection dialog, through their
// widgets, with recorders for the host manager, the push channel and the local service, and the
// test's clock for their timers.

#include <QtCore/QCborMap>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "detect_bootstick_dialog.h"
#include "dialog/pexa_alert_dialog.h"
#include "host_test_support.h"
#include "host_widget_parts_p.h"
#include "i_vn_rpc_listeners.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "plugins_device_takeover_widget.h"
#include "pop_menu/pexa_button_pop_menu.h"
#include "pop_menu/pexa_button_pop_menu_mgr.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_web_socket_mgr.h"
#include "web_socket_dispatch_handle.h"
#include "wait_until.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;

namespace takeover_stick_test {
namespace {

// The take-over bar and the stick dialog run here against hooks that append each call to a string
// list, so tests compare what was asked for and in which order. Bar tests set the answer to the
// user list first, then show the bar, which requests the list and fills its label and menu from
// it. Stick tests keep the listener the dialog registers and hand it messages directly. Delays
// pass only through advance(), while coroutine results are awaited with waitUntil. The hooks are
// static and capture the fixture, so each teardown destroys the widget first and clears them
// afterwards.
TakeOverRemotedUserData user(QString account, QString client, qint64 userId, QString cn, QString pcName = u"pc"_s) {
  TakeOverRemotedUserData data;
  data.remoteId = u"900"_s;
  data.fastCode = u"111222333"_s;
  data.clientId = std::move(client);
  data.ccAccount = std::move(account);
  data.ccUserid = userId;
  data.cn = std::move(cn);
  data.pcName = std::move(pcName);
  return data;
}

// The two fields are set after parsing, so a test starts from a connected host whatever the parser
// made of the map. The default status of 0 carries no exit bit, which means single controllers
// can't be ended.
std::shared_ptr<VNHost> controlledHost(qint64 status = 0) {
  QCborMap map{{u"remote_id"_s, u"900"_s},
               {u"info"_s, QCborMap{{u"name"_s, u"studio"_s}, {u"fastcode"_s, u"111222333"_s}}},
               {u"state"_s, QCborMap{{u"state"_s, true}, {u"fastcode"_s, u"111222333"_s}}},
               {u"is_connected"_s, true}};
  auto host = VNHost::fromRemotesJson(map);
  host->statusCode = status;
  host->isConnected = true;
  return host;
}

class TakeoverTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(420, 200);
    showRoot();
    // This is a reference to the shared hooks, so the assignments below take effect for the next
    // bar that is created.
    DeviceTakeoverWidget::Hooks& hook = DeviceTakeoverWidget::hooks();
    // The host id goes into the entry, so a test can wait for "list 900" and count reloads by it.
    hook.getRemotedUsers = [this](std::shared_ptr<VNHost> host) -> QCoro::Task<DeviceTakeoverWidget::Hooks::RemotedUsers> {
      calls << u"list "_s + host->remoteId();
      // A copy: GCC 12 moves a member named in co_return.
      DeviceTakeoverWidget::Hooks::RemotedUsers copy = answer;
      co_return copy;
    };
    // The flag is written as a number: "all=1" means every controller is hung up, "all=0" a plain
    // take-over.
    hook.takeover = [this](TakeoverApiParams params) -> QCoro::Task<bool> {
      calls << u"takeover "_s + params.remoteId + u' ' + params.fastcode + u" all="_s +
                   QString::number(params.isTerminateAll) + u" client="_s + params.clientId;
      co_return true;
    };
    hook.interrupt = [this](std::shared_ptr<VNHost>, QString remoteId, QString fastcode,
                            QString clientId) -> QCoro::Task<bool> {
      calls << u"interrupt "_s + remoteId + u' ' + fastcode + u' ' + clientId;
      // The answer is read when the call runs, so a test can turn success into failure between two
      // calls.
      const bool ended = interruptAnswer;
      co_return ended;
    };
    hook.blockUser = [this](QString userId) -> QCoro::Task<bool> {
      calls << u"block "_s + userId;
      co_return true;
    };
    hook.clientId = [] { return u"own-client"_s; };
    // Records with user id 55 therefore count as the own account in these tests.
    hook.ownUserId = [] { return u"55"_s; };
    // A null listener is how the bar gives the channel up. The move comes first, so the entry is
    // chosen from what is now stored.
    hook.setChannelChangeListener = [this](std::shared_ptr<IChannelChangeListener> listener) {
      channel = std::move(listener);
      calls << (channel ? u"listen"_s : u"unlisten"_s);
    };
    hook.pluginItemConnect = [this](QWidget*, std::shared_ptr<VNHost> host, PluginItemModel item) -> QCoro::Task<> {
      calls << u"connect "_s + host->remoteId() + u' ' + item.title;
      co_return;
    };
    hook.notifyHome = [this] { calls << u"home"_s; };
    hook.track = [this](const QString& page, const QString& action, const QString& value) {
      calls << u"track "_s + page + u' ' + action + u' ' + value;
    };
    hook.showToast = [this](QWidget*, const QString& text) { calls << u"toast "_s + text; };
    // No dialog opens: the options are kept and the test plays the user by calling their
    // callbacks.
    hook.showAlert = [this](QWidget*, PexaAlertDialog::Options options) { alerts.append(std::move(options)); };
  }
  // The order matters: the menu and the bar go while the hooks still answer, then the hooks are
  // cleared because their lambdas hold this fixture, and the kit is torn down last.
  void TearDown() override {
    PexaButtonPopMenuMgr::removeEntry();
    bar.reset();
    DeviceTakeoverWidget::hooks() = {};
    KitTest::TearDown();
  }

  // Seeing the list call only proves that the request began; the extra event pass lets its result
  // reach the label. The wait looks for any earlier "list 900" too, so a test that shows a second
  // bar must clear the calls first.
  void showBar(std::shared_ptr<VNHost> host) {
    bar = std::make_unique<DeviceTakeoverWidget>(std::move(host), root());
    bar->setGeometry(0, 0, 400, DeviceTakeoverWidget::kHeight);
    bar->show();
    ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"list 900"_s); }));
    QCoreApplication::processEvents();
  }
  int listCalls() const { return int(calls.count(u"list 900"_s)); }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  host_test::AccountScope account;
  // By default the request succeeds and finds nobody, which is different from a failed request
  // with no list.
  DeviceTakeoverWidget::Hooks::RemotedUsers answer{true, QList<TakeOverRemotedUserData>{}};
  bool interruptAnswer = true;
  QStringList calls;
  QList<PexaAlertDialog::Options> alerts;
  std::shared_ptr<IChannelChangeListener> channel;
  std::unique_ptr<DeviceTakeoverWidget> bar;
};

TEST_F(TakeoverTest, DistinctControllersAreCountedAndListedInTheMenu) {
  // The first two records share account and client and differ only in place, so three records make
  // two controllers. The third has the own user id, 55.
  answer.second = QList{user(u"alice"_s, u"c1"_s, 7, u"Shanghai"_s), user(u"alice"_s, u"c1"_s, 7, u"Beijing"_s),
                        user(u"bob"_s, u"c2"_s, 55, QString(), u"my desk"_s)};
  showBar(controlledHost(VNHost::kExitSpecifyRemoteBit));
  EXPECT_EQ(bar->textLabel()->text(), u"Being Controlled(2)"_s);
  EXPECT_EQ(bar->textLabel()->font().pixelSize(), 12);
  EXPECT_EQ(bar->textLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(bar->height(), 32);
  // Black at alpha 51 is a 20 % veil. The reference pixel is taken from the root's bottom row,
  // which the 32 pixel high bar doesn't cover.
  EXPECT_RGB(pixel(bar.get(), QPoint(200, 2)), vn::kit::test::over(QColor(0, 0, 0, 51), pixel(root(), QPoint(399, 199))));
  EXPECT_TRUE(bar->menuButton()->isVisible());
  EXPECT_TRUE(bar->dropAllButton()->isVisible());
  EXPECT_TRUE(bar->takeoverButton()->isVisible());

  click(bar->menuButton());
  EXPECT_TRUE(bar->isMenuOpen());
  EXPECT_TRUE(bar->menuButton()->isFlipped()) << "the arrow points up while the menu is open";
  ASSERT_NE(PexaButtonPopMenuMgr::menu(), nullptr);
  const QList<PexaButtonPopMenuItem> items = bar->menuItems();
  // The heading takes index 0 and can't be chosen, so the two controllers sit at 1 and 2.
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].title, u"Remote Users:"_s);
  EXPECT_FALSE(items[0].isActive());
  EXPECT_EQ(items[1].title, u"Manage Device:"_s);
  EXPECT_EQ(items[1].desc, u"alice(Shanghai)"_s) << "the first record of an account and client stays";
  EXPECT_EQ(items[2].desc, u"my desk(Unknown)"_s) << "the own account shows its computer's name";
  EXPECT_TRUE(items[1].closable);
  click(bar->menuButton());
  EXPECT_FALSE(bar->isMenuOpen());
  EXPECT_FALSE(PexaButtonPopMenuMgr::isShowing());

  // The close button of a row ends that controller and closes the menu.
  click(bar->menuButton());
  ASSERT_NE(PexaButtonPopMenuMgr::menu(), nullptr);
  // Rows are counted with the heading, so 2 is the second controller, whose client is c2.
  QWidget* end = PexaButtonPopMenuMgr::menu()->closeButton(2);
  ASSERT_NE(end, nullptr);
  click(end);
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"interrupt 900 111222333 c2"_s); }));
  EXPECT_FALSE(bar->isMenuOpen());
  EXPECT_FALSE(PexaButtonPopMenuMgr::isShowing());
  // The stored answer still holds all three records, so the drop from 2 to 1 comes from the bar's
  // own list and not from a reload.
  EXPECT_EQ(bar->textLabel()->text(), u"Being Controlled(1)"_s);
}

TEST_F(TakeoverTest, WithoutTheExitBitNoControllerCanBeEndedAndAnOwnSoleClientHasNoActions) {
  // Both the client and the user id are the own ones, so there is nobody else to drop or take over
  // from.
  answer.second = QList{user(u"me"_s, u"own-client"_s, 55, u"Here"_s)};
  showBar(controlledHost(0));
  EXPECT_EQ(bar->textLabel()->text(), u"Being Controlled(1)"_s);
  EXPECT_TRUE(bar->menuButton()->isVisible());
  EXPECT_FALSE(bar->dropAllButton()->isVisible());
  EXPECT_FALSE(bar->takeoverButton()->isVisible());
  EXPECT_FALSE(bar->menuItems().at(1).closable);
}

TEST_F(TakeoverTest, AFailedListShowsNoCountAndAnEmptyOneClearsTheControlledMark) {
  // The request itself fails here: the count is left out of the text, and the host keeps its
  // connected mark.
  answer = {false, std::nullopt};
  auto host = controlledHost();
  showBar(host);
  EXPECT_EQ(bar->textLabel()->text(), u"Being Controlled"_s);
  EXPECT_FALSE(bar->menuButton()->isVisible());
  // The click goes to a hidden button and must not open an empty menu.
  click(bar->menuButton());
  EXPECT_FALSE(bar->isMenuOpen());
  EXPECT_TRUE(host->isConnected) << "a failed request proves nothing";
  EXPECT_FALSE(calls.contains(u"home"_s));

  bar.reset();
  // Without this, the wait in showBar would be met at once by the first bar's request.
  calls.clear();
  answer = {true, QList<TakeOverRemotedUserData>{}};
  showBar(host);
  // A successful but empty list is proof that nobody is connected, so the mark is cleared on the
  // shared host object and the home page is told.
  EXPECT_FALSE(host->isConnected);
  EXPECT_TRUE(calls.contains(u"home"_s));
}

TEST_F(TakeoverTest, AnUnreadableUserIdIsNeverTheOwnOne) {
  // "12a" reads as 0 when the list is parsed; 0 is nobody's id.
  answer.second = QList{user(u"mallory"_s, u"c9"_s, 0, u"X"_s, u"their pc"_s)};
  // An empty own id also reads as 0, so comparing the numbers alone would match this record and
  // show "their pc" in place of the account.
  DeviceTakeoverWidget::hooks().ownUserId = [] { return QString(); };
  showBar(controlledHost());
  EXPECT_EQ(bar->controllerLabel(0), u"mallory(X)"_s);
}

TEST_F(TakeoverTest, EndingOneControllerRemovesItAndReloadsThreeSecondsLater) {
  answer.second = QList{user(u"alice"_s, u"c1"_s, 7, u"A"_s), user(u"bob"_s, u"c2"_s, 8, u"B"_s)};
  showBar(controlledHost(VNHost::kExitSpecifyRemoteBit));
  // The item is copied before the call, because ending the controller changes the list it came
  // from.
  const PexaButtonPopMenuItem second = bar->menuItems().at(2);
  host_widget_parts::runDetached(bar->endController(second), u"test"_s);
  // The entry ends in a space because the tracked value is empty and still follows the separator.
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"track 设备_设备详情 被控状态_断开指定远控 "_s); }));
  EXPECT_TRUE(calls.contains(u"interrupt 900 111222333 c2"_s));
  EXPECT_EQ(bar->textLabel()->text(), u"Being Controlled(1)"_s);
  EXPECT_EQ(listCalls(), 1);
  // The two steps pin the delay at exactly 3000 ms: nothing at 2999, one reload with the last
  // millisecond.
  advance(2999);
  EXPECT_EQ(listCalls(), 1);
  advance(1);
  ASSERT_TRUE(vn::test::waitUntil([this] { return listCalls() == 2; }));

  // The same path with a refused request must end in a toast.
  interruptAnswer = false;
  calls.clear();
  host_widget_parts::runDetached(bar->endController(bar->menuItems().at(1)), u"test"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"toast Failed to end specified remote session"_s); }));
}

TEST_F(TakeoverTest, DropAllAsksAndThenHangsUpEveryController) {
  answer.second = QList{user(u"alice"_s, u"c1"_s, 7, u"A"_s), user(u"bob"_s, u"c2"_s, 8, u"B"_s)};
  showBar(controlledHost());
  click(bar->dropAllButton());
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0].title.value_or(QString()), u"Drop All"_s);
  EXPECT_EQ(alerts[0].content.value_or(QString()),
            u"Are you sure you want to disconnect all remote connections to this device?"_s);
  EXPECT_EQ(alerts[0].cancelText.value_or(QString()), u"Cancel"_s);
  EXPECT_EQ(alerts[0].sureText.value_or(QString()), u"Confirm"_s);
  // Cancelling must send nothing, so the whole log is searched for the word and not for one exact
  // entry.
  alerts[0].cancelCallback();
  EXPECT_FALSE(calls.join(u' ').contains(u"takeover"_s));
  // Confirming sends one request for all controllers with the own client named, and no interrupt
  // per controller is needed.
  alerts[0].sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"takeover 900 111222333 all=1 client=own-client"_s); }));
  EXPECT_TRUE(calls.contains(u"track 设备_设备详情 断开所有 "_s));
}

TEST_F(TakeoverTest, BlacklistAndTakeoverBlocksTheOthersNeverTheOwnAndOpensTheDesktop) {
  answer.second = QList{user(u"alice"_s, u"c1"_s, 7, u"A"_s), user(u"me"_s, u"c2"_s, 55, u"B"_s),
                        user(u"carol"_s, u"c3"_s, 9, u"C"_s)};
  showBar(controlledHost());
  click(bar->takeoverButton());
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0].title.value_or(QString()), u"Takeover"_s);
  EXPECT_EQ(alerts[0].cancelText.value_or(QString()), u"Blacklist & Takeover"_s);
  EXPECT_EQ(alerts[0].sureText.value_or(QString()), u"Takeover Only"_s);
  // The alert's cancel slot carries the blacklist choice here, so this callback acts and does not
  // dismiss.
  alerts[0].cancelCallback();
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"connect 900 Desktop Control"_s); }));
  // The anchored pattern keeps these three kinds of entry and leaves out the tracking and list
  // ones. Users 7 and 9 are blocked before the take-over, 55 is skipped, and the desktop opens
  // last.
  const QStringList order = calls.filter(QRegularExpression(u"^(block|takeover|connect)"_s));
  EXPECT_EQ(order, (QStringList{u"block 7"_s, u"block 9"_s, u"takeover 900 111222333 all=0 client=own-client"_s,
                                u"connect 900 Desktop Control"_s}));
  EXPECT_TRUE(calls.contains(u"track 设备_设备详情 拉黑并接管 "_s));
}

TEST_F(TakeoverTest, WhileShownTheBarHearsChannelChangesAndReloadsTwoSecondsLater) {
  answer.second = QList{user(u"alice"_s, u"c1"_s, 7, u"A"_s)};
  showBar(controlledHost());
  ASSERT_TRUE(channel);
  EXPECT_TRUE(bar->isChannelListener());
  // An opened channel starts a 2000 ms wait, checked at 1999 and again one millisecond later; a
  // removed channel below starts the same wait.
  channel->onChannelOpen(u"c"_s);
  advance(1999);
  EXPECT_EQ(listCalls(), 1);
  advance(1);
  ASSERT_TRUE(vn::test::waitUntil([this] { return listCalls() == 2; }));
  channel->onChannelRemove();
  advance(2000);
  ASSERT_TRUE(vn::test::waitUntil([this] { return listCalls() == 3; }));
  // Hidden, it gives the channel up: nothing reaches it any more.
  const std::shared_ptr<IChannelChangeListener> held = channel;
  bar->hide();
  EXPECT_EQ(calls.last(), u"unlisten"_s);
  EXPECT_FALSE(channel);
  bar.reset();
  // A late call from a channel that still holds the listener must neither touch the destroyed bar
  // nor start a reload.
  held->onChannelOpen(u"c"_s);
  advance(5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(listCalls(), 3);
}

// The push channel's own dispatch of "channel/ChannelChange" reaches the bar shown now, and no
// hidden one.
TEST_F(TakeoverTest, PushedChannelChangesReachTheShownBarThroughThePushChannel) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  // With the recorder's hook empty, the bar registers with the push channel itself, which the
  // messages below are dispatched through.
  DeviceTakeoverWidget::hooks().setChannelChangeListener = {};
  answer.second = QList{user(u"alice"_s, u"c1"_s, 7, u"A"_s)};
  showBar(controlledHost());
  // The change is serialised and sent in through the dispatcher, so parsing and routing by the
  // message name are exercised as well.
  const auto push = [](pushdto::ChangeType type, const char* client) {
    pushdto::ChannelChange change;
    change.set_clientid(client);
    change.set_cctype(type);
    VNWebSocketMgr::share().dispatchHandle().dispatchMessage(
        1, u"channel/ChannelChange"_s, 0, QByteArray::fromStdString(change.SerializeAsString()));
  };
  push(pushdto::cc_open, "c");
  EXPECT_TRUE(log.contains(u"debug:[plugins_device_takeover_widget] [onChannelOpen] channel opened for client: c"_s));
  advance(1999);
  EXPECT_EQ(listCalls(), 1);
  advance(1);
  ASSERT_TRUE(vn::test::waitUntil([this] { return listCalls() == 2; })) << "one reload 2 s later";
  // The longer wait would expose a second listener or a repeating timer, either of which would
  // raise the count to 3.
  advance(5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(listCalls(), 2) << "and only one";
  push(pushdto::cc_close, "");
  EXPECT_TRUE(log.contains(u"debug:[plugins_device_takeover_widget] [onChannelRemove] onChannelRemove"_s));
  advance(2000);
  ASSERT_TRUE(vn::test::waitUntil([this] { return listCalls() == 3; }));
  bar->hide();
  push(pushdto::cc_open, "d");
  advance(5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(listCalls(), 3) << "a hidden bar reloads nothing";
  EXPECT_FALSE(log.contains(u"channel opened for client: d"_s));
  // The bar goes before the logger is unset, and the logger is unset before the local recorder it
  // points to leaves scope.
  bar.reset();
  VnLogger::setImpl(nullptr);
}

// The fixture shares ownership of the dialog's listener, so a test can still send a report after
// the dialog is gone.
class StickTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(600, 400);
    showRoot();
    DetectBootStickWidget::Hooks& hook = DetectBootStickWidget::hooks();
    hook.addListener = [this](std::shared_ptr<IVNRPCMsgListener> added) {
      listener = std::move(added);
      calls << u"add"_s;
    };
    // The entry is made only for the very listener that was added, so "remove" in the log proves
    // that the right one was taken off.
    hook.removeListener = [this](const IVNRPCMsgListener* removed) {
      if (removed == listener.get()) calls << u"remove"_s;
    };
    hook.setWakeupStatus = [this] { calls << u"wakeup status"_s; };
    hook.openBrowser = [this](const QString& url) { calls << u"open "_s + url; };
  }
  void TearDown() override {
    dialog.reset();
    DetectBootStickWidget::hooks() = {};
    KitTest::TearDown();
  }
  void open() {
    dialog = std::make_unique<DetectBootStickDialog>(root());
    dialog->setGeometry(root()->rect());
    dialog->show();
  }
  // Calls the listener directly with a null header view, so a dialog must have been opened before.
  void report(int id, const QVariantList& items) {
    listener->callbackVNRPCMsgNotify(id, items, vn::core_link::VNMsgHeaderView(nullptr));
  }
  QString firstLine() const { return dialog->content()->firstLine()->text(); }
  // The label is compared along with the visibility, since the same button slot could carry
  // another text.
  bool buyShown() const {
    const auto& options = dialog->card()->options();
    return options.showSureBtn && options.sureText == u"Buy Devi Vev"_s;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::unique_ptr<DetectBootStickDialog> dialog;
  std::shared_ptr<IVNRPCMsgListener> listener;
  QStringList calls;
};

TEST_F(StickTest, WithoutAReportItCountsToNinetyNineAndThenOffersTheShop) {
  open();
  EXPECT_EQ(calls, QStringList{u"add"_s});
  EXPECT_EQ(dialog->card()->options().title.value_or(QString()), u"Detect Devi Vev"_s);
  EXPECT_EQ(firstLine(), u"Detecting Devi Vev...（0%）"_s);
  EXPECT_FALSE(buyShown());
  // Each 100 ms tick adds one percent: 100 ms gives 1 %, 9900 ms gives 99 %, and the tick at 10000
  // ms shows the result and never 100 %.
  advance(100);
  EXPECT_EQ(firstLine(), u"Detecting Devi Vev...（1%）"_s);
  advance(9800);
  EXPECT_EQ(firstLine(), u"Detecting Devi Vev...（99%）"_s);
  EXPECT_TRUE(dialog->content()->secondLine()->text().isEmpty());
  advance(100);
  EXPECT_EQ(firstLine(), u"No Devi Vev detected"_s);
  EXPECT_TRUE(dialog->content()->showsWarning());
  EXPECT_EQ(dialog->content()->secondLine()->text(), u"Buy Devi Vev for remote power on"_s);
  EXPECT_TRUE(buyShown());
  EXPECT_EQ(dialog->card()->options().cancelText.value_or(QString()), u"Cancel"_s);
  // Reaching the end doesn't stop the timer by itself, so one more tick is needed before it is
  // seen stopped.
  advance(100);
  EXPECT_FALSE(dialog->isTicking()) << "the next tick stops the timer";
  dialog->card()->options().sureCallback();
  EXPECT_EQ(calls.last(), u"open "_s + DetectBootStickWidget::shopAddress());
  EXPECT_TRUE(DetectBootStickWidget::shopAddress().startsWith(u"https://"_s)) << "the shop is an installation setting";
}

TEST_F(StickTest, OnlyABoundStatusInAFullReportEndsItAsBound) {
  open();
  advance(4200);
  ASSERT_EQ(firstLine(), u"Detecting Devi Vev...（42%）"_s);
  // The status is the second item and a report needs three: this one has the right status but only
  // two items, the next has status 4, and the last has another message id.
  report(1043, {0, 5});
  report(1043, {0, 4, 0});
  report(1044, {0, 5, 0});
  // The step from 42 to 43 % shows that the count went on after the ignored reports.
  advance(100);
  EXPECT_EQ(firstLine(), u"Detecting Devi Vev...（43%）"_s) << "a short list, another status or id change nothing";
  EXPECT_FALSE(calls.contains(u"wakeup status"_s));
  // Here the status is text and not a number, and it must count as 5 all the same. The line
  // changes at once, without waiting for a tick.
  report(1043, {0, u"5"_s, 0});
  EXPECT_EQ(firstLine(), u"Devi Vev bound"_s);
  EXPECT_TRUE(dialog->content()->secondLine()->text().isEmpty());
  EXPECT_FALSE(buyShown());
  EXPECT_FALSE(dialog->content()->showsWarning());
  EXPECT_TRUE(calls.contains(u"wakeup status"_s));
  advance(100);
  EXPECT_FALSE(dialog->isTicking());
  EXPECT_EQ(firstLine(), u"Devi Vev bound"_s);
}

TEST_F(StickTest, ALateReportStillBindsButAClosedDialogHearsNothing) {
  open();
  // This is 100 ms past the end, so the timer has already stopped when the report comes in.
  advance(10100);
  ASSERT_EQ(firstLine(), u"No Devi Vev detected"_s);
  report(1043, {0, 5, 0});
  EXPECT_EQ(firstLine(), u"Devi Vev bound"_s) << "the listener stays after the end";

  dialog.reset();
  // The first dialog's entries are dropped, so the comparison below covers just the second one's
  // add and remove.
  calls.clear();
  open();
  advance(300);
  dialog.reset();
  EXPECT_EQ(calls, (QStringList{u"add"_s, u"remove"_s}));
  // The fixture still holds the removed listener, so this call reaches it with its dialog
  // destroyed and must have no effect.
  report(1043, {0, 5, 0});
  advance(1000);
  EXPECT_FALSE(calls.contains(u"wakeup status"_s));
  // Closed at 3 %, the dialog must take its tick timer with it; a timer left behind would still be
  // pending here.
  EXPECT_EQ(time->pendingTimerCount(), 0);
}

}  // namespace
}  // namespace takeover_stick_test

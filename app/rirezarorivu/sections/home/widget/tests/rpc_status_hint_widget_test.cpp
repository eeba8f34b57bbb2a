// The service-link status hint driven through its real widgets by the two view models.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "client_connect_view_model.h"
#include "home_view_model.h"
#include "icon/glyph_icon.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "notice/pexa_hint.h"
#include "recording_home_services.h"
#include "rpc_status_hint_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Typed as qint64 so that the QVariant carries a 64-bit integer rather than an int.
const QVariant kHintHdr = qint64(0x3000);

// Builds one hint over both view models, with a recorder behind them. `english` is a member, so it
// is in place before SetUp() runs and the literal English text expected below holds for the whole
// test.
class RpcStatusHintWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Installed before the view models exist, so whatever they request from construction on
    // reaches the recorder.
    HomeServices::install(services);
    home = std::make_unique<HomeViewModel>();
    connect = std::make_unique<ClientConnectViewModel>();
    root()->resize(800, 120);
    hint = new RpcStatusHintWidget(*home, *connect, root());
    hint->resize(700, 60);
    showRoot();
  }
  void TearDown() override {
    // The hint was given references to both view models, so it goes first. The recorder is
    // uninstalled only after both are gone, so it still serves calls made while they shut down.
    delete hint;
    connect.reset();
    home->dispose();
    home.reset();
    HomeServices::install(nullptr);
    KitTest::TearDown();
  }
  // Waits for the status task to finish, so the hint can be checked as soon as this returns.
  void signInStatus(int status) {
    services->loginStatus = status;
    vn::test::awaitTask(connect->clientConnectStatusChange());
  }
  // Gives an empty string when the hint has no text widget, so a comparison fails instead of
  // dereferencing null.
  QString shownText() const { return hint->text() ? hint->text()->options().text : QString(); }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingHomeServices> services = std::make_shared<RecordingHomeServices>();
  std::unique_ptr<HomeViewModel> home;
  std::unique_ptr<ClientConnectViewModel> connect;
  RpcStatusHintWidget* hint = nullptr;
};

// The countdown starts while assistance is off and nothing is drawn. Turning assistance on must
// bring up the error by itself, without another connection event.
TEST_F(RpcStatusHintWidgetTest, FailedWithAssistanceOffDrawsNothing) {
  home->setEnableAssistance(false);
  connect->retryCountDown(5);
  EXPECT_EQ(hint->hint(), nullptr);
  home->setEnableAssistance(true);
  ASSERT_NE(hint->hint(), nullptr);
  EXPECT_EQ(hint->hint()->type(), PexaHintType::error);
}

TEST_F(RpcStatusHintWidgetTest, ServiceUpPushChannelDownWarnsWithUploadButNoReconnect) {
  connect->onConnectionStateChanged(WebSocketConnectionState::disconnected);
  signInStatus(1);
  ASSERT_NE(hint->hint(), nullptr);
  EXPECT_EQ(hint->hint()->type(), PexaHintType::warning);
  EXPECT_EQ(shownText(), u"Message notification blocked, device info cannot be updated actively for now"_s);
  EXPECT_EQ(hint->reconnectButton(), nullptr);
  ASSERT_NE(hint->uploadButton(), nullptr);
  EXPECT_EQ(hint->uploadButton()->options().text, l10n().uploadLog());
  // With the channel up: success, nothing to offer.
  connect->onConnectionStateChanged(WebSocketConnectionState::connected);
  // No second signInStatus() call is made: the channel's state change alone has to refresh the
  // hint.
  EXPECT_EQ(hint->hint()->type(), PexaHintType::success);
  EXPECT_EQ(hint->uploadButton(), nullptr);
}

TEST_F(RpcStatusHintWidgetTest, CountdownFollowsEachRetryAndReconnectShowsConnecting) {
  // The seconds arrive as text in the second argument: "12" must show up as the number 12 in the
  // message.
  connect->callbackVNRPCMsgNotify(1045, {kHintHdr, u"12"_s, 0}, vn::core_link::VNMsgHeaderView(nullptr));
  EXPECT_EQ(shownText(), l10n().serviceDownReconnectingInSeconds(12));
  connect->callbackVNRPCMsgNotify(1045, {kHintHdr, u"11"_s, 0}, vn::core_link::VNMsgHeaderView(nullptr));
  EXPECT_EQ(shownText(), l10n().serviceDownReconnectingInSeconds(11));
  ASSERT_NE(hint->reconnectButton(), nullptr);
  EXPECT_EQ(hint->reconnectButton()->options().text, l10n().reconnectNow());
  click(hint->reconnectButton());
  EXPECT_TRUE(services->has(u"track 导航_首页/首页_服务异常报错提示_立即重连/"_s));
  EXPECT_TRUE(services->has(u"reloginControled"_s));
  // has() proves presence but not order. The comparison needs both checks above it, since
  // indexOf() gives -1 for a missing tracking entry and would pass here.
  EXPECT_LT(services->calls.indexOf(u"track 导航_首页/首页_服务异常报错提示_立即重连/"_s),
            services->calls.indexOf(u"reloginControled"_s));
  EXPECT_EQ(shownText(), l10n().connectingSvc());
  EXPECT_EQ(hint->hint()->type(), PexaHintType::warning);
}

TEST_F(RpcStatusHintWidgetTest, UploadOnceThenTheButtonStaysDisabled) {
  connect->retryCountDown(3);
  ASSERT_NE(hint->uploadButton(), nullptr);
  click(hint->uploadButton());
  // Runs events the click may have left queued before the log is read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(services->has(u"uploadLogZipFile homeRcError"_s));
  EXPECT_TRUE(services->has(u"toast "_s + l10n().submitSuccessThanks()));
  // The button is fetched again after each step rather than kept in a variable, as a refresh may
  // replace it.
  ASSERT_NE(hint->uploadButton(), nullptr);
  EXPECT_EQ(hint->uploadButton()->options().text, l10n().transferredUpload());
  EXPECT_TRUE(hint->uploadButton()->options().disabled);
  // A further countdown tick refreshes the hint; the finished upload must survive it and keep the
  // button disabled.
  connect->retryCountDown(2);
  EXPECT_TRUE(hint->uploadButton()->options().disabled);
}

TEST_F(RpcStatusHintWidgetTest, NoUploadButtonInInternationalModeOrWithoutTheAddress) {
  services->international = true;
  connect->retryCountDown(3);
  EXPECT_EQ(hint->uploadButton(), nullptr);
  // International mode is switched back off so that the second half depends on `canUpload` alone.
  services->international = false;
  services->canUpload = false;
  // A new widget reads the changed fields from the start; plain assignments on the recorder do not
  // notify the existing hint.
  auto* other = new RpcStatusHintWidget(*home, *connect, root());
  EXPECT_EQ(other->uploadButton(), nullptr);
  // Deleted here because TearDown() only removes `hint` before it destroys the view models.
  delete other;
}

// The text and the requested size are extreme on purpose: a width of 2000 must come back as 592
// and a height of 4 as 28, which shows an upper bound on width and a lower one on height.
TEST(PexaHintTest, Geometry) {
  auto* content = new vn::kit::KitText({.text = QString(300, u'x')});
  PexaHint box(PexaHintType::warning, content);
  box.resize(2000, 4);
  EXPECT_EQ(PexaHint::kRadius, 6);
  EXPECT_EQ(box.width(), 592);
  EXPECT_EQ(box.height(), 28);
  const QMargins padding = box.layout()->contentsMargins();
  EXPECT_EQ(padding, QMargins(12, 6, 12, 6));
  ASSERT_NE(box.icon(), nullptr);
  EXPECT_EQ(box.icon()->size(), QSize(20, 20));
}

}  // namespace

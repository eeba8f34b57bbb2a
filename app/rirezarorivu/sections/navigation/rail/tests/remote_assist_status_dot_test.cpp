// The rail's foot and the home icon's status dot, in a real rail: which entries show, their
// colours, the new-version badge, and the dot's colours with the acknowledgement on the home page.

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include "kit/kit_theme.h"
#include "nav_item_widget.h"
#include "base_navigation_rail.h"
#include "pexa_material_page.h"
#include "pexa_navigation_trailing.h"
#include "pexa_router_delegate.h"
#include "rail_fixture.h"
#include "remote_assist_status_dot.h"
#include "remote_assist_status_source.h"

using namespace Qt::StringLiterals;
using T = DestinationHandlerType;
using State = RemoteAssistStatusDot::State;

namespace {

// The home page's connection view model and the controlled side, as the test sets them.
class FakeStatus final : public RemoteAssistStatusSource {
 public:
  RpcConnectStatus rpc = RpcConnectStatus::connecting;
  bool push = false;
  bool controlled = false;

  RpcConnectStatus rpcStatus() const override { return rpc; }
  bool isPushConnected() const override { return push; }
  bool isBeingControlled() const override { return controlled; }
  void set(RpcConnectStatus value, bool pushUp, bool controlling) {
    rpc = value;
    push = pushUp;
    controlled = controlling;
    Q_EMIT changed();
  }
};

class RailFootTest : public RailFixture {
 protected:
  void SetUp() override {
    RailFixture::SetUp();
    RemoteAssistStatusDot::resetForTest();
    RemoteAssistStatusSource::install(&status);
    child = std::make_unique<PexaRouterDelegate>(
        QList<PexaPagePtr>{std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/home"_s)},
        u"childDelegate"_s);
    NavigatorNotifier::setChildDelegate(child.get());
  }
  void TearDown() override {
    rail = nullptr;
    window.reset();
    NavigatorNotifier::setChildDelegate(nullptr);
    child.reset();
    RemoteAssistStatusSource::install(nullptr);
    RemoteAssistStatusDot::resetForTest();
    RailFixture::TearDown();
  }
  void makeRail(T selected = T::home) {
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    rail = new PexaNavigationRail({.selectedHandlerType = selected}, window.get());
    QObject::connect(&notifier(), &NavigatorNotifier::changed, rail, [this] { rail->setSelectedHandlerType(notifier().handlerType()); });
    layout->addWidget(rail, 0, Qt::AlignLeft);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
  }
  void go(T type) {
    notifier()._changeTab(type);
    settle();
  }
  PexaNavigationTrailing* foot() const { return rail->base()->findChild<PexaNavigationTrailing*>(); }
  RemoteAssistStatusDot* dot() const {
    for (NavItemWidget* item : rail->base()->items()) {
      if (item->statusDot() != nullptr) return item->statusDot();
    }
    return nullptr;
  }
  std::optional<QColor> dotColour() const {
    RemoteAssistStatusDot* shown = dot();
    return shown == nullptr ? std::nullopt : shown->shownColor();
  }
  QList<T> shownFoot() const {
    QList<T> shown;
    for (NavItemWidget* item : foot()->items()) {
      if (item->isVisibleTo(foot())) shown.append(item->options().destination.handlerType);
    }
    return shown;
  }
  NavItemWidget* footItem(T type) const {
    for (NavItemWidget* item : foot()->items()) {
      if (item->options().destination.handlerType == type) return item;
    }
    return nullptr;
  }

  FakeStatus status;
  std::unique_ptr<PexaRouterDelegate> child;
  PexaNavigationRail* rail = nullptr;
};

TEST(RemoteAssistStatusDotRule, TheStateFollowsTheServiceThePushChannelAndControl) {
  struct Case {
    RpcConnectStatus rpc;
    bool wsOk;
    bool controlled;
    State state;
  };
  const QList<Case> cases = {
      {RpcConnectStatus::success, true, true, State::success},     {RpcConnectStatus::success, false, true, State::success},
      {RpcConnectStatus::success, true, false, State::none},       {RpcConnectStatus::success, false, false, State::warning},
      {RpcConnectStatus::failed, true, true, State::error},        {RpcConnectStatus::connecting, true, false, State::warning},
      {RpcConnectStatus::logging, true, true, State::warning},     {RpcConnectStatus::reconnecting, true, false, State::warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.rpc).toStdString() + (c.wsOk ? " ws" : " no ws") + (c.controlled ? " controlled" : ""));
    EXPECT_EQ(RemoteAssistStatusDot::stateFor(c.rpc, c.wsOk, c.controlled), c.state);
  }
}

TEST_F(RailFootTest, SignedInWithoutANewVersionOnlySettingsShows) {
  account.signIn(u"someone"_s);
  makeRail();
  EXPECT_EQ(shownFoot(), QList<T>{T::setup});
}

TEST_F(RailFootTest, TheEnterpriseEntryIsBlueInBothLayoutsAndANewVersionAddsTheRedBadge) {
  PexaNavigationRail::services().hasPublish = [] { return true; };
  makeRail();
  EXPECT_EQ(shownFoot(), (QList<T>{T::newVersionFound, T::enterprise, T::setup}));
  for (const PexaNavigationType layout : {PexaNavigationType::drawer, PexaNavigationType::pure}) {
    notifier().setNavigationShowType(layout);
    settle();
    NavItemWidget* enterprise = footItem(T::enterprise);
    ASSERT_NE(enterprise, nullptr);
    // The collapsed item has no label, only the blue glyph.
    if (layout == PexaNavigationType::drawer) {
      EXPECT_EQ(enterprise->options().textStyle.color, std::optional<QColor>(QColor(0x37, 0x73, 0xF5)));
    }
    EXPECT_EQ(enterprise->options().iconTheme.color, std::optional<QColor>(QColor(0x37, 0x73, 0xF5)));
  }
  NavItemWidget* badged = footItem(T::newVersionFound);
  ASSERT_NE(badged, nullptr);
  const QRectF badge = badged->badgeRect();
  EXPECT_EQ(badge.size(), QSizeF(6, 6));
  EXPECT_TRUE(footItem(T::setup)->badgeRect().isEmpty());
  const QImage picture = badged->grab().toImage();
  EXPECT_EQ(picture.pixelColor(badge.center().toPoint()).rgb(), QColor(0xF4, 0x43, 0x36).rgb());
}

TEST_F(RailFootTest, TheDotIsAcknowledgedOnTheHomePageUntilItsStateChanges) {
  makeRail(T::home);
  ASSERT_NE(dot(), nullptr);
  EXPECT_FALSE(dotColour().has_value()) << "home shows no dot while the service connects";
  go(T::device);
  EXPECT_EQ(dotColour(), std::optional<QColor>(RemoteAssistStatusDot::kWarning));
  EXPECT_TRUE(dot()->isVisibleTo(rail));
  go(T::home);
  EXPECT_FALSE(dotColour().has_value());
  EXPECT_EQ(RemoteAssistStatusDot::acknowledgedDotState(), State::warning);
  go(T::device);
  EXPECT_FALSE(dotColour().has_value()) << "the orange state was seen on the home page";

  status.set(RpcConnectStatus::failed, false, false);
  settle();
  EXPECT_EQ(dotColour(), std::optional<QColor>(vn::kit::theme(dot()).danger));
  go(T::home);
  go(T::setup);
  EXPECT_FALSE(dotColour().has_value()) << "the red state was seen too";

  // Signed in with the service up and an incoming connection: green everywhere but home.
  account.signIn(u"someone"_s);
  status.set(RpcConnectStatus::success, true, true);
  settle();
  EXPECT_EQ(dotColour(), std::optional<QColor>(RemoteAssistStatusDot::kSuccess));
  for (const T destination : {T::device, T::hardware, T::setup}) {
    go(destination);
    EXPECT_EQ(dotColour(), std::optional<QColor>(RemoteAssistStatusDot::kSuccess)) << destinationHandlerTypeName(destination).toStdString();
  }
  go(T::home);
  EXPECT_FALSE(dotColour().has_value());
}

TEST_F(RailFootTest, StartingOnTheDevicesTheFirstStateShowsAtOnceAndSignedOutNoPushIsNeeded) {
  notifier()._changeTab(T::device);
  makeRail(T::device);
  EXPECT_EQ(dotColour(), std::optional<QColor>(RemoteAssistStatusDot::kWarning));
  status.set(RpcConnectStatus::success, false, false);
  settle();
  EXPECT_FALSE(dotColour().has_value()) << "signed out the push channel counts as up";
  account.signIn(u"someone"_s);
  settle();
  EXPECT_EQ(dotColour(), std::optional<QColor>(RemoteAssistStatusDot::kWarning)) << "signed in it must be connected";
}

TEST_F(RailFootTest, TheDotIsAPaintedCircleWithARingOnTheHomeIcon) {
  notifier()._changeTab(T::device);
  makeRail(T::device);
  RemoteAssistStatusDot* shown = dot();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->size(), QSize(8, 8));
  const QImage picture = shown->grab().toImage();
  EXPECT_EQ(picture.pixelColor(4, 4).rgb(), RemoteAssistStatusDot::kWarning.rgb());
}

}  // namespace

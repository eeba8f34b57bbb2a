#include <QtTest/QSignalSpy>
#include <QtCore/QVariantMap>

#include "pexa_router_view.h"
#include "router_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using NavigatorNotifierTest = RouterFixture;

struct TabRow {
  DestinationHandlerType type;
  QString route;
  int pageIndex;
  int selectedIndex;
};

TEST_F(NavigatorNotifierTest, EachDestinationShowsItsPageWithItsIndices) {
  makeChildDelegate();
  NavigatorNotifier::services().enableAssistance = [] { return true; };
  const QList<TabRow> rows = {
      {DestinationHandlerType::setup, u"/appSetup"_s, 3, 3},
      {DestinationHandlerType::home, u"/home"_s, 0, 0},
      {DestinationHandlerType::hardware, u"/hardware"_s, 2, 2},
      {DestinationHandlerType::device, u"/device"_s, 1, 1},
      {DestinationHandlerType::profile, u"/info"_s, 1, 3},
      {DestinationHandlerType::toolkit, u"/toolkit"_s, 4, 998},
      {DestinationHandlerType::tarvelMCP, u"/tarvelMCP"_s, 6, 996},
      {DestinationHandlerType::pexaActivityVorn, u"/pexaActivityVorn"_s, 5, 997},
      {DestinationHandlerType::projection, u"/projection"_s, 890, 890},
      {DestinationHandlerType::message, u"/pcMessageCenter"_s, 888, 888},
      {DestinationHandlerType::benefit, u"/mybenefits"_s, 887, 887},
      {DestinationHandlerType::login, u"/webLogin"_s, 999, 999},
  };
  for (const TabRow& row : rows) {
    QSignalSpy changed(&notifier(), &NavigatorNotifier::changed);
    EXPECT_TRUE(NavigatorNotifier::changeTab(context.get(), row.type));
    const QString name = destinationHandlerTypeName(row.type);
    EXPECT_EQ(currentRoute(), row.route) << qPrintable(name);
    EXPECT_EQ(notifier().pageIndex(), row.pageIndex) << qPrintable(name);
    EXPECT_EQ(notifier().selectedIndex(), row.selectedIndex) << qPrintable(name);
    EXPECT_EQ(notifier().handlerType(), row.type) << qPrintable(name);
    EXPECT_EQ(changed.count(), 1) << qPrintable(name);
  }
}

TEST_F(NavigatorNotifierTest, AnUnofferedDestinationLeavesEverythingAsItWas) {
  makeChildDelegate();
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::device);
  struct Stop {
    DestinationHandlerType type;
    std::function<void()> switchOff;
  };
  const QList<Stop> stops = {
      {DestinationHandlerType::toolkit, [] { NavigatorNotifier::services().isInternational = [] { return true; }; }},
      {DestinationHandlerType::tarvelMCP, [] { NavigatorNotifier::services().isShowTarvelMCPPage = [] { return false; }; }},
      {DestinationHandlerType::pexaActivityVorn,
       [] { NavigatorNotifier::services().isShowPexaVornPage = [] { return false; }; }},
  };
  for (const Stop& stop : stops) {
    stop.switchOff();
    QSignalSpy changed(&notifier(), &NavigatorNotifier::changed);
    NavigatorNotifier::changeTab(context.get(), stop.type);
    EXPECT_EQ(currentRoute(), u"/device"_s);
    EXPECT_EQ(notifier().pageIndex(), 1);
    EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::device);
    EXPECT_EQ(changed.count(), 0);
  }
}

TEST_F(NavigatorNotifierTest, ProjectionWithoutAssistanceShowsTheHomeGuideAndRecordsHome) {
  makeChildDelegate();
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::device);
  QVariant homeArguments;
  PexaRouterDelegate::registerInRouteCallback(u"/home"_s, context.get(),
                                              [&](const PexaNavigatorKeyPtr&, const QVariant& arguments) {
                                                homeArguments = arguments;
                                              });
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::projection, QVariantMap{{u"from"_s, u"ad"_s}});
  EXPECT_EQ(currentRoute(), u"/home"_s);
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::home);
  EXPECT_EQ(notifier().pageIndex(), 0);
  const QVariantMap expected{{u"from"_s, u"ad"_s}, {u"showProjectionGuide"_s, true}};
  EXPECT_EQ(homeArguments.toMap(), expected);

  // Arguments that are not a map are replaced by a new map.
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::device);
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::projection, u"text"_s);
  EXPECT_EQ(homeArguments.toMap(), (QVariantMap{{u"showProjectionGuide"_s, true}}));
}

TEST_F(NavigatorNotifierTest, NothingIsRecordedBeforeTheChildDelegateExistsOrWithoutAContext) {
  int fastcodeMenusClosed = 0;
  NavigatorNotifier::services().dismissFastcodeTapMenu = [&] { ++fastcodeMenusClosed; };
  QSignalSpy changed(&notifier(), &NavigatorNotifier::changed);
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::setup);
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::home);
  EXPECT_EQ(notifier().pageIndex(), 0);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(fastcodeMenusClosed, 1) << "the transient menus close even so";

  makeChildDelegate();
  EXPECT_TRUE(NavigatorNotifier::changeTab(nullptr, DestinationHandlerType::setup));
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::home);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(NavigatorNotifierTest, OtherDestinationsAreRecordedWithoutAPageSwitch) {
  makeChildDelegate();
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::hardware);
  QSignalSpy changed(&notifier(), &NavigatorNotifier::changed);
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::nabbit);
  EXPECT_EQ(currentRoute(), u"/hardware"_s);
  EXPECT_EQ(notifier().pageIndex(), 2);
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::nabbit);
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(NavigatorNotifierTest, RailFormAndWidth) {
  NavigatorNotifier& model = notifier();
  EXPECT_EQ(model.navigationType(), PexaNavigationType::drawer);
  EXPECT_EQ(model.width(), 180);
  QSignalSpy changed(&model, &NavigatorNotifier::changed);
  model.setNavigationShowType(PexaNavigationType::rail);
  EXPECT_EQ(model.navigationType(), PexaNavigationType::pure);
  EXPECT_TRUE(model.isPure());
  EXPECT_EQ(model.width(), 66);
  EXPECT_EQ(changed.count(), 1);
  model.setNavigationShowType(PexaNavigationType::rail);
  model.setNavigationShowType(PexaNavigationType::pure);
  EXPECT_EQ(changed.count(), 1) << "an unchanged form notifies nobody";
  EXPECT_EQ(model.toJson(), (QJsonObject{{u"width"_s, 66}, {u"navigationType"_s, u"pure"_s}}));
  model.setNavigationShowType(PexaNavigationType::drawer);
  EXPECT_FALSE(model.isPure());
  EXPECT_EQ(model.width(), 180);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(NavigatorNotifierTest, TheDeviceStartIsSetWithoutNotifying) {
  QSignalSpy changed(&notifier(), &NavigatorNotifier::changed);
  notifier().initializeSelectDeviceTab();
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::device);
  EXPECT_EQ(notifier().pageIndex(), 1);
  EXPECT_EQ(notifier().selectedIndex(), 1);
  EXPECT_EQ(changed.count(), 0);
  notifier().setIsShowNotifaction(true);
  EXPECT_TRUE(notifier().isShowNotifaction());
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(NavigatorNotifierTest, ANamedPushOnTheChildDelegateRunsThePageTypeCallbacks) {
  makeChildDelegate();
  QStringList seen;
  PexaRouterDelegate::registerPageTypeCallback(
      [&](const PexaBasePage& page, const PexaBasePage*) { seen << u"push "_s + page.name(); }, u"/about"_s,
      [&](const PexaBasePage& page, const PexaBasePage*) { seen << u"pop "_s + page.name(); });
  QWidget* view = delegate->build(context.get());
  context->resize(400, 300);
  context->show();
  QCoro::Task<QVariant> pushed = delegate->push(
      std::make_shared<PexaNormalPage>([](QWidget* parent) { return new QWidget(parent); }, u"/about"_s));
  vn::test::waitUntil([&] { return !seen.isEmpty(); }, 2000);
  delegate->pop();
  vn::test::waitUntil([&] { return seen.size() >= 2; }, 2000);
  EXPECT_EQ(seen, (QStringList{u"push /about"_s, u"pop /about"_s}));
  Q_UNUSED(view);
}

}  // namespace

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

#include "await_task.h"
#include "global.h"
#include "group_view_model.h"
#include "host_list_fixture.h"
#include "host_manager_vm.h"
#include "host_utils.h"
#include "navigator_notifier.h"
#include "pexa_normal_page.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;
using namespace hostlist_test;

namespace {

std::shared_ptr<VNHost> hostWith(const QString& os, const QString& platform) {
  QCborMap json = hostJson({u"k1"_s, u"box"_s});
  QCborMap info = json.value(u"info"_s).toMap();
  info.insert(u"os"_s, os);
  json.insert(u"info"_s, info);
  QCborMap state = json.value(u"state"_s).toMap();
  state.insert(u"osname"_s, QCborMap{{u"platform"_s, platform}, {u"desktop"_s, true}});
  json.insert(u"state"_s, state);
  return VNHost::fromRemotesJson(json);
}

TEST(HostUtilsKvmTest, AKvmIsNamedByItsSystemTextOrItsPlatform) {
  struct Case {
    QString os;
    QString platform;
    bool kvm;
  };
  const Case cases[] = {
      {u"pexakvm"_s, u"pexakvm"_s, true},
      {u"pexakvm"_s, u"windows"_s, true},
      {QString(), u"pexakvm"_s, true},  // the platform alone, with no system text
      {u"windows"_s, u"windows"_s, false},
      {u"linux"_s, u"linux"_s, false},
      {u"pexaw7"_s, u"pexaw7"_s, false},
  };
  for (const Case& c : cases) {
    const auto host = hostWith(c.os, c.platform);
    ASSERT_TRUE(host);
    EXPECT_EQ(HostUtils::isKvmType(*host), c.kvm) << c.os.toStdString() << " / " << c.platform.toStdString();
  }
}

// The host list's view model and the main navigation as the engine provides them, with a device
// destination to switch to.
class HostUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NavigatorNotifier::resetServices();
    Global::resetForTest();
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{
        ProviderEntry::of<NavigatorNotifier>(u"NavigatorNotifier"_s, true),
        ProviderEntry::of<HostManagerVm>(u"HostManagerVm"_s, false, [this] {
          return std::make_unique<HostManagerVm>(mgr, groups, [](const QString&, const QString&) {});
        })});
    QList<PexaPagePtr> pages;
    for (const char* route : {"/home", "/device", "/toolkit"}) {
      pages << std::make_shared<PexaNormalPage>([](QWidget* parent) { return new QWidget(parent); },
                                                QString::fromLatin1(route));
    }
    delegate = std::make_unique<PexaRouterDelegate>(pages, u"childDelegate"_s);
    NavigatorNotifier::setChildDelegate(delegate.get());
    context = std::make_unique<QWidget>();
  }
  void TearDown() override {
    NavigatorNotifier::setChildDelegate(nullptr);
    scope.reset();
    Global::resetForTest();
  }
  HostManagerVm& vm() { return ProviderScope::read<HostManagerVm>(); }
  NavigatorNotifier& navigation() { return ProviderScope::read<NavigatorNotifier>(); }

  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<PexaRouterDelegate> delegate;
  std::unique_ptr<QWidget> context;
};

TEST_F(HostUtilsTest, TheFeaturesPanelOpensOnTheDeviceTabInTheAllGroup) {
  GroupItemModel all;
  all.groupItemType = GroupItemType::all;
  GroupItemModel recent;
  recent.groupItemType = GroupItemType::history;
  vm().setGroupList({recent, all});
  vm().setCurrentGroupItem(recent);
  const auto chosen = named(u"h7"_s, u"studio"_s);
  vm().setCurrentSecondTapHost(named(u"h8"_s, u"other"_s));
  navigation()._changeTab(DestinationHandlerType::home);
  int notified = 0;
  QObject::connect(&vm(), &HostManagerVm::changed, [&notified] { ++notified; });

  EXPECT_TRUE(vn::test::awaitTask(HostUtils::openHostPluginsDetail(context.get(), chosen)));

  EXPECT_EQ(navigation().handlerType(), DestinationHandlerType::device);
  ASSERT_TRUE(vm().getCurrentGroupItem());
  EXPECT_EQ(vm().getCurrentGroupItem()->groupItemType, GroupItemType::all);
  EXPECT_EQ(vm().selectedHost(), chosen);
  EXPECT_FALSE(vm().isSelectSelf());
  EXPECT_EQ(vm().currentSecondTapHost(), nullptr);
  EXPECT_TRUE(vm().showHostDetailPopup());
  EXPECT_EQ(vm().drawerNames(), DrawerNames::hostPlugs) << "the popup's detail panel gives way to the features";
  EXPECT_GT(notified, 0);
}

TEST_F(HostUtilsTest, WithoutAnyMountedContextNothingOpens) {
  QPointer<QWidget> gone(context.get());
  context.reset();
  const auto chosen = named(u"h7"_s, u"studio"_s);
  EXPECT_FALSE(vn::test::awaitTask(HostUtils::openHostPluginsDetail(gone, chosen)));
  EXPECT_EQ(vm().selectedHost(), nullptr);
  EXPECT_EQ(vm().drawerNames(), std::nullopt);
  EXPECT_FALSE(vm().showHostDetailPopup());
}

TEST_F(HostUtilsTest, ClosingAHostPanelGivesUpItsHostsAndOtherPanelsKeepThem) {
  struct Case {
    std::optional<DrawerNames> drawer;
    bool hostsCleared;
  };
  const Case cases[] = {
      {DrawerNames::hostPlugs, true},    {DrawerNames::hostDetail, true}, {DrawerNames::hostEditName, true},
      {DrawerNames::hostEditMeno, true}, {DrawerNames::appList, false},   {DrawerNames::search, false},
      {std::nullopt, false},
  };
  for (const Case& c : cases) {
    const auto selected = named(u"h1"_s, u"one"_s);
    const auto tapped = named(u"h2"_s, u"two"_s);
    vm().setSelectedHost(selected);
    vm().setCurrentSecondTapHost(tapped);
    vm().setShowHostDetailPopup(true);
    vm().setDrawerNames(c.drawer);

    HostUtils::hostDetailExpand();

    const int drawer = c.drawer ? static_cast<int>(*c.drawer) : -1;
    EXPECT_EQ(vm().drawerNames(), std::nullopt) << drawer;
    EXPECT_FALSE(vm().showHostDetailPopup()) << drawer;
    EXPECT_EQ(vm().selectedHost(), c.hostsCleared ? nullptr : selected) << drawer;
    EXPECT_EQ(vm().currentSecondTapHost(), c.hostsCleared ? nullptr : tapped) << drawer;
  }
}

TEST(HostUtilsWithoutHostListTest, ClosingAndOpeningWithoutTheHostListDoNothing) {
  ASSERT_EQ(ProviderScope::current(), nullptr);
  HostUtils::hostDetailExpand();
  QWidget context;
  EXPECT_FALSE(vn::test::awaitTask(HostUtils::openHostPluginsDetail(&context, named(u"h1"_s, u"one"_s))));
}

}  // namespace

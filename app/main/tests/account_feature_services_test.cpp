#include <gtest/gtest.h>

#include <memory>

#include "account_feature_services.h"
#include "account_services.h"
#include "eventbus.h"
#include "group_view_model.h"
#include "host_list_fixture.h"
#include "host_manager_vm.h"
#include "provider_scope.h"
#include "shell_events.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A network fault reaches the device page through the start-up's wiring: its host panels close.
class NetworkFaultPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AccountServices::reset();
    vn::app::installAccountFeatureServices();
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{
        ProviderEntry::of<HostManagerVm>(u"HostManagerVm"_s, false, [this] {
          return std::make_unique<HostManagerVm>(mgr, groups, [](const QString&, const QString&) {});
        })});
  }
  void TearDown() override {
    scope.reset();
    AccountServices::reset();
  }
  HostManagerVm& vm() { return ProviderScope::read<HostManagerVm>(); }
  void openPanels() {
    vm().setSelectedHost(hostlist_test::named(u"h1"_s, u"one"_s));
    vm().setShowHostDetailPopup(true);  // opens the detail panel too
    vm().setShowAboutPopup(true);
  }

  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  std::unique_ptr<ProviderScope> scope;
};

TEST_F(NetworkFaultPanelsTest, AFaultClosesTheHostPanelsAndTheAboutPanelAndNoFaultLeavesThem) {
  openPanels();
  subscribeNetworkExceptionEvent(ExceptionEvent(ExceptionEventType::none));
  EXPECT_EQ(vm().drawerNames(), DrawerNames::hostDetail);
  EXPECT_TRUE(vm().showAboutPopup());

  for (const ExceptionEventType fault : {ExceptionEventType::networkFailure, ExceptionEventType::badCertificate}) {
    openPanels();
    subscribeNetworkExceptionEvent(ExceptionEvent(fault));
    const int type = static_cast<int>(fault);
    EXPECT_EQ(vm().drawerNames(), std::nullopt) << type;
    EXPECT_FALSE(vm().showHostDetailPopup()) << type;
    EXPECT_FALSE(vm().showAboutPopup()) << type;
    EXPECT_EQ(vm().selectedHost(), nullptr) << type;
  }
}

}  // namespace

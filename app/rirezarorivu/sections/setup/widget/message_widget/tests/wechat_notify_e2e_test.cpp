// The app message page's messenger switch against the stand-in back end: bound, turning it on
// sends PUT "/rc-notification/remote-state" with {"enable": true} through the app's HTTP client.

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "account_service_http_test.h"
#include "app_setup_message_widget.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "message_setup_services.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPath = u"/rc-notification/remote-state"_s;

class WechatNotifyE2eTest : public AccountServiceHttpTest {
 protected:
  void TearDown() override {
    MessageSetupServices::current() = MessageSetupServices::defaults();
    AccountServiceHttpTest::TearDown();
  }
};

TEST_F(WechatNotifyE2eTest, TurningTheBoundSwitchOnTellsTheBackEnd) {
  VNRcConfigRpc rpc;
  VNRcConfigModel model(VNRcConfig::create(rpc), rpc, VNUserConfigMgr::share());
  MessageSetupServices& services = MessageSetupServices::current();
  services = MessageSetupServices::defaults();
  services.wechatBound = [] { return true; };
  services.productGroup = [] { return u"team"_s; };
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* page = new AppSetupMessageWidget(model, &window);
  layout->addWidget(page);
  window.resize(400, 600);
  window.show();
  QTest::mouseClick(page->notifySwitch()->switchWidget(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(kPath).isEmpty(); }, 5000));
  const QJsonObject call = callsTo(kPath).first();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"PUT"_s);
  EXPECT_EQ(bodyOf(call), (QJsonObject{{u"enable"_s, true}}));
}

}  // namespace

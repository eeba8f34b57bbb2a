// The session's USB-over-IP link over its client owner: with the engine's link off it answers as
// the owner does without touching the library (the tests run without it), and an installed
// client takes its place until it is removed.

#include <gtest/gtest.h>

#include "await_task.h"
#include "usbip_ipc_client.h"
#include "vn_usbip_rpc_client_mgr.h"

using vn::test::awaitTask;

namespace {

class ScriptedUsbip final : public UsbipIpcClient {
 public:
  QCoro::Task<bool> start() override { co_return true; }
  QCoro::Task<int> startPlugin(QJsonObject, QString, QString) override { co_return 77; }
};

TEST(UsbipIpcClientTest, WithTheLinkOffTheDefaultStartsNothingAndAnInstalledClientAnswers) {
  VNUsbipRpcClientMgr::share().init(false);
  UsbipIpcClient& link = UsbipIpcClient::instance();
  EXPECT_FALSE(awaitTask(link.start()));
  // Starting did not turn the link on.
  EXPECT_FALSE(VNUsbipRpcClientMgr::share().supportRpc());
  EXPECT_EQ(VNUsbipRpcClientMgr::share().clientIdx(), -1);
  EXPECT_EQ(awaitTask(link.startPlugin(QJsonObject{{QStringLiteral("pluginname"), QStringLiteral("usbip")}},
                                       QStringLiteral("r1"), QStringLiteral("/bin/app"))),
            -1);
  EXPECT_EQ(awaitTask(link.stopPlugin(QStringLiteral("r1"))), -1);

  UsbipIpcClient::install(std::make_shared<ScriptedUsbip>());
  EXPECT_TRUE(awaitTask(UsbipIpcClient::instance().start()));
  EXPECT_EQ(awaitTask(UsbipIpcClient::instance().startPlugin({}, QString(), QString())), 77);
  UsbipIpcClient::install(nullptr);
  EXPECT_FALSE(awaitTask(UsbipIpcClient::instance().start()));
}

}  // namespace

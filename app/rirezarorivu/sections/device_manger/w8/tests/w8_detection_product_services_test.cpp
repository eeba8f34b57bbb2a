// The main window's box detection on the product's window host: what each window service asks of
// the host, and the manager's start and stop on the main window's handler table.
#include <QtCore/QCborMap>

#include <gtest/gtest.h>

#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "fake_multi_window.h"
#include "multi_window.h"
#include "qstring_print.h"
#include "w8_detection_product_services.h"
#include "w8_device_detection.h"
#include "w8_device_manager.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class W8DetectionProductServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { vn::toolkit::MultiWindow::setInstance(&host); }
  void TearDown() override { vn::toolkit::MultiWindow::setInstance(nullptr); }

  FakeMultiWindow host;
  W8DetectionProductServices services;
};

// The badge is shown by being set on top (the next tick must find it visible); taking it off the
// top leaves it where it is, and the hide comes on its own.
TEST_F(W8DetectionProductServicesTest, OnTopAlsoShowsTheWindowAndOffTopDoesNot) {
  awaitTask(services.setAlwaysOnTop(11, true));
  ASSERT_EQ(host.operationNames(11), (QStringList{u"setAlwaysOnTop"_s, u"show"_s}));
  EXPECT_TRUE(host.operations.first().arguments.value(u"on"_s).toBool());
  host.operations.clear();
  awaitTask(services.setAlwaysOnTop(11, false));
  ASSERT_EQ(host.operationNames(11), QStringList{u"setAlwaysOnTop"_s});
  EXPECT_FALSE(host.operations.first().arguments.value(u"on"_s).toBool(true));
  awaitTask(services.setSkipTaskbar(11, true));
  awaitTask(services.hide(11));
  EXPECT_EQ(host.operationNames(11), (QStringList{u"setAlwaysOnTop"_s, u"setSkipTaskbar"_s, u"hide"_s}));
}

TEST_F(W8DetectionProductServicesTest, VisibilityAndFullScreenAreTheHostsAnswersForThatWindow) {
  host.operationAnswer = [](const FakeMultiWindow::Operation& op) {
    if (op.operation == u"isVisible"_s) return QCborValue(op.windowId == 11);
    if (op.operation == u"isFullScreen"_s) return QCborValue(op.windowId == 13);
    return QCborValue(QCborValue::Null);
  };
  EXPECT_TRUE(awaitTask(services.isVisible(11)));
  EXPECT_FALSE(awaitTask(services.isVisible(12)));
  EXPECT_TRUE(awaitTask(services.isFullScreen(13)));
  EXPECT_FALSE(awaitTask(services.isFullScreen(11)));
  // An answer that is no bool (a host that does not know the operation) is "no".
  host.operationAnswer = {};
  EXPECT_FALSE(awaitTask(services.isVisible(11)));
}

TEST_F(W8DetectionProductServicesTest, WithoutAWindowHostTheWindowServicesFailTheTick) {
  vn::toolkit::MultiWindow::setInstance(nullptr);
  EXPECT_THROW(awaitTask(services.isVisible(11)), vn::toolkit::MultiWindowError);
  EXPECT_THROW(awaitTask(services.setAlwaysOnTop(11, true)), vn::toolkit::MultiWindowError);
  EXPECT_THROW(awaitTask(services.hide(11)), vn::toolkit::MultiWindowError);
}

// The manager's handler for the float window's box identity lives from its start to its stop, on
// the main window's own table.
TEST(W8DeviceManagerTest, TheIdentityHandlerIsRegisteredFromStartToStop) {
  AppMainWindowsListenerManager& listeners = AppMainWindowsListenerManager::share();
  listeners.clear();
  {
    W8DeviceManager manager(std::make_shared<W8DetectionProductServices>(), nullptr);
    manager.startW8Detection();
    EXPECT_TRUE(manager.detection().configChecking());
    EXPECT_EQ(listeners.methodNames(), QStringList{u"w8MsgDevInfoChanged"_s});
    QCborMap info;
    info.insert(u"video_quality"_s, u"720"_s);
    EXPECT_EQ(awaitTask(listeners.dispatchMessage(u"w8MsgDevInfoChanged"_s, info, notConfigTarget())), QCborValue(true));
    EXPECT_EQ(manager.detection().videoQuality(), u"720"_s);
    manager.stopW8Detection();
    EXPECT_TRUE(listeners.methodNames().isEmpty());
  }
  listeners.clear();
}

}  // namespace

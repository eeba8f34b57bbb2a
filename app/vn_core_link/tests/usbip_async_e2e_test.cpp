// Asynchronous USB unmapping against the stand-in core, whose answers come from its own threads.

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "await_task.h"
#include "standin_harness.h"
#include "vn_core_link_control_usbip_async.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using vn::test::StandinHarness;

namespace {

StandinHarness& usbHarness() { return StandinHarness::instance(); }

QJsonObject plan(int ret, const QString& callback, int result) {
  return QJsonObject{{u"ret"_s, ret}, {u"callback"_s, callback}, {u"result"_s, result}};
}

TEST(UsbipAsyncTest, RequestIdsCountFromOneAlsoAfterAFailedStart) {
  const qint64 mark = usbHarness().mark();
  VNCoreLinkControlUsbipAsync unmap(usbHarness().library());
  ASSERT_TRUE(usbHarness().script(u"control_usbip_unmap_device_async"_s, {plan(-7, u"once"_s, 0)}));
  try {
    vn::test::awaitTask(unmap.control_usbip_unmap_device_async(3, u"1-1"_s), 2000ms);
    FAIL() << "start failure not reported";
  } catch (const UsbipUnmapStartError& error) {
    EXPECT_STREQ(error.what(), "control_usbip_unmap_device_async start failed: -7");
  }
  EXPECT_EQ(unmap.pendingCount(), 0);
  const ControlUsbipUnmapResult result =
      vn::test::awaitTask(unmap.control_usbip_unmap_device_async(3, u"1-2"_s), 2000ms);
  EXPECT_EQ(result.code, 0);
  const QList<QJsonArray> calls = usbHarness().argsOf(mark, u"control_usbip_unmap_device_async"_s);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[0].at(2), 1);
  EXPECT_EQ(calls[1].at(2), 2);
  EXPECT_EQ(calls[1].at(1), u"1-2"_s);
}

TEST(UsbipAsyncTest, AnAnswerFromACoreThreadCompletesTheCallerOnItsLoopWithItsCode) {
  VNCoreLinkControlUsbipAsync unmap(usbHarness().library());
  ASSERT_TRUE(usbHarness().script(u"control_usbip_unmap_device_async"_s, {plan(0, u"once"_s, 42)}));
  EXPECT_EQ(vn::test::awaitTask(unmap.control_usbip_unmap_device_async(3, u"2-1"_s), 2000ms).code, 42);
}

TEST(UsbipAsyncTest, DuplicateAndUnknownAnswersChangeNothing) {
  VNCoreLinkControlUsbipAsync unmap(usbHarness().library());
  ASSERT_TRUE(usbHarness().script(u"control_usbip_unmap_device_async"_s,
                                  {plan(0, u"twice"_s, 5), plan(0, u"unknown"_s, 9), plan(0, u"once"_s, 1)}));
  EXPECT_EQ(vn::test::awaitTask(unmap.control_usbip_unmap_device_async(3, u"a"_s), 2000ms).code, 5);
  // Request 2 is answered under an id never issued: it stays pending.
  auto stray = unmap.control_usbip_unmap_device_async(3, u"b"_s);
  EXPECT_EQ(vn::test::awaitTask(unmap.control_usbip_unmap_device_async(3, u"c"_s), 2000ms).code, 1);
  StandinHarness::waitFor([] { return false; }, 100);
  EXPECT_EQ(unmap.pendingCount(), 1);
  EXPECT_FALSE(stray.isReady());
}

TEST(UsbipAsyncTest, AnAnswerThatNeverComesLeavesTheRequestPending) {
  VNCoreLinkControlUsbipAsync unmap(usbHarness().library());
  ASSERT_TRUE(usbHarness().script(u"control_usbip_unmap_device_async"_s, {plan(0, u"never"_s, 0)}));
  EXPECT_THROW(vn::test::awaitTask(unmap.control_usbip_unmap_device_async(3, u"z"_s), 200ms), vn::test::AwaitTimeout);
  EXPECT_EQ(unmap.pendingCount(), 1);
}

TEST(UsbipAsyncTest, DestroyingTheObjectFailsWhatIsStillPending) {
  auto unmap = std::make_unique<VNCoreLinkControlUsbipAsync>(usbHarness().library());
  ASSERT_TRUE(usbHarness().script(u"control_usbip_unmap_device_async"_s, {plan(0, u"never"_s, 0)}));
  auto pending = unmap->control_usbip_unmap_device_async(3, u"q"_s);
  unmap.reset();
  EXPECT_THROW(vn::test::awaitTask(std::move(pending), 200ms), std::runtime_error);
}

}  // namespace

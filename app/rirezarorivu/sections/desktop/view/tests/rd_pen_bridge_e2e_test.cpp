// The pen end to end through the native bridge: the tablet bridge loaded as the engine loads it
// (the plug-in runner, over the session's window), a pen pointer message injected into the
// pointer stand-in as `vn-pointer-ctl` injects it, the app's tablet plug-in and the session's
// surface view, and the sample in the stand-in core's call log only while tablet mapping is on.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "plugin_runner.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_widget_surface_view_pc.h"
#include "standin_control_client.h"
#include "subview/rd_pan_zoom_widget.h"
#include "tablet_plugin_platform.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// Pointer flags and the pen mask as the pointer messages carry them.
constexpr int kInRange = 0x2;
constexpr int kInContact = 0x4;
constexpr int kMaskPressure = 0x1;

class PenBridgeE2eTest : public VmTest {
 protected:
  QByteArray injectPen(int clientX, int clientY, int pressure) {
    const QByteArray line = QStringLiteral(R"({"cmd":"inject","type":"pen","message":"update","pointerFlags":%1,)"
                                           R"("penFlags":0,"penMask":%2,"pressure":%3,"clientX":%4,"clientY":%5})")
                                .arg(kInRange | kInContact)
                                .arg(kMaskPressure)
                                .arg(pressure)
                                .arg(clientX)
                                .arg(clientY)
                                .toUtf8();
    return vn::standin::sendControlCommand(u"vn-pointer-standin.sock"_s, line);
  }
};

TEST_F(PenBridgeE2eTest, APenMessageReachesTheCoreThroughTheBridgeOnlyWhileTabletMappingIsOn) {
  TabletPluginPlatform::setInstance(nullptr);  // the channel to the native side
  auto connector = connectDesktop(u"PENB"_s);
  ASSERT_TRUE(connector);
  connector->host()->expressInfo->osInfo = QCborMap{{u"platform"_s, u"windows"_s}};
  auto vm = makeVm(u"PENB"_s);
  vm->remoteImageWidth = 1920;
  vm->remoteImageHeight = 1080;
  vm->enableControl = true;

  window->resize(960, 540);
  window->show();
  vn::toolkit::plugins::PluginRunner runner(window.get());
  ASSERT_TRUE(runner.load(QString::fromUtf8(VN_TABLET_BRIDGE_PATH), u"TabletPluginCApiRegisterWithRegistrar"_s));
  const qint64 mark = harness().mark();
  {
    RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
    view.setGeometry(0, 0, 960, 540);
    view.show();
    view.inputArea()->setGeometry(0, 0, 960, 540);
    const auto sentPens = [&mark] { return harness().argsOf(mark, u"control_desktop_send_digitalizerpen"_s); };
    vm->enableTabletMap = true;
    ASSERT_EQ(injectPen(120, 90, 512), QByteArray("{\"ok\":true}"));
    ASSERT_TRUE(StandinHarness::waitFor([&] { return sentPens().size() == 1; }, 5000));
    const QJsonObject pen = sentPens()[0].at(1).toObject();
    EXPECT_EQ(pen.value(u"pressure"_s).toInteger(), 512);
    EXPECT_EQ(pen.value(u"inContact"_s).toInteger(), 1);
    EXPECT_EQ(pen.value(u"inRange"_s).toInteger(), 1);

    // Mapping off: the next sample is dropped; the one after it, with mapping on again, goes, so
    // the dropped one did reach the view before it.
    // The pointer message and the bridge's sample are posted to the engine's loop in order: a
    // step posted after the injection that posts itself again three times runs after both.
    vm->enableTabletMap = false;
    ASSERT_EQ(injectPen(130, 90, 300), QByteArray("{\"ok\":true}"));
    int rounds = 0;
    std::function<void()> step = [&] {
      if (++rounds < 3) QMetaObject::invokeMethod(window.get(), step, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(window.get(), step, Qt::QueuedConnection);
    ASSERT_TRUE(StandinHarness::waitFor([&] { return rounds == 3; }, 5000));
    EXPECT_EQ(sentPens().size(), 1) << "mapping off: dropped";
    vm->enableTabletMap = true;
    ASSERT_EQ(injectPen(140, 90, 700), QByteArray("{\"ok\":true}"));
    ASSERT_TRUE(StandinHarness::waitFor([&] { return sentPens().size() >= 2; }, 5000));
    const QList<QJsonArray> sent = sentPens();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].at(1).toObject().value(u"pressure"_s).toInteger(), 700);
  }
  StandinHarness::waitFor([] { return false; }, 100);
}

}  // namespace

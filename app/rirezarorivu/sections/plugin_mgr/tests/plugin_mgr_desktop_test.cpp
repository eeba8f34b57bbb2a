// The desktop connector's core calls and property reads, and its event listener between the core
// and the session view model, against the stand-in core.

#include "listener_managers.h"
#include "model/auxiliary_channel/vn_plugin_aux_channel_control.h"
#include "model/desktop/vn_desktop_listener_impl.h"
#include "recording_desktop_view_model.h"
#include "reconnect_fixture.h"
#include "vn_plugin_utils.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class DesktopConnectorTest : public ReconnectTest {
 protected:
  std::shared_ptr<VNPluginDesktopConnector> desktop(const QString& id) {
    connectUntil(makeHost(id), PluginType::desktop, PluginState::success);
    auto connector = VNPluginMgr::share().desktopInterface(PluginType::desktop, id);
    EXPECT_TRUE(connector);
    return connector;
  }
  static QJsonArray lastArgs(qint64 mark, const QString& fn) {
    const QList<QJsonArray> calls = harness().argsOf(mark, fn);
    return calls.isEmpty() ? QJsonArray() : calls.last();
  }
};

TEST_F(DesktopConnectorTest, DisplayAndSeamlessCallsReachTheCoreInItsArgumentOrder) {
  auto connector = desktop(u"D1"_s);
  const qint64 pid = *connector->_pluginId();
  const qint64 mark = harness().mark();

  EXPECT_TRUE(connector->setLimitSize(2160, 3840));
  EXPECT_EQ(lastArgs(mark, u"control_desktop_set_limitsize"_s), (QJsonArray{pid, 1, 3840, 2160, 0}));
  RDisplaySettingItem item;
  item.width = 1920;
  item.height = 1080;
  item.color = 16;
  item.hiDPI = 1;
  EXPECT_TRUE(connector->_setDisplaySetting(0, item));
  EXPECT_EQ(lastArgs(mark, u"control_desktop_change_displaysetting_ex"_s), (QJsonArray{pid, 1920, 1080, 32, 1, 0}));
  connector->controlDesktopSetSeamless(true);
  EXPECT_EQ(lastArgs(mark, u"control_desktop_set_seamless"_s), (QJsonArray{pid, 2}));
  connector->controlDesktopSetSeamless(false);
  EXPECT_EQ(lastArgs(mark, u"control_desktop_set_seamless"_s), (QJsonArray{pid, 0}));
  EXPECT_TRUE(connector->_controlDesktopPresetSize(800, 600));
  EXPECT_EQ(lastArgs(mark, u"control_desktop_preset_size"_s), (QJsonArray{pid, u""_s, 1, 800, 600}));

  // A failing core answer is a false success flag.
  ASSERT_TRUE(harness().script(u"control_desktop_set_limitsize"_s, QJsonArray{5}));
  EXPECT_FALSE(connector->setLimitSize(10, 10));
}

TEST_F(DesktopConnectorTest, DisplayListsComeInRecordOrderAndAnEmptyListIsNone) {
  auto connector = desktop(u"D2"_s);
  const qint64 mark = harness().mark();
  ASSERT_TRUE(harness().script(u"control_desktop_get_displaysettings"_s,
                               QJsonArray{QJsonArray{}, QJsonArray{QJsonArray{1920, 1080, 32, 0},
                                                                   QJsonArray{1280, 720, 16, 1},
                                                                   QJsonArray{800, 600, 8, 0}},
                                          QJsonValue::Null}));
  EXPECT_FALSE(connector->_getAllDisplaySetting(0).has_value());
  const auto modes = connector->_getAllDisplaySetting(0);
  ASSERT_TRUE(modes.has_value());
  ASSERT_EQ(modes->size(), 3);
  EXPECT_EQ((*modes)[0].width, 1920);
  EXPECT_EQ((*modes)[1].height, 720);
  EXPECT_EQ((*modes)[1].hiDPI, 1);
  EXPECT_EQ((*modes)[2].color, 8);
  for (const RDisplaySettingItem& mode : *modes) {
    EXPECT_FALSE(mode.isSplitScreen);
    EXPECT_EQ(mode.screenIndex, 0);
  }
  EXPECT_FALSE(connector->_getAllDisplaySetting(0).has_value());
  // Both lists the core made were given back, the empty one too; the null one was not.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_release_displaysettings"_s).size(), 2);
}

TEST_F(DesktopConnectorTest, PropertyTextOutlivesItsRecordAndMissingPropertiesAreEmpty) {
  auto connector = desktop(u"D3"_s);
  const qint64 pid = *connector->_pluginId();
  const qint64 mark = harness().mark();
  const int outstanding = harness().outstandingProperties();
  ASSERT_TRUE(harness().script(u"control_desktop_get_property"_s, QJsonArray{u"reconnect-session-29"_s}));
  EXPECT_EQ(connector->getReconnectSession(), u"reconnect-session-29"_s);
  EXPECT_EQ(lastArgs(mark, u"control_desktop_get_property"_s), (QJsonArray{pid, 29, 0}));
  ASSERT_EQ(harness().argsOf(mark, u"vn_core_link_release_propertyparam"_s).size(), 1);

  // Nothing scripted: the core has no such property.
  EXPECT_EQ(connector->getReconnectSession(), QString());
  EXPECT_EQ(connector->getAuxiliaryChannelSession(), QString());
  EXPECT_EQ(harness().argsOf(mark, u"vn_core_link_release_propertyparam"_s).size(), 1);
  EXPECT_TRUE(connector->controlDesktopGetDisplayDetails().isEmpty());

  ASSERT_TRUE(harness().script(u"control_desktop_get_property"_s,
                               QJsonArray{uR"([{"x":0,"y":0,"width":1920,"height":1080,"scale":1.5,"idd":0,"hdr":0},{"x":1920,"y":0,"width":800,"height":600,"scale":1.0,"idd":1,"hdr":1}])"_s}));
  const QList<RDisplayDetail> details = connector->controlDesktopGetDisplayDetails();
  ASSERT_EQ(details.size(), 2);
  EXPECT_EQ(details[0].width, 1920);
  EXPECT_FALSE(details[0].idd);
  EXPECT_EQ(details[1].x, 1920);
  EXPECT_TRUE(details[1].idd);

  // Records of other kinds decode by their tag; a text where a session is read is no session.
  ASSERT_TRUE(harness().script(u"control_desktop_get_channel_property"_s,
                               QJsonArray{QJsonObject{{u"tag"_s, 0}, {u"value"_s, -3}},
                                          QJsonObject{{u"tag"_s, 8}, {u"value"_s, QJsonArray{640, 480}}}}));
  const int fps = static_cast<int>(RChannelPropertyType::iFps);
  EXPECT_EQ(std::get<qint32>(*connector->_getChannelPropertyData(fps)), -3);
  EXPECT_EQ(std::get<VN_SIZE_>(*connector->_getChannelPropertyData(fps)).height, 480);
  EXPECT_EQ(lastArgs(mark, u"control_desktop_get_channel_property"_s), (QJsonArray{pid, fps, 0, 0}));
  ASSERT_TRUE(harness().script(u"control_desktop_get_property"_s,
                               QJsonArray{QJsonObject{{u"tag"_s, 1}, {u"value"_s, 5}}}));
  EXPECT_EQ(connector->getAuxiliaryChannelSession(), QString());
  // Every record read was given back.
  EXPECT_EQ(harness().outstandingProperties(), outstanding);
}

TEST(PropertyDecodeTest, EveryTagDecodesToItsKind) {
  VN_ParamData_ value{};
  value.asInt64 = 0;
  value.asInt32 = -5;
  EXPECT_EQ(std::get<qint32>(*VnPluginUtils::parsePropertyData(0, value)), -5);
  value.asUInt32 = 7;
  EXPECT_EQ(std::get<quint32>(*VnPluginUtils::parsePropertyData(1, value)), 7u);
  value.asInt64 = 1LL << 40;
  EXPECT_EQ(std::get<qint64>(*VnPluginUtils::parsePropertyData(3, value)), 1LL << 40);
  value.asFloat = 1.5F;
  EXPECT_DOUBLE_EQ(std::get<double>(*VnPluginUtils::parsePropertyData(4, value)), 1.5);
  value.asDouble = 2.25;
  EXPECT_DOUBLE_EQ(std::get<double>(*VnPluginUtils::parsePropertyData(5, value)), 2.25);
  value.asPoint = {3, 4};
  EXPECT_EQ(std::get<VN_POINT_>(*VnPluginUtils::parsePropertyData(7, value)).y, 4);
  value.asSize = {640, 480};
  EXPECT_EQ(std::get<VN_SIZE_>(*VnPluginUtils::parsePropertyData(8, value)).width, 640);
  value.asPoint = {11, 12};
  const VN_Struct_Int64_ halves = std::get<VN_Struct_Int64_>(*VnPluginUtils::parsePropertyData(10, value));
  EXPECT_EQ(halves.h32.asInt32, 11);
  EXPECT_EQ(halves.l32.asInt32, 12);
  value.asText = nullptr;
  EXPECT_FALSE(VnPluginUtils::parsePropertyData(6, value).has_value());
  EXPECT_FALSE(VnPluginUtils::parsePropertyData(11, value).has_value());
}

TEST_F(DesktopConnectorTest, WithoutPluginIdOrOfAnotherClassNothingReachesTheCore) {
  auto unstarted = std::make_shared<VNPluginDesktopConnector>(makeHost(u"D4"_s), PluginType::desktop, nullptr);
  unstarted->createInterfaceFromLib(VNPluginMgr::share().coreLib());
  const qint64 mark = harness().mark();
  EXPECT_FALSE(unstarted->setLimitSize(1, 1));
  EXPECT_FALSE(unstarted->bindView(u"v"_s, 0));
  EXPECT_EQ(unstarted->controlDesktopSetExtendDisplay(1), -1);
  EXPECT_EQ(unstarted->getReconnectSession(), QString());
  EXPECT_FALSE(unstarted->getCurrentDisplaySetting().has_value());
  unstarted->controlDesktopSetSeamless(true);
  EXPECT_TRUE(harness().callsSince(mark).isEmpty());
  EXPECT_TRUE(unstarted->setDesktopEventListener(nullptr));
  EXPECT_EQ(unstarted->maxFps(), 30);

  VnPluginConnectorMgr::addConnector(std::make_shared<VNPluginConnector>(makeHost(u"D5"_s), PluginType::desktop,
                                                                         nullptr),
                                     PluginType::desktop, u"D5"_s);
  EXPECT_EQ(VNPluginMgr::share().desktopInterface(PluginType::desktop, u"D5"_s), nullptr);
}

TEST_F(DesktopConnectorTest, MaxFpsAndKvmReconnectFlag) {
  auto connector = desktop(u"D6"_s);
  auto listener = connector->_desktopListenerOwner();
  ASSERT_TRUE(listener);
  EXPECT_EQ(connector->maxFps(), 30);
  for (const auto& [reported, expected] : QList<std::pair<int, int>>{{29, 30}, {30, 31}, {59, 60}}) {
    listener->onReportMaxFps(reported);
    EXPECT_EQ(connector->maxFps(), expected) << reported;
  }

  ExpressInfo kvm = desktopAnswer();
  kvm.osInfo.insert(u"platform"_s, u"pexakvm"_s);
  services->answerOnSuccess = kvm;
  auto box = desktop(u"D7"_s);
  box->setShouldReconnect(true);
  EXPECT_FALSE(box->getShouldReconnect());
}

class DesktopListenerTest : public DesktopConnectorTest {
 protected:
  // A started desktop whose listener has heard nothing yet.
  std::shared_ptr<VNPluginDesktopConnector> fresh(const QString& id) {
    firstStart(u"hang"_s);
    EXPECT_EQ(connect(makeHost(id), PluginType::desktop), 0);
    return VNPluginMgr::share().desktopInterface(PluginType::desktop, id);
  }
  std::shared_ptr<RecordingDesktopViewModel> vm = std::make_shared<RecordingDesktopViewModel>();
};

TEST_F(DesktopListenerTest, FirstFrameBeforeAttachIsDeliveredOnceAtAttach) {
  auto connector = fresh(u"L1"_s);
  auto listener = connector->_desktopListenerOwner();
  listener->onFirstFrameEvent(0);
  EXPECT_EQ(connector->state(), PluginState::success);
  EXPECT_EQ(log.matching(u"[vn_plugin_desktop] [onFirstFrameEvent] first frame event received - channelId: 0"_s).size(),
            1);
  connector->setDesktopEventListener(vm);
  connector->setDesktopEventListener(vm);
  EXPECT_EQ(vm->heard, QStringList{u"onFirstFrameEvent(0)"_s});
  EXPECT_EQ(log.matching(u"[vn_plugin_desktop] add desktop listener"_s).size(), 2);
  EXPECT_EQ(log.matching(u"[vn_plugin_desktop] dispatch pending first frame - channelId: 0"_s).size(), 1);

  // A detach forgets a first frame kept for the next view model.
  auto other = std::make_shared<RecordingDesktopViewModel>();
  connector->setDesktopEventListener(nullptr);
  listener->onFirstFrameEvent(2);
  connector->setDesktopEventListener(nullptr);
  connector->setDesktopEventListener(other);
  EXPECT_TRUE(other->heard.isEmpty());
  listener->onFirstFrameEvent(1);
  EXPECT_EQ(other->heard, QStringList{u"onFirstFrameEvent(1)"_s});
}

TEST_F(DesktopListenerTest, ImageInfoWaitsUpToTwoSecondsForTheViewModel) {
  auto connector = fresh(u"L2"_s);
  auto listener = connector->_desktopListenerOwner();
  listener->onImageInfo(1920, 1080, 0);
  clock->advance(1500);
  connector->setDesktopEventListener(vm);
  clock->advance(100);
  EXPECT_EQ(vm->heard, QStringList{u"onImageInfo(1920,1080,0)"_s});

  connector->setDesktopEventListener(nullptr);
  listener->onImageInfo(1280, 720, 1);
  clock->advance(2100);
  connector->setDesktopEventListener(vm);
  clock->advance(1000);
  EXPECT_EQ(vm->heard.size(), 1);
  EXPECT_EQ(connector->imgWidth(), 1280);
  EXPECT_EQ(connector->imgHeight(), 720);
}

TEST_F(DesktopListenerTest, StopCaptureAndKvmEventsMoveTheConnectorBeforeForwarding) {
  auto connector = fresh(u"L3"_s);
  auto listener = connector->_desktopListenerOwner();
  listen(PluginType::desktop, u"L3"_s);
  connector->setDesktopEventListener(vm);
  listener->onStopped();
  EXPECT_EQ(connector->state(), PluginState::captureStopped);
  EXPECT_EQ(connector->error->errCode(), -30002);
  EXPECT_EQ(heard->last(), st(PluginState::captureStopped, -30002));
  listener->onNotifyScreenCaptureAuthFail(3);
  EXPECT_EQ(connector->state(), PluginState::captureAuthDenied);
  EXPECT_EQ(connector->error->type(), PluginErrorType::pluginAuthenticateFail);
  EXPECT_EQ(connector->error->errCode(), -30001);
  EXPECT_EQ(vm->heard, (QStringList{u"onStopped()"_s, u"onNotifyScreenCaptureAuthFail(3)"_s}));

  listener->onKvmPerpheralRes(0, 1);
  EXPECT_EQ(connector->vgaStatus(), 1);
  EXPECT_EQ(connector->state(), PluginState::captureAuthDenied);
  listener->onKvmPerpheralRes(0, 0);
  EXPECT_EQ(connector->state(), PluginState::success);
  EXPECT_EQ(connector->vgaStatus(), 0);
}

TEST_F(DesktopListenerTest, YelvoReachesALateViewModelAndDisconnectClearsTheReconnectFlag) {
  auto connector = fresh(u"L4"_s);
  auto listener = connector->_desktopListenerOwner();
  listener->onNotifyYelvoConnect(1, 2);
  clock->advance(1000);
  connector->setDesktopEventListener(vm);
  EXPECT_TRUE(vm->heard.isEmpty());
  clock->advance(1000);
  EXPECT_EQ(vm->heard, QStringList{u"onNotifyYelvoConnect(1,2)"_s});

  connector->setShouldReconnect(true);
  EXPECT_TRUE(connector->getShouldReconnect());
  listener->onPluginDisconnect();
  EXPECT_FALSE(connector->getShouldReconnect());

  const qsizetype lines = log.matching(u"[vn_plugin_desktop]"_s).size();
  listener->onNewFrameEvent();
  listener->onMouseCursorChange(u"arrow"_s);
  EXPECT_EQ(log.matching(u"[vn_plugin_desktop]"_s).size(), lines);
  EXPECT_EQ(vm->heard.mid(1), (QStringList{u"onPluginDisconnect()"_s, u"onNewFrameEvent()"_s,
                                           u"onMouseCursorChange(arrow)"_s}));
  listener->onReceivedChatMessage(u"hello there"_s);
  EXPECT_EQ(log.matching(u"chat message received - msg: hello there"_s).size(), 1);
}

}  // namespace

namespace {

class RecordingAuxViewModel final : public ControlAuxiliaryChannelListener {
 public:
  void onPluginConnected() override { heard << u"connected"_s; }
  void onPluginDisconnected() override { heard << u"disconnected"_s; }
  QStringList heard;
};

TEST_F(DesktopConnectorTest, AuxiliaryChannelListenerReachesItsViewModelWeakly) {
  auto channel = std::make_shared<VNPluginAuxChannelControl>(makeHost(u"A1"_s), PluginType::auxchannel, nullptr);
  channel->pluginListener = channel->createPluginListener(41);
  auto listener = ControlAuxiliaryChannelListenerManager::instance().getListener(41);
  ASSERT_EQ(listener, channel->pluginListener);
  listener->onPluginConnected();
  auto vm = std::make_shared<RecordingAuxViewModel>();
  EXPECT_TRUE(channel->setAuxiliaryChannelEventListener(vm));
  listener->onPluginConnected();
  listener->onPluginDisconnected();
  EXPECT_EQ(vm->heard, (QStringList{u"connected"_s, u"disconnected"_s}));
  vm.reset();
  listener->onPluginConnected();

  VnPluginConnectorMgr::addConnector(channel, PluginType::auxchannel, u"A1"_s);
  EXPECT_EQ(VNPluginMgr::share().auxiliaryChannelInterface(u"A1"_s), channel);
  EXPECT_FALSE(VNPluginMgr::share().auxiliaryChannelPluginId(u"A1"_s).has_value());
  EXPECT_EQ(VNPluginMgr::share().auxiliaryChannelInterface(u"A2"_s), nullptr);
}

}  // namespace

// The camera, console, SSH, RDP, USB, sound, folder-share and port-forward controls against the
// stand-in core: defaults without a plug-in id or interface, the calls they make, and events
// routed to (or waiting for) their view models.

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include "../probe/recording_feature_targets.h"
#include "model/audio/vn_plugin_audio_control.h"
#include "model/camera/vn_camera_listener_impl.h"
#include "model/camera/vn_plugin_camera_control.h"
#include "model/cmd/vn_plugin_cmd_control.h"
#include "model/foldershare/vn_plugin_folder_share_control.h"
#include "model/portforward/vn_plugin_port_forward_control.h"
#include "model/rdp/vn_plugin_rdp_control.h"
#include "model/ssh/vn_plugin_ssh_control.h"
#include "model/usbip/vn_plugin_usbip_control.h"
#include "model/usbip/vn_usbip_listener_impl.h"
#include "reconnect_fixture.h"
#include "sys_permission.h"
#include "vn_core_link_control_usbip_async.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;
using namespace vn::plugin_mgr;

namespace {

constexpr qint64 kPid = 4242;

class FeatureControlsTest : public ReconnectTest {
 protected:
  void SetUp() override {
    ReconnectTest::SetUp();
    mark = harness().mark();
  }
  // A control with a fixed plug-in id over the stand-in (or, with `withInterface` false, none).
  template <typename Control>
  std::shared_ptr<Control> control(PluginType type, std::optional<qint64> pid = kPid, bool withInterface = true) {
    auto made = std::make_shared<Control>(makeHost(u"FC"_s), type, nullptr, pid);
    if (withInterface) made->createInterfaceFromLib(harness().library());
    return made;
  }
  // A control connected through the manager and the stand-in's connect sequence.
  template <typename Control>
  std::shared_ptr<Control> connected(const QString& id, PluginType type, PluginState state = PluginState::success) {
    auto made = std::dynamic_pointer_cast<Control>(connectUntil(makeHost(id), type, state));
    EXPECT_TRUE(made);
    return made;
  }
  QJsonArray last(const QString& fn) const {
    const QList<QJsonArray> calls = harness().argsOf(mark, fn);
    return calls.isEmpty() ? QJsonArray() : calls.last();
  }
  qsizetype count(const QString& fn) const { return harness().argsOf(mark, fn).size(); }
  qsizetype callsSoFar() const { return harness().callsSince(mark).size(); }
  static void script(const QString& fn, const QJsonArray& results) { ASSERT_TRUE(harness().script(fn, results)); }
  // Posts one event of `scope` to a connector's plug-in.
  static void post(const VNPluginConnector& connector, int scope, int type, const QJsonArray& args = {},
                   const std::optional<QString>& text = std::nullopt) {
    QJsonObject command{{u"cmd"_s, u"post"_s},
                        {u"header"_s, QJsonObject{{u"scope"_s, scope},
                                                  {u"type"_s, type},
                                                  {u"id"_s, *connector._pluginId()},
                                                  {u"reserved"_s, 0},
                                                  {u"args"_s, args}}}};
    if (text) command.insert(u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, *text}}});
    ASSERT_TRUE(harness().command(command));
  }
  HeardLine into(QStringList& lines) {
    return [&lines](const QString& line) { lines.append(line); };
  }
  // Moves the manual clock in 100 ms steps, letting queued work run between them.
  void advance(qint64 ms) {
    for (qint64 passed = 0; passed < ms; passed += 100) {
      clock->advance(100);
      QCoreApplication::processEvents();
    }
  }

  qint64 mark = 0;
};

TEST_F(FeatureControlsTest, CameraDefaultsWithoutPluginIdOrInterfaceAndTheRangeMaximum) {
  auto noId = control<VNPluginCameraControl>(PluginType::camera, std::nullopt);
  EXPECT_EQ(noId->getCount(), 0);
  EXPECT_EQ(noId->getClarityList(1), std::nullopt);
  EXPECT_EQ(noId->getCurrentDeviceId(), std::optional<qint64>(0));
  EXPECT_FALSE(noId->getCameraVideoProperty(0, 0).has_value());
  EXPECT_EQ(callsSoFar(), 0);

  auto noInterface = control<VNPluginCameraControl>(PluginType::camera, kPid, false);
  EXPECT_EQ(noInterface->getCurrentDeviceId(), std::nullopt);
  const std::optional<CameraProperty> zeros = noInterface->getCameraVideoProperty(0, 0);
  ASSERT_TRUE(zeros.has_value());
  EXPECT_EQ(zeros->lpMax, 100);
  EXPECT_EQ(zeros->lpValue, 0);
  EXPECT_EQ(callsSoFar(), 0);

  auto camera = control<VNPluginCameraControl>(PluginType::camera);
  script(u"control_camera_get_videoproperty"_s, {QJsonObject{{u"value"_s, 33}, {u"auto"_s, 1}},
                                                 QJsonObject{{u"value"_s, 7}, {u"auto"_s, 1}}});
  script(u"control_camera_getvideoproperty_range"_s,
         {QJsonObject{{u"min"_s, 0}, {u"max"_s, 0}, {u"step"_s, 1}, {u"def"_s, 50}, {u"auto"_s, 2}},
          QJsonObject{{u"min"_s, 1}, {u"max"_s, 255}, {u"step"_s, 5}, {u"def"_s, 128}, {u"auto"_s, 2}}});
  const std::optional<CameraProperty> low = camera->getCameraVideoProperty(3, 0);
  ASSERT_TRUE(low.has_value());
  EXPECT_EQ(low->lpValue, 33);
  EXPECT_EQ(low->lpMax, 100);
  EXPECT_EQ(low->lpDef, 50);
  EXPECT_EQ(low->lpAuto, 2);  // the range call's, written into the shared cell last
  const std::optional<CameraProperty> full = camera->getCameraVideoProperty(3, 1);
  EXPECT_EQ(full->lpMax, 255);
  EXPECT_EQ(full->lpStep, 5);
  EXPECT_EQ(last(u"control_camera_getvideoproperty_range"_s), (QJsonArray{kPid, 3, 1}));

  EXPECT_EQ(camera->setResolutionType(2, 1), std::optional<qint64>(0));
  EXPECT_EQ(last(u"control_camera_set_resolutiontype"_s), (QJsonArray{kPid, 1, 2, 5}));
  EXPECT_EQ(camera->connect(0, 0, 0, 15), std::optional<qint64>(0));
  EXPECT_EQ(last(u"control_camera_connect"_s), (QJsonArray{kPid, 0, 0, 0, 15}));
}

TEST_F(FeatureControlsTest, CameraImageSizeMovesTheConnectorToSuccessWithOrWithoutATarget) {
  // The stand-in reports a 1280 by 720 picture right after connecting; nobody listens yet.
  auto camera = connected<VNPluginCameraControl>(u"CAM"_s, PluginType::camera);
  EXPECT_EQ(consoleMatching(u">>>> onImageSize width 1280 height 720"_s).size(), 1);

  QStringList heard;
  auto target = std::make_shared<RecordingCameraTarget>(into(heard));
  EXPECT_TRUE(camera->setCameraEventListener(target));
  EXPECT_EQ(VNPluginMgr::share().cameraInterface(u"CAM"_s), camera);
  post(*camera, 7, 9, QJsonArray{QJsonObject{{u"h"_s, 2}, {u"l"_s, 5}}});
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !heard.isEmpty(); }));
  EXPECT_EQ(heard, QStringList{u"onConnectCount(2,5)"_s});
  EXPECT_EQ(consoleMatching(u">>>> onConnectCount 2 uAllCount 5"_s).size(), 1);

  // A target that went away is no longer reached; the trace line is still written.
  target.reset();
  post(*camera, 7, 10, QJsonArray{QJsonObject{{u"h"_s, 3}, {u"l"_s, 0}}});
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !consoleMatching(u">>>> onStatusChanged status 3"_s).isEmpty(); }));
  EXPECT_EQ(heard.size(), 1);
}

TEST_F(FeatureControlsTest, ConsoleSendsOneCharacterTextsAndANewTargetReplacesTheOld) {
  auto noInterface = control<VNPluginCMDControl>(PluginType::cmd, kPid, false);
  EXPECT_FALSE(noInterface->changeScreenSize(120, 9999));
  EXPECT_FALSE(control<VNPluginCMDControl>(PluginType::cmd, std::nullopt)->sendChar(13));
  EXPECT_EQ(callsSoFar(), 0);

  auto console = connected<VNPluginCMDControl>(u"CMD"_s, PluginType::cmd);
  const qint64 pid = *console->_pluginId();
  script(u"control_cmd_send_char"_s, {0, 1});
  EXPECT_TRUE(console->sendChar(13));
  EXPECT_EQ(last(u"control_cmd_send_char"_s), (QJsonArray{pid, u"\r"_s}));
  EXPECT_FALSE(console->sendChar(13));
  EXPECT_TRUE(console->sendKeyString('A'));
  EXPECT_EQ(last(u"control_cmd_send_key"_s), (QJsonArray{pid, u"A"_s}));
  EXPECT_TRUE(console->changeScreenSize(120, 9999));
  EXPECT_EQ(last(u"control_cmd_change_screenbuffer_size"_s), (QJsonArray{pid, 120, 9999}));

  QStringList first;
  QStringList second;
  auto one = std::make_shared<RecordingCmdTarget>(into(first));
  auto two = std::make_shared<RecordingCmdTarget>(into(second));
  EXPECT_TRUE(console->setCmdEventListener(one));
  EXPECT_TRUE(console->setCmdEventListener(two));
  post(*console, 5, 2);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !second.isEmpty(); }));
  EXPECT_EQ(second, QStringList{u"onPluginDisconnected()"_s});
  EXPECT_TRUE(first.isEmpty());
}

TEST_F(FeatureControlsTest, SshAddressIsTheCoresTextOrNone) {
  auto ssh = connected<VNPluginSSHControl>(u"SSH"_s, PluginType::ssh);
  EXPECT_EQ(ssh->getRemoteAddress(), std::optional<QString>(u"127.0.0.1:2222"_s));
  script(u"control_ssh_get_localaddress"_s, {QJsonValue::Null});
  EXPECT_EQ(ssh->getRemoteAddress(), std::nullopt);
  EXPECT_EQ(control<VNPluginSSHControl>(PluginType::ssh, std::nullopt)->getRemoteAddress(), std::nullopt);
  EXPECT_EQ(VNPluginMgr::share().sshInterface(u"SSH"_s), ssh);
  EXPECT_EQ(VNPluginMgr::share().cmdInterface(u"SSH"_s), nullptr);
  // The connected event was traced before any target existed.
  EXPECT_EQ(consoleMatching(u"onPluginConnected127.0.0.1:2222"_s).size(), 1);
}

TEST_F(FeatureControlsTest, RdpConnectWaitsTwoSecondsForItsTarget) {
  QStringList heard;
  auto target = std::make_shared<RecordingRdpTarget>(into(heard));

  auto early = std::make_shared<VNRDPListenerImpl>();
  early->ConnectRdp(u"{\"port\":1}"_s);
  advance(1500);
  early->setTarget(target);
  advance(200);
  EXPECT_EQ(heard, QStringList{u"ConnectRdp({\"port\":1})"_s});

  auto late = std::make_shared<VNRDPListenerImpl>();
  late->ConnectRdp(u"{\"port\":2}"_s);
  advance(3000);
  late->setTarget(target);
  advance(500);
  EXPECT_EQ(heard.size(), 1);

  // Other events are not held for a target.
  late->DisConnectRdp();
  EXPECT_EQ(heard.last(), u"DisConnectRdp()"_s);

  // Through the connector: the stand-in's connect request reaches a target registered in time.
  auto rdp = connected<VNPluginRDPControl>(u"RDP"_s, PluginType::rdp);
  EXPECT_TRUE(rdp->setRDPEventListener(target));
  advance(200);
  EXPECT_EQ(heard.last(), u"ConnectRdp({})"_s);
  EXPECT_EQ(VNPluginMgr::share().rdpInterface(u"RDP"_s), rdp);
}

TEST_F(FeatureControlsTest, PortForwardSpeedsAndTotalsFollowTheLastReadings) {
  VNPluginPortForwardControl::_resetDataMapsForTest();
  auto forward = control<VNPluginPortForwardControl>(PluginType::portforward);
  const QString target = u"h:22"_s;
  script(u"control_portforward_getchannelrecvdata"_s, {0, 2048, 5120});
  EXPECT_DOUBLE_EQ(forward->getSendSpeed(target), 0.0);
  EXPECT_EQ(VNPluginPortForwardControl::sendDataMaps().value(target), 0);
  EXPECT_DOUBLE_EQ(forward->getSendSpeed(target), 2.0);
  EXPECT_DOUBLE_EQ(forward->getSendSpeed(target), 3.0);
  EXPECT_EQ(last(u"control_portforward_getchannelrecvdata"_s), (QJsonArray{kPid, target}));

  script(u"control_portforward_getchannelsenddata"_s, {4096, 1024});
  EXPECT_DOUBLE_EQ(forward->getRecvSpeed(target), 4.0);
  EXPECT_DOUBLE_EQ(forward->getRecvSpeed(target), 0.0);
  EXPECT_EQ(VNPluginPortForwardControl::recvDataMaps().value(target), 1024);

  // Totals over every target read, through the stand-in's per-target counters, kept after a
  // channel is deleted.
  VNPluginPortForwardControl::_resetDataMapsForTest();
  for (const auto& [name, bytes] : std::vector<std::pair<QString, int>>{{u"a:1"_s, 1024}, {u"b:2"_s, 3072}}) {
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"portforward-counter"_s}, {u"target"_s, name},
                                              {u"send"_s, bytes}, {u"recv"_s, bytes}}));
    forward->getSendSpeed(name);
    forward->getRecvSpeed(name);
  }
  EXPECT_DOUBLE_EQ(VNPluginPortForwardControl::getTotalSendData(), 4.0);
  EXPECT_DOUBLE_EQ(VNPluginPortForwardControl::getTotalRecvData(), 4.0);
  forward->delChannelPortForward(1);
  EXPECT_EQ(last(u"control_portforward_deletechannel"_s), (QJsonArray{kPid, 1}));
  EXPECT_DOUBLE_EQ(VNPluginPortForwardControl::getTotalSendData(), 4.0);

  // A second connector of the engine sees the same maps.
  auto other = control<VNPluginPortForwardControl>(PluginType::portforward, kPid + 1);
  Q_UNUSED(other)
  EXPECT_EQ(VNPluginPortForwardControl::sendDataMaps().size(), 2);

  // Without a plug-in id: 0, and only the send map learns the target.
  auto noId = control<VNPluginPortForwardControl>(PluginType::portforward, std::nullopt);
  EXPECT_DOUBLE_EQ(noId->getSendSpeed(u"c:3"_s), 0.0);
  EXPECT_DOUBLE_EQ(noId->getRecvSpeed(u"c:3"_s), 0.0);
  EXPECT_TRUE(VNPluginPortForwardControl::sendDataMaps().contains(u"c:3"_s));
  EXPECT_FALSE(VNPluginPortForwardControl::recvDataMaps().contains(u"c:3"_s));
  EXPECT_EQ(noId->getChannelAddress(1), QString());
  EXPECT_TRUE(noId->setPortForwardEventListener(std::make_shared<int>(1)));
}

TEST_F(FeatureControlsTest, PortForwardChannelsTakeTheLocalPortNumberOrZero) {
  auto forward = control<VNPluginPortForwardControl>(PluginType::portforward);
  EXPECT_GT(forward->newChannelPortForward(u"8080"_s, u"h:22"_s), 0);
  EXPECT_EQ(last(u"control_portforward_newchannel"_s), (QJsonArray{kPid, u"port"_s, u""_s, u"h:22"_s, 8080}));
  forward->newChannelPortForward(u""_s, u"h:22"_s);
  EXPECT_EQ(last(u"control_portforward_newchannel"_s).at(4).toInt(), 0);
  forward->newChannelPortForward(u"x"_s, u"h:22"_s);
  EXPECT_EQ(last(u"control_portforward_newchannel"_s).at(4).toInt(), 0);
  script(u"control_portforward_newchannel"_s, {-1});
  EXPECT_EQ(forward->newChannelPortForward(u"1"_s, u"h:22"_s), 0);
  // An id the core has no open channel for reports the core's default address.
  EXPECT_EQ(forward->getChannelAddress(9999), u"127.0.0.1:10022"_s);
  script(u"control_portforward_getchanneladdress"_s, {QJsonValue::Null});
  EXPECT_EQ(forward->getChannelAddress(9999), QString());
}

namespace {

UsbipDevice stick() {
  UsbipDevice device;
  device.detail.busid = u"1-1"_s;
  device.detail.name = u"stick"_s;
  device.detail.path = u"/p"_s;
  device.detail.idVendor = 1;
  device.detail.idProduct = 2;
  return device;
}

}  // namespace

TEST_F(FeatureControlsTest, UsbUnmapWaitsForTheCoresAnswer) {
  auto noId = control<VNPluginUsbipControl>(PluginType::usbip, std::nullopt);
  EXPECT_FALSE(awaitTask(noId->unmapDevice(u"1-1"_s)));
  noId->mapDevice(stick(), true);
  EXPECT_EQ(callsSoFar(), 0);

  auto usb = control<VNPluginUsbipControl>(PluginType::usbip);
  script(u"control_usbip_unmap_device_async"_s, {QJsonObject{{u"ret"_s, 0}, {u"result"_s, 0}},
                                                 QJsonObject{{u"ret"_s, 0}, {u"result"_s, 7}}});
  EXPECT_TRUE(awaitTask(usb->unmapDevice(u"1-1"_s)));
  EXPECT_FALSE(awaitTask(usb->unmapDevice(u"1-2"_s)));
  EXPECT_EQ(last(u"control_usbip_unmap_device_async"_s).at(1).toString(), u"1-2"_s);
  EXPECT_EQ(usb->usbipAsyncLib().pendingCount(), 0);

  // A request the core refuses to start fails with its error.
  script(u"control_usbip_unmap_device_async"_s, {5});
  EXPECT_THROW(awaitTask(usb->unmapDevice(u"1-3"_s)), UsbipUnmapStartError);

  usb->mapDevice(stick(), true);
  const QJsonArray mapped = last(u"control_usbip_map_device"_s);
  EXPECT_EQ(mapped.at(2).toInt(), 1);
  // The core receives the whole record, its description under "Detail".
  const QJsonObject device =
      QJsonDocument::fromJson(mapped.at(1).toString().toUtf8()).object().value(u"Detail"_s).toObject();
  EXPECT_EQ(device.value(u"busid"_s).toString(), u"1-1"_s);
  EXPECT_EQ(device.value(u"idProduct"_s).toInt(), 2);
  usb->setSpeedLimit(true, 300);
  EXPECT_EQ(last(u"control_usbip_set_speed_limit"_s), (QJsonArray{kPid, 1, 300}));
}

TEST_F(FeatureControlsTest, UsbEventsWaitTwoSecondsForTheirTarget) {
  QStringList heard;
  auto target = std::make_shared<RecordingUsbipTarget>(into(heard));
  auto listener = std::make_shared<VNUsbipListenerImpl>();
  listener->OnDeviceStatus(u"1-1"_s, UsbipDeviceStatus::mapped);
  advance(1500);
  listener->setTarget(target);
  advance(200);
  EXPECT_EQ(heard, QStringList{u"OnDeviceStatus(1-1,UsbipDeviceStatus.mapped)"_s});

  auto late = std::make_shared<VNUsbipListenerImpl>();
  late->OnDevicePerf({});
  advance(3000);
  late->setTarget(target);
  advance(300);
  EXPECT_EQ(heard.size(), 1);

  // Through the connector and the stand-in's first device event.
  auto usb = connected<VNPluginUsbipControl>(u"USB"_s, PluginType::usbip);
  EXPECT_TRUE(usb->setUsbipEventListener(target));
  advance(200);
  EXPECT_EQ(heard.last().toStdString(), "OnDeviceStatus(1-1,UsbipDeviceStatus.none)");
  EXPECT_EQ(VNPluginMgr::share().usbipInterface(u"USB"_s), usb);
}

TEST_F(FeatureControlsTest, SoundAndFolderShareCallTheCoreAndKeepNoTarget) {
  auto chat = control<VNPluginAudioControl>(PluginType::chatAudio);
  VnPluginConnectorMgr::addConnector(chat, PluginType::chatAudio, u"SND"_s);
  EXPECT_EQ(VNPluginMgr::share().audioInterface(u"SND"_s), chat);
  EXPECT_EQ(VNPluginMgr::share().audioInterface(u"NONE"_s), nullptr);
  EXPECT_TRUE(chat->setAudioEventListener(std::make_shared<int>(3)));
  script(u"control_audio_put_enable_capture"_s, {-2});
  EXPECT_EQ(chat->putEnableCapture(1), std::optional<qint64>(-2));
  chat->setMute(1);
  EXPECT_EQ(last(u"control_audio_set_mute"_s), (QJsonArray{kPid, 1}));
  auto silent = control<VNPluginAudioControl>(PluginType::audio, kPid, false);
  EXPECT_EQ(silent->putIsChat(1), std::nullopt);
  EXPECT_EQ(control<VNPluginAudioControl>(PluginType::audio, std::nullopt)->putEnablePlayout(1),
            std::optional<qint64>(0));

  QTemporaryDir folder;
  auto share = control<VNPluginFolderShareControl>(PluginType::foldShare);
  share->addFoldShare(u"docs"_s, folder.path());
  EXPECT_EQ(last(u"add_folder_share"_s), (QJsonArray{kPid, u"docs"_s, folder.path(), 0}));
  share->delFoldShare(u"docs"_s);
  EXPECT_EQ(last(u"del_folder_share"_s), (QJsonArray{kPid, u"docs"_s, 0}));
  EXPECT_TRUE(share->setFolderShareEventListener(nullptr));
  const qsizetype calls = callsSoFar();
  control<VNPluginFolderShareControl>(PluginType::foldShare, std::nullopt)->addFoldShare(u"docs"_s, folder.path());
  EXPECT_EQ(callsSoFar(), calls);
}

TEST_F(FeatureControlsTest, MicrophoneIsTheCoresAttributeOrMinusOne) {
  SysPermission::setAttributeReaderForTest({});
  script(u"GetAttributeByIndex"_s, {QJsonValue::Null, 2});
  EXPECT_EQ(SysPermission::haveMicrophone(), -1);
  EXPECT_EQ(SysPermission::haveMicrophone(), 2);
  EXPECT_EQ(last(u"GetAttributeByIndex"_s), (QJsonArray{4}));
}

}  // namespace

// The desktop connector's input, session and menu operations against the stand-in core: the
// argument lists each call sends, the results it reads back and what it keeps out of the logs.

#include <QtCore/QCborMap>
#include <QtCore/QCryptographicHash>

#include "reconnect_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class DesktopOperationsTest : public ReconnectTest {
 protected:
  void SetUp() override {
    ReconnectTest::SetUp();
    connectUntil(makeHost(u"DI"_s), PluginType::desktop, PluginState::success);
    desktop = VNPluginMgr::share().desktopInterface(PluginType::desktop, u"DI"_s);
    ASSERT_TRUE(desktop);
    pid = *desktop->_pluginId();
    mark = harness().mark();
  }
  QJsonArray last(const QString& fn) const {
    const QList<QJsonArray> calls = harness().argsOf(mark, fn);
    return calls.isEmpty() ? QJsonArray() : calls.last();
  }
  qsizetype count(const QString& fn) const { return harness().argsOf(mark, fn).size(); }
  static void script(const QString& fn, const QJsonArray& results) { ASSERT_TRUE(harness().script(fn, results)); }

  std::shared_ptr<VNPluginDesktopConnector> desktop;
  qint64 pid = 0;
  qint64 mark = 0;
};

TEST_F(DesktopOperationsTest, PointerEventsSendTheirButtonNameAndCode) {
  struct Row {
    const char* what;
    std::function<bool(VNPluginDesktopConnector&)> send;
    const char* fn;
    QJsonArray args;  // after the plug-in id
  };
  const std::vector<Row> rows = {
      {"left press", [](auto& d) { return d.sendMouseDown(10, 20, VNMouseType::left); },
       "control_desktop_send_mouse_button", {u"LBUTTON"_s, 10, 20, 2, 0, 0, 0}},
      {"left release", [](auto& d) { return d.sendMouseUp(10, 20, VNMouseType::left); },
       "control_desktop_send_mouse_button", {u"LBUTTON"_s, 10, 20, 3, 0, 0, 0}},
      {"right press", [](auto& d) { return d.sendMouseDown(1, 2, VNMouseType::right); },
       "control_desktop_send_mouse_button", {u"RBUTTON"_s, 1, 2, 5, 0, 0, 0}},
      {"middle release", [](auto& d) { return d.sendMouseUp(1, 2, VNMouseType::middle); },
       "control_desktop_send_mouse_button", {u"MBUTTON"_s, 1, 2, 9, 0, 0, 0}},
      {"x2 press on channel 3", [](auto& d) { return d.sendMouseDown(1, 2, VNMouseType::x2, 3); },
       "control_desktop_send_mouse_button", {u"XBUTTON2"_s, 1, 2, 17, 3, 0, 0}},
      {"move with held shift", [](auto& d) { return d.sendMouseMove(5, 6, VNMouseType::left, 0, u"shift,"_s); },
       "control_desktop_send_mouse_move", {u"shift,"_s, 5, 6, 0, 0, 0, 0}},
      {"move with an empty modifier", [](auto& d) { return d.sendMouseMove(5, 6, VNMouseType::left, 0, u""_s); },
       "control_desktop_send_mouse_move", {u"LBUTTON"_s, 5, 6, 0, 0, 0, 0}},
      {"wheel step", [](auto& d) { return d.sendMouseWheel(-120, 7, 8, VNMouseType::wheel); },
       "control_desktop_send_mouse_button", {u""_s, 7, 8, 11, 0, -120, 0}},
      {"horizontal wheel", [](auto& d) { return d.sendMouseWheel(240, 7, 8, VNMouseType::hwheel); },
       "control_desktop_send_mouse_button", {u""_s, 7, 8, 12, 0, 240, 0}},
      {"hover", [](auto& d) { return d.sendMouseHover(2, 30, 40, VNMouseType::hover, true, false); },
       "control_desktop_send_mouse_move", {u""_s, 30, 40, 0, 2, 1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(row.send(*desktop));
    QJsonArray expected{pid};
    for (const QJsonValue& value : row.args) expected.append(value);
    EXPECT_EQ(last(QString::fromLatin1(row.fn)), expected);
  }
  // A failing core answer is a false flag; pointer events leave no line in the log.
  script(u"control_desktop_send_mouse_button"_s, {3});
  EXPECT_FALSE(desktop->sendMouseDown(1, 1, VNMouseType::left));
  EXPECT_TRUE(log.matching(u"mouse"_s).isEmpty()) << log.matching(u"mouse"_s).join(u'\n').toStdString();
}

TEST_F(DesktopOperationsTest, KeysAndTextsKeepTheirArgumentOrderAndEmptyInputSendsNothing) {
  EXPECT_TRUE(desktop->_sendKeyboardEventWithVKey(true, 0x41, 7));
  EXPECT_EQ(last(u"control_desktop_send_key_with_vkey"_s), (QJsonArray{pid, 65, 1, 0, 0}));
  EXPECT_TRUE(desktop->_sendKeyboardEventWithVKey(false, 0x41, 7));
  EXPECT_EQ(last(u"control_desktop_send_key_with_vkey"_s), (QJsonArray{pid, 65, 0, 7, 0}));
  EXPECT_FALSE(desktop->_sendKeyboardEventWithVKey(false, 0, 7));
  EXPECT_FALSE(desktop->_sendKeyboardEventWithVKey(false, -4, 7));
  EXPECT_EQ(count(u"control_desktop_send_key_with_vkey"_s), 2);

  EXPECT_TRUE(desktop->_sendHotkeyString(u"win"_s, u"v"_s));
  EXPECT_EQ(last(u"control_desktop_send_hotkey"_s), (QJsonArray{pid, u"v"_s, u"win"_s, 0}));
  EXPECT_FALSE(desktop->_sendHotkeyString(u"win"_s, u""_s));
  EXPECT_EQ(count(u"control_desktop_send_hotkey"_s), 1);

  EXPECT_TRUE(desktop->_sendKeyboardString(u"远程控"_s));
  const QJsonArray typed = last(u"control_desktop_send_key_string"_s);
  EXPECT_EQ(typed.at(2).toInteger(), 3);
  EXPECT_EQ(typed.at(1).toString(), u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(
                                                        u"远程控"_s.toUtf8(), QCryptographicHash::Sha256)
                                                        .toHex()))
      << "the text arrives whole; the stand-in keeps only its digest";
  EXPECT_FALSE(desktop->_sendKeyboardString(QString()));
  EXPECT_FALSE(desktop->_sendAutoUnLock(QString()));
  EXPECT_FALSE(desktop->_sendKeyboardEventWithName(false, QString()));
  EXPECT_TRUE(desktop->_sendKeyboardEventWithName(true, u"F5"_s));
  EXPECT_EQ(last(u"control_desktop_send_key_with_name"_s), (QJsonArray{pid, u"F5"_s, 1, 0, 0}));
  EXPECT_TRUE(desktop->_sendShortcutKeys(4));
  EXPECT_EQ(last(u"control_desktop_send_shortcut"_s), (QJsonArray{pid, 4}));
  EXPECT_TRUE(desktop->_sendMacShortcutKeys(2));
  EXPECT_EQ(last(u"control_desktop_mission_center"_s), (QJsonArray{pid, 2}));
}

TEST_F(DesktopOperationsTest, NoLogOrConsoleLineCarriesATypedKeyOrText) {
  for (int key = 0x41; key < 0x41 + 100; ++key) {
    desktop->_sendKeyboardEventWithVKey(key % 2 == 0, key, 1);
  }
  script(u"control_desktop_send_key_with_vkey"_s, {9});
  EXPECT_FALSE(desktop->_sendKeyboardEventWithVKey(false, 0x5A, 1));
  desktop->_sendKeyboardString(u"hunter2-typed"_s);
  desktop->_sendAutoUnLock(u"unlock-secret-1"_s);
  desktop->controlDesktopEnableCloudStorage(2, u"https://disk.example/share"_s, u"disk-user-7"_s, u"disk-pass-8"_s, 10);
  QStringList lines = log.lines();
  lines += console;
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    EXPECT_FALSE(line.contains(u"pexaKey"_s));
    EXPECT_FALSE(line.contains(u"send result"_s));
    for (const char* secret : {"hunter2-typed", "unlock-secret-1", "disk-user-7", "disk-pass-8"}) {
      EXPECT_FALSE(line.contains(QString::fromLatin1(secret)));
    }
  }
  // The failed send is still reported, without its key.
  EXPECT_EQ(log.matching(u"[_sendKeyboardEventWithVKey] send failed"_s).size(), 1);
  // The stand-in's own record keeps the unlock text only as a digest.
  EXPECT_TRUE(last(u"control_desktop_send_auto_unlock"_s).at(1).toString().startsWith(u"sha256:"_s));
}

TEST_F(DesktopOperationsTest, GamepadAndPenRecordsCarryEveryFieldAndZerosWhereTheCoreWantsThem) {
  LumoGamepadDataValue pad;
  pad.btn = int(0x80000001u);
  pad.lx = -32767;
  pad.ly = 32767;
  pad.rx = -5;
  pad.ry = 6;
  pad.lt = 32767;
  pad.rt = 1;
  EXPECT_TRUE(desktop->sendGamepadEvent(2, 1, pad, 3));
  const QJsonArray padCall = last(u"control_desktop_send_gamepad"_s);
  EXPECT_EQ(padCall.at(0).toInteger(), pid);
  EXPECT_EQ(padCall.at(2).toInteger(), 3);
  EXPECT_EQ(padCall.at(4).toInteger(), 2);
  const QJsonObject padRecord = padCall.at(3).toObject();
  EXPECT_EQ(padRecord.value(u"leftStickX"_s).toInt(), -32767);
  EXPECT_EQ(padRecord.value(u"rightTrigger"_s).toInt(), 1);
  // Byte by byte at the record's offsets, little-endian.
  EXPECT_EQ(padRecord.value(u"bytes"_s).toString(), u"01000080"_s + u"0180ff7ffbff0600ff7f0100"_s);

  DigiPenData pen;
  pen.x = 300;
  pen.y = -2;
  pen.inContact = 1;
  pen.inRange = 1;
  pen.barrel = 1;
  pen.eraser = 1;
  pen.spareFlag = 0x42;
  pen.tiltX = -30;
  pen.tiltY = 45;
  pen.pressure = 1024;
  pen.rotation = 90;
  EXPECT_TRUE(desktop->sendTabletEvent(1, pen));
  const QJsonObject penRecord = last(u"control_desktop_send_digitalizerpen"_s).at(1).toObject();
  EXPECT_EQ(penRecord.value(u"x"_s).toInt(), 300);
  EXPECT_EQ(penRecord.value(u"y"_s).toInt(), -2);
  EXPECT_EQ(penRecord.value(u"zero"_s).toInt(), 0);
  EXPECT_EQ(penRecord.value(u"byte11"_s).toInt(), 0x42);
  EXPECT_EQ(penRecord.value(u"reserved"_s).toArray(), (QJsonArray{0, 0, 0}));
  EXPECT_EQ(penRecord.value(u"pressure"_s).toInteger(), 1024);
  const QString penBytes = penRecord.value(u"bytes"_s).toString();
  EXPECT_EQ(penBytes.mid(20, 10), u"0042000000"_s) << penBytes.toStdString();  // bytes 10 to 14

  // A failing core call reaches the caller as false; the binding's copy of the record is freed
  // either way (the asan preset sees a leak).
  script(u"control_desktop_send_gamepad"_s, {-1});
  script(u"control_desktop_send_digitalizerpen"_s, {-1});
  EXPECT_FALSE(desktop->sendGamepadEvent(0, 1, pad, 0));
  EXPECT_FALSE(desktop->sendTabletEvent(0, pen));
}

TEST_F(DesktopOperationsTest, PermissionRequestsAndTheControlSwitch) {
  EXPECT_TRUE(desktop->setSyncClipboardText(true, true));
  EXPECT_EQ(last(u"control_desktop_requst_keymouse_auth"_s), (QJsonArray{pid, 2, 6}));
  EXPECT_TRUE(desktop->setSyncClipboardText(false, true));
  EXPECT_EQ(last(u"control_desktop_requst_keymouse_auth"_s), (QJsonArray{pid, 2, 5}));
  EXPECT_TRUE(desktop->setSyncClipboardText());
  EXPECT_EQ(last(u"control_desktop_requst_keymouse_auth"_s), (QJsonArray{pid, 2, 3}));
  EXPECT_TRUE(desktop->setOperateRemoteMouse(false, true));
  EXPECT_EQ(last(u"control_desktop_requst_keymouse_auth"_s), (QJsonArray{pid, 1, 5}));
  EXPECT_TRUE(desktop->setClipboardFileTransfer(true));
  EXPECT_EQ(last(u"control_desktop_requst_keymouse_auth"_s), (QJsonArray{pid, 3, 6}));
  EXPECT_TRUE(desktop->_setRequestKeyMouseClipDragDropAuth(true, false, true));
  EXPECT_EQ(last(u"control_desktop_requst_keymouse_auth"_s), (QJsonArray{pid, 0, 3}));
  EXPECT_TRUE(desktop->_setRequestKeyMouseClipDragDropAuth(false, true, false));
  EXPECT_EQ(last(u"control_desktop_requst_keymouse_auth"_s), (QJsonArray{pid, 0, 4}));

  script(u"control_desktop_enable_control"_s, {1});
  EXPECT_FALSE(desktop->setEnableControl(true));
  EXPECT_EQ(count(u"control_desktop_enable_mousemove"_s), 0);
  EXPECT_TRUE(desktop->setEnableControl(true));
  EXPECT_EQ(last(u"control_desktop_enable_mousemove"_s), (QJsonArray{pid, 1}));
}

TEST_F(DesktopOperationsTest, DropsUseTheCoresImagePointAndClipboardSyncPassesBothFlags) {
  script(u"control_desktop_client2image"_s, QJsonArray{QJsonValue(QJsonArray{640, 360})});
  const QPoint point = desktop->client2Image(1, 100, 50, 0, 800, 600);
  EXPECT_EQ(point, QPoint(640, 360));
  EXPECT_EQ(last(u"control_desktop_client2image"_s), (QJsonArray{pid, 100, 50, 800, 600, 1, 1}));
  const QString files = u"/home/u/a.txt\n/home/u/b.txt"_s;
  desktop->handleDragEnter(1, point.x(), point.y(), files);
  EXPECT_EQ(last(u"control_desktop_drag_enter"_s), (QJsonArray{pid, 640, 360, 1, files}));
  desktop->handleDragDrop(1, point.x(), point.y(), files);
  EXPECT_EQ(last(u"control_desktop_drag_drop"_s), (QJsonArray{pid, 640, 360, 1, files}));
  desktop->checkRemoteDragDrop(1);
  EXPECT_EQ(last(u"control_desktop_check_remote_drag_drop"_s), (QJsonArray{pid, 1}));

  EXPECT_TRUE(desktop->_setAcceptClipboardContent(true, false));
  EXPECT_EQ(last(u"control_desktop_sync_clipboard_from_remote"_s), (QJsonArray{pid, 1, 0}));
  EXPECT_TRUE(desktop->_setSendClipboardContent(false, true));
  EXPECT_EQ(last(u"control_desktop_sync_clipboard_to_remote"_s), (QJsonArray{pid, 0, 1}));
  desktop->trySetClipboard();
  desktop->tryDrawClipobard();
  EXPECT_EQ(count(u"control_desktop_tryset_clipboard"_s), 1);
  EXPECT_EQ(count(u"control_desktop_trydraw_clipboard"_s), 1);
}

TEST_F(DesktopOperationsTest, RelativeMouseNeedsTheHostsSupportProperty) {
  // No record, then a record of 0: refused without the switch.
  EXPECT_FALSE(desktop->_setGameMouse(true));
  script(u"control_desktop_get_property"_s, {QJsonObject{{u"tag"_s, 0}, {u"value"_s, 0}}});
  EXPECT_FALSE(desktop->_setGameMouse(true));
  EXPECT_EQ(count(u"control_desktop_enable_mousemove_relative"_s), 0);
  script(u"control_desktop_get_property"_s, {QJsonObject{{u"tag"_s, 0}, {u"value"_s, 1}}});
  EXPECT_TRUE(desktop->_setGameMouse(true));
  EXPECT_EQ(last(u"control_desktop_enable_mousemove_relative"_s), (QJsonArray{pid, 1}));
  EXPECT_EQ(last(u"control_desktop_get_property"_s), (QJsonArray{pid, 10, 0}));
  EXPECT_EQ(harness().outstandingProperties(), 0);
}

TEST_F(DesktopOperationsTest, HandOverAsksTheMainWindowForAFreshCodeAndWithdrawingDoesNot) {
  services->fastcode = u"123456789"_s;
  services->answers.insert(u"refreshChangeControlCode"_s, u"hand-over-55"_s);
  EXPECT_TRUE(awaitTask(desktop->_changeControl(true, false, true)));
  const auto& asked = services->messages.last();
  EXPECT_EQ(asked.first, u"refreshChangeControlCode"_s);
  EXPECT_EQ(asked.second.value(u"fastcode"_s).toString(), u"k123456789"_s);
  const QJsonArray invite = last(u"control_desktop_change_control_request"_s);
  EXPECT_EQ(invite.at(0).toInteger(), pid);
  EXPECT_EQ(invite.at(1).toString(), u"123456789"_s);
  EXPECT_EQ(invite.at(3).toInteger(), 4);
  EXPECT_EQ(invite.at(4).toInteger(), 5);
  EXPECT_EQ(invite.at(5).toInteger(), 14);
  EXPECT_TRUE(awaitTask(desktop->_changeControl(false, false, false)));
  EXPECT_EQ(last(u"control_desktop_change_control_request"_s).at(5).toInteger(), 8);

  const qsizetype asks = services->methods().count(u"refreshChangeControlCode"_s);
  EXPECT_TRUE(awaitTask(desktop->_cancelChangeControl()));
  EXPECT_EQ(services->methods().count(u"refreshChangeControlCode"_s), asks);
  const QJsonArray withdraw = last(u"control_desktop_change_control_request"_s);
  EXPECT_EQ(withdraw.at(4).toInteger(), 6);
  EXPECT_EQ(withdraw.at(5).toInteger(), 0);

  // No fresh code, or no own fast code: no core call.
  const qsizetype sent = count(u"control_desktop_change_control_request"_s);
  services->answers.insert(u"refreshChangeControlCode"_s, u""_s);
  EXPECT_FALSE(awaitTask(desktop->_changeControl(true, true, true)));
  services->fastcode.clear();
  EXPECT_FALSE(awaitTask(desktop->_cancelChangeControl()));
  EXPECT_EQ(count(u"control_desktop_change_control_request"_s), sent);
}

TEST_F(DesktopOperationsTest, MenuCallsConvertTheirValues) {
  EXPECT_TRUE(desktop->_sendChatMessage(u"hi"_s));
  EXPECT_EQ(last(u"control_desktop_send_chatmessage"_s), (QJsonArray{pid, u"hi\r"_s}));
  for (const auto& [index, sent] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 2}}) {
    EXPECT_TRUE(desktop->_controlDesktopSetImageQuality(index));
    EXPECT_EQ(last(u"control_desktop_set_image_quality"_s), (QJsonArray{pid, sent})) << index;
  }
  EXPECT_TRUE(desktop->_sendControlDesktopWhiteBoardType(1, 4, 255, 0, 0, 0));
  EXPECT_EQ(last(u"control_desktop_create_rgb_palette"_s), (QJsonArray{0, 0, 255}));
  EXPECT_EQ(count(u"control_desktop_whiteboard_setstyle"_s), 1);
  script(u"control_desktop_create_rgb_palette"_s, {QJsonValue::Null});
  EXPECT_FALSE(desktop->_sendControlDesktopWhiteBoardType(1, 4, 1, 2, 3, 0));
  EXPECT_EQ(count(u"control_desktop_whiteboard_setstyle"_s), 1);

  script(u"control_desktop_get_property"_s, {QJsonObject{{u"tag"_s, 1}, {u"value"_s, 0x0F}},
                                             QJsonObject{{u"tag"_s, 1}, {u"value"_s, 0x10}}});
  EXPECT_TRUE(desktop->checkSupportRemotePrint());
  EXPECT_FALSE(desktop->checkSupportRemotePrint());
  EXPECT_FALSE(desktop->checkSupportRemotePrint());  // no record
  EXPECT_EQ(last(u"control_desktop_get_property"_s), (QJsonArray{pid, 22, 0}));
  EXPECT_EQ(harness().outstandingProperties(), 0);

  script(u"control_desktop_support_aireport"_s, {0, 1});
  EXPECT_FALSE(desktop->_isSupportAiReport());
  EXPECT_TRUE(desktop->_isSupportAiReport());

  script(u"control_desktop_set_property"_s, {0, -1});
  EXPECT_TRUE(desktop->_setPropertyData(512));
  EXPECT_FALSE(desktop->_setPropertyData(512));
  EXPECT_EQ(last(u"control_desktop_set_property"_s), (QJsonArray{pid, 32, 512}));

  // Accepted calls are true whatever the core answers; integer calls give its value.
  script(u"control_desktop_set_mode"_s, {7});
  EXPECT_TRUE(desktop->_setDesktopMode(2, 0));
  script(u"control_desktop_get_controltype"_s, {3});
  EXPECT_EQ(desktop->getMobileControlType(), 3);
  script(u"control_desktop_create_subdisplay_channel"_s, {4});
  EXPECT_EQ(desktop->_createSubDisplayChannel(1), 4);
  EXPECT_TRUE(desktop->setFps(60, 1, true));
  EXPECT_EQ(last(u"control_desktop_set_maxfps"_s), (QJsonArray{pid, 60, 1, 1, 1}));
  EXPECT_TRUE(desktop->setPrivacyScreen(true, false, false));
  EXPECT_EQ(last(u"control_desktop_enable_blackscreen2"_s), (QJsonArray{pid, 1, 0}));
  EXPECT_TRUE(desktop->controlDesktopQueryClientDeviceStatus());
  EXPECT_EQ(last(u"control_desktop_query_client_device_status"_s), (QJsonArray{pid, 0}));
  EXPECT_TRUE(desktop->_controlDesktopSendPermissions());
  EXPECT_EQ(last(u"control_desktop_send_permissions"_s), (QJsonArray{pid, qint64(0xFFFFFFFF)}));
}

TEST_F(DesktopOperationsTest, WithoutAPluginIdNothingReachesTheCore) {
  auto detached = std::make_shared<VNPluginDesktopConnector>(makeHost(u"NOID"_s), PluginType::desktop, nullptr);
  detached->createInterfaceFromLib(harness().library());
  const qint64 before = harness().callsSince(mark).size();
  EXPECT_FALSE(detached->sendMouseMove(1, 1, VNMouseType::left));
  EXPECT_FALSE(detached->_sendKeyboardEventWithVKey(false, 0x41, 1));
  EXPECT_FALSE(detached->setSyncClipboardText(true));
  EXPECT_EQ(detached->client2Image(0, 5, 5, 0, 100, 100), QPoint(0, 0));
  EXPECT_EQ(detached->controlDesktopSetHdr(true, false), std::optional<qint64>(-1));
  EXPECT_EQ(detached->getMobileControlType(), 6);
  EXPECT_EQ(detached->sendLockScreen(), -1);
  EXPECT_FALSE(detached->_setDesktopMode(1, 0));
  EXPECT_FALSE(awaitTask(detached->_changeControl(true, true, true)));
  detached->requestRemoteUpdate();
  detached->handleDragDrop(0, 1, 1, u"/tmp/a"_s);
  EXPECT_EQ(harness().callsSince(mark).size(), before);
  EXPECT_TRUE(services->methods().filter(u"refreshChangeControlCode"_s).isEmpty());
}

}  // namespace

// The remote-desktop binding against the stand-in core: what arrives at the core for each call
// (widths, fixed values, texts, records) and how results and returned records are read.

#include <QtCore/QCryptographicHash>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "desktop_display_readers.h"
#include "standin_harness.h"
#include "vn_core_link_control_desktop_interface.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::StandinHarness;

namespace {

QString secretDigest(const QByteArray& secret) {
  return u"sha256:"_s +
         QString::fromLatin1(QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex());
}

class DesktopBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { _mark = harness().mark(); }
  void TearDown() override { EXPECT_EQ(harness().outstandingRecords(), 0); }

  static StandinHarness& harness() { return StandinHarness::instance(); }
  QList<QJsonArray> args(const QString& fn) const { return harness().argsOf(_mark, fn); }
  QJsonObject lastCall(const QString& fn) const {
    const QList<QJsonObject> calls = harness().callsOf(_mark, fn);
    return calls.isEmpty() ? QJsonObject() : calls.last();
  }

  VNCoreLinkControlDesktopInterface binding{harness().library()};
  qint64 _mark = 0;
};

struct CallCase {
  const char* name;
  std::function<void(VNCoreLinkControlDesktopInterface&)> call;
  const char* fn;
  QJsonArray expected;
};

TEST_F(DesktopBindingTest, ArgumentsArriveInTheirWidthsWithTheFixedValues) {
  const CallCase cases[] = {
      {"resolution keeps depth 32", [](auto& b) { b.control_desktop_change_displaysetting_ex(5, 1920, 1080, 1, 2); },
       "control_desktop_change_displaysetting_ex", {5, 1920, 1080, 32, 1, 2}},
      {"follow display off", [](auto& b) { b.control_desktop_set_followdisplay(5); },
       "control_desktop_set_followdisplay", {5, 0, 0, 0}},
      {"preset size", [](auto& b) { b.control_desktop_preset_size(5, 1280, 720); },
       "control_desktop_preset_size", {5, u""_s, 1, 1280, 720}},
      {"update view", [](auto& b) { b.control_desktop_update_view(5); }, "control_desktop_update_view", {5, 0}},
      {"channel 257 on 8 bits", [](auto& b) { b.control_desktop_enable_capture(5, 1, 257); },
       "control_desktop_enable_capture", {5, 1, 1}},
      {"plug-in id cut to 32 bits", [](auto& b) { b.control_desktop_refresh(0x1'0000'0005LL); },
       "control_desktop_refresh", {5}},
      {"text with its UTF-16 length", [](auto& b) { b.control_desktop_send_key_string(5, u"é"_s, 1); },
       "control_desktop_send_key_string",
       {5, QString(u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(u"é"_s.toUtf8(), QCryptographicHash::Sha256).toHex())),
        1, 0}},
      {"hot key: key before modifiers", [](auto& b) { b.control_desktop_send_hotkey(5, u"v"_s, u"control"_s); },
       "control_desktop_send_hotkey", {5, u"v"_s, u"control"_s, 0}},
      {"max fps", [](auto& b) { b.control_desktop_set_maxfps(5, 60, 1, 0); }, "control_desktop_set_maxfps",
       {5, 60, 1, 1, 0}},
      {"mouse move", [](auto& b) { b.control_desktop_send_mouse_move(5, u"LBUTTON"_s, 100, 200, 257, 0, 0); },
       "control_desktop_send_mouse_move", {5, u"LBUTTON"_s, 100, 200, 0, 1, 0, 0}},
      {"wheel", [](auto& b) { b.control_desktop_send_mouse_button(5, QString(), 1, 2, 11, 0, -120); },
       "control_desktop_send_mouse_button", {5, u""_s, 1, 2, 11, 0, -120, 0}},
      {"unbind view", [](auto& b) { b.control_desktop_unbind_view(5, u"42"_s, 1, 3); },
       "control_desktop_unbind_view", {5, u"42"_s, 1, 3}},
      {"bitrate as single precision", [](auto& b) { b.control_desktop_set_encode_bitrate_param(5, 4000, 0.25, 1.5); },
       "control_desktop_set_encode_bitrate_param", {5, 4000, 0.25, 1.5}},
      {"key by name", [](auto& b) { b.control_desktop_send_key_with_name(5, u"ctrl"_s, 1, 0); },
       "control_desktop_send_key_with_name", {5, u"ctrl"_s, 1, 0, 0}},
      {"virtual key", [](auto& b) { b.control_desktop_send_key_with_vkey(5, 65, 0, 7); },
       "control_desktop_send_key_with_vkey", {5, 65, 0, 7, 0}},
      {"prtc desktop", [](auto& b) { b.control_desktop_enable_prtcdesktop(5, 1); },
       "control_desktop_enable_prtcdesktop", {5, 1, 0}},
      {"property", [](auto& b) { b.control_desktop_get_property(5, 29); }, "control_desktop_get_property", {5, 29, 0}},
      {"channel property", [](auto& b) { b.control_desktop_get_channel_property(5, 3); },
       "control_desktop_get_channel_property", {5, 3, 0, 0}},
      {"diagnosis", [](auto& b) { b.control_desktop_enable_performance_diagnosis(5); },
       "control_desktop_enable_performance_diagnosis", {5, 0, 1, 0}},
      {"diagnosis detail", [](auto& b) { b.control_desktop_enable_performance_diagnosis_detail(5); },
       "control_desktop_enable_performance_diagnosis_detail", {5, 0, 1}},
      {"lock screen", [](auto& b) { b.control_desktop_send_lock_screen(5); }, "control_desktop_send_lock_screen", {5, 0}},
      {"seamless restore", [](auto& b) { b.control_desktop_start_client_seamless(5, u"seamless_restore"_s); },
       "control_desktop_start_client_seamless", {5, 0, 1, u"seamless_restore"_s}},
      {"hand-over request", [](auto& b) { b.control_desktop_change_control_request(5, u"123"_s, u"456"_s, 5, 15); },
       "control_desktop_change_control_request", {5, u"123"_s, u"456"_s, 4, 5, 15}},
      {"permissions as 64 bits", [](auto& b) { b.control_desktop_send_permissions(5, 0xFFFFFFFFULL); },
       "control_desktop_send_permissions", {5, 4294967295LL}},
      {"chat", [](auto& b) { b.control_desktop_send_chatmessage(5, u"hi\r"_s); }, "control_desktop_send_chatmessage",
       {5, u"hi\r"_s}},
      {"snap path after channel", [](auto& b) { b.control_desktop_snap(5, 1, u"/tmp/a.jpg"_s); },
       "control_desktop_snap", {5, 1, u"/tmp/a.jpg"_s}},
      {"drag enter", [](auto& b) { b.control_desktop_drag_enter(5, 10, 20, 0, u"/a\n/b"_s); },
       "control_desktop_drag_enter", {5, 10, 20, 0, u"/a\n/b"_s}},
      {"follow display ex", [](auto& b) { b.control_desktop_set_followdisplayex(5, 2, 2560, 1440, 0, 60, 150); },
       "control_desktop_set_followdisplayex", {5, 2, 2560, 1440, 0, 60, 150}},
      {"subdisplay channel", [](auto& b) { b.control_desktop_enable_subdisplay_channel(5, 1, 2, 1); },
       "control_desktop_enable_subdisplay_channel", {5, 1, 2, 1}},
      {"auxiliary channel", [](auto& b) { b.control_desktop_set_auxiliarychannel(5, 9); },
       "control_desktop_set_auxiliarychannel", {5, 9}},
  };
  for (const CallCase& c : cases) {
    const qint64 before = harness().mark();
    c.call(binding);
    const QList<QJsonArray> calls = harness().argsOf(before, QString::fromLatin1(c.fn));
    ASSERT_EQ(calls.size(), 1) << c.name;
    EXPECT_EQ(calls.first(), c.expected) << c.name;
  }
}

TEST_F(DesktopBindingTest, SecretsReachTheCoreAndTheLogHoldsOnlyTheirDigest) {
  binding.control_desktop_send_auto_unlock(5, u"pässword"_s, 8);
  binding.control_desktop_enable_clouddisk(5, 2, 9, u"dav://x"_s, u"user"_s, u"cloud-pw"_s, 1000);
  EXPECT_EQ(args(u"control_desktop_send_auto_unlock"_s).value(0),
            (QJsonArray{5, secretDigest(u"pässword"_s.toUtf8()), 8, 0}));
  EXPECT_EQ(args(u"control_desktop_enable_clouddisk"_s).value(0),
            (QJsonArray{5, 2, 9, u"dav://x"_s, u"user"_s, secretDigest("cloud-pw"), 1000}));
}

TEST_F(DesktopBindingTest, IntegerResultsAreWidenedBySignedness) {
  ASSERT_TRUE(harness().script(u"control_desktop_refresh"_s, {-1}));
  ASSERT_TRUE(harness().script(u"control_desktop_set_followdisplay"_s, {4294967295LL}));
  ASSERT_TRUE(harness().script(u"control_desktop_set_seamless"_s, {4294967295LL}));
  ASSERT_TRUE(harness().script(u"control_desktop_get_controltype"_s, {3}));
  EXPECT_EQ(binding.control_desktop_refresh(5), -1);
  EXPECT_EQ(binding.control_desktop_set_followdisplay(5), 4294967295LL);
  EXPECT_EQ(binding.control_desktop_set_seamless(5, 2), 4294967295LL);
  EXPECT_EQ(binding.control_desktop_get_controltype(5), 3);
  EXPECT_EQ(binding.control_desktop_refresh(5), 0);
}

TEST_F(DesktopBindingTest, SubdisplayChannelsAndPointsComeBackFromTheCore) {
  const qint64 first = binding.control_desktop_create_subdisplay_channel(5, 1);
  EXPECT_EQ(binding.control_desktop_create_subdisplay_channel(5, 2), first + 1);
  ASSERT_TRUE(harness().script(u"control_desktop_client2image"_s, QJsonArray{QJsonValue(QJsonArray{640, 360})}));
  const VN_POINT_ point = binding.control_desktop_client2image(5, 10, 20, 300, 200, 0);
  EXPECT_EQ(point.x, 640);
  EXPECT_EQ(point.y, 360);
  EXPECT_EQ(args(u"control_desktop_client2image"_s).value(0), (QJsonArray{5, 10, 20, 300, 200, 1, 0}));
}

TEST_F(DesktopBindingTest, WhiteboardStyleCarriesTheCoresPalette) {
  // Pure red goes blue first.
  LUMO_RGBPALETTE_* red = binding.control_desktop_create_rgb_palette(0, 0, 255);
  ASSERT_NE(red, nullptr);
  binding.control_desktop_whiteboard_setstyle(5, 3, 12, red, 0);
  const QJsonObject palette{{u"blue"_s, 0}, {u"green"_s, 0}, {u"red"_s, 255}};
  EXPECT_EQ(args(u"control_desktop_whiteboard_setstyle"_s).value(0), (QJsonArray{5, 3, 12, palette, u""_s, 0}));
  ASSERT_TRUE(harness().script(u"control_desktop_create_rgb_palette"_s, {QJsonValue::Null}));
  EXPECT_EQ(binding.control_desktop_create_rgb_palette(1, 2, 3), nullptr);
}

TEST_F(DesktopBindingTest, GenericViewCallsTakeATextViewIdOnly) {
  EXPECT_EQ(binding.callViewFunction(u"control_desktop_bind_view"_s, {5, u"77"_s, 0}), 0);
  EXPECT_EQ(binding.callViewFunction(u"control_desktop_unbind_view"_s, {5, u"77"_s, 1, 257}), 0);
  EXPECT_EQ(args(u"control_desktop_bind_view"_s), (QList<QJsonArray>{{5, u"77"_s, 0}}));
  EXPECT_EQ(args(u"control_desktop_unbind_view"_s), (QList<QJsonArray>{{5, u"77"_s, 1, 257}}));

  const qint64 before = harness().mark();
  const QVariantList wrongViewIds[] = {{5, 77, 0}, {5, QByteArray("77"), 0}, {5, QVariant(), 0}};
  for (const QVariantList& arguments : wrongViewIds) {
    EXPECT_THROW(binding.callViewFunction(u"control_desktop_bind_view"_s, arguments), ViewCallError);
  }
  EXPECT_THROW(binding.callViewFunction(u"control_desktop_bind_view"_s, {5, u"77"_s, u"0"_s}), ViewCallError);
  EXPECT_THROW(binding.callViewFunction(u"control_desktop_bind_view"_s, {5, u"77"_s}), ViewCallError);
  EXPECT_THROW(binding.callViewFunction(u"control_desktop_refresh"_s, {5}), ViewCallError);
  EXPECT_TRUE(harness().callsSince(before).isEmpty());
}

TEST_F(DesktopBindingTest, DisplayListsAreCopiedAndGivenBack) {
  const QJsonArray modes{QJsonArray{1920, 1080, 32, 0}, QJsonArray{2560, 1440, 16, 1}, QJsonArray{800, 600, 32, 0}};
  ASSERT_TRUE(harness().script(u"control_desktop_get_displaysettings"_s, {modes, QJsonArray{}, QJsonValue::Null}));

  const auto three = vn::core_link::readDisplaySettings(binding, 5, 0);
  ASSERT_TRUE(three.has_value());
  ASSERT_EQ(three->size(), 3);
  EXPECT_EQ(three->at(1).toJson(), (RDisplaySettingItem{2560, 1440, 16, 1}).toJson());
  EXPECT_EQ(three->at(2).toJson(), (RDisplaySettingItem{800, 600, 32, 0}).toJson());

  const auto none = vn::core_link::readDisplaySettings(binding, 5, 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->isEmpty());

  EXPECT_FALSE(vn::core_link::readDisplaySettings(binding, 5, 0).has_value());

  // Each non-null list went back with its own address; the null one did not.
  const QList<QJsonObject> gets = harness().callsOf(_mark, u"control_desktop_get_displaysettings"_s);
  const QList<QJsonArray> releases = args(u"control_desktop_release_displaysettings"_s);
  ASSERT_EQ(gets.size(), 3);
  ASSERT_EQ(releases.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(releases[i], (QJsonArray{5, gets[i].value("ret"_L1).toObject().value("address"_L1), true}));
  }
}

TEST_F(DesktopBindingTest, CurrentModeIsGivenBackUnlessNull) {
  ASSERT_TRUE(harness().script(u"control_desktop_get_current_displaysetting"_s,
                               {QJsonValue::Null, QJsonArray{1366, 768, 32, 1}}));
  EXPECT_FALSE(vn::core_link::readCurrentDisplaySetting(binding, 5, 1).has_value());
  EXPECT_TRUE(args(u"control_desktop_release_displaysetting_item"_s).isEmpty());
  const auto mode = vn::core_link::readCurrentDisplaySetting(binding, 5, 1);
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(mode->toJson(), (RDisplaySettingItem{1366, 768, 32, 1}).toJson());
  EXPECT_EQ(args(u"control_desktop_release_displaysetting_item"_s).size(), 1);
}

TEST_F(DesktopBindingTest, StatusTextsBecomeMapsOnlyWhenTheyAreJsonObjects) {
  ASSERT_TRUE(harness().script(u"control_desktop_get_seamless_status"_s,
                               {u"{\"support\":true,\"taskbar\":2}"_s, u"not json"_s, u"[1,2]"_s, QJsonValue::Null}));
  const auto status = vn::core_link::readStatusText(binding.control_desktop_get_seamless_status(5));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->value(u"support"_s).toBool(), true);
  EXPECT_EQ(status->value(u"taskbar"_s).toInt(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(vn::core_link::readStatusText(binding.control_desktop_get_seamless_status(5)).has_value()) << i;
  }
  const auto follow = vn::core_link::readStatusText(binding.control_desktop_get_followdisplay_status(5));
  ASSERT_TRUE(follow.has_value());
  EXPECT_TRUE(follow->contains(u"can_change"_s));
}

TEST_F(DesktopBindingTest, GamepadRecordArrivesByteForByte) {
  LUMO_GAMEPAD_DATA_ state{};
  state.buttons = 0x01020304;
  state.leftStickX = -32767;
  state.leftStickY = 0x1122;
  state.rightStickX = 0x3344;
  state.rightStickY = -2;
  state.leftTrigger = 255;
  state.rightTrigger = 0x7FFF;
  binding.control_desktop_send_gamepad(5, 2, state, 257);

  const QJsonArray call = args(u"control_desktop_send_gamepad"_s).value(0);
  ASSERT_EQ(call.size(), 5);
  EXPECT_EQ(call[1], 1);
  EXPECT_EQ(call[2], 2);
  EXPECT_EQ(call[4], 1);
  const QJsonObject record = call[3].toObject();
  EXPECT_EQ(record.value("bytes"_L1).toString(), u"04030201018022114433feffff00ff7f"_s);
  EXPECT_EQ(record.value("leftStickX"_L1), -32767);
  EXPECT_EQ(record.value("rightStickY"_L1), -2);
}

TEST_F(DesktopBindingTest, PenRecordArrivesByteForByte) {
  LUMO_DIGIPEN_DATA_ pen;
  // Every byte distinct, the padding included, so a shifted or dropped byte shows.
  auto* bytes = reinterpret_cast<unsigned char*>(&pen);
  for (size_t i = 0; i < sizeof pen; ++i) {
    bytes[i] = static_cast<unsigned char>(0xA0 + i);
  }
  pen.zero = 0;
  pen.reserved[0] = pen.reserved[1] = pen.reserved[2] = 0;
  binding.control_desktop_send_digitalizerpen(5, pen, 3);

  const QJsonArray call = args(u"control_desktop_send_digitalizerpen"_s).value(0);
  ASSERT_EQ(call.size(), 3);
  EXPECT_EQ(call[2], 3);
  const QJsonObject record = call[1].toObject();
  EXPECT_EQ(record.value("bytes"_L1).toString(),
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&pen), sizeof pen).toHex()));
  EXPECT_EQ(record.value("x"_L1), static_cast<int16_t>(0xA1A0));
  EXPECT_EQ(record.value("inContact"_L1), 0xA4);
  EXPECT_EQ(record.value("secondBarrel"_L1), 0xA9);
  EXPECT_EQ(record.value("zero"_L1), 0);
  EXPECT_EQ(record.value("byte11"_L1), 0xAB);
  EXPECT_EQ(record.value("reserved"_L1), (QJsonArray{0, 0, 0}));
  EXPECT_EQ(record.value("tiltX"_L1), 0xB3B2B1B0LL);
  EXPECT_EQ(record.value("rotation"_L1), 0xBFBEBDBCLL);
}

}  // namespace

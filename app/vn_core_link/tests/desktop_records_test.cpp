// Layout of the desktop records as the core reads them, the input code tables and the status
// text reader.

#include <gtest/gtest.h>

#include <cstring>

#include "desktop_display_readers.h"
#include "desktop_input_codes.h"
#include "vn_desktop_records.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets one field through the struct and finds where its bytes landed.
template <typename Record, typename Field>
size_t offsetWritten(Field Record::*member, Field value) {
  Record record;
  std::memset(&record, 0, sizeof record);
  record.*member = value;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) {
    if (bytes[i] != 0) {
      return i;
    }
  }
  return sizeof record;
}

TEST(DesktopRecordsTest, GamepadFieldsSitAtTheirOffsets) {
  EXPECT_EQ(sizeof(LUMO_GAMEPAD_DATA_), 16u);
  EXPECT_EQ(offsetWritten(&LUMO_GAMEPAD_DATA_::buttons, int32_t{1}), 0u);
  EXPECT_EQ(offsetWritten(&LUMO_GAMEPAD_DATA_::leftStickX, int16_t{1}), 4u);
  EXPECT_EQ(offsetWritten(&LUMO_GAMEPAD_DATA_::leftStickY, int16_t{1}), 6u);
  EXPECT_EQ(offsetWritten(&LUMO_GAMEPAD_DATA_::rightStickX, int16_t{1}), 8u);
  EXPECT_EQ(offsetWritten(&LUMO_GAMEPAD_DATA_::rightStickY, int16_t{1}), 10u);
  EXPECT_EQ(offsetWritten(&LUMO_GAMEPAD_DATA_::leftTrigger, int16_t{1}), 12u);
  EXPECT_EQ(offsetWritten(&LUMO_GAMEPAD_DATA_::rightTrigger, int16_t{1}), 14u);
}

TEST(DesktopRecordsTest, PenFieldsSitAtTheirOffsets) {
  using Pen = LUMO_DIGIPEN_DATA_;
  EXPECT_EQ(sizeof(Pen), 32u);
  EXPECT_EQ(offsetWritten(&Pen::y, int16_t{1}), 2u);
  EXPECT_EQ(offsetWritten(&Pen::inContact, uint8_t{1}), 4u);
  EXPECT_EQ(offsetWritten(&Pen::eraser, uint8_t{1}), 8u);
  EXPECT_EQ(offsetWritten(&Pen::secondBarrel, uint8_t{1}), 9u);
  EXPECT_EQ(offsetWritten(&Pen::byte11, uint8_t{1}), 11u);
  EXPECT_EQ(offsetWritten(&Pen::tiltX, uint32_t{1}), 16u);
  EXPECT_EQ(offsetWritten(&Pen::tiltY, uint32_t{1}), 20u);
  EXPECT_EQ(offsetWritten(&Pen::pressure, uint32_t{1}), 24u);
  EXPECT_EQ(offsetWritten(&Pen::rotation, uint32_t{1}), 28u);
  EXPECT_EQ(offsetof(Pen, reserved), 12u);
}

TEST(DesktopRecordsTest, DisplayRecordsSitAtTheirOffsets) {
  EXPECT_EQ(sizeof(DisplaySettingItem_), 8u);
  EXPECT_EQ(offsetWritten(&DisplaySettingItem_::highDpi, uint16_t{1}), 6u);
  EXPECT_EQ(offsetof(DisplaySettings_, items), 8u);
  EXPECT_EQ(sizeof(DisplaySettings_), 16u);
}

TEST(DesktopInputCodesTest, ButtonCodesAndTexts) {
  struct Case {
    DesktopMouseButton button;
    uint16_t pressed;
    uint16_t released;
    QString text;
  };
  const Case cases[] = {
      {DesktopMouseButton::left, 2, 3, u"LBUTTON"_s},       {DesktopMouseButton::right, 5, 6, u"RBUTTON"_s},
      {DesktopMouseButton::middle, 8, 9, u"MBUTTON"_s},     {DesktopMouseButton::extra1, 14, 15, u"XBUTTON1"_s},
      {DesktopMouseButton::extra2, 17, 18, u"XBUTTON2"_s},  {DesktopMouseButton::verticalWheel, 11, 11, QString()},
      {DesktopMouseButton::horizontalWheel, 12, 12, QString()}, {DesktopMouseButton::other, 0, 0, QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vn::core_link::mouseButtonCode(c.button, true), c.pressed) << c.text.toStdString();
    EXPECT_EQ(vn::core_link::mouseButtonCode(c.button, false), c.released) << c.text.toStdString();
    EXPECT_EQ(vn::core_link::mouseButtonText(c.button), c.text);
  }
  // A drag's modifier text replaces the button's own.
  EXPECT_EQ(vn::core_link::mouseButtonText(DesktopMouseButton::left, u"shift,ctrl,"_s), u"shift,ctrl,"_s);
}

TEST(DesktopInputCodesTest, LockStateBits) {
  EXPECT_EQ(vn::core_link::keyLockState(false, false, false), 1);
  EXPECT_EQ(vn::core_link::keyLockState(false, true, false), 3);
  EXPECT_EQ(vn::core_link::keyLockState(false, false, true), 5);
  EXPECT_EQ(vn::core_link::keyLockState(false, true, true), 7);
  EXPECT_EQ(vn::core_link::keyLockState(true, true, true), 0);
}

TEST(DesktopStatusTextTest, OnlyAJsonObjectGivesAMap) {
  EXPECT_FALSE(vn::core_link::readStatusText(nullptr).has_value());
  for (const char* bad : {"", "null", "[]", "\"text\"", "{\"ok\":", "{\"ok\":1} trailing"}) {
    EXPECT_FALSE(vn::core_link::readStatusText(bad).has_value()) << bad;
  }
  const auto map = vn::core_link::readStatusText(R"({"ok":1,"support":true,"current_count":2})");
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->value(u"current_count"_s).toInt(), 2);
  EXPECT_TRUE(map->value(u"support"_s).toBool());
  // A missing key reads as false or 0.
  EXPECT_FALSE(map->value(u"can_change"_s).toBool());
}

}  // namespace

/*
 * Checks two sources of keypad facts: the mapping from Linux key codes to USB keyboard usages, and
 * the Num Lock state read from a folder of keyboard lights. The second part builds such folders in
 * a temporary place.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include "keypad_scan_codes.h"
#include "num_lock_state.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(KeypadScanCodesTest, KeypadDigitsAndDecimalGiveTheirUsages) {
  struct Case {
    quint32 evdev;
    qint64 usage;
  };
  const Case cases[] = {
      {KEY_KP0, 0x070062}, {KEY_KP1, 0x070059}, {KEY_KP2, 0x07005a}, {KEY_KP3, 0x07005b},
      {KEY_KP4, 0x07005c}, {KEY_KP5, 0x07005d}, {KEY_KP6, 0x07005e}, {KEY_KP7, 0x07005f},
      {KEY_KP8, 0x070060}, {KEY_KP9, 0x070061}, {KEY_KPDOT, 0x070063},
      // The digit row, the keypad's other keys and Num Lock are not keypad navigation keys.
      {KEY_7, 0}, {KEY_KPENTER, 0}, {KEY_KPPLUS, 0}, {KEY_NUMLOCK, 0}, {0, 0}, {9999, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vn::platform::keypadUsageFromEvdevCode(c.evdev), c.usage) << c.evdev;
    // XKB keycodes are the evdev codes plus 8: KEY_KP7 is 71 and arrives as 79, and both must give
    // 0x07005f.
    EXPECT_EQ(vn::platform::keypadUsageFromXkbKeycode(c.evdev + 8), c.usage) << c.evdev;
  }
  // A keycode below 8 has no evdev code, and an unsigned subtraction would wrap around.
  EXPECT_EQ(vn::platform::keypadUsageFromXkbKeycode(3), 0);
}

// Each test gets a new fixture and so an empty folder; lights do not carry over.
class NumLockLightTest : public ::testing::Test {
 protected:
  // A failed assertion in here leaves only this helper, not the test calling it.
  void light(const QString& name, const QByteArray& brightness) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(name));
    QFile file(dir.filePath(name + u"/brightness"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(brightness);
  }
  QTemporaryDir dir;
};

TEST_F(NumLockLightTest, NoNumLockLightIsUnknown) {
  EXPECT_EQ(vn::platform::numLockLight(dir.path()), std::nullopt);
  light(u"input3::capslock"_s, "1\n");
  EXPECT_EQ(vn::platform::numLockLight(dir.path()), std::nullopt);
  EXPECT_EQ(vn::platform::numLockLight(dir.filePath(u"missing"_s)), std::nullopt);
}

// An unlit light gives false, which differs from no answer at all; one lit among several is enough
// for true.
TEST_F(NumLockLightTest, AnyLitKeyboardMeansOn) {
  light(u"input3::numlock"_s, "0\n");
  EXPECT_EQ(vn::platform::numLockLight(dir.path()), false);
  light(u"input7::numlock"_s, "1\n");
  EXPECT_EQ(vn::platform::numLockLight(dir.path()), true);
}

TEST_F(NumLockLightTest, AnUnreadableLightIsSkipped) {
  light(u"input3::numlock"_s, "garbage");
  EXPECT_EQ(vn::platform::numLockLight(dir.path()), std::nullopt);
  // The unreadable light is still there, yet the readable one decides, here without a line end.
  light(u"input4::numlock"_s, "0");
  EXPECT_EQ(vn::platform::numLockLight(dir.path()), false);
}

}  // namespace

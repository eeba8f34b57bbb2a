// What the live display makes of the app's input values and of a cookie file, without a display.

#include <QtCore/QByteArray>

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include "live_display_input.h"
#include "live_display_keys.h"
#include "live_display_x11.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::core_standin;

namespace {

struct VirtualKeyCase {
  uint32_t code;
  uint32_t keysym;
};

TEST(LiveDisplayKeysTest, WindowsVirtualKeysBecomeTheirXKeysyms) {
  const VirtualKeyCase cases[] = {
      {'A', XK_a},          {'Z', XK_z},          {'0', XK_0},           {'9', XK_9},
      {0x0D, XK_Return},    {0x08, XK_BackSpace}, {0x20, XK_space},      {0x10, XK_Shift_L},
      {0xA1, XK_Shift_R},   {0x11, XK_Control_L}, {0x12, XK_Alt_L},      {0x5B, XK_Super_L},
      {0x25, XK_Left},      {0x28, XK_Down},      {0x70, XK_F1},         {0x7B, XK_F12},
      {0x60, XK_KP_0},      {0x6F, XK_KP_Divide}, {0xBA, XK_semicolon},  {0xDE, XK_apostrophe},
      {0x14, XK_Caps_Lock}, {0x90, XK_Num_Lock},  {0x2E, XK_Delete},     {0xC0, XK_grave},
      // Codes no X key matches.
      {0, 0},               {0x07, 0},            {0xFF, 0},             {0x1000, 0},
  };
  for (const VirtualKeyCase& key : cases) {
    EXPECT_EQ(keysymOfVirtualKey(key.code), key.keysym) << "virtual key " << key.code;
  }
}

TEST(LiveDisplayKeysTest, KeyNamesAndCharactersBecomeKeysyms) {
  EXPECT_EQ(keysymOfKeyName(u"Ctrl"_s), uint32_t(XK_Control_L));
  EXPECT_EQ(keysymOfKeyName(u" control "_s), uint32_t(XK_Control_L));
  EXPECT_EQ(keysymOfKeyName(u"command"_s), uint32_t(XK_Super_L));
  EXPECT_EQ(keysymOfKeyName(u"ENTER"_s), uint32_t(XK_Return));
  EXPECT_EQ(keysymOfKeyName(u"f5"_s), uint32_t(XK_F5));
  EXPECT_EQ(keysymOfKeyName(u"F24"_s), uint32_t(XK_F1 + 23));
  EXPECT_EQ(keysymOfKeyName(u"v"_s), uint32_t(XK_v));
  EXPECT_EQ(keysymOfKeyName(u"f25"_s), 0u);
  EXPECT_EQ(keysymOfKeyName(u"hyperdrive"_s), 0u);
  EXPECT_EQ(keysymOfKeyName(QString()), 0u);

  EXPECT_EQ(keysymOfCharacter(U'a'), uint32_t(XK_a));
  EXPECT_EQ(keysymOfCharacter(U'"'), uint32_t(XK_quotedbl));
  EXPECT_EQ(keysymOfCharacter(U'\n'), uint32_t(XK_Return));
  EXPECT_EQ(keysymOfCharacter(U'é'), uint32_t(XK_eacute));
  EXPECT_EQ(keysymOfCharacter(U'中'), 0x01000000u + 0x4e2du);
  EXPECT_EQ(keysymOfCharacter(U'\x01'), 0u);
  EXPECT_EQ(keysymOfCharacter(U'\x7f'), 0u);
}

TEST(LiveDisplayInputTest, ScaledPositionsSpanTheWholePicture) {
  EXPECT_EQ(LiveInput::scaled(0, 1600), 0);
  EXPECT_EQ(LiveInput::scaled(32767, 1600), 1599);
  EXPECT_EQ(LiveInput::scaled(16384, 900), 450);
  // Out of range values stay on the picture; a picture of one pixel has one position.
  EXPECT_EQ(LiveInput::scaled(-5, 1600), 0);
  EXPECT_EQ(LiveInput::scaled(99999, 1600), 1599);
  EXPECT_EQ(LiveInput::scaled(12345, 1), 0);
}

QByteArray counted(const QByteArray& field) {
  return QByteArray(1, char(field.size() >> 8)) + QByteArray(1, char(field.size() & 0xff)) + field;
}

QByteArray entry(const QByteArray& number, const QByteArray& name, const QByteArray& data) {
  return QByteArray("\x01\x00", 2) + counted("host") + counted(number) + counted(name) + counted(data);
}

TEST(LiveDisplayCookieTest, TheCookieOfTheDisplayOrOfAnyDisplayIsTaken) {
  const QByteArray file = entry("3", "MIT-MAGIC-COOKIE-1", "three") + entry("5", "XDM-AUTHORIZATION-1", "xdm") +
                          entry("5", "MIT-MAGIC-COOKIE-1", "five") + entry("", "MIT-MAGIC-COOKIE-1", "any");
  EXPECT_EQ(xauthorityCookie(file, "3"), "three");
  EXPECT_EQ(xauthorityCookie(file, "5"), "five");
  EXPECT_EQ(xauthorityCookie(file, "7"), "any");
  EXPECT_EQ(xauthorityCookie(entry("3", "MIT-MAGIC-COOKIE-1", "three"), "4"), QByteArray());
  // A cut or empty file gives no cookie and reads nothing beyond its end.
  EXPECT_EQ(xauthorityCookie(file.left(file.size() - 2), "9"), QByteArray());
  EXPECT_EQ(xauthorityCookie(QByteArray("\x01\x00\xff\xff", 4), "3"), QByteArray());
  EXPECT_EQ(xauthorityCookie(QByteArray(), "3"), QByteArray());
}

TEST(LiveDisplayCookieTest, AMissingDisplayOrCookieIsAClearError) {
  EXPECT_FALSE(openLiveDisplay({QByteArray(), QString()}));
  EXPECT_TRUE(openLiveDisplay({QByteArray(), QString()}).error.contains(u"VN_DEMO_REMOTE_DISPLAY"_s));
  const LiveDisplayConnection noCookie = openLiveDisplay({":99", u"/nonexistent/cookies"_s});
  EXPECT_FALSE(noCookie);
  EXPECT_TRUE(noCookie.error.contains(u"no cookie for display :99"_s)) << noCookie.error.toStdString();
}

}  // namespace

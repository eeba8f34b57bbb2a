// The second-factor page under a virtual display: the card, its texts and controls where the
// page puts them, just opened and while the resend countdown runs.

#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;
using vn::test::rectFromReport;

namespace {

constexpr QRgb kBehind = 0xFFC9CDD4;
constexpr QRgb kCard = 0xFFFFFFFF;
constexpr QRgb kAccent = 0xFF3773F5;

// Dark enough to be text on the white card.
bool isInk(QRgb pixel) { return qGray(pixel) < 160; }
bool isAccent(QRgb pixel) { return nearColor(pixel, kAccent, 40); }

using Shot = vn::test::SceneShot;

Shot photograph(vn::test::VirtualDisplay& display, const QString& state) {
  return vn::test::photographScene(
      display, QString::fromUtf8(VN_AUTH_VERIFY_SCENE_PATH), "VN_AUTH_VERIFY_SCENE_STATE", state, u"vn-auth-verify-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isInk) > 200; }, u"AuthVerifyScreenTest_"_s + state);
}

class AuthVerifyScreenTest : public ::testing::Test {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_F(AuthVerifyScreenTest, AJustOpenedPageShowsTheCentredCardWithItsTextsAndTheBlueGetCode) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"idle"_s);
  ASSERT_TRUE(shot.report.contains(u"card"_s)) << "the scene did not report";
  ASSERT_EQ(shot.picture.size(), QSize(1000, 640));
  const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
  EXPECT_EQ(card.width(), 400);
  EXPECT_GE(card.height(), 314);
  EXPECT_LE(card.height(), 400);
  EXPECT_NEAR(card.center().x(), 500, 2) << "centred across";
  EXPECT_NEAR(card.center().y(), 320, 2) << "centred down";
  // The window shows through around the card, the card is white inside.
  EXPECT_TRUE(nearColor(shot.picture.pixel(20, 20), kBehind, 6));
  EXPECT_TRUE(nearColor(shot.picture.pixel(card.left() + 6, card.bottom() - 6), kCard, 4));
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kCard, 3); }, card), card.width() * card.height() / 2);

  // The title "身份验证" at the top left, the tip under it, the close glyph top right.
  EXPECT_GT(countPixels(shot.picture, isInk, QRect(card.left() + 20, card.top() + 8, 80, 32)), 60);
  EXPECT_GT(countPixels(shot.picture, isInk, QRect(card.left() + 20, card.top() + 48, 360, 36)), 150);
  const QRect close = rectFromReport(shot.report.value(u"close"_s).toObject());
  EXPECT_GT(close.left(), card.right() - 60);
  EXPECT_LT(close.top(), card.top() + 48);

  EXPECT_EQ(shot.report.value(u"methodLabel"_s).toString(), u"Mobile verification 138****5678"_s);
  EXPECT_GT(countPixels(shot.picture, isInk, rectFromReport(shot.report.value(u"selector"_s).toObject())), 80);
  EXPECT_EQ(shot.report.value(u"getCodeText"_s).toString(), u"Get Code"_s);
  const QRect getCode = rectFromReport(shot.report.value(u"getCode"_s).toObject());
  EXPECT_TRUE(card.contains(getCode));
  EXPECT_GT(countPixels(shot.picture, isAccent, getCode), 30) << "the link is blue";

  // Cancel then OK, 92 by 44, at the bottom right.
  const QRect cancel = rectFromReport(shot.report.value(u"cancel"_s).toObject());
  const QRect confirm = rectFromReport(shot.report.value(u"confirm"_s).toObject());
  EXPECT_EQ(confirm.size(), QSize(92, 44));
  EXPECT_EQ(cancel.size(), QSize(92, 44));
  EXPECT_LT(cancel.right(), confirm.left());
  EXPECT_NEAR(confirm.right(), card.right() - 20, 6);
  EXPECT_GT(confirm.top(), getCode.bottom());
  EXPECT_GT(countPixels(shot.picture, isAccent, confirm), confirm.width() * confirm.height() / 2) << "the primary fill";
  EXPECT_GT(countPixels(shot.picture, isInk, cancel), 20) << "the cancel caption";
}

TEST_F(AuthVerifyScreenTest, WhileCountingTheLinkShowsTheSecondsInGrey) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(display, u"counting"_s);
  ASSERT_TRUE(shot.report.contains(u"card"_s)) << "the scene did not report";
  EXPECT_EQ(shot.report.value(u"getCodeText"_s).toString(), u"Retry in 60s"_s);
  const QRect getCode = rectFromReport(shot.report.value(u"getCode"_s).toObject());
  EXPECT_EQ(countPixels(shot.picture, isAccent, getCode), 0) << "no blue while counting";
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return qGray(p) < 235; }, getCode), 30) << "the grey seconds";
}

// In the dark theme the card is dark and everything on it reads light: the title and the field
// labels, the chosen method inside its read-only field (no light box of its own) and the code field.
TEST_F(AuthVerifyScreenTest, TheDarkPageDrawsItsTextsAndFieldsOnTheDarkCard) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_AUTH_VERIFY_SCENE_PATH), "VN_AUTH_VERIFY_SCENE_STATE", u"idleDark"_s,
      u"vn-auth-verify-scene"_s, [](const QImage& picture) { return countPixels(picture, [](QRgb p) { return qGray(p) > 200; }) > 200; },
      u"AuthVerifyScreenTest_idleDark"_s);
  ASSERT_TRUE(shot.report.contains(u"card"_s)) << "the scene did not report";
  const QImage& picture = shot.picture;
  const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
  const QRgb fill = picture.pixel(card.left() + 6, card.bottom() - 6);
  EXPECT_LT(qGray(fill), 80) << "the dark card";
  const auto light = [](QRgb p) { return qGray(p) > 170; };
  const auto dark = [](QRgb p) { return qGray(p) < 20; };
  // The title and the tip read light; no black text on the card.
  EXPECT_GT(countPixels(picture, light, QRect(card.left() + 20, card.top() + 8, 80, 32)), 60) << "the title";
  EXPECT_GT(countPixels(picture, light, QRect(card.left() + 20, card.top() + 48, 360, 36)), 150) << "the tip";
  EXPECT_LT(countPixels(picture, dark, card), 40) << "black text on the dark card";
  for (const char* name : {"field", "codeField"}) {
    SCOPED_TRACE(name);
    const QRect field = rectFromReport(shot.report.value(QString::fromLatin1(name)).toObject()).adjusted(4, 4, -4, -4);
    // The field's inside is the card's own colour, not a box of its own.
    EXPECT_GT(countPixels(picture, [fill](QRgb p) { return nearColor(p, fill, 24); }, field),
              field.width() * field.height() * 2 / 3);
  }
  const QRect field = rectFromReport(shot.report.value(u"field"_s).toObject());
  EXPECT_GT(countPixels(picture, light, field), 80) << "the chosen method is written in light ink";
}

// The method menu open, in both themes: right under the field, as wide, two rows of 40 on the
// page colour with their labels.
class AuthVerifyMenuScreenTest : public ::testing::TestWithParam<const char*> {
 protected:
  vn::test::VirtualDisplay display;
};

TEST_P(AuthVerifyMenuScreenTest, TheMethodMenuOpensUnderTheFieldAtItsWidth) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const bool dark = QString::fromLatin1(GetParam()) == u"dark"_s;
  const QString state = dark ? u"menuDark"_s : u"menu"_s;
  const Shot shot = vn::test::photographScene(
      display, QString::fromUtf8(VN_AUTH_VERIFY_SCENE_PATH), "VN_AUTH_VERIFY_SCENE_STATE", state, u"vn-auth-verify-scene"_s,
      [](const QImage& picture) { return countPixels(picture, [](QRgb p) { return qGray(p) < 160 || qGray(p) > 200; }) > 200; },
      u"AuthVerifyScreenTest_"_s + state);
  ASSERT_TRUE(shot.report.contains(u"menu"_s)) << "the menu did not open";
  const QRect field = rectFromReport(shot.report.value(u"field"_s).toObject());
  const QRect menu = rectFromReport(shot.report.value(u"menu"_s).toObject());
  EXPECT_EQ(menu.top(), field.bottom() + 1);
  EXPECT_EQ(menu.left(), field.left());
  EXPECT_EQ(menu.width(), field.width());
  EXPECT_EQ(menu.height(), 80);
  // The menu is filled with the page colour and each row has its label drawn in it.
  const QImage& picture = shot.picture;
  const QRgb fill = picture.pixel(menu.right() - 4, menu.top() + 20);
  // The chosen row is tinted; the rest is the page colour.
  EXPECT_GT(countPixels(picture, [fill](QRgb p) { return nearColor(p, fill, 6); }, menu), menu.width() * menu.height() / 3);
  EXPECT_EQ(qGray(fill) < 128, dark) << "the page colour of the theme";
  for (int row = 0; row < 2; ++row) {
    const QRect label(menu.left() + 8, menu.top() + row * 40 + 8, 200, 24);
    EXPECT_GT(countPixels(picture, [fill](QRgb p) { return !nearColor(p, fill, 60); }, label), 40) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, AuthVerifyMenuScreenTest, ::testing::Values("light", "dark"));

}  // namespace

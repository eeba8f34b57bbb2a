// The partner-product screens under a virtual display: each state photographed, its texts and
// the places of its parts checked, and the picture checked for paint where the parts are.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;

namespace {

// Runs the scene program once per state and checks its report together with a picture of its
// window. A shot holds both: the report tells which texts and parts are shown and where, and the
// picture is searched for pixels of an expected colour inside those places, so a part that is laid
// out but not painted still fails. A part missing from the report gives an empty rectangle, and
// many tests use that to prove that something is hidden. Each test first makes sure that the
// virtual display has started.
struct PexaProductShot {
  QJsonObject report;
  QImage picture;
  QStringList texts;
  QRect rect(const QString& name) const { return vn::test::rectFromReport(report.value(name).toObject()); }
  bool has(const QString& text) const { return texts.contains(text); }
  std::string joined() const { return texts.join(u" | "_s).toStdString(); }
};

// The colour tests use ranges instead of exact values, so the blended pixels at the edges of
// letters and icons can count too.
bool isPexaProductDark(QRgb pixel) { return qGray(pixel) < 110; }
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 110 && qBlue(p) < 110; }
bool isBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 80; }

class PexaProductScreenTest : public ::testing::Test {
 protected:
  // The state reaches the scene through the environment variable and is also part of the shot's
  // name, which keeps the states apart. The predicate asks for more than 400 dark pixels, so a
  // window that is still blank does not pass for a painted one.
  PexaProductShot photograph(const QString& state) {
    vn::test::SceneShot taken = vn::test::photographScene(
        display, QString::fromUtf8(VN_PEXA_PRODUCT_SCENE_PATH), "VN_PEXA_PRODUCT_STATE", state,
        u"vn-pexa-product-scene"_s, [](const QImage& picture) { return countPixels(picture, isPexaProductDark) > 400; },
        u"PexaProductScreenTest_"_s + state);
    PexaProductShot shot{taken.report, taken.picture, {}};
    // The texts are unpacked once here, so that looking one up is a plain list search.
    for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shot.texts << text.toString();
    return shot;
  }
  void expectTexts(const PexaProductShot& shot, const QStringList& texts) {
    // EXPECT is used so that one run names every missing text, each time with the full list of
    // what was shown.
    for (const QString& text : texts) EXPECT_TRUE(shot.has(text)) << text.toStdString() << " missing: " << shot.joined();
  }

  // GoogleTest builds a new fixture for every test, so each test has a display of its own and no
  // window is left over from another one.
  vn::test::VirtualDisplay display;
};

// In this state the list request is answered with an error code, and the dialog must show the
// switch and the column titles but no rules, no button for adding one and no floating tip.
TEST_F(PexaProductScreenTest, PortMappingOffShowsTheHeaderOnly) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"fnc-off"_s);
  ASSERT_FALSE(shot.picture.isNull());
  expectTexts(shot, {u"Glimmerbox Mapping Setting（Office PC）"_s, u"Open Glimmerbox mapping"_s, u"Mapping Name"_s,
                     u"Mapping Protocol"_s, u"Intranet Address"_s, u"Internal Port"_s, u"Action"_s});
  EXPECT_FALSE(shot.has(u"Add Map"_s));
  EXPECT_TRUE(shot.rect(u"rules"_s).isEmpty());
  EXPECT_TRUE(shot.rect(u"tip"_s).isEmpty());
  const QRect dialog = shot.rect(u"dialog"_s);
  ASSERT_FALSE(dialog.isEmpty());
  // An absent dialog was ruled out just before; this catches one that reaches over the window's
  // edge.
  EXPECT_TRUE(shot.rect(u"window"_s).contains(dialog)) << "the dialog is cut";
  EXPECT_GT(countPixels(shot.picture, isPexaProductDark, shot.rect(u"card"_s)), 150) << "the header is not painted";
}

// The start call does not return in the scene, so the busy line is still there when the picture is
// taken. The blue pixels stand for the progress ring beside its text.
TEST_F(PexaProductScreenTest, PortMappingEnablingShowsTheBusyLine) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"fnc-enabling"_s);
  expectTexts(shot, {u"Enabling mapping..."_s});
  const QRect busy = shot.rect(u"busy"_s);
  ASSERT_FALSE(busy.isEmpty());
  EXPECT_GT(countPixels(shot.picture, isBlue, busy), 5) << "no progress ring";
}

TEST_F(PexaProductScreenTest, PortMappingRulesWithTheListedRuleGreyAndANewRow) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"fnc-rules"_s);
  // Two listed rules and the one the scene adds.
  EXPECT_EQ(shot.report.value(u"rows"_s).toInt(), 3);
  expectTexts(shot, {u"web"_s, u"HTTP"_s, u"192.168.1.5"_s, u"8080"_s, u"Website：web-m1.glimmer.test"_s, u"nas"_s,
                     u"Port mapping failed"_s, u"Please input mapping name"_s, u"Select Protocol"_s,
                     u"Optional, default is 127.0.0.1"_s, u"Please enter internal port"_s, u"Add Map"_s, u"Apply"_s,
                     u"Del"_s});
  const QRect listed = shot.rect(u"row0"_s);
  ASSERT_FALSE(listed.isEmpty());
  // The grey fields of the working rule and its address line.
  const auto grey = [](QRgb p) { return qRed(p) == 0xF2 && qGreen(p) == 0xF3 && qBlue(p) == 0xF5; };
  // Here the colour is compared exactly, because the field background is a flat fill. The high
  // count asks for whole fields and not just a few edge pixels.
  EXPECT_GT(countPixels(shot.picture, grey, listed), 3000);
  EXPECT_GT(listed.height(), 70) << "no second line";
  EXPECT_GT(countPixels(shot.picture, isRed, listed), 20) << "the red delete button is not painted";
  EXPECT_FALSE(shot.rect(u"row2"_s).isEmpty());
  // The new row must lie fully inside the rule area, so adding it has to leave it in view.
  EXPECT_TRUE(shot.rect(u"rules"_s).contains(shot.rect(u"row2"_s))) << "the new row is cut";
  EXPECT_FALSE(shot.report.value(u"applyDisabled"_s).toBool());
}

// The scene enters values that break a different rule in each field and then applies them. All
// four messages must be shown, and the apply button must be disabled afterwards.
TEST_F(PexaProductScreenTest, PortMappingValidationErrorsShowUnderTheFields) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"fnc-errors"_s);
  expectTexts(shot, {u"Mapping name cannot be empty"_s, u"Mapping protocol cannot be empty"_s,
                     u"Please enter the correct port number"_s, u"Invalid IP or port"_s});
  EXPECT_GT(countPixels(shot.picture, isRed, shot.rect(u"rules"_s)), 100) << "the errors are not red";
  EXPECT_TRUE(shot.report.value(u"applyDisabled"_s).toBool());
}

// The list request fails with error 5, and the dialog answers with a short message instead of
// rules.
TEST_F(PexaProductScreenTest, PortMappingTipFloatsAtTheTop) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"fnc-tip"_s);
  expectTexts(shot, {u"Operation failed, please retry"_s});
  const QRect tip = shot.rect(u"tip"_s);
  const QRect dialog = shot.rect(u"dialog"_s);
  ASSERT_FALSE(tip.isEmpty());
  EXPECT_LT(tip.top() - dialog.top(), 40);
  // Centres may differ by up to 3 pixels, which leaves room for rounding when widths are odd.
  EXPECT_LT(std::abs(tip.center().x() - dialog.center().x()), 4) << "the tip is not centred";
  EXPECT_GT(countPixels(shot.picture, isRed, tip), 20);
}

// The same rules as before, but with real_name_status 2 in place of 1. That must bring up the
// unverified badge and not the locked one.
TEST_F(PexaProductScreenTest, PortMappingUnverifiedBadge) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"fnc-unverified"_s);
  expectTexts(shot, {u"Unv."_s});
  EXPECT_FALSE(shot.has(u"Locked"_s));
}

// The scene adds a row and closes without applying it, so the dialog has an unsaved change to ask
// about.
TEST_F(PexaProductScreenTest, PortMappingQuitQuestionOverTheDialog) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"fnc-quit"_s);
  expectTexts(shot, {u"Close window?"_s, u"Configuration not saved. Are you sure you want to close?"_s,
                     u"Confirm Close"_s, u"Cancel"_s});
  const QRect alert = shot.rect(u"alert"_s);
  ASSERT_FALSE(alert.isEmpty());
  // The question is reported relative to the same window as the dialog, so it can be checked
  // against the window's rectangle.
  EXPECT_TRUE(shot.rect(u"window"_s).contains(alert));
  EXPECT_GT(countPixels(shot.picture, isPexaProductDark, alert), 200) << "the question is blank";
}

}  // namespace

namespace {

TEST_F(PexaProductScreenTest, NetworkingOffShowsTheSwitchOnly) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"qfl-off"_s);
  expectTexts(shot, {u"Thornlet（Office PC）"_s, u"Enable Network"_s});
  // The address label must be absent altogether, since the query reports networking as off and
  // without an address.
  EXPECT_FALSE(shot.has(u"Net IP: "_s));
  const QRect dialog = shot.rect(u"qfl"_s);
  ASSERT_FALSE(dialog.isEmpty());
  EXPECT_TRUE(shot.rect(u"window"_s).contains(dialog));
  EXPECT_FALSE(shot.rect(u"closeIcon"_s).isEmpty());
  EXPECT_GT(countPixels(shot.picture, isPexaProductDark, dialog), 150);
}

TEST_F(PexaProductScreenTest, NetworkingOnShowsTheIp) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"qfl-on"_s);
  expectTexts(shot, {u"Net IP: "_s, u"10.77.0.9"_s});
  EXPECT_FALSE(shot.rect(u"ipRow"_s).isEmpty());
  EXPECT_TRUE(shot.rect(u"warning"_s).isEmpty());
}

TEST_F(PexaProductScreenTest, NetworkingUnreliableWarnsAboveTheBox) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"qfl-unreliable"_s);
  expectTexts(shot, {u"The networking info below may be incorrect. Please toggle networking off and on again"_s});
  const QRect warning = shot.rect(u"warning"_s);
  ASSERT_FALSE(warning.isEmpty());
  // Being visible is not enough: the warning must end above the row whose address it is about.
  EXPECT_LT(warning.bottom(), shot.rect(u"ipRow"_s).top());
  const auto orange = [](QRgb p) { return qRed(p) > 220 && qGreen(p) > 90 && qGreen(p) < 160 && qBlue(p) < 60; };
  EXPECT_GT(countPixels(shot.picture, orange, warning), 40) << "the warning is not in the alert colour";
}

TEST_F(PexaProductScreenTest, NetworkingBusyCoversTheDialog) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"qfl-busy"_s);
  // The busy state is held by a set call that does not return, so the tip still shows the text for
  // switching on.
  EXPECT_EQ(shot.report.value(u"tipText"_s).toString(), u"Enabling..."_s);
  // The overlay must match the dialog's rectangle exactly; a strip left free would let clicks
  // through to the controls below.
  EXPECT_EQ(shot.rect(u"overlay"_s), shot.rect(u"qfl"_s));
  EXPECT_TRUE(shot.rect(u"closeIcon"_s).isEmpty()) << "the close icon hides while busy";
}

// Switching off asks first. The scene goes through the switch's handler, so this also checks that
// the handler puts up the question before the call is made.
TEST_F(PexaProductScreenTest, NetworkingCloseQuestion) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"qfl-close"_s);
  expectTexts(shot, {u"Disable Network"_s, u"This device will leave the virtual LAN."_s,
                     u"Network IP may change when re-enabled."_s, u"Cancel"_s});
  EXPECT_FALSE(shot.rect(u"alert"_s).isEmpty());
}

TEST_F(PexaProductScreenTest, NetworkingEnableLocalOffer) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"qfl-offer"_s);
  // The address is expected inside one text together with its label here, while the networking
  // dialog shows the two as separate texts.
  expectTexts(shot, {u"Smart networking enabled"_s, u"Net IP: 10.77.0.9"_s,
                     u"Enable networking on this device to complete interconnection?"_s, u"Enable"_s});
  const QRect alert = shot.rect(u"alert"_s);
  ASSERT_FALSE(alert.isEmpty());
  EXPECT_GT(countPixels(shot.picture, isPexaProductDark, alert), 300);
}

}  // namespace

namespace {

// Keeps the order of the report, so index 0 is the first tile the scene built.
QList<QJsonObject> tilesOf(const PexaProductShot& shot) {
  QList<QJsonObject> tiles;
  for (const QJsonValue& tile : shot.report.value(u"tiles"_s).toArray()) tiles << tile.toObject();
  return tiles;
}

TEST_F(PexaProductScreenTest, TilesShowTheirThreeDotColours) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"tiles"_s);
  const QList<QJsonObject> tiles = tilesOf(shot);
  // Two tiles of the live host come first, then two of the host without plug-ins.
  ASSERT_EQ(tiles.size(), 4);
  EXPECT_EQ(tiles[0].value(u"label"_s).toString(), u"Thornlet"_s);
  EXPECT_EQ(tiles[1].value(u"label"_s).toString(), u"Glimmerbox Mapping"_s);
  EXPECT_EQ(tiles[0].value(u"indicator"_s).toInt(), 1);  // success
  EXPECT_EQ(tiles[1].value(u"indicator"_s).toInt(), 2);  // failed
  EXPECT_EQ(tiles[2].value(u"indicator"_s).toInt(), 0);  // a promotion tile
  const auto green = [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 60 && qBlue(p) < 90; };
  const auto orange = [](QRgb p) { return qRed(p) > 220 && qGreen(p) > 90 && qGreen(p) < 160 && qBlue(p) < 60; };
  // The grey is compared exactly, because a range wide enough for it would also take in other
  // light greys around the dot.
  const auto grey = [](QRgb p) { return qRed(p) == 0xC9 && qGreen(p) == 0xCD && qBlue(p) == 0xD4; };
  // Only a small count is asked for, as the dot is a small part of the tile.
  EXPECT_GT(countPixels(shot.picture, green, vn::test::rectFromReport(tiles[0])), 10);
  EXPECT_GT(countPixels(shot.picture, orange, vn::test::rectFromReport(tiles[1])), 10);
  EXPECT_GT(countPixels(shot.picture, grey, vn::test::rectFromReport(tiles[2])), 10);
  for (const QJsonObject& tile : tiles) {
    EXPECT_GT(countPixels(shot.picture, isPexaProductDark, vn::test::rectFromReport(tile)), 60) << "a tile without icon or label";
  }
}

TEST_F(PexaProductScreenTest, HoverCardBesideAndAbove) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot beside = photograph(u"hover-beside"_s);
  // If there are no tiles, value(0) gives an empty object instead of failing, and the checks on
  // the place then fail.
  const QRect tile = vn::test::rectFromReport(tilesOf(beside).value(0));
  const QRect card = beside.rect(u"card"_s);
  ASSERT_FALSE(card.isEmpty());
  EXPECT_EQ(card.width(), 280);
  // The picture takes the top 4 + 150 pixels of the card, so a height above 258 leaves more than
  // 100 for the title and the text.
  EXPECT_GT(card.height(), 158 + 100) << "the texts under the picture are cut";
  // QRect::right() is the last pixel inside, hence the 1 before the gap of 8. For a tile at x =
  // 560 the card covers 272 to 551, and 551 + 1 + 8 = 560.
  EXPECT_EQ(card.right() + 1 + 8, tile.left()) << "the card sits 8 to the left of the tile";
  EXPECT_EQ(card.bottom(), tile.bottom()) << "bottoms line up";
  expectTexts(beside, {u"Thornlet Remote Networking"_s});
  EXPECT_GT(countPixels(beside.picture, isPexaProductDark, card), 200);
  // The drawn introduction picture covers the placeholder (a flat tint with the product's glyph):
  // its device frames are plain white.
  const QRect picture(card.left() + 4, card.top() + 4, card.width() - 8, 150);
  // Pure white is asked for, so the tinted placeholder cannot pass for the drawn picture.
  EXPECT_GT(countPixels(beside.picture, [](QRgb c) { return c == qRgb(255, 255, 255); }, picture), 400)
      << "no introduction picture";

  // In this state the tile is near the left edge, where the card does not fit beside it.
  const PexaProductShot above = photograph(u"hover-above"_s);
  const QRect low = vn::test::rectFromReport(tilesOf(above).value(0));
  const QRect top = above.rect(u"card"_s);
  ASSERT_FALSE(top.isEmpty());
  // The same sum as above, now downwards: bottom() is the last row inside, then 1 and the gap of
  // 8.
  EXPECT_EQ(top.bottom() + 1 + 8, low.top()) << "the card sits 8 above the tile";
}

TEST_F(PexaProductScreenTest, VersionTooLowDialog) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"version-low"_s);
  expectTexts(shot, {u"Peer version too low"_s, u"Remote Now"_s});
  // Searched for inside the joined texts, so it is found even when it is only part of a longer
  // text, which has() would miss.
  EXPECT_TRUE(shot.joined().find("Check for Updates") != std::string::npos) << shot.joined();
  EXPECT_FALSE(shot.rect(u"alert"_s).isEmpty());
}

TEST_F(PexaProductScreenTest, ThisPcsTwoRows) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const PexaProductShot shot = photograph(u"local-rows"_s);
  // The scene has networking on and port mapping off, so one row offers to modify and the other to
  // enable.
  expectTexts(shot, {u"Thornlet"_s, u"Glimmerbox Mapping"_s, u"Modify"_s, u"Enable"_s});
  const QRect section = shot.rect(u"section"_s);
  ASSERT_FALSE(section.isEmpty());
  EXPECT_GT(countPixels(shot.picture, isBlue, section), 20) << "the action texts are not in the link colour";
}

}  // namespace

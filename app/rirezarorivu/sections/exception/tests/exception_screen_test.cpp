// The exception pages under a virtual display, as a user sees them when the back end cannot be
// reached and when its certificate fails verification.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

// Opaque white, which the pixel checks take as the empty page.
constexpr QRgb kExceptionPage = 0xFFFFFFFF;

// The scene leaves out widgets it does not find, so a missing name is read here as an empty
// object.
QRect exceptionRect(const QJsonObject& report, const QString& name) {
  return vn::test::rectFromReport(report.value(name).toObject());
}

// The tolerance of 40 keeps shades close to white from counting as ink. Pale lines such as the
// box's border therefore need a stricter comparison of their own.
bool isExceptionInk(QRgb pixel) { return !nearColor(pixel, kExceptionPage, 40); }
// The primary colour's family: clearly blue.
bool isExceptionBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 120 && qGreen(pixel) < 170; }

struct ExceptionShot {
  QJsonObject report;
  QImage picture;
  QStringList texts;
};

// Runs the scene in the given state and unpacks its report. The assets variable is set first,
// because the scene needs it to find the pictures. The predicate asks for more than 500 ink
// pixels, which a blank window cannot meet.
ExceptionShot photographException(vn::test::VirtualDisplay& display, const QString& state) {
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  vn::test::SceneShot taken = vn::test::photographScene(
      display, QString::fromUtf8(VN_EXCEPTION_SCENE_PATH), "VN_EXCEPTION_SCENE_STATE", state, u"vn-exception-scene"_s,
      [](const QImage& picture) { return countPixels(picture, isExceptionInk) > 500; }, u"ExceptionScreenTest_"_s + state);
  ExceptionShot shot{taken.report, taken.picture, {}};
  for (const QJsonValue& text : shot.report.value(u"texts"_s).toArray()) shot.texts << text.toString();
  return shot;
}

// The test framework makes a new fixture object for each test, so each one has its own display.
class ExceptionScreenTest : public ::testing::Test {
 protected:
  vn::test::VirtualDisplay display;
};

}  // namespace

TEST_F(ExceptionScreenTest, TheNetworkPageShowsItsPictureTitleAndReasonsInTheMiddle) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ExceptionShot shot = photographException(display, u"network"_s);
  // Asserted rather than expected, because the fixed coordinates below, such as the centre at 500
  // and the corner areas, hold only for this size.
  ASSERT_EQ(shot.picture.size(), QSize(1000, 640));
  EXPECT_TRUE(shot.texts.contains(u"Network or connection error"_s)) << shot.texts.join(u" | "_s).toStdString();
  EXPECT_TRUE(shot.texts.contains(u"Possible reasons："_s));

  const QRect picture = exceptionRect(shot.report, u"plugin_connect_net_failed"_s);
  EXPECT_EQ(picture.size(), QSize(80, 80));
  EXPECT_NEAR(picture.center().x(), 500, 2);
  // A fifth of the 6400 pixels, 1280, must be ink. The label keeps its size without a picture, so
  // the size check alone would not notice a missing one.
  EXPECT_GT(countPixels(shot.picture, isExceptionInk, picture), 80 * 80 / 5) << "the picture is missing";
  const QRect title = exceptionRect(shot.report, u"exceptionTitle"_s);
  EXPECT_GT(countPixels(shot.picture, isExceptionInk, title), 100) << "the title is not drawn";
  const QRect box = exceptionRect(shot.report, u"networkReasonsBox"_s);
  EXPECT_LT(picture.bottom(), title.top());
  EXPECT_LT(title.bottom(), box.top());
  EXPECT_GT(box.top(), 0);
  EXPECT_LT(box.bottom(), 640);
  // The reasons stand in a framed box: its top edge is a drawn line, its inside holds text.
  const QRect topEdge(box.left() + 8, box.top(), box.width() - 16, 1);
  // The strip is one pixel high and starts 8 px in from each side, clear of the 6 px rounded
  // corners. More than nine tenths of it must differ from white, and the tolerance of 4 lets a
  // pale border count.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return !nearColor(p, kExceptionPage, 4); }, topEdge),
            topEdge.width() * 9 / 10);
  // The inset of 2 px on each side keeps the border itself from being counted as text.
  EXPECT_GT(countPixels(shot.picture, isExceptionInk, box.adjusted(2, 2, -2, -2)), 400) << "the reasons are not drawn";
  // Nothing but the page colour at the corners.
  EXPECT_EQ(countPixels(shot.picture, isExceptionInk, QRect(0, 0, 200, 120)), 0);
  // The area ends at 1000 x 640, so it is the lower right corner; the one before it is the upper
  // left.
  EXPECT_EQ(countPixels(shot.picture, isExceptionInk, QRect(800, 520, 200, 120)), 0);
}

// The local service gone: the same page names the service, drawn in the middle, without the
// network's reasons box.
TEST_F(ExceptionScreenTest, WithTheServiceGoneThePageNamesTheService) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ExceptionShot shot = photographException(display, u"serviceGone"_s);
  ASSERT_EQ(shot.picture.size(), QSize(1000, 640));
  EXPECT_TRUE(shot.texts.contains(u"Service error, temporarily unavailable"_s)) << shot.texts.join(u" | "_s).toStdString();
  EXPECT_FALSE(shot.texts.contains(u"Network or connection error"_s));
  // The report lists only visible labels, so a heading inside a hidden box must be absent here.
  EXPECT_FALSE(shot.texts.contains(u"Possible reasons："_s));
  const QRect picture = exceptionRect(shot.report, u"plugin_connect_net_failed"_s);
  EXPECT_GT(countPixels(shot.picture, isExceptionInk, picture), 80 * 80 / 5) << "the picture is missing";
  const QRect title = exceptionRect(shot.report, u"exceptionTitle"_s);
  EXPECT_LT(picture.bottom(), title.top());
  EXPECT_GT(countPixels(shot.picture, isExceptionInk, title), 100) << "the title is not drawn";
  // The title is added without an alignment and spans the page. A label 1000 px wide from 0 ends
  // at 999, which puts its integer centre at 499, within the tolerance.
  EXPECT_NEAR(title.center().x(), 500, 4);
}

TEST_F(ExceptionScreenTest, TheCertificatePageOffersIgnoreAndExitSideBySide) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ExceptionShot shot = photographException(display, u"certificate"_s);
  ASSERT_EQ(shot.picture.size(), QSize(1000, 640));
  EXPECT_TRUE(shot.texts.contains(u"Certificate verification failed"_s)) << shot.texts.join(u" | "_s).toStdString();
  EXPECT_EQ(shot.report.value(u"ignoreText"_s).toString(), u"Ignore error"_s);
  EXPECT_EQ(shot.report.value(u"exitText"_s).toString(), u"Exit software"_s);

  const QRect picture = exceptionRect(shot.report, u"defense_warning"_s);
  EXPECT_EQ(picture.size(), QSize(80, 80));
  EXPECT_GT(countPixels(shot.picture, isExceptionInk, picture), 80 * 80 / 5) << "the picture is missing";
  const QRect ignore = exceptionRect(shot.report, u"ignoreErrorsButton"_s);
  const QRect exit = exceptionRect(shot.report, u"exitSoftwareButton"_s);
  EXPECT_EQ(ignore.size(), QSize(104, 44));
  EXPECT_EQ(exit.size(), QSize(104, 44));
  // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A centred pair takes
  // 104 + 24 + 104 = 232 px and starts at (1000 - 232) / 2 = 384; the left button then ends at 487
  // and the right one starts at 512, so 512 - 487 - 1 = 24.
  EXPECT_EQ(exit.left() - ignore.right() - 1, 24);
  EXPECT_EQ(ignore.top(), exit.top());
  // With those positions the right button ends at 615, and (384 + 615) / 2 = 499.
  EXPECT_NEAR((ignore.left() + exit.right()) / 2, 500, 2);
  EXPECT_GT(ignore.top(), picture.bottom());
  // The primary button is filled; the outlined one shows the page inside its border.
  const qsizetype area = 104 * 44;
  // The area is 4576 pixels. The filled button needs more than 2745 blue ones, while the outlined
  // button must stay below 457, which leaves room for a blue border and text.
  EXPECT_GT(countPixels(shot.picture, isExceptionBlue, exit), area * 6 / 10) << "the exit button is not filled";
  EXPECT_LT(countPixels(shot.picture, isExceptionBlue, ignore), area / 10);
  EXPECT_GT(countPixels(shot.picture, isExceptionInk, ignore), 200) << "the ignore button's border and text are not drawn";
  // Insetting by 4 px leaves 96 x 36 = 3456 pixels, of which more than 1525 must be nearly white,
  // so a button filled with another colour would fail too.
  EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return nearColor(p, kExceptionPage, 4); }, ignore.adjusted(4, 4, -4, -4)),
            area / 3);
}

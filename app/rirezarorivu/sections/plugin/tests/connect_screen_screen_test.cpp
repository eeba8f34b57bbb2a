// The connect screen's step views photographed under a virtual display, light and dark: each
// picture must show its parts whole, inked and in place (a blank or cut picture fails).

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using Shot = vn::test::SceneShot;

// The scene fixes its window at this size, and its report gives rectangles relative to that
// window. The same rectangle therefore serves to check the size of a picture and to tell whether a
// part is cut off.
const QRect kWindow(0, 0, 1000, 640);
// How long a picture stays the same before it counts as drawn whole.
constexpr qint64 kSettledMs = 500;

// Text-like pixels: far from both the light and the dark page.
bool isInk(QRgb pixel, bool dark) { return dark ? qGray(pixel) > 150 : qGray(pixel) < 110; }

// Hidden and empty labels are already left out by the scene, so a text found here was on show when
// the report was made.
QStringList texts(const QJsonObject& report) {
  QStringList all;
  for (const QJsonValue& value : report.value(u"texts"_s).toArray()) all << value.toString();
  return all;
}

class ConnectScreenScreenTest : public ::testing::Test {
 protected:
  // The security check's page comes from the back-end stand-in, as the client pages' host.
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                     _dir->path(), QStringList{u"web=https"_s});
    const QString web = _standin->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"client_web/host"_s, web}, {u"web_pages/bridge_hosts"_s, web},
                                     {u"backend/trusted_roots"_s, _standin->caPem()}}));
  }
  static void TearDownTestSuite() {
    // The variable goes first, then the process, then the folder it was given: the reverse of the
    // order in which they are needed.
    qunsetenv("VN_INSTALL_SETTINGS");
    _standin.reset();
    _dir.reset();
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  vn::test::VirtualDisplay display;

  // The scene splits this state at the dash, "countdown-dark" becoming the view "countdown" and
  // the theme "dark", so a view name must not contain a dash itself. The state also ends the
  // picture's label, which keeps views and themes apart.
  Shot photograph(const QString& view, bool dark) {
    const QString state = view + (dark ? u"-dark"_s : u"-light"_s);
    // Ready once its words are inked; a view whose few words are a light grey never has that many
    // ink pixels, so it is ready once it shows more than its page and has stayed the same a while.
    struct Settling {
      QImage last;
      QElapsedTimer same;
    };
    // The check below runs once per picture and must remember the one before. Shared ownership
    // lets a non-mutable lambda change that memory, and copies of the lambda go on using the same
    // one.
    const auto settling = std::make_shared<Settling>();
    return vn::test::photographScene(
        display, QString::fromUtf8(VN_CONNECT_SCREEN_SCENE_PATH), "VN_CONNECT_SCREEN_SCENE_STATE", state,
        u"vn-connect-screen-scene"_s,
        [dark, settling](const QImage& picture) {
          if (countPixels(picture, [dark](QRgb p) { return isInk(p, dark); }) > 400) return true;
          // On the first call the remembered picture is null and so differs, which starts the
          // timer before elapsed() is ever read. Any later change, such as a countdown tick,
          // starts the wait again.
          if (picture != settling->last) {
            settling->last = picture;
            settling->same.start();
            return false;
          }
          if (settling->same.elapsed() < kSettledMs) return false;
          // The fallback asks for more than 400 pixels that stand out from the picture's commonest
          // colour. Without it a blank page that stays still for 500 ms would pass as ready.
          const QRgb page = vn::test::dominantColor(picture);
          return countPixels(picture, [page](QRgb p) { return !vn::test::nearColor(p, page, 40); }) > 400;
        },
        u"ConnectScreenScreenTest_"_s + state);
  }
  // The report's part `name` lies whole inside the window and is inked.
  void expectInked(const Shot& shot, const QString& name, bool dark, qsizetype atLeast) {
    // A failed ASSERT leaves just this helper, not the test that called it, so the checks after
    // the call still run.
    ASSERT_TRUE(shot.report.contains(name)) << name.toStdString() << " is not shown";
    const QRect part = rectFromReport(shot.report.value(name).toObject());
    EXPECT_TRUE(kWindow.contains(part)) << name.toStdString() << " is cut";
    // Drawn: pixels far from the part's own ground (text, icons, the field's frame).
    Q_UNUSED(dark)
    const QRgb ground = vn::test::dominantColor(shot.picture, part);
    // The ground is the commonest colour inside the part, not that of the window, so a filled box
    // or button is judged by what is drawn on it. The count must exceed atLeast; reaching it is
    // not enough.
    EXPECT_GT(countPixels(shot.picture, [ground](QRgb p) { return !vn::test::nearColor(p, ground, 40); }, part),
              atLeast)
        << name.toStdString() << " is blank";
  }
  // A step view, light and dark: its texts shown and its part whole and inked.
  template <class View>
  void checkStepView(const View& v) {
    // This is a template because the view table's struct is declared further down. It needs the
    // fields view, shown, partSize and ink.
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(QString(v.view + (dark ? u" dark"_s : u" light"_s)).toStdString());
      const Shot shot = photograph(v.view, dark);
      ASSERT_EQ(shot.picture.size(), kWindow.size());
      QStringList shown;
      for (const QJsonValue& value : shot.report.value(u"texts"_s).toArray()) shown << value.toString();
      // The texts must be among those shown; others may be there as well. On failure the message
      // lists what was shown instead.
      for (const QString& text : v.shown) EXPECT_TRUE(shown.contains(text)) << shown.join(u" | "_s).toStdString();
      expectInked(shot, u"part"_s, dark, v.ink);
      const QRect part = rectFromReport(shot.report.value(u"part"_s).toObject());
      // A default QSize is -1 x -1 and counts as empty, which means no fixed size is expected. The
      // "failed" view is the exception: its width is fixed at 330 while the height may grow from
      // 120.
      if (!v.partSize.isEmpty()) {
        EXPECT_EQ(part.size(), v.partSize);
      } else if (v.view == u"failed"_s) {
        EXPECT_EQ(part.width(), 330);
        EXPECT_GE(part.height(), 120);
      }
    }
  }
  // Neighbouring pixels of a band far from any step view differ little: a blurred picture.
  static int largestStep(const QImage& picture, int y) {
    // The loop starts at 1 because each pixel is compared with its left neighbour. It reads 1000
    // columns without asking the picture, so callers check the picture's size first.
    int largest = 0;
    for (int x = 1; x < 1000; ++x) {
      const int step = std::abs(qGray(picture.pixel(x, y)) - qGray(picture.pixel(x - 1, y)));
      largest = std::max(largest, step);
    }
    return largest;
  }
};

TEST_F(ConnectScreenScreenTest, TheDeviceIdWaitCountsDownOverTheBlurredBackgroundLightAndDark) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const Shot shot = photograph(u"countdown"_s, dark);
    ASSERT_EQ(shot.picture.size(), kWindow.size());
    EXPECT_TRUE(shot.report.value(u"picture"_s).toBool()) << "the background picture did not load";
    // Only the start is compared, since the seconds that follow the bracket depend on when the
    // picture was taken.
    EXPECT_TRUE(shot.report.value(u"status"_s).toString().startsWith(u"Request sent, waiting for acceptance（"_s));
    expectInked(shot, u"codeField"_s, dark, 50);
    expectInked(shot, u"cancel"_s, dark, 20);
    EXPECT_TRUE(texts(shot.report).contains(u"Cancel Connection"_s));
    // The picture shows through (not the bare page), softened: no hard band edges at the top.
    const QRgb corner = shot.picture.pixel(8, 8);
    // The scene's picture has a diagonal gradient with dark bands, so the two top corners differ,
    // while a bare page would give the same colour in both.
    EXPECT_NE(corner, shot.picture.pixel(992, 8)) << "no picture behind the step";
    // In the source picture the first band's edge falls between a grey of 32 and one of about 114,
    // a step of some 80. A limit of 20 between neighbours therefore fails on the unblurred
    // picture.
    EXPECT_LT(largestStep(shot.picture, 20), 20) << "the background is not blurred";
  }
}

TEST_F(ConnectScreenScreenTest, WithoutAPictureThePageShowsThroughTheLoadingView) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot shot = photograph(u"plain"_s, false);
  ASSERT_EQ(shot.picture.size(), kWindow.size());
  EXPECT_FALSE(shot.report.value(u"picture"_s).toBool());
  EXPECT_EQ(shot.report.value(u"status"_s).toString(), u"Establishing remote connection..."_s);
  const QRgb page = shot.picture.pixel(4, 4);
  // The scene puts this view's step at y = 96, so the top 80 rows must be the page and nothing
  // else. The comparison is exact: one differing pixel fails.
  EXPECT_EQ(countPixels(shot.picture, [page](QRgb p) { return p != page; }, QRect(0, 0, 1000, 80)), 0)
      << "something covers the page above the step";
  // This view reports no "part", so the whole step is checked for ink.
  expectInked(shot, u"step"_s, false, 200);
}

TEST_F(ConnectScreenScreenTest, TheSecondLoginQuestionAndTheFirstFrameWait) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const Shot second = photograph(u"second"_s, false);
  ASSERT_EQ(second.picture.size(), kWindow.size());
  expectInked(second, u"step"_s, false, 300);
  const QStringList shown = texts(second.report);
  EXPECT_TRUE(shown.contains(
      u"Another system user is logged in. Continuing will log out their session. Proceed?"_s))
      << shown.join(u" | "_s).toStdString();

  const Shot entering = photograph(u"entering"_s, true);
  ASSERT_EQ(entering.picture.size(), kWindow.size());
  EXPECT_EQ(entering.report.value(u"status"_s).toString(), u"Entering remote desktop..."_s);
  expectInked(entering, u"step"_s, true, 100);
}

TEST_F(ConnectScreenScreenTest, TheUploadLogLineAndTheAdCardLightAndDark) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const Shot shot = photograph(u"uploadAd"_s, dark);
    ASSERT_EQ(shot.picture.size(), kWindow.size());
    expectInked(shot, u"upload"_s, dark, 100);
    ASSERT_TRUE(shot.report.contains(u"card"_s));
    const QRect card = rectFromReport(shot.report.value(u"card"_s).toObject());
    // QRect counts its last pixel as inside, hence the -1 below: 16 free columns on the right put
    // the card's last column at 983, and 20 free rows put its last row at 619.
    EXPECT_EQ(card.size(), QSize(280, 152));
    EXPECT_EQ(card.right(), 1000 - 16 - 1);
    EXPECT_EQ(card.bottom(), 640 - 20 - 1);
    // The card's own colour fills it.
    EXPECT_GT(countPixels(shot.picture, [](QRgb p) { return vn::test::nearColor(p, qRgb(0x37, 0x73, 0xF5), 12); },
                          card),
              280 * 152 / 2);
  }
}

QStringList buttons(const QJsonObject& report) {
  QStringList all;
  for (const QJsonValue& value : report.value(u"buttons"_s).toArray()) all << value.toString();
  return all;
}

// One row of the table below: the view's name as the scene knows it, texts that must be shown, the
// size of the reported part and the number of inked pixels that part must exceed.
struct StepView {
  QString view;
  QStringList shown;
  QSize partSize;  // empty: any size
  qsizetype ink;
};

// The capture reasons box is 330 wide and at least 120 high; the others have their fixed sizes.
const QList<StepView>& stepViews() {
  // The order matters: the tests below take the first three rows as the failure views and the rest
  // as the other group. A new failure view belongs among the first three, with the split moved to
  // match.
  static const QList<StepView> views = {
      {u"failed"_s, {u"Capture stopped, connection disconnected"_s, u"(Error:-30002)"_s, u"Possible reasons"_s,
                     u"Cancel Connection"_s}, QSize(), 300},
      {u"code"_s, {u"Send request"_s, u"Wrong code, 3 attempts left"_s, u"Cancel Connection"_s}, QSize(), 50},
      {u"captcha"_s, {u"Your current environment is abnormal, please complete security verification"_s},
       QSize(360, 38), 40},
      {u"account"_s, {u"Remember Password"_s, u"Switch"_s}, QSize(), 50},
      {u"visit"_s, {u"Incorrect access password"_s, u"Remember Password"_s}, QSize(), 50},
      {u"help"_s, {u"Password-free verification failed"_s, u"Try:"_s}, QSize(430, 118), 300},
      {u"start"_s, {}, QSize(80, 80), 300},
      {u"retry"_s, {u"Connection interrupted, retrying..."_s, u"Possible reasons"_s}, QSize(330, 117), 300},
  };
  return views;
}

TEST_F(ConnectScreenScreenTest, TheFailureViewsLightAndDark) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // A failed ASSERT inside checkStepView ends that view, and this loop goes on to the next one.
  for (const StepView& v : stepViews().mid(0, 3)) checkStepView(v);
}

TEST_F(ConnectScreenScreenTest, TheLoginAuthorisationHelpAndReconnectViewsLightAndDark) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const StepView& v : stepViews().mid(3)) checkStepView(v);
}

TEST_F(ConnectScreenScreenTest, AnAuthorisationRequestWaitsOverTheBottomBarLightAndDark) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const Shot shot = photograph(u"waiting"_s, dark);
    ASSERT_EQ(shot.picture.size(), kWindow.size());
    const QStringList shown = texts(shot.report);
    EXPECT_TRUE(shown.contains(u"Authorize on authorized controller"_s)) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(shown.contains(u"Cancel Connection"_s));
    EXPECT_TRUE(shown.contains(u"1. Ensure controller: PC V16.3+, mobile V15.5.2+"_s));
    EXPECT_TRUE(shown.contains(u"Learn more help >>"_s));
    // The assertion also guards first() on the next line, which must not be called on an empty
    // list.
    ASSERT_EQ(buttons(shot.report).size(), 1);
    // The scene taps the main button before the window is shown, so the request is already sent
    // and the button counts down to sending again.
    EXPECT_TRUE(buttons(shot.report).first().startsWith(u"Send again（"_s)) << buttons(shot.report).first().toStdString();
    ASSERT_TRUE(shot.report.contains(u"bottom"_s));
    const QRect bottom = rectFromReport(shot.report.value(u"bottom"_s).toObject());
    // The scene asks for a box 560 wide and 88 high with 24 free below it, so its last row is 640
    // - 24 - 1 = 615.
    EXPECT_EQ(bottom.size(), QSize(560, 88));
    EXPECT_EQ(bottom.bottom(), 640 - 24 - 1);
    expectInked(shot, u"bottom"_s, dark, 200);
    expectInked(shot, u"step"_s, dark, 300);
  }
}

}  // namespace

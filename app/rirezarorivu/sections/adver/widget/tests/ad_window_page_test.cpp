// The page of an ad window, built from the window's start arguments in a sub-window engine whose
// window messages a fake host records: the pop-up's "do not remind" bar and its deadline, the
// right window's close button, a click handed to the main window (or a sign-in asked for) and
// start arguments that do not read.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ad_window_page.h"
#include "checkbox/pexa_checkbox.h"
#include "close_icon_btn.h"
#include "wait_until.h"
#include "window_test_fixture.h"

#include <QtWidgets/QLabel>

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::cborMap;

namespace {

// Start arguments of a pop-up ad window. The ids come in mixed forms on purpose of the checks
// below: positionId is the string "3" while mediaId is the integer 12, and a click has to report
// both as integers. The default landing page needs no account; the sign-in test passes one that
// does.
QCborMap popupArgs(const QString& landing = u"https://127.0.0.1:18443/landing"_s) {
  return cborMap(u"rootType"_s, u"advertising"_s, u"keyCode"_s, u"Advertising"_s, u"windowId"_s, u"6"_s,
                 u"picUrl"_s, u"images/none.png"_s, u"trackUrl"_s, u"https://127.0.0.1:18443/ad-track/1"_s,
                 u"landingUrl"_s, landing, u"mediaId"_s, 12, u"positionId"_s, u"3"_s, u"bannerId"_s, 4,
                 u"userId"_s, u"300001"_s, u"adType"_s, u"VN_UIKIT_STARTUP_POP"_s, u"advertisementId"_s, 71);
}

class AdWindowPageTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeSubWindow(u"6"_s);
    // The answer reads signedIn when a call arrives, not when it is installed, so a test may
    // change the flag any time before its click. Every other method gets a CBOR null.
    host.answer = [this](const FakeMultiWindow::Call& call) -> QCborValue {
      if (call.method == u"accountIsLogined") return signedIn;
      return QCborValue(QCborValue::Null);
    };
  }
  AdWidget::Options options(QCborMap args) {
    AdWidget::Options o;
    o.args = std::move(args);
    // Closing is only counted, so the page stays alive and can still be inspected after it has
    // asked to close.
    o.closeWindow = [this] { ++closes; };
    return o;
  }
  // Gives the arguments of the recorded calls of one method, in the order they were made.
  // Arguments that are no map become an empty map, so the size still counts every call.
  QList<QCborMap> sent(const QString& method) const {
    QList<QCborMap> found;
    for (const FakeMultiWindow::Call& call : host.calls) {
      if (call.method == method) found << call.arguments.toMap();
    }
    return found;
  }
  static void clickCloseLink(AdWindowPage& page) {
    auto* link = page.findChild<QLabel*>(u"adCloseLink"_s);
    // A failed assertion here returns from this helper only; the calling test runs on and then
    // fails at its own count of closes.
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
  }

  bool signedIn = true;
  int closes = 0;
};

}  // namespace

TEST_F(AdWindowPageTest, APopUpsBarSetsTheSevenDayDeadlineOnlyWhenTicked) {
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "ticked" : "not ticked");
    // The recorded calls and the counter belong to the fixture and outlive a turn of the loop, so
    // both are reset before the next page is built.
    host.calls.clear();
    closes = 0;
    AdWindowPage page(options(popupArgs()));
    page.resize(440, 240);
    page.show();
    EXPECT_FALSE(page.isHomeRightAd());
    EXPECT_EQ(page.findChild<CloseIconBtn*>(u"adClose"_s), nullptr) << "a pop-up closes with its bar";
    QWidget* bar = page.findChild<QWidget*>(u"adCloseBar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry().top(), 8);
    // QRect::right() is the last column inside the rectangle, hence the extra 1: in a page 440
    // wide a bar ending at column 431 leaves 440 - 431 - 1 = 8.
    EXPECT_EQ(page.width() - bar->geometry().right() - 1, 8);
    EXPECT_EQ(bar->height(), 30);
    if (ticked) {
      auto* box = page.findChild<PexaCheckbox*>(u"adNotRemind"_s);
      ASSERT_NE(box, nullptr);
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      EXPECT_TRUE(page.noRemind());
      EXPECT_TRUE(box->options().value);
    }
    clickCloseLink(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
    const QList<QCborMap> deadline = sent(u"setAdverDeadLine"_s);
    if (ticked) {
      // Asserted rather than expected, because first() on an empty list is not allowed.
      ASSERT_EQ(deadline.size(), 1);
      EXPECT_EQ(deadline.first().value(u"adKey"_s).toString(), u"VN_UIKIT_STARTUP_POP"_s);
      EXPECT_EQ(deadline.first().value(u"day"_s).toInteger(), 7);
    } else {
      EXPECT_TRUE(deadline.isEmpty());
    }
    EXPECT_TRUE(sent(u"handleClickAdv"_s).isEmpty()) << "closing is no click";
  }
}

TEST_F(AdWindowPageTest, TheRightWindowClosesWithItsButton14FromTheTopAnd8FromTheRight) {
  QCborMap args = popupArgs();
  // Inserting a key that is already there replaces its value, so these arguments differ from the
  // pop-up's in rootType and adType alone.
  args.insert(u"rootType"_s, u"homeRightAd"_s);
  args.insert(u"adType"_s, u"VN_UIKIT_HOMEPAGE_RIGHT"_s);
  AdWindowPage page(options(args));
  page.resize(220, 640);
  page.show();
  EXPECT_TRUE(page.isHomeRightAd());
  EXPECT_EQ(page.findChild<QWidget*>(u"adCloseBar"_s), nullptr);
  auto* close = page.findChild<CloseIconBtn*>(u"adClose"_s);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->geometry().top(), 14);
  EXPECT_EQ(page.width() - close->geometry().right() - 1, 8);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(sent(u"setAdverDeadLine"_s).isEmpty());
}

TEST_F(AdWindowPageTest, AClickGoesToTheMainWindowThenTheNextAdOrTheWindowsClose) {
  for (const bool withNext : {false, true}) {
    SCOPED_TRACE(withNext ? "next ad" : "closes");
    host.calls.clear();
    closes = 0;
    int nexts = 0;
    AdWidget::Options o = options(popupArgs());
    // The callback has to be set before the options are moved into the page. It refers to nexts,
    // which is declared before the page and so outlives it.
    if (withNext) o.onSubWindowClickPicCallBack = [&nexts] { ++nexts; };
    AdWindowPage page(std::move(o));
    page.resize(440, 240);
    page.show();
    // The point lies clear of the close bar, which covers rows 8 to 37 (top 8, height 30), so the
    // press lands on the ad itself.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(100, 150));
    ASSERT_TRUE(vn::test::waitUntil([&] { return !sent(u"handleClickAdv"_s).isEmpty(); }));
    const QCborMap click = sent(u"handleClickAdv"_s).first();
    EXPECT_EQ(click.value(u"mediaId"_s).toInteger(), 12);
    // toInteger() gives 0 for a string, so a 3 here shows that the page turned the "3" of its
    // start arguments into a number.
    EXPECT_EQ(click.value(u"positionId"_s).toInteger(), 3);
    EXPECT_EQ(click.value(u"advertisementId"_s).toInteger(), 71);
    EXPECT_EQ(click.value(u"trackUrl"_s).toString(), u"https://127.0.0.1:18443/ad-track/1"_s);
    EXPECT_TRUE(click.value(u"mainWindowShow"_s).toBool());
    // Waits for whichever of the two ends the click; the next two lines tell which it was. Should
    // both run before the sum is looked at, it is 2 and the wait fails.
    ASSERT_TRUE(vn::test::waitUntil([&] { return closes + nexts == 1; }));
    EXPECT_EQ(nexts, withNext ? 1 : 0);
    EXPECT_EQ(closes, withNext ? 0 : 1);
    EXPECT_TRUE(sent(u"accountIsLogined"_s).isEmpty()) << "an ad that needs no account asks nothing";
  }
}

TEST_F(AdWindowPageTest, ASignedOutClickOnAnAdThatNeedsAnAccountAsksTheMainWindowForTheSignIn) {
  signedIn = false;
  AdWindowPage page(options(popupArgs(u"vncc://device?from=ad"_s)));
  page.resize(440, 240);
  page.show();
  QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(100, 150));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !sent(u"openLoginPage"_s).isEmpty(); }));
  EXPECT_EQ(sent(u"openLoginPage"_s).first().value(u"advertisementId"_s).toInteger(), 71);
  // The sign-in request carries the ad's fields but not the mainWindowShow flag that a handed-over
  // click has.
  EXPECT_FALSE(sent(u"openLoginPage"_s).first().contains(u"mainWindowShow"_s));
  // The window closes after asking for the sign-in too. Waiting for that first lets the click run
  // to its end before the check that no handleClickAdv was sent.
  ASSERT_TRUE(vn::test::waitUntil([&] { return closes == 1; }));
  EXPECT_TRUE(sent(u"handleClickAdv"_s).isEmpty());
}

TEST_F(AdWindowPageTest, StartArgumentsThatDoNotReadGiveAnEmptyAdAndNoCrash) {
  // The first case has no keys at all; the second has values of the wrong kind: letters and a map
  // for ids, numbers for the picture's address and the rootType.
  for (const QCborMap& args : {QCborMap{}, cborMap(u"mediaId"_s, u"x"_s, u"advertisementId"_s, QCborMap{},
                                                    u"picUrl"_s, 5, u"rootType"_s, 7)}) {
    AdWindowPage page(options(args));
    page.resize(440, 240);
    page.show();
    // The fallback of -1 tells an unset mediaId from one that holds 0: only the latter passes.
    EXPECT_EQ(page.ad().mediaId.value_or(-1), 0);
    EXPECT_EQ(page.ad().advertisementId, 0);
    EXPECT_FALSE(page.isHomeRightAd());
    // Ties the picture widget to the address the page has read: it exists exactly when that
    // address is not empty, whichever way the number 5 was taken.
    EXPECT_EQ(page.findChild<QWidget*>(u"adPicture"_s) != nullptr, !page.ad().mediaUrl.value_or(QString()).isEmpty());
  }
}

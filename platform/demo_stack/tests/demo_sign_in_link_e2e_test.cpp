// The sign-in page as a user meets it when the local service is slow to come up: the stand-in
// service holds the app's link, the user opens the sign-in page and types the account and the
// first part of the password; the link comes up and the service hands over this device's
// identity, on which the app loads the page again. The new page holds what was typed with the
// focus in the password, so the user types the rest of it, presses Enter and is signed in at the
// first try.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QThread>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>
#include <optional>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// The service's message that its keys, and with them this device's identity, are ready.
constexpr int kIdentityReady = 1562;

class DemoSignInLinkE2eTest : public vn::test::DemoSessionTest {
 protected:
  QString consoleTail() const { return DemoAppTest::consoleTail(300); }
};

TEST_F(DemoSignInLinkE2eTest, WhatWasTypedBeforeTheServiceLinkCameUpStaysInTheForm) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_GE(password.size(), 4);
  // The service takes the app's connection but does not greet it: the link stays down.
  ASSERT_TRUE(serviceCommand({{u"cmd"_s, u"refuse"_s}, {u"on"_s, true}}).value(u"ok"_s).toBool());
  ASSERT_NO_FATAL_FAILURE(openApp());

  // The home page's rail entry opens the sign-in page (a first start may open it by itself).
  std::optional<ShownText> signInEntry;
  ASSERT_TRUE(waitUntil(
      [&] {
        if (backendLogged("\"historyAccounts\"")) return true;
        const QList<ShownText> texts = shownTexts();
        signInEntry = find(texts, u"Login/Register"_s);
        if (!signInEntry) signInEntry = find(texts, u"登录/注册"_s);
        return signInEntry.has_value() && mainWindow().first != 0;
      },
      90000))
      << consoleTail().toStdString();
  if (!backendLogged("\"historyAccounts\"")) {
    click(signInEntry->area.center());
    ASSERT_TRUE(waitUntil([&] { return backendLogged("\"historyAccounts\""); }, 90000)) << consoleTail().toStdString();
  }
  ASSERT_FALSE(consoleHas("native-rpcclient clientstatus 1")) << "the service link came up although it was held";
  // The page asks for the saved accounts before it is drawn; on a busy machine keys typed while the
  // page still loads land nowhere. The form shows on the page's light background.
  ASSERT_TRUE(waitUntil(
      [&] {
        const QImage shot = mainWindow().second;
        return !shot.isNull() && shot.width() > 590 && shot.height() > 100 && qGray(shot.pixel(590, 100)) > 200;
      },
      60000))
      << "the sign-in page was not drawn (the window: "
      << vn::test::saveScreen(mainWindow().second, u"DemoSignInLinkE2eTest_notDrawn"_s).toStdString() << ")";

  // Typed as a keyboard types, into the focused window: the account, then half of the password.
  const QString mainId = QString::number(mainWindowId());
  const QString firstPart = password.left(password.size() / 2);
  const QString rest = password.mid(firstPart.size());
  // A click on the page and Tab put the cursor in the account field, whose frame then shows the
  // focus colour; on a busy machine the page's own process may not have taken them yet.
  const auto accountFocused = [&] {
    const QImage shot = mainWindow().second;
    if (shot.isNull() || shot.width() <= 590 || shot.height() <= 170) return false;
    for (int y = 160; y <= 170; ++y) {
      const QColor frame = shot.pixelColor(590, y);
      if (frame.red() > 180 && frame.blue() < 120 && frame.red() - frame.blue() > 80) return true;
    }
    return false;
  };
  bool focused = false;
  for (int attempt = 0; attempt < 5 && !focused; ++attempt) {
    click(QPoint(590, 610));
    ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
    focused = waitUntil(accountFocused, 3000);
  }
  ASSERT_TRUE(focused) << "the account field never took the cursor (the window: "
                       << vn::test::saveScreen(mainWindow().second, u"DemoSignInLinkE2eTest_noFocus"_s).toStdString()
                       << ")";
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"demo"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, firstPart}), 0);
  // Keys reach the page's own process in their time, and on a busy machine the last of them were
  // still on their way when the link came up: the page loaded again had never had them, as it
  // never has a key pressed in that instant, and the rest of the password went into the account.
  // The user sees a dot for each key typed into the password before the link comes up. A dot is a
  // dark run a few pixels wide along the row through the dots' middle (the caret is one wide).
  const auto passwordDots = [&] {
    const QImage shot = mainWindow().second;
    if (shot.isNull() || shot.width() <= 700 || shot.height() <= 246) return -1;
    int most = 0;
    for (int y = 228; y <= 244; ++y) {
      int dots = 0;
      int run = 0;
      for (int x = 420; x <= 701; ++x) {
        const bool dark = x <= 700 && qGray(shot.pixel(x, y)) < 110;
        if (dark) {
          ++run;
        } else {
          dots += run >= 3 ? 1 : 0;
          run = 0;
        }
      }
      most = std::max(most, dots);
    }
    return most;
  };
  ASSERT_TRUE(waitUntil([&] { return passwordDots() == firstPart.size(); }, 30000))
      << "the password did not show a dot for each of its " << firstPart.size() << " keys typed, but "
      << passwordDots() << " (the window: "
      << vn::test::saveScreen(mainWindow().second, u"DemoSignInLinkE2eTest_noDots"_s).toStdString() << ")";
  vn::test::saveScreen(mainWindow().second, u"DemoSignInLinkE2eTest_typed"_s);

  // The link comes up under the typing with this device's identity; the page is loaded again.
  const qsizetype pagesBefore = backendCount(kSignInPageReported);
  ASSERT_TRUE(serviceCommand({{u"cmd"_s, u"refuse"_s}, {u"on"_s, false}}).value(u"ok"_s).toBool());
  ASSERT_TRUE(waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000))
      << "the service link did not come up; " << consoleTail().toStdString();
  const QJsonObject posted =
      serviceCommand({{u"cmd"_s, u"post"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, kIdentityReady},
                      {u"items"_s, QJsonArray{}}});
  ASSERT_TRUE(posted.value(u"ok"_s).toBool()) << QJsonDocument(posted).toJson().toStdString();
  ASSERT_TRUE(waitUntil([&] { return backendCount(kSignInPageReported) > pagesBefore; }, 60000))
      << "the sign-in page was not loaded again as the link came up; " << consoleTail().toStdString();
  // The page reports itself after its form is filled in; a moment for it to be drawn.
  QThread::msleep(800);
  vn::test::saveScreen(mainWindow().second, u"DemoSignInLinkE2eTest_loadedAgain"_s);
  EXPECT_EQ(xdotoolOutput({u"getwindowfocus"_s}).trimmed(), mainId) << "the keyboard left the main window";

  // The user goes on typing where the cursor was.
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, rest}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  const bool signedIn = waitUntil([&] { return consoleHas("\"event\":\"loginSuccess\""); }, 45000);
  EXPECT_TRUE(signedIn) << "the form lost what was typed before the link came up (the window: "
                        << vn::test::saveScreen(mainWindow().second, u"DemoSignInLinkE2eTest_notSignedIn"_s)
                               .toStdString()
                        << "); " << consoleTail().toStdString();
  EXPECT_EQ(backendCount(kSignInRefused), 0) << "the back end had a sign-in of a form typed in part";
  EXPECT_EQ(backendCount("\"accepted\":true,\"login\":\"demo\""), 1);
}

}  // namespace

// The hardware tab on real data: the app on the demo stack under a virtual display, signed in to the
// demo account through its sign-in page; the rail's Hardware entry clicked as a user clicks it. The
// grid lists the account's sockets and power strips from the stack's device simulator, enabled ones
// first; the study socket's card opens its detail panel beside the list, whose power button follows
// the socket switched at the device itself (pushed by the back end, no reload), and a second tap
// closes it; the show-type toggle turns the grid into the table. Texts are looked up by what they say, not by
// the widgets that show them.

#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoHardwareE2eTest : public vn::test::DemoAppTest {
 protected:
  // The first text saying exactly one of `wanted` (English or Chinese).
  static std::optional<ShownText> exactly(const QList<ShownText>& texts, std::initializer_list<QString> wanted) {
    for (const ShownText& shown : texts) {
      for (const QString& text : wanted) {
        if (shown.text == text) return shown;
      }
    }
    return std::nullopt;
  }
  // Pixels of `picture` inside `area` in the blue the power button is filled with while on.
  static int brandBluePixels(const QImage& picture, const QRect& area) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(rgb.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      for (int x = inside.left(); x <= inside.right(); ++x) count += rgb.pixel(x, y) == kBrandBlue ? 1 : 0;
    }
    return count;
  }
  static constexpr QRgb kBrandBlue = 0xFF3773F5;
  static int countOf(const QList<ShownText>& texts, const QString& wanted) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const ShownText& t) { return t.text == wanted; }));
  }
};

TEST_F(DemoHardwareE2eTest, TheTabListsTheDemoDevicesOpensTheStudySocketsPanelFollowsASwitchAtTheDeviceAndTurnsToTheTable) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  // The rail's entry, once the account's hosts are in; a click that lands while the page still
  // settles is given again, as a user gives it.
  std::optional<ShownText> entry;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        entry = exactly(shownTexts(), {u"Hardware"_s, u"硬件"_s});
        return entry.has_value() && backendLogged("remotes");
      },
      60000))
      << "no Hardware entry: " << joined(shownTexts()).toStdString();
  // The account's device list may already be asked for at the sign-in (the host list shows the
  // device bound to each host), so the page's own title tells that the click landed.
  const auto pageShown = [&] { return exactly(shownTexts(), {u"All Hardware"_s, u"全部硬件"_s}).has_value(); };
  for (int attempt = 0; attempt < 4 && !pageShown(); ++attempt) {
    click(entry->area.center());
    vn::test::waitUntil(pageShown, 10000);
  }

  // The all tab: the four sockets and strips, enabled ones first, in the grid's reading order.
  const QStringList sockets{u"Office power strip 办公室排插"_s, u"机房 PDU A1"_s, u"书房插座 Study socket"_s,
                            u"门店插座 Store socket"_s};
  QList<ShownText> texts;
  const bool listed = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return std::all_of(sockets.begin(), sockets.end(), [&](const QString& name) { return countOf(texts, name) > 0; });
      },
      60000);
  vn::test::saveScreen(mainWindow().second, u"DemoHardwareE2eTest_grid"_s);
  ASSERT_TRUE(listed) << "the grid does not list the demo devices: " << joined(texts).toStdString() << "\n"
                      << [&] {
                           QStringList lines;
                           for (const QString& line : consoleTail(4000).split(u'\n')) {
                             if (line.contains(u"navigat"_s, Qt::CaseInsensitive) || line.contains(u"index"_s) ||
                                 line.contains(u"hardware"_s, Qt::CaseInsensitive) || line.contains(u"router"_s) ||
                                 line.contains(u"error"_s, Qt::CaseInsensitive))
                               lines << line;
                           }
                           return lines.join(u'\n');
                         }().toStdString();
  EXPECT_TRUE(backendLogged("/wakeup/devices"));
  EXPECT_TRUE(exactly(texts, {u"All Hardware"_s, u"全部硬件"_s}).has_value()) << joined(texts).toStdString();
  QList<ShownText> cards;
  for (const QString& name : sockets) cards << *exactly(texts, {name});
  std::stable_sort(cards.begin(), cards.end(), [](const ShownText& a, const ShownText& b) {
    return a.area.top() != b.area.top() ? a.area.top() < b.area.top() : a.area.left() < b.area.left();
  });
  QStringList order;
  for (const ShownText& card : cards) order << card.text;
  EXPECT_EQ(order, sockets);
  EXPECT_EQ(countOf(texts, u"V4Uzi"_s), 0) << "a box outside the all tab";

  // The study socket's detail stands beside the list, titled with its name.
  const ShownText study = *exactly(texts, {u"书房插座 Study socket"_s});
  click(study.area.center());
  const bool opened = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return countOf(texts, study.text) >= 2;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoHardwareE2eTest_panel"_s);
  ASSERT_TRUE(opened) << "no detail panel of the study socket: " << joined(texts).toStdString();
  // The list narrows to make room, so the card moves too: the title is the rightmost of the two.
  QList<ShownText> named;
  for (const ShownText& shown : texts) {
    if (shown.text == study.text) named << shown;
  }
  std::sort(named.begin(), named.end(), [](const ShownText& a, const ShownText& b) { return a.area.left() < b.area.left(); });
  EXPECT_GT(named.last().area.left(), named.first().area.right()) << "the panel stands beside the list";

  // The socket switched at the device: the simulator pushes the switch, and the panel's power
  // button turns to the brand blue it is painted in while on, without a reload of the list or of
  // the socket's state. The panel takes pushes once it holds the socket's state; a press that came
  // before is pressed again, as a user at the device would.
  const QRect panel(named.last().area.left() - 40, named.last().area.top(), 10000, 10000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("get_plug_status"); }, 30000))
      << "the panel did not ask for the socket's state";
  const int offBlue = brandBluePixels(mainWindow().second, panel);
  const qsizetype listLoads = backendCount("/wakeup/devices");
  const qsizetype stateLoads = backendCount("get_plug_status");
  const auto pressAtTheDevice = [&](const QString& state, const std::function<bool(int)>& shown) {
    for (int press = 0; press < 3; ++press) {
      const ScriptRun run = script(u"demo-stack"_s, {u"hardware"_s, u"switch"_s, u"H4B2A0007001"_s, u"0"_s, state});
      EXPECT_EQ(run.code, 0) << run.err.toStdString();
      if (vn::test::waitUntil([&] { return shown(brandBluePixels(mainWindow().second, panel)); }, 10000)) return true;
    }
    return false;
  };
  // The button is a disc 64 pixels across.
  const bool turnedOn = pressAtTheDevice(u"on"_s, [&](int blue) { return blue - offBlue > 2000; });
  vn::test::saveScreen(mainWindow().second, u"DemoHardwareE2eTest_pushedOn"_s);
  ASSERT_TRUE(turnedOn) << "the power button did not turn on: " << brandBluePixels(mainWindow().second, panel)
                        << " blue pixels against " << offBlue << "; " << consoleTail().toStdString();
  const bool turnedOff = pressAtTheDevice(u"off"_s, [&](int blue) { return blue - offBlue < 500; });
  ASSERT_TRUE(turnedOff) << "the power button stays on";
  EXPECT_EQ(backendCount("/wakeup/devices"), listLoads) << "the list was loaded again";
  EXPECT_EQ(backendCount("get_plug_status"), stateLoads) << "the socket's state was loaded again";
  const QList<ShownText> afterPush = shownTexts();
  EXPECT_EQ(countOf(afterPush, study.text), 2) << "the panel went: " << joined(afterPush).toStdString();

  // A tap on the selected card again closes the panel.
  const ShownText card = named.first();
  click(card.area.center());
  const bool closed = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return countOf(texts, study.text) == 1;
      },
      30000);
  ASSERT_TRUE(closed) << "the panel stays: " << joined(texts).toStdString();

  // The toggle right of the refresh link turns the grid into the table.
  const std::optional<ShownText> refresh = exactly(texts, {u"Refresh"_s, u"刷新"_s});
  ASSERT_TRUE(refresh.has_value()) << joined(texts).toStdString();
  click(QPoint(refresh->area.right() + 19, refresh->area.center().y()));
  const bool table = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        const std::optional<ShownText> header = find(texts, u", "_s);
        return header && ((header->text.contains(u"Remark"_s) && header->text.contains(u"Bound devices"_s)) ||
                          (header->text.contains(u"备注"_s) && header->text.contains(u"绑定设备"_s)));
      },
      30000);
  vn::test::saveScreen(mainWindow().second, u"DemoHardwareE2eTest_table"_s);
  ASSERT_TRUE(table) << "the table's columns are not shown: " << joined(texts).toStdString();
  for (const QString& name : sockets) EXPECT_GE(countOf(texts, name), 1) << name.toStdString();

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace

// The window-level hot keys of a tabbed session window, pressed from outside on a virtual display:
// the window holds the keyboard (its hook is on) and the keys reach the tab controller as its
// engine's keyboard messages. Alt+3 selects the third tab, titles the X window after it and shows
// it selected; Alt+4 with three tabs changes nothing; Alt held with 2 then 3 goes to tab 2, then 3.
// Full screen reaches the window's state. Each state is photographed.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tab_screen_test_helpers.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::rectFromReport;

namespace {

using tab_screen::closeAreaOf;
using tab_screen::isGlyphGrey;

class HotKeyScreenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    scene.kill();
    scene.waitForFinished(5000);
  }
  // Starts the scene; false when it did not report a hooked window.
  bool start(const QString& state = {}) {
    if (display.display().isEmpty()) return false;
    qputenv("VN_HOT_KEY_SCENE_STATE", state.toUtf8());
    report = display.startScene(scene, QString::fromUtf8(VN_HOT_KEY_SCENE_PATH));
    qunsetenv("VN_HOT_KEY_SCENE_STATE");
    if (!report.contains(u"tabs"_s)) return false;
    // The window carries the selected tab's title.
    return vn::test::waitUntil([&] { return !(windows = display.findWindows(u"Office PC"_s)).isEmpty(); }, 20000);
  }
  QString tool(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(display.environmentFor());
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
  void keys(const QStringList& arguments) const { tool(u"xdotool"_s, arguments); }
  QString property(const QString& name) const {
    return tool(u"xprop"_s, {u"-id"_s, QString::number(windows.first()), name});
  }
  // The lines the scene printed since it reported, each a selection change.
  QList<int> selections() {
    const QStringList lines = QString::fromUtf8(scene.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
      const QJsonObject change = QJsonDocument::fromJson(line.toUtf8()).object();
      if (change.contains(u"selected"_s)) {
        _selections.append(change.value(u"selected"_s).toInt());
        lastTabs = change.value(u"tabs"_s).toArray();
        textureTitles = change.value(u"textureTitles"_s).toArray();
      }
    }
    return _selections;
  }
  // The window's picture once the selected tab shows its close glyph.
  QImage photograph(int selected, const QString& name) {
    const QRect close = rectFromReport(lastTabs.at(selected).toObject().value(u"close"_s).toObject());
    QImage picture;
    vn::test::waitUntil(
        [&] {
          picture = display.grabWindow(windows.first());
          return !picture.isNull() && countPixels(picture, isGlyphGrey, close) > 3;
        },
        10000);
    vn::test::saveScreen(picture, u"HotKeyScreenTest_"_s + name);
    return picture;
  }

  vn::test::VirtualDisplay display;
  QProcess scene;
  QJsonObject report;
  QJsonArray lastTabs;
  // What the view plug-in was told to title the window, oldest first.
  QJsonArray textureTitles;
  QList<quint32> windows;

 private:
  QList<int> _selections;
};

TEST_F(HotKeyScreenTest, AltAndADigitSelectThatTabAndTitleTheWindowAfterIt) {
  ASSERT_TRUE(start()) << "the scene's window was not hooked";
  lastTabs = report.value(u"tabs"_s).toArray();
  ASSERT_EQ(lastTabs.size(), 3);
  EXPECT_EQ(report.value(u"selected"_s).toInt(), 0);

  keys({u"keydown"_s, u"alt"_s, u"keydown"_s, u"3"_s, u"keyup"_s, u"3"_s, u"keyup"_s, u"alt"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return selections() == QList<int>{2}; }, 10000))
      << selections().size() << " selection changes";
  EXPECT_TRUE(vn::test::waitUntil([&] { return property(u"_NET_WM_NAME"_s).contains(u"\"File Server\""_s); }, 10000))
      << property(u"_NET_WM_NAME"_s).toStdString();
  EXPECT_TRUE(lastTabs.at(2).toObject().value(u"selected"_s).toBool());
  ASSERT_FALSE(textureTitles.isEmpty());
  EXPECT_EQ(textureTitles.last().toString(), u"File Server"_s);
  const QImage picture = photograph(2, u"third_tab_selected"_s);
  ASSERT_FALSE(picture.isNull());
  ASSERT_EQ(picture.size(), QSize(900, 400)) << "the window is cut";
  for (int tab : {0, 1}) {
    const QRect area = closeAreaOf(rectFromReport(lastTabs.at(tab).toObject().value(u"tab"_s).toObject()));
    EXPECT_LE(countPixels(picture, isGlyphGrey, area), 3) << "tab " << tab << " shows a close glyph";
  }

  // A fourth tab does not exist: nothing changes.
  keys({u"keydown"_s, u"alt"_s, u"keydown"_s, u"4"_s, u"keyup"_s, u"4"_s, u"keyup"_s, u"alt"_s});
  // Alt stays held while the digit changes: tab 2, then tab 3.
  keys({u"keydown"_s, u"alt"_s, u"keydown"_s, u"2"_s, u"keyup"_s, u"2"_s, u"keydown"_s, u"3"_s, u"keyup"_s, u"3"_s,
        u"keyup"_s, u"alt"_s});
  EXPECT_TRUE(vn::test::waitUntil([&] { return selections() == (QList<int>{2, 1, 2}); }, 10000));
  EXPECT_TRUE(property(u"_NET_WM_NAME"_s).contains(u"\"File Server\""_s));
}

TEST_F(HotKeyScreenTest, FullScreenReachesTheWindowsState) {
  ASSERT_TRUE(start(u"fullscreen"_s)) << "the scene's window was not hooked";
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return property(u"_NET_WM_STATE"_s).contains(u"_NET_WM_STATE_FULLSCREEN"_s); }, 10000))
      << property(u"_NET_WM_STATE"_s).toStdString();
  // The tab strip across the top, the body white below it once painted at the screen's size:
  // neither blank nor cut.
  const auto isWhite = [](QRgb p) { return qRed(p) > 0xF0 && qGreen(p) > 0xF0 && qBlue(p) > 0xF0; };
  QImage picture;
  qsizetype white = 0;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        picture = display.grabWindow(windows.first());
        if (picture.size() != QSize(1600, 1000)) return false;
        white = countPixels(picture, isWhite);
        return white > qsizetype(1600) * 1000 * 9 / 10;
      },
      10000))
      << picture.width() << "x" << picture.height() << ", white " << white;
  vn::test::saveScreen(picture, u"HotKeyScreenTest_full_screen"_s);
  ASSERT_FALSE(picture.isNull());
  EXPECT_LT(white, qsizetype(1600) * 1000) << "no tab strip";
  EXPECT_GT(countPixels(picture, [](QRgb p) { return qRed(p) < 0xF0; }, QRect(0, 0, 1600, 32)), 1600 * 16)
      << "the tab strip is not across the top";
}

}  // namespace

// The floating toolbar's scene under a virtual display: photographed expanded as a row and a
// column, hovered with a tooltip, folded on all four edges and with the mobile-host panel open, in
// both looks; and driven by a real pointer (xdotool): a drop near the side docks it, a drop farther
// away does not, and a tab docked by a drag opens only on its second hover. Pictures are kept under
// <build folder>/screens; the checks catch a blank, cut or wrong screen, not pixel differences.

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const char kStateVariable[] = "VN_BUBBLE_SCENE_STATE";
const QString kTitle = u"vn-bubble-menu-scene"_s;

class BubbleMenuScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new vn::test::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }
  void SetUp() override {
    if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  }

  static vn::test::SceneShot shoot(const QString& state, const QString& theme,
                                   const std::function<bool(const QImage&)>& ready) {
    qputenv("VN_BUBBLE_SCENE_THEME", theme.toUtf8());
    return vn::test::photographScene(*display, QString::fromUtf8(VN_BUBBLE_MENU_SCENE), kStateVariable, state, kTitle,
                                     ready, u"bubble_menu_"_s + state + u"_"_s + theme);
  }

  // Pixels of `area` that are far from the remote picture's colours: the toolbar's white border,
  // glyphs and tooltip.
  static qsizetype whiteish(const QImage& image, const QRect& area) {
    return vn::test::countPixels(
        image,
        [](QRgb p) {
          const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
          const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
          return low > 150 && high - low < 40;
        },
        area);
  }

  static vn::test::VirtualDisplay* display;
};

vn::test::VirtualDisplay* BubbleMenuScreenTest::display = nullptr;

TEST_F(BubbleMenuScreenTest, ExpandedRowAndColumnInBothLooks) {
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    for (const QString& state : {u"row"_s, u"column"_s}) {
      SCOPED_TRACE(state.toStdString());
      const vn::test::SceneShot shot = shoot(state, theme, [](const QImage& image) { return !image.isNull(); });
      ASSERT_FALSE(shot.picture.isNull());
      ASSERT_EQ(shot.picture.size(), QSize(1280, 800));
      const QRect bubble = vn::test::rectFromReport(shot.report.value(u"bubble"_s).toObject());
      EXPECT_EQ(bubble.size(), state == u"row"_s ? QSize(183, 34) : QSize(34, 183));
      EXPECT_TRUE(QRect(0, 32, 1280, 768).contains(bubble));
      if (state == u"row"_s) {
        // Centred as the bar was before it turned into a forced row (143 wide).
        EXPECT_EQ(bubble.topLeft(), QPoint(569, 32 + 16));
      }
      // Drawn: a border and five glyphs stand out of the picture.
      EXPECT_GT(whiteish(shot.picture, bubble), 80);
      // The green dot of the recording icon.
      EXPECT_GT(vn::test::countPixels(
                    shot.picture, [](QRgb p) { return vn::test::nearColor(p, 0xFF00B42Au, 60); }, bubble),
                3);
    }
  }
}

TEST_F(BubbleMenuScreenTest, HoveredRecordingShowsItsRunningTime) {
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    // Ready once the tooltip (its green title) is up above the bar.
    const auto tooltipUp = [](const QImage& image) {
      return !image.isNull() &&
             vn::test::countPixels(
                 image, [](QRgb p) { return vn::test::nearColor(p, 0xFF00B42Au, 50); }, QRect(400, 32, 500, 16)) > 10;
    };
    const vn::test::SceneShot shot = shoot(u"hover"_s, theme, tooltipUp);
    ASSERT_FALSE(shot.picture.isNull());
    EXPECT_TRUE(tooltipUp(shot.picture)) << "no tooltip";
  }
}

TEST_F(BubbleMenuScreenTest, DockedTabsOnAllFourEdges) {
  const struct {
    const char* state;
    QRect tab;
  } cases[] = {{"dock-left", {0, 32 + 300, 24, 32}},
               {"dock-right", {1280 - 24, 32 + 300, 24, 32}},
               {"dock-top", {500, 32, 32, 24}},
               {"dock-bottom", {500, 800 - 24, 32, 24}}};
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.state);
      const vn::test::SceneShot shot =
          shoot(QString::fromLatin1(c.state), theme, [](const QImage& image) { return !image.isNull(); });
      ASSERT_FALSE(shot.picture.isNull());
      EXPECT_EQ(shot.report.value(u"edge"_s).toString(), QString::fromLatin1(c.state).mid(5));
      EXPECT_EQ(vn::test::rectFromReport(shot.report.value(u"bubble"_s).toObject()), c.tab);
      // The arrow is drawn inside the tab.
      EXPECT_GT(whiteish(shot.picture, c.tab), 10);
    }
  }
}

TEST_F(BubbleMenuScreenTest, MobileHostPanelCoversThePicture) {
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const QRgb page = theme == u"dark"_s ? 0xFF17171Au : 0xFFFFFFFFu;
    const auto panelUp = [page](const QImage& image) {
      return !image.isNull() && vn::test::nearColor(vn::test::dominantColor(image, QRect(700, 100, 500, 600)), page, 12);
    };
    const vn::test::SceneShot shot = shoot(u"mobile-panel"_s, theme, panelUp);
    ASSERT_FALSE(shot.picture.isNull());
    EXPECT_TRUE(panelUp(shot.picture)) << "no panel on the right";
    // The left half is the picture under the dimmed barrier, not the panel.
    EXPECT_FALSE(vn::test::nearColor(vn::test::dominantColor(shot.picture, QRect(50, 100, 500, 600)), page, 12));
  }
}

// Declared here, defined below with the other report readers.
QList<QRect> reportedRects(const vn::test::SceneShot& shot, const QString& key);
bool menuSurface(const QImage& image, const QRect& area, const QString& theme);

TEST_F(BubbleMenuScreenTest, AMobileHostsControlOpensItsCascade) {
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const vn::test::SceneShot shot = shoot(u"mobile-cascade"_s, theme, [](const QImage& image) { return !image.isNull(); });
    ASSERT_FALSE(shot.picture.isNull());
    const QList<QRect> panels = reportedRects(shot, u"panels"_s);
    ASSERT_EQ(panels.size(), 2);
    // The root menu of the control and its wide submenu beside it, on the menu surface.
    for (const QRect& panel : panels) {
      EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(panel));
      EXPECT_TRUE(menuSurface(shot.picture, panel, theme));
    }
    EXPECT_FALSE(panels[0].intersects(panels[1]));
  }
}

// The panels of the toolbar's real menus, by state: their rectangles from the scene's report.
QList<QRect> reportedRects(const vn::test::SceneShot& shot, const QString& key) {
  QList<QRect> rects;
  for (const QJsonValue& value : shot.report.value(key).toArray()) rects.append(vn::test::rectFromReport(value.toObject()));
  return rects;
}

// A menu surface: near white in the light look, near black in the dark one, never the picture.
bool menuSurface(const QImage& image, const QRect& area, const QString& theme) {
  const QRgb c = vn::test::dominantColor(image, area.adjusted(2, 2, -2, -2));
  const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
  const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
  return theme == u"dark"_s ? high < 90 && high - low < 24 : low > 200 && high - low < 24;
}

TEST_F(BubbleMenuScreenTest, RowsOfEveryKindAndADisabledRowsTip) {
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const vn::test::SceneShot items = shoot(u"items"_s, theme, [](const QImage& image) { return !image.isNull(); });
    ASSERT_FALSE(items.picture.isNull());
    const QList<QRect> panels = reportedRects(items, u"panels"_s);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0].width(), 304);
    EXPECT_GT(panels[0].height(), 300);
    EXPECT_TRUE(menuSurface(items.picture, panels[0], theme));
    // The selected screen cell and the switch are blue.
    EXPECT_GT(vn::test::countPixels(
                  items.picture, [](QRgb p) { return vn::test::nearColor(p, 0xFF3773F5u, 40); }, panels[0]),
              200);

    const vn::test::SceneShot tip = shoot(u"tip"_s, theme, [](const QImage& image) { return !image.isNull(); });
    ASSERT_FALSE(tip.picture.isNull());
    const QList<QRect> root = reportedRects(tip, u"panels"_s);
    ASSERT_EQ(root.size(), 1);
  }
}

TEST_F(BubbleMenuScreenTest, AThreeLevelCascadeOpensTowardsTheRoomyEdge) {
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    for (const QString& state : {u"cascade"_s, u"cascade-rtl"_s}) {
      SCOPED_TRACE(QString(theme + u" "_s + state).toStdString());
      const vn::test::SceneShot shot = shoot(state, theme, [](const QImage& image) { return !image.isNull(); });
      ASSERT_FALSE(shot.picture.isNull());
      const QList<QRect> panels = reportedRects(shot, u"panels"_s);
      ASSERT_EQ(panels.size(), 3);
      for (const QRect& panel : panels) {
        EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(panel));
        EXPECT_TRUE(menuSurface(shot.picture, panel, theme));
      }
      // Each submenu opens beside its entry: after it left to right, before it right to left.
      for (int level = 1; level < 3; ++level) {
        if (state == u"cascade"_s) {
          EXPECT_GE(panels[level].left(), panels[level - 1].right() - 8) << level;
        } else {
          EXPECT_LE(panels[level].right(), panels[level - 1].left() + 8) << level;
        }
      }
    }
  }
}

// Pixels near `colour` inside `area`.
qsizetype near(const QImage& image, QRgb colour, const QRect& area, int tolerance = 30) {
  return vn::test::countPixels(image, [colour, tolerance](QRgb p) { return vn::test::nearColor(p, colour, tolerance); },
                               area);
}

TEST_F(BubbleMenuScreenTest, EntriesWithTheirOwnControlsInBothLooks) {
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    // Segments, a gold option, both check markers and buttons with a running dot.
    const vn::test::SceneShot options =
        shoot(u"kinds-options"_s, theme, [](const QImage& image) { return !image.isNull(); });
    ASSERT_FALSE(options.picture.isNull());
    const QList<QRect> panels = reportedRects(options, u"panels"_s);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0].width(), 304);
    EXPECT_TRUE(menuSurface(options.picture, panels[0], theme));
    EXPECT_GT(near(options.picture, 0xFF3773F5u, panels[0]), 1500) << "two chosen segments";
    EXPECT_GT(near(options.picture, 0xFFC98033u, panels[0], 40), 300) << "the gold option";
    EXPECT_GT(near(options.picture, 0xFF2196F3u, panels[0], 20), 20) << "the check list's bar";
    EXPECT_GE(near(options.picture, 0xFF00B42Au, panels[0], 60), 4) << "the running dot";

    // A collapsing group open, the sliders enabled and disabled, the hovered layout, the greyed switch.
    const vn::test::SceneShot controls =
        shoot(u"kinds-controls"_s, theme, [](const QImage& image) { return !image.isNull(); });
    ASSERT_FALSE(controls.picture.isNull());
    const QList<QRect> menus = reportedRects(controls, u"panels"_s);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_GT(menus[0].height(), 400);
    EXPECT_TRUE(menuSurface(controls.picture, menus[0], theme));
    // The hovered display's box and the enabled slider's track are blue.
    EXPECT_GT(near(controls.picture, 0xFF3773F5u, menus[0]), 3000);
  }
}

TEST_F(BubbleMenuScreenTest, TheTouchSheetAtTheRightAndAlongTheBottom) {
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    for (const QString& state : {u"sheet-right"_s, u"sheet-bottom"_s}) {
      SCOPED_TRACE(QString(theme + u" "_s + state).toStdString());
      const vn::test::SceneShot shot = shoot(state, theme, [](const QImage& image) { return !image.isNull(); });
      ASSERT_FALSE(shot.picture.isNull());
      const QList<QRect> sheets = reportedRects(shot, u"sheets"_s);
      ASSERT_EQ(sheets.size(), 1);
      if (state == u"sheet-right"_s) {
        EXPECT_EQ(sheets[0], QRect(960, 0, 320, 800));
      } else {
        EXPECT_EQ(sheets[0], QRect(0, 800 - 422, 400, 422));
      }
      // Black at 70 % over the blurred picture: most of the sheet is dark, whatever the look.
      const qsizetype dark = vn::test::countPixels(
          shot.picture, [](QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) < 90; }, sheets[0]);
      EXPECT_GT(dark, qsizetype(sheets[0].width()) * sheets[0].height() / 2);
    }
  }
}

// The scene's output after its report, line by line.
class SceneLines {
 public:
  explicit SceneLines(QProcess& process) : _process(process) {}

  // Waits for a line `match` accepts; the lines before it are kept for later waits.
  std::optional<QJsonObject> waitFor(const std::function<bool(const QJsonObject&)>& match, int timeoutMs = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (true) {
      while (_buffer.contains('\n')) {
        const qsizetype end = _buffer.indexOf('\n');
        const QJsonObject line = QJsonDocument::fromJson(_buffer.left(end)).object();
        if (qEnvironmentVariableIsSet("VN_BUBBLE_SCENE_TRACE")) std::fprintf(stderr, "%s\n", _buffer.left(end).constData());
        _buffer.remove(0, end + 1);
        if (match(line)) return line;
      }
      if (waited.elapsed() > timeoutMs) return std::nullopt;
      _process.waitForReadyRead(50);
      _buffer += _process.readAllStandardOutput();
    }
  }
  void drain() {
    QThread::msleep(300);
    _buffer += _process.readAllStandardOutput();
    _buffer.clear();
  }

 private:
  QProcess& _process;
  QByteArray _buffer;
};

class BubbleMenuDriveTest : public BubbleMenuScreenTest {
 protected:
  void xdo(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(display->environmentFor());
    tool.start(u"xdotool"_s, arguments);
    ASSERT_TRUE(tool.waitForFinished(5000));
  }
  void pointerTo(quint32 window, QPoint at) {
    xdo({u"mousemove"_s, u"--window"_s, QString::number(window), QString::number(at.x()), QString::number(at.y())});
    QThread::msleep(30);
  }
  // Drags from `from` to `to` in window coordinates, in steps, as a hand would.
  void dragIn(quint32 window, QPoint from, QPoint to) { dragVia(window, from, from, to); }
  void dragVia(quint32 window, QPoint from, QPoint via, QPoint to) {
    pointerTo(window, from);
    xdo({u"mousedown"_s, u"1"_s});
    for (int step = 1; step <= 4; ++step) pointerTo(window, from + (via - from) * step / 4);
    for (int step = 1; step <= 6; ++step) pointerTo(window, via + (to - via) * step / 6);
    xdo({u"mouseup"_s, u"1"_s});
  }
};

TEST_F(BubbleMenuDriveTest, ARealDragDocksNearTheSideAndTheTabWaitsForTheSecondHover) {
  QProcess scene;
  qputenv(kStateVariable, "drive");
  qputenv("VN_BUBBLE_SCENE_THEME", "dark");
  const QJsonObject report = display->startScene(scene, QString::fromUtf8(VN_BUBBLE_MENU_SCENE));
  ASSERT_FALSE(report.isEmpty());
  QList<quint32> windows;
  for (int i = 0; i < 100 && windows.isEmpty(); ++i) {
    windows = display->findWindows(kTitle);
    if (windows.isEmpty()) QThread::msleep(50);
  }
  ASSERT_FALSE(windows.isEmpty());
  const quint32 window = windows.first();
  SceneLines lines(scene);
  QRect bubble = vn::test::rectFromReport(report.value(u"bubble"_s).toObject());
  ASSERT_EQ(bubble.size(), QSize(183, 34));

  const auto state = [&](const std::function<bool(const QJsonObject&)>& match) {
    return lines.waitFor([&](const QJsonObject& line) { return line.value(u"event"_s) == u"state"_s && match(line); });
  };
  // 10 px from the left side it stays open: grab it by its second icon and move it there.
  const QPoint grip = bubble.topLeft() + QPoint(70, 17);
  dragIn(window, grip, QPoint(10 + 70, 300 + 17));
  const std::optional<QJsonObject> dragEvent = lines.waitFor([](const QJsonObject& line) {
    return line.value(u"event"_s) == u"track"_s && line.value(u"action"_s) == u"拖拽"_s;
  });
  EXPECT_TRUE(dragEvent.has_value());
  // Dropped: still open, and 10 px from the side it stands as a column.
  const std::optional<QJsonObject> open = state([](const QJsonObject& line) { return line.value(u"column"_s).toBool(); });
  ASSERT_TRUE(open.has_value()) << "the bar did not turn into a column near the side";
  EXPECT_EQ(open->value(u"edge"_s).toString(), u"none"_s);
  EXPECT_EQ(vn::test::rectFromReport(open->value(u"bubble"_s).toObject()).x(), 10);
  lines.drain();

  // 3 px from it: a tab at x 0 and an anchor at 0. Grab it again (now a column near the side) and
  // go there by way of the middle, so that the move is a drag and not a tap.
  const QRect column = vn::test::rectFromReport(open->value(u"bubble"_s).toObject());
  const QPoint grip2 = column.topLeft() + QPoint(column.width() / 2, 20);
  dragVia(window, grip2, grip2 + QPoint(300, 0), QPoint(3 + column.width() / 2, grip2.y()));
  const std::optional<QJsonObject> anchor = lines.waitFor([](const QJsonObject& line) {
    return line.value(u"event"_s) == u"onAnchorChanged"_s && line.value(u"xPointScale"_s).toDouble() == 0;
  });
  ASSERT_TRUE(anchor.has_value()) << "no anchor at the left side";
  const std::optional<QJsonObject> tab = state([](const QJsonObject& line) {
    return line.value(u"edge"_s) == u"left"_s;
  });
  ASSERT_TRUE(tab.has_value());
  const QRect tabRect = vn::test::rectFromReport(tab->value(u"bubble"_s).toObject());
  EXPECT_EQ(tabRect.size(), QSize(24, 32));
  EXPECT_EQ(tabRect.x(), 0);

  // The pointer that dropped it comes onto the tab: it stays folded.
  const auto opened = [](const QJsonObject& line) { return line.value(u"edge"_s) == u"none"_s; };
  pointerTo(window, QPoint(300, 400));
  lines.drain();
  pointerTo(window, tabRect.center());
  EXPECT_FALSE(lines.waitFor([&](const QJsonObject& line) { return line.value(u"event"_s) == u"state"_s && opened(line); },
                             800)
                   .has_value())
      << "opened on the first hover after a drag";
  // Once the pointer has left it, the next hover opens it; leaving the bar folds it again.
  pointerTo(window, QPoint(300, 400));
  pointerTo(window, tabRect.center());
  const std::optional<QJsonObject> hoverOpen = state(opened);
  ASSERT_TRUE(hoverOpen.has_value()) << "the second hover did not open it";
  EXPECT_TRUE(hoverOpen->value(u"unfoldedByHover"_s).toBool());
  for (int step = 1; step <= 5; ++step) pointerTo(window, tabRect.center() + QPoint(100 * step, 40 * step));
  EXPECT_TRUE(state([](const QJsonObject& line) { return line.value(u"edge"_s) == u"left"_s; }).has_value())
      << "leaving the hover-opened bar did not fold it";
  scene.kill();
  scene.waitForFinished(5000);
}

TEST_F(BubbleMenuDriveTest, ARealDragOnTheBitrateSliderReportsOnceWhereItEnds) {
  QProcess scene;
  qputenv(kStateVariable, "kinds-controls");
  qputenv("VN_BUBBLE_SCENE_THEME", "light");
  const QJsonObject report = display->startScene(scene, QString::fromUtf8(VN_BUBBLE_MENU_SCENE));
  ASSERT_FALSE(report.isEmpty());
  QList<quint32> windows;
  for (int i = 0; i < 100 && windows.isEmpty(); ++i) {
    windows = display->findWindows(kTitle);
    if (windows.isEmpty()) QThread::msleep(50);
  }
  ASSERT_FALSE(windows.isEmpty());
  const quint32 window = windows.first();
  SceneLines lines(scene);
  const QRect track = vn::test::rectFromReport(report.value(u"sliderTrack"_s).toObject());
  ASSERT_GT(track.width(), 200);
  // 0.5 at the left end of the track, 1.5 at the right.
  const auto at = [&](double value) {
    return QPoint(track.left() + int(std::lround(track.width() * (value - 0.5))), track.center().y());
  };
  const auto bitrate = [](const QJsonObject& line) {
    return line.value(u"event"_s) == u"tap"_s && line.value(u"title"_s) == u"Bitrate"_s;
  };
  // The scene's slider starts at 1.2: first put it at 1.0 with a tap.
  pointerTo(window, at(1.0));
  xdo({u"click"_s, u"1"_s});
  const std::optional<QJsonObject> tapped = lines.waitFor(bitrate);
  ASSERT_TRUE(tapped.has_value());
  EXPECT_NEAR(tapped->value(u"value"_s).toDouble(), 1.0, 1e-9);
  dragIn(window, at(1.0), at(1.3));
  const std::optional<QJsonObject> dragged = lines.waitFor(bitrate);
  ASSERT_TRUE(dragged.has_value()) << "no report at the end of the drag";
  EXPECT_NEAR(dragged->value(u"value"_s).toDouble(), 1.3, 1e-9);
  EXPECT_FALSE(lines.waitFor(bitrate, 600).has_value()) << "the drag reported more than once";
  scene.kill();
  scene.waitForFinished(5000);
}

}  // namespace

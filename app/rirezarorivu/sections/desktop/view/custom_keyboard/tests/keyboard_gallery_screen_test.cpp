// The keyboard scene of the kit gallery under a virtual display: the landscape layouts of a
// Windows and a Mac host, both portrait pages with their dots, a pressed, a disabled and a selected
// key and the preview, in the light and the dark look; and a real pointer that slides off a held
// repeating key. Pictures are kept under <build folder>/screens; the checks catch a blank, cut or
// wrong screen, not pixel differences.

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Grab {
  QImage picture;
  QHash<QString, QRect> items;
  QString output;
};

QRgb blend(QRgb over, double alpha, QRgb under) {
  const auto channel = [alpha](int a, int b) { return int(std::lround(a * alpha + b * (1 - alpha))); };
  return qRgb(channel(qRed(over), qRed(under)), channel(qGreen(over), qGreen(under)),
              channel(qBlue(over), qBlue(under)));
}

class KeyboardSceneScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new vn::test::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  static Grab grab(const QString& theme) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"screen.png"_s);
    QProcess gallery;
    gallery.setProcessEnvironment(display->environmentFor());
    gallery.start(QString::fromUtf8(VN_KIT_GALLERY), {u"--scene"_s, u"keyboard"_s, u"--theme"_s, theme, u"--size"_s,
                                                      u"1280x760"_s, u"--grab"_s, file});
    EXPECT_TRUE(gallery.waitForFinished(60000));
    Grab result;
    result.output = QString::fromUtf8(gallery.readAllStandardOutput());
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
    result.picture = QImage(file).convertToFormat(QImage::Format_RGB32);
    for (const QString& line : result.output.split(u'\n')) {
      const QStringList parts = line.split(u' ');
      if (parts.size() == 7 && parts[0] == u"[gallery]"_s && parts[1] == u"item"_s) {
        result.items.insert(parts[2], QRect(parts[3].toInt(), parts[4].toInt(), parts[5].toInt(), parts[6].toInt()));
      }
    }
    return result;
  }

  // Keys met along the line at `y` across `area`: runs of anything but the panel's colour.
  static int keysAlong(const QImage& image, const QRect& area, int y, QRgb panel) {
    int runs = 0;
    bool inKey = false;
    for (int x = area.left() + 2; x < area.right() - 2; ++x) {
      const bool key = !vn::test::nearColor(image.pixel(x, y), panel, 6);
      if (key && !inKey) ++runs;
      inKey = key;
    }
    return runs;
  }

  // The longest run of `rgb` along the line `y` across `area`.
  static int widestRun(const QImage& image, const QRect& area, int y, QRgb rgb) {
    int best = 0;
    int run = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
      run = vn::test::nearColor(image.pixel(x, y), rgb, 6) ? run + 1 : 0;
      best = std::max(best, run);
    }
    return best;
  }

  static void checkScene(const QString& theme) {
    if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
    const bool dark = theme == u"dark"_s;
    const Grab g = grab(theme);
    ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
    vn::test::saveScreen(g.picture, u"kit_gallery_keyboard_"_s + theme);
    ASSERT_EQ(g.picture.size(), QSize(1280, 760));
    const QRgb page = dark ? 0xFF17171Au : 0xFFFFFFFFu;
    EXPECT_TRUE(vn::test::nearColor(vn::test::dominantColor(g.picture), page, 3));
    EXPECT_GT(vn::test::countPixels(g.picture, [page](QRgb p) { return !vn::test::nearColor(p, page, 8); }), 200000)
        << "a blank frame";

    // Everything is inside the picture, and the parts of the scene lie apart.
    const QStringList parts{u"landscape-windows"_s, u"landscape-macos-large"_s, u"portrait-page-1"_s,
                            u"portrait-page-2"_s,   u"dots-page-1"_s,           u"dots-page-2"_s,
                            u"states"_s,            u"preview"_s,               u"preview-mouse"_s};
    for (const QString& name : parts) {
      ASSERT_TRUE(g.items.contains(name)) << name.toStdString();
      EXPECT_TRUE(g.picture.rect().contains(g.items[name])) << name.toStdString();
      for (const QString& other : parts) {
        if (other == name) continue;
        EXPECT_FALSE(g.items[name].intersects(g.items[other])) << name.toStdString();
      }
    }

    // Every row of every keyboard is there with its keys: nothing cut, the host's layout. Keys
    // are counted along a line just inside the top of their boxes, above their labels.
    const QRgb panel = dark ? 0xFF2E2E30u : 0xFFC9CDD4u;
    const QList<int> landscapeShares{133, 173, 173, 173, 173, 173};
    const QList<int> fourRows{1000, 1000, 1000, 1000};
    const QList<int> fiveRows{1000, 1000, 1000, 1000, 1000};
    const struct {
      const char* item;
      const QList<int>* shares;
      int row;
      int keys;
    } rows[] = {{"landscape-windows", &landscapeShares, 0, 13},     {"landscape-windows", &landscapeShares, 1, 14},
                {"landscape-windows", &landscapeShares, 5, 10},     {"landscape-macos-large", &landscapeShares, 0, 14},
                {"landscape-macos-large", &landscapeShares, 1, 15}, {"landscape-macos-large", &landscapeShares, 5, 13},
                {"portrait-page-1", &fourRows, 0, 10},              {"portrait-page-1", &fourRows, 3, 9},
                {"portrait-page-2", &fiveRows, 3, 7},               {"portrait-page-2", &fiveRows, 4, 6}};
    for (const auto& row : rows) {
      const QRect area = g.items[QString::fromUtf8(row.item)];
      int total = 0;
      int before = 0;
      for (int i = 0; i < row.shares->size(); ++i) {
        total += row.shares->at(i);
        if (i < row.row) before += row.shares->at(i);
      }
      // The keys lie 4 inside the panel, each row 2 inside its share, each key's box 4 inside that.
      const int rowTop = area.top() + 4 + int(std::lround(double(area.height() - 8) * before / total));
      EXPECT_EQ(keysAlong(g.picture, area, rowTop + 2 + 4 + 1, panel), row.keys) << row.item << " row " << row.row;
    }

    // The pressed key: the pressed fill at 95 % of its box (120 wide less the 2 + 2 margin).
    const QRect pressed = g.items[u"key-pressed"_s];
    // Measured above the label (the 64-high key's label lies in its middle).
    EXPECT_NEAR(widestRun(g.picture, pressed, pressed.top() + 16, 0xFF5991F7u), 116 * 0.95, 3);
    EXPECT_FALSE(vn::test::nearColor(g.picture.pixel(pressed.left() + 4, pressed.top() + 16), 0xFF5991F7u, 40))
        << "the box shrank away from its margin";
    // The selected key's one-pixel border, the disabled key's fill and grey face.
    const QRect selected = g.items[u"key-selected"_s];
    EXPECT_TRUE(vn::test::nearColor(g.picture.pixel(selected.left() + 2, selected.center().y()), 0xFF3773F5u, 10));
    EXPECT_FALSE(vn::test::nearColor(g.picture.pixel(selected.left() + 5, selected.center().y()), 0xFF3773F5u, 40));
    const QRect disabled = g.items[u"key-disabled"_s];
    const QRgb disabledFill = dark ? blend(0xFFFFFFFFu, 0.12, panel) : 0xFFE5E6EBu;
    EXPECT_TRUE(vn::test::nearColor(g.picture.pixel(disabled.left() + 8, disabled.center().y()), disabledFill, 4))
        << std::hex << g.picture.pixel(disabled.left() + 8, disabled.center().y());
    const QRgb muted = dark ? blend(0xFFFFFFFFu, 0.4, disabledFill) : 0xFF8B8C92u;
    EXPECT_GT(vn::test::countPixels(g.picture, [muted](QRgb p) { return vn::test::nearColor(p, muted, 12); },
                                    disabled.adjusted(20, 10, -20, -10)),
              8);

    // The preview's labels and its paler plus signs.
    const QRgb text1 = dark ? blend(0xFFFFFFFFu, 0.9, 0xFF17171Au) : 0xFF1A1A1Au;
    const QRect preview = g.items[u"preview"_s];
    EXPECT_GT(vn::test::countPixels(g.picture, [text1](QRgb p) { return vn::test::nearColor(p, text1, 30); }, preview),
              150);
    // The dots: the current page dark (light in the dark look), the other faint.
    const QRgb background = dark ? 0xFF17171Au : 0xFFFFFFFFu;
    const QRgb faint = dark ? blend(0xFFFFFFFFu, 0.3, background) : 0xFFC9CDD4u;
    for (int pageIndex = 0; pageIndex < 2; ++pageIndex) {
      const QRect dots = g.items[u"dots-page-%1"_s.arg(pageIndex + 1)];
      const int y = dots.bottom() - 12;
      for (int dot = 0; dot < 2; ++dot) {
        const int x = dots.left() + (dots.width() - 24) / 2 + 6 + 12 * dot;
        const QRgb expected = dot == pageIndex ? text1 : faint;
        EXPECT_TRUE(vn::test::nearColor(g.picture.pixel(x, y), expected, 8))
            << "page " << pageIndex << " dot " << dot << std::hex << " got " << g.picture.pixel(x, y);
      }
    }
  }

  static vn::test::VirtualDisplay* display;
};

vn::test::VirtualDisplay* KeyboardSceneScreenTest::display = nullptr;

TEST_F(KeyboardSceneScreenTest, LightLook) { checkScene(u"light"_s); }

TEST_F(KeyboardSceneScreenTest, DarkLook) { checkScene(u"dark"_s); }

// What the scene printed so far.
class SceneOutput {
 public:
  explicit SceneOutput(QProcess& process) : _process(process) {}
  const QString& text() {
    _text += QString::fromUtf8(_process.readAllStandardOutput());
    return _text;
  }
  int count(const QString& line) { return int(text().count(line)); }
  // Waits up to `ms` for `ready` to hold, reading what comes in.
  bool waitFor(const std::function<bool()>& ready, int ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      text();
      if (ready()) return true;
      _process.waitForReadyRead(50);
    }
    text();
    return ready();
  }

 private:
  QProcess& _process;
  QString _text;
};

TEST_F(KeyboardSceneScreenTest, APointerSlidingOffAHeldKeyReleasesItAndStopsTheRepeat) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  QProcess gallery;
  gallery.setProcessEnvironment(display->environmentFor());
  gallery.start(QString::fromUtf8(VN_KIT_GALLERY), {u"--scene"_s, u"keyboard"_s, u"--size"_s, u"1280x760"_s});
  SceneOutput output(gallery);
  QRect key;
  ASSERT_TRUE(output.waitFor([&] {
    for (const QString& line : output.text().split(u'\n')) {
      const QStringList parts = line.trimmed().split(u' ');
      if (parts.size() == 7 && parts[1] == u"ready"_s && parts[2] == u"key-repeat"_s) {
        key = QRect(parts[3].toInt(), parts[4].toInt(), parts[5].toInt(), parts[6].toInt());
        return true;
      }
    }
    return false;
  })) << output.text().toStdString();
  QList<quint32> windows;
  ASSERT_TRUE(output.waitFor([&] {
    windows = display->findWindows(u"kit-gallery keyboard"_s);
    return !windows.isEmpty();
  }));
  const QString window = QString::number(windows.first());
  const auto pointer = [&](const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(display->environmentFor());
    tool.start(u"xdotool"_s, arguments);
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  };

  // Held: pressed at once, then repeating.
  pointer({u"mousemove"_s, u"--window"_s, window, QString::number(key.center().x()), QString::number(key.center().y()),
           u"mousedown"_s, u"1"_s});
  ASSERT_TRUE(output.waitFor([&] { return output.count(u"onPressed 8"_s) >= 3; })) << output.text().toStdString();
  EXPECT_EQ(output.count(u"onReleased 8"_s), 0);

  // Slid off, still held: released, and the repeat stops.
  pointer({u"mousemove"_s, u"--window"_s, window, QString::number(key.center().x()),
           QString::number(key.bottom() + 120)});
  ASSERT_TRUE(output.waitFor([&] { return output.count(u"onReleased 8"_s) == 1; })) << output.text().toStdString();
  const int pressesAtRelease = output.count(u"onPressed 8"_s);
  output.waitFor([] { return false; }, 700);
  EXPECT_EQ(output.count(u"onPressed 8"_s), pressesAtRelease) << "the repeat went on after the slide";

  // Letting go afterwards reports nothing more.
  pointer({u"mouseup"_s, u"1"_s});
  output.waitFor([] { return false; }, 300);
  EXPECT_EQ(output.count(u"onReleased 8"_s), 1);
  EXPECT_EQ(output.count(u"onPressed 8"_s), pressesAtRelease);
  const QStringList lines = output.text().split(u'\n');
  EXPECT_LT(lines.indexOf(u"[gallery] onPressed 8"_s), lines.indexOf(u"[gallery] onReleased 8"_s));

  gallery.kill();
  gallery.waitForFinished(5000);
}

}  // namespace

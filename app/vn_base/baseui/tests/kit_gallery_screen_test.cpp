// The kit gallery under a virtual display: the button, switch, text-entry, text, hover, alert and
// frame scenes, as the X server shows them. Each picture is kept under <build folder>/screens; the checks catch a blank,
// cut or wrongly coloured screen, not pixel-exact differences.

#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Grab {
  QImage picture;
  QHash<QString, QRect> items;
  QString output;
};

class KitGalleryScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new vn::test::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  // Runs the gallery on the display and reads what it wrote.
  static Grab grab(const QStringList& arguments) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"screen.png"_s);
    QProcess gallery;
    gallery.setProcessEnvironment(display->environmentFor());
    gallery.start(QString::fromUtf8(VN_KIT_GALLERY), arguments + QStringList{u"--grab"_s, file});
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

  // The picture is whole, not blank, and every named item lies inside it without overlapping
  // another.
  static void expectSane(const Grab& g, QSize size, const QString& name) {
    ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
    vn::test::saveScreen(g.picture, name);
    EXPECT_EQ(g.picture.size(), size);
    const QRgb page = vn::test::dominantColor(g.picture);
    const qsizetype other =
        vn::test::countPixels(g.picture, [page](QRgb p) { return !vn::test::nearColor(p, page, 8); });
    EXPECT_GT(other, 2000) << "a blank frame";
    for (auto it = g.items.cbegin(); it != g.items.cend(); ++it) {
      EXPECT_TRUE(g.picture.rect().contains(it.value())) << it.key().toStdString();
      EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
      for (auto other = std::next(it); other != g.items.cend(); ++other) {
        EXPECT_FALSE(it.value().intersects(other.value())) << it.key().toStdString() << " " << other.key().toStdString();
      }
    }
  }

  // The picture is whole and not blank, and every named item lies inside it (floating content may
  // lie over the item it belongs to).
  static void expectWhole(const Grab& g, QSize size, const QString& name) {
    ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
    vn::test::saveScreen(g.picture, name);
    EXPECT_EQ(g.picture.size(), size);
    const QRgb page = vn::test::dominantColor(g.picture);
    EXPECT_GT(vn::test::countPixels(g.picture, [page](QRgb p) { return !vn::test::nearColor(p, page, 8); }), 2000)
        << "a blank frame";
    for (auto it = g.items.cbegin(); it != g.items.cend(); ++it) {
      EXPECT_TRUE(g.picture.rect().contains(it.value())) << it.key().toStdString();
      EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    }
  }

  // The colour at the left padding of an item, on its middle line.
  static QRgb fillOf(const Grab& g, const QString& item, int inset = 4) {
    const QRect at = g.items.value(item);
    return g.picture.pixel(at.left() + inset, at.center().y());
  }
  static QRgb edgeOf(const Grab& g, const QString& item) {
    const QRect at = g.items.value(item);
    return g.picture.pixel(at.left(), at.center().y());
  }
  // Pixels of `item` near `rgb`: the label's ink.
  static qsizetype inkOf(const Grab& g, const QString& item, QRgb rgb) {
    return vn::test::countPixels(g.picture, [rgb](QRgb p) { return vn::test::nearColor(p, rgb, 40); },
                                 g.items.value(item).adjusted(6, 3, -6, -3));
  }

  static vn::test::VirtualDisplay* display;
};

vn::test::VirtualDisplay* KitGalleryScreenTest::display = nullptr;

#define EXPECT_NEAR_RGB(actual, expected)                                               \
  EXPECT_TRUE(vn::test::nearColor((actual), (expected), 3))                             \
      << std::hex << "got " << (actual) << ", want " << (expected)

}  // namespace

TEST_F(KitGalleryScreenTest, ButtonSceneLight) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = grab({u"--scene"_s, u"button"_s, u"--theme"_s, u"light"_s, u"--size"_s, u"800x600"_s});
  expectSane(g, QSize(800, 600), u"kit_gallery_button_light"_s);
  ASSERT_EQ(g.items.size(), 15);
  EXPECT_NEAR_RGB(fillOf(g, u"primary"_s), 0xFF3773F5u);
  EXPECT_NEAR_RGB(fillOf(g, u"red"_s), 0xFFDD3A5Fu);
  EXPECT_NEAR_RGB(edgeOf(g, u"general"_s), 0xFFE5E6EBu);
  EXPECT_NEAR_RGB(edgeOf(g, u"border"_s), 0xFF3773F5u);
  EXPECT_NEAR_RGB(fillOf(g, u"disabled"_s), 0xFFC3D5FCu);  // 0xFF3773F5 at 0.3 on white
  EXPECT_NEAR_RGB(fillOf(g, u"general-disabled"_s), 0xFFF7F8FAu);
  EXPECT_EQ(g.items.value(u"fixed"_s).size(), QSize(200, 48));
  // Labels are there: white ink on the filled buttons, dark ink on the general one.
  EXPECT_GT(inkOf(g, u"primary"_s, 0xFFFFFFFF), 20);
  EXPECT_GT(inkOf(g, u"fixed"_s, 0xFFFFFFFF), 30);
  EXPECT_GT(inkOf(g, u"general"_s, 0xFF1A1A1A), 10);
  EXPECT_GT(inkOf(g, u"noborder"_s, 0xFF3773F5), 10);
  EXPECT_LE(g.items.value(u"ellipsis"_s).width(), 140);
}

TEST_F(KitGalleryScreenTest, ButtonSceneDark) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = grab({u"--scene"_s, u"button"_s, u"--theme"_s, u"dark"_s});
  expectSane(g, QSize(800, 600), u"kit_gallery_button_dark"_s);
  EXPECT_NEAR_RGB(vn::test::dominantColor(g.picture), 0xFF17171Au);
  EXPECT_NEAR_RGB(fillOf(g, u"primary"_s), 0xFF3773F5u);
  EXPECT_NEAR_RGB(edgeOf(g, u"general"_s), 0xFF484849u);
  EXPECT_NEAR_RGB(fillOf(g, u"general"_s), 0xFF17171Au);
  EXPECT_GT(inkOf(g, u"general"_s, 0xFFE8E8E8), 10) << "white at 0.9 on the dark page";
}

TEST_F(KitGalleryScreenTest, WheelPickerScene) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const Grab g = grab({u"--scene"_s, u"wheel_picker"_s, u"--theme"_s, theme, u"--size"_s, u"420x300"_s});
    expectWhole(g, QSize(420, 300), u"kit_gallery_wheel_picker_"_s + theme);
    const QRect panel = g.items.value(u"panel"_s);
    ASSERT_EQ(panel.height(), 220);
    // The two lines frame the middle row; the selected rows are blue.
    EXPECT_NEAR_RGB(g.picture.pixel(panel.left() + 4, panel.top() + 88), 0xFFE5E6EBu);
    EXPECT_NEAR_RGB(g.picture.pixel(panel.left() + 4, panel.top() + 132), 0xFFE5E6EBu);
    const QRect hours = g.items.value(u"hours"_s);
    const QRect middle(hours.left(), hours.top() + 88, hours.width(), 44);
    int blue = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
      for (int x = middle.left(); x <= middle.right(); ++x) {
        const QRgb p = g.picture.pixel(x, y);
        if (qBlue(p) > 200 && qRed(p) < 120) ++blue;
      }
    }
    EXPECT_GT(blue, 30) << "06 h in blue";
  }
}

TEST_F(KitGalleryScreenTest, SwitchScene) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const Grab g = grab({u"--scene"_s, u"switch"_s, u"--theme"_s, theme, u"--size"_s, u"480x200"_s});
    expectSane(g, QSize(480, 200), u"kit_gallery_switch_"_s + theme);
    const QRgb page = theme == u"dark"_s ? 0xFF17171Au : 0xFFFFFFFFu;
    auto mix = [page](QRgb c, double a) {
      return qRgb(qRound(qRed(c) * a + qRed(page) * (1 - a)), qRound(qGreen(c) * a + qGreen(page) * (1 - a)),
                  qRound(qBlue(c) * a + qBlue(page) * (1 - a)));
    };
    EXPECT_NEAR_RGB(fillOf(g, u"on"_s, 3), 0xFF3773F5u);
    EXPECT_NEAR_RGB(fillOf(g, u"off"_s, 3), 0xFFC9CDD4u);
    EXPECT_NEAR_RGB(fillOf(g, u"locked-on"_s, 3), mix(0xFF3773F5, 0.3));
    EXPECT_NEAR_RGB(fillOf(g, u"locked-off"_s, 3), 0xFFF2F3F5u);
    // The thumb sits right when on, left when off.
    const QRect on = g.items.value(u"on"_s);
    const QRect off = g.items.value(u"off"_s);
    EXPECT_NEAR_RGB(g.picture.pixel(on.left() + 28, on.center().y()), 0xFFFFFFFFu);
    EXPECT_NEAR_RGB(g.picture.pixel(off.left() + 12, off.center().y()), 0xFFFFFFFFu);
    EXPECT_EQ(g.items.value(u"small-on"_s).size(), QSize(28, 16));
  }
}

TEST_F(KitGalleryScreenTest, TimePickerSceneWithThePopupOpenAt0830) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const Grab g = grab({u"--scene"_s, u"time_picker"_s, u"--theme"_s, theme, u"--size"_s, u"480x420"_s});
    expectWhole(g, QSize(480, 420), u"kit_gallery_time_picker_"_s + theme);
    ASSERT_TRUE(g.items.contains(u"popup"_s)) << "the selector is open: " << g.output.toStdString();
    EXPECT_TRUE(g.output.contains(u"[gallery] verifyCallback 8,30 null,null start"_s));
    const bool dark = theme == u"dark"_s;
    const QRgb bg2 = dark ? 0xFF17171Au : 0xFFFFFFFFu;
    const QRgb bg3 = dark ? 0xFF232324u : 0xFFF2F3F5u;
    const QRgb text1 = dark ? 0xFFE8E8E8u : 0xFF1A1A1Au;
    const QRect popup = g.items.value(u"popup"_s);
    const QRect start = g.items.value(u"start"_s);
    EXPECT_EQ(popup.size(), QSize(128, 264));
    EXPECT_EQ(popup.bottom() + 1 + 10, start.top()) << "above the half, 10 px apart";
    EXPECT_NEAR(popup.center().x(), start.center().x(), 1);
    // The two highlighted rows and an ordinary one beside them.
    for (const QString& row : {u"hour-08"_s, u"minute-30"_s}) {
      EXPECT_NEAR_RGB(fillOf(g, row, 3), bg3);
      EXPECT_GT(inkOf(g, row, text1), 8) << row.toStdString();
    }
    const QRect hour = g.items.value(u"hour-08"_s);
    EXPECT_NEAR_RGB(g.picture.pixel(hour.left() + 3, hour.center().y() + 32), bg2);
    // The field shows the chosen start, the end placeholder, and the bar its two buttons.
    EXPECT_GT(inkOf(g, u"start"_s, text1), 20);
    EXPECT_GT(inkOf(g, u"end"_s, text1), 20);
    const QRect bar(popup.left() + 1, popup.bottom() - 39, popup.width() - 2, 39);
    EXPECT_GT(vn::test::countPixels(g.picture, [](QRgb p) { return vn::test::nearColor(p, 0xFF3773F5, 12); }, bar), 300)
        << "the primary confirm button";
  }
}

TEST_F(KitGalleryScreenTest, ConnectingSceneAtSevenPercent) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = grab({u"--scene"_s, u"connecting"_s, u"--theme"_s, u"light"_s, u"--size"_s, u"480x300"_s});
  expectSane(g, QSize(480, 300), u"kit_gallery_connecting_light"_s);
  ASSERT_EQ(g.items.size(), 4);
  EXPECT_FALSE(g.output.contains(u"onComplete"_s));
  // "7%" in text1: the number at 36 px is taller than the sign at 24 px beside it.
  const QRect percent = g.items.value(u"percent"_s);
  auto inkRows = [&](QRect area) {
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (vn::test::nearColor(g.picture.pixel(x, y), 0xFF1A1A1A, 60)) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
      }
    }
    return bottom - top;
  };
  const int half = percent.width() / 2;
  const int digit = inkRows(percent.adjusted(0, 0, -percent.width() + half - 2, 0));
  const int sign = inkRows(percent.adjusted(half + 4, 0, 0, 0));
  EXPECT_GT(digit, 20);
  EXPECT_GT(sign, 10);
  EXPECT_GT(digit, sign);
  auto blue = [](QRgb p) { return qBlue(p) > qRed(p) + 60 && qBlue(p) > 150; };
  EXPECT_GT(vn::test::countPixels(g.picture, blue, g.items.value(u"animation"_s)), 400);
  EXPECT_GT(vn::test::countPixels(g.picture, blue, g.items.value(u"spinner-40"_s)), 100);
  EXPECT_GT(vn::test::countPixels(g.picture, blue, g.items.value(u"spinner-16"_s)), 10);
}

TEST_F(KitGalleryScreenTest, InputSceneShowsTheFocusedFieldWithItsRingAndClearButton) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = grab({u"--scene"_s, u"input"_s, u"--theme"_s, u"light"_s});
  expectSane(g, QSize(800, 600), u"kit_gallery_input_light"_s);
  ASSERT_EQ(g.items.size(), 13);
  const QRect focused = g.items.value(u"focused"_s);
  EXPECT_EQ(focused.size(), QSize(304, 48)) << "a 300 box with its 2-pixel ring on each side";
  EXPECT_TRUE(g.output.contains(u"[gallery] onChanged focused abc"_s));
  // The ring: the brand blue at 0.3 on white, outside a blue border.
  EXPECT_NEAR_RGB(g.picture.pixel(focused.center().x(), focused.top()), 0xFFC3D5FCu);
  EXPECT_NEAR_RGB(g.picture.pixel(focused.center().x(), focused.top() + 2), 0xFF3773F5u);
  // The typed text at the start, the clear glyph in text5 at the end.
  const QRect start(focused.left() + 10, focused.top() + 10, 40, 28);
  const QRect end(focused.right() - 30, focused.top() + 10, 26, 28);
  auto ink = [&g](QRgb rgb, QRect area) {
    return vn::test::countPixels(g.picture, [rgb](QRgb p) { return vn::test::nearColor(p, rgb, 40); }, area);
  };
  EXPECT_GT(ink(0xFF1A1A1A, start), 15);
  EXPECT_GT(ink(0xFFC9CDD4, end), 15);
  // Resting fields have no ring; the disabled look is filled.
  const QRect rest = g.items.value(u"disabled-plain"_s);
  EXPECT_NEAR_RGB(g.picture.pixel(rest.center().x(), rest.top()), 0xFFFFFFFFu);
  EXPECT_NEAR_RGB(g.picture.pixel(rest.center().x(), rest.top() + 2), 0xFFE5E6EBu);
  EXPECT_NEAR_RGB(fillOf(g, u"disabled-look"_s, 8), 0xFFF2F3F5u);
  for (const QString& type : {u"denyCH"_s, u"onlyNum"_s, u"onlyCH"_s, u"onlyEng"_s, u"onlyPwd"_s, u"denyEmoj"_s,
                              u"pwdRegExpWithSpace"_s, u"onlyEngNum"_s}) {
    EXPECT_EQ(g.items.value(u"type-"_s + type).size(), QSize(264, 36)) << type.toStdString();
  }
}

TEST_F(KitGalleryScreenTest, SelectSceneHangsItsMenuBelowTheFieldAsWideAsIt) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const Grab g = grab({u"--scene"_s, u"select"_s, u"--theme"_s, theme});
    expectSane(g, QSize(800, 600), u"kit_gallery_select_"_s + theme);
    ASSERT_TRUE(g.items.contains(u"menu"_s)) << "the menu did not open";
    const QRect field = g.items.value(u"select"_s);
    const QRect menu = g.items.value(u"menu"_s);
    EXPECT_EQ(menu.width(), field.width());
    EXPECT_EQ(menu.left(), field.left());
    EXPECT_EQ(menu.top(), field.bottom() + 1 + 6);
    EXPECT_GT(menu.height(), 4 * 44) << "four rows";
    EXPECT_TRUE(g.output.contains(u"[gallery] menu shown"_s)) << "the menu took the focus";
    // The selected row's tint, over the menu's own fill.
    const QRgb fill = theme == u"dark"_s ? 0xFF373739u : 0xFFFFFFFFu;
    const double a = 0x19 / 255.0;
    const QRgb tint = qRgb(qRound(0x37 * a + qRed(fill) * (1 - a)), qRound(0x73 * a + qGreen(fill) * (1 - a)),
                           qRound(0xF5 * a + qBlue(fill) * (1 - a)));
    EXPECT_GT(vn::test::countPixels(g.picture, [tint](QRgb p) { return vn::test::nearColor(p, tint, 3); }, menu), 2000);
    EXPECT_NEAR_RGB(g.picture.pixel(menu.center().x(), menu.bottom() - 3), fill);
    // The disabled look, and the empty select with its hint only.
    EXPECT_NEAR_RGB(fillOf(g, u"select-disabled"_s, 8), theme == u"dark"_s ? 0xFF2A2A2Du : 0xFFF2F3F5u);
  }
}

TEST_F(KitGalleryScreenTest, TextSceneDrawsActionsAndLinksInTheBrandBlue) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = grab({u"--scene"_s, u"text"_s, u"--theme"_s, u"light"_s});
  expectSane(g, QSize(800, 600), u"kit_gallery_text_light"_s);
  ASSERT_EQ(g.items.size(), 6);
  auto ink = [&g](const QString& item, QRgb rgb) {
    return vn::test::countPixels(g.picture, [rgb](QRgb p) { return vn::test::nearColor(p, rgb, 30); },
                                 g.items.value(item));
  };
  EXPECT_GT(ink(u"agreement"_s, 0xFF3773F5), 40);
  EXPECT_GT(ink(u"agreement"_s, 0xFF1A1A1A), 40);
  EXPECT_GT(ink(u"link"_s, 0xFF3773F5), 20);
  EXPECT_EQ(ink(u"link-disabled"_s, 0xFF3773F5), 0);
  EXPECT_GT(ink(u"link-disabled"_s, 0xFFEBF1FE), 5);
  // The wrapped text takes two lines, the cut one a single line.
  EXPECT_GE(g.items.value(u"rich"_s).height(), 2 * g.items.value(u"rich-cut"_s).height() - 2);
}

// The warning alert as a dialog page: the desktop card in a 1280 wide window and the narrow
// layout at 447, in the light look, and the desktop card in the dark one.
TEST_F(KitGalleryScreenTest, AlertSceneShowsTheCardInBothLayouts) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    const char* theme;
    QSize size;
    bool narrow;
    QRgb border;
    QRgb card;
  };
  for (const Case& c : {Case{"light", {1280, 720}, false, 0xFFE5E6EB, 0xFFFFFFFF},
                        Case{"light", {447, 720}, true, 0xFFE5E6EB, 0xFFFFFFFF},
                        Case{"dark", {1280, 720}, false, 0xFF484849, 0xFF2A2A2B}}) {
    SCOPED_TRACE(c.size.width());
    const QString size = QString::number(c.size.width()) + u'x' + QString::number(c.size.height());
    const Grab g = grab({u"--scene"_s, u"alert"_s, u"--theme"_s, QString::fromLatin1(c.theme), u"--size"_s, size});
    const QString name = u"kit_gallery_alert_"_s + QString::fromLatin1(c.theme) + (c.narrow ? u"_narrow"_s : u""_s);
    ASSERT_FALSE(g.picture.isNull()) << g.output.toStdString();
    vn::test::saveScreen(g.picture, name);
    EXPECT_EQ(g.picture.size(), c.size);
    ASSERT_TRUE(g.items.contains(u"card"_s) && g.items.contains(u"cancel"_s) && g.items.contains(u"sure"_s))
        << g.output.toStdString();
    const QRect card = g.items.value(u"card"_s);
    const QRect cancel = g.items.value(u"cancel"_s);
    const QRect sure = g.items.value(u"sure"_s);
    EXPECT_EQ(card.width(), 400);
    EXPECT_GT(card.height(), 100);
    EXPECT_LE(std::abs(card.center().x() - c.size.width() / 2), 1) << "centred";
    EXPECT_LE(std::abs(card.center().y() - c.size.height() / 2), 1);
    EXPECT_TRUE(card.contains(cancel) && card.contains(sure)) << "the buttons are the card's";
    EXPECT_NEAR_RGB(g.picture.pixel(card.left() - 1, card.center().y()), c.border);
    EXPECT_NEAR_RGB(g.picture.pixel(card.left() + 3, card.center().y()), c.card);
    // The body shows the card's colour too, beside the content line.
    EXPECT_NEAR_RGB(g.picture.pixel(card.right() - 30, card.top() + 70), c.card);
    EXPECT_NEAR_RGB(fillOf(g, u"sure"_s), 0xFF3773F5u);
    // The warning glyph's orange in the header's band.
    const QRect header(card.left(), card.top(), card.width(), 64);
    EXPECT_GT(vn::test::countPixels(g.picture, [](QRgb p) { return vn::test::nearColor(p, 0xFFFF7D00, 40); }, header),
              20);
    EXPECT_GT(inkOf(g, u"sure"_s, 0xFFFFFFFF), 10) << "the sure label";
    if (c.narrow) {
      EXPECT_EQ(sure.left() - cancel.right() - 1, 10);
      EXPECT_EQ(cancel.width(), sure.width());
      EXPECT_LE(sure.width(), 184);
      EXPECT_LE(std::abs((cancel.left() + sure.right()) / 2 - card.center().x()), 2) << "buttons centred";
    } else {
      EXPECT_EQ(sure.left() - cancel.right() - 1, 8);
      EXPECT_EQ(sure.right(), card.right() - 20) << "at the right end, inside the padding";
    }
  }
}

TEST_F(KitGalleryScreenTest, FramesSceneShowsTheHeaderTheCellsAndTheEmptyState) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = grab({u"--scene"_s, u"frames"_s, u"--theme"_s, u"light"_s, u"--size"_s, u"1280x720"_s});
  expectSane(g, QSize(1280, 720), u"kit_gallery_frames_light"_s);
  const QStringList column{u"header"_s, u"plain"_s, u"value"_s, u"selected"_s, u"badge"_s, u"link"_s, u"empty"_s};
  for (const QString& item : column) {
    ASSERT_TRUE(g.items.contains(item)) << item.toStdString() << g.output.toStdString();
  }
  for (qsizetype i = 1; i < column.size(); ++i) {
    EXPECT_GT(g.items.value(column[i]).top(), g.items.value(column[i - 1]).bottom()) << column[i].toStdString();
  }
  const QRect header = g.items.value(u"header"_s);
  EXPECT_EQ(header.height(), 56);
  const auto near = [](QRgb want) { return [want](QRgb p) { return vn::test::nearColor(p, want, 40); }; };
  // The desktop title, centred, and the Beta badge at the right end.
  const QRect middle(header.center().x() - 100, header.top(), 200, header.height());
  EXPECT_GT(vn::test::countPixels(g.picture, near(0xFF1A1A1A), middle), 30) << "no title";
  const QRect right(header.right() - 80, header.top(), 80, header.height());
  EXPECT_GT(vn::test::countPixels(g.picture, near(0xFFDD3A5F), right), 40) << "no Beta badge";
  // Selected cells take the light brand fill; plain ones keep the page's.
  EXPECT_NEAR_RGB(fillOf(g, u"selected"_s, 3), 0xFFEBF1FEu);
  EXPECT_NEAR_RGB(fillOf(g, u"plain"_s, 3), 0xFFFFFFFFu);
  EXPECT_GT(vn::test::countPixels(g.picture, near(0xFFDD3A5F), g.items.value(u"badge"_s)), 4) << "no badge dot";
  EXPECT_GT(inkOf(g, u"link"_s, 0xFF3773F5), 10) << "the link row's glyph and link";
  // The empty state's picture and its text button below it.
  const QRect empty = g.items.value(u"empty"_s);
  const auto notWhite = [](QRgb p) { return !vn::test::nearColor(p, 0xFFFFFFFF, 8); };
  EXPECT_GT(vn::test::countPixels(g.picture, notWhite, empty), 1500);
  EXPECT_GT(vn::test::countPixels(g.picture, near(0xFF3773F5), empty), 20);
}

TEST_F(KitGalleryScreenTest, HoverSceneShowsTheHelpBubbleAndTheSocialPicturesAtRestAndHovered) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const bool dark = theme == u"dark"_s;
    const Grab g = grab({u"--scene"_s, u"hover"_s, u"--theme"_s, theme});
    expectSane(g, QSize(800, 600), u"kit_gallery_hover_"_s + theme);
    ASSERT_TRUE(g.items.contains(u"help-tooltip"_s)) << "no bubble: " << g.output.toStdString();
    EXPECT_TRUE(g.output.contains(u"[gallery] onEnter douyin"_s));
    const QRect help = g.items.value(u"help"_s);
    const QRect hovered = g.items.value(u"help-hovered"_s);
    EXPECT_EQ(help.size(), QSize(22, 18));
    auto ink = [&g](QRgb rgb, QRect area) {
      return vn::test::countPixels(g.picture, [rgb](QRgb p) { return vn::test::nearColor(p, rgb, 30); }, area);
    };
    // The glyph in text3 at rest, blue under the pointer (a thin line glyph: count its bluish
    // edge pixels too).
    auto bluish = [&g](QRect area) {
      return vn::test::countPixels(g.picture, [](QRgb p) { return qBlue(p) - qRed(p) > 80; }, area);
    };
    EXPECT_GT(ink(dark ? 0xFF8B8B8Du : 0xFF7C7D80u, help), 8);
    EXPECT_EQ(bluish(help), 0);
    EXPECT_GT(bluish(hovered), 12);

    // The bubble: 8 above the glyph, its visible box (16 into the surface) bordered in border2,
    // holding the two wrapped lines of the text.
    const QRect bubble = g.items.value(u"help-tooltip"_s);
    EXPECT_EQ(bubble.bottom() + 1, hovered.top() - 8);
    EXPECT_EQ(bubble.width(), 240 + 12 + 8 + 32);
    const QRect box = bubble.adjusted(16, 0, -16, 0);
    EXPECT_NEAR_RGB(g.picture.pixel(box.left(), box.center().y()), dark ? 0xFF484849u : 0xFFE5E6EBu);
    const QRgb text = dark ? 0xFFE8E8E8u : 0xFF1A1A1Au;
    EXPECT_GT(ink(text, box.adjusted(6, 4, -box.width() / 2, -box.height() / 2)), 20) << "first line";
    EXPECT_GT(ink(text, box.adjusted(6, box.height() / 2, -box.width() / 2, -4)), 20) << "second line";

    // The social pictures: 44 high with 8 on either side; grey at rest, their own colours hovered,
    // and douyin's white variant in the dark mode.
    EXPECT_EQ(g.items.value(u"douyin"_s).size(), QSize(36, 44));
    EXPECT_EQ(g.items.value(u"xiaohongshu"_s).size(), QSize(52, 44));
    EXPECT_NEAR_RGB(fillOf(g, u"douyin"_s, 10), 0xFFA8A9ADu);
    EXPECT_NEAR_RGB(fillOf(g, u"douyin-hovered"_s, 10), dark ? 0xFFFFFFFFu : 0xFF161823u);
    EXPECT_NEAR_RGB(fillOf(g, u"xiaohongshu"_s, 10), 0xFFA8A9ADu);
    EXPECT_NEAR_RGB(fillOf(g, u"xiaohongshu-hovered"_s, 10), 0xFFFF2442u);
    EXPECT_NEAR_RGB(fillOf(g, u"douyin"_s, 4), dark ? 0xFF17171Au : 0xFFFFFFFFu) << "the padding shows the page";
  }
}

TEST_F(KitGalleryScreenTest, BadArgumentsAreRefusedWithTheChoices) {
  QProcess gallery;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  gallery.setProcessEnvironment(environment);
  struct Case {
    QStringList arguments;
    QStringList messages;
  };
  // The scene list is named by its choices, whichever scenes sort first.
  for (const Case& c : {Case{{u"--scene"_s, u"nothing"_s},
                             {u"no scene \"nothing\"; scenes: "_s, u" button,"_s, u" alert,"_s}},
                        Case{{u"--scene"_s, u"button"_s, u"--theme"_s, u"blue"_s}, {u"light or dark"_s}},
                        Case{{u"--scene"_s, u"button"_s, u"--size"_s, u"big"_s}, {u"WIDTHxHEIGHT"_s}}}) {
    gallery.start(QString::fromUtf8(VN_KIT_GALLERY), c.arguments);
    ASSERT_TRUE(gallery.waitForFinished(30000));
    EXPECT_EQ(gallery.exitCode(), 2);
    const QString error = QString::fromUtf8(gallery.readAllStandardError());
    for (const QString& message : c.messages) EXPECT_TRUE(error.contains(message)) << message.toStdString();
  }
}

TEST_F(KitGalleryScreenTest, PopMenuSceneDarkWithAToast) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  const Grab g = grab({u"--scene"_s, u"pop_menu"_s, u"--theme"_s, u"dark"_s, u"--size"_s, u"800x600"_s});
  expectSane(g, QSize(800, 600), u"kit_gallery_pop_menu_dark"_s);
  ASSERT_TRUE(g.items.contains(u"menu"_s)) << "no menu open: " << g.output.toStdString();
  ASSERT_TRUE(g.items.contains(u"toast"_s)) << "no toast: " << g.output.toStdString();
  const QRect anchor = g.items.value(u"anchor"_s);
  const QRect menu = g.items.value(u"menu"_s);
  const QRect toast = g.items.value(u"toast"_s);
  // Three rows of 36 with the frame: 126 by 136, under the button with left edges aligned.
  EXPECT_EQ(menu.size(), QSize(136, 126));
  EXPECT_EQ(menu.topLeft(), QPoint(anchor.left(), anchor.bottom() + 1));
  // The popover colour of the dark look, inside the frame's border, between the rows' corners.
  EXPECT_NEAR_RGB(g.picture.pixel(menu.left() + 4, menu.center().y()), 0xFF373739u);
  EXPECT_NEAR_RGB(g.picture.pixel(menu.right() - 3, menu.top() + 4), 0xFF373739u);
  // Each row carries its title: light ink on the dark rows.
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const QRect line(menu.left() + 9, menu.top() + 9 + row * 36, 118, 36);
    EXPECT_GT(vn::test::countPixels(g.picture, [](QRgb p) { return qGray(p) > 160; }, line), 30);
  }
  // Nothing floats below the menu: the page colour comes back under its shadow.
  EXPECT_NEAR_RGB(g.picture.pixel(menu.center().x(), menu.bottom() + 20), 0xFF17171Au);

  // The toast: centred, its bottom 150 above the window's, on its own fill with white text.
  EXPECT_EQ(toast.bottom() + 1, 600 - 150);
  EXPECT_NEAR(toast.center().x(), 400, 1);
  EXPECT_NEAR_RGB(fillOf(g, u"toast"_s, 4), 0xFF373739u);
  EXPECT_GT(inkOf(g, u"toast"_s, 0xFFFFFFFF), 40);
}

// The notification bar as it rests shown: over an 800-wide page the card stops at 600 less the
// 27 side padding, 16 below the page's top edge, with the title and the message stacked 4 apart;
// a title alone makes a card of that title only, wrapped when the card is narrow. Rounded corners show the page at the card's
// very corner.
TEST_F(KitGalleryScreenTest, NotificationBarSceneRestsShownInBothLooks) {
  if (display->display().isEmpty()) GTEST_SKIP() << "no Xvfb";
  for (const QString& theme : {u"light"_s, u"dark"_s}) {
    SCOPED_TRACE(theme.toStdString());
    const bool dark = theme == u"dark"_s;
    const Grab g = grab({u"--scene"_s, u"notification_bar"_s, u"--theme"_s, theme, u"--lang"_s, u"en"_s});
    expectWhole(g, QSize(800, 600), u"kit_gallery_notification_bar_"_s + theme);
    const QRect card = g.items.value(u"card"_s);
    EXPECT_EQ(card.topLeft(), QPoint(100 + 27, 16)) << "centred, slid all the way in";
    EXPECT_EQ(card.width(), 600 - 2 * 27);
    const QRect title = g.items.value(u"title"_s);
    const QRect message = g.items.value(u"message"_s);
    EXPECT_EQ(title.left(), card.left() + 12);
    EXPECT_EQ(title.top(), card.top() + 12);
    EXPECT_EQ(message.top(), title.bottom() + 1 + 4);
    EXPECT_EQ(card.bottom(), message.bottom() + 12);

    const QRect single = g.items.value(u"title-card"_s);
    EXPECT_EQ(single.topLeft(), QPoint(27, 310 + 16));
    EXPECT_EQ(single.width(), 420 - 2 * 27);
    const QRect singleTitle = g.items.value(u"single-title"_s);
    EXPECT_EQ(singleTitle.topLeft(), single.topLeft() + QPoint(12, 12));
    EXPECT_EQ(single.height(), singleTitle.height() + 24) << "a title alone: no gap, no second line";
    EXPECT_GT(singleTitle.height(), title.height()) << "the long title wraps in the narrow card";

    // The card in the theme's card colour over the grey page, the corner showing the page.
    const QRgb cardColour = dark ? 0xFF2A2A2Bu : 0xFFFFFFFFu;
    const QRgb pageColour = dark ? 0xFF232324u : 0xFFF2F3F5u;
    EXPECT_NEAR_RGB(g.picture.pixel(card.right() - 6, card.center().y()), cardColour);
    EXPECT_NEAR_RGB(g.picture.pixel(card.center().x(), card.bottom() + 14), pageColour);
    EXPECT_FALSE(vn::test::nearColor(g.picture.pixel(card.left(), card.top()), cardColour, 3)) << "a square corner";
    // The title in text1, the message in text2.
    const QRgb text1 = dark ? 0xFFE8E8E8u : 0xFF1A1A1Au;
    EXPECT_GT(vn::test::countPixels(g.picture, [text1](QRgb p) { return vn::test::nearColor(p, text1, 40); }, title), 20);
    EXPECT_EQ(vn::test::countPixels(g.picture, [text1](QRgb p) { return vn::test::nearColor(p, text1, 12); },
                                    message.adjusted(0, 2, 0, -2)),
              0)
        << "the message is not in the title's colour";
    EXPECT_GT(vn::test::countPixels(g.picture, [cardColour](QRgb p) { return !vn::test::nearColor(p, cardColour, 60); },
                                    message),
              20)
        << "the message is drawn";
  }
}

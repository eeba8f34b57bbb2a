// A dialog the home page opens as a user meets it on the demo stack: signed out, choosing the
// long-term code in the code-rule menu brings up the sign-in guide centred on the main window,
// and the menu it was chosen from is closed rather than drawn over the guide.

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <optional>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoHomeDialogE2eTest : public vn::test::DemoAppTest {
 protected:
  static bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 && std::abs(qBlue(a) - qBlue(b)) <= 3;
  }
  // The box of one fill colour around `inside`, a point of an empty row of the box: its sides from
  // that row, its top and bottom from the column just inside its right side.
  static QRect fillAround(const QImage& picture, QPoint inside) {
    const QRgb fill = picture.pixel(inside);
    int left = inside.x(), right = inside.x();
    while (left > 0 && near(picture.pixel(left - 1, inside.y()), fill)) --left;
    while (right < picture.width() - 1 && near(picture.pixel(right + 1, inside.y()), fill)) ++right;
    const int column = std::max(left, right - 6);
    int top = inside.y(), bottom = inside.y();
    while (top > 0 && near(picture.pixel(column, top - 1), fill)) --top;
    while (bottom < picture.height() - 1 && near(picture.pixel(column, bottom + 1), fill)) ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
  }
};

TEST_F(DemoHomeDialogE2eTest, TheSignInGuideOpensCentredOnTheWindowAndClosesTheRuleMenuUnderIt) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  ASSERT_FALSE(startStack().isEmpty());
  openApp();
  std::optional<ShownText> rule;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        rule = find(texts, u"一次性验证码"_s);
        if (rule && find(texts, u"本机识别码"_s) && consoleHas("native-rpcclient clientstatus 1")) return true;
        // A first start may open the sign-in page itself: back to the home page on the rail.
        if (backendLogged("\"historyAccounts\"")) {
          std::optional<ShownText> home = find(texts, u"远程协助"_s);
          click(home ? home->area.center() : QPoint(76, 92));
        }
        return false;
      },
      90000))
      << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();

  // The rule link takes clicks once this device's code is known: clicked again until its menu opens.
  std::optional<ShownText> longTerm;
  // The ID's arrival lays the panel out again and moves the link: it is looked for before each click.
  for (int attempt = 0; attempt < 8 && !longTerm; ++attempt) {
    if (const std::optional<ShownText> now = find(shownTexts(), u"一次性验证码"_s)) rule = now;
    click(rule->area.center());
    vn::test::waitUntil([&] { return (longTerm = find(shownTexts(), u"长期验证码"_s)).has_value(); }, 3000);
  }
  ASSERT_TRUE(longTerm.has_value()) << joined(shownTexts()).toStdString() << "\n(the window: "
                                    << vn::test::saveScreen(mainWindow().second, u"DemoHomeDialogE2eTest_noRuleMenu"_s)
                                           .toStdString()
                                    << ")\n" << consoleTail().toStdString();
  ASSERT_TRUE(find(shownTexts(), u"当日验证码"_s).has_value()) << "the rule menu did not open";
  click(longTerm->area.center());

  std::optional<ShownText> login;
  std::optional<ShownText> reg;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        login = find(texts, u"账号登录"_s);
        reg = find(texts, u"免费注册"_s);
        return login && reg;
      },
      20000))
      << "no sign-in guide: " << joined(shownTexts()).toStdString();
  // The menu the long-term code was chosen in is gone, not left open over the guide.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !find(shownTexts(), u"当日验证码"_s).has_value(); }, 3000))
      << "the rule menu stayed open over the guide: " << joined(shownTexts()).toStdString();

  // The guide's box, read off its fill in the empty band between its text and its buttons.
  QImage window;
  QRect box;
  const bool settled = vn::test::waitUntil(
      [&] {
        window = mainWindow().second;
        if (window.isNull()) return false;
        // Left of the cancel button and above it, clear of the button and of the text.
        const QPoint padding(reg->area.left() - 28, reg->area.top() - 20);
        if (!window.rect().contains(padding)) return false;
        box = fillAround(window, padding);
        return box.width() > login->area.width() * 2 && box.height() > login->area.height() * 2;
      },
      10000);
  vn::test::saveScreen(window, u"DemoHomeDialogE2eTest_signInGuide"_s);
  ASSERT_TRUE(settled) << "no guide box found, last " << box.width() << "x" << box.height();
  EXPECT_TRUE(box.contains(login->area)) << "the box found is not the guide's";
  const QPointF off = QRectF(box).center() - QRectF(window.rect()).center();
  EXPECT_LE(std::abs(off.x()), 4) << "the guide is " << off.x() << " px off the window's centre across";
  EXPECT_LE(std::abs(off.y()), 4) << "the guide is " << off.y() << " px off the window's centre down";
  // Nothing but the guide's own texts lies over its box.
  for (const ShownText& shown : shownTexts()) {
    if (shown.text == u"长期验证码"_s || shown.text == u"当日验证码"_s) {
      EXPECT_FALSE(box.intersects(shown.area)) << "\"" << shown.text.toStdString() << "\" lies over the guide";
    }
  }
}

}  // namespace

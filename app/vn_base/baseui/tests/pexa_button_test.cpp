// PexaButton and ListItemButton driven through real pointer, key and focus events, checked by the
// pixels they paint.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "button/list_item_button.h"
#include "button/pexa_button.h"
#include "k_color.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "pexa_theme_extension.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::KitState;
using vn::kit::test::KitTest;
using vn::kit::test::over;

namespace {

// Fixture for the button tests. `button()` parents what it makes to `root()`, which owns it, and
// gives it a tap handler that counts in `taps`, so a test can tell a tap that ran from one that
// was refused. The pixel helpers measure from `bodyRect()` and not from the widget's own
// rectangle, because a margin lies outside the body and is not painted as part of it.
class PexaButtonTest : public KitTest {
 protected:
  // Fills in only what the case left empty: the text "Save" and a handler that raises `taps`. A
  // case that passes its own `onTap` therefore leaves `taps` at 0. Both defaults belong to this
  // helper, so a later `setOptions` must name the text and the handler again.
  PexaButton* button(PexaButton::Options options) {
    if (options.text.isEmpty()) options.text = u"Save"_s;
    if (!options.onTap) options.onTap = [this] { ++taps; };
    auto* made = new PexaButton(std::move(options), root());
    made->move(10, 10);
    // The button gets its size by hand from the hint its options produce, so tests that compare
    // `size()` or a child's geometry with `sizeHint()` rely on this call.
    made->resize(made->sizeHint());
    made->show();
    return made;
  }
  // A pixel of the fill: inside the border, left of the label.
  static QRgb fillPixel(PexaButton* b) {
    const QRect body = b->bodyRect();
    return pixel(b, QPoint(body.left() + 4, body.center().y()));
  }
  static QRgb borderPixel(PexaButton* b) {
    const QRect body = b->bodyRect();
    return pixel(b, QPoint(body.left(), body.center().y()));
  }
  // Whether some pixel of the label area is near `rgb`.
  static bool labelShows(PexaButton* b, QRgb rgb, int tolerance = 24) {
    // Renders once and scans that image, since a render per pixel would be slow. The scan area is
    // 8 pixels narrower at the sides and 3 at top and bottom, which keeps the border out of the
    // match. Text edges are blended with the fill, hence a tolerance instead of an exact colour.
    const QImage image = picture(b);
    const QRect area = b->bodyRect().adjusted(8, 3, -8, -3);
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (vn::kit::test::near(image.pixel(x, y), rgb, tolerance)) return true;
      }
    }
    return false;
  }

  int taps = 0;
};

enum class Act { none, hover, press, disable };

// One row of the pixel table. An empty `theme` leaves the button without a theme colour, which is
// not the same as naming blue. An empty `border` means that the border pixel is not compared.
struct PixelCase {
  const char* name;
  BtnType type;
  std::optional<BtnThemeColor> theme;
  PexaThemeMode mode;
  Act act;
  QRgb fill;
  std::optional<QRgb> border;
};

}  // namespace

// Builds a fresh button per row, brings it into the wanted state and compares one fill pixel and,
// where the row gives one, one border pixel. Translucent fills, such as blue at 0.3, are expected
// as the colour that `over` computes, because the image holds the blended result.
TEST_F(PexaButtonTest, PixelTableOfTypesThemesAndStates) {
  const QRgb white = 0xFFFFFFFF;
  const QRgb dark = 0xFF17171A;
  const PixelCase cases[] = {
      {"primary", BtnType::primary, {}, PexaThemeMode::light, Act::none, 0xFF3773F5, {}},
      {"primary hovered", BtnType::primary, {}, PexaThemeMode::light, Act::hover, 0xFF5991F7, {}},
      {"primary pressed", BtnType::primary, {}, PexaThemeMode::light, Act::press, 0xFF2252CB, {}},
      {"primary disabled", BtnType::primary, {}, PexaThemeMode::light, Act::disable,
       over(KColor::withOpacity(KColor::kBlue, 0.3)), {}},
      {"red", BtnType::primary, BtnThemeColor::red, PexaThemeMode::light, Act::none, 0xFFDD3A5F, {}},
      {"red hovered", BtnType::primary, BtnThemeColor::red, PexaThemeMode::light, Act::hover, 0xFFE1597F, {}},
      {"red pressed", BtnType::primary, BtnThemeColor::red, PexaThemeMode::light, Act::press, 0xFFB9244C, {}},
      {"red disabled", BtnType::primary, BtnThemeColor::red, PexaThemeMode::light, Act::disable,
       over(KColor::withOpacity(KColor::kRed, 0.3)), {}},
      {"general", BtnType::general, {}, PexaThemeMode::light, Act::none, white, 0xFFE5E6EB},
      {"general hovered", BtnType::general, {}, PexaThemeMode::light, Act::hover, white, 0xFF5991F7},
      {"general disabled", BtnType::general, {}, PexaThemeMode::light, Act::disable, 0xFFF7F8FA, 0xFFE5E6EB},
      {"general dark", BtnType::general, {}, PexaThemeMode::dark, Act::none, dark, 0xFF484849},
      {"noborder hovered", BtnType::noborder, {}, PexaThemeMode::light, Act::hover, 0xFFF2F3F5, 0xFFF2F3F5},
      {"noborder pressed", BtnType::noborder, {}, PexaThemeMode::light, Act::press, 0xFFE5E6EB, 0xFFE5E6EB},
      {"border", BtnType::border, {}, PexaThemeMode::light, Act::none, white, 0xFF3773F5},
      {"border pressed", BtnType::border, {}, PexaThemeMode::light, Act::press, white, 0xFF2252CB},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    setMode(c.mode);
    // Disabled is an option and has to be set at construction, while hover and press are reached
    // below by sending events to the finished button.
    PexaButton* b = button({.themeColor = c.theme, .type = c.type, .disabled = c.act == Act::disable});
    // Components paint over their page; the dark page is what the root shows there.
    const QRgb page = c.mode == PexaThemeMode::dark ? dark : white;
    auto onPage = [page](QRgb fill) { return fill == 0xFFFFFFFF ? page : fill; };
    if (c.act == Act::hover) hover(b);
    if (c.act == Act::press) press(b);
    QImage image(b->size(), QImage::Format_ARGB32);
    // The image is filled with the page colour first and the render flags leave out the window
    // background. Where the button paints nothing, the page shows through: a `general` button has
    // a transparent fill, and its row expects white in light mode.
    image.fill(page);
    b->render(&image, {}, {}, QWidget::DrawChildren);
    const QRect body = b->bodyRect();
    EXPECT_RGB(image.pixel(body.left() + 4, body.center().y()), onPage(c.fill));
    if (c.border) {
      EXPECT_RGB(image.pixel(body.left(), body.center().y()), *c.border);
    }
    // The press is ended before the button is deleted, so the next row does not start with one
    // still pending. Deleting matters too: the buttons are placed at the same point and would
    // otherwise pile up.
    if (c.act == Act::press) release(b);
    delete b;
  }
}

// The pressed fill stays for 300 ms after a tap. It is still there at 200 ms and gone at 200 + 100
// = 300 ms, while the tap itself is counted at the release and does not wait for the hold.
TEST_F(PexaButtonTest, PressedLookHoldsThreeHundredMillisecondsAfterRelease) {
  PexaButton* b = button({});
  press(b);
  EXPECT_RGB(fillPixel(b), 0xFF2252CB);
  release(b);
  EXPECT_EQ(taps, 1);
  advance(200);
  EXPECT_RGB(fillPixel(b), 0xFF2252CB);
  advance(100);
  EXPECT_RGB(fillPixel(b), 0xFF3773F5);
  // A second press inside the hold is not cut short by the first release's timer.
  click(b);
  // The second press comes 250 ms after the click's release. Another 100 ms makes 350, past the
  // point where the first hold would have ended, yet the button must still be pressed because this
  // press has not been released.
  advance(250);
  press(b);
  advance(100);
  EXPECT_TRUE(b->isPressed());
  release(b);
  EXPECT_EQ(taps, 3);
}

// The release lands 20 pixels beyond the right edge. The pressed state is gone at once, with no
// time advanced, so the 300 ms hold follows a completed tap and not a cancelled one.
TEST_F(PexaButtonTest, ReleaseOutsideCancelsTheTap) {
  PexaButton* b = button({});
  press(b);
  release(b, QPoint(b->width() + 20, 2));
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(b->isPressed());
}

// The focus is set and the keys are sent straight to the button, so the refusal has to come from
// the disabled option itself. Both Return and the keypad's Enter are tried.
TEST_F(PexaButtonTest, DisabledRefusesTapsAndEnterAndShowsTheForbiddenCursor) {
  showRoot();
  PexaButton* b = button({.disabled = true});
  b->setFocus(Qt::TabFocusReason);
  click(b);
  key(b, Qt::Key_Return);
  key(b, Qt::Key_Enter, true);
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(b->cursor().shape(), Qt::ForbiddenCursor);
  // `setOptions` replaces the whole set. Leaving out `disabled` is what enables the button again,
  // and the text and handler are repeated because they would otherwise be empty.
  b->setOptions({.text = u"Save"_s, .onTap = [this] { ++taps; }});
  EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
  click(b);
  EXPECT_EQ(taps, 1);
}

// Checks the colour the button computes and also that it reaches the painted label. The `noborder`
// label keeps one blue through normal, hover and press; its fill is what changes, as the pixel
// table shows.
TEST_F(PexaButtonTest, LabelColoursFollowTheType) {
  PexaButton* general = button({.type = BtnType::general});
  EXPECT_TRUE(labelShows(general, 0xFF1A1A1A));
  EXPECT_EQ(general->currentLook().label.rgba(), 0xFF1A1A1Au);
  PexaButton* noborder = button({.type = BtnType::noborder});
  for (Act act : {Act::none, Act::hover, Act::press}) {
    if (act == Act::hover) hover(noborder);
    if (act == Act::press) press(noborder);
    EXPECT_EQ(noborder->currentLook().label.rgba(), 0xFF3773F5u);
    EXPECT_TRUE(labelShows(noborder, 0xFF3773F5, 40));
  }
  // The loop ends with the button pressed, so the release belongs to its last step.
  release(noborder);
  PexaButton* primary = button({});
  EXPECT_TRUE(labelShows(primary, 0xFFFFFFFF, 40));
  // A theme switch recolours the same button: roles are read when painting.
  setMode(PexaThemeMode::dark);
  EXPECT_EQ(general->currentLook().label, KColor::darkText1());
  EXPECT_RGB(borderPixel(general), 0xFF484849);
}

// A fixed size needs both numbers. With only one of them the size comes from the text, the padding
// of the size entry and the border, and a margin is added around whichever result applies.
TEST_F(PexaButtonTest, SizesComeFromWidthAndHeightTogetherOrFromTheSizeTable) {
  PexaButton* fixed = button({.width = 200, .height = 48});
  EXPECT_EQ(fixed->sizeHint(), QSize(200, 48));
  EXPECT_EQ(fixed->size(), QSize(200, 48));
  PexaButton* natural = button({.height = 48});
  natural->setOptions({.width = std::nullopt, .height = 48, .text = u"Save"_s});
  const int line = QFontMetrics(vn::kit::font(natural, 14)).height();
  // Padding 16 by 5 of `middle` and the 1-pixel border: height 48 alone changes nothing.
  EXPECT_EQ(natural->sizeHint().height(), line + 10 + 2);
  PexaButton* xl = button({.size = BtnSize::xLarge});
  // `xLarge` uses a 16 font and 22 pixels of vertical padding in total, plus 2 for the border.
  EXPECT_EQ(xl->sizeHint().height(), QFontMetrics(vn::kit::font(xl, 16)).height() + 22 + 2);
  PexaButton* margined = button({.width = 100, .height = 30, .margin = QMargins(4, 6, 4, 6)});
  // The margin grows the hint and not the body: 100 + 4 + 4 = 108 wide and 30 + 6 + 6 = 42 high,
  // while the body stays 100 by 30 and starts at (4, 6).
  EXPECT_EQ(margined->sizeHint(), QSize(108, 42));
  EXPECT_EQ(margined->bodyRect(), QRect(4, 6, 100, 30));
}

TEST_F(PexaButtonTest, LongLabelIsCutToOneLineWithAnEllipsis) {
  const QString longText = u"A label far longer than any button should ever carry on one line"_s;
  PexaButton* b = button({.maxWidth = 120, .text = longText});
  EXPECT_EQ(b->sizeHint().width(), 120);
  // The label's pixels stay inside the body's padding.
  const QImage image = picture(b);
  // Reads the column 3 pixels from the right edge, which lies in the padding, and skips 6 rows at
  // each end to stay clear of the rounded corners. A label that ran too far would leave light
  // pixels in it.
  for (int y = 6; y < image.height() - 6; ++y) {
    EXPECT_RGB(image.pixel(b->width() - 3, y), 0xFF3773F5);
  }
}

TEST_F(PexaButtonTest, TabFocusDrawsTheRingAndAClickDoesNot) {
  showRoot();
  auto* first = new QLabel(u"first"_s, root());
  first->setFocusPolicy(Qt::StrongFocus);
  first->show();
  // The label must hold the focus before the button is shown. A button shown while nothing has the
  // focus takes it for itself, and the Tab below would then start from the wrong widget.
  first->setFocus();
  PexaButton* b = button({.showFocusRing = true, .focusBorderColor = QColor(0xFF00AA00)});
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_TRUE(b->hasFocus());
  EXPECT_TRUE(b->hasKeyboardFocus());
  EXPECT_RGB(borderPixel(b), 0xFF00AA00);
  // One pixel further in than the border check, so the ring is at least two pixels wide.
  EXPECT_RGB(pixel(b, b->bodyRect().topLeft() + QPoint(1, b->height() / 2)), 0xFF00AA00);
  // Focus by Tab shows the focus fill: primary uses the hover blue there.
  EXPECT_RGB(fillPixel(b), 0xFF5991F7);

  first->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(b->hasKeyboardFocus());
  click(b);
  ASSERT_TRUE(b->hasFocus());
  EXPECT_FALSE(b->hasKeyboardFocus());
  // Waits out the pressed look that follows the click. A primary button has no border colour of
  // its own in the normal state, so the pixel at its edge shows the plain fill.
  advance(300);
  EXPECT_RGB(borderPixel(b), 0xFF3773F5);
}

// Enter runs the tap and the button still leaves the key event unaccepted, so Qt passes it on to
// the parent widget. The counter proves this by seeing one event per tap. Accepting the event in
// the button would keep it from reaching handlers further up. Space does not tap.
TEST_F(PexaButtonTest, EnterTapsOnceAndStillReachesTheParent) {
  showRoot();
  struct KeyCounter : QWidget {
    using QWidget::QWidget;
    int enters = 0;
    void keyPressEvent(QKeyEvent* e) override {
      if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ++enters;
    }
  };
  auto* parent = new KeyCounter(root());
  parent->resize(300, 100);
  parent->show();
  auto* b = new PexaButton({.text = u"Save"_s, .onTap = [this] { ++taps; }}, parent);
  b->show();
  b->setFocus(Qt::TabFocusReason);
  key(b, Qt::Key_Return);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(parent->enters, 1);
  key(b, Qt::Key_Enter, true);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(parent->enters, 2);
  key(b, Qt::Key_Space);
  EXPECT_EQ(taps, 2);
}

// Focus taken on first show is not keyboard focus, so it must not bring up the ring. The second
// button finds the focus in use and leaves it alone.
TEST_F(PexaButtonTest, TakesTheFocusWhenFirstShownOnlyWhenNothingHasIt) {
  showRoot();
  PexaButton* b = button({});
  EXPECT_TRUE(b->hasFocus());
  EXPECT_FALSE(b->hasKeyboardFocus());
  PexaButton* second = button({});
  EXPECT_FALSE(second->hasFocus());
}

TEST_F(PexaButtonTest, PrefixAndSuffixSitBesideTheLabelCentredOnIt) {
  showRoot();
  auto* prefix = new QWidget;
  prefix->setFixedSize(10, 10);
  auto* suffix = new QWidget;
  suffix->setFixedSize(6, 20);
  PexaButton* b = button({.prefix = prefix, .suffix = suffix});
  // Width is the text, 10 + 6 = 16 for the two side widgets, 32 of padding and 2 of border. Height
  // follows the tallest part, the suffix: 20 + 10 + 2 = 32.
  EXPECT_EQ(b->sizeHint().width(), vn::kit::textWidth(vn::kit::font(b, 14), u"Save"_s) + 16 + 32 + 2);
  EXPECT_EQ(b->sizeHint().height(), 20 + 10 + 2);
  // 1 pixel of border and 16 of padding put the prefix at 17. On the other side the same 17 pixels
  // remain free; the expected value is `width() - 18` because `QRect::right()` names the last
  // pixel inside.
  EXPECT_EQ(prefix->geometry().left(), 17);
  EXPECT_EQ(prefix->geometry().center().y(), suffix->geometry().center().y());
  EXPECT_EQ(suffix->geometry().right(), b->width() - 18);
  // The widgets are created without a parent, and the button adopts them, so it also deletes them.
  EXPECT_EQ(prefix->parentWidget(), b);
}

// Tests the colour choice as a plain function, with no widget or event. An expected look lists
// fill, border and label in that order. A colour given for a state wins over that state's default,
// and `focusColor` serves as both fill and border. A primary button uses `backgroundColor` only
// once a theme colour is named: with blue it takes 0xFF0000AA, without one it stays 0xFF3773F5.
TEST(PexaButtonColorsTest, CandidateChainsPerTypeAndState) {
  const PexaThemeExtension light = PexaThemeExtension::light();
  struct Case {
    const char* name;
    PexaButtonOptions options;
    KitState state;
    PexaButtonLook look;
  };
  const QColor none = Qt::transparent;
  auto c = [](QRgb v) { return QColor::fromRgba(v); };
  const Case cases[] = {
      {"general disabled", {.type = BtnType::general}, KitState::disabled, {c(0xFFF7F8FA), c(0xFFE5E6EB), c(0xFFC9CDD4)}},
      {"general focus", {.type = BtnType::general}, KitState::focused, {none, c(0xFF3773F5), c(0xFF5991F7)}},
      {"general own colour", {.color = c(0xFF123456), .type = BtnType::general}, KitState::normal,
       {none, c(0xFF123456), c(0xFF123456)}},
      {"border own background", {.backgroundColor = c(0xFFFAFAFA), .type = BtnType::border}, KitState::hovered,
       {c(0xFFFAFAFA), c(0xFF5991F7), c(0xFF5991F7)}},
      {"border given hover", {.hoverTextColor = c(0xFF010101), .hoverBorderColor = c(0xFF020202), .type = BtnType::border},
       KitState::hovered, {none, c(0xFF020202), c(0xFF010101)}},
      {"noborder disabled", {.type = BtnType::noborder}, KitState::disabled,
       {none, none, KColor::buttonDisabledPrimaryColor()}},
      {"primary focus border", {.focusColor = c(0xFF00FF00)}, KitState::focused, {c(0xFF00FF00), c(0xFF00FF00), Qt::white}},
      {"primary disabled text", {.disabledTextColor = c(0xFF999999)}, KitState::disabled,
       {KColor::buttonDisabledPrimaryColor(), none, c(0xFF999999)}},
      {"blue takes the background", {.backgroundColor = c(0xFF0000AA), .themeColor = BtnThemeColor::blue},
       KitState::normal, {c(0xFF0000AA), none, Qt::white}},
      {"no theme ignores the background", {.backgroundColor = c(0xFF0000AA)}, KitState::normal,
       {c(0xFF3773F5), none, Qt::white}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const PexaButtonLook look =
        pexaButtonLook(k.options, PexaButtonStateColors::initColor(k.options), light, k.state);
    EXPECT_EQ(look.fill.rgba(), k.look.fill.rgba());
    EXPECT_EQ(look.border.rgba(), k.look.border.rgba());
    EXPECT_EQ(look.label.rgba(), k.look.label.rgba());
  }
}

// The item differs from `PexaButton` in what its states look like: focus gives the colour that a
// primary button has when disabled, and disabled gives the primary hover blue. A given
// `disabledColor` replaces that default. The height is one text line plus 16, with nothing added
// for a border.
TEST_F(PexaButtonTest, ListItemButtonFillsByStateWithItsOwnDefaults) {
  showRoot();
  auto* first = new QLabel(u"first"_s, root());
  first->setFocusPolicy(Qt::StrongFocus);
  first->show();
  first->setFocus();
  int listTaps = 0;
  auto* item = new ListItemButton({.text = u"Switch off"_s, .onTap = [&listTaps] { ++listTaps; }}, root());
  item->setGeometry(0, 100, 300, item->sizeHint().height());
  item->show();
  EXPECT_EQ(item->sizeHint().height(), QFontMetrics(vn::kit::font(item, 14)).height() + 16);
  EXPECT_RGB(pixel(item, QPoint(4, item->height() / 2)), 0xFF3773F5);
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_TRUE(item->hasFocus());
  EXPECT_EQ(item->currentFill(), KColor::buttonDisabledPrimaryColor());
  key(item, Qt::Key_Return);
  EXPECT_EQ(listTaps, 1);
  item->setOptions({.text = u"Switch off"_s, .disabled = true});
  EXPECT_EQ(item->currentFill().rgba(), 0xFF5991F7u);
  item->setOptions({.text = u"Switch off"_s, .disabledColor = QColor(0xFF111111), .disabled = true});
  EXPECT_EQ(item->currentFill().rgba(), 0xFF111111u);
  click(item);
  EXPECT_EQ(listTaps, 1);
}

// PexaAlertDialog shown as a dialog page on the test router: its two layouts by window width, the
// card's size limits and looks, the footer's buttons, focus and checkbox, the header's glyphs, and
// what closes it.

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/app_alert_dialog_footer.h"
#include "dialog/app_alert_dialog_header.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "icon/glyph_icon.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "routed_kit_test.h"
#include "theme_config.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::KitText;
using vn::kit::test::Outcome;
using vn::kit::test::RoutedKitTest;

namespace {

// Opens dialogs through the router and measures them in window coordinates; the result of the
// latest one is kept in `outcome`.
class AlertDialogTest : public RoutedKitTest {
 protected:
  void SetUp() override {
    RoutedKitTest::SetUp();
    // The theme mode is global and one test leaves it dark, so each test starts by putting it back
    // to light.
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  }

  // Returns the dialog once its page has been built and laid out, or null if the builder has not
  // run by then. The router's result lands in `outcome`, replacing that of an earlier call.
  PexaAlertDialog* open(PexaAlertDialog::Options options, QSize window = {1280, 720},
                        vn::kit::KitRouter::DialogOptions dialog = {}) {
    showAt(window);
    passLock();
    // Shared between this function and the builder, so the builder may be kept or run after this
    // function has returned without writing to a dead local.
    auto made = std::make_shared<PexaAlertDialog*>(nullptr);
    // The builder moves its copy of the options into the dialog, so it is good for one run only.
    outcome = show(
        [made, options](QWidget* context) mutable {
          *made = new PexaAlertDialog(std::move(options), context);
          return *made;
        },
        std::move(dialog));
    settle();
    return *made;
  }

  // Several passes, because handling one event can post others, such as a relayout after a resize.
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  // The dialog's rectangles in the window.
  static QRect inWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  }
  // cardRect() is in the dialog's own coordinates, so it is shifted by the dialog's place in the
  // window.
  static QRect cardInWindow(const PexaAlertDialog* dialog) {
    return dialog->cardRect().translated(dialog->mapTo(dialog->window(), QPoint(0, 0)));
  }

  // The common starting point: both labels, a tip and a level but no callbacks, which the tests
  // add as they need them.
  static PexaAlertDialog::Options warning() {
    return {.title = u"Delete host"_s, .level = Level::warning, .content = u"The host leaves every group."_s,
            .tipText = u"This cannot be undone."_s, .cancelText = u"Cancel"_s, .sureText = u"Save"_s};
  }

  static QStringList texts(const QWidget* within) {
    QStringList shown;
    for (const KitText* text : within->findChildren<KitText*>()) {
      // Visibility is asked relative to the window, so a text under a hidden ancestor is left out.
      if (text->isVisibleTo(within->window())) shown.append(text->options().text);
    }
    return shown;
  }

  std::shared_ptr<Outcome> outcome;
};

// 447 and 448 sit on either side of the limit. The header and footer classes differ between the
// layouts, so each branch casts to its own and leaves the two buttons for the shared checks below.
TEST_F(AlertDialogTest, WindowsUnder448WideGetTheNarrowLayout) {
  struct Case {
    int width;
    bool narrow;
    int gap;
  };
  for (const Case c : {Case{447, true, 10}, Case{448, false, 8}, Case{1280, false, 8}}) {
    SCOPED_TRACE(c.width);
    PexaAlertDialog* dialog = open(warning(), {c.width, 720});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->isNarrowLayout(), c.narrow);
    QPointer<QWidget> header = dialog->header();
    const QStringList shown = texts(dialog);
    EXPECT_TRUE(shown.contains(u"The host leaves every group."_s));
    EXPECT_EQ(shown.contains(u"This cannot be undone."_s), !c.narrow) << "the tip line is desktop only";
    PexaButton* cancel = nullptr;
    PexaButton* sure = nullptr;
    if (c.narrow) {
      auto* narrowHeader = qobject_cast<AppAlertDialogHeader*>(header);
      ASSERT_NE(narrowHeader, nullptr);
      // Glyph and title are centred on the card together.
      ASSERT_NE(narrowHeader->glyph(), nullptr);
      const int left = inWindow(narrowHeader->glyph()).left();
      // The title's right end is taken from its size hint, not its width, since the widget can be
      // wider than the text it shows. The 3 pixels allowed below cover rounding.
      const int right = inWindow(narrowHeader->titleText()).left() + narrowHeader->titleText()->sizeHint().width();
      EXPECT_LE(std::abs((left + right) / 2 - cardInWindow(dialog).center().x()), 3);
      auto* footer = qobject_cast<AppAlertDialogFooter*>(dialog->footer());
      ASSERT_NE(footer, nullptr);
      cancel = footer->cancelButton();
      sure = footer->sureButton();
      EXPECT_LE(cancel->width(), AppAlertDialogFooter::kButtonMaxWidth);
      EXPECT_LE(sure->width(), AppAlertDialogFooter::kButtonMaxWidth);
      EXPECT_EQ(cancel->width(), sure->width()) << "the two share the row";
    } else {
      auto* desktopHeader = qobject_cast<PexaAlertDialogHeader*>(header);
      ASSERT_NE(desktopHeader, nullptr);
      EXPECT_NE(desktopHeader->closeButton(), nullptr);
      auto* footer = qobject_cast<PexaAlertDialogFooter*>(dialog->footer());
      ASSERT_NE(footer, nullptr);
      cancel = footer->cancelButton();
      sure = footer->sureButton();
      EXPECT_EQ(inWindow(sure).right(), inWindow(footer).right()) << "buttons sit at the right end";
      EXPECT_EQ(sure->width(), sure->sizeHint().width()) << "sized to the label";
    }
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(sure, nullptr);
    // QRect::right() is the last pixel inside, hence the extra 1: a cancel button ending at pixel
    // 299 and a sure button starting at 308 are 8 apart.
    EXPECT_EQ(inWindow(sure).left() - inWindow(cancel).right() - 1, c.gap);
    // Painted labels: the names are what a screen reader and the window seam read.
    EXPECT_EQ(cancel->accessibleName(), u"Cancel"_s);
    EXPECT_EQ(sure->accessibleName(), u"Save"_s);
    // Each case leaves the router empty so that the next one opens its dialog alone.
    router->popTop();
    settle();
    passLock();
  }
}

// One dialog is kept open while the window goes from 600 to 440 and back to 500. The header is
// fetched again after each resize because its class changes with the layout.
TEST_F(AlertDialogTest, CrossingTheNarrowWidthSwitchesTheLayoutLive) {
  PexaAlertDialog* dialog = open(warning(), {600, 600});
  ASSERT_FALSE(dialog->isNarrowLayout());
  root()->resize(440, 600);
  settle();
  EXPECT_TRUE(dialog->isNarrowLayout());
  EXPECT_NE(qobject_cast<AppAlertDialogHeader*>(dialog->header()), nullptr);
  root()->resize(500, 600);
  settle();
  EXPECT_FALSE(dialog->isNarrowLayout());
  EXPECT_NE(qobject_cast<PexaAlertDialogHeader*>(dialog->header()), nullptr);
}

// In the 600-high window the card is 32 less than the window, 568; in the 1000-high one it stops
// at 640. The 2000-high body exceeds both.
TEST_F(AlertDialogTest, CardHeightIsLimitedByTheWindowAndTallContentScrolls) {
  struct Case {
    int windowHeight;
    int cardHeight;
  };
  for (const Case c : {Case{600, 568}, Case{1000, 640}}) {
    SCOPED_TRACE(c.windowHeight);
    auto* tall = new QWidget;
    tall->setFixedHeight(2000);
    PexaAlertDialog::Options options = warning();
    options.bodyWidget = tall;
    PexaAlertDialog* dialog = open(std::move(options), {1280, c.windowHeight});
    const QRect card = cardInWindow(dialog);
    EXPECT_EQ(card.height(), c.cardHeight);
    EXPECT_EQ(card.width(), 400);
    EXPECT_EQ(card.center(), QRect(QPoint(0, 0), QSize(1280, c.windowHeight)).center()) << "centred";
    // Header at the top and footer at the bottom stay; the body between them scrolls.
    EXPECT_EQ(inWindow(dialog->header()).top(), card.top());
    EXPECT_EQ(inWindow(dialog->footer()).bottom(), card.bottom());
    // The card is at most 640 high, so at least 1360 of the 2000 stays out of view.
    EXPECT_GT(dialog->body()->verticalScrollBar()->maximum(), 1000);
    router->popTop();
    settle();
    passLock();
  }
}

TEST_F(AlertDialogTest, ShortContentGivesAShortCardAndTheMinimumHoldsWithoutParts) {
  PexaAlertDialog* dialog = open(warning());
  // With nothing to scroll, the card is exactly its three parts stacked. The bound of 200 below
  // shows that it was not stretched towards its maximum.
  const int expected = dialog->header()->height() + dialog->footer()->height() + dialog->body()->height();
  EXPECT_EQ(cardInWindow(dialog).height(), expected);
  EXPECT_LT(expected, 200);
  router->popTop();
  settle();
  // No header, no footer and an empty content leave nothing to give the card a height, so only the
  // minimum does.
  dialog = open({.showHeader = false, .content = u""_s, .showFooter = false});
  EXPECT_EQ(cardInWindow(dialog).height(), 64) << "minHeight";
}

TEST_F(AlertDialogTest, CardHasRoundedCornersABorderAndAShadowByThemeMode) {
  PexaAlertDialog::Options options = warning();
  // Pure red sets the card's fill apart from the border, the shadow and whatever lies around it.
  options.bgColor = QColor::fromRgba(0xFFFF0000);
  PexaAlertDialog* dialog = open(options);
  const QRect card = dialog->cardRect();
  const QImage light = picture(dialog);
  const PexaThemeExtension& colors = vn::kit::theme(dialog);
  // The border is drawn just outside cardRect(), so its left edge is one pixel before the card's.
  EXPECT_RGB(light.pixel(card.left() - 1, card.center().y()), colors.border2.rgb());
  EXPECT_RGB(light.pixel(card.left() + 2, card.center().y()), 0xFFFF0000u);
  // Radius 8: the very corner lies outside the card, eight pixels along it lies inside.
  EXPECT_FALSE(vn::kit::test::near(light.pixel(card.topLeft()), 0xFFFF0000u, 60));
  EXPECT_RGB(light.pixel(card.left() + 8, card.top() + 1), 0xFFFF0000u);
  const QPoint belowCard(card.center().x(), card.bottom() + 5);
  // Darkness is measured as distance from white, so a stronger shadow gives a larger number.
  const int lightShade = 255 - qGray(light.pixel(belowCard));
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::dark);
  const int darkShade = 255 - qGray(picture(dialog).pixel(belowCard));
  EXPECT_GT(lightShade, 0) << "a light shadow is still there";
  // The opacities differ by a factor of five; asking for three leaves room for blur and rounding.
  EXPECT_GT(darkShade, 3 * lightShade) << "black at 0.5 against 0.1";
}

// Nothing is clicked first: the key goes to whatever holds the focus after opening, so the test
// also proves that the dialog puts the focus where Enter means sure.
TEST_F(AlertDialogTest, EnterRightAfterOpeningRunsTheSureCallback) {
  QStringList calls;
  PexaAlertDialog::Options options = warning();
  options.sureCallback = [&calls] { calls << u"sureCallback"_s; };
  options.cancelCallback = [&calls] { calls << u"cancelCallback"_s; };
  open(std::move(options));
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  key(focused, Qt::Key_Return);
  EXPECT_EQ(calls, QStringList{u"sureCallback"_s});
  EXPECT_EQ(router->routeCount(), 1) << "the dialog never closes itself";
}

TEST_F(AlertDialogTest, RebuildingTheDialogLeavesTheFocusInAFieldOfTheBody) {
  // A field the user is typing in; the owner rebuilds the dialog after every change.
  auto* field = new QLineEdit;
  PexaAlertDialog* dialog = nullptr;
  int sures = 0;
  // Called anew for every rebuild. It hands over the same field each time, so setOptions must keep
  // a body widget it already has instead of deleting it.
  auto options = [&] {
    PexaAlertDialog::Options o = warning();
    o.bodyWidget = field;
    o.sureCallback = [&sures] { ++sures; };
    // The first letter turns the sure button from disabled to enabled, the rebuild most likely to
    // disturb the focus.
    o.sureBtnDisabled = field->text().isEmpty();
    return o;
  };
  dialog = open(options());
  // With the dialog as context the connection ends when the dialog is destroyed, so the lambda
  // cannot run on it afterwards.
  QObject::connect(field, &QLineEdit::textChanged, dialog, [&] { dialog->setOptions(options()); });
  click(field);
  for (const Qt::Key typed : {Qt::Key_A, Qt::Key_B, Qt::Key_C}) {
    // Keys go to the current focus widget, not straight to the field, so a lost focus shows up as
    // missing letters.
    key(QApplication::focusWidget(), typed);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(QApplication::focusWidget(), field);
  EXPECT_EQ(field->text(), u"abc"_s);
  // The field holds text by now, so the sure button is enabled and a count of 0 cannot come from
  // its being disabled.
  key(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(sures, 0) << "Enter in the field is the field's";
}

// A button needs both its show flag and a label; the first case has the flag without the label and
// the third the label without the flag.
TEST_F(AlertDialogTest, ButtonsShowOnlyWhenWantedAndLabelled) {
  struct Case {
    const char* name;
    std::optional<QString> cancelText;
    std::optional<QString> sureText;
    bool showCancelBtn;
    bool showSureBtn;
    bool cancelShown;
    bool sureShown;
  };
  const Case cases[] = {
      {"cancel wanted without a label", std::nullopt, u"Save"_s, true, true, false, true},
      {"both", u"Cancel"_s, u"Save"_s, true, true, true, true},
      {"sure not wanted", u"Cancel"_s, u"Save"_s, true, false, true, false},
      {"neither labelled", std::nullopt, std::nullopt, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaAlertDialog* dialog = open({.title = u"T"_s, .cancelText = c.cancelText, .sureText = c.sureText,
                                    .showCancelBtn = c.showCancelBtn, .showSureBtn = c.showSureBtn});
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(dialog->footer());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->cancelButton() != nullptr, c.cancelShown);
    EXPECT_EQ(footer->sureButton() != nullptr, c.sureShown);
    EXPECT_EQ(footer->height(), 64) << "the footer keeps its height";
    // A lone sure button must end flush with the footer, with no space kept for the missing cancel
    // button.
    if (footer->sureButton() != nullptr && footer->cancelButton() == nullptr) {
      EXPECT_EQ(inWindow(footer->sureButton()).right(), inWindow(footer).right()) << "no gap before it";
    }
    router->popTop();
    settle();
    passLock();
  }
}

// The footers are built on their own, outside a dialog, and relabelled through setOptions; the
// accessible name must follow the new label instead of keeping the first one.
TEST_F(AlertDialogTest, RelabelledButtonsCarryTheirNewLabelAsTheirName) {
  PexaAlertDialogFooter desktop({.cancelText = u"Cancel"_s, .sureText = u"Save"_s});
  desktop.setOptions({.cancelText = u"Keep"_s, .sureText = u"Discard"_s});
  ASSERT_NE(desktop.cancelButton(), nullptr);
  ASSERT_NE(desktop.sureButton(), nullptr);
  EXPECT_EQ(desktop.cancelButton()->accessibleName(), u"Keep"_s);
  EXPECT_EQ(desktop.sureButton()->accessibleName(), u"Discard"_s);
  AppAlertDialogFooter narrow({.cancelText = u"Cancel"_s, .sureText = u"Save"_s});
  narrow.setOptions({.cancelText = u"Keep"_s, .sureText = u"Discard"_s});
  ASSERT_NE(narrow.sureButton(), nullptr);
  EXPECT_EQ(narrow.sureButton()->accessibleName(), u"Discard"_s);
}

// A level supplies both glyph and colour. An own glyph replaces only the level's glyph, and an own
// colour beats the level's colour. A glyph without a level is painted in the same colour as the
// error level.
TEST_F(AlertDialogTest, HeaderGlyphComesFromTheLevelTheGlyphAndTheColour) {
  struct Case {
    const char* name;
    std::optional<Level> level;
    std::optional<PexaIconData> iconData;
    std::optional<QColor> iconColor;
    int codePoint;  // 0: no glyph
    QRgb color;
  };
  const PexaIconData own(0xE70A);
  const Case cases[] = {
      {"warning", Level::warning, std::nullopt, std::nullopt, 59172, 0xFFFF7D00},
      {"info", Level::info, std::nullopt, std::nullopt, 59172, 0xFF3773F5},
      {"error", Level::error, std::nullopt, std::nullopt, 59171, 0xFFDD3A5F},
      {"success", Level::success, std::nullopt, std::nullopt, 59168, 0xFF00B42A},
      {"glyph with success", Level::success, own, std::nullopt, 0xE70A, 0xFF00B42A},
      {"glyph alone", std::nullopt, own, std::nullopt, 0xE70A, 0xFFDD3A5F},
      {"colour wins", Level::warning, std::nullopt, QColor::fromRgba(0xFF123456), 59172, 0xFF123456},
      {"neither", std::nullopt, std::nullopt, std::nullopt, 0, 0},
  };
  showAt({1280, 720});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is a local with a parent: it is destroyed at the end of each pass, which also
    // takes it off the root, so the cases do not pile up.
    PexaAlertDialogHeader header({.title = u"T"_s, .iconData = c.iconData, .level = c.level, .iconColor = c.iconColor},
                                 root());
    header.resize(400, 52);
    header.show();
    if (c.codePoint == 0) {
      EXPECT_EQ(header.glyph(), nullptr);
      // The case without a glyph ends here, since the checks below read from it.
      continue;
    }
    ASSERT_NE(header.glyph(), nullptr);
    EXPECT_EQ(header.glyph()->options().icon.codePoint(), c.codePoint);
    EXPECT_TRUE(shows(header.glyph(), c.color)) << argb(c.color);
  }
}

TEST_F(AlertDialogTest, DontRemindCheckboxReportsEachToggleAndKeepsItsOwnValue) {
  QList<bool> reports;
  PexaAlertDialog::Options options = warning();
  options.showDontRemind = true;
  options.dontRemindText = u"Don't remind me again"_s;
  options.onDontRemindChanged = [&reports](bool value) { reports.append(value); };
  PexaAlertDialog* dialog = open(options);
  auto* footer = qobject_cast<PexaAlertDialogFooter*>(dialog->footer());
  ASSERT_NE(footer->checkbox(), nullptr);
  // The click is aimed at the centre of the painted box, in the checkbox's own coordinates.
  click(footer->checkbox(), footer->checkbox()->boxRect().center().toPoint());
  click(footer->checkbox(), footer->checkbox()->boxRect().center().toPoint());
  EXPECT_EQ(reports, (QList<bool>{true, false}));
  // The third toggle leaves the box on, the opposite of the value the owner passes next, so the
  // two can be told apart.
  click(footer->checkbox(), footer->checkbox()->boxRect().center().toPoint());
  // A rebuilt parent's value is not taken over once the user has toggled.
  options.dontRemindValue = false;
  dialog->setOptions(options);
  // The footer pointer from before the rebuild is used again: setOptions must update the footer in
  // place, as a new one would lose the user's value.
  EXPECT_TRUE(footer->dontRemindValue());
  EXPECT_TRUE(footer->checkbox()->options().value);
}

// With a callback the close glyph only runs it, and the page stays with its result pending.
// Without one the glyph pops the page, and the result is an invalid QVariant.
TEST_F(AlertDialogTest, CloseGlyphClosesThePageUnlessACallbackTakesOver) {
  int closes = 0;
  PexaAlertDialog::Options options = warning();
  options.closeCallback = [&closes] { ++closes; };
  PexaAlertDialog* dialog = open(options);
  auto* header = qobject_cast<PexaAlertDialogHeader*>(dialog->header());
  click(header->closeButton());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(router->routeCount(), 1);
  EXPECT_FALSE(outcome->done);
  // The callback left the dialog open, so it is removed by hand before the second one is shown.
  router->popTop();
  settle();

  dialog = open(warning());
  click(qobject_cast<PexaAlertDialogHeader*>(dialog->header())->closeButton());
  EXPECT_EQ(router->routeCount(), 0);
  ASSERT_TRUE(settles(outcome));
  EXPECT_FALSE(outcome->value.isValid());
}

TEST_F(AlertDialogTest, ShowDialogResumesWithThePoppedValueAndWithNoneOnABarrierTap) {
  PexaAlertDialog::Options options = warning();
  PexaAlertDialog* dialog = nullptr;
  // Captured by reference because the dialog does not exist yet; the pointer is filled in when
  // open() returns, before any key is sent.
  options.sureCallback = [&dialog] { vn::kit::popKitRoute(dialog, true); };
  dialog = open(options);
  key(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(settles(outcome));
  EXPECT_EQ(outcome->value, QVariant(true));

  passLock();
  open(warning());
  QWidget* barrier = router->topWidget();
  // The card is 400 wide and centred in 1280, so it starts at 440 and a tap at (20, 20) lands on
  // the barrier.
  click(barrier, QPoint(20, 20));
  EXPECT_EQ(router->routeCount(), 1) << "a barrier tap within the open lock is refused";
  // The same tap is repeated after the lock has passed, so the lock alone explains the different
  // result.
  passLock();
  click(barrier, QPoint(20, 20));
  ASSERT_TRUE(settles(outcome));
  EXPECT_FALSE(outcome->value.isValid());
  EXPECT_EQ(router->routeCount(), 0);
}

TEST_F(AlertDialogTest, ABarrierThatIsNotDismissibleKeepsTheDialog) {
  open(warning(), {1280, 720}, {.barrierDismissible = false});
  // The lock is waited out first, otherwise the tap would be refused for that reason and the
  // option would go untested.
  passLock();
  click(router->topWidget(), QPoint(20, 20));
  EXPECT_EQ(router->routeCount(), 1);
}

}  // namespace

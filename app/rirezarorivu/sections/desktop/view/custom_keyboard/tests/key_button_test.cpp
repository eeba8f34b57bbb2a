// The key button driven through real mouse and touch events on a manual clock: presses,
// releases and the long-press repeat, selection mode, disabling and disposal, and what a pressed,
// disabled, selected or turned key looks like.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QPointingDevice>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kit_test_support.h"
#include "long_press_repeat_controller.h"
#include "rd_keyboard_display_content_widget.h"
#include "rd_keyboard_host_scope.h"
#include "rd_keyboard_key_button_widget.h"
#include "rd_keyboard_list_vm.h"
#include "rd_tappable_item_widget.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

// The two counters belong to the fixture and add up over all keys made in a test, so a test with
// several cases sets them back to zero before each.
class KeyButtonTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(400, 300);
  }

  RdKeyboardKeyButtonWidget* makeKey(RdKeyboardKeyButtonWidget::Options options) {
    // Only callbacks the test left empty are filled in, so a test can listen for itself and still
    // have the other one counted.
    if (!options.onPressed) options.onPressed = [this] { ++presses; };
    if (!options.onReleased) options.onReleased = [this] { ++releases; };
    auto* key = new RdKeyboardKeyButtonWidget(std::move(options), root());
    // Each key takes the same place, with at least 40 px of free root around it for drags that
    // leave it. The explicit show() matters because a child added to a visible parent stays hidden
    // until it is shown.
    key->setGeometry(40, 40, 80, 60);
    key->show();
    return key;
  }
  RdKeyboardKeyButtonWidget* makeRepeatingKey(qint64 code = 8) {
    return makeKey({.buttonModel = RdKeyboardListVM::getKeyboardButton(code), .enableLongPressRepeat = true});
  }
  // A move with the left button held, as the window system reports a drag.
  static void dragTo(QWidget* widget, QPoint at) {
    // A move changes no button, so the event's own button is NoButton while the held ones list the
    // left. It is sent straight to the widget, which therefore gets it even when `at` lies outside
    // its bounds, as under a mouse grab.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }

  int presses = 0;
  int releases = 0;
};

TEST(LongPressRepeatControllerTest, OnceAtOnceThenEveryIntervalAfterTheDelayUntilCancelled) {
  // The manual clock has to be in place before the controller starts, so that its timers run on
  // it. The controller is declared last and so is destroyed while the clock is still installed.
  auto time = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scope(time);
  int calls = 0;
  LongPressRepeatController controller;
  controller.cancel();  // nothing runs: nothing happens
  controller.start([&calls] { ++calls; });
  EXPECT_EQ(calls, 1);
  // One millisecond short of the first repeat at 550.
  time->advance(549);
  EXPECT_EQ(calls, 1);
  time->advance(1);
  EXPECT_EQ(calls, 2);
  // From 550 to 650 the interval of 50 ms passes twice, at 600 and 650, which takes the count from
  // 2 to 4.
  time->advance(100);
  EXPECT_EQ(calls, 4);
  // A new start cancels the running repeat and begins again.
  controller.start([&calls] { calls += 10; });
  // The count of 4 plus the new callback's immediate 10. The different step tells the callbacks
  // apart: a surviving old repeat would add ones.
  EXPECT_EQ(calls, 14);
  // Shorter than the delay of 550, so the new repeat must still be silent, while an old one would
  // have fired ten times.
  time->advance(500);
  EXPECT_EQ(calls, 14);
  controller.cancel();
  time->advance(1000);
  EXPECT_EQ(calls, 14);
  EXPECT_FALSE(controller.isRunning());
  // Cancelling has to remove the timer itself, not merely ignore it when it fires.
  EXPECT_EQ(time->pendingTimerCount(), 0);
}

TEST_F(KeyButtonTest, HoldingARepeatingKeyPressesAtOnceAndEvery50MsFrom550) {
  showRoot();
  const struct {
    qint64 holdMs;
    int presses;
  } cases[] = {{0, 1}, {300, 1}, {549, 1}, {550, 2}, {1000, 11}};
  // In the longest case the first press comes at 0 and the repeats at 550, 600 and so on up to
  // 1000, which is 1 + 10 = 11. However many presses were reported, a single release ends them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holdMs);
    presses = releases = 0;
    RdKeyboardKeyButtonWidget* key = makeRepeatingKey();
    press(key->item());
    advance(c.holdMs);
    release(key->item());
    EXPECT_EQ(presses, c.presses);
    EXPECT_EQ(releases, 1);
    // Long enough for a forgotten repeat to get past its delay and show up in the count.
    advance(1000);
    EXPECT_EQ(presses, c.presses) << "nothing repeats after the release";
    // The next key takes the same place, so this one must be gone first.
    delete key;
  }
  // Without repeat a held key presses once.
  presses = releases = 0;
  RdKeyboardKeyButtonWidget* plain = makeKey({.buttonModel = RdKeyboardListVM::getKeyboardButton(65)});
  press(plain->item());
  advance(1000);
  release(plain->item());
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
}

TEST_F(KeyButtonTest, SlidingOffOrATouchCancelReleasesAndStopsTheRepeat) {
  showRoot();
  // The pointer leaves the key while pressed.
  RdKeyboardKeyButtonWidget* key = makeRepeatingKey();
  press(key->item());
  // Passes the first repeat at 550 but not the second at 600, hence two presses.
  advance(560);
  EXPECT_EQ(presses, 2);
  // 30 px past the right edge. Leaving the item cancels the tap, and the cancel is what reports
  // the release, before the button is up.
  dragTo(key->item(), QPoint(key->item()->width() + 30, 10));
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(key->isRepeating());
  EXPECT_TRUE(key->item()->isPressed()) << "the press lasts until the button is let go";
  advance(1000);
  EXPECT_EQ(presses, 2);
  release(key->item(), QPoint(key->item()->width() + 30, 10));
  EXPECT_EQ(releases, 1) << "the release of a cancelled tap reports nothing more";
  EXPECT_FALSE(key->item()->isPressed());

  // A touch that the system cancels.
  presses = releases = 0;
  QPointingDevice* touchscreen = QTest::createTouchDevice();
  // The touch is sent to the window, so the point is given in window coordinates. The temporary
  // sequence delivers its events when it is destroyed at the end of this statement, so the press
  // has arrived before the checks below.
  QTest::touchEvent(key->item()->window(), touchscreen).press(0, key->item()->mapTo(key->window(), QPoint(20, 20)));
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(key->item()->isPressed());
  // Carries no touch points, so the item has to end the press without a position to go by.
  QTouchEvent cancel(QEvent::TouchCancel, touchscreen);
  QApplication::sendEvent(key->item(), &cancel);
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(key->item()->isPressed());
  advance(1000);
  EXPECT_EQ(presses, 1);
}

TEST_F(KeyButtonTest, InSelectionModeATapTogglesOnlyWithTheOwnersConsent) {
  showRoot();
  const struct {
    const char* what;
    // Keeps a refusal apart from a missing callback; both leave the key unselected, but only the
    // first is asked.
    std::optional<bool> answer;  // none: no consent callback
    bool slideOff;
    bool selectedAfter;
  } cases[] = {{"owner agrees", true, false, true},
               {"owner refuses", false, false, false},
               {"no owner callback", std::nullopt, false, false},
               {"a cancelled tap toggles too", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    presses = releases = 0;
    QList<bool> asked;
    RdKeyboardKeyButtonWidget::Options options{.buttonModel = RdKeyboardListVM::getKeyboardButton(162),
                                               .selectable = true,
                                               .enableLongPressRepeat = true};
    if (c.answer) {
      // `asked` is held by reference and lives for one round of the loop, so the key is deleted at
      // the end of that round. The answer is copied.
      options.onSelectionChange = [&asked, answer = *c.answer](bool wanted) {
        asked << wanted;
        return answer;
      };
    }
    RdKeyboardKeyButtonWidget* key = makeKey(std::move(options));
    press(key->item());
    // Well past the delay of 550, so a repeat would have started had selection mode not kept it
    // off, although the option is set.
    advance(700);
    if (c.slideOff) dragTo(key->item(), QPoint(-20, -20));
    release(key->item(), c.slideOff ? QPoint(-20, -20) : key->item()->rect().center());
    // The key and its inner item each report a selected state, and the two must agree after the
    // tap.
    EXPECT_EQ(key->isSelected(), c.selectedAfter);
    EXPECT_EQ(key->item()->isSelected(), c.selectedAfter);
    // One entry proves that the owner is asked once per tap, with the state wanted and not the
    // current one. In the slide-off case it also shows that the later release does not toggle a
    // second time.
    EXPECT_EQ(asked, c.answer ? QList<bool>{true} : QList<bool>{});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(releases, 0);
    EXPECT_FALSE(key->isRepeating());
    delete key;
  }
}

TEST_F(KeyButtonTest, DisposalMidRepeatStopsIt) {
  showRoot();
  RdKeyboardKeyButtonWidget* key = makeRepeatingKey();
  press(key->item());
  advance(560);
  ASSERT_EQ(presses, 2);
  // Deleted while the pointer is still down and the repeat is running. The callback counts on the
  // fixture, so a timer that outlived the key would show as a third press.
  delete key;
  advance(1000);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(time->pendingTimerCount(), 0);
}

TEST_F(KeyButtonTest, ADisabledKeyIgnoresTouchesAndDisablingAPressedKeyReleasesIt) {
  showRoot();
  RdKeyboardKeyButtonWidget* disabled = makeKey({.buttonModel = RdKeyboardListVM::getKeyboardButton(65), .enabled = false});
  press(disabled->item());
  release(disabled->item());
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(releases, 0);
  EXPECT_FALSE(disabled->item()->isPressed());

  RdKeyboardKeyButtonWidget* key = makeRepeatingKey();
  press(key->item());
  advance(560);
  // A full copy with one change, so the repeat and the counting callbacks stay as they were and
  // the release can come only from the disabling.
  RdKeyboardKeyButtonWidget::Options off = key->options();
  off.enabled = false;
  key->setOptions(off);
  EXPECT_FALSE(key->item()->isPressed()) << "the pressed look ends at once";
  EXPECT_EQ(releases, 1) << "a held key is let go, not left down on the host";
  // The repeat had begun at 560 ms; without an end to it the count would go far beyond 2.
  advance(1000);
  EXPECT_EQ(presses, 2);
}

TEST_F(KeyButtonTest, PressedDisabledAndSelectedLooks) {
  showRoot();
  RdKeyboardKeyButtonWidget* pressed = makeKey({.buttonModel = RdKeyboardListVM::getKeyboardButton(65)});
  // Measured before the press, as the reference for the shrunk and the restored box.
  const QRectF rest = pressed->item()->boxRect();
  press(pressed->item());
  // The length of the press animation, so the box has reached its final scale.
  advance(50);
  EXPECT_RGB(pressed->item()->targetDecoration().color.rgba(), 0xFF5991F7u);
  const QRectF shrunk = pressed->item()->boxRect();
  EXPECT_NEAR(shrunk.width(), rest.width() * 0.95, 0.01);
  EXPECT_NEAR(shrunk.height(), rest.height() * 0.95, 0.01);
  // The scale works about the middle: equal centres mean that each side gives up 2.5 % of the
  // size.
  EXPECT_EQ(shrunk.center(), rest.center());
  const QImage down = picture(pressed);
  // At rest the box starts at x = 2, as the border of the selected key below shows. Pressed, it
  // loses just under 2 px on the left and starts near 3.9, so x = 6 is inside the fill and x = 2
  // shows the background.
  EXPECT_RGB(down.pixel(QPoint(6, 30)), 0xFF5991F7u);
  EXPECT_RGB(down.pixel(QPoint(2, 30)), 0xFFFFFFFFu) << "outside the shrunk box";
  release(pressed->item());
  advance(50);
  EXPECT_NEAR(pressed->item()->boxRect().width(), rest.width(), 0.01);

  RdKeyboardKeyButtonWidget* disabled = makeKey({.buttonModel = RdKeyboardListVM::getKeyboardButton(65), .enabled = false});
  const QImage grey = picture(disabled);
  EXPECT_RGB(grey.pixel(QPoint(6, 30)), 0xFFE5E6EBu);
  EXPECT_TRUE(shows(disabled, 0xFFA8A9AD, 40)) << "a grey face";
  EXPECT_FALSE(shows(disabled, 0xFF333333, 30));

  RdKeyboardKeyButtonWidget* selected = makeKey({.buttonModel = RdKeyboardListVM::getKeyboardButton(65),
                                                 .selectable = true,
                                                 .isSelected = true,
                                                 .selectedBackgroundColor = QColor(0xFFFFFFFF)});
  const QImage ring = picture(selected);
  // The white selected background makes the ring measurable: its colour is at x = 2 and gone by x
  // = 4.
  EXPECT_RGB(ring.pixel(QPoint(2, 30)), 0xFF3773F5u) << "the one-pixel border";
  EXPECT_RGB(ring.pixel(QPoint(4, 30)), 0xFFFFFFFFu);
  // Leaving selection mode clears the selection.
  RdKeyboardKeyButtonWidget::Options plain = selected->options();
  plain.selectable = false;
  selected->setOptions(plain);
  EXPECT_FALSE(selected->item()->isSelected());
}

TEST_F(KeyButtonTest, AnItemWithItsOwnLookOnlyShrinksWhilePressedAndReportsThePointer) {
  showRoot();
  QStringList heard;
  const RdItemDecoration own{QColor(0xFF00AA00), std::nullopt, 4};
  // Made without a parent, since the item takes it as its content.
  auto* label = new QWidget;
  QList<bool> built;
  auto* item = new RdTappableItemWidget(
      {.childBuilder = [&built](bool selected) { built << selected; },
       .onPointerDown = [&heard] { heard << u"pointerDown"_s; },
       .onPointerUp = [&heard] { heard << u"pointerUp"_s; },
       .onTapDown = [&heard] { heard << u"tapDown"_s; },
       .onTapUp = [&heard] { heard << u"tapUp"_s; },
       .decoration = own,
       .pressedColor = QColor(0xFF5991F7)},
      label, root());
  item->setGeometry(10, 10, 100, 40);
  item->show();
  // The builder is called once during construction, with the unselected state; showing the item
  // does not call it again.
  EXPECT_EQ(built, QList<bool>{false});
  const QRectF rest = item->boxRect();
  press(item);
  advance(50);
  EXPECT_EQ(item->targetDecoration(), own) << "no pressed fill over its own look";
  EXPECT_NEAR(item->boxRect().width(), rest.width() * 0.95, 0.01);
  // toAlignedRect() rounds outwards to whole pixels, so the content covers at least the scaled
  // box.
  EXPECT_EQ(label->geometry(), item->boxRect().toAlignedRect()) << "the content shrinks with the box";
  release(item);
  // On both ends the raw pointer is reported before the tap that is made from it.
  EXPECT_EQ(heard.join(u','), u"pointerDown,tapDown,pointerUp,tapUp"_s);
  // While selected in selection mode its own look gives way to the selection's.
  RdTappableItemWidget::Options selecting = item->options();
  selecting.selectable = true;
  selecting.selected = true;
  item->setOptions(selecting);
  EXPECT_EQ(built.last(), true);
  // No border colour was set, so this is the default one for a selected item.
  EXPECT_EQ(item->targetDecoration().borderColor, QColor(0xFF3773F5));
}

// Where the ink of a face lies relative to its centre.
QPointF inkOffset(const QImage& image) {
  double x = 0, y = 0;
  int count = 0;
  for (int row = 0; row < image.height(); ++row) {
    for (int column = 0; column < image.width(); ++column) {
      // Pixels darker than mid grey count as ink; the paler smoothed edges are left out.
      if (qGray(image.pixel(column, row)) < 128) {
        x += column;
        y += row;
        ++count;
      }
    }
  }
  // A blank picture would divide by zero. The zero offset returned instead still fails the arrow
  // test, where each case expects a shift on one axis.
  if (count == 0) return {};
  // Positive means right and down. Pixel indices are averaged, not pixel centres, which pulls the
  // result half a pixel to the upper left; the caller's threshold of 2 absorbs that.
  return {x / count - image.width() / 2.0, y / count - image.height() / 2.0};
}

TEST_F(KeyButtonTest, ArrowKeysTurnTheirSharedGlyph) {
  const struct {
    // Codes 37 to 40 are left, up, right and down. The ink leans away from the tip: the left arrow
    // has its base on the right, so dx is 1, and the up arrow has it below, so dy is 1.
    qint64 code;
    int dx;  // sign of the ink's offset from the centre: the triangle's heavy base
    int dy;
  } cases[] = {{37, 1, 0}, {38, 0, 1}, {39, -1, 0}, {40, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const RdKeyboardKeyButtonModel arrow = RdKeyboardListVM::getKeyboardButton(c.code);
    KeyboardDisplayContent content = arrow.getDisplayContentForLook(false, SystemType::windows);
    content.config = content.config.copyWith(64);
    // On the stack, so each face leaves the root before the next one is built.
    RdKeyboardDisplayContentWidget face({.content = content, .color = QColor(Qt::black), .iconRotation = arrow.iconRotation()},
                                        root());
    face.setGeometry(0, 0, 96, 96);
    const QPointF offset = inkOffset(picture(&face));
    // Offsets under 2 px count as centred, so smoothing and rounding on the unturned axis do not
    // read as a direction.
    const auto sign = [](double v) { return std::abs(v) < 2 ? 0 : (v > 0 ? 1 : -1); };
    EXPECT_EQ(sign(offset.x()), c.dx) << offset.x();
    EXPECT_EQ(sign(offset.y()), c.dy) << offset.y();
  }
}

TEST_F(KeyButtonTest, FacesOfDigitsAndOfTheWinKeyByHost) {
  RdKeyboardKeyButtonWidget* one = makeKey({.buttonModel = RdKeyboardListVM::getKeyboardButton(49)});
  const QList<RdKeyboardDisplayContentWidget::Part> parts = one->face()->parts();
  // An assertion that ends the test, because the lines below index both parts.
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0].text, u"!"_s) << "the shifted symbol above";
  EXPECT_EQ(parts[1].text, u"1"_s);
  EXPECT_EQ(one->face()->direction(), KeyboardLayoutDirection::vertical);

  // The host scope of the session decides the Win key's face.
  std::shared_ptr<const VNHost> host;
  // The lambda holds `host` by reference, so assigning the variable later changes what the scope
  // answers without a new scope.
  new RdKeyboardHostScope(root(), [&host] { return host; });
  const auto winFace = [this](const std::shared_ptr<const VNHost>&) {
    // A fresh key for each call, so its face is chosen with the host that the scope gives at that
    // moment. The parts are copied out before the key is deleted.
    RdKeyboardKeyButtonWidget* win = makeKey({.buttonModel = RdKeyboardListVM::getKeyboardButton(91)});
    const QList<RdKeyboardDisplayContentWidget::Part> faceParts = win->face()->parts();
    delete win;
    return faceParts;
  };
  // The pointer is still null here: without a host the key wears the Windows face.
  QList<RdKeyboardDisplayContentWidget::Part> windows = winFace(host);
  ASSERT_EQ(windows.size(), 2);
  EXPECT_EQ(windows[0].icon.codePoint(), 0xE692);
  EXPECT_EQ(windows[1].text, u"Win"_s);
  host = VNHost::fromRemotesJson(QCborValue::fromJsonValue(
      QJsonDocument::fromJson(R"({"remote_id":"9","info":{"os":"Darwin"}})").object()));
  // The host now reports "Darwin", which has to count as a Mac as well, with its own icon and the
  // label Cmd.
  QList<RdKeyboardDisplayContentWidget::Part> mac = winFace(host);
  ASSERT_EQ(mac.size(), 2);
  EXPECT_EQ(mac[0].icon.codePoint(), 0xE7B3);
  EXPECT_EQ(mac[1].text, u"Cmd"_s);
}

}  // namespace

// The on-screen keyboard panel through its real widgets over a session on the stand-in core:
// typing into the hidden field, the mode switches and slides, the tab bar and its buttons, the
// drawn keyboards with combination keys, the tips and the layout rules.
#include <QtCore/QCryptographicHash>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "app_main_windows_listener_manager.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "rd_add_shortcut_widget.h"
#include "rd_shortcut_list_widget.h"
#include "rd_shortcut_tab_bar_widget.h"
#include "router_kit_bridge.h"
#include "theme_utils.h"
#include "wait_until.h"
#include "rd_keyboard_list_vm.h"
#include "rd_selected_key_preview_widget.h"
#include "rd_backdrop_filter_wrapper_widget.h"
#include "rd_combinations_button_widget.h"
#include "rd_custom_keyboard_content_wrapper_widget.h"
#include "rd_keyboard_bar_button_p.h"
#include "rd_keyboard_key_button_widget.h"
#include "rd_keyboard_mode_tab_bar_widget.h"
#include "rd_keyboard_panel_hooks.h"
#include "rd_keyboard_tip_widget.h"
#include "rd_keyboard_widget.h"
#include "rd_landscape_keyboard_widget.h"
#include "rd_menu_fixture.h"
#include "rd_page_indicator_widget.h"
#include "rd_portrait_keyboard_widget.h"
#include "rd_soft_keyboard_sizing.h"
#include "rd_tappable_item_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

// Each test drives one panel in one window: it opens a session, acts on the widgets or the session
// model, advances the clock by hand and compares sent() with the calls expected since `mark`. The
// members are declared so that plain destruction would follow the same order as TearDown: panel,
// window, brightness.
class KeyboardPanelTest : public MenuTest {
 protected:
  // The order matters. The panel is both owned by a unique_ptr and a child of the window, so it
  // must go first; if the window went first it would delete its child and the unique_ptr would
  // delete it again. The brightness goes after the window because the theme set up in lookOf holds
  // a raw pointer to it.
  void TearDown() override {
    panel.reset();
    window.reset();
    brightness.reset();
    RdKeyboardPanelHooks::reset();
    MenuTest::TearDown();
  }
  // A session of `size` with its panel at the bottom of the window.
  std::shared_ptr<RemoteDesktopVM> open(const QString& id, QSize size = {1280, 800}) {
    auto vm = hostVm(id, u"windows"_s);
    window = std::make_unique<QWidget>();
    window->resize(size);
    lookOf(window.get());
    panel = std::make_unique<RdKeyboardWidget>(vm, window.get());
    panel->setParent(window.get());
    window->show();
    // Widgets get keyboard focus only inside the active window, and several tests check hasFocus()
    // or rely on losing it.
    QApplication::setActiveWindow(window.get());
    // Taken last, so that calls made while the session and the window were set up do not show in
    // sent().
    mark = harness().mark();
    return vm;
  }
  // Three rounds, because a handler run in one round may post work that only the next one
  // delivers. Delays and slides need clock->advance() as well.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // Turns the recorded calls since `mark` into short lines: key 65 with a third argument of 0
  // becomes "65↓", with any other value "65↑", and a string call becomes "text:" with its content
  // and number. Other calls are skipped, so an empty list means no key and no text, not that
  // nothing was called.
  QStringList sent() const {
    QStringList lines;
    for (const QJsonObject& call : harness().callsSince(mark)) {
      const QString fn = call.value(u"fn"_s).toString();
      const QJsonArray args = call.value(u"args"_s).toArray();
      if (fn == u"control_desktop_send_key_with_vkey"_s) {
        lines << QString::number(args.at(1).toInteger()) + (args.at(2).toInteger() != 0 ? u"↑"_s : u"↓"_s);
      } else if (fn == u"control_desktop_send_key_string"_s) {
        lines << u"text:"_s + args.at(1).toString() + u":"_s + QString::number(args.at(2).toInteger());
      }
    }
    return lines;
  }
  // Builds the line sent() gives for typed text, whose content is recorded as a SHA-256 hash. The
  // hash covers the UTF-8 bytes but the number counts UTF-16 units, so 你 is hashed as three bytes
  // and counted as 1.
  static QString text(const QString& typed) {
    return u"text:sha256:"_s +
           QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256).toHex()) + u":"_s +
           QString::number(typed.size());
  }
  // A failed assertion here leaves only this helper, so the calling test runs on after a null
  // widget. Tests that use the widget afterwards need their own check.
  static void tap(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  }
  // The key of `code` on the landscape keyboard.
  RdKeyboardKeyButtonWidget* landscapeKey(qint64 code) const {
    // Gives null when the panel has no drawn area, when the area shows another layout or when no
    // key has the code. The tests call it again after each change instead of keeping the pointer,
    // since a refresh may replace the keys.
    auto* area = panel->keyboardArea();
    if (!area || !area->landscapeKeyboard()) return nullptr;
    for (const auto& row : area->landscapeKeyboard()->keyWidgets()) {
      for (auto* key : row) {
        // An entry of a row may be null, so it is checked before its model is read.
        if (key && key->options().buttonModel.vkCode() == code) return key;
      }
    }
    return nullptr;
  }
  // The press goes to the key's inner item, not to the key widget around it.
  static void tapKey(RdKeyboardKeyButtonWidget* key) {
    ASSERT_NE(key, nullptr);
    tap(key->item());
  }
  // The session window's look, which the shortcut screens read.
  void lookOf(QWidget* root) {
    // Created once and kept by the fixture, because the theme takes only a raw pointer. The bus
    // address names a socket that does not exist, so the result does not depend on the desktop the
    // test runs on.
    if (!brightness) brightness = std::make_unique<vn::platform::PlatformBrightness>(u"unix:path=/nonexistent"_s);
    new PexaTheme(root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  brightness.get());
  }
  std::unique_ptr<vn::platform::PlatformBrightness> brightness;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<RdKeyboardWidget> panel;
  // Position in the recorded calls from which sent() reads; tests move it forward to look only at
  // what follows.
  qint64 mark = 0;
};

TEST_F(KeyboardPanelTest, MobileModeTypesCommittedTextOnly) {
  auto vm = open(u"KP1"_s);
  // Switched on first, so that the check after opening proves that opening the keyboard turns the
  // wheel off.
  vm->showPointerModeWheel = true;
  vm->_openKeyboard();
  settle();
  EXPECT_FALSE(vm->showPointerModeWheel);
  ASSERT_NE(panel->hiddenField(), nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->hiddenField()->hasFocus());
  // The field takes no room on screen, yet it must exist and hold the focus to receive keys and
  // input method events.
  EXPECT_EQ(panel->hiddenField()->size(), QSize(0, 0));
  QTest::keyClicks(panel->hiddenField(), u"a"_s);
  QTest::keyClick(panel->hiddenField(), Qt::Key_Return);
  // Characters with a key of their own travel as key codes, press then release: 65 for the letter
  // a and 13 for Return. The character 你 below has no such key and leaves as text.
  EXPECT_EQ(sent(), (QStringList{u"65↓"_s, u"65↑"_s, u"13↓"_s, u"13↑"_s}));
  EXPECT_TRUE(panel->hiddenField()->hasFocus()) << "the action key leaves the field focused";
  // An input method composing n, i and choosing 你: only the chosen character leaves.
  mark = harness().mark();
  // These events carry only composing text and no commit string, the state in which an input
  // method still waits for a choice.
  for (const QString& composing : {u"n"_s, u"ni"_s}) {
    QInputMethodEvent event(composing, {});
    QCoreApplication::sendEvent(panel->hiddenField(), &event);
  }
  // An empty composing text together with a commit string ends the composition and inserts the
  // chosen character.
  QInputMethodEvent commit(QString(), {});
  commit.setCommitString(u"你"_s);
  QCoreApplication::sendEvent(panel->hiddenField(), &commit);
  EXPECT_EQ(sent(), (QStringList{text(u"你"_s)}));
  // A cursor move sends nothing.
  mark = harness().mark();
  panel->hiddenField()->setCursorPosition(0);
  EXPECT_TRUE(sent().isEmpty());
}

// Checks the timing of both directions: towards the drawn keyboard there is a wait of 150 ms and
// then a slide of 250 ms, on the way back only the slide. isSwitchingKeyboard() is expected to
// hold from the switch until the slide has ended.
TEST_F(KeyboardPanelTest, DesktopModeSlidesInAfterTheSwitchAndOutOnTheWayBack) {
  auto vm = open(u"KP2"_s);
  vm->_openKeyboard();
  settle();
  vm->setKeyboardType(KeyboardModeType::desktop);
  settle();
  EXPECT_EQ(panel->hiddenField(), nullptr) << "the drawn modes have no field";
  EXPECT_TRUE(panel->isSwitchingKeyboard());
  ASSERT_NE(panel->keyboardArea(), nullptr);
  // One millisecond before the wait ends the slide value must still be exactly 0.
  clock->advance(149);
  settle();
  EXPECT_EQ(panel->slideValue(), 0.0) << "the system keyboard goes first";
  // The last millisecond is advanced on its own, so that the wait ends and the slide starts before
  // its 250 ms are counted.
  clock->advance(1);
  clock->advance(250);
  settle();
  EXPECT_EQ(panel->slideValue(), 1.0);
  EXPECT_FALSE(panel->isSwitchingKeyboard());
  vm->setKeyboardType(KeyboardModeType::mobile);
  settle();
  EXPECT_TRUE(panel->isSwitchingKeyboard());
  // No wait in this direction: 250 ms are enough to bring the value from 1 back to 0.
  clock->advance(250);
  settle();
  EXPECT_EQ(panel->slideValue(), 0.0);
  EXPECT_FALSE(panel->isSwitchingKeyboard());
  // The drawn mode had no field, so typing works again only if the field is back and has the
  // focus.
  ASSERT_NE(panel->hiddenField(), nullptr);
  EXPECT_TRUE(panel->hiddenField()->hasFocus());
}

TEST_F(KeyboardPanelTest, HiddenPanelHoldsNoFieldAndFocusLossHidesIt) {
  auto vm = open(u"KP3"_s);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(panel->hiddenField(), nullptr);
  vm->_openKeyboard();
  settle();
  // Puts text into the field so that the clearing below has something to remove. The mark is then
  // moved past these two keys, since only the clearing must stay silent.
  QTest::keyClicks(panel->hiddenField(), u"xy"_s);
  mark = harness().mark();
  // A local child of the window: it is destroyed at the end of the test, before TearDown deletes
  // the window, so the window never deletes it.
  QLineEdit elsewhere(window.get());
  elsewhere.show();
  elsewhere.setFocus();
  settle();
  // Both outcomes are accepted here, a field already gone or one still there but empty.
  EXPECT_TRUE(panel->hiddenField() == nullptr || panel->hiddenField()->text().isEmpty()) << "cleared at once";
  EXPECT_TRUE(vm->isShowKeyboard);
  // Losing the focus hides the panel only after a delay; the flag is still true just before these
  // 100 ms and false after them.
  clock->advance(100);
  settle();
  EXPECT_FALSE(vm->isShowKeyboard);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(sent().isEmpty()) << "clearing the field sends nothing";
  // The mode survives hiding.
  vm->setKeyboardType(KeyboardModeType::desktop);
  // The mode was chosen while the panel was hidden, and opening must keep it instead of falling
  // back to the mobile one.
  vm->_openKeyboard();
  settle();
  EXPECT_EQ(vm->keyboardType, KeyboardModeType::desktop);
  EXPECT_NE(panel->keyboardArea(), nullptr);
}

TEST_F(KeyboardPanelTest, TabBarTabsEventsAndActionGroups) {
  auto vm = open(u"KP4"_s);
  vm->setKeyboardType(KeyboardModeType::desktop);
  // A tab tapped while the panel is hidden shows it (through the real tab of a built bar).
  RdKeyboardModeTabBarWidget bar(vm, false);
  tap(bar.tab(KeyboardModeType::desktop));
  EXPECT_TRUE(vm->isShowKeyboard);
  // value(0) gives an empty string when nothing was reported, so a missing event fails the
  // comparison instead of reading past the end of the list.
  EXPECT_EQ(vmServices->events.value(0), u"远程电脑桌面_键盘/键盘/电脑键盘"_s)
      << "the current tab changes nothing but is reported";
  settle();
  auto* tabs = panel->tabBar();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->height(), 40);
  EXPECT_EQ(tabs->modeSwitch()->height(), 32);
  EXPECT_NE(tabs->combinationsButton(), nullptr) << "landscape desktop: combination and collapse";
  EXPECT_EQ(tabs->deleteButton(), nullptr);
  tap(tabs->tab(KeyboardModeType::mobile));
  settle();
  // Fetched again after each mode change, because the panel may have built another bar and the old
  // pointer could dangle.
  tabs = panel->tabBar();
  EXPECT_NE(tabs->deleteButton(), nullptr) << "mobile: delete and collapse";
  EXPECT_EQ(tabs->combinationsButton(), nullptr);
  vm->setKeyboardType(KeyboardModeType::shortcut);
  settle();
  tabs = panel->tabBar();
  EXPECT_EQ(tabs->deleteButton(), nullptr);
  EXPECT_EQ(tabs->combinationsButton(), nullptr);
  EXPECT_NE(tabs->collapseButton(), nullptr);
  EXPECT_NE(qobject_cast<RdShortcutListWidget*>(panel->keyboardArea()->content()), nullptr) << "the shortcut list";
  // Collapsing takes effect within the tap itself, so the flag is read without settling first.
  tap(tabs->collapseButton());
  EXPECT_FALSE(vm->isShowKeyboard);
}

// The press and the release are sent separately, with the clock advanced in between, to hold the
// button for exactly one second.
TEST_F(KeyboardPanelTest, HoldingDeleteRepeatsBackspace) {
  auto vm = open(u"KP5"_s);
  vm->_openKeyboard();
  settle();
  auto* button = panel->tabBar()->deleteButton();
  ASSERT_NE(button, nullptr);
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  clock->advance(1000);
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  // Another second after the release must add nothing; a repeat that kept running would make the
  // list longer than expected.
  clock->advance(1000);
  QStringList expected;
  // Code 8 is Backspace. One second of holding gives 11 strokes, which fits one at the press and
  // one for each further 100 ms, so 22 lines in all.
  for (int i = 0; i < 11; ++i) expected << u"8↓"_s << u"8↑"_s;
  EXPECT_EQ(sent(), expected);
}

TEST_F(KeyboardPanelTest, CombinationKeysThroughTheLandscapeKeyboard) {
  auto vm = open(u"KP6"_s);
  vm->setKeyboardType(KeyboardModeType::desktop);
  vm->_openKeyboard();
  settle();
  auto* tabs = panel->tabBar();
  ASSERT_NE(tabs->combinationsButton(), nullptr);
  auto* button = tabs->combinationsButton()->button();
  EXPECT_EQ(button->size(), QSize(100, 32));
  tap(button);
  EXPECT_TRUE(vm->isCombinationsModeEnabled);
  // The colours are written as 0xAARRGGBB, here fully opaque. They are read right after the tap,
  // so the button must change its look without waiting for a refresh.
  EXPECT_EQ(button->look().fill, QColor::fromRgba(0xFF2252CB));
  EXPECT_EQ(button->look().border, QColor::fromRgba(0xFF3773F5));
  EXPECT_EQ(vmServices->events.last(), u"远程电脑桌面_键盘/电脑键盘_组合键模式/开启"_s);
  settle();
  // 162 is the left Ctrl and 163 the right one. With the combination mode on, a tap on a modifier
  // selects it and locks its twin on the other side.
  tapKey(landscapeKey(162));
  settle();
  EXPECT_TRUE(vm->isSelectedCombinationsKey(landscapeKey(162)->options().buttonModel));
  EXPECT_FALSE(landscapeKey(163)->options().enabled) << "left Ctrl chosen: right Ctrl disabled";
  // Moved past the tap that selected Ctrl, so the list below holds only what the C key causes.
  mark = harness().mark();
  tapKey(landscapeKey(67));
  settle();
  // The selected modifier encloses the key: Ctrl down, C down, C up, Ctrl up. In another order the
  // remote side would not see Ctrl+C.
  EXPECT_EQ(sent(), (QStringList{u"162↓"_s, u"67↓"_s, u"67↑"_s, u"162↑"_s}));
  EXPECT_EQ(panel->tipType(), _KeyboardTipType::keyDown);
  auto* preview = panel->findChild<RdSelectedKeyPreviewWidget*>(u"rdKeyboardKeyDownPreview"_s);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->plainText(), u"Ctrl+C"_s);
  // The key-down preview has to be gone once 3000 ms have passed.
  clock->advance(3000);
  settle();
  EXPECT_EQ(panel->tipType(), _KeyboardTipType::none);
  // Off and on with the button keeps the selection.
  tap(button);
  // The first tap leaves the mode and the second enters it again. Ctrl must still be selected,
  // unlike with the portrait switch, which empties the selection.
  tap(button);
  settle();
  EXPECT_EQ(vm->selectedCombinationsKeys.size(), 1);
}

TEST_F(KeyboardPanelTest, PortraitSwitchEmptiesTheSelectionAndPagesSwipe) {
  // A window taller than wide makes the session choose the portrait keyboard.
  auto vm = open(u"KP7"_s, {400, 800});
  vm->setKeyboardType(KeyboardModeType::desktop);
  vm->_openKeyboard();
  settle();
  EXPECT_TRUE(vm->isPortraitKeyboard());
  EXPECT_EQ(panel->tabBar()->combinationsButton(), nullptr) << "portrait: the switch sits in the keyboard";
  auto* portrait = panel->keyboardArea()->portraitKeyboard();
  ASSERT_NE(portrait, nullptr);
  auto* row = portrait->content()->modifierRow();
  EXPECT_EQ(row->height(), 36);
  ASSERT_EQ(row->keys().size(), 4);
  // The keys are 38 high in a row of 36, so they are 2 taller than the row that holds them.
  EXPECT_EQ(row->keys()[0]->height(), 38);
  EXPECT_FALSE(row->keys()[0]->options().enabled) << "the modifiers wait for the mode";
  // Calls the row's own switch rather than setting the flag on the session, because it is this
  // switch that clears the selection when it goes off.
  row->setModeEnabled(true);
  settle();
  tap(row->keys()[0]->item());
  EXPECT_EQ(vm->selectedCombinationsKeys.size(), 1);
  row->setModeEnabled(false);
  EXPECT_TRUE(vm->selectedCombinationsKeys.isEmpty()) << "the portrait switch empties the selection";
  // Swiping to the second page moves the dots.
  auto* content = portrait->content();
  EXPECT_EQ(content->pageCount(), 2);
  QWidget* pages = content->findChild<QWidget*>(u"rdPortraitPages"_s);
  ASSERT_NE(pages, nullptr);
  // The drag runs from 10 pixels inside the right edge to 10 pixels inside the left one, nearly
  // the full width, so it is long enough to turn the page.
  const QPoint start(pages->width() - 10, pages->height() / 2);
  QTest::mousePress(pages, Qt::LeftButton, Qt::NoModifier, start);
  // Built by hand so that it carries the left button as held, which makes it part of a drag, and a
  // global position that matches the local one.
  QMouseEvent move(QEvent::MouseMove, QPointF(10, start.y()), pages->mapToGlobal(QPointF(10, start.y())), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pages, &move);
  QTest::mouseRelease(pages, Qt::LeftButton, Qt::NoModifier, QPoint(10, start.y()));
  EXPECT_EQ(content->currentPage(), 1);
  // The dots must follow the page, so both are compared with the same index.
  EXPECT_EQ(content->indicator()->currentIndex(), 1);
}

TEST_F(KeyboardPanelTest, TipsInOrderAndTheFirstUseDismissal) {
  // The listener below captures this list by reference, so it has to be removed again before the
  // test returns.
  QList<QCborMap> stored;
  auto& listeners = AppMainWindowsListenerManager::share();
  listeners.addMethodListener(u"setIsFirstUseCustomKeyboard"_s, [&stored](QCborMap payload) -> QCoro::Task<QCborValue> {
    stored << payload;
    co_return QCborValue();
  });
  auto vm = open(u"KP8"_s);
  // Set before opening, since the hint and its countdown start with the bar.
  vm->isFirstUseCustomKeyboard = true;
  vm->_openKeyboard();
  settle();
  EXPECT_EQ(panel->tipType(), _KeyboardTipType::firstUseCustomKeyboard);
  auto* tip = panel->findChild<RdKeyboardTipWidget*>(u"rdKeyboardTip"_s);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), u"System limit, please use the delete button on the right"_s);
  // While the hint points to the delete button, the button itself is filled with a highlight
  // colour.
  EXPECT_EQ(panel->tabBar()->deleteButton()->look().fill, QColor::fromRgba(0xFF5991F7));
  vm->isFirstUseCombinationKey = true;
  vm->isCombinationsModeEnabled = true;
  // The two fields above are written directly, which tells no one; without this call the panel
  // would not refresh.
  vm->_notifyListeners();
  settle();
  tip = panel->findChild<RdKeyboardTipWidget*>(u"rdKeyboardTip"_s);
  // The first-use flag of the keyboard is still set at this point, so the combination hint
  // outranks it.
  EXPECT_EQ(tip->text(), u"Combination key mode: Select Ctrl/Shift/Alt/Win key + keys below for quick output"_s);
  // A shortcut's key-down outranks the hints, a combination key-down the shortcut's.
  RdKeyboardShortcutModel pick;
  pick.id = u"pick"_s;
  pick.name = u"Pick"_s;
  // The shortcut is made of 17, the Ctrl key without a side, and 65, the letter A.
  pick.vkCodes = {RdKeyboardListVM::getKeyboardButton(17).sharedKeyModel(),
                  RdKeyboardListVM::getKeyboardButton(65).sharedKeyModel()};
  vm->setCustomShortcutList({pick});
  awaitTask(vm->sendShortcutKey(true, pick));
  // The shortcut is already released when the tip is checked, so the preview has to outlast the
  // key-up.
  awaitTask(vm->sendShortcutKey(false, pick));
  settle();
  EXPECT_EQ(panel->tipType(), _KeyboardTipType::keyDown);
  auto* shortcutDown = panel->findChild<RdSelectedKeyPreviewWidget*>(u"rdKeyboardKeyDownPreview"_s);
  ASSERT_NE(shortcutDown, nullptr);
  EXPECT_EQ(shortcutDown->options().title, std::optional<QString>(u"Pick"_s));
  EXPECT_EQ(shortcutDown->options().keys.size(), 2);
  // Left Ctrl is selected and then V, code 86, is pressed. The shortcut's preview may still be
  // due, so the text proves which of the two wins.
  vm->toggleSelectedCombinationsKey(RdKeyboardListVM::getKeyboardButton(162), true);
  vm->handleCombinationKeyEvent(RdKeyboardListVM::getKeyboardButton(86), false);
  settle();
  auto* preview = panel->findChild<RdSelectedKeyPreviewWidget*>(u"rdKeyboardKeyDownPreview"_s);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->plainText(), u"Ctrl+V"_s);
  // Five seconds after the bar appeared the keyboard hint is stored as seen.
  clock->advance(5000);
  settle();
  EXPECT_FALSE(vm->isFirstUseCustomKeyboard);
  // Comparing the whole list also proves that the dismissal is stored exactly once.
  EXPECT_EQ(stored, (QList<QCborMap>{QCborMap{{u"remoteId"_s, u"KP8"_s}, {u"isFirstUse"_s, false}}}));
  listeners.removeMethodListener(u"setIsFirstUseCustomKeyboard"_s);
}

TEST_F(KeyboardPanelTest, DrawnAreaSizesAndLayers) {
  auto vm = open(u"KP9"_s, {800, 600});
  vm->setKeyboardType(KeyboardModeType::desktop);
  vm->_openKeyboard();
  settle();
  auto* area = panel->keyboardArea();
  ASSERT_NE(area, nullptr);
  EXPECT_NEAR(vm->customKeyboardKeysHeight(), 253.8, 0.05);
  // The area is about 20 higher than its keys: 253.8 of keys in a whole height of 274.
  EXPECT_EQ(area->height(), 274);
  EXPECT_FALSE(vm->isLargeScreen());
  // QRect::bottom() is the last row inside the rectangle, hence 599 for a window 600 high.
  EXPECT_EQ(panel->geometry().bottom(), window->height() - 1) << "the panel sits on the bottom edge";
  // Layout rules of the landscape keyboard.
  RdKeyboardRowModel row;
  for (double width : {1.0, 1.0, 2.0}) row.keys << RdKeyboardListVM::getKeyboardButton(65).copyWith(width);
  // Shares are thousandths of the row's total width: widths 1, 1 and 2 add up to 4, so they give
  // 250, 250 and 500.
  EXPECT_EQ(RdLandscapeKeyboardWidget::keyShares(row), (QList<int>{250, 250, 500}));
  RdKeyboardRowModel loose;
  loose.keys << RdKeyboardListVM::getKeyboardButton(65) << std::nullopt << RdKeyboardListVM::getKeyboardButton(66);
  // Keys without a width get 1000 each and a gap gets 0. Only the ratio counts, so the two keys
  // split the row evenly.
  EXPECT_EQ(RdLandscapeKeyboardWidget::keyShares(loose), (QList<int>{1000, 0, 1000}));
  // A row without a height counts as 1. The total is 37, so 36/37 gives 973 and 1/37 gives 27
  // after rounding.
  EXPECT_EQ(RdLandscapeKeyboardWidget::rowShares({RdKeyboardRowModel{{}, 36.0}, RdKeyboardRowModel{}}),
            (QList<int>{973, 27}));
  // A height of 0 has no usable ratio and must still give a direction.
  EXPECT_EQ(RdLandscapeKeyboardWidget::directionFor(800, 0), KeyboardLayoutDirection::horizontal);
  // 1600 / 266.7 is just under 6, wide enough for the horizontal layout.
  EXPECT_EQ(RdLandscapeKeyboardWidget::directionFor(1600, 266.7), KeyboardLayoutDirection::horizontal);
  EXPECT_EQ(RdLandscapeKeyboardWidget::directionFor(1280, rd_soft_keyboard_sizing::calculateCustomKeyboardHeight({1280, 800})),
            KeyboardLayoutDirection::vertical)
      << "exactly the widest ratio stays vertical";
  // The blur of a hard edge spreads it: the middle is half-way, far sides keep their colours.
  QImage edge(200, 20, QImage::Format_ARGB32_Premultiplied);
  edge.fill(Qt::black);
  // Columns 0 to 99 stay black and 100 to 199 turn white, so the edge lies between pixels 99 and
  // 100.
  for (int x = 100; x < 200; ++x) {
    for (int y = 0; y < 20; ++y) edge.setPixel(x, y, qRgb(255, 255, 255));
  }
  const QImage blurred = RdBackdropFilterWrapperWidget::gaussianBlur(edge, 10);
  // Pixel 100 is the first one on the white side, a little past the exact middle, so the tolerance
  // is wide.
  EXPECT_NEAR(qRed(blurred.pixel(100, 10)), 128, 24);
  EXPECT_LT(qRed(blurred.pixel(2, 10)), 8);
  // This pixel is three columns from the border, so it also shows that the area outside the
  // picture does not bleed in as dark.
  EXPECT_GT(qRed(blurred.pixel(197, 10)), 247);
  EXPECT_GT(qRed(blurred.pixel(110, 10)), qRed(blurred.pixel(95, 10)));
}

TEST_F(KeyboardPanelTest, TheBlurIsKeptWhileKeysRepeatAndRedoneForANewPicture) {
  auto vm = open(u"KP10"_s, {800, 600});
  auto* picture = new QWidget(window.get());
  picture->setAutoFillBackground(true);
  picture->setPalette(QPalette(Qt::red));
  picture->setGeometry(window->rect());
  picture->show();
  // Placed below its siblings, so the picture lies behind the panel and does not cover it.
  picture->lower();
  RdBackdropFilterWrapperWidget::setBackdropSource(panel.get(), picture);
  vm->setKeyboardType(KeyboardModeType::desktop);
  vm->_openKeyboard();
  settle();
  // Lets the opening movement finish, so that blurs made while the panel still moves are counted
  // before the comparison starts.
  clock->advance(400);
  settle();
  auto* area = panel->keyboardArea();
  ASSERT_NE(area, nullptr);
  // repaint() paints at once, unlike update(), so the counter is current on the next line.
  area->repaint();
  const int blurred = area->backdrop()->blurCount();
  // How often the opening blurs is left open; the number is only the base for the comparisons
  // below.
  EXPECT_GE(blurred, 1);
  for (int i = 0; i < 5; ++i) {
    vm->handleCombinationKeyEvent(RdKeyboardListVM::getKeyboardButton(65), false);
    area->repaint();
  }
  EXPECT_EQ(area->backdrop()->blurCount(), blurred) << "a still picture is blurred once";
  // The picture looks the same as before. Painting it again is what makes it count as new, so the
  // blur is redone without comparing pixels.
  picture->repaint();
  settle();
  area->repaint();
  EXPECT_GT(area->backdrop()->blurCount(), blurred) << "a new picture behind is blurred again";
}

// The shortcut screens inside the panel of a session window with its router: the Shortcut tab's
// list opens the add page sliding up, the floating bar's chips sit on a frosted backdrop and a
// press reports its usage event and shows the shortcut's key-down toast.
TEST_F(KeyboardPanelTest, TheShortcutTabOpensTheAddPageAndTheFloatingBarSendsOnAFrostedBackdrop) {
  RouterKitBridge::install();
  // open() is not used here, because the panel has to sit inside a routed page and not directly in
  // the window.
  auto vm = hostVm(u"KP12"_s, u"windows"_s);
  window = std::make_unique<QWidget>();
  window->resize(1280, 800);
  lookOf(window.get());
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  // Filled in when the delegate builds the page, and null again if the page is destroyed, so the
  // assertion below checks that the page was really built.
  QPointer<QWidget> body;
  auto* delegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(
                                              [&body](QWidget* parent) { return body = new QWidget(parent); },
                                              u"/session"_s)},
                                          u"rootDelegate"_s, window.get());
  layout->addWidget(delegate->build(window.get()));
  PexaRootRouter::install(window.get(), delegate);
  window->show();
  settle();
  ASSERT_TRUE(body);
  body->resize(window->size());
  panel = std::make_unique<RdKeyboardWidget>(vm, body);
  panel->setParent(body);
  vm->setKeyboardType(KeyboardModeType::shortcut);
  vm->setIsShowKeyboard(true);
  settle();

  auto* list = qobject_cast<RdShortcutListWidget*>(panel->keyboardArea()->content());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->emptyState(), nullptr) << "no shortcuts yet: the whole area adds one";
  QTest::mouseClick(list->emptyState(), Qt::LeftButton, Qt::NoModifier, list->emptyState()->rect().center());
  // The second click comes before any event is processed. Two pages, the session and one add page,
  // show that it did not open another.
  QTest::mouseClick(list->emptyState(), Qt::LeftButton, Qt::NoModifier, list->emptyState()->rect().center());
  ASSERT_EQ(delegate->getPages().size(), 2) << "one page for a double tap";
  EXPECT_EQ(delegate->getPages().last()->name(), u"/addShortcut"_s);
  auto* add = window->findChild<RdAddShortcutWidget*>();
  ASSERT_NE(add, nullptr);
  // Half of the 300 ms slide; the real page must not be visible yet.
  clock->advance(150);
  settle();
  EXPECT_FALSE(add->isVisible()) << "half way up the page is still its moving picture";
  clock->advance(150);
  // The clock ends the slide, but showing the page may take further events, so the test waits for
  // it instead of checking at once.
  ASSERT_TRUE(waitUntil([&] { return add->isVisible(); }, 1000)) << "in place after 300 ms";
  tap(add->backButton());
  clock->advance(300);
  ASSERT_TRUE(waitUntil([&] { return delegate->getPages().size() == 1; }, 1000)) << "back closes the page";

  RdKeyboardShortcutModel copy;
  copy.id = u"copy"_s;
  copy.name = u"Copy"_s;
  copy.vkCodes = {RdKeyboardListVM::getKeyboardButton(17).sharedKeyModel(),
                  RdKeyboardListVM::getKeyboardButton(67).sharedKeyModel()};
  vm->setCustomShortcutList({copy});
  vm->setIsKeyboardShortcutFloatingEnabled(true);
  settle();
  auto* bar = panel->findChild<RdShortcutTabBarWidget*>();
  ASSERT_NE(bar, nullptr) << "the floating bar above the tabs";
  ASSERT_EQ(bar->chips().size(), 1);
  RdTappableItemWidget* chip = bar->chips().first();
  auto* frost = qobject_cast<RdBackdropFilterWrapperWidget*>(chip->parentWidget());
  ASSERT_NE(frost, nullptr) << "each chip lies on a blurred backdrop";
  EXPECT_EQ(frost->options().borderRadius, 8);
  EXPECT_EQ(frost->options().margin, QMargins(2, 0, 2, 0));
  // 64 for the chip plus the left and right margins of 2 each make 68.
  EXPECT_GE(frost->width(), 68) << "a short name still gives a chip 64 wide inside its margins";
  // Emptied so that first() below is the event of this press and not of the steps before.
  vmServices->events.clear();
  mark = harness().mark();
  // The release comes much later, so that the event and the toast are checked while the chip is
  // still held.
  QTest::mousePress(chip, Qt::LeftButton, Qt::NoModifier, chip->rect().center());
  ASSERT_TRUE(waitUntil([&] { return !vmServices->events.isEmpty(); }, 2000));
  EXPECT_EQ(vmServices->events.first(), u"远程电脑桌面_键盘/用户自定义快捷键/Copy"_s);
  settle();
  EXPECT_EQ(panel->tipType(), _KeyboardTipType::keyDown);
  auto* preview = panel->findChild<RdSelectedKeyPreviewWidget*>(u"rdKeyboardKeyDownPreview"_s);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->options().title, std::optional<QString>(u"Copy"_s));
  QTest::mouseRelease(chip, Qt::LeftButton, Qt::NoModifier, chip->rect().center());
  // The keys leave asynchronously, so the test waits for all four lines before it compares their
  // order; the printed list helps when they do not come.
  ASSERT_TRUE(waitUntil([&] { return sent().size() == 4; }, 2000)) << sent().join(u' ').toStdString();
  EXPECT_EQ(sent(), (QStringList{u"17↓"_s, u"67↓"_s, u"67↑"_s, u"17↑"_s}));
  EXPECT_EQ(vmServices->events.size(), 1) << "only the press is reported";
  // The panel goes first, while its page and router are still in place; the null delegate then
  // undoes the registration before TearDown destroys the window.
  panel.reset();
  PexaRootRouter::install(window.get(), nullptr);
}

}  // namespace
}  // namespace vn::test

// The control page through its real widgets: which sections show, the general options, recording
// hot keys from key presses, duplicates, the keyboard map's menu, gamepads as SDL virtual
// joysticks, the tablet field over the tablet plug-in, the folder sections; and the photographs
// (also taken under a virtual display by sections_setup_control_screen_tests).
#include <SDL2/SDL.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QTextDocumentFragment>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "control_path_widgets.h"
#include "control_setup_fixture.h"
#include "hot_key_label.h"
#include "hot_keys_view_model.h"
#include "hot_keys_widget.h"
#include "input/pexa_input.h"
#include "keyboard_map_widget.h"
#include "l10n.h"
#include "path_setting_widgets.h"
#include "platform_utils.h"
#include "plugin_runner.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "qstring_print.h"
#include "setup_cells.h"
#include "shell_helper_native.h"
#include "shell_helper_standin.h"
#include "setup_input.h"
#include "setup_section_widget.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "tablet_plugin_platform.h"
#include "text/pexa_link.h"

using namespace Qt::Literals::StringLiterals;

namespace control_test {
namespace {

// The digits of a numbered row as stored after its modifiers: the codes of '1' to '9', then 48 for
// '0'. Ctrl in such a row is "8589935088" followed by this text.
const QString kNumbers = u"+[49,50,51,52,53,54,55,56,57,48]"_s;

// The helpers search below `page`, so they work only after openPage() or place(), and give nothing
// useful once a test has deleted the page.
class ControlSetupWidgetTest : public ControlSetupTest {
 protected:
  // Looked up afresh on each call, because tests delete the page and open another one.
  HotKeysWidget* hotKeys() const { return page->findChild<HotKeysWidget*>(); }
  KeyboardMapWidget* keyboard() const { return page->findChild<KeyboardMapWidget*>(); }
  HotKeysListItem* row(HotKey key) const { return hotKeys()->rowOf(key); }
  static QLineEdit* edit(HotKeysListItem* item) { return item->field()->lineEdit(); }
  // The field's text once its 100 ms delay has passed.
  static QString shownAfterDelay(HotKeysListItem* item) {
    // The extra 30 ms lets the row's timer fire. This suits a text whose value is already settled,
    // or a field expected to stay empty; shownOnceSettled() is for a text that depends on a write
    // still being answered.
    QTest::qWait(HotKeysListItem::kValueDelayMs + 30);
    return item->field()->text();
  }
  // The field's text once it shows `expected`, or 3 s after its delay without: the row's delay
  // starts when the page hears the store's answer for the write, which on a loaded machine comes
  // after the store already holds the value.
  static QString shownOnceSettled(HotKeysListItem* item, const QString& expected) {
    QTest::qWait(HotKeysListItem::kValueDelayMs + 30);
    // The result of the wait is left aside on purpose: after a timeout the actual text is
    // returned, and the caller's comparison prints it beside the expected one.
    vn::test::waitUntil([&] { return item->field()->text() == expected; }, 3000);
    return item->field()->text();
  }
  // Sends the key with its modifiers as flags on the event, with no separate presses for them. For
  // a modifier on its own, both the key and its flag have to be passed, as with Key_Control and
  // ControlModifier.
  void press(HotKeysListItem* item, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    edit(item)->setFocus();
    QTest::keyPress(edit(item), key, modifiers);
    QTest::keyRelease(edit(item), key, modifiers);
    settle();
  }
  // The click toggles, so the switch must be off beforehand. The store gets the value first and
  // the fields follow, hence two waits; a key sent to a field that is still disabled would be
  // lost. A failed ASSERT here leaves this helper but does not stop the test that called it.
  void turnHotKeysOn() {
    click(hotKeys()->switchCell()->checkbox());
    ASSERT_TRUE(vn::test::waitUntil([&] { return preference(u"hotkey_enable"_s) == QVariant(true); }, 3000));
    ASSERT_TRUE(vn::test::waitUntil([&] { return edit(row(HotKey::switchScreenKey))->isEnabled(); }, 3000));
  }
  QString stored(HotKey key) { return preference(hot_key::storageKey(key)).toString(); }
  // What a missing warning depends on: which row holds the focus and warns, and what is stored.
  std::string hotKeyState() {
    // Streamed into a failing assertion, so it is evaluated only on failure and shows the page as
    // it stands at that moment.
    QStringList state;
    const QWidget* focused = QApplication::focusWidget();
    for (const HotKey key : hot_key::all()) {
      HotKeysListItem* item = row(key);
      if (item == nullptr) continue;
      if (item->warning()->isVisible()) state << u"warns: "_s + item->name();
      if (focused != nullptr && focused == edit(item)) state << u"focus: "_s + item->name();
    }
    state << u"active window: "_s + (QApplication::activeWindow() == root() ? u"the page's"_s : u"another or none"_s);
    state << u"stored full screen: "_s + stored(HotKey::fullScreenKey) + u", recording: "_s + stored(HotKey::videoKey);
    return state.join(u"; "_s).toStdString();
  }
};

// --- the page

TEST_F(ControlSetupWidgetTest, SignedOutSixSectionsSignedInEightOldWindowsWithoutTabletAndGamepad) {
  // The signed-out order is the base for the signed-in list further down, which gains one section
  // at index 1 and one at the end, making eight.
  const QStringList signedOut = {u"remoteGeneralWidget"_s, u"hotKeysWidget"_s, u"keyboardMapWidget"_s,
                                 u"tabletMapWidget"_s, u"gamepadMapWidget"_s, u"videoScreenshotPathWidget"_s};
  EXPECT_EQ(openPage(false)->sectionNames(), signedOut);
  const AppLocalizations& texts = l10n();
  QStringList titles;
  for (const SetupSectionWidget* section : page->findChildren<SetupSectionWidget*>()) {
    // The titles are rich text, so they are reduced to plain text before being compared with the
    // literals.
    if (section->titleLabel() != nullptr) titles << QTextDocumentFragment::fromHtml(section->titleLabel()->text()).toPlainText();
  }
  for (const QString& title : {u"General Settings"_s, u"Hotkey setup"_s, u"Keyboard mapping"_s, u"Drawing Tablet Mapping"_s,
                               u"Gamepad Mapping"_s, u"Video & Screenshot"_s}) {
    EXPECT_TRUE(titles.contains(title)) << title.toStdString() << " in " << titles.join(u" | "_s).toStdString();
  }
  EXPECT_FALSE(titles.contains(texts.folderShare())) << titles.join(u" | "_s).toStdString();
  // The old page goes before the next is placed, so the window never holds two. Clearing the
  // pointer keeps TearDown from deleting it again.
  delete page;
  page = nullptr;

  QStringList signedIn = signedOut;
  signedIn.insert(1, u"remoteTplWidget"_s);
  signedIn.append(u"folderShareWidget"_s);
  EXPECT_EQ(openPage(true)->sectionNames(), signedIn);
  delete page;
  page = nullptr;

  // services() reads this flag when the page asks, so the page opened next drops the tablet and
  // gamepad sections and six of the eight remain.
  modernWindows = false;
  EXPECT_EQ(openPage(true)->sectionNames(),
            (QStringList{u"remoteGeneralWidget"_s, u"remoteTplWidget"_s, u"hotKeysWidget"_s, u"keyboardMapWidget"_s,
                         u"videoScreenshotPathWidget"_s, u"folderShareWidget"_s}));
  // The product default follows the platform's override.
  PlatformUtils::overrideWindowsBelowWin10(true);
  EXPECT_FALSE(ControlSetupServices::defaults().isWindows10OrAbove());
  // The override outlives the page, and this fixture's TearDown does not touch it, so it is taken
  // away here.
  PlatformUtils::overrideWindowsBelowWin10(std::nullopt);
  EXPECT_TRUE(ControlSetupServices::defaults().isWindows10OrAbove());
}

// Follows a click from the box through the model to the service file's "base" group, where an
// unticked box is stored as "0", and to the analytics recorder.
TEST_F(ControlSetupWidgetTest, AFreshFileTicksAllThreeBoxesAndUntickingOneWritesItsKeyAndTheEvent) {
  auto* general = openPage(false)->findChild<RemoteGeneralWidget*>();
  ASSERT_NE(general, nullptr);
  // The ticks come from the default rules SetUp wrote and then loaded; nothing in the test sets
  // them.
  for (ModelCheckbox* box : {general->rememberBox(), general->toolbarBox(), general->closeConfirmBox()}) {
    EXPECT_TRUE(box->cell()->options().value);
  }
  click(general->closeConfirmBox()->cell()->checkbox());
  settle();
  EXPECT_EQ(port->get(u"base"_s, u"remote_window_close_confirm"_s), u"0"_s);
  EXPECT_FALSE(general->closeConfirmBox()->cell()->options().value);
  EXPECT_TRUE(port->groups.isEmpty()) << "no reload of the service's configuration";
  // Comparing the whole list proves that one click sends exactly one event. The event texts stay
  // Chinese although the interface runs in English.
  EXPECT_EQ(tracked, (std::vector<Tracked>{{u"设置_桌面远控"_s, u"关闭远控窗口时，每次弹出确认对话框"_s, u"关闭"_s}}));
  click(general->rememberBox()->cell()->checkbox());
  click(general->toolbarBox()->cell()->checkbox());
  settle();
  EXPECT_EQ(port->get(u"base"_s, u"is_recover_last_rtparam"_s), u"0"_s);
  EXPECT_EQ(port->get(u"base"_s, u"full_screen_move_up"_s), u"0"_s);
  // Events are kept in click order, so index 1 belongs to the remember box and index 2 to the
  // toolbar box.
  EXPECT_EQ(tracked.at(1), (Tracked{u"设置_桌面远控"_s, u"远控设置同步"_s, u"关闭"_s}));
  EXPECT_EQ(tracked.at(2), (Tracked{u"设置_桌面远控"_s, u"远控全屏_显示窗口操作栏"_s, u"关闭"_s}));
}

TEST_F(ControlSetupWidgetTest, AnOldQuitChoiceSwitchesTheConfirmationOffOnceAfterTheFirstFrame) {
  userProperty = uR"({"isShowQuitConfirm":false})"_s;
  // Built without being shown, so that the spy is connected before the signal can come and the
  // count can be checked while no frame has been drawn.
  auto* control = new ControlSetupWidget(*model, false, services());
  QSignalSpy checked(control, &ControlSetupWidget::userPropertyChecked);
  EXPECT_EQ(closeConfirmOffs, 0) << "nothing before the first frame";
  place(control);
  // The signal may already have come while place() ran its events. Waiting without looking at the
  // count first would then wait for a second one and time out.
  ASSERT_TRUE(checked.count() == 1 || checked.wait(3000));
  EXPECT_EQ(closeConfirmOffs, 1);
  // The fixture's closeConfirmOff also changes the model, as the main window's handler does, so
  // the box must follow.
  EXPECT_FALSE(control->findChild<RemoteGeneralWidget*>()->closeConfirmBox()->cell()->options().value);
  // Showing the same page a second time must not repeat the check.
  control->hide();
  control->show();
  settle();
  EXPECT_EQ(closeConfirmOffs, 1);
  delete page;
  page = nullptr;
  // A stored choice to confirm, or unreadable text, switches nothing.
  for (const QString& text : {uR"({"isShowQuitConfirm":true})"_s, u"not json"_s, QString()}) {
    userProperty = text;
    auto* again = new ControlSetupWidget(*model, false, services());
    QSignalSpy seen(again, &ControlSetupWidget::userPropertyChecked);
    place(again);
    ASSERT_TRUE(seen.count() == 1 || seen.wait(3000));
    // The counter is not reset between pages, so 1 is still the count from the first part and any
    // further call would make it 2.
    EXPECT_EQ(closeConfirmOffs, 1) << text.toStdString();
    delete page;
    page = nullptr;
  }
}

// --- hot keys

TEST_F(ControlSetupWidgetTest, FirstStartShowsTheDefaultsSwitchedOffAndRecordingStoresWhatWasPressed) {
  openPage(false);
  const AppLocalizations& texts = l10n();
  // Covers a first start from the switched-off defaults to recorded combinations. Later steps
  // build on what earlier ones stored, so their order matters.
  EXPECT_FALSE(hotKeys()->switchCell()->options().value);
  for (const HotKey key : hot_key::all()) {
    HotKeysListItem* item = row(key);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(edit(item)->isEnabled()) << hot_key::storageKey(key).toStdString();
    // These three start without a combination, so their fields are empty and the placeholder asks
    // for a key press. The other rows show their default and use the "nothing" placeholder.
    const bool noDefault = key == HotKey::remoteFileTransfer || key == HotKey::startVoiceCall || key == HotKey::startTextChat;
    EXPECT_EQ(item->field()->options().placeholder.value_or(QString()),
              noDefault ? texts.pressShortcutKey() : texts.nothing());
    // Waits out the delay row by row, about 130 ms each, so the sixteen rows take roughly two
    // seconds.
    EXPECT_EQ(shownAfterDelay(item).isEmpty(), noDefault) << hot_key::storageKey(key).toStdString();
  }
  EXPECT_EQ(row(HotKey::switchScreenKey)->name(), u"Switch screen"_s);
  const QString closeLabel = hot_key::getLabel({{logical_key::kAlt, logical_key::kShift, 'w'}});
  EXPECT_EQ(shownOnceSettled(row(HotKey::closeCurrentWindow), closeLabel), closeLabel);
  // Keys do nothing while hot keys are off.
  press(row(HotKey::closeCurrentWindow), Qt::Key_W);
  // W alone would clear an enabled row, so finding the default still stored shows that the press
  // had no effect.
  EXPECT_EQ(stored(HotKey::closeCurrentWindow), hot_key::defaultValue(HotKey::closeCurrentWindow));

  turnHotKeysOn();
  EXPECT_EQ(relayed, QStringList{u"UpdateIsSetHotKey"_s});
  EXPECT_EQ(tracked, (std::vector<Tracked>{{u"设置_桌面远控"_s, u"热键设置"_s, u"开启"_s}}));
  // Cleared so that the later search for UpdateHotKey sees only notices sent after the switch was
  // turned on.
  relayed.clear();

  HotKeysListItem* window = row(HotKey::closeCurrentWindow);
  // An ordinary key without a modifier clears the row: the stored text becomes empty and the
  // placeholder is what remains visible.
  press(window, Qt::Key_W);
  EXPECT_EQ(stored(HotKey::closeCurrentWindow), QString());
  EXPECT_EQ(shownAfterDelay(window), QString()) << "the hint shows";
  press(window, Qt::Key_W, Qt::AltModifier | Qt::ShiftModifier);
  // Alt, then Shift, then 119 for 'w', the same text the rules test expects for this press.
  EXPECT_EQ(stored(HotKey::closeCurrentWindow), u"8589935092+8589935090+119"_s);
  const QString windowLabel = hot_key::getLabel({{logical_key::kAlt, logical_key::kShift, 'w'}});
  EXPECT_EQ(shownOnceSettled(window, windowLabel), windowLabel);
  EXPECT_TRUE(vn::test::waitUntil([&] { return relayed.contains(u"UpdateHotKey"_s); }, 3000));

  HotKeysListItem* tab = row(HotKey::switchTabKey);
  // A numbered row shows its digits in a fixed label beside the field. The field therefore holds
  // just the modifier part, here the label of Ctrl, although ten digits are stored with it.
  ASSERT_NE(tab->numbersLabel(), nullptr);
  EXPECT_EQ(tab->numbersLabel()->text(), u"+Numbers"_s);
  press(tab, Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(stored(HotKey::switchTabKey), u"8589935088"_s + kNumbers);
  const QString tabLabel = hot_key::getLabel({{logical_key::kControl}});
  EXPECT_EQ(shownOnceSettled(tab, tabLabel), tabLabel);
  // The digits are already implied in a numbered row, so pressing one of them clears the row, even
  // with Ctrl held.
  press(tab, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(stored(HotKey::switchTabKey), QString());
  // Tab alone changes nothing, in either kind of row.
  press(tab, Qt::Key_Control, Qt::ControlModifier);
  // The rules alone turn a lone Tab into a combination, but through the field the stored text
  // stays as it was. Ctrl is recorded again just before, since "unchanged" would prove little on
  // the row the digit had emptied.
  press(tab, Qt::Key_Tab);
  EXPECT_EQ(stored(HotKey::switchTabKey), u"8589935088"_s + kNumbers);
  press(window, Qt::Key_Tab);
  EXPECT_EQ(stored(HotKey::closeCurrentWindow), u"8589935092+8589935090+119"_s);
}

TEST_F(ControlSetupWidgetTest, ATakenCombinationWarnsBesideItsRowAndLeavingTheRowEmptiesIt) {
  openPage(false);
  turnHotKeysOn();
  // Alt+Q belongs to the switch-screen row by default, so typing it into the full-screen row
  // creates a duplicate without any preparation.
  HotKeysListItem* full = row(HotKey::fullScreenKey);
  press(full, Qt::Key_Q, Qt::AltModifier);
  ASSERT_TRUE(vn::test::waitUntil([&] { return full->warning()->isVisible(); }, 2000));
  EXPECT_EQ(full->warning()->text(), u"Repeat hotkey"_s);
  // The warning belongs to the row being typed in; the row that already held the combination shows
  // none.
  EXPECT_FALSE(row(HotKey::switchScreenKey)->warning()->isVisible());
  photograph(u"duplicate"_s);
  // Moving on: the duplicate is not kept.
  edit(row(HotKey::videoKey))->setFocus();
  settle();
  // Losing the focus is what empties the row. The write follows later, so the store is polled. The
  // other row must keep its default, as checked below.
  ASSERT_TRUE(vn::test::waitUntil([&] { return stored(HotKey::fullScreenKey).isEmpty(); }, 2000));
  EXPECT_FALSE(full->warning()->isVisible());
  EXPECT_EQ(stored(HotKey::switchScreenKey), hot_key::defaultValue(HotKey::switchScreenKey));

  // The same keys in another order are the same combination.
  HotKeysListItem* video = row(HotKey::videoKey);
  // Read before the press, so the wait below can tell that a new value has arrived without knowing
  // its text.
  const QString videoBefore = stored(HotKey::videoKey);
  press(video, Qt::Key_Z, Qt::ShiftModifier | Qt::AltModifier);
  // The second row is compared with what the first one stored, which a loaded machine may write a
  // moment after the key.
  ASSERT_TRUE(vn::test::waitUntil([&] { return stored(HotKey::videoKey) != videoBefore; }, 2000)) << hotKeyState();
  press(row(HotKey::fullScreenKey), Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier);
  ASSERT_TRUE(vn::test::waitUntil([&] { return row(HotKey::fullScreenKey)->warning()->isVisible(); }, 2000))
      << hotKeyState();

  // Restoring rewrites all sixteen and keeps the switch.
  relayed.clear();
  click(hotKeys()->restoreLink());
  // The four rules, each one write of its list and one notice.
  const auto allDefaults = [&] {
    for (const HotKey key : hot_key::all()) {
      if (stored(key) != hot_key::defaultValue(key)) return false;
    }
    return true;
  };
  // Both conditions are needed: notices and writes arrive separately, so four notices do not yet
  // prove that all values are back, nor the reverse.
  ASSERT_TRUE(vn::test::waitUntil([&] { return relayed.count(u"UpdateHotKey"_s) >= 4 && allDefaults(); }, 3000))
      << relayed.join(u' ').toStdString();
  EXPECT_EQ(preference(u"hotkey_enable"_s), QVariant(true));
  // The default is stored as text, so it is parsed into key lists before the label is made from
  // it.
  const QString videoDefault = hot_key::getLabel(hot_key::getKeyList(hot_key::defaultValue(HotKey::videoKey)));
  EXPECT_EQ(shownOnceSettled(row(HotKey::videoKey), videoDefault), videoDefault);
}

TEST_F(ControlSetupWidgetTest, ACombinationWhoseWriteIsStillUnderWayIsAlreadyTaken) {
  openPage(false);
  turnHotKeysOn();
  // Two rows typed in quick succession: the second is checked against what the first row was just
  // given, before the store has answered for it.
  const auto typeNow = [&](HotKeysListItem* item, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    edit(item)->setFocus();
    QTest::keyPress(edit(item), key, modifiers);
    QTest::keyRelease(edit(item), key, modifiers);
  };
  typeNow(row(HotKey::videoKey), Qt::Key_K, Qt::ShiftModifier | Qt::AltModifier);
  typeNow(row(HotKey::fullScreenKey), Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier);
  ASSERT_TRUE(vn::test::waitUntil([&] { return row(HotKey::fullScreenKey)->warning()->isVisible(); }, 3000));
  // The row typed first keeps its combination; just the later one is the duplicate.
  EXPECT_FALSE(row(HotKey::videoKey)->warning()->isVisible());
  // Once written, the first row holds it in the store too.
  ASSERT_TRUE(vn::test::waitUntil([&] { return stored(HotKey::videoKey) != hot_key::defaultValue(HotKey::videoKey); }, 3000));
  const QString videoTyped = hot_key::getLabel(hot_key::getKeyList(stored(HotKey::videoKey)));
  EXPECT_EQ(shownOnceSettled(row(HotKey::videoKey), videoTyped), videoTyped);
}

// --- keyboard mapping

TEST_F(ControlSetupWidgetTest, TheRowsShowTheDefaultsAndAChoiceStoresTheMacKeyAndTellsTheSessions) {
  openPage(false);
  // Follows a choice from the menu to the stored code, the row's text, the notice to the sessions
  // and the analytics event.
  KeyboardMapListItem* windows = keyboard()->rowOf(KeyboardMapType::windows);
  // The map reaches the row after the page has opened, so the texts are compared once the first
  // one is there.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !windows->input()->text().isEmpty(); }, 2000));
  EXPECT_EQ(windows->input()->text(), u"control(⌃) key"_s);
  EXPECT_EQ(keyboard()->rowOf(KeyboardMapType::ctrl)->input()->text(), u"command(⌘) key"_s);
  EXPECT_EQ(keyboard()->rowOf(KeyboardMapType::alt)->input()->text(), l10n().keyboardName(l10n().optionKey()));
  EXPECT_EQ(keyboard()->rowOf(KeyboardMapType::windows)->findChild<QLabel*>(u"keyboardMapName"_s)->text(), u"Windows key"_s);

  click(windows->menu());
  ASSERT_TRUE(vn::test::waitUntil([&] { return windows->menu()->isShown(); }, 2000));
  settle();
  // The items are searched for in the menu's panel and not in the row, once the menu is shown and
  // its events have run.
  QList<PexaPopupMenuItem*> items = windows->menu()->menuPanel()->findChildren<PexaPopupMenuItem*>();
  ASSERT_EQ(items.size(), 3);
  // The first item is the control key, the row's current value, so it carries the mark; items[1],
  // clicked below, is the command key.
  EXPECT_TRUE(items[0]->options().selected);
  photograph(u"keyboardMenu"_s);
  click(items[1]);
  settle();
  EXPECT_FALSE(windows->menu()->isShown());
  // The store holds the numeric code of the Mac key and not its label, hence the conversion of the
  // expected key.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return preference(u"key_mapping_windows"_s).toInt() == keyboard_map::code(KeyboardMapType::command); }, 3000));
  EXPECT_EQ(windows->input()->text(), u"command(⌘) key"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return relayed.contains(u"UpdateKeyboardMap"_s); }, 3000));
  EXPECT_EQ(tracked.back(), (Tracked{u"设置_桌面远控"_s, u"修改键盘映射"_s, QString()}));
}

TEST_F(ControlSetupWidgetTest, AnUnknownStoredCodeShowsEmptyStaysEmptyAfterAChoiceAndRestoreMendsIt) {
  // A fresh engine reading a stored code no key has.
  setPreference(u"key_mapping_ctrl"_s, 999);
  model.reset();
  config = VNRcConfig::create(rpc);
  awaitTask(config->loadVnrcConfig(true));
  model = std::make_unique<VNRcConfigModel>(config, rpc, VNUserConfigMgr::share());
  openPage(false);
  KeyboardMapListItem* ctrl = keyboard()->rowOf(KeyboardMapType::ctrl);
  settle();
  // 999 matches no key, so the row has no current key to name and its field stays empty.
  EXPECT_EQ(ctrl->input()->text(), QString());
  // A choice does not replace an unknown code: the field stays empty and 999 stays stored.
  ctrl->choose(KeyboardMapType::option);
  settle();
  EXPECT_EQ(ctrl->input()->text(), QString()) << "nothing was stored for it";
  EXPECT_EQ(preference(u"key_mapping_ctrl"_s).toInt(), 999);
  relayed.clear();
  // Restoring does write over the unknown code, which is how such a row becomes usable again.
  click(keyboard()->restoreLink());
  ASSERT_TRUE(vn::test::waitUntil([&] { return ctrl->input()->text() == u"command(⌘) key"_s; }, 3000));
  EXPECT_EQ(preference(u"key_mapping_ctrl"_s).toInt(), keyboard_map::code(KeyboardMapType::command));
  EXPECT_TRUE(vn::test::waitUntil([&] { return relayed.contains(u"UpdateKeyboardMap"_s); }, 3000));
}

// --- gamepads and tablets

class VirtualPads {
 public:
  // SDL counts the initialisations of a subsystem, so this one and the matching quit keep joystick
  // support open for the life of the object, whatever else opens and closes it meanwhile.
  VirtualPads() { SDL_InitSubSystem(SDL_INIT_JOYSTICK); }
  ~VirtualPads() {
    while (!_ids.isEmpty()) detach(0);
    // Comes after the remaining pads have been detached, since detaching needs the subsystem.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  void attach(const char* name) {
    // Zeroed first, so the fields not set below, the callbacks among them, stay empty.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.name = name;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The device index shifts when pads come and go, while the instance id stays with the pad, so
    // the id is what is kept.
    _ids.append(SDL_JoystickGetDeviceInstanceID(device));
  }
  // `position` counts the pads still attached, in the order they were added; detach(0) twice
  // removes the two oldest. The current device index is searched for by id because it may have
  // changed since attaching.
  void detach(int position) {
    const SDL_JoystickID id = _ids.takeAt(position);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  QList<SDL_JoystickID> _ids;
};

TEST_F(ControlSetupWidgetTest, TwoPadsAreNumberedOneIsMappedAtATimeAndAPlugInIsListedWithinThreeSeconds) {
  // Declared before the widget is placed, so the first listing already finds both pads.
  VirtualPads pads;
  pads.attach("Wireless Controller");
  pads.attach("Wireless Controller");
  auto* gamepads = place(new GamepadMapWidget());
  ASSERT_TRUE(vn::test::waitUntil([&] { return gamepads->rows().size() == 2; }, 3000));
  // Two pads report the same name, and the number at the end, counted from 1, tells them apart.
  EXPECT_EQ(gamepads->rows().at(0).name, u"Wireless Controller 1"_s);
  EXPECT_EQ(gamepads->rows().at(1).name, u"Wireless Controller 2"_s);
  photograph(u"twoGamepads"_s);

  click(gamepads->switchAt(1)->switchWidget());
  settle();
  // Switching one pad on switches the other off, so at most one is mapped. The store keeps the
  // zero-based position of the mapped pad, here 1.
  EXPECT_TRUE(gamepads->rows().at(1).mapped);
  EXPECT_FALSE(gamepads->rows().at(0).mapped);
  ASSERT_TRUE(vn::test::waitUntil([&] { return preference(u"keyGamepadMappedIndex"_s) == QVariant(1); }, 2000));
  // The sessions are told after a delay and not at the click, so the count is still 0 here and
  // becomes 1 once the delay has been stepped over.
  EXPECT_EQ(refreshes, 0);
  advance(GamepadMapWidget::kRefreshDelayMs);
  EXPECT_EQ(refreshes, 1);
  click(gamepads->switchAt(0)->switchWidget());
  settle();
  EXPECT_TRUE(gamepads->rows().at(0).mapped);
  EXPECT_FALSE(gamepads->rows().at(1).mapped);
  // Switches off the pad that was just switched on, which leaves none mapped; that is stored as
  // -1. Both clicks fall within one delay and so share one refresh, taking the count from 1 to 2.
  click(gamepads->switchAt(0)->switchWidget());
  settle();
  ASSERT_TRUE(vn::test::waitUntil([&] { return preference(u"keyGamepadMappedIndex"_s) == QVariant(-1); }, 2000));
  advance(GamepadMapWidget::kRefreshDelayMs);
  EXPECT_EQ(refreshes, 2) << "one refresh for changes within the second";

  // Plugged in while shown: listed at the next tick; a blank name counts by position.
  pads.attach("   ");
  advance(GamepadMapWidget::kIntervalMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return gamepads->rows().size() == 3; }, 3000));
  EXPECT_EQ(gamepads->rows().at(2).name, u"Gamepad 3"_s);
  // The mapped position stays the mapped one when the pad before it goes.
  setPreference(u"keyGamepadMappedIndex"_s, 1);
  // Removing the first pad moves the blank-named one from position 2 to position 1. It becomes
  // "Gamepad 2" and is now the mapped one, because the stored value is a position and does not
  // follow a particular pad.
  pads.detach(0);
  advance(GamepadMapWidget::kIntervalMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return gamepads->rows().size() == 2; }, 3000));
  EXPECT_EQ(gamepads->rows().at(1).name, u"Gamepad 2"_s);
  EXPECT_TRUE(gamepads->rows().at(1).mapped);
  pads.detach(0);
  pads.detach(0);
  advance(GamepadMapWidget::kIntervalMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return gamepads->rows().isEmpty(); }, 3000));
  EXPECT_EQ(gamepads->box()->findChild<QLabel*>(u"gamepadNone"_s)->text(), u"None"_s);
}

TEST_F(ControlSetupWidgetTest, AFailedListingEmptiesTheRows) {
  // Replaced before the widget is made, so its first listing already uses it. TearDown puts the
  // saved table back.
  DeviceMapServices::current().listGamepads = []() -> QCoro::Task<QStringList> { co_return QStringList{u"Pad"_s}; };
  auto* gamepads = place(new GamepadMapWidget());
  ASSERT_TRUE(vn::test::waitUntil([&] { return gamepads->rows().size() == 1; }, 3000));
  DeviceMapServices::current().listGamepads = []() -> QCoro::Task<QStringList> {
    // The co_return that is never reached makes this lambda a coroutine, so the exception travels
    // inside the task; without it the throw would happen directly at the call.
    throw std::runtime_error("no controllers");
    co_return QStringList();
  };
  advance(GamepadMapWidget::kIntervalMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return gamepads->rows().isEmpty(); }, 3000));
}

// The tablet plug-in's answer as its native side gives it.
class ScriptedTablets final : public TabletPluginPlatform {
 public:
  QCoro::Task<bool> startListening() override { co_return true; }
  QCoro::Task<bool> stopListening() override { co_return true; }
  std::unique_ptr<TabletPenStream> penEvents() override { return std::make_unique<TabletPenStream>(); }
  // Reads `answer` at the time of the call, so a test can change the device list between two ticks
  // of the widget.
  QCoro::Task<QList<HidDeviceInfo>> getHidDeviceInfo() override {
    QList<HidDeviceInfo> devices;
    for (const QVariant& entry : answer) devices.append(HidDeviceInfo::fromMap(entry.toMap()));
    co_return devices;
  }
  QVariantList answer;
};

TEST_F(ControlSetupWidgetTest, TickingTheTabletStoresItAndTheFieldNamesTheFirstTablet) {
  auto tablets = std::make_shared<ScriptedTablets>();
  // Installed before the widget exists, so that its lookups go to the scripted answers; the last
  // line of the test takes it out again.
  TabletPluginPlatform::setInstance(tablets);
  auto* tablet = place(new TabletMapWidget());
  EXPECT_FALSE(tablet->checkbox()->options().value);
  // The field exists only while the box is ticked, so it is fetched again after the click.
  EXPECT_EQ(tablet->field(), nullptr);
  click(tablet->checkbox()->checkbox());
  settle();
  ASSERT_NE(tablet->field(), nullptr);
  ASSERT_TRUE(vn::test::waitUntil([&] { return preference(u"keyTabletMapEnable"_s) == QVariant(true); }, 2000));
  // With no tablet in the answer the field reads "None", even though the mapping is on.
  EXPECT_EQ(tablet->field()->text(), u"None"_s);
  advance(TabletMapWidget::kRefreshDelayMs);
  EXPECT_EQ(refreshes, 1);

  // The ids are decimal here and hexadecimal in the text: 1386 is 056a and 884 is 0374. The spaces
  // around the product name must be gone from the field.
  tablets->answer = {QVariantMap{{u"vid"_s, 1386}, {u"pid"_s, 884}, {u"pidVid"_s, u"vid_056a&pid_0374"_s},
                                 {u"productName"_s, u"  Pen Tablet_0374 "_s}}};
  advance(TabletMapWidget::kIntervalMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return tablet->field()->text() == u"Pen Tablet_0374"_s; }, 2000));
  photograph(u"tablet"_s);
  // A device with neither a product name nor an id text is shown by a fixed name.
  tablets->answer = {QVariantMap{{u"vid"_s, 1}, {u"pid"_s, 2}}};
  advance(TabletMapWidget::kIntervalMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return tablet->field()->text() == u"HID Device"_s; }, 2000));
  // The id text serves when the product name is missing, again trimmed. Together with the cases
  // above, the order is product name, id text, fixed name; the second argument is the text for an
  // empty list.
  EXPECT_EQ(TabletMapWidget::shownName({HidDeviceInfo::fromMap({{u"pidVid"_s, u" vid_0001&pid_0002"_s}})}, u"None"_s),
            u"vid_0001&pid_0002"_s);
  TabletPluginPlatform::setInstance(nullptr);
}

// The tablet plug-in's real channel, answered by its native side over the HID stand-in's table.
TEST_F(ControlSetupWidgetTest, TheFieldNamesTheTabletTheNativeSideListsFromTheHidTable) {
  const QString run = dir.path() + u"/run"_s;
  ASSERT_TRUE(QDir().mkpath(run));
  // Set before the bridge is loaded, so that the native side finds the table in this test's own
  // folder.
  qputenv("VN_RUNTIME_DIR", QFile::encodeName(run));
  // Writes the whole table anew each time, so an empty device list stands for an unplugged tablet.
  const auto table = [&run](const QByteArray& json) {
    QFile file(run + u"/vn-hid-standin.json"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
  };
  // The expected name is the product, an underscore and the product id as four hexadecimal digits:
  // 884 is 0x374, which gives "Pen Tablet_0374".
  table(R"({"devices": [{"vid": 1386, "pid": 884, "version": 256, "product": "Pen Tablet", "manufacturer": "Maker",
                          "usagePage": 13, "usage": 2}]})");
  auto runner = std::make_unique<vn::toolkit::plugins::PluginRunner>(nullptr);
  ASSERT_TRUE(runner->load(QString::fromUtf8(VN_TABLET_BRIDGE_PATH), u"TabletPluginCApiRegisterWithRegistrar"_s));
  TabletPluginPlatform::setInstance(nullptr);
  // Stored before the widget is made, so it comes up ticked and with its field, without a click.
  setPreference(u"keyTabletMapEnable"_s, true);
  auto* tablet = place(new TabletMapWidget());
  ASSERT_TRUE(vn::test::waitUntil([&] { return tablet->field() != nullptr && tablet->field()->text() == u"Pen Tablet_0374"_s; }, 5000))
      << tablet->fieldText().toStdString();
  EXPECT_TRUE(tablet->checkbox()->options().value);
  // Unplugged: "None" at the next look.
  table(R"({"devices": []})");
  advance(TabletMapWidget::kIntervalMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return tablet->field()->text() == u"None"_s; }, 5000));
  // The widget goes before the runner, since its lookups are answered by the plug-in the runner
  // loaded.
  delete page;
  page = nullptr;
  runner.reset();
  qunsetenv("VN_RUNTIME_DIR");
}

// --- folders

TEST_F(ControlSetupWidgetTest, DeletingTheSecondOfThreeMovesTheThirdUpAndAFourthDimsAdd) {
  auto* folders = place(new FolderShareWidget(*model));
  FolderPathEditor* editor = folders->editor();
  // The recorder standing in for the chooser returns `picked`, so each click adds the folder set
  // just before it.
  for (const QString& path : {u"/srv/a"_s, u"/srv/b"_s, u"/srv/c"_s}) {
    picked = path;
    click(editor->addLink());
    settle();
  }
  ASSERT_EQ(editor->folders(), (QStringList{u"/srv/a"_s, u"/srv/b"_s, u"/srv/c"_s}));
  // The keys count from 0, so the third folder is under filepath2 in the account's own group.
  EXPECT_EQ(port->get(u"demo"_s, u"filepath2"_s), u"/srv/c"_s);
  EXPECT_EQ(tracked.back(), (Tracked{u"设置_桌面远控"_s, u"文件夹映射"_s, u"添加"_s}));

  click(editor->deleteButton(1));
  settle();
  EXPECT_EQ(editor->folders(), (QStringList{u"/srv/a"_s, u"/srv/c"_s}));
  EXPECT_EQ(port->get(u"demo"_s, u"filepath0"_s), u"/srv/a"_s);
  EXPECT_EQ(port->get(u"demo"_s, u"filepath1"_s), u"/srv/c"_s);
  // After the move the last slot is written as empty and not removed: /srv/c goes from filepath2
  // to filepath1, and filepath2 stays in the file with no text.
  EXPECT_TRUE(port->has(u"demo"_s, u"filepath2"_s));
  EXPECT_EQ(port->get(u"demo"_s, u"filepath2"_s), QString());
  EXPECT_EQ(port->get(u"demo"_s, u"filepath3"_s), QString());

  // Nothing chosen: nothing stored.
  picked.reset();
  click(editor->addLink());
  settle();
  EXPECT_EQ(editor->folders().size(), 2);
  // Two more on top of the remaining two reach the limit of four, at which the link is dimmed.
  for (const QString& path : {u"/srv/d"_s, u"/srv/e"_s}) {
    picked = path;
    click(editor->addLink());
    settle();
  }
  ASSERT_EQ(editor->folders().size(), 4);
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(editor->addLink()->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_DOUBLE_EQ(effect->opacity(), 0.3);
  // Counted before the click, because a link that still worked would send an "add" event even if
  // the list stayed the same.
  const std::size_t events = tracked.size();
  picked = u"/srv/f"_s;
  click(editor->addLink());
  settle();
  EXPECT_EQ(editor->folders().size(), 4);
  EXPECT_EQ(tracked.size(), events) << "the dimmed link is inert";
}

TEST_F(ControlSetupWidgetTest, AListedFolderIsRefusedWithTheDuplicateNotice) {
  auto* folders = place(new FolderShareWidget(*model));
  FolderPathEditor* editor = folders->editor();
  picked = u"/srv/a"_s;
  click(editor->addLink());
  settle();
  // Forgets the writes of the first, accepted click, so an empty list below means that the refused
  // one wrote nothing.
  port->writes.clear();
  passLock();
  // `picked` is unchanged, so the chooser gives the folder that is already listed.
  click(editor->addLink());
  ASSERT_TRUE(vn::test::waitUntil([&] { return editor->isDuplicateDialogOpen(); }, 3000));
  EXPECT_TRUE(port->writes.isEmpty());
  EXPECT_EQ(editor->folders(), QStringList{u"/srv/a"_s});
}

TEST_F(ControlSetupWidgetTest, TheRecordingFolderShortensStepByStepAndKeepsItsTextWhenItCannot) {
  const VideoScreenshotPathWidget::Measure before = VideoScreenshotPathWidget::measure();
  int limit = 0;
  // Each character one unit over the limit's scale: the field's 330 stands for `limit` characters.
  VideoScreenshotPathWidget::measure() = [&limit](const QString& text) { return int(text.size()) * 330 / limit; };
  limit = 70;
  const QString path = u"/home/demo/Archive/Projects/Clients/Remote Sessions/Screenshots"_s;
  model->setScreenshotsPath(path);
  auto* recording = place(new VideoScreenshotPathWidget(*model));
  ASSERT_TRUE(vn::test::waitUntil([&] { return recording->fieldText() == path; }, 2000));
  // The tooltip carries the full path, as the field may show a shortened one.
  EXPECT_EQ(recording->field()->toolTip(), path);
  // The last step is the failing one: at 10 even the shortest form, 19 long, is too wide, so the
  // field keeps the text it got at 20.
  const std::pair<int, QString> steps[] = {{60, u"/home/demo/Archive/Projects/Clients/....../Screenshots"_s},
                                           {50, u"/home/demo/Archive/Projects/....../Screenshots"_s},
                                           {40, u"/home/demo/Archive/....../Screenshots"_s},
                                           {20, u"/....../Screenshots"_s},
                                           {10, u"/....../Screenshots"_s}};
  for (const auto& [characters, shown] : steps) {
    limit = characters;
    recording->showPath();
    EXPECT_EQ(recording->fieldText(), shown) << characters;
  }
  // The measure is shared by all such widgets and the lambda refers to a local variable, so it
  // must not stay installed after the test.
  VideoScreenshotPathWidget::measure() = before;
}

TEST_F(ControlSetupWidgetTest, OpenRecreatesADeletedFolderAndOpensOnlyLocalFolders) {
  const QString folder = dir.path() + u"/records"_s;
  model->setScreenshotsPath(folder);
  auto* recording = place(new VideoScreenshotPathWidget(*model));
  // Makes sure the folder is missing at first, so that finding it after the click proves the click
  // created it.
  ASSERT_FALSE(QFileInfo::exists(folder));
  click(recording->openLink());
  ASSERT_TRUE(vn::test::waitUntil([&] { return opened.size() == 1; }, 2000));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(folder).toString()});
  EXPECT_EQ(tracked.back(), (Tracked{u"设置_桌面远控"_s, u"录像截屏"_s, u"打开"_s}));
  // A web address, a relative path and an empty setting are each refused, so the number of opened
  // folders stays at 1.
  for (const QString& other : {u"https://x.test"_s, u"relative/folder"_s, QString()}) {
    model->setScreenshotsPath(other);
    click(recording->openLink());
    settle();
    EXPECT_EQ(opened.size(), 1) << other.toStdString();
  }
  // Change: the chooser starts in the stored folder and the choice is stored.
  model->setScreenshotsPath(folder);
  picked = dir.path() + u"/other"_s;
  click(recording->changeLink());
  settle();
  // The chooser gets the stored folder to start from, and its answer then replaces the stored path
  // in the "base" group.
  EXPECT_EQ(pickerStarts.back(), folder);
  EXPECT_EQ(port->get(u"base"_s, u"screenshots_path"_s), dir.path() + u"/other"_s);
  EXPECT_EQ(tracked.back(), (Tracked{u"设置_桌面远控"_s, u"录像截屏"_s, u"更改"_s}));
}

// Open on the product's way to the file browser: the shell helper's native side (its stand-in
// records the call), the folder recreated first; a stored web address opens nothing.
TEST_F(ControlSetupWidgetTest, OpenHandsTheShellHelperTheRecreatedFoldersFileUrlOnce) {
  namespace shell = vn::plugins::shell_helper;
  shell::install();
  shell::clearAnswers();
  shell::clearCalls();
  shell::setAnswer(u"shell_helper"_s, u"openUrl"_s, shell::ScriptedAnswer::of(true));
  // SetUp put a recorder here; this test needs the product's own function so that the call reaches
  // the shell helper. TearDown restores the saved table.
  GeneralOptionServices::current().openFolder = GeneralOptionServices::defaults().openFolder;
  const auto opens = [] {
    QStringList found;
    for (const QString& line : shell::calls()) {
      if (line.startsWith(u"openUrl "_s)) found << line;
    }
    return found;
  };
  const QString folder = dir.path() + u"/Screenshots"_s;
  model->setScreenshotsPath(folder);
  auto* recording = place(new VideoScreenshotPathWidget(*model));
  // The signal comes after each click, even when nothing was opened. That gives the refused
  // address below a definite end to wait for, where an unchanged count alone could just mean that
  // the work is not done yet.
  QSignalSpy done(recording, &VideoScreenshotPathWidget::opened);
  click(recording->openLink());
  ASSERT_TRUE(done.count() == 1 || done.wait(5000));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  ASSERT_EQ(opens().size(), 1) << shell::calls().join(u" | "_s).toStdString();
  EXPECT_TRUE(opens().first().contains(QUrl::fromLocalFile(folder).toString())) << opens().first().toStdString();
  model->setScreenshotsPath(u"https://x.test"_s);
  click(recording->openLink());
  ASSERT_TRUE(done.count() == 2 || done.wait(5000));
  // Still the one call from the first click, now that the second has finished.
  EXPECT_EQ(opens().size(), 1);
  delete page;
  page = nullptr;
  shell::clearAnswers();
  shell::uninstall();
}

// --- photographs

class ControlSetupPhotoTest : public ControlSetupWidgetTest {};

// Both looks run in one test on the same stores, so the end of each pass has to undo what would
// disturb the next. The separate fixture class gives the screen test a name to filter by.
TEST_F(ControlSetupPhotoTest, ThePageSignedOutAndInAndItsStatesInBothLooks) {
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    const QString look = mode == PexaThemeMode::light ? u"Light"_s : u"Dark"_s;
    setMode(mode);
    openPage(false, {900, 2200});
    photograph(u"signedOut"_s + look);
    delete page;
    page = nullptr;
    // The path differs by look because the folder added in the light pass stays in the service
    // file; adding it again would be refused as a duplicate.
    picked = u"/home/demo/Shared"_s + look;
    openPage(true, {900, 2500});
    click(page->findChild<FolderShareWidget*>()->editor()->addLink());
    settle();
    photograph(u"signedIn"_s + look);
    turnHotKeysOn();
    press(row(HotKey::fullScreenKey), Qt::Key_Q, Qt::AltModifier);
    ASSERT_TRUE(vn::test::waitUntil([&] { return row(HotKey::fullScreenKey)->warning()->isVisible(); }, 2000));
    photograph(u"duplicate"_s + look);
    // Moving the focus empties the duplicate row, so its warning is gone before the next picture.
    edit(row(HotKey::videoKey))->setFocus();
    settle();
    KeyboardMapListItem* windows = keyboard()->rowOf(KeyboardMapType::windows);
    click(windows->menu());
    ASSERT_TRUE(vn::test::waitUntil([&] { return windows->menu()->isShown(); }, 2000));
    photograph(u"keyboardMenu"_s + look);
    // The open menu is closed before the page it belongs to is deleted.
    PexaPopupMenu::dismissAllOverlays();
    delete page;
    page = nullptr;
    // Lives until the end of the loop body, so the pads are detached again before the next pass
    // opens its page.
    VirtualPads pads;
    pads.attach("Wireless Controller");
    pads.attach("Wireless Controller");
    auto tablets = std::make_shared<ScriptedTablets>();
    tablets->answer = {QVariantMap{{u"productName"_s, u"Pen Tablet_0374"_s}}};
    TabletPluginPlatform::setInstance(tablets);
    setPreference(u"keyTabletMapEnable"_s, true);
    // place() takes one widget, so both sections go into a column. It owns them, and deleting
    // `page` removes both.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    auto* tablet = new TabletMapWidget(column);
    auto* gamepads = new GamepadMapWidget(column);
    layout->addWidget(tablet);
    layout->addWidget(gamepads);
    layout->addStretch(1);
    place(column, {900, 560});
    ASSERT_TRUE(vn::test::waitUntil([&] { return gamepads->rows().size() == 2 && tablet->fieldText() == u"Pen Tablet_0374"_s; }, 3000));
    photograph(u"devices"_s + look);
    delete page;
    page = nullptr;
    TabletPluginPlatform::setInstance(nullptr);
    setPreference(u"keyTabletMapEnable"_s, false);
    // turnHotKeysOn() toggles, so the next pass needs the switch off again; otherwise its click
    // would switch hot keys off and the wait would fail. The rows are set back as well, because
    // the duplicate shown depends on the default combinations.
    setPreference(u"hotkey_enable"_s, false);
    awaitTask(VnccDefaultConfigInit(rpc).initHotKeyDefaultSetup());
    awaitTask(rpc.setHotkeyEnable(false));
  }
}

}  // namespace
}  // namespace control_test

// The on-screen keyboard's state on the session, checked on the stand-in core's call log: typed
// text turned into keys or text, the panel's shown flag and mode, combination keys, sizing and
// the first-use hints with their window messages.
#include <QtCore/QCryptographicHash>

#include <gtest/gtest.h>

#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "keyboard_value_model.h"
#include "rd_keyboard_list_vm.h"
#include "rd_menu_fixture.h"
#include "rd_soft_keyboard_sizing.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class SoftKeyboardTest : public MenuTest {
 protected:
  std::shared_ptr<RemoteDesktopVM> startVm(const QString& id) {
    auto vm = hostVm(id, u"windows"_s);
    mark = harness().mark();
    return vm;
  }
  // The keys and texts the core received since the mark, in order: "65↓", "65↑", "text:<digest>:<length>".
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
  static QString text(const QString& typed) {
    return u"text:sha256:"_s +
           QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256).toHex()) + u":"_s +
           QString::number(typed.size());
  }
  static RdKeyboardKeyButtonModel key(qint64 code) { return RdKeyboardListVM::getKeyboardButton(code); }
  qint64 mark = 0;
};

TEST_F(SoftKeyboardTest, TextChangesBecomeKeysOrTypedText) {
  struct Case {
    const char* name;
    std::optional<int> cursor;
    std::optional<QString> now;
    std::optional<QString> before;
    QStringList expected;
  };
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QList<Case> cases{
      {"a lower-case letter is its key", 1, u"a"_s, std::nullopt, {u"65↓"_s, u"65↑"_s}},
      {"an upper-case letter is text", 1, u"A"_s, std::nullopt, {text(u"A"_s)}},
      {"space", 1, u" "_s, std::nullopt, {u"32↓"_s, u"32↑"_s}},
      {"two letters in one change are one text", 2, u"ab"_s, std::nullopt, {text(u"ab"_s)}},
      {"an emoji is one text of two units", 2, emoji, std::nullopt, {text(emoji)}},
      {"one deletion is one Backspace", 2, u"ab"_s, u"abc"_s, {u"8↓"_s, u"8↑"_s}},
      {"three code points deleted", 1, u"a"_s, u"a" + emoji + u"bc"_s, {u"8↓"_s, u"8↑"_s, u"8↓"_s, u"8↑"_s, u"8↓"_s, u"8↑"_s}},
      {"a replacement sends only the new text", 1, u"你"_s, u"ab"_s, {text(u"你"_s)}},
      {"a parenthesis pair with the cursor between", 1, u"()"_s, std::nullopt, {text(u"("_s)}},
      {"a bracket pair with the cursor between", 2, u"x[]"_s, u"x"_s, {u"219↓"_s, u"219↑"_s}},
      {"a quotation pair into an empty field", 2, u"“”"_s, std::nullopt, {text(u"“"_s)}},
      {"a pair after text, cursor after it, is both", 3, u"x()"_s, u"x"_s, {text(u"()"_s)}},
      {"a cursor move sends nothing", 0, u"ab"_s, u"ab"_s, {}},
      {"emptied by a focus loss sends nothing", std::nullopt, std::nullopt, std::nullopt, {}},
  };
  auto vm = startVm(u"SK1"_s);
  for (const Case& c : cases) {
    mark = harness().mark();
    vm->sendKeyboardEvent(c.cursor, c.now, c.before);
    EXPECT_EQ(sent(), c.expected) << c.name;
  }
}

TEST_F(SoftKeyboardTest, DiffModelsAndTheirTextForm) {
  const auto model = KeyboardTextDiff::getDiffTextSmart(1, u"a"_s, u""_s);
  ASSERT_TRUE(model.has_value());
  EXPECT_EQ(model->toString(), u"KeyboardValueModel{type: PexaKeyboardType.logicalKey, count: 1, value: 65}"_s);
  // A surrogate pair counts as one code point for the cursor: after it the cursor is 1.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const auto pair = KeyboardTextDiff::getDiffTextSmart(3, emoji + u"()"_s, emoji);
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(pair->value.toString(), u"("_s);
  // A lone surrogate is a code point of its own and is not lost.
  const QString lone(QChar(0xD800));
  const auto half = KeyboardTextDiff::getDiffTextSmart(1, lone, std::nullopt);
  ASSERT_TRUE(half.has_value());
  EXPECT_EQ(half->value.toString(), lone);
  EXPECT_EQ(KeyboardTextDiff::createKeyboardValueModel(u"x"_s, PexaKeyboardType::logicalKey, 2),
            (KeyboardValueModel{PexaKeyboardType::logicalKey, 2, u"x"_s}));
}

TEST_F(SoftKeyboardTest, ShownFlagModeAndListeners) {
  auto vm = startVm(u"SK2"_s);
  QStringList heard;
  int changes = 0;
  QObject::connect(vm.get(), &RemoteDesktopVM::changed, vm.get(), [&] { heard << u"vm"_s; ++changes; });
  const int first = vm->addKeyboardStateListener([&] { heard << u"keyboard"_s; });
  // A listener that removes itself while the listeners are told.
  int second = 0;
  second = vm->addKeyboardStateListener([&] {
    heard << u"once"_s;
    vm->removeKeyboardStateListener(second);
  });
  vm->showPointerModeWheel = true;
  vm->_openKeyboard();
  EXPECT_TRUE(vm->isShowKeyboard);
  EXPECT_FALSE(vm->showPointerModeWheel) << "showing the panel ends the menu wheel";
  EXPECT_EQ(heard, (QStringList{u"keyboard"_s, u"once"_s, u"vm"_s}));
  vm->_openKeyboard();
  vm->setKeyboardType(KeyboardModeType::mobile);
  EXPECT_EQ(changes, 1) << "unchanged values tell nobody";
  vm->setKeyboardType(KeyboardModeType::desktop);
  vm->_dismissKeyboard();
  EXPECT_EQ(vm->keyboardType, KeyboardModeType::desktop) << "the mode survives hiding";
  EXPECT_EQ(heard.count(u"keyboard"_s), 3);
  vm->removeKeyboardStateListener(first);
  vm->_openKeyboard();
  EXPECT_EQ(heard.count(u"keyboard"_s), 3);
  EXPECT_EQ(keyboardModeTypeText(KeyboardModeType::game), u"KeyboardModeType.game"_s);
  // The toolbar's keyboard item reaches the panel through the menu operations.
  RdMenuOperations::install(nullptr);
  vm->handlingTapEvents(tapped(BubbleMenuTapType::menuKeyboard));
  EXPECT_FALSE(vm->isShowKeyboard);
  vm->handlingTapEvents(tapped(BubbleMenuTapType::menuKeyboard));
  EXPECT_TRUE(vm->isShowKeyboard);
  vm->handlingTapEvents(tapped(BubbleMenuTapType::menuTool));
  EXPECT_FALSE(vm->isShowKeyboard);
  RdMenuOperations::install(operations);
}

TEST_F(SoftKeyboardTest, CombinationKeysGoAroundTheTappedKey) {
  auto vm = startVm(u"SK3"_s);
  const auto tap = [&](qint64 code) {
    vm->handleCombinationKeyEvent(key(code), false);
    vm->handleCombinationKeyEvent(key(code), true);
  };
  // Mode off: a modifier is a key like any other.
  tap(162);
  EXPECT_EQ(sent(), (QStringList{u"162↓"_s, u"162↑"_s}));
  vm->setIsCombinationsModeEnabled(true);
  mark = harness().mark();
  tap(67);
  EXPECT_EQ(sent(), (QStringList{u"67↓"_s, u"67↑"_s})) << "nothing selected: the key alone";
  EXPECT_FALSE(vm->isShowCombinationsKeyDownTip());
  EXPECT_TRUE(vm->handleCombinationSelectionChanged(key(162), true));
  mark = harness().mark();
  tap(67);
  EXPECT_EQ(sent(), (QStringList{u"162↓"_s, u"67↓"_s, u"67↑"_s, u"162↑"_s}));
  EXPECT_TRUE(vm->isShowCombinationsKeyDownTip());
  clock->advance(2999);
  EXPECT_TRUE(vm->isShowCombinationsKeyDownTip());
  clock->advance(1);
  EXPECT_FALSE(vm->isShowCombinationsKeyDownTip()) << "the toast ends after 3 s";
  vm->handleCombinationSelectionChanged(key(160), true);
  mark = harness().mark();
  tap(83);
  EXPECT_EQ(sent(), (QStringList{u"162↓"_s, u"160↓"_s, u"83↓"_s, u"83↑"_s, u"162↑"_s, u"160↑"_s}));
  // The other side of a chosen modifier is typed with the selection, not chosen.
  mark = harness().mark();
  EXPECT_FALSE(vm->handleCombinationSelectionChanged(key(163), true));
  EXPECT_EQ(sent(), (QStringList{u"162↓"_s, u"160↓"_s, u"163↓"_s, u"163↑"_s, u"162↑"_s, u"160↑"_s}));
  // Toggling one side on removes the other side first.
  vm->toggleSelectedCombinationsKey(key(161), true);
  QList<qint64> codes;
  for (const auto& chosen : vm->selectedCombinationsKeys) codes << chosen.vkCode();
  EXPECT_EQ(codes, (QList<qint64>{162, 161}));
  vm->toggleSelectedCombinationsKey(key(160), false);
  EXPECT_EQ(vm->selectedCombinationsKeys.size(), 1) << "deselecting a modifier drops either side";
  // Off and on keeps the selection.
  vm->setIsCombinationsModeEnabled(false);
  vm->setIsCombinationsModeEnabled(true);
  EXPECT_EQ(vm->selectedCombinationsKeys.size(), 1);
}

TEST_F(SoftKeyboardTest, ToastFollowsTheLastCombinationAndEndsOnAPlainKey) {
  auto vm = startVm(u"SK4"_s);
  vm->setIsCombinationsModeEnabled(true);
  vm->toggleSelectedCombinationsKey(key(162), true);
  vm->handleCombinationKeyEvent(key(67), false);
  clock->advance(2000);
  // The same key again changes nothing: the toast still ends 3 s after the first press.
  vm->handleCombinationKeyEvent(key(67), false);
  clock->advance(1000);
  EXPECT_FALSE(vm->isShowCombinationsKeyDownTip());
  vm->handleCombinationKeyEvent(key(86), false);
  clock->advance(2000);
  vm->handleCombinationKeyEvent(key(88), false);
  clock->advance(2000);
  EXPECT_TRUE(vm->isShowCombinationsKeyDownTip()) << "another key restarts the 3 s";
  EXPECT_EQ(vm->currentPressedMainKey->vkCode(), 88);
  vm->setIsCombinationsModeEnabled(false);
  vm->setIsCombinationsModeEnabled(true);
  EXPECT_FALSE(vm->currentPressedMainKey.has_value()) << "switching the mode ends the toast";
}

TEST_F(SoftKeyboardTest, KeyAreaHeightByWindowSize) {
  struct Case {
    QSizeF window;
    bool portrait;
    bool large;
    double keys;
    double total;
  };
  for (const Case& c : {Case{{1280, 800}, false, true, 350.2, 366.2}, Case{{800, 600}, false, false, 253.8, 273.8},
                        Case{{400, 800}, true, false, 266.4, 332.4}, Case{{1600, 500}, false, true, 266.7, 282.7},
                        Case{{1024, 700}, false, false, 280.2, 300.2}}) {
    auto vm = startVm(u"SK5"_s);
    vm->setIsPortraitKeyboard(c.portrait);
    vm->setIsLargeScreen(c.large);
    vm->calculateAndUpdateCustomKeyboardHeight(c.window);
    EXPECT_NEAR(vm->customKeyboardKeysHeight(), c.keys, 0.05) << c.window.width() << "x" << c.window.height();
    EXPECT_NEAR(vm->customKeyboardTotalHeight(), c.total, 0.05) << c.window.width() << "x" << c.window.height();
    EXPECT_NEAR(vm->customKeyboardTotalHeightWithTabbarAndShortcutBar(), c.total + 40, 0.05);
  }
  EXPECT_DOUBLE_EQ(rd_soft_keyboard_sizing::calculateCustomKeyboardHeight({1024, 2000}), 1024 / (1133.0 / 310.0));
}

TEST_F(SoftKeyboardTest, TheSameWindowSizeComputesOnceAndAnnouncesAfterTheFrame) {
  auto vm = startVm(u"SK6"_s);
  int told = 0;
  vm->addKeyboardStateListener([&] { ++told; });
  vm->calculateAndUpdateCustomKeyboardHeight({1280, 800});
  EXPECT_EQ(told, 0) << "announced after the frame";
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 1);
  vm->extraStates.insert(u"customKeyboardKeysHeight"_s, 1.0);
  vm->calculateAndUpdateCustomKeyboardHeight({1280, 800});
  EXPECT_EQ(vm->customKeyboardKeysHeight(), 1.0) << "the same size is not computed again";
  vm->setCustomKeyboardKeysHeight(1.0);
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 1);
}

TEST_F(SoftKeyboardTest, FirstUseHintsLoadPerHostAndAreStoredWhenSeen) {
  auto& listeners = AppMainWindowsListenerManager::share();
  QList<QCborMap> stored;
  const auto answer = [](bool value) {
    return [value](QCborMap) -> QCoro::Task<QCborValue> { co_return QCborValue(value); };
  };
  listeners.addMethodListener(u"getIsFirstUseCustomKeyboard"_s, answer(true));
  listeners.addMethodListener(u"getIsFirstUseCombinationKey"_s, answer(true));
  for (const QString& method : {u"setIsFirstUseCustomKeyboard"_s, u"setIsFirstUseCombinationKey"_s}) {
    listeners.addMethodListener(method, [&stored, method](QCborMap payload) -> QCoro::Task<QCborValue> {
      QCborMap map = payload;
      map.insert(u"method"_s, method);
      stored << map;
      co_return QCborValue();
    });
  }
  auto vm = startVm(u"SK7"_s);
  awaitTask(vm->_loadKeyboardFirstUseFlags());
  EXPECT_TRUE(vm->isFirstUseCustomKeyboard);
  EXPECT_TRUE(vm->isFirstUseCombinationKey);
  vm->dismissFirstUseCustomKeyboardTip();
  clock->advance(4999);
  EXPECT_TRUE(vm->isFirstUseCustomKeyboard);
  clock->advance(1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(vm->isFirstUseCustomKeyboard);
  // Switching the combination mode off clears its hint without storing anything.
  vm->setIsCombinationsModeEnabled(true);
  vm->setIsCombinationsModeEnabled(false);
  EXPECT_FALSE(vm->isFirstUseCombinationKey);
  clock->advance(5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(stored, (QList<QCborMap>{
                        QCborMap{{u"remoteId"_s, u"SK7"_s}, {u"isFirstUse"_s, false}, {u"method"_s, u"setIsFirstUseCustomKeyboard"_s}},
                        QCborMap{{u"remoteId"_s, u"SK7"_s}, {u"isFirstUse"_s, false}, {u"method"_s, u"setIsFirstUseCombinationKey"_s}}}))
      << "the combination hint's wait, started when the mode went on, still stores it";
  // A stored false shows no hint.
  listeners.addMethodListener(u"getIsFirstUseCustomKeyboard"_s, answer(false));
  auto other = startVm(u"SK8"_s);
  awaitTask(other->_loadKeyboardFirstUseFlags());
  EXPECT_FALSE(other->isFirstUseCustomKeyboard);
  for (const QString& method : {u"getIsFirstUseCustomKeyboard"_s, u"getIsFirstUseCombinationKey"_s,
                                u"setIsFirstUseCustomKeyboard"_s, u"setIsFirstUseCombinationKey"_s}) {
    listeners.removeMethodListener(method);
  }
}

}  // namespace
}  // namespace vn::test

// A session's keyboard shortcuts on the stand-in core: presets by host platform, the create
// checks, moving and deleting with their store messages, reading the stored list back, and
// pressing shortcuts of keys and of mouse buttons.
#include <QtCore/QCborArray>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "ordered_json.h"
#include "rd_keyboard_list_vm.h"
#include "rd_menu_fixture.h"
#include "rd_shortcut_vm_list_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

QList<qint64> codesOf(const RdKeyboardShortcutModel& shortcut) { return shortcut.codes(); }

RdKeyboardShortcutModel::KeyList tableKeys(std::initializer_list<qint64> codes) {
  RdKeyboardShortcutModel::KeyList keys;
  for (const qint64 code : codes) keys.append(RdKeyboardListVM::getKeyboardButton(code).sharedKeyModel());
  return keys;
}

TEST(RdShortcutPresetsTest, EachPlatformGetsItsPresetsInOrder) {
  const auto windows = RdShortcutVmListVM::_defaultShortcutList(SystemType::windows);
  ASSERT_EQ(windows.size(), 17);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(windows[i].id, QString::number(i + 1));
  EXPECT_EQ(codesOf(windows[7]), QList<qint64>({91, 68}));
  EXPECT_EQ(codesOf(windows[14]), QList<qint64>({17, 18, 46}));
  EXPECT_EQ(codesOf(windows[15]), QList<qint64>({91, 18, 42}));
  EXPECT_EQ(codesOf(windows[9]), QList<qint64>({18, 115}));

  const auto mac = RdShortcutVmListVM::_defaultShortcutList(SystemType::macos);
  QStringList macIds;
  for (const auto& shortcut : mac) macIds << shortcut.id;
  EXPECT_EQ(macIds, QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"9"_s, u"10"_s, u"16"_s,
                                 u"17"_s, u"18"_s, u"19"_s, u"20"_s}));
  EXPECT_EQ(codesOf(mac[0]), QList<qint64>({91, 67}));
  EXPECT_EQ(codesOf(mac[8]), QList<qint64>({91, 87}));
  EXPECT_EQ(codesOf(mac[9]), QList<qint64>({91, 16, 53}));
  EXPECT_EQ(RdShortcutVmListVM::_defaultShortcutList(SystemType::linux).size(), 11);
  EXPECT_EQ(RdShortcutVmListVM::_defaultShortcutList(std::nullopt).size(), 11);
  for (const auto& preset : windows) {
    EXPECT_TRUE(preset.name.isEmpty());
    EXPECT_TRUE(preset.enabled);
    EXPECT_FALSE(preset.createTime);
  }
}

TEST(RdShortcutPresetsTest, CustomShortcutsAreLabelledByTheTableKeysOfTheHostPlatform) {
  RdKeyboardShortcutModel shortcut;
  shortcut.vkCodes = tableKeys({17, 67});
  EXPECT_EQ(shortcut.getDisplayName(::l10n()), u"Ctrl + C"_s);
  shortcut.vkCodes = tableKeys({91, 67});
  EXPECT_EQ(shortcut.getDisplayName(::l10n(), SystemType::macos), u"Cmd + C"_s);
  shortcut.vkCodes = tableKeys({17, 16, 27});
  EXPECT_EQ(shortcut.getDisplayName(::l10n()), u"Ctrl + Shift + Esc"_s);
}

// The main window's side of the shortcut messages, recorded, with a scripted stored list.
class ShortcutVmTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
    for (const QString& name : {u"saveKeyboardShortcutList"_s, u"saveKeyboardShortcutItem"_s,
                                u"deleteKeyboardShortcutItem"_s, u"getKeyboardShortcutList"_s,
                                u"setKeyboardShortcutFloatingEnabled"_s}) {
      table.addMethodListener(name, [this, name](QCborMap payload) -> QCoro::Task<QCborValue> {
        messages.append({name, payload});
        const QCborValue answer = name == u"getKeyboardShortcutList"_s ? stored : QCborValue(QCborValue::Null);
        co_return answer;
      });
    }
  }
  void TearDown() override {
    AppMainWindowsListenerManager::share().clear();
    MenuTest::TearDown();
  }
  // A session whose read-back has run.
  std::shared_ptr<RemoteDesktopVM> session(const QString& id, const QString& platform = u"windows"_s) {
    auto vm = hostVm(id, platform);
    EXPECT_TRUE(StandinHarness::waitFor([&] { return names().contains(u"getKeyboardShortcutList"_s); }));
    QCoreApplication::processEvents();
    pid = vm->pluginId();
    mark = harness().mark();
    return vm;
  }
  QStringList names() const {
    QStringList list;
    for (const auto& [name, payload] : messages) list << name;
    return list;
  }
  QStringList idsOf(const RemoteDesktopVM& vm) const {
    QStringList ids;
    for (const auto& shortcut : vm.customShortcutList) ids << shortcut.id;
    return ids;
  }
  // Fire-and-forget messages reach the table on a later turn of the loop.
  void settle() { QCoreApplication::processEvents(); }
  QList<QJsonArray> keys() const { return harness().argsOf(mark, u"control_desktop_send_key_with_vkey"_s); }

  QList<std::pair<QString, QCborMap>> messages;
  QCborValue stored{QCborValue::Null};
  qint64 pid = 0;
  qint64 mark = 0;
};

TEST_F(ShortcutVmTest, NothingStoredGivesThePresetsAndOneFullSyncThenItemsOneByOne) {
  auto vm = session(u"SC1"_s);
  EXPECT_EQ(vm->customShortcutList.size(), 17);
  settle();
  ASSERT_EQ(names(), QStringList({u"getKeyboardShortcutList"_s, u"saveKeyboardShortcutList"_s}));
  EXPECT_EQ(messages[1].second.value(u"remoteId"_s).toString(), u"SC1"_s);
  const auto sent = vn::tool::parseOrderedJson(messages[1].second.value(u"jsonMap"_s).toString().toUtf8());
  ASSERT_TRUE(sent && sent->isArray());
  EXPECT_EQ(sent->toArray().size(), 17);

  messages.clear();
  const ShortcutCreateResult made = vm->createShortcut(u"mine"_s, tableKeys({17, 16, 27, 65}));
  ASSERT_TRUE(std::holds_alternative<ShortcutCreateSuccess>(made));
  const RdKeyboardShortcutModel created = std::get<ShortcutCreateSuccess>(made).shortcut;
  EXPECT_TRUE(created.id.startsWith(u"shortcut_"_s));
  EXPECT_TRUE(created.id.endsWith(u"_17"_s));
  EXPECT_EQ(vm->customShortcutList.first().id, created.id);
  settle();
  ASSERT_EQ(names(), QStringList({u"saveKeyboardShortcutItem"_s}));
  EXPECT_EQ(messages[0].second.value(u"shortcutJson"_s).toMap().value(u"id"_s).toString(), created.id);
}

TEST_F(ShortcutVmTest, CreateChecksNameCombinationAndLengthInThatOrder) {
  auto vm = session(u"SC2"_s);
  auto failure = [](const ShortcutCreateResult& result) {
    return std::holds_alternative<ShortcutCreateFailure>(result) ? std::optional(std::get<ShortcutCreateFailure>(result).reason)
                                                                  : std::nullopt;
  };
  EXPECT_EQ(failure(vm->createShortcut(u"Save"_s, tableKeys({17, 66}))), ShortcutCreateFailureReason::nameExists);
  EXPECT_EQ(failure(vm->createShortcut(u"x"_s, {})), ShortcutCreateFailureReason::combinationEmpty);
  EXPECT_EQ(failure(vm->createShortcut({}, tableKeys({67, 17}))), ShortcutCreateFailureReason::combinationExists);
  ASSERT_FALSE(failure(vm->createShortcut({}, tableKeys({17, 16}))));
  EXPECT_EQ(failure(vm->createShortcut({}, tableKeys({16, 17}))), ShortcutCreateFailureReason::combinationExists);
  EXPECT_FALSE(failure(vm->createShortcut({}, tableKeys({17, 16, 27, 66}))));
  // A nameless custom shortcut blocks its key label as a name.
  EXPECT_EQ(failure(vm->createShortcut(u"Ctrl + Shift"_s, tableKeys({17, 90, 66}))), ShortcutCreateFailureReason::nameExists);

  QList<RdKeyboardShortcutModel> full;
  for (int i = 0; i < 100; ++i) {
    RdKeyboardShortcutModel shortcut;
    shortcut.id = QString::number(i);
    full.append(shortcut);
  }
  vm->setCustomShortcutList(full);
  EXPECT_EQ(failure(vm->createShortcut({}, {})), ShortcutCreateFailureReason::listFull);

  vm->setCustomShortcutList(full.mid(0, 3));
  const auto made = vm->createShortcut(u"n"_s, tableKeys({17, 65}));
  ASSERT_FALSE(failure(made));
  EXPECT_TRUE(std::get<ShortcutCreateSuccess>(made).shortcut.id.endsWith(u"_3"_s));
  EXPECT_EQ(vm->customShortcutList.first().name, u"n"_s);
}

TEST_F(ShortcutVmTest, MovesSendTheWholeListDeletesTheItemAndUnknownIdsNothing) {
  auto vm = session(u"SC3"_s);
  QList<RdKeyboardShortcutModel> list;
  for (const QString& id : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}) {
    RdKeyboardShortcutModel shortcut;
    shortcut.id = id;
    list.append(shortcut);
  }
  vm->setCustomShortcutList(list);
  settle();
  messages.clear();
  EXPECT_TRUE(vm->moveShortcut(u"A"_s, 3));
  EXPECT_EQ(idsOf(*vm), QStringList({u"B"_s, u"C"_s, u"D"_s, u"A"_s, u"E"_s}));
  EXPECT_FALSE(vm->moveShortcut(u"Z"_s, 0));
  EXPECT_TRUE(vm->deleteShortcut(u"C"_s));
  EXPECT_FALSE(vm->deleteShortcut(u"Z"_s));
  EXPECT_TRUE(log.contains(u"[rd_keyboard_shortcut] [deleteShortcut] Shortcut not found: Z"_s));
  settle();
  ASSERT_EQ(names(), QStringList({u"saveKeyboardShortcutList"_s, u"deleteKeyboardShortcutItem"_s}));
  EXPECT_EQ(messages[1].second, QCborMap({{u"remoteId"_s, u"SC3"_s}, {u"shortcutId"_s, u"C"_s}}));
}

TEST_F(ShortcutVmTest, AStoredListComesBackInOrderAndAnEmptyOneStaysEmpty) {
  RdKeyboardShortcutModel first;
  first.id = u"shortcut_2_0"_s;
  first.vkCodes = tableKeys({17, 1});
  RdKeyboardShortcutModel second;
  second.id = u"shortcut_1_0"_s;
  stored = QString::fromUtf8(vn::tool::orderedJson(QCborValue(QCborArray{first.toJson(), second.toJson()})));
  auto vm = session(u"SC4"_s);
  EXPECT_EQ(idsOf(*vm), QStringList({u"shortcut_2_0"_s, u"shortcut_1_0"_s}));
  EXPECT_TRUE(vm->shortcutListSynced);
  settle();
  EXPECT_EQ(names(), QStringList({u"getKeyboardShortcutList"_s}));

  messages.clear();
  stored = u"[]"_s;
  auto empty = session(u"SC5"_s);
  EXPECT_TRUE(empty->customShortcutList.isEmpty());
  EXPECT_FALSE(empty->shortcutListSynced);
  settle();
  EXPECT_EQ(names(), QStringList({u"getKeyboardShortcutList"_s}));
}

TEST_F(ShortcutVmTest, KeysGoDownInOrderAndUpInReverseAndTheTipStaysThreeSeconds) {
  auto vm = session(u"SC6"_s);
  const RdKeyboardShortcutModel ctrlAltDel = vm->customShortcutList[14];
  ASSERT_EQ(ctrlAltDel.shortcutType, RdShortcutType::shortcutCtrlAltDel);
  EXPECT_TRUE(std::holds_alternative<SendShortcutSuccess>(awaitTask(vm->sendShortcutKey(true, ctrlAltDel))));
  clock->advance(2000);
  awaitTask(vm->sendShortcutKey(false, ctrlAltDel));
  const QList<QJsonArray> sent = keys();
  ASSERT_EQ(sent.size(), 6);
  QList<std::pair<int, bool>> order;
  for (const QJsonArray& call : sent) order.append({call[1].toInt(), call[2].toInt() == 1});
  EXPECT_EQ(order, (QList<std::pair<int, bool>>{{17, false}, {18, false}, {46, false}, {46, true}, {18, true}, {17, true}}));
  EXPECT_TRUE(vm->isShowShortcutKeyDownTip());
  QList<qint64> tipCodes;
  for (const auto& button : vm->getSelectedShortcutKeyButtonList()) tipCodes << button.vkCode();
  EXPECT_EQ(tipCodes, QList<qint64>({17, 18, 46}));
  clock->advance(2999);
  EXPECT_TRUE(vm->isShowShortcutKeyDownTip());
  clock->advance(1);
  EXPECT_FALSE(vm->isShowShortcutKeyDownTip());
}

TEST_F(ShortcutVmTest, MouseShortcutsNeedPointerModeAndClickWhereThePointerWasOrAtTheCentre) {
  auto vm = session(u"SC7"_s);
  RdKeyboardShortcutModel click;
  click.id = u"m"_s;
  click.vkCodes = tableKeys({17, 1});
  vm->propertyData.currentMouseMode = MouseMode::touch;
  const SendShortcutResult refused = awaitTask(vm->sendShortcutKey(true, click));
  ASSERT_TRUE(std::holds_alternative<SendShortcutFailure>(refused));
  EXPECT_EQ(std::get<SendShortcutFailure>(refused).reason, SendShortcutFailureReason::touchModeNotSupported);
  EXPECT_FALSE(vm->isShowShortcutKeyDownTip());

  vm->propertyData.currentMouseMode = MouseMode::pointer;
  QWidget box;
  box.resize(200, 100);
  vm->fitViewBox = &box;
  EXPECT_TRUE(std::holds_alternative<SendShortcutSuccess>(awaitTask(vm->sendShortcutKey(true, click))));
  EXPECT_TRUE(std::holds_alternative<SendShortcutSuccess>(awaitTask(vm->sendShortcutKey(false, click))));
  vm->sendMouseHover(QPointF(50, 25), QSizeF(200, 100));
  awaitTask(vm->sendShortcutKey(true, click));
  awaitTask(vm->sendShortcutKey(false, click));
  EXPECT_TRUE(keys().isEmpty());
  const QList<QJsonArray> buttons = harness().argsOf(mark, u"control_desktop_send_mouse_button"_s);
  ASSERT_EQ(buttons.size(), 4);
  // The first pair at the centre, the second where the pointer hovered: a quarter of each side.
  EXPECT_EQ(buttons[0][2].toInt(), buttons[1][2].toInt());
  EXPECT_GT(buttons[0][2].toInt(), buttons[2][2].toInt());
  EXPECT_EQ(buttons[2][2].toInt(), buttons[3][2].toInt());
  vm->fitViewBox = nullptr;
}

TEST_F(ShortcutVmTest, TheAddScreenSelectionIsBySameButtonOrSameCodeAndSwitchesNotifyOnChange) {
  auto vm = session(u"SC8"_s);
  const RdKeyboardKeyButtonModel ctrl = RdKeyboardListVM::getKeyboardButton(17);
  const RdKeyboardKeyButtonModel otherCtrl(std::make_shared<const RdKeyboardKeyModel>(ctrl.keyModel()));
  vm->addSelectedKeyForCreateShortcut(ctrl);
  vm->addSelectedKeyForCreateShortcut(RdKeyboardListVM::getKeyboardButton(67));
  EXPECT_TRUE(vm->isSelectedKeyForCreateShortcut(otherCtrl));
  vm->removeSelectedKeyForCreateShortcut(otherCtrl);
  ASSERT_EQ(vm->selectedKeysForCreateShortcut.size(), 1);
  EXPECT_EQ(vm->selectedKeysForCreateShortcut[0].vkCode(), 67);

  int changes = 0;
  QObject::connect(vm.get(), &RemoteDesktopVM::changed, [&changes] { ++changes; });
  vm->setIsEditMode(true);
  vm->setIsEditMode(true);
  vm->setDraggingShortcutId(u"a"_s);
  vm->setDraggingShortcutId(u"a"_s);
  messages.clear();
  vm->setIsKeyboardShortcutFloatingEnabled(true);
  vm->setIsKeyboardShortcutFloatingEnabled(true);
  EXPECT_EQ(changes, 3);
  settle();
  ASSERT_EQ(names(), QStringList({u"setKeyboardShortcutFloatingEnabled"_s}));
  EXPECT_EQ(messages[0].second, QCborMap({{u"remoteId"_s, u"SC8"_s}, {u"isFloatingEnabled"_s, true}}));
}

}  // namespace
}  // namespace vn::test

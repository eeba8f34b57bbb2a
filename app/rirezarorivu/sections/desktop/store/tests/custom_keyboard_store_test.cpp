// The shortcut store of the main window behind its window messages, per account and host, and
// what a session window sends and reads of it.
#include <QtCore/QCborArray>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "box_store.h"
#include "custom_keyboard_hive_storage.h"
#include "fake_multi_window.h"
#include "key_value_box.h"
#include "ordered_json.h"
#include "p_store.h"
#include "pexa_path_define.h"
#include "store_test_fixture.h"
#include "sub_window_custom_keyboard_store.h"
#include "sub_window_store.h"
#include "sub_window_store_services.h"
#include "vn_logger.h"
#include "vn_path_provider.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::awaitTask;

class KeyboardStoreServices final : public SubWindowStoreServices {
 public:
  std::optional<QString> account;
  std::optional<QString> accountName() override { return account; }
  void registerCustomKeyboardStore() override { SubWindowCustomKeyboardStore::registerManagerListener(); }
};

class CustomKeyboardStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    VnLogger::setImpl(&log);
    PathRoots roots;
    roots.appDataRoaming = filePath(u"roaming"_s);
    VnPathProvider::init(roots);
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
    AppWindowManager::share().resetForTest();
    AppMainWindowsListenerManager::share().clear();
    SubWindowStore::share().resetForTest();
    CustomKeyboardHiveStorage::resetForTesting();
    vn::toolkit::MultiWindow::setInstance(&host);
    services->account = u"alice"_s;
    SubWindowStoreServices::install(services);
  }
  void TearDown() override {
    awaitTask(CustomKeyboardHiveStorage::closeAllBoxes());
    SubWindowStoreServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowsListenerManager::share().clear();
    AppWindowManager::share().resetForTest();
    VnPathProvider::reset();
    VnLogger::setImpl(nullptr);
    StoreTest::TearDown();
  }
  void becomeMainWindow() {
    AppWindowManager::share().init([] { SubWindowStore::share().registerManagerListener(); });
  }
  void becomeSubWindow() {
    AppWindowManager::share().markSubWindow();
    AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"remote"_s, u"own"_s), u"4"_s);
    AppSubWindowCore::share().install();
  }
  QCborValue send(const QString& method, const QCborMap& payload = {}) {
    return awaitTask(AppWindowManager::share().sendMessageToMain(method, payload));
  }
  static QCborMap item(const QString& id, const QString& name = {}) {
    return QCborMap{{u"id"_s, id}, {u"name"_s, name}, {u"shortcutType"_s, u"custom"_s},
                    {u"vkCodes"_s, QCborArray{QCborMap{{u"vkCode"_s, 17}}}}, {u"enabled"_s, true}};
  }
  // The ids of the stored array, in order.
  QStringList storedIds(const QString& remoteId) {
    const QCborValue text = send(u"getKeyboardShortcutList"_s, {{u"remoteId"_s, remoteId}});
    QStringList ids;
    if (!text.isString()) return {u"<not a text>"_s};
    const auto parsed = vn::tool::parseOrderedJson(text.toString().toUtf8());
    for (const QCborValue& element : parsed->toArray()) ids << element.toMap().value(u"id"_s).toString();
    return ids;
  }
  std::shared_ptr<KeyValueBox> box(const QString& remoteId) {
    return awaitTask(CustomKeyboardHiveStorage::_getBox(remoteId));
  }

  FakeMultiWindow host;
  std::shared_ptr<KeyboardStoreServices> services = std::make_shared<KeyboardStoreServices>();
};

TEST_F(CustomKeyboardStoreTest, SignedOutOrWithoutAFolderEveryMessageAnswersItsDefault) {
  services->account.reset();
  becomeMainWindow();
  EXPECT_TRUE(send(u"getKeyboardShortcutList"_s, {{u"remoteId"_s, u"123"_s}}).isNull());
  EXPECT_EQ(send(u"getIsFirstUseCustomKeyboard"_s, {{u"remoteId"_s, u"123"_s}}), QCborValue(true));
  EXPECT_EQ(send(u"getIsFirstUseCombinationKey"_s, {{u"remoteId"_s, u"123"_s}}), QCborValue(true));
  EXPECT_EQ(send(u"getKeyboardShortcutFloatingEnabled"_s, {{u"remoteId"_s, u"123"_s}}), QCborValue(false));

  services->account = u"alice"_s;
  send(u"saveKeyboardShortcutList"_s, {{u"remoteId"_s, u".."_s}, {u"jsonMap"_s, u"[]"_s}});
  EXPECT_TRUE(log.contains(u"[custom_keyboard_hive_storage] [_getBox] failed to get host dir, remoteId: .."_s));
  EXPECT_TRUE(send(u"getKeyboardShortcutList"_s, {{u"remoteId"_s, u".."_s}}).isNull());
  EXPECT_FALSE(QFileInfo::exists(QDir(filePath(u"roaming"_s)).filePath(u"Pexa"_s) + u"/remoteCustomKeyboard_.."_s));
  EXPECT_EQ(AppMainWindowsListenerManager::share().methodNames().mid(0, 13),
            QStringList({u"saveKeyboardShortcutList"_s, u"getKeyboardShortcutList"_s, u"clearKeyboardShortcutList"_s,
                         u"saveKeyboardShortcutItem"_s, u"deleteKeyboardShortcutItem"_s, u"closeKeyboardShortcutBox"_s,
                         u"closeAllKeyboardShortcutBoxes"_s, u"getKeyboardShortcutFloatingEnabled"_s,
                         u"setKeyboardShortcutFloatingEnabled"_s, u"getIsFirstUseCustomKeyboard"_s,
                         u"setIsFirstUseCustomKeyboard"_s, u"getIsFirstUseCombinationKey"_s,
                         u"setIsFirstUseCombinationKey"_s}));
}

TEST_F(CustomKeyboardStoreTest, ItemsReplaceInPlaceOrGoFirstAndDeletesRewriteTheRest) {
  becomeMainWindow();
  const QString list = QString::fromUtf8(vn::tool::orderedJson(QCborValue(QCborArray{item(u"a"_s), item(u"b"_s)})));
  send(u"saveKeyboardShortcutList"_s, {{u"remoteId"_s, u"123"_s}, {u"jsonMap"_s, list}});
  EXPECT_EQ(send(u"getKeyboardShortcutList"_s, {{u"remoteId"_s, u"123"_s}}), QCborValue(list));

  send(u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutJson"_s, item(u"b"_s, u"renamed"_s)}});
  send(u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutJson"_s, item(u"c"_s)}});
  EXPECT_EQ(storedIds(u"123"_s), QStringList({u"c"_s, u"a"_s, u"b"_s}));
  EXPECT_TRUE(send(u"getKeyboardShortcutList"_s, {{u"remoteId"_s, u"123"_s}}).toString().contains(u"renamed"_s));

  // Ignored: no id, no map, an empty map.
  send(u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u""_s}, {u"shortcutJson"_s, item(u"d"_s)}});
  send(u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutJson"_s, u"{}"_s}});
  send(u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutJson"_s, QCborMap()}});
  send(u"deleteKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutId"_s, u"zzz"_s}});
  EXPECT_EQ(storedIds(u"123"_s), QStringList({u"c"_s, u"a"_s, u"b"_s}));
  send(u"deleteKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutId"_s, u"a"_s}});
  EXPECT_EQ(storedIds(u"123"_s), QStringList({u"c"_s, u"b"_s}));

  send(u"clearKeyboardShortcutList"_s, {{u"remoteId"_s, u"123"_s}});
  EXPECT_TRUE(send(u"getKeyboardShortcutList"_s, {{u"remoteId"_s, u"123"_s}}).isNull());
  // Another host of the account is another box.
  send(u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u"456"_s}, {u"shortcutJson"_s, item(u"x"_s)}});
  EXPECT_EQ(storedIds(u"456"_s), QStringList({u"x"_s}));
  EXPECT_TRUE(send(u"getKeyboardShortcutList"_s, {{u"remoteId"_s, u"123"_s}}).isNull());
}

TEST_F(CustomKeyboardStoreTest, SwitchesReadTheirStoredValuesTolerantly) {
  becomeMainWindow();
  const QString id = u"123"_s;
  send(u"setKeyboardShortcutFloatingEnabled"_s, {{u"remoteId"_s, id}, {u"isFloatingEnabled"_s, u"1"_s}});
  EXPECT_EQ(send(u"getKeyboardShortcutFloatingEnabled"_s, {{u"remoteId"_s, id}}), QCborValue(true));
  send(u"setIsFirstUseCustomKeyboard"_s, {{u"remoteId"_s, id}, {u"isFirstUse"_s, false}});
  EXPECT_EQ(send(u"getIsFirstUseCustomKeyboard"_s, {{u"remoteId"_s, id}}), QCborValue(false));
  EXPECT_EQ(send(u"getIsFirstUseCombinationKey"_s, {{u"remoteId"_s, id}}), QCborValue(true));

  struct Case {
    QVariant stored;
    bool floating;
  } cases[] = {{u"TRUE"_s, true}, {0, false}, {QVariant(), false}, {u"yes"_s, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    if (c.stored.isValid()) {
      awaitTask(box(id)->put(u"isKeyboardShortcutFloatingEnabled"_s, c.stored));
    } else {
      awaitTask(box(id)->remove(u"isKeyboardShortcutFloatingEnabled"_s));
    }
    EXPECT_EQ(send(u"getKeyboardShortcutFloatingEnabled"_s, {{u"remoteId"_s, id}}), QCborValue(c.floating));
  }
}

// What a session sends when a first-use hint has been seen reaches these handlers by name, so the
// hint shows once per host and account.
TEST_F(CustomKeyboardStoreTest, ASeenHintIsAnsweredAsSeenForThatHostOnly) {
  becomeMainWindow();
  SubWindowCustomKeyboardStore& store = SubWindowCustomKeyboardStore::_instance();
  for (const QString& method : {u"getIsFirstUseCustomKeyboard"_s, u"getIsFirstUseCombinationKey"_s}) {
    EXPECT_EQ(send(method, {{u"remoteId"_s, u"123"_s}}), QCborValue(true)) << method.toStdString();
  }
  store.setIsFirstUseCustomKeyboard(u"123"_s);
  store.setIsFirstUseCombinationKey(u"123"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] {
    return send(u"getIsFirstUseCustomKeyboard"_s, {{u"remoteId"_s, u"123"_s}}) == QCborValue(false) &&
           send(u"getIsFirstUseCombinationKey"_s, {{u"remoteId"_s, u"123"_s}}) == QCborValue(false);
  }, 5000));
  EXPECT_EQ(send(u"getIsFirstUseCustomKeyboard"_s, {{u"remoteId"_s, u"456"_s}}), QCborValue(true)) << "another host";
  services->account = u"bob"_s;
  EXPECT_EQ(send(u"getIsFirstUseCustomKeyboard"_s, {{u"remoteId"_s, u"123"_s}}), QCborValue(true)) << "another account";
}

TEST_F(CustomKeyboardStoreTest, TwoAccountsOnOneHostKeepABoxFileEachInTheirHostFolders) {
  becomeMainWindow();
  services->account = u"a"_s;
  send(u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutJson"_s, item(u"of-a"_s)}});
  services->account = u"b"_s;
  EXPECT_TRUE(send(u"getKeyboardShortcutList"_s, {{u"remoteId"_s, u"123"_s}}).isNull());
  send(u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutJson"_s, item(u"of-b"_s)}});
  EXPECT_EQ(storedIds(u"123"_s), QStringList({u"of-b"_s}));
  services->account = u"a"_s;
  EXPECT_EQ(storedIds(u"123"_s), QStringList({u"of-a"_s}));
  for (const QString& account : {u"a"_s, u"b"_s}) {
    const QString folder = *PPathDefine::getHostDir(u"123"_s, account);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(u"remoteCustomKeyboard_123"_s))) << account.toStdString();
  }
  // Closing and reopening every box keeps both and needs no second registration of the records.
  send(u"closeAllKeyboardShortcutBoxes"_s);
  EXPECT_EQ(storedIds(u"123"_s), QStringList({u"of-a"_s}));
}

TEST_F(CustomKeyboardStoreTest, OverlappingSavesAndDeletesOfOneBoxAllTakeEffect) {
  becomeMainWindow();
  std::vector<QCoro::Task<QCborValue>> pending;
  for (int i = 0; i < 50; ++i) {
    const QString id = u"s"_s + QString::number(i);
    pending.push_back(AppWindowManager::share().sendMessageToMain(
        u"saveKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutJson"_s, item(id)}}));
    if (i % 2 == 0) {
      pending.push_back(AppWindowManager::share().sendMessageToMain(
          u"deleteKeyboardShortcutItem"_s, {{u"remoteId"_s, u"123"_s}, {u"shortcutId"_s, id}}));
    }
  }
  for (auto& task : pending) awaitTask(std::move(task));
  QStringList expected;
  for (int i = 49; i >= 0; i -= 2) expected << u"s"_s + QString::number(i);
  EXPECT_EQ(storedIds(u"123"_s), expected);
}

TEST_F(CustomKeyboardStoreTest, ASessionWindowSendsItsWritesAndDecodesTheListRead) {
  becomeSubWindow();
  host.answer = [](const FakeMultiWindow::Call& call) -> QCborValue {
    return call.method == u"getKeyboardShortcutList"_s ? QCborValue(u"x"_s) : QCborValue(QCborValue::Null);
  };
  SubWindowCustomKeyboardStore& store = SubWindowCustomKeyboardStore::_instance();
  RdKeyboardShortcutModel shortcut;
  shortcut.id = u"shortcut_5_0"_s;
  store.saveKeyboardShortcutList(u"123"_s, {shortcut});
  store.saveKeyboardShortcutItem(u"123"_s, shortcut);
  store.deleteKeyboardShortcutItem(u"123"_s, u"shortcut_5_0"_s);
  store.setKeyboardShortcutFloatingEnabled(true, u"123"_s);
  store.setIsFirstUseCustomKeyboard(u"123"_s);
  EXPECT_FALSE(awaitTask(store.getKeyboardShortcutList(u"123"_s)).has_value());
  EXPECT_TRUE(log.contains(
      u"[sub_window_custom_keyboard_store] [getShortcutList] failed to decode shortcut list json data: "_s));
  ASSERT_EQ(host.callNames().size(), 6);
  const auto payload = [this](int i) {
    QCborMap map = host.calls[i].arguments.toMap();
    map.remove(u"methodTargetId"_s);
    return map;
  };
  EXPECT_EQ(payload(0).value(u"jsonMap"_s).toString(),
            QString::fromUtf8(vn::tool::orderedJson(QCborValue(QCborArray{shortcut.toJson()}))));
  EXPECT_TRUE(payload(1).value(u"shortcutJson"_s).isMap());
  EXPECT_EQ(payload(2), QCborMap({{u"remoteId"_s, u"123"_s}, {u"shortcutId"_s, u"shortcut_5_0"_s}}));
  EXPECT_EQ(payload(3), QCborMap({{u"remoteId"_s, u"123"_s}, {u"isFloatingEnabled"_s, true}}));
  EXPECT_EQ(payload(4), QCborMap({{u"remoteId"_s, u"123"_s}, {u"isFirstUse"_s, false}}));

  using Store = SubWindowCustomKeyboardStore;
  EXPECT_EQ(Store::decodeShortcutList(QCborValue(u"[]"_s))->size(), 0);
  EXPECT_EQ(Store::decodeShortcutList(QCborValue(u"{\"shortcuts\":[{\"id\":\"1\"},3]}"_s))->size(), 1);
  EXPECT_EQ(Store::decodeShortcutList(QCborValue(u"{\"other\":1}"_s))->size(), 0);
  EXPECT_FALSE(Store::decodeShortcutList(QCborValue(u"[{\"createTime\":\"soon\"}]"_s)).has_value());
  EXPECT_FALSE(Store::decodeShortcutList(QCborValue(QCborValue::Null)).has_value());
  EXPECT_THROW(Store::decodeShortcutList(QCborValue(5)), std::invalid_argument);
  const auto ordered = Store::decodeShortcutList(QCborValue(u"[{\"id\":\"b\"},{\"id\":\"a\"}]"_s));
  ASSERT_EQ(ordered->size(), 2);
  EXPECT_EQ((*ordered)[0].id, u"b"_s);
}

}  // namespace
